/*
 * Resolves the table of GL entry points once per process and keeps the tally behind CallLog.
 * LoadCgGlFunctions fills a local table, checks that it is complete, derives the two capability
 * flags from the driver's version or extension list, and only then publishes the table. The
 * capability helpers call through the table directly, which keeps them out of the tally. The tally
 * is a single shared object that NoteGlCall raises, Count and GlCalls read, and Reset empties.
 */
#include "port/cg/CgGlFunctions.h"

#include "port/gl/Wgl.h"

#include <cstdio>
#include <cstring>
#include <unordered_map>

namespace port::cg {

namespace {

struct CgCallCounts
{
    uint64_t nTotal = 0;
    // Keyed by the literal's address: a name may appear under a few addresses, which Count adds.
    std::unordered_map<const char*, uint64_t> byName;
};

CgCallCounts& TheCgCallCounts()
{
    static CgCallCounts s_counts;
    return s_counts;
}

// Walks the indexed extension list and compares whole names, so a name that is merely the prefix
// of another does not match. The count starts at 0, so a query that writes nothing gives false.
bool CgGlHasExtension(const CgGlFunctions& gl, const char* pszName)
{
    GLint nExtensions = 0;
    gl.glGetIntegerv(GL_NUM_EXTENSIONS, &nExtensions);
    for (GLint i = 0; i < nExtensions; ++i) {
        const auto* pszExtension = reinterpret_cast<const char*>(gl.glGetStringi(GL_EXTENSIONS, static_cast<GLuint>(i)));
        if (pszExtension && std::strcmp(pszExtension, pszName) == 0) return true;
    }
    return false;
}

// Reads the two leading numbers of the version string: "4.6.0" asked for 4.5 has the same major
// and 6 >= 5, so true. A missing string, or one that does not start with two dotted numbers,
// counts as too old.
bool CgGlVersionAtLeast(const CgGlFunctions& gl, int nMajor, int nMinor)
{
    const auto* pszVersion = reinterpret_cast<const char*>(gl.glGetString(GL_VERSION));
    int nHaveMajor = 0;
    int nHaveMinor = 0;
    if (!pszVersion || std::sscanf(pszVersion, "%d.%d", &nHaveMajor, &nHaveMinor) != 2) return false;
    return nHaveMajor > nMajor || (nHaveMajor == nMajor && nHaveMinor >= nMinor);
}

}  // namespace

uint64_t CallLog::GlCalls()
{
    return TheCgCallCounts().nTotal;
}

// Compares the text of each key, not its address, and so sums the entries of equal literals. A
// name that was not called gives 0.
uint64_t CallLog::Count(std::string_view glFunctionName)
{
    uint64_t nCount = 0;
    for (const auto& [pszName, n] : TheCgCallCounts().byName)
        if (glFunctionName == pszName) nCount += n;
    return nCount;
}

void CallLog::Reset()
{
    TheCgCallCounts() = {};
}

void CallLog::NoteGlCall(const char* pszGlFunctionName)
{
    CgCallCounts& counts = TheCgCallCounts();
    ++counts.nTotal;
    ++counts.byName[pszGlFunctionName];
}

const CgGlFunctions* LoadCgGlFunctions()
{
    static CgGlFunctions s_gl{};
    static bool s_bLoaded = false;
    // Once loaded, the table is returned without looking for a current context; callers such as
    // CgGlFor check that themselves.
    if (s_bLoaded) return &s_gl;
    if (!wglGetCurrentContext()) return nullptr;

    CgGlFunctions gl{};
    // The macro fetches each listed function and keeps going after a miss. Only glBindTextureUnit
    // may be null, since cgGLEnableTextureParameter has another path for it. An incomplete table
    // is dropped with s_bLoaded still false, so the next call tries again.
    bool bComplete = true;
#define QEL_CG_GL_LOAD(type, name)                                      \
    gl.name = reinterpret_cast<type>(wglGetProcAddress(#name));         \
    bComplete = bComplete && (gl.name || std::strcmp(#name, "glBindTextureUnit") == 0);
    QEL_CG_GL_FUNCTIONS(QEL_CG_GL_LOAD)
#undef QEL_CG_GL_LOAD
    if (!bComplete) return nullptr;

    // The checks need glGetString, glGetIntegerv and glGetStringi, so they come after the
    // completeness test.
    gl.bSeparateShaderObjects = CgGlVersionAtLeast(gl, 4, 1) || CgGlHasExtension(gl, "GL_ARB_separate_shader_objects");
    gl.bDirectStateAccess =
        gl.glBindTextureUnit && (CgGlVersionAtLeast(gl, 4, 5) || CgGlHasExtension(gl, "GL_ARB_direct_state_access"));
    s_gl = gl;
    s_bLoaded = true;
    return &s_gl;
}

}  // namespace port::cg
