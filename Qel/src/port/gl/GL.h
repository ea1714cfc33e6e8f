#pragma once
// The one place where OpenGL's headers are included: renderer code includes this header, never
// <GL/gl.h> itself.
//
// A headless device context has no window framebuffer: its back and front buffers are
// renderbuffers of ours (Wgl.h). So glReadBuffer and glDrawBuffer go through the stand-in, which
// turns GL_FRONT and GL_BACK into the context's own framebuffers and passes every other buffer to
// the driver as it is; on an SDL window they reach the driver unchanged.

#include <GL/gl.h>
#include <GL/glext.h>

namespace port::gl {

void ReadBuffer(GLenum eMode);
void DrawBuffer(GLenum eMode);

}  // namespace port::gl

#define glReadBuffer port::gl::ReadBuffer
#define glDrawBuffer port::gl::DrawBuffer
