/*
 * Builds two fixed call tables, one reaching the linked GL functions and one made of no-op
 * lambdas, and swaps the pointer that Gl() reads to choose between them or a caller's own.
 */
#include "port/gl/GlFunctions.h"

#include <utility>

namespace port::gl {

const GlFunctions& DriverGlFunctions()
{
    // Filled by position: glEnable and glDisable share one signature, so swapping them here would
    // still compile.
    static const GlFunctions s_driver = {
        &::glGetString,   &::glGetIntegerv,  &::glEnable,     &::glDisable,
        &::glEnableClientState, &::glDisableClientState, &::glColor4f, &::glMatrixMode,
        &::glLoadIdentity, &::glLoadMatrixf, &::glPolygonMode, &::glBindTexture, &::glTexParameteri, &::glClientActiveTexture,
        &::glDrawArrays,  &::glDrawElements, &port::wglGetProcAddress,
#define PORT_GL_DRIVER(ret, name, params, args) &::name,
        PORT_GL_DRAW_CALLS(PORT_GL_DRIVER) PORT_GL_ANSWERING_CALLS(PORT_GL_DRIVER)
#undef PORT_GL_DRIVER
    };
    return s_driver;
}

const GlFunctions& SilentGlFunctions()
{
    // The generic lambdas take each member's parameter types on conversion; ret() is valid for
    // void and yields 0 for GLuint.
    static const GlFunctions s_silent = {
        +[](GLenum) -> const GLubyte* { return nullptr; },
        +[](GLenum, GLint* pnValues) { *pnValues = 16; },
        +[](GLenum) {},
        +[](GLenum) {},
        +[](GLenum) {},
        +[](GLenum) {},
        +[](GLfloat, GLfloat, GLfloat, GLfloat) {},
        +[](GLenum) {},
        +[] {},
        +[](const GLfloat*) {},
        +[](GLenum, GLenum) {},
        +[](GLenum, GLuint) {},
        +[](GLenum, GLenum, GLint) {},
        +[](GLenum) {},
        +[](GLenum, GLint, GLsizei) {},
        +[](GLenum, GLsizei, GLenum, const void*) {},
        +[](const char*) -> port::PROC { return nullptr; },
#define PORT_GL_SILENT(ret, name, params, args) [](auto...) -> ret { return ret(); },
        PORT_GL_DRAW_CALLS(PORT_GL_SILENT) PORT_GL_ANSWERING_CALLS(PORT_GL_SILENT)
#undef PORT_GL_SILENT
    };
    return s_silent;
}

const GlFunctions* SetGlFunctions(const GlFunctions* pFunctions)
{
    // Stores the address without copying, so the table must outlive its use; passing the result
    // back later restores the earlier one.
    return std::exchange(g_pGl, pFunctions);
}

}  // namespace port::gl
