#pragma once
// The small table through which the extension loader, the extension probe, the GL state cache
// and the drawing code call OpenGL: the OpenGL 1.1 calls they make and the entry-point resolver.
// It answers the driver's functions; tests install a table of their own that records the calls and answers unit
// counts, extension strings and entry points without a context (entry points loaded through a
// test's resolver then call the test's functions too).

#include "port/gl/Wgl.h"

namespace port::gl {

struct GlFunctions
{
    const GLubyte* (*glGetString)(GLenum eName);
    void (*glGetIntegerv)(GLenum eName, GLint* pnValues);
    void (*glEnable)(GLenum eCap);
    void (*glDisable)(GLenum eCap);
    void (*glEnableClientState)(GLenum eArray);
    void (*glDisableClientState)(GLenum eArray);
    void (*glColor4f)(GLfloat r, GLfloat g, GLfloat b, GLfloat a);
    void (*glMatrixMode)(GLenum eMode);
    void (*glLoadIdentity)();
    void (*glLoadMatrixf)(const GLfloat* pMatrix);
    void (*glPolygonMode)(GLenum eFace, GLenum eMode);
    void (*glBindTexture)(GLenum eTarget, GLuint uTexture);
    void (*glTexParameteri)(GLenum eTarget, GLenum eName, GLint nValue);
    void (*glClientActiveTexture)(GLenum eUnit);
    void (*glDrawArrays)(GLenum eMode, GLint nFirst, GLsizei nCount);
    void (*glDrawElements)(GLenum eMode, GLsizei nCount, GLenum eType, const void* pIndices);
    PROC (*wglGetProcAddress)(const char* pszName);
};

// The table in use.
inline const GlFunctions* g_pGl = nullptr;
const GlFunctions& DriverGlFunctions();
inline const GlFunctions& Gl()
{
    return g_pGl ? *g_pGl : DriverGlFunctions();
}
// Installs a table (null: the driver's again) and answers the one installed before.
const GlFunctions* SetGlFunctions(const GlFunctions* pFunctions);

}  // namespace port::gl
