#include "gl/PickBuffer.h"

#include "gl/GlPrograms.h"

#include <algorithm>
#include <cstdio>

namespace tavrel {

void PickBuffer::Ensure(int width, int height, const char* owner) {
    width = std::max(width, 1);
    height = std::max(height, 1);
    if (pickFramebuffer && pickWidth == width && pickHeight == height) return;
    Release();
    ++generation;
    pickWidth = width;
    pickHeight = height;

    glGenFramebuffers(1, &pickFramebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, pickFramebuffer);
    glGenTextures(1, &pickTexture);
    glBindTexture(GL_TEXTURE_2D, pickTexture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R32UI, width, height, 0, GL_RED_INTEGER, GL_UNSIGNED_INT, nullptr);
    glBindTexture(GL_TEXTURE_2D, 0);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, pickTexture, 0);
    glGenRenderbuffers(1, &pickDepthStencil);
    glBindRenderbuffer(GL_RENDERBUFFER, pickDepthStencil);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, pickDepthStencil);
    const GLenum drawBuffer = GL_COLOR_ATTACHMENT0;
    glDrawBuffers(1, &drawBuffer);

    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (status == GL_FRAMEBUFFER_COMPLETE) return;
    char message[64];
    std::snprintf(message, sizeof message, "Picking FBO incomplete (status=0x%X).", status);
    LogGlError(owner, "EnsurePickFBO", message);
    Release();
}

void PickBuffer::Release() {
    if (pickDepthStencil) glDeleteRenderbuffers(1, &pickDepthStencil);
    if (pickTexture) glDeleteTextures(1, &pickTexture);
    if (pickFramebuffer) glDeleteFramebuffers(1, &pickFramebuffer);
    pickDepthStencil = pickTexture = pickFramebuffer = 0;
    pickWidth = pickHeight = 0;
}

} // namespace tavrel
