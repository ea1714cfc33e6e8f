/*
 * Builds the function table from one macro list, so that a member's type, its name and the string
 * it is fetched by cannot drift apart. The list is expanded once here into the members of
 * CgGlFunctions and once in LoadCgGlFunctions into the code that fills them. A caller obtains the
 * table from LoadCgGlFunctions, checks it for null, and makes its calls through QEL_CG_GL.
 */
#pragma once
// The GL entry points the Cg stand-in calls, fetched through the WGL stand-in's proc-address
// while a context is current, and whether the driver offers separate shader objects (GL 4.1) and
// direct state access (GL 4.5). Every call goes through QEL_CG_GL, which counts it in CallLog.

#include "port/cg/CgCallLog.h"
#include "port/gl/GL.h"

namespace port::cg {

// OpenGL 1.1 calls, which the extension header gives no pointer types.
using CgGlGetString = const GLubyte* (*)(GLenum);
using CgGlGetIntegerv = void (*)(GLenum, GLint*);
using CgGlGetFloatv = void (*)(GLenum, GLfloat*);
using CgGlBindTexture = void (*)(GLenum, GLuint);

// Each entry pairs a pointer type with the exact GL name, which is also turned into the string
// passed to wglGetProcAddress. Adding an entry gives the struct a member and makes the function
// required: unless the check in LoadCgGlFunctions exempts it, as it does glBindTextureUnit, a
// driver without it makes the whole load fail.
#define QEL_CG_GL_FUNCTIONS(X)                                       \
    X(CgGlGetString, glGetString)                               \
    X(PFNGLGETSTRINGIPROC, glGetStringi)                             \
    X(CgGlGetIntegerv, glGetIntegerv)                           \
    X(CgGlGetFloatv, glGetFloatv)                               \
    X(PFNGLCREATESHADERPROC, glCreateShader)                         \
    X(PFNGLSHADERSOURCEPROC, glShaderSource)                         \
    X(PFNGLCOMPILESHADERPROC, glCompileShader)                       \
    X(PFNGLGETSHADERIVPROC, glGetShaderiv)                           \
    X(PFNGLGETSHADERINFOLOGPROC, glGetShaderInfoLog)                 \
    X(PFNGLDELETESHADERPROC, glDeleteShader)                         \
    X(PFNGLCREATEPROGRAMPROC, glCreateProgram)                       \
    X(PFNGLPROGRAMPARAMETERIPROC, glProgramParameteri)               \
    X(PFNGLATTACHSHADERPROC, glAttachShader)                         \
    X(PFNGLDETACHSHADERPROC, glDetachShader)                         \
    X(PFNGLLINKPROGRAMPROC, glLinkProgram)                           \
    X(PFNGLGETPROGRAMIVPROC, glGetProgramiv)                         \
    X(PFNGLGETPROGRAMINFOLOGPROC, glGetProgramInfoLog)               \
    X(PFNGLDELETEPROGRAMPROC, glDeleteProgram)                       \
    X(PFNGLGETACTIVEUNIFORMPROC, glGetActiveUniform)                 \
    X(PFNGLGETUNIFORMLOCATIONPROC, glGetUniformLocation)             \
    X(PFNGLGETUNIFORMFVPROC, glGetUniformfv)                         \
    X(PFNGLGETACTIVEATTRIBPROC, glGetActiveAttrib)                   \
    X(PFNGLGETATTRIBLOCATIONPROC, glGetAttribLocation)               \
    X(PFNGLGENPROGRAMPIPELINESPROC, glGenProgramPipelines)           \
    X(PFNGLDELETEPROGRAMPIPELINESPROC, glDeleteProgramPipelines)     \
    X(PFNGLBINDPROGRAMPIPELINEPROC, glBindProgramPipeline)           \
    X(PFNGLUSEPROGRAMSTAGESPROC, glUseProgramStages)                 \
    X(PFNGLUSEPROGRAMPROC, glUseProgram)                             \
    X(PFNGLPROGRAMUNIFORM1FVPROC, glProgramUniform1fv)               \
    X(PFNGLPROGRAMUNIFORM2FVPROC, glProgramUniform2fv)               \
    X(PFNGLPROGRAMUNIFORM3FVPROC, glProgramUniform3fv)               \
    X(PFNGLPROGRAMUNIFORM4FVPROC, glProgramUniform4fv)               \
    X(PFNGLPROGRAMUNIFORM1IVPROC, glProgramUniform1iv)               \
    X(PFNGLPROGRAMUNIFORMMATRIX2FVPROC, glProgramUniformMatrix2fv)   \
    X(PFNGLPROGRAMUNIFORMMATRIX3FVPROC, glProgramUniformMatrix3fv)   \
    X(PFNGLPROGRAMUNIFORMMATRIX4FVPROC, glProgramUniformMatrix4fv)   \
    X(PFNGLPROGRAMUNIFORMMATRIX2X3FVPROC, glProgramUniformMatrix2x3fv) \
    X(PFNGLPROGRAMUNIFORMMATRIX3X2FVPROC, glProgramUniformMatrix3x2fv) \
    X(PFNGLPROGRAMUNIFORMMATRIX2X4FVPROC, glProgramUniformMatrix2x4fv) \
    X(PFNGLPROGRAMUNIFORMMATRIX4X2FVPROC, glProgramUniformMatrix4x2fv) \
    X(PFNGLPROGRAMUNIFORMMATRIX3X4FVPROC, glProgramUniformMatrix3x4fv) \
    X(PFNGLPROGRAMUNIFORMMATRIX4X3FVPROC, glProgramUniformMatrix4x3fv) \
    X(PFNGLVERTEXATTRIBPOINTERPROC, glVertexAttribPointer)           \
    X(PFNGLENABLEVERTEXATTRIBARRAYPROC, glEnableVertexAttribArray)   \
    X(PFNGLDISABLEVERTEXATTRIBARRAYPROC, glDisableVertexAttribArray) \
    X(PFNGLBINDTEXTUREUNITPROC, glBindTextureUnit)                   \
    X(PFNGLACTIVETEXTUREPROC, glActiveTexture)                       \
    X(CgGlBindTexture, glBindTexture)

// Plain data, filled by LoadCgGlFunctions and read-only to its callers. In a published table every
// pointer is set except possibly glBindTextureUnit.
struct CgGlFunctions
{
#define QEL_CG_GL_MEMBER(type, name) type name;
    QEL_CG_GL_FUNCTIONS(QEL_CG_GL_MEMBER)
#undef QEL_CG_GL_MEMBER
    bool bSeparateShaderObjects;
    // True only when glBindTextureUnit was also found, so testing this flag is enough before
    // calling that function.
    bool bDirectStateAccess;
};

// Fetched on the first call with a context current; null when an entry point the stand-in
// cannot do without is missing.
const CgGlFunctions* LoadCgGlFunctions();

// The comma expression notes the name and then yields the function pointer, so the call's
// arguments follow in a second pair of parentheses and its result can be used as usual:
// QEL_CG_GL(gl, glCreateProgram)() counts "glCreateProgram" and returns the new id. The first
// argument is the table itself or a reference to it, not a pointer, because the macro applies a
// dot to it. The name must be spelled as in the list, since it selects the member and is the key
// that CallLog::Count compares.
#define QEL_CG_GL(gl, name) (::port::cg::CallLog::NoteGlCall(#name), (gl).name)

}  // namespace port::cg
