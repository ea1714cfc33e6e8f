#pragma once
// Stand-in for the Cg run time's OpenGL calls (see cg.h): profiles, binding programs to the
// vertex and fragment stages of one program pipeline per Cg context, GL state matrices, vertex
// streams and texture samplers. Every call needs the GL context current that the first compile or
// bind found current, and leaves the active texture unit and client texture unit as they were.

#include "port/cg/cg.h"
#include "port/gl/GL.h"

enum CGGLenum : int
{
    CG_GL_VERTEX = 1,
    CG_GL_FRAGMENT = 2,

    CG_GL_MODELVIEW_MATRIX = 10,
    CG_GL_PROJECTION_MATRIX = 11,
    CG_GL_TEXTURE_MATRIX = 12,
    CG_GL_MODELVIEW_PROJECTION_MATRIX = 13,

    CG_GL_MATRIX_IDENTITY = 20,
};

// CG_PROFILE_GLSLV or CG_PROFILE_GLSLF; needs no GL context.
CGprofile cgGLGetLatestProfile(CGGLenum profileClass);
void cgGLSetOptimalOptions(CGprofile profile);
void cgGLEnableProfile(CGprofile profile);
void cgGLDisableProfile(CGprofile profile);

// Compiles a program that is not compiled yet.
void cgGLLoadProgram(CGprogram program);
// A stage runs its bound program only while its profile is enabled.
void cgGLBindProgram(CGprogram program);
void cgGLUnbindProgram(CGprofile profile);

void cgGLSetParameter1f(CGparameter parameter, float x);
void cgGLSetParameter2fv(CGparameter parameter, const float* pValues);
void cgGLSetParameter3fv(CGparameter parameter, const float* pValues);
void cgGLSetParameter4fv(CGparameter parameter, const float* pValues);
void cgGLSetMatrixParameterfc(CGparameter parameter, const float* pMatrix);
// Reads the matrix from GL: the model-view projection is P * MV. Only CG_GL_MATRIX_IDENTITY.
void cgGLSetStateMatrixParameter(CGparameter parameter, CGGLenum matrix, CGGLenum transform);

// A vertex stream from client memory (GL_ARRAY_BUFFER must be 0); only GL_UNSIGNED_BYTE is
// normalised.
void cgGLSetParameterPointer(CGparameter parameter, GLint nSize, GLenum eType, GLsizei nStride,
                             const void* pPointer);
void cgGLEnableClientState(CGparameter parameter);
void cgGLDisableClientState(CGparameter parameter);

// Samplers get their units at link. The texture name is bound on the unit when enabled.
void cgGLSetTextureParameter(CGparameter parameter, GLuint uTexture);
void cgGLEnableTextureParameter(CGparameter parameter);
void cgGLDisableTextureParameter(CGparameter parameter);
// GL_TEXTURE0 + the sampler's unit; GL_INVALID_OPERATION for a parameter that is no sampler.
GLenum cgGLGetTextureEnum(CGparameter parameter);
