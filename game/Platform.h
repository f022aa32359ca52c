#pragma once
// The platforms the code knows of; this build makes every platform choice for Android.

#include <cstdint>

enum class Platform : int32_t {
    iOS = 0,
    Android = 1,
    PC = 2,
};

inline const char* ToString(Platform platform) {
    switch (platform) {
        case Platform::iOS: return "iOS";
        case Platform::Android: return "Android";
        case Platform::PC: return "PC";
    }
    return "";
}
