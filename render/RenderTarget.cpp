/*
 * Owns a framebuffer with a colour and a depth-stencil renderbuffer. Resize has to succeed before
 * Bind, BlitToWindow or Read has a frame to work with; a failed Resize leaves the target empty,
 * with size 0 x 0. The calls need the OpenGL context current, the destructor included.
 */
#include "render/RenderTarget.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Text.h"

namespace render {

FrameTarget::~FrameTarget() { Release(); }

// Zeroed names and sizes make a second call do nothing and tell Resize and Read that no frame
// exists.
void FrameTarget::Release() {
    if (fbo_) glDeleteFramebuffers(1, &fbo_);
    if (color_) glDeleteRenderbuffers(1, &color_);
    if (depth_) glDeleteRenderbuffers(1, &depth_);
    fbo_ = color_ = depth_ = 0;
    width_ = height_ = 0;
}

bool FrameTarget::Resize(int width, int height) {
    if (width < 1) width = 1;
    if (height < 1) height = 1;
    // Same size after clamping: the buffers and what was drawn in them stay. Otherwise the old
    // contents are lost.
    if (fbo_ && width == width_ && height == height_) return true;
    Release();
    glGenFramebuffers(1, &fbo_);
    glGenRenderbuffers(1, &color_);
    glGenRenderbuffers(1, &depth_);
    glBindRenderbuffer(GL_RENDERBUFFER, color_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, depth_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth_);
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        eng::Log::Error(eng::Cat("FrameTarget: framebuffer ", width, "x", height, " is incomplete (", int(status), ")"));
        Release();
        return false;
    }
    width_ = width;
    height_ = height;
    return true;
}

void FrameTarget::Bind() const {
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glViewport(0, 0, width_, height_);
}

void FrameTarget::BlitToWindow(int windowWidth, int windowHeight) const {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glDisable(GL_SCISSOR_TEST);
    // Equal sizes copy pixel for pixel; otherwise the picture is stretched over the whole window
    // without keeping its proportions.
    glBlitFramebuffer(0, 0, width_, height_, 0, 0, windowWidth, windowHeight, GL_COLOR_BUFFER_BIT,
                      width_ == windowWidth && height_ == windowHeight ? GL_NEAREST : GL_LINEAR);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

bool FrameTarget::Read(std::vector<uint8_t>& rgba) const {
    if (!fbo_) return false;
    const size_t row = size_t(width_) * 4;
    std::vector<uint8_t> flipped(row * size_t(height_));
    glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, flipped.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    rgba.resize(flipped.size());
    // OpenGL hands over the bottom row first, so rows are copied in reverse: at height 3, output
    // row 0 comes from row 2 of the read.
    for (int y = 0; y < height_; ++y)
        std::copy_n(flipped.data() + row * size_t(height_ - 1 - y), row, rgba.data() + row * size_t(y));
    return true;
}

}  // namespace render
