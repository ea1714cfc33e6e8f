/*
 * Routes OpenGL calls through a struct of function pointers that one global pointer selects at run
 * time. A caller goes through Gl(), which reads g_pGl and falls back to the driver table while it
 * is null; SetGlFunctions changes that pointer for every thread at once. Two macro lists generate
 * the tail of the struct and the matching tail of both tables in GlFunctions.cpp, so those entries
 * cannot drift apart. The members written out by hand have no such link and must be kept in step
 * with both initialisers.
 */
#pragma once
// The small table through which the extension loader, the extension probe, the GL state cache
// and the drawing code call OpenGL: the OpenGL 1.1 calls they make and the entry-point resolver.
// It answers the driver's functions; tests install a table of their own that records the calls and answers unit
// counts, extension strings and entry points without a context (entry points loaded through a
// test's resolver then call the test's functions too).
//
// The fixed-function drawing calls are listed once (PORT_GL_DRAW_CALLS: return type, name,
// parameters, argument names), so that every table (the driver's, the tests' recording one, the
// benchmarks' silent one) is made from the same list; PORT_GL_ANSWERING_CALLS are those whose
// stand-ins must answer something (names, matrices).

#include "port/gl/Wgl.h"


// X is the name of a macro that is expanded once per entry. The entries carry no separator, so X
// supplies its own: a semicolon for struct members, a comma for initialisers. Parameters and
// arguments stay in parentheses so that their commas do not split them into further macro
// arguments. They can then be pasted straight after a name: for glHint, name followed by args
// gives glHint (eTarget, eMode), a complete forwarding call. The order here becomes the member
// order, and a new entry reaches the struct and both tables without other edits.
#define PORT_GL_DRAW_CALLS(X)                                                                               \
    X(void, glVertexPointer, (GLint nSize, GLenum eType, GLsizei nStride, const void* p), (nSize, eType, nStride, p)) \
    X(void, glNormalPointer, (GLenum eType, GLsizei nStride, const void* p), (eType, nStride, p))             \
    X(void, glColorPointer, (GLint nSize, GLenum eType, GLsizei nStride, const void* p), (nSize, eType, nStride, p)) \
    X(void, glTexCoordPointer, (GLint nSize, GLenum eType, GLsizei nStride, const void* p), (nSize, eType, nStride, p)) \
    X(void, glCallList, (GLuint uList), (uList))                                                             \
    X(void, glNewList, (GLuint uList, GLenum eMode), (uList, eMode))                                         \
    X(void, glEndList, (), ())                                                                               \
    X(void, glDeleteLists, (GLuint uList, GLsizei nRange), (uList, nRange))                                  \
    X(void, glHint, (GLenum eTarget, GLenum eMode), (eTarget, eMode))                                        \
    X(void, glPushMatrix, (), ())                                                                            \
    X(void, glPopMatrix, (), ())                                                                             \
    X(void, glMultMatrixf, (const GLfloat* pMatrix), (pMatrix))                                              \
    X(void, glTranslatef, (GLfloat x, GLfloat y, GLfloat z), (x, y, z))                                      \
    X(void, glBegin, (GLenum eMode), (eMode))                                                                \
    X(void, glEnd, (), ())                                                                                   \
    X(void, glColor4ub, (GLubyte r, GLubyte g, GLubyte b, GLubyte a), (r, g, b, a))                          \
    X(void, glTexCoord2f, (GLfloat s, GLfloat t), (s, t))                                                    \
    X(void, glVertex3f, (GLfloat x, GLfloat y, GLfloat z), (x, y, z))                                        \
    X(void, glVertex2i, (GLint x, GLint y), (x, y))                                                       \
    X(void, glColor4fv, (const GLfloat* pColour), (pColour))                                              \
    X(void, glOrtho, (GLdouble l, GLdouble r, GLdouble b, GLdouble t, GLdouble n, GLdouble f), (l, r, b, t, n, f)) \
    X(void, glMaterialf, (GLenum eFace, GLenum eName, GLfloat f), (eFace, eName, f))                         \
    X(void, glMaterialfv, (GLenum eFace, GLenum eName, const GLfloat* p), (eFace, eName, p))                 \
    X(void, glColorMaterial, (GLenum eFace, GLenum eMode), (eFace, eMode))                                   \
    X(void, glAlphaFunc, (GLenum eFunc, GLfloat fRef), (eFunc, fRef))                                        \
    X(void, glStencilFunc, (GLenum eFunc, GLint nRef, GLuint uMask), (eFunc, nRef, uMask))                   \
    X(void, glStencilOp, (GLenum eFail, GLenum eDepthFail, GLenum ePass), (eFail, eDepthFail, ePass))        \
    X(void, glDepthFunc, (GLenum eFunc), (eFunc))                                                            \
    X(void, glDepthRange, (GLdouble dNear, GLdouble dFar), (dNear, dFar))                                    \
    X(void, glDepthMask, (GLboolean bWrite), (bWrite))                                                       \
    X(void, glColorMask, (GLboolean bRed, GLboolean bGreen, GLboolean bBlue, GLboolean bAlpha),              \
      (bRed, bGreen, bBlue, bAlpha))                                                                         \
    X(void, glShadeModel, (GLenum eMode), (eMode))                                                           \
    X(void, glCullFace, (GLenum eFace), (eFace))                                                             \
    X(void, glLineWidth, (GLfloat fWidth), (fWidth))                                                         \
    X(void, glLineStipple, (GLint nFactor, GLushort uPattern), (nFactor, uPattern))                          \
    X(void, glLightModeli, (GLenum eName, GLint nValue), (eName, nValue))                                    \
    X(void, glLightModelfv, (GLenum eName, const GLfloat* p), (eName, p))                                    \
    X(void, glBlendFunc, (GLenum eSource, GLenum eDest), (eSource, eDest))                                   \
    X(void, glPolygonOffset, (GLfloat fFactor, GLfloat fUnits), (fFactor, fUnits))                           \
    X(void, glTexEnvi, (GLenum eTarget, GLenum eName, GLint nValue), (eTarget, eName, nValue))               \
    X(void, glTexEnvfv, (GLenum eTarget, GLenum eName, const GLfloat* p), (eTarget, eName, p))               \
    X(void, glTexGeni, (GLenum eCoord, GLenum eName, GLint nValue), (eCoord, eName, nValue))                 \
    X(void, glTexParameterf, (GLenum eTarget, GLenum eName, GLfloat fValue), (eTarget, eName, fValue))       \
    X(void, glPixelStorei, (GLenum eName, GLint nValue), (eName, nValue))                                    \
    X(void, glTexImage2D,                                                                                    \
      (GLenum eTarget, GLint nLevel, GLint nInternal, GLsizei nWidth, GLsizei nHeight, GLint nBorder,        \
       GLenum eFormat, GLenum eType, const void* p),                                                         \
      (eTarget, nLevel, nInternal, nWidth, nHeight, nBorder, eFormat, eType, p))                             \
    X(void, glTexSubImage2D,                                                                                 \
      (GLenum eTarget, GLint nLevel, GLint x, GLint y, GLsizei nWidth, GLsizei nHeight, GLenum eFormat,      \
       GLenum eType, const void* p),                                                                         \
      (eTarget, nLevel, x, y, nWidth, nHeight, eFormat, eType, p))                                           \
    X(void, glCopyTexImage2D,                                                                                \
      (GLenum eTarget, GLint nLevel, GLenum eInternal, GLint x, GLint y, GLsizei nWidth, GLsizei nHeight,    \
       GLint nBorder),                                                                                       \
      (eTarget, nLevel, eInternal, x, y, nWidth, nHeight, nBorder))                                          \
    X(void, glViewport, (GLint x, GLint y, GLsizei nWidth, GLsizei nHeight), (x, y, nWidth, nHeight))        \
    X(void, glClear, (GLbitfield uMask), (uMask))                                                            \
    X(void, glMultiTexCoord4fv, (GLenum eUnit, const GLfloat* p), (eUnit, p))

// Kept apart because an X used here has to cope with results: glGenLists returns a GLuint, while
// the other two answer through a pointer argument. Each table must expand this list after the
// drawing calls, as the struct does.
#define PORT_GL_ANSWERING_CALLS(X)                                                                          \
    X(void, glGenTextures, (GLsizei n, GLuint* pNames), (n, pNames))                                         \
    X(GLuint, glGenLists, (GLsizei n), (n))                                                                  \
    X(void, glGetFloatv, (GLenum eName, GLfloat* pValues), (eName, pValues))

// Turns an entry into a function pointer member; params brings its own parentheses. For glCullFace
// the result is void(*glCullFace) (GLenum eFace); and an empty list such as that of glEndList
// gives a pointer taking no arguments.
#define PORT_GL_MEMBER(ret, name, params, args) ret(*name) params;

namespace port::gl {

// An aggregate without default values, so a table is filled by position and any member left out at
// the end becomes null, which must not be called. To add a call by hand, put its initialiser at
// the same position in both the driver and the silent table; neighbours with equal signatures
// would otherwise be exchanged without a compile error. A call added to one of the macro lists
// needs no such care.
struct GlFunctions
{
    // Null is a possible answer, and the silent table gives it for every name, so check before
    // searching the text.
    const GLubyte* (*glGetString)(GLenum eName);
    // The driver writes as many integers as the queried state has, four for GL_VIEWPORT, so the
    // caller's buffer must be large enough. The silent table writes only the first one.
    void (*glGetIntegerv)(GLenum eName, GLint* pnValues);
    void (*glEnable)(GLenum eCap);
    void (*glDisable)(GLenum eCap);
    void (*glEnableClientState)(GLenum eArray);
    void (*glDisableClientState)(GLenum eArray);
    void (*glColor4f)(GLfloat r, GLfloat g, GLfloat b, GLfloat a);
    // Selects the matrix stack that the load, push, pop, multiply, translate and ortho entries
    // then act on, so it has to come before them.
    void (*glMatrixMode)(GLenum eMode);
    void (*glLoadIdentity)();
    void (*glLoadMatrixf)(const GLfloat* pMatrix);
    void (*glPolygonMode)(GLenum eFace, GLenum eMode);
    void (*glBindTexture)(GLenum eTarget, GLuint uTexture);
    void (*glTexParameteri)(GLenum eTarget, GLenum eName, GLint nValue);
    // Chooses the unit that later glTexCoordPointer calls and GL_TEXTURE_COORD_ARRAY toggles apply
    // to.
    void (*glClientActiveTexture)(GLenum eUnit);
    void (*glDrawArrays)(GLenum eMode, GLint nFirst, GLsizei nCount);
    void (*glDrawElements)(GLenum eMode, GLsizei nCount, GLenum eType, const void* pIndices);
    // In the driver table this is the function from Wgl.cpp. It answers null for a null name and
    // for names starting with wgl, except wglGetExtensionsStringARB, and passes the rest to the
    // video backend. For example, wglSwapIntervalEXT gives null without the backend being asked.
    // Cast the result to the function's real signature before calling it.
    PROC (*wglGetProcAddress)(const char* pszName);
    // These members start directly after wglGetProcAddress, so the initialisers expand the same
    // two lists at that point and in the same order.
    PORT_GL_DRAW_CALLS(PORT_GL_MEMBER)
    PORT_GL_ANSWERING_CALLS(PORT_GL_MEMBER)
};

// The table in use.
inline const GlFunctions* g_pGl = nullptr;
const GlFunctions& DriverGlFunctions();
// The pointer is read again on each call, so a newly installed table takes effect at the next
// Gl(). A reference kept from an earlier call still leads to the old table. The pointer is a plain
// variable without locking, so install a table only while no other thread is drawing.
inline const GlFunctions& Gl()
{
    return g_pGl ? *g_pGl : DriverGlFunctions();
}
// A table whose calls do nothing, for drawing without a GPU (tests, benchmarks): strings and
// entry points answer null, integer queries 16 (enough units for every texture stage), the other
// answering calls zeros.
const GlFunctions& SilentGlFunctions();
// Installs a table (null: the driver's again) and answers the one installed before.
const GlFunctions* SetGlFunctions(const GlFunctions* pFunctions);

}  // namespace port::gl
