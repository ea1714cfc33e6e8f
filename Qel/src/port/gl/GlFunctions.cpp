#include "port/gl/GlFunctions.h"

#include <utility>

namespace port::gl {

const GlFunctions& DriverGlFunctions()
{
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

const GlFunctions* SetGlFunctions(const GlFunctions* pFunctions)
{
    return std::exchange(g_pGl, pFunctions);
}

}  // namespace port::gl
