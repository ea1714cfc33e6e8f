#pragma once
// Stand-in for the Cg run time's core calls, as the renderer makes them, over GLSL programs that
// the GL driver compiles (CgRuntime.cpp). Contexts, programs and parameters are 32-bit ids: 0 is
// null, 0xFFFFFFFF is never given (stored fields use it for "looked up, absent"), and no id is
// given twice in a process. Programs are GLSL texts starting with "#version"; the compile
// arguments "-DNAME[=VALUE]" become #define lines and everything else is ignored. Failures are
// told only through cgGetError and cgGetLastListing (and, with QEL_CG_LOG=1, on stderr).

#include <cstdint>

using CGcontext = uint32_t;
using CGprogram = uint32_t;
using CGparameter = uint32_t;
using CGbool = int;

enum CGenum : int
{
    CG_UNKNOWN = 0,
    CG_SOURCE = 1,
    CG_COMPILE_MANUAL = 2,
    CG_COMPILE_IMMEDIATE = 3,
    CG_COMPILE_LAZY = 4,
};

enum CGprofile : int
{
    CG_PROFILE_UNKNOWN = 0,
    CG_PROFILE_GLSLV = 7007,  // GLSL vertex program
    CG_PROFILE_GLSLF = 7008,  // GLSL fragment program
};

enum CGerror : int
{
    CG_NO_ERROR = 0,
    CG_INVALID_CONTEXT_HANDLE_ERROR,
    CG_INVALID_PROGRAM_HANDLE_ERROR,
    CG_INVALID_PARAM_HANDLE_ERROR,
    CG_INVALID_PROFILE_ERROR,
    CG_INVALID_ENUMERANT_ERROR,
    CG_INVALID_VALUE_TYPE_ERROR,
    CG_INVALID_PARAMETER_ERROR,
    CG_COMPILER_ERROR,
    CG_PROGRAM_NOT_LOADED_ERROR,
    CG_ARRAY_PARAM_ERROR,
    CG_NO_CURRENT_GL_CONTEXT_ERROR,
};

constexpr CGbool CG_FALSE = 0;
constexpr CGbool CG_TRUE = 1;

CGcontext cgCreateContext();
// Programs of the context go with it; makes no GL call, so it may come after the GL context.
// Their GL objects stay while that context lives: destroy programs first (cgDestroyProgram).
void cgDestroyContext(CGcontext context);
void cgSetAutoCompile(CGcontext context, CGenum mode);

// Copies the text and the null-terminated argument list. The entry is checked but not used: a
// GLSL program's entry is main(). Compiles at once unless the context compiles manually or lazily.
CGprogram cgCreateProgram(CGcontext context, CGenum type, const char* pszText, CGprofile profile,
                          const char* pszEntry, const char** ppszArgs);
void cgDestroyProgram(CGprogram program);
void cgCompileProgram(CGprogram program);
CGbool cgIsProgramCompiled(CGprogram program);
// Null after a success; after a failure the stage, the entry and the driver's logs.
const char* cgGetLastListing(CGcontext context);
// The last error since the previous call, which clears it.
CGerror cgGetError();

// Uniforms by GLSL name ("A", "S.m", "A[2]", "A[2].m"); vertex inputs by stream name, "." read as
// "_". Before the compile every name answers an id, so arrays can be sized; after it, only names
// the program uses.
CGparameter cgGetNamedParameter(CGprogram program, const char* pszName);
CGbool cgIsParameterReferenced(CGparameter parameter);
CGbool cgIsParameterUsed(CGparameter parameter, CGprogram program);
// Sizes an unsized uniform array before the compile: the text sees QEL_ARRAY_SIZE_<name>.
void cgSetArraySize(CGparameter parameter, int nSize);

void cgSetParameter3f(CGparameter parameter, float x, float y, float z);
// Fills an array from its first element on, as far as the values and the array reach.
void cgSetParameterValuefc(CGparameter parameter, int nValues, const float* pValues);
// Sixteen floats, column by column.
void cgSetMatrixParameterfc(CGparameter parameter, const float* pMatrix);
