#pragma once
// Off-screen framebuffers: the frame the front end draws into (shown by a blit, read back
// for screenshots at any time after drawing) and the directional light's shadow map.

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

class ShadowMap {
public:
    ShadowMap() = default;
    ~ShadowMap();
    ShadowMap(const ShadowMap&) = delete;
    ShadowMap& operator=(const ShadowMap&) = delete;

    bool Create(int size);
    void Bind() const;  // as the framebuffer, with its viewport
    GLuint texture() const { return texture_; }
    int size() const { return size_; }
    bool valid() const { return fbo_ != 0; }

private:
    GLuint fbo_ = 0, texture_ = 0;
    int size_ = 0;
};

}  // namespace render
