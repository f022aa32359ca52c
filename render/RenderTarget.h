#pragma once
// The off-screen framebuffer the front end draws into (shown by a blit, read back for
// screenshots at any time after drawing).

#include <epoxy/gl.h>

#include <cstdint>
#include <vector>

namespace render {

class FrameTarget {
public:
    FrameTarget() = default;
    ~FrameTarget();
    FrameTarget(const FrameTarget&) = delete;
    FrameTarget& operator=(const FrameTarget&) = delete;

    // (Re)creates the buffers when the size changed; false when the driver refuses them.
    bool Resize(int width, int height);
    void Bind() const;
    // Copies the frame to the window's framebuffer.
    void BlitToWindow(int windowWidth, int windowHeight) const;
    // RGBA rows, top row first.
    bool Read(std::vector<uint8_t>& rgba) const;
    int width() const { return width_; }
    int height() const { return height_; }

private:
    void Release();
    GLuint fbo_ = 0, color_ = 0, depth_ = 0;
    int width_ = 0, height_ = 0;
};


}  // namespace render
