// The Cg stand-in's contexts, programs and parameters (cg.h, cgGL.h).
#include "port/cg/CgGlFunctions.h"
#include "port/cg/CgProgramText.h"
#include "port/cg/cgGL.h"

#include "port/gl/Wgl.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace port::cg {

namespace {

// Reserved value that NextCgId stops short of, so no object gets it as its id.
constexpr uint32_t kAbsentCgId = 0xFFFFFFFFu;

// Lookups by name with a string_view, so that a repeated lookup allocates nothing.
struct CgNameHash
{
    using is_transparent = void;
    // Together with is_transparent and std::equal_to<>, this lets find take a string_view without
    // building a std::string key.
    size_t operator()(std::string_view name) const { return std::hash<std::string_view>{}(name); }
};
using CgNameMap = std::unordered_map<std::string, CGparameter, CgNameHash, std::equal_to<>>;

// A uniform of the linked program, or one element of a uniform array onwards.
struct CgUniformInfo
{
    // Also holds the attribute location when the parameter is a vertex input; the other fields
    // then keep their defaults.
    GLint nLocation = -1;
    GLenum eType = 0;
    GLint nCount = 1;       // elements from this one to the end of the array
    // Stays -1 for anything that is not a sampler, which is how FindCgSampler tells them apart.
    int nSamplerUnit = -1;  // samplers only
};

// What a parameter handle refers to. It starts as kPending if its program is not compiled, and
// ResolveCgParameter settles it as one of the other three kinds. The uniform data is a copy, so
// using a parameter needs no further lookup by name. The record lives as long as its program.
struct CgParameterRecord
{
    enum class Kind
    {
        kPending,  // the program is not compiled yet
        kAbsent,   // the compiled program does not use the name
        kUniform,
        kAttribute,
    };

    CGprogram program = 0;
    std::string name;
    Kind kind = Kind::kPending;
    CgUniformInfo uniform;
    // Only remembered by cgGLSetTextureParameter; the GL binding happens in
    // cgGLEnableTextureParameter. It is 0 until set.
    GLuint uTexture = 0;
};

// A program from its creation to its destruction. The strings are copies of what the caller
// passed, because a compile may come much later than cgCreateProgram. uGlProgram, uniforms and
// attributes are filled only by a successful compile, which also sets bCompiled; after that there
// is no recompiling.
struct CgProgramRecord
{
    CGcontext context = 0;
    ProgramStage stage = ProgramStage::kVertex;
    std::string entry;
    std::string source;
    std::vector<std::string> args;
    std::vector<std::pair<std::string, int>> arraySizes;
    bool bCompiled = false;
    GLuint uGlProgram = 0;
    // Handles already given out, by requested name, including names the compiled program turned
    // out not to use.
    CgNameMap parameters;
    std::unordered_map<std::string, CgUniformInfo, CgNameHash, std::equal_to<>> uniforms;
    std::unordered_map<std::string, GLint, CgNameHash, std::equal_to<>> attributes;
};

// Ties its programs to one GL context and owns the pipeline object they are drawn with. The
// pipeline is made by ApplyCgStage when a program is first applied.
struct CgContextRecord
{
    CGenum eAutoCompile = CG_COMPILE_IMMEDIATE;
    GlContext* pGlContext = nullptr;  // current at the first compile or bind
    GLuint uPipeline = 0;
    GLuint auStagePrograms[2] = {};  // what the pipeline runs in each stage
    std::vector<CGprogram> programs;
    // Keyed by stage and final text. The defines and array sizes are part of that text, so
    // changing one of them gives a new key and a new attempt.
    std::map<std::pair<ProgramStage, std::string>, std::string> failures;  // final text -> listing
};

// One per stage and shared by all Cg contexts. Enabling and binding are recorded separately, and a
// program runs only when both hold, so the two calls may come in either order.
struct CgStageState
{
    bool bEnabled = false;
    CGprogram bound = 0;
    CGcontext appliedContext = 0;  // whose pipeline last got this stage
};

// All state of the runtime, in one process-wide object without a lock, so callers have to stay on
// one thread. Contexts, programs and parameters refer to each other by id rather than by pointer.
// Destroying an object therefore has to remove the ids that depend on it, which keeps the at()
// lookups elsewhere valid.
struct CgRuntime
{
    uint32_t uNextId = 1;
    std::unordered_map<uint32_t, CgContextRecord> contexts;
    std::unordered_map<uint32_t, CgProgramRecord> programs;
    std::unordered_map<uint32_t, CgParameterRecord> parameters;
    CGerror eError = CG_NO_ERROR;
    std::string listing;
    // Kept apart from the string so that clearing the listing leaves its characters in place.
    bool bHasListing = false;
    CgStageState stages[2];
};

CgRuntime& TheCgRuntime()
{
    static CgRuntime s_runtime;
    return s_runtime;
}

// Reads the environment once, at the first error or listing; later changes have no effect. Only
// the exact value "1" turns logging on.
bool CgLogEnabled()
{
    static const bool s_bEnabled = [] {
        const char* pszValue = std::getenv("QEL_CG_LOG");
        return pszValue && std::strcmp(pszValue, "1") == 0;
    }();
    return s_bEnabled;
}

// Keeps only the latest error: a later one replaces it, and cgGetError resets it. Callers use this
// to end with the more general code, as when a failed compile during a bind finishes as
// CG_PROGRAM_NOT_LOADED_ERROR.
void SetCgError(CGerror eError, const char* pszWhere)
{
    TheCgRuntime().eError = eError;
    if (CgLogEnabled()) std::fprintf(stderr, "port/cg: %s: error %d\n", pszWhere, static_cast<int>(eError));
}

void SetCgListing(std::string listing)
{
    CgRuntime& runtime = TheCgRuntime();
    if (CgLogEnabled()) std::fprintf(stderr, "%s\n", listing.c_str());
    runtime.listing = std::move(listing);
    runtime.bHasListing = true;
}

void ClearCgListing()
{
    TheCgRuntime().bHasListing = false;
}

// Ids are never 0, never kAbsentCgId and never given twice; 0 once they run out.
uint32_t NextCgId()
{
    // The one counter serves contexts, programs and parameters, so a handle passed as the wrong
    // kind is not found in that kind's map and raises an error instead of naming another object.
    CgRuntime& runtime = TheCgRuntime();
    if (runtime.uNextId == kAbsentCgId) return 0;
    return runtime.uNextId++;
}

// Index into CgRuntime::stages and CgContextRecord::auStagePrograms. ApplyCgStage maps it back, so
// 0 has to stay the vertex stage in both places.
int CgStageIndex(ProgramStage stage)
{
    return stage == ProgramStage::kVertex ? 0 : 1;
}

GLbitfield CgStageBit(ProgramStage stage)
{
    return stage == ProgramStage::kVertex ? GL_VERTEX_SHADER_BIT : GL_FRAGMENT_SHADER_BIT;
}

// Writes stage only when it returns true, so callers may leave it uninitialised but must not read
// it after false.
bool CgStageOfProfile(CGprofile profile, ProgramStage& stage)
{
    if (profile == CG_PROFILE_GLSLV) stage = ProgramStage::kVertex;
    else if (profile == CG_PROFILE_GLSLF) stage = ProgramStage::kFragment;
    else return false;
    return true;
}

const char* CgStageName(ProgramStage stage)
{
    return stage == ProgramStage::kVertex ? "vertex" : "fragment";
}

// Sets the error itself, under the caller's name, so callers only need to return on null. The
// pointer survives insertions into the map and is valid until that context is erased.
CgContextRecord* FindCgContext(CGcontext context, const char* pszWhere)
{
    auto& contexts = TheCgRuntime().contexts;
    const auto it = contexts.find(context);
    if (it != contexts.end()) return &it->second;
    SetCgError(CG_INVALID_CONTEXT_HANDLE_ERROR, pszWhere);
    return nullptr;
}

CgProgramRecord* FindCgProgram(CGprogram program, const char* pszWhere)
{
    auto& programs = TheCgRuntime().programs;
    const auto it = programs.find(program);
    if (it != programs.end()) return &it->second;
    SetCgError(CG_INVALID_PROGRAM_HANDLE_ERROR, pszWhere);
    return nullptr;
}

// Parameter 0 is quietly nothing: stored handles are 0 until they are looked up.
CgParameterRecord* FindCgParameter(CGparameter parameter, const char* pszWhere)
{
    if (parameter == 0) return nullptr;
    auto& parameters = TheCgRuntime().parameters;
    const auto it = parameters.find(parameter);
    if (it != parameters.end()) return &it->second;
    SetCgError(CG_INVALID_PARAM_HANDLE_ERROR, pszWhere);
    return nullptr;
}

// The GL functions, when the GL context the Cg context works with is current; the first call
// records the current one.
const CgGlFunctions* CgGlFor(CgContextRecord& context, const char* pszWhere)
{
    GlContext* pCurrent = wglGetCurrentContext();
    // With nothing current this stores null, which leaves the slot open for a later call. Once a
    // real context is recorded it stays, and calls under another one fail with the error below,
    // because the GL object names belong to the recorded one.
    if (!context.pGlContext) context.pGlContext = pCurrent;
    const CgGlFunctions* pGl = pCurrent && pCurrent == context.pGlContext ? LoadCgGlFunctions() : nullptr;
    if (!pGl) SetCgError(CG_NO_CURRENT_GL_CONTEXT_ERROR, pszWhere);
    return pGl;
}

// Which pipeline and program the stage should have, made so.
void ApplyCgStage(int iStage, const char* pszWhere)
{
    CgRuntime& runtime = TheCgRuntime();
    CgStageState& state = runtime.stages[iStage];
    const CgProgramRecord* pProgram = nullptr;
    if (state.bound) {
        const auto it = runtime.programs.find(state.bound);
        if (it != runtime.programs.end()) pProgram = &it->second;
    }
    const CGcontext contextId = pProgram ? pProgram->context : state.appliedContext;
    const auto itContext = runtime.contexts.find(contextId);
    // Reached with id 0 when the stage has never been applied, for example when a profile is
    // enabled before the first bind. Nothing is called or reported then; the recorded flag takes
    // effect at the bind.
    if (itContext == runtime.contexts.end()) return;
    CgContextRecord& context = itContext->second;
    // With no program to run and no pipeline made, GL has nothing to undo.
    if (!pProgram && !context.uPipeline) return;
    const CgGlFunctions* pGl = CgGlFor(context, pszWhere);
    if (!pGl) return;
    const CgGlFunctions& gl = *pGl;

    if (!context.uPipeline) QEL_CG_GL(gl, glGenProgramPipelines)(1, &context.uPipeline);
    // A disabled stage, or one without a compiled program, gets 0, which clears that stage of the
    // pipeline while the other stage keeps its program.
    const GLuint uProgram = state.bEnabled && pProgram && pProgram->bCompiled ? pProgram->uGlProgram : 0;
    const ProgramStage stage = iStage == 0 ? ProgramStage::kVertex : ProgramStage::kFragment;
    QEL_CG_GL(gl, glUseProgramStages)(context.uPipeline, CgStageBit(stage), uProgram);
    context.auStagePrograms[iStage] = uProgram;
    state.appliedContext = contextId;
    // A pipeline without any program cannot draw: with both stages fixed-function, none is bound.
    const bool bAnyProgram = context.auStagePrograms[0] || context.auStagePrograms[1];
    // A program made current with glUseProgram takes precedence over a bound pipeline, so it has
    // to be cleared for the pipeline to be used.
    QEL_CG_GL(gl, glUseProgram)(0);
    QEL_CG_GL(gl, glBindProgramPipeline)(bAnyProgram ? context.uPipeline : 0);
}

std::string CgInfoLog(const CgGlFunctions& gl, GLuint uObject, bool bShader)
{
    GLint nLength = 0;
    if (bShader) QEL_CG_GL(gl, glGetShaderiv)(uObject, GL_INFO_LOG_LENGTH, &nLength);
    else QEL_CG_GL(gl, glGetProgramiv)(uObject, GL_INFO_LOG_LENGTH, &nLength);
    // At least one character, so the buffer is never empty even when the driver reports no log.
    // The reported length includes the terminator, while nWritten does not, so the resize below
    // trims it.
    std::string log(static_cast<size_t>(std::max(nLength, 1)), '\0');
    GLsizei nWritten = 0;
    if (bShader) QEL_CG_GL(gl, glGetShaderInfoLog)(uObject, nLength, &nWritten, log.data());
    else QEL_CG_GL(gl, glGetProgramInfoLog)(uObject, nLength, &nWritten, log.data());
    log.resize(static_cast<size_t>(std::max(nWritten, 0)));
    return log;
}

// The sampler types that are given a texture unit. A new type has to be added here, and in
// CgSamplerTarget unless it binds to GL_TEXTURE_2D, which is the default there.
bool IsCgSamplerType(GLenum eType)
{
    switch (eType) {
    case GL_SAMPLER_1D:
    case GL_SAMPLER_2D:
    case GL_SAMPLER_3D:
    case GL_SAMPLER_CUBE:
    case GL_SAMPLER_1D_SHADOW:
    case GL_SAMPLER_2D_SHADOW:
    case GL_SAMPLER_2D_RECT:
    case GL_SAMPLER_2D_RECT_SHADOW:
    case GL_SAMPLER_1D_ARRAY:
    case GL_SAMPLER_2D_ARRAY:
    case GL_SAMPLER_CUBE_SHADOW:
        return true;
    default:
        return false;
    }
}

// The bind target for a sampler's texture, needed only on the glBindTexture path, since
// glBindTextureUnit takes none. Shadow samplers share the target of their plain form.
GLenum CgSamplerTarget(GLenum eType)
{
    switch (eType) {
    case GL_SAMPLER_1D:
    case GL_SAMPLER_1D_SHADOW: return GL_TEXTURE_1D;
    case GL_SAMPLER_3D: return GL_TEXTURE_3D;
    case GL_SAMPLER_CUBE:
    case GL_SAMPLER_CUBE_SHADOW: return GL_TEXTURE_CUBE_MAP;
    case GL_SAMPLER_2D_RECT:
    case GL_SAMPLER_2D_RECT_SHADOW: return GL_TEXTURE_RECTANGLE;
    case GL_SAMPLER_1D_ARRAY: return GL_TEXTURE_1D_ARRAY;
    case GL_SAMPLER_2D_ARRAY: return GL_TEXTURE_2D_ARRAY;
    default: return GL_TEXTURE_2D;
    }
}

// Rows and columns of a float uniform type; 0 columns for types the setters do not take.
struct CgFloatShape
{
    int nColumns = 0;
    int nRows = 0;
};

// Values are in the order columns, rows, as in GLSL type names: mat2x3 has 2 columns of 3 rows.
// Scalars and vectors are a single column, so SetCgVector asks for exactly 1 column and
// SetCgMatrix for at least 2. Integer, boolean and sampler types give 0.
CgFloatShape CgFloatShapeOf(GLenum eType)
{
    switch (eType) {
    case GL_FLOAT: return {1, 1};
    case GL_FLOAT_VEC2: return {1, 2};
    case GL_FLOAT_VEC3: return {1, 3};
    case GL_FLOAT_VEC4: return {1, 4};
    case GL_FLOAT_MAT2: return {2, 2};
    case GL_FLOAT_MAT3: return {3, 3};
    case GL_FLOAT_MAT4: return {4, 4};
    case GL_FLOAT_MAT2x3: return {2, 3};
    case GL_FLOAT_MAT2x4: return {2, 4};
    case GL_FLOAT_MAT3x2: return {3, 2};
    case GL_FLOAT_MAT3x4: return {3, 4};
    case GL_FLOAT_MAT4x2: return {4, 2};
    case GL_FLOAT_MAT4x3: return {4, 3};
    default: return {};
    }
}

// Writes nCount elements of the uniform's type, packed as GL packs them.
void WriteCgUniform(const CgGlFunctions& gl, GLuint uProgram, const CgUniformInfo& uniform, GLsizei nCount,
                    const float* pValues)
{
    // The glProgramUniform calls name the program, so a value can be set whether or not the
    // program is bound, and no binding changes. Matrices go untransposed, that is column by
    // column. Callers check the shape first; a type without a case here writes nothing.
    const GLint nLoc = uniform.nLocation;
    switch (uniform.eType) {
    case GL_FLOAT: QEL_CG_GL(gl, glProgramUniform1fv)(uProgram, nLoc, nCount, pValues); break;
    case GL_FLOAT_VEC2: QEL_CG_GL(gl, glProgramUniform2fv)(uProgram, nLoc, nCount, pValues); break;
    case GL_FLOAT_VEC3: QEL_CG_GL(gl, glProgramUniform3fv)(uProgram, nLoc, nCount, pValues); break;
    case GL_FLOAT_VEC4: QEL_CG_GL(gl, glProgramUniform4fv)(uProgram, nLoc, nCount, pValues); break;
    case GL_FLOAT_MAT2: QEL_CG_GL(gl, glProgramUniformMatrix2fv)(uProgram, nLoc, nCount, GL_FALSE, pValues); break;
    case GL_FLOAT_MAT3: QEL_CG_GL(gl, glProgramUniformMatrix3fv)(uProgram, nLoc, nCount, GL_FALSE, pValues); break;
    case GL_FLOAT_MAT4: QEL_CG_GL(gl, glProgramUniformMatrix4fv)(uProgram, nLoc, nCount, GL_FALSE, pValues); break;
    case GL_FLOAT_MAT2x3: QEL_CG_GL(gl, glProgramUniformMatrix2x3fv)(uProgram, nLoc, nCount, GL_FALSE, pValues); break;
    case GL_FLOAT_MAT2x4: QEL_CG_GL(gl, glProgramUniformMatrix2x4fv)(uProgram, nLoc, nCount, GL_FALSE, pValues); break;
    case GL_FLOAT_MAT3x2: QEL_CG_GL(gl, glProgramUniformMatrix3x2fv)(uProgram, nLoc, nCount, GL_FALSE, pValues); break;
    case GL_FLOAT_MAT3x4: QEL_CG_GL(gl, glProgramUniformMatrix3x4fv)(uProgram, nLoc, nCount, GL_FALSE, pValues); break;
    case GL_FLOAT_MAT4x2: QEL_CG_GL(gl, glProgramUniformMatrix4x2fv)(uProgram, nLoc, nCount, GL_FALSE, pValues); break;
    case GL_FLOAT_MAT4x3: QEL_CG_GL(gl, glProgramUniformMatrix4x3fv)(uProgram, nLoc, nCount, GL_FALSE, pValues); break;
    default: break;
    }
}

// The parameter, its program and the GL functions, when a value can be written to it.
struct CgUniformTarget
{
    CgParameterRecord* pParameter = nullptr;
    CgProgramRecord* pProgram = nullptr;
    const CgGlFunctions* pGl = nullptr;
};

// Common gate of the value setters: a valid handle, a resolved uniform and the right GL context.
// An empty result means stop, and pGl is the field to test. Except for handle 0, an error has been
// set by then. A parameter still pending is refused too, so values cannot be set before the
// compile.
CgUniformTarget FindCgUniformTarget(CGparameter parameter, const char* pszWhere)
{
    CgParameterRecord* pParameter = FindCgParameter(parameter, pszWhere);
    if (!pParameter) return {};
    if (pParameter->kind != CgParameterRecord::Kind::kUniform) {
        SetCgError(CG_INVALID_PARAMETER_ERROR, pszWhere);
        return {};
    }
    // Cannot miss: destroying a program erases its parameters, and destroying a context destroys
    // its programs first.
    CgProgramRecord& program = TheCgRuntime().programs.at(pParameter->program);
    const CgGlFunctions* pGl = CgGlFor(TheCgRuntime().contexts.at(program.context), pszWhere);
    if (!pGl) return {};
    return {pParameter, &program, pGl};
}

// One value of a vector or scalar from nGiven floats: components beyond those given keep their
// value, components beyond the type are dropped.
void SetCgVector(CGparameter parameter, const float* pValues, int nGiven, const char* pszWhere)
{
    const CgUniformTarget target = FindCgUniformTarget(parameter, pszWhere);
    if (!target.pGl) return;
    const CgUniformInfo& uniform = target.pParameter->uniform;
    const CgFloatShape shape = CgFloatShapeOf(uniform.eType);
    if (shape.nColumns != 1) {
        SetCgError(CG_INVALID_VALUE_TYPE_ERROR, pszWhere);
        return;
    }
    float afValue[4] = {};
    // Reads the present value first when fewer components are given than the type has. Setting 3
    // floats on a vec4 holding (1,2,3,4) to 7,8,9 writes (7,8,9,4). When enough are given, the
    // query to the driver is skipped.
    if (nGiven < shape.nRows)
        QEL_CG_GL(*target.pGl, glGetUniformfv)(target.pProgram->uGlProgram, uniform.nLocation, afValue);
    std::copy_n(pValues, std::min(nGiven, shape.nRows), afValue);
    WriteCgUniform(*target.pGl, target.pProgram->uGlProgram, uniform, 1, afValue);
}

// One matrix from sixteen floats, column by column; a smaller matrix takes its corner.
void SetCgMatrix(CGparameter parameter, const float* pMatrix, const char* pszWhere)
{
    const CgUniformTarget target = FindCgUniformTarget(parameter, pszWhere);
    if (!target.pGl) return;
    const CgUniformInfo& uniform = target.pParameter->uniform;
    const CgFloatShape shape = CgFloatShapeOf(uniform.eType);
    if (shape.nColumns < 2) {
        SetCgError(CG_INVALID_VALUE_TYPE_ERROR, pszWhere);
        return;
    }
    float afMatrix[16];
    // The source is a 4x4 matrix, so its columns are 4 apart, while GL expects the target's
    // columns packed by its own row count. For a mat3, column 1 row 2 is read from index 1*4+2 = 6
    // and stored at 1*3+2 = 5.
    for (int c = 0; c < shape.nColumns; ++c)
        for (int r = 0; r < shape.nRows; ++r) afMatrix[c * shape.nRows + r] = pMatrix[c * 4 + r];
    WriteCgUniform(*target.pGl, target.pProgram->uGlProgram, uniform, 1, afMatrix);
}

// A vertex input, when a value can be given to it.
struct CgAttributeTarget
{
    GLuint uLocation = 0;
    const CgGlFunctions* pGl = nullptr;
};

// The counterpart of FindCgUniformTarget for vertex inputs. Location 0 is a valid input, so
// callers have to test pGl and not uLocation.
CgAttributeTarget FindCgAttributeTarget(CGparameter parameter, const char* pszWhere)
{
    CgParameterRecord* pParameter = FindCgParameter(parameter, pszWhere);
    if (!pParameter) return {};
    if (pParameter->kind != CgParameterRecord::Kind::kAttribute) {
        SetCgError(CG_INVALID_PARAMETER_ERROR, pszWhere);
        return {};
    }
    const CgProgramRecord& program = TheCgRuntime().programs.at(pParameter->program);
    const CgGlFunctions* pGl = CgGlFor(TheCgRuntime().contexts.at(program.context), pszWhere);
    if (!pGl) return {};
    return {static_cast<GLuint>(pParameter->uniform.nLocation), pGl};
}

// Accepts only uniforms that ReflectCgProgram gave a texture unit. It needs no GL context, so a
// texture can be assigned while none is current.
CgParameterRecord* FindCgSampler(CGparameter parameter, const char* pszWhere)
{
    CgParameterRecord* pParameter = FindCgParameter(parameter, pszWhere);
    if (!pParameter) return nullptr;
    if (pParameter->kind != CgParameterRecord::Kind::kUniform || pParameter->uniform.nSamplerUnit < 0) {
        SetCgError(CG_INVALID_PARAMETER_ERROR, pszWhere);
        return nullptr;
    }
    return pParameter;
}

// What the linked program calls the name: uniforms by GLSL name, vertex inputs by stream name.
void ResolveCgParameter(CgParameterRecord& parameter, const CgProgramRecord& program)
{
    using Kind = CgParameterRecord::Kind;
    // Uniforms are tried first, with dots intact, so a member of a uniform struct is found under
    // its GLSL name.
    if (const auto it = program.uniforms.find(parameter.name); it != program.uniforms.end()) {
        parameter.kind = Kind::kUniform;
        parameter.uniform = it->second;
        return;
    }
    std::string inputName = parameter.name;
    // GLSL input names cannot contain a dot, so an input asked for as "IN.position" is looked up
    // as "IN_position".
    std::replace(inputName.begin(), inputName.end(), '.', '_');
    if (const auto it = program.attributes.find(inputName); it != program.attributes.end()) {
        parameter.kind = Kind::kAttribute;
        parameter.uniform.nLocation = it->second;
        return;
    }
    // Kept as a record rather than removed, so that asking for the name again finds this answer
    // instead of using up another id.
    parameter.kind = Kind::kAbsent;
}

// Every active uniform under each name it can be asked by ("A" and "A[0]" for an array's first
// element, "A[i]" for the others), samplers given their units in name order, and the inputs.
void ReflectCgProgram(const CgGlFunctions& gl, CgProgramRecord& program)
{
    const GLuint uProgram = program.uGlProgram;
    GLint nUniforms = 0;
    QEL_CG_GL(gl, glGetProgramiv)(uProgram, GL_ACTIVE_UNIFORMS, &nUniforms);
    std::vector<std::string> samplerNames;
    char name[256];
    for (GLint i = 0; i < nUniforms; ++i) {
        GLsizei nLength = 0;
        GLint nSize = 0;
        GLenum eType = 0;
        QEL_CG_GL(gl, glGetActiveUniform)(uProgram, static_cast<GLuint>(i), sizeof name, &nLength, &nSize, &eType, name);
        std::string fullName(name, static_cast<size_t>(nLength));
        const GLint nLocation = QEL_CG_GL(gl, glGetUniformLocation)(uProgram, fullName.c_str());
        if (nLocation < 0) continue;  // a block member
        std::string baseName = fullName;
        // GL reports an array by its first element, "A[0]". Dropping the suffix gives the base
        // name from which the element names are formed.
        if (baseName.size() > 3 && baseName.ends_with("[0]")) baseName.resize(baseName.size() - 3);
        // For an array of 4, "A" and "A[0]" get a count of 4, "A[1]" 3 and "A[3]" 1. The count is
        // the limit for writes that start at that element, so they cannot run past the end of the
        // array.
        program.uniforms[baseName] = {nLocation, eType, nSize};
        program.uniforms[baseName + "[0]"] = {nLocation, eType, nSize};
        for (GLint k = 1; k < nSize; ++k) {
            const std::string elementName = baseName + "[" + std::to_string(k) + "]";
            // Element locations are asked for one by one, and an element the linked program gives
            // no location is left out of the map.
            const GLint nElementLocation = QEL_CG_GL(gl, glGetUniformLocation)(uProgram, elementName.c_str());
            if (nElementLocation >= 0) program.uniforms[elementName] = {nElementLocation, eType, nSize - k};
        }
        if (IsCgSamplerType(eType)) samplerNames.push_back(baseName);
    }

    // Fragment samplers count up from unit 0, vertex samplers down from the last unit.
    std::sort(samplerNames.begin(), samplerNames.end());
    GLint nImageUnits = 16;
    QEL_CG_GL(gl, glGetIntegerv)(GL_MAX_TEXTURE_IMAGE_UNITS, &nImageUnits);
    // At most units 0 to 15 are used, even when the driver offers more.
    const int nLastUnit = std::min(nImageUnits, 16) - 1;
    int nNextUnit = program.stage == ProgramStage::kFragment ? 0 : nLastUnit;
    for (const std::string& samplerName : samplerNames) {
        CgUniformInfo& sampler = program.uniforms.at(samplerName);
        std::vector<GLint> units;
        for (GLint k = 0; k < sampler.nCount; ++k) {
            // With fragment samplers "a" of size 2 and "b", a gets units 0 and 1 and b gets 2. In
            // a vertex program with 16 units, a gets 15 and 14 and b gets 13. Counting from
            // opposite ends keeps the two stages apart as long as they do not meet in the middle.
            const int nUnit = program.stage == ProgramStage::kFragment ? nNextUnit++ : nNextUnit--;
            units.push_back(nUnit);
            const std::string elementName = samplerName + "[" + std::to_string(k) + "]";
            // Gives each element its own unit, so "a[1]" can be textured separately. An element
            // without an entry still uses up its unit, because the array is written as a whole.
            if (auto it = program.uniforms.find(elementName); it != program.uniforms.end()) it->second.nSamplerUnit = nUnit;
        }
        sampler.nSamplerUnit = units.front();
        // Sampler units are set once here, right after linking. From then on a texture is chosen
        // by binding it to the unit, not by changing the uniform.
        QEL_CG_GL(gl, glProgramUniform1iv)(uProgram, sampler.nLocation, static_cast<GLsizei>(units.size()), units.data());
    }

    GLint nAttributes = 0;
    QEL_CG_GL(gl, glGetProgramiv)(uProgram, GL_ACTIVE_ATTRIBUTES, &nAttributes);
    for (GLint i = 0; i < nAttributes; ++i) {
        GLsizei nLength = 0;
        GLint nSize = 0;
        GLenum eType = 0;
        QEL_CG_GL(gl, glGetActiveAttrib)(uProgram, static_cast<GLuint>(i), sizeof name, &nLength, &nSize, &eType, name);
        const std::string attributeName(name, static_cast<size_t>(nLength));
        const GLint nLocation = QEL_CG_GL(gl, glGetAttribLocation)(uProgram, attributeName.c_str());
        if (nLocation >= 0) program.attributes[attributeName] = nLocation;  // gl_ inputs have none
    }
}

// A separable program of one stage from the final text; 0 with the listing when it fails.
GLuint BuildCgGlProgram(const CgGlFunctions& gl, const CgProgramRecord& program, const std::string& text,
                        std::string& listing)
{
    const char* const pszStage = CgStageName(program.stage);
    const GLuint uShader = QEL_CG_GL(gl, glCreateShader)(
        program.stage == ProgramStage::kVertex ? GL_VERTEX_SHADER : GL_FRAGMENT_SHADER);
    const char* pszText = text.c_str();
    // The length is passed explicitly, so the driver does not look for a terminator.
    const GLint nLength = static_cast<GLint>(text.size());
    QEL_CG_GL(gl, glShaderSource)(uShader, 1, &pszText, &nLength);
    QEL_CG_GL(gl, glCompileShader)(uShader);
    GLint nCompiled = GL_FALSE;
    QEL_CG_GL(gl, glGetShaderiv)(uShader, GL_COMPILE_STATUS, &nCompiled);
    if (!nCompiled) {
        listing = std::string("port/cg: ") + pszStage + " program \"" + program.entry + "\" failed to compile:\n" +
                  CgInfoLog(gl, uShader, true);
        // Only after the log has been read, since the log goes away with the shader object.
        QEL_CG_GL(gl, glDeleteShader)(uShader);
        return 0;
    }

    const GLuint uProgram = QEL_CG_GL(gl, glCreateProgram)();
    // Has to be set before linking: glUseProgramStages accepts only programs linked as separable.
    QEL_CG_GL(gl, glProgramParameteri)(uProgram, GL_PROGRAM_SEPARABLE, GL_TRUE);
    QEL_CG_GL(gl, glAttachShader)(uProgram, uShader);
    QEL_CG_GL(gl, glLinkProgram)(uProgram);
    // The linked program keeps its own executable, so the shader can go whether or not the link
    // succeeded.
    QEL_CG_GL(gl, glDetachShader)(uProgram, uShader);
    QEL_CG_GL(gl, glDeleteShader)(uShader);
    GLint nLinked = GL_FALSE;
    QEL_CG_GL(gl, glGetProgramiv)(uProgram, GL_LINK_STATUS, &nLinked);
    if (!nLinked) {
        listing = std::string("port/cg: ") + pszStage + " program \"" + program.entry + "\" failed to link:\n" +
                  CgInfoLog(gl, uProgram, false);
        QEL_CG_GL(gl, glDeleteProgram)(uProgram);
        return 0;
    }
    return uProgram;
}

// Takes a program from source text to a linked and reflected GL program. Each failure leaves
// bCompiled false, sets CG_COMPILER_ERROR and provides a listing; success clears the listing. The
// caller must make sure the program is not compiled already.
bool CompileCgProgram(CgProgramRecord& program)
{
    CgContextRecord& context = TheCgRuntime().contexts.at(program.context);
    const CgGlFunctions* pGl = CgGlFor(context, "cgCompileProgram");
    if (!pGl || !pGl->bSeparateShaderObjects) {
        SetCgError(CG_COMPILER_ERROR, "cgCompileProgram");
        SetCgListing(pGl ? "port/cg: needs separate shader objects (GL 4.1)" : "port/cg: no current GL context");
        return false;
    }

    std::vector<const char*> args;
    // Pointers into program.args with a null at the end, the form BuildProgramText reads. They
    // stay valid because args does not change during the call.
    for (const std::string& arg : program.args) args.push_back(arg.c_str());
    args.push_back(nullptr);
    ProgramTextResult text = BuildProgramText(program.source, program.stage, args.data(), program.arraySizes);
    if (!text.error.empty()) {
        SetCgError(CG_COMPILER_ERROR, "cgCompileProgram");
        SetCgListing(std::move(text.error));
        return false;
    }

    // A text that failed once fails again: a program that keeps failing is asked for at every
    // draw, and only its first attempt reaches the driver.
    auto key = std::pair{program.stage, std::move(text.text)};
    if (const auto it = context.failures.find(key); it != context.failures.end()) {
        SetCgError(CG_COMPILER_ERROR, "cgCompileProgram");
        SetCgListing(it->second);
        return false;
    }
    std::string listing;
    const GLuint uGlProgram = BuildCgGlProgram(*pGl, program, key.second, listing);
    if (!uGlProgram) {
        // Stores the listing too, so a repeated attempt can report the same message without the
        // driver. Failures before this point, such as a missing GL context or a rejected text, are
        // not stored and are checked anew each time.
        context.failures.emplace(std::move(key), listing);
        SetCgError(CG_COMPILER_ERROR, "cgCompileProgram");
        SetCgListing(std::move(listing));
        return false;
    }

    program.uGlProgram = uGlProgram;
    program.bCompiled = true;
    ReflectCgProgram(*pGl, program);
    auto& parameters = TheCgRuntime().parameters;
    // Handles given out before the compile are settled now, so callers can keep using them. This
    // has to follow ReflectCgProgram, which fills the maps it searches.
    for (const auto& [name, id] : program.parameters) ResolveCgParameter(parameters.at(id), program);
    ClearCgListing();
    return true;
}

// Forgets a program; its GL program goes only while its GL context is current.
void DestroyCgProgramRecord(CGprogram programId, bool bMayCallGl)
{
    CgRuntime& runtime = TheCgRuntime();
    const auto it = runtime.programs.find(programId);
    if (it == runtime.programs.end()) return;
    CgProgramRecord& program = it->second;
    CgContextRecord& context = runtime.contexts.at(program.context);
    const bool bGlCurrent = bMayCallGl && context.pGlContext && context.pGlContext == wglGetCurrentContext();

    CgStageState& stage = runtime.stages[CgStageIndex(program.stage)];
    const bool bWasBound = stage.bound == programId;
    // Cleared before ApplyCgStage, which then finds no program and empties the stage in the
    // pipeline that last got it. That happens before glDeleteProgram, so the pipeline has let go
    // of the program by then.
    if (bWasBound) stage.bound = 0;
    if (bWasBound && bGlCurrent) ApplyCgStage(CgStageIndex(program.stage), "cgDestroyProgram");
    if (program.uGlProgram && bGlCurrent) {
        if (const CgGlFunctions* pGl = LoadCgGlFunctions()) QEL_CG_GL(*pGl, glDeleteProgram)(program.uGlProgram);
    }
    // Erases the parameter records while the program still holds their ids. Later use of one of
    // these handles is reported as an invalid parameter.
    for (const auto& [name, id] : program.parameters) runtime.parameters.erase(id);
    std::erase(context.programs, programId);
    // Last, because program refers into this entry and is dangling from here on.
    runtime.programs.erase(it);
}

bool EnsureCgProgramCompiled(CgProgramRecord& program)
{
    return program.bCompiled || CompileCgProgram(program);
}

}  // namespace

}  // namespace port::cg

using namespace port::cg;

// Gives 0 once ids have run out. The new context compiles programs at creation until
// cgSetAutoCompile changes that, and is tied to a GL context only at its first use of GL.
CGcontext cgCreateContext()
{
    const uint32_t id = NextCgId();
    if (id) TheCgRuntime().contexts.emplace(id, CgContextRecord{});
    return id;
}

void cgDestroyContext(CGcontext context)
{
    CgContextRecord* pContext = FindCgContext(context, "cgDestroyContext");
    if (!pContext) return;
    // A copy, because DestroyCgProgramRecord erases each id from the context's own list while this
    // loop runs. Passing false means no GL call is made.
    const std::vector<CGprogram> programs = pContext->programs;
    for (CGprogram program : programs) DestroyCgProgramRecord(program, false);
    // Without this a stage would go on naming a context that no longer exists.
    for (CgStageState& stage : TheCgRuntime().stages)
        if (stage.appliedContext == context) stage.appliedContext = 0;
    TheCgRuntime().contexts.erase(context);
}

void cgSetAutoCompile(CGcontext context, CGenum mode)
{
    CgContextRecord* pContext = FindCgContext(context, "cgSetAutoCompile");
    if (!pContext) return;
    if (mode != CG_COMPILE_MANUAL && mode != CG_COMPILE_IMMEDIATE && mode != CG_COMPILE_LAZY) {
        SetCgError(CG_INVALID_ENUMERANT_ERROR, "cgSetAutoCompile");
        return;
    }
    // Affects later creations and binds; programs already created are not compiled by the change.
    // Immediate compiles in cgCreateProgram, lazy leaves it to the first load or bind, and manual
    // makes cgGLBindProgram refuse a program that is not compiled.
    pContext->eAutoCompile = mode;
}

CGprogram cgCreateProgram(CGcontext context, CGenum type, const char* pszText, CGprofile profile, const char* pszEntry,
                          const char** ppszArgs)
{
    CgContextRecord* pContext = FindCgContext(context, "cgCreateProgram");
    ProgramStage stage = ProgramStage::kVertex;
    // The first failing test decides the message, and the profile is examined only once the others
    // have passed. Each refusal leaves a listing; the error code is set below, except for a bad
    // context, where FindCgContext has already set it.
    const char* pszRefusal = !pContext                          ? "port/cg: no such Cg context"
                             : type != CG_SOURCE                ? "port/cg: programs are given as source text"
                             : !pszText                         ? "port/cg: no program text"
                             : !pszEntry                        ? "port/cg: no entry point"
                             : !CgStageOfProfile(profile, stage) ? "port/cg: the profile is neither vertex nor fragment"
                                                                : nullptr;
    if (pszRefusal) {
        if (pContext)
            SetCgError(type != CG_SOURCE             ? CG_INVALID_ENUMERANT_ERROR
                       : !pszText || !pszEntry       ? CG_INVALID_PARAMETER_ERROR
                                                     : CG_INVALID_PROFILE_ERROR,
                       "cgCreateProgram");
        SetCgListing(pszRefusal);
        return 0;
    }
    const CGprogram id = NextCgId();
    if (!id) {
        SetCgListing("port/cg: out of program ids");
        return 0;
    }

    CgProgramRecord program;
    program.context = context;
    program.stage = stage;
    program.entry = pszEntry;
    program.source = pszText;
    // Copies each argument up to the terminating null; a null array means none.
    for (const char** ppszArg = ppszArgs; ppszArg && *ppszArg; ++ppszArg) program.args.emplace_back(*ppszArg);
    // Stored before compiling, because the failure path removes the program through its entry in
    // the map. The reference stays valid when the map grows.
    CgProgramRecord& stored = TheCgRuntime().programs.emplace(id, std::move(program)).first->second;
    pContext->programs.push_back(id);
    ClearCgListing();

    if (pContext->eAutoCompile == CG_COMPILE_IMMEDIATE && !CompileCgProgram(stored)) {
        // The caller gets 0 and no handle, so the record must not stay behind. The error and the
        // listing of the failed compile remain readable.
        DestroyCgProgramRecord(id, true);
        return 0;
    }
    return id;
}

void cgDestroyProgram(CGprogram program)
{
    if (FindCgProgram(program, "cgDestroyProgram")) DestroyCgProgramRecord(program, true);
}

void cgCompileProgram(CGprogram program)
{
    CgProgramRecord* pProgram = FindCgProgram(program, "cgCompileProgram");
    if (!pProgram) return;
    // A compiled program is left as it is, but the listing is cleared as it would be after a
    // successful compile.
    if (pProgram->bCompiled) ClearCgListing();
    else CompileCgProgram(*pProgram);
}

CGbool cgIsProgramCompiled(CGprogram program)
{
    const CgProgramRecord* pProgram = FindCgProgram(program, "cgIsProgramCompiled");
    return pProgram && pProgram->bCompiled ? CG_TRUE : CG_FALSE;
}

// The context is only checked for validity; one listing is shared by all contexts. Null means
// there is no message. The pointer is into the runtime's own string, so copy the text if it has to
// outlast the next compile or create.
const char* cgGetLastListing(CGcontext context)
{
    if (!FindCgContext(context, "cgGetLastListing")) return nullptr;
    const CgRuntime& runtime = TheCgRuntime();
    return runtime.bHasListing ? runtime.listing.c_str() : nullptr;
}

// Reading the error resets it, so a second call in a row gives CG_NO_ERROR.
CGerror cgGetError()
{
    const CGerror eError = TheCgRuntime().eError;
    TheCgRuntime().eError = CG_NO_ERROR;
    return eError;
}

// Gives one handle per program and name, however often it is asked. Before the compile any name
// gets a handle, since whether it exists is not known yet; after it, a name the program does not
// use gives 0. A handle obtained early stays valid but may turn out absent, which
// cgIsParameterReferenced tells.
CGparameter cgGetNamedParameter(CGprogram program, const char* pszName)
{
    CgProgramRecord* pProgram = FindCgProgram(program, "cgGetNamedParameter");
    if (!pProgram) return 0;
    if (!pszName) {
        SetCgError(CG_INVALID_PARAMETER_ERROR, "cgGetNamedParameter");
        return 0;
    }
    CgRuntime& runtime = TheCgRuntime();
    CGparameter id = 0;
    if (const auto it = pProgram->parameters.find(std::string_view(pszName)); it != pProgram->parameters.end()) {
        id = it->second;
    } else {
        id = NextCgId();
        // Out of ids: 0, just as for an absent name, with no error set.
        if (!id) return 0;
        CgParameterRecord parameter;
        parameter.program = program;
        parameter.name = pszName;
        if (pProgram->bCompiled) ResolveCgParameter(parameter, *pProgram);
        runtime.parameters.emplace(id, std::move(parameter));
        pProgram->parameters.emplace(pszName, id);
    }
    return runtime.parameters.at(id).kind == CgParameterRecord::Kind::kAbsent ? 0 : id;
}

CGbool cgIsParameterReferenced(CGparameter parameter)
{
    using Kind = CgParameterRecord::Kind;
    const CgParameterRecord* pParameter = FindCgParameter(parameter, "cgIsParameterReferenced");
    return pParameter && (pParameter->kind == Kind::kUniform || pParameter->kind == Kind::kAttribute) ? CG_TRUE : CG_FALSE;
}

CGbool cgIsParameterUsed(CGparameter parameter, CGprogram program)
{
    // The record is looked up only after the handle has proved valid, so at() cannot miss, and
    // handle 0 gives false without an error.
    return cgIsParameterReferenced(parameter) && TheCgRuntime().parameters.at(parameter).program == program ? CG_TRUE
                                                                                                            : CG_FALSE;
}

// The size reaches the shader as a #define, so it must be set before the compile. That means
// creating the program in manual or lazy mode, since immediate mode has compiled it before a
// handle can be asked for. Setting it again replaces the earlier size.
void cgSetArraySize(CGparameter parameter, int nSize)
{
    const CgParameterRecord* pParameter = FindCgParameter(parameter, "cgSetArraySize");
    if (!pParameter) return;
    CgProgramRecord& program = TheCgRuntime().programs.at(pParameter->program);
    if (program.bCompiled || nSize <= 0) {
        SetCgError(CG_ARRAY_PARAM_ERROR, "cgSetArraySize");
        return;
    }
    auto it = std::find_if(program.arraySizes.begin(), program.arraySizes.end(),
                           [&](const auto& entry) { return entry.first == pParameter->name; });
    if (it == program.arraySizes.end()) program.arraySizes.emplace_back(pParameter->name, nSize);
    else it->second = nSize;
}

void cgSetParameter3f(CGparameter parameter, float x, float y, float z)
{
    const float afValues[3] = {x, y, z};
    SetCgVector(parameter, afValues, 3, "cgSetParameter3f");
}

void cgSetParameterValuefc(CGparameter parameter, int nValues, const float* pValues)
{
    const CgUniformTarget target = FindCgUniformTarget(parameter, "cgSetParameterValuefc");
    if (!target.pGl) return;
    const CgUniformInfo& uniform = target.pParameter->uniform;
    const CgFloatShape shape = CgFloatShapeOf(uniform.eType);
    const int nPerElement = shape.nColumns * shape.nRows;
    if (nPerElement == 0 || !pValues) {
        SetCgError(CG_INVALID_VALUE_TYPE_ERROR, "cgSetParameterValuefc");
        return;
    }
    // Whole elements only, and no more than remain in the array: 10 floats for a vec4 array of 3
    // give 10 / 4 = 2 elements, and the last 2 floats are ignored. Through "A[2]" of a 4-element
    // array at most 2 are written. A negative or too small number writes nothing.
    const GLsizei nCount = std::min(std::max(nValues, 0) / nPerElement, uniform.nCount);
    if (nCount > 0) WriteCgUniform(*target.pGl, target.pProgram->uGlProgram, uniform, nCount, pValues);
}

void cgSetMatrixParameterfc(CGparameter parameter, const float* pMatrix)
{
    SetCgMatrix(parameter, pMatrix, "cgSetMatrixParameterfc");
}

CGprofile cgGLGetLatestProfile(CGGLenum profileClass)
{
    if (profileClass == CG_GL_VERTEX) return CG_PROFILE_GLSLV;
    if (profileClass == CG_GL_FRAGMENT) return CG_PROFILE_GLSLF;
    SetCgError(CG_INVALID_ENUMERANT_ERROR, "cgGLGetLatestProfile");
    return CG_PROFILE_UNKNOWN;
}

void cgGLSetOptimalOptions(CGprofile)
{
    // The driver's compiler chooses its own optimisations.
}

namespace {

// The flag is recorded even when no GL context is current or nothing is bound yet; ApplyCgStage
// then carries out what it can.
void SetCgProfileEnabled(CGprofile profile, bool bEnabled, const char* pszWhere)
{
    ProgramStage stage;
    if (!CgStageOfProfile(profile, stage)) {
        SetCgError(CG_INVALID_PROFILE_ERROR, pszWhere);
        return;
    }
    TheCgRuntime().stages[CgStageIndex(stage)].bEnabled = bEnabled;
    ApplyCgStage(CgStageIndex(stage), pszWhere);
}

}  // namespace

void cgGLEnableProfile(CGprofile profile)
{
    SetCgProfileEnabled(profile, true, "cgGLEnableProfile");
}

void cgGLDisableProfile(CGprofile profile)
{
    SetCgProfileEnabled(profile, false, "cgGLDisableProfile");
}

// Compiles in any mode, manual included, and does nothing for a compiled program. It does not
// bind.
void cgGLLoadProgram(CGprogram program)
{
    if (CgProgramRecord* pProgram = FindCgProgram(program, "cgGLLoadProgram")) EnsureCgProgramCompiled(*pProgram);
}

void cgGLBindProgram(CGprogram program)
{
    CgProgramRecord* pProgram = FindCgProgram(program, "cgGLBindProgram");
    if (!pProgram) return;
    const CGenum eMode = TheCgRuntime().contexts.at(pProgram->context).eAutoCompile;
    // Manual mode refuses without trying, the other modes compile on demand. Either way a failure
    // returns before the stage is touched, so the previously bound program stays bound.
    if (!pProgram->bCompiled && (eMode == CG_COMPILE_MANUAL || !CompileCgProgram(*pProgram))) {
        SetCgError(CG_PROGRAM_NOT_LOADED_ERROR, "cgGLBindProgram");
        return;
    }
    const int iStage = CgStageIndex(pProgram->stage);
    TheCgRuntime().stages[iStage].bound = program;
    ApplyCgStage(iStage, "cgGLBindProgram");
}

void cgGLUnbindProgram(CGprofile profile)
{
    ProgramStage stage;
    if (!CgStageOfProfile(profile, stage)) {
        SetCgError(CG_INVALID_PROFILE_ERROR, "cgGLUnbindProgram");
        return;
    }
    // Leaves bEnabled alone, so a program bound later runs without enabling the profile again.
    TheCgRuntime().stages[CgStageIndex(stage)].bound = 0;
    ApplyCgStage(CgStageIndex(stage), "cgGLUnbindProgram");
}

// On a wider uniform this sets only the first component and keeps the others, as SetCgVector reads
// them back first.
void cgGLSetParameter1f(CGparameter parameter, float x)
{
    SetCgVector(parameter, &x, 1, "cgGLSetParameter1f");
}

void cgGLSetParameter2fv(CGparameter parameter, const float* pValues)
{
    SetCgVector(parameter, pValues, 2, "cgGLSetParameter2fv");
}

void cgGLSetParameter3fv(CGparameter parameter, const float* pValues)
{
    SetCgVector(parameter, pValues, 3, "cgGLSetParameter3fv");
}

void cgGLSetParameter4fv(CGparameter parameter, const float* pValues)
{
    SetCgVector(parameter, pValues, 4, "cgGLSetParameter4fv");
}

void cgGLSetMatrixParameterfc(CGparameter parameter, const float* pMatrix)
{
    SetCgMatrix(parameter, pMatrix, "cgGLSetMatrixParameterfc");
}

void cgGLSetStateMatrixParameter(CGparameter parameter, CGGLenum matrix, CGGLenum transform)
{
    const char* const pszWhere = "cgGLSetStateMatrixParameter";
    // Only the untransformed matrix is offered; inverse and transpose are refused before GL is
    // touched.
    if (transform != CG_GL_MATRIX_IDENTITY) {
        SetCgError(CG_INVALID_ENUMERANT_ERROR, pszWhere);
        return;
    }
    // Checked before the matrix is fetched, so a bad handle costs no GL query. SetCgMatrix looks
    // the parameter up once more and also checks that it is a matrix.
    const CgUniformTarget target = FindCgUniformTarget(parameter, pszWhere);
    if (!target.pGl) return;
    const CgGlFunctions& gl = *target.pGl;
    float afMatrix[16];
    switch (matrix) {
    case CG_GL_MODELVIEW_MATRIX: QEL_CG_GL(gl, glGetFloatv)(GL_MODELVIEW_MATRIX, afMatrix); break;
    case CG_GL_PROJECTION_MATRIX: QEL_CG_GL(gl, glGetFloatv)(GL_PROJECTION_MATRIX, afMatrix); break;
    case CG_GL_TEXTURE_MATRIX: QEL_CG_GL(gl, glGetFloatv)(GL_TEXTURE_MATRIX, afMatrix); break;
    case CG_GL_MODELVIEW_PROJECTION_MATRIX: {
        float afModelView[16];
        float afProjection[16];
        QEL_CG_GL(gl, glGetFloatv)(GL_MODELVIEW_MATRIX, afModelView);
        QEL_CG_GL(gl, glGetFloatv)(GL_PROJECTION_MATRIX, afProjection);
        for (int c = 0; c < 4; ++c)
            for (int r = 0; r < 4; ++r) {
                float fSum = 0.0f;
                // Projection times modelview in column-major order: element (r, c) sums
                // projection(r, k) * modelview(k, c), with column k of the projection starting at
                // k * 4. The order matters, because the modelview has to act on the vertex first.
                for (int k = 0; k < 4; ++k) fSum += afProjection[k * 4 + r] * afModelView[c * 4 + k];
                afMatrix[c * 4 + r] = fSum;
            }
        break;
    }
    default: SetCgError(CG_INVALID_ENUMERANT_ERROR, pszWhere); return;
    }
    SetCgMatrix(parameter, afMatrix, pszWhere);
}

void cgGLSetParameterPointer(CGparameter parameter, GLint nSize, GLenum eType, GLsizei nStride, const void* pPointer)
{
    const char* const pszWhere = "cgGLSetParameterPointer";
    const CgAttributeTarget target = FindCgAttributeTarget(parameter, pszWhere);
    if (!target.pGl) return;
    GLint nArrayBuffer = 0;
    QEL_CG_GL(*target.pGl, glGetIntegerv)(GL_ARRAY_BUFFER_BINDING, &nArrayBuffer);
    // With a buffer bound, glVertexAttribPointer would take pPointer as an offset into it rather
    // than as an address.
    if (nArrayBuffer != 0) {
        SetCgError(CG_INVALID_PARAMETER_ERROR, pszWhere);  // client memory cannot be read through a buffer
        return;
    }
    // Unsigned bytes are scaled to 0..1, so a colour byte of 255 arrives as 1.0. Other types are
    // passed on unscaled.
    const GLboolean bNormalise = eType == GL_UNSIGNED_BYTE ? GL_TRUE : GL_FALSE;
    QEL_CG_GL(*target.pGl, glVertexAttribPointer)(target.uLocation, nSize, eType, bNormalise, nStride, pPointer);
}

void cgGLEnableClientState(CGparameter parameter)
{
    const CgAttributeTarget target = FindCgAttributeTarget(parameter, "cgGLEnableClientState");
    if (target.pGl) QEL_CG_GL(*target.pGl, glEnableVertexAttribArray)(target.uLocation);
}

void cgGLDisableClientState(CGparameter parameter)
{
    const CgAttributeTarget target = FindCgAttributeTarget(parameter, "cgGLDisableClientState");
    if (target.pGl) QEL_CG_GL(*target.pGl, glDisableVertexAttribArray)(target.uLocation);
}

// Stores the name without binding it, so a change shows only after the next
// cgGLEnableTextureParameter.
void cgGLSetTextureParameter(CGparameter parameter, GLuint uTexture)
{
    if (CgParameterRecord* pSampler = FindCgSampler(parameter, "cgGLSetTextureParameter")) pSampler->uTexture = uTexture;
}

void cgGLEnableTextureParameter(CGparameter parameter)
{
    const char* const pszWhere = "cgGLEnableTextureParameter";
    const CgParameterRecord* pSampler = FindCgSampler(parameter, pszWhere);
    if (!pSampler) return;
    const CgProgramRecord& program = TheCgRuntime().programs.at(pSampler->program);
    const CgGlFunctions* pGl = CgGlFor(TheCgRuntime().contexts.at(program.context), pszWhere);
    if (!pGl) return;
    const GLuint uUnit = static_cast<GLuint>(pSampler->uniform.nSamplerUnit);
    if (pGl->bDirectStateAccess) {
        // Binds by unit number, leaving the active unit untouched, so nothing needs saving.
        QEL_CG_GL(*pGl, glBindTextureUnit)(uUnit, pSampler->uTexture);
        return;
    }
    // The fixed-function state cache keeps the active unit: it must not move.
    GLint nActive = GL_TEXTURE0;
    QEL_CG_GL(*pGl, glGetIntegerv)(GL_ACTIVE_TEXTURE, &nActive);
    QEL_CG_GL(*pGl, glActiveTexture)(GL_TEXTURE0 + uUnit);
    QEL_CG_GL(*pGl, glBindTexture)(CgSamplerTarget(pSampler->uniform.eType), pSampler->uTexture);
    // Restores the unit read above. The order is fixed: query, switch, bind, restore.
    QEL_CG_GL(*pGl, glActiveTexture)(static_cast<GLenum>(nActive));
}

void cgGLDisableTextureParameter(CGparameter parameter)
{
    // Programs sample whatever is bound; there is no texture enable to clear.
    FindCgSampler(parameter, "cgGLDisableTextureParameter");
}

// The unit as a GL_TEXTURE0-based enum, so unit 3 gives GL_TEXTURE3. A parameter that is no
// sampler gives GL_INVALID_OPERATION as a value, with no GL error raised.
GLenum cgGLGetTextureEnum(CGparameter parameter)
{
    const CgParameterRecord* pSampler = FindCgSampler(parameter, "cgGLGetTextureEnum");
    return pSampler ? GL_TEXTURE0 + static_cast<GLenum>(pSampler->uniform.nSamplerUnit) : GL_INVALID_OPERATION;
}
