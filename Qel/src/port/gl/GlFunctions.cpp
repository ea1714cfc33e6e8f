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
    };
    return s_driver;
}

const GlFunctions* SetGlFunctions(const GlFunctions* pFunctions)
{
    return std::exchange(g_pGl, pFunctions);
}

}  // namespace port::gl
