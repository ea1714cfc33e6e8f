// Graphs from outside, drawn: a binary object archive whose root should be a graph set, read as the
// scene graph's loaders read one; each item gets the transparency action and is then drawn by the
// OpenGL draw action on a GL table without a GPU whose draw, pointer and upload calls read every
// byte the driver would (client arrays up to the highest vertex drawn, indices, texture levels,
// matrices and colours), so that a draw reaching past what the graph holds is seen.
// Programmable shapes, batches, geometry sets, instances with uniforms and light data, and particle
// effects are drawn the same way: no program compiles there and every parameter handle stays 0, so
// the counts, indices and particle arrays are what is checked. Particle arrays, capacities and
// last active indices are run-time state an archive never holds: an input ending in "PFX!" and 8
// bytes (capacity, last active + 1, then the lengths of positions, rotations, scales, user data
// and corner indices, then a seed for their values) fills every emitter it made with them.
// Seeds: written by LLVMFuzzerInitialize (a textured strip under a shape, an indexed triangle set,
// a skinned set with palette weights, a sprite set with its font, a particle set, a programmable
// shape, a multi-shape with batches, a particle effect and emitter geometry).

#include "xsogl/IXOglDrawAction.h"
#include "xsogl/XOglDrawAction.h"
#include "xsogl/XSOglClassIds.h"
#include "xsogl/XSOglLibrary.h"
#include "xsogl/Xgl.h"

#include "port/gl/GlExtensions.h"
#include "port/gl/GlFunctions.h"

#include "media/XPfxEffect.h"
#include "media/XPfxEmitter.h"
#include "media/XPfxEmitterGeom.h"
#include "media/XPfxLibrary.h"

#include "XS/IXGraphSet.h"
#include "XS/XBone.h"
#include "XS/XGeoSet.h"
#include "XS/XGraphSet.h"
#include "XS/XImage.h"
#include "XS/XIndexArray.h"
#include "XS/XIndexedGeoSet.h"
#include "XS/XParticleSet.h"
#include "XS/XPsGeoSet.h"
#include "XS/XPsProg.h"
#include "XS/XPsShaderInstance.h"
#include "XS/XPsShape.h"
#include "XS/XSClassSetup.h"
#include "XS/XUniform.h"
#include "XS/XSLibrary.h"
#include "XS/XShader.h"
#include "XS/XShape.h"
#include "XS/XSkinShape.h"
#include "XS/XSpriteSets.h"
#include "XS/XTexFont.h"
#include "XS/XTextureMap.h"
#include "XS/XUpdateTransparencyAction.h"
#include "XS/XVertexAttributeSets.h"
#include "XS/XWeightSet.h"

#include "XCtr/XCtrLibrary.h"

#include "XMath/XMathUnit.h"

#include "XBase/QelEngine.h"
#include "XBase/QelObjectFile.h"
#include "XBase/QelPtr.h"
#include "XBase/QelmoImpl.h"
#include "XBase/RegisterXBaseClasses.h"
#include "XBase/XBaseUnit.h"
#include "XBase/XBinaryObjectOut.h"
#include "XBase/XMemStorage.h"
#include "XBase/fuzz/FuzzSupport.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>

namespace {

// ---- A GL table that reads what the driver would ------------------------------------------------

volatile uint8_t g_uFuzzSink = 0;

// Touches each byte of the range, so that the address sanitizer stops at the first one outside an
// allocation. The sum ends in a volatile, which keeps the optimiser from dropping the reads. Null
// is skipped, as GL allows an upload without data.
void FuzzRead(const void* p, size_t nBytes)
{
    if (!p) return;
    const auto* pBytes = static_cast<const uint8_t*>(p);
    uint8_t uSum = 0;
    for (size_t i = 0; i < nBytes; ++i) uSum = static_cast<uint8_t>(uSum + pBytes[i]);
    g_uFuzzSink = static_cast<uint8_t>(g_uFuzzSink + uSum);
}

// What the last pointer call said about one client array, together with its enable switch. The two
// are set by separate calls in either order, so a pointer can be stored while the array is off.
struct FuzzArray
{
    const void* p = nullptr;
    GLint nSize = 0;
    GLenum eType = 0;
    GLsizei nStride = 0;
    bool bOn = false;
};

// Stands in for the client state of a GL context and, like one, carries over from one draw and one
// input to the next. Names start at 1 because GL reserves 0.
struct FuzzGlState
{
    FuzzArray vertex, normal, colour;
    FuzzArray texCoords[8];
    uint32_t uClientUnit = 0;
    GLint nUnpackAlignment = 4;
    GLuint uNextName = 1;
} g_fuzzGl;

// Types not listed count as 4 bytes, which fits GL_FLOAT and GL_UNSIGNED_INT.
size_t FuzzTypeBytes(GLenum eType)
{
    switch (eType) {
    case GL_UNSIGNED_BYTE:
    case GL_BYTE: return 1;
    case GL_SHORT:
    case GL_UNSIGNED_SHORT:
    case GL_HALF_FLOAT: return 2;
    default: return 4;
    }
}

// Texture coordinates go to the client unit selected at the time of the call; the modulo keeps any
// unit number inside the eight slots. Other array names give null, which FuzzSwitch ignores.
// FuzzPointer does not test for it, so it must be called with one of the four names handled here.
FuzzArray* FuzzArrayOf(GLenum eArray)
{
    switch (eArray) {
    case GL_VERTEX_ARRAY: return &g_fuzzGl.vertex;
    case GL_NORMAL_ARRAY: return &g_fuzzGl.normal;
    case GL_COLOR_ARRAY: return &g_fuzzGl.colour;
    case GL_TEXTURE_COORD_ARRAY: return &g_fuzzGl.texCoords[g_fuzzGl.uClientUnit % 8];
    default: return nullptr;
    }
}

// Reads each enabled array from vertex 0 through the last of nVertices.
void FuzzReadVertices(uint64_t nVertices)
{
    // With zero vertices, nVertices - 1 below would wrap round to a huge length.
    if (nVertices == 0) return;
    const auto readArray = [nVertices](const FuzzArray& array, GLint nSize) {
        if (!array.bOn || !array.p) return;
        const size_t nElement = static_cast<size_t>(nSize) * FuzzTypeBytes(array.eType);
        // In GL a stride of 0 means tightly packed elements.
        const size_t nStride = array.nStride ? static_cast<size_t>(array.nStride) : nElement;
        // The last element needs no padding after it: 4 vertices of 3 floats with a stride of 16
        // take 3 * 16 + 12 = 60 bytes, and 48 when tightly packed.
        FuzzRead(array.p, static_cast<size_t>((nVertices - 1) * nStride + nElement));
    };
    readArray(g_fuzzGl.vertex, g_fuzzGl.vertex.nSize);
    readArray(g_fuzzGl.normal, 3);
    readArray(g_fuzzGl.colour, g_fuzzGl.colour.nSize);
    for (const FuzzArray& array : g_fuzzGl.texCoords) readArray(array, array.nSize);
}

// Stores the description without reading anything. The memory is read at the draw, as a driver
// does with client arrays, so it must still be valid then.
void FuzzPointer(GLenum eArray, GLint nSize, GLenum eType, GLsizei nStride, const void* p)
{
    FuzzArray& array = *FuzzArrayOf(eArray);
    array.p = p;
    array.nSize = nSize;
    array.eType = eType;
    array.nStride = nStride;
}

void FuzzSwitch(GLenum eArray, bool bOn)
{
    if (FuzzArray* pArray = FuzzArrayOf(eArray)) pArray->bOn = bOn;
}

// The bytes of an uncompressed upload: rows padded to the unpack alignment.
size_t FuzzImageBytes(GLsizei nWidth, GLsizei nHeight, GLsizei nDepth, GLenum eFormat, GLenum eType)
{
    // Formats not named below count as four components.
    size_t nComponents = 4;
    if (eFormat == GL_RGB) nComponents = 3;
    if (eFormat == GL_RG) nComponents = 2;
    if (eFormat == GL_ALPHA) nComponents = 1;
    size_t nPixel = nComponents * FuzzTypeBytes(eType);
    // Packed types hold a whole pixel in one value, so the component count does not multiply them.
    if (eType == GL_UNSIGNED_SHORT_1_5_5_5_REV) nPixel = 2;
    if (eType == GL_UNSIGNED_INT_24_8) nPixel = 4;
    const size_t nRow = static_cast<size_t>(nWidth) * nPixel;
    // At least 1, since the next line divides by it.
    const size_t nAlign = static_cast<size_t>(std::max(g_fuzzGl.nUnpackAlignment, 1));
    const size_t nStride = (nRow + nAlign - 1) / nAlign * nAlign;
    // An empty or negative size reads nothing; leaving here keeps the subtraction below from
    // wrapping at zero rows.
    if (nWidth <= 0 || nHeight <= 0 || nDepth <= 0) return 0;
    // Every row but the last is padded. An image of 5 x 3 GL_RGB bytes at alignment 4 has rows of
    // 15 bytes, 16 apart, so 2 * 16 + 15 = 47 bytes are read. Slices follow one another without a
    // gap, so the depth just multiplies the rows.
    return (static_cast<size_t>(nHeight) * static_cast<size_t>(nDepth) - 1) * nStride + nRow;
}

// GL_TEXTURE0 + 2 becomes 2. A value below GL_TEXTURE0 wraps to a large number, which the modulo
// in FuzzArrayOf takes care of.
void FuzzClientActive(GLenum eUnit)
{
    g_fuzzGl.uClientUnit = eUnit - GL_TEXTURE0;
}

// The active unit steers server state alone and decides nothing about which client memory is read,
// so it is not recorded.
void FuzzActive(GLenum) {}

void FuzzBlendEquation(GLenum) {}

// Here the caller states the byte count itself, so a count larger than the level's data shows up
// as a read past its end.
void FuzzCompressed(GLenum, GLint, GLenum, GLsizei, GLsizei, GLint, GLsizei nBytes, const void* p)
{
    FuzzRead(p, static_cast<size_t>(std::max(nBytes, 0)));
}

void FuzzTexImage3D(GLenum, GLint, GLenum, GLsizei w, GLsizei h, GLsizei d, GLint, GLenum eFormat, GLenum eType, const void* p)
{
    FuzzRead(p, FuzzImageBytes(w, h, d, eFormat, eType));
}

port::gl::GlFunctions MakeFuzzTable()
{
    // The initialiser goes by position and must follow the member order of GlFunctions. Calls from
    // the two macros start out doing nothing; the ones that take memory or must give an answer are
    // replaced by name further down.
    port::gl::GlFunctions table = {
        [](GLenum) -> const GLubyte* { return nullptr; },
        [](GLenum eName, GLint* pnValue) {
            *pnValue = eName == GL_MAX_TEXTURE_UNITS || eName == GL_MAX_TEXTURE_IMAGE_UNITS ? 8 : 0;
        },
        [](GLenum) {},
        [](GLenum) {},
        [](GLenum eArray) { FuzzSwitch(eArray, true); },
        [](GLenum eArray) { FuzzSwitch(eArray, false); },
        [](GLfloat, GLfloat, GLfloat, GLfloat) {},
        [](GLenum) {},
        [] {},
        [](const GLfloat* p) { FuzzRead(p, 16 * sizeof(GLfloat)); },
        [](GLenum, GLenum) {},
        [](GLenum, GLuint) {},
        [](GLenum, GLenum, GLint) {},
        &FuzzClientActive,
        [](GLenum, GLint nFirst, GLsizei nCount) {
            // Reads from vertex 0, not from nFirst: first 2 and count 4 check six vertices. The
            // sum is made in 64 bits, so two large values cannot overflow it.
            if (nFirst >= 0 && nCount > 0) FuzzReadVertices(uint64_t(nFirst) + uint64_t(nCount));
        },
        [](GLenum, GLsizei nCount, GLenum eType, const void* p) {
            if (nCount <= 0 || !p) return;
            // The whole index array is checked before its values are used to find the highest
            // vertex.
            FuzzRead(p, static_cast<size_t>(nCount) * FuzzTypeBytes(eType));
            uint32_t uHighest = 0;
            for (GLsizei i = 0; i < nCount; ++i)
                uHighest = std::max<uint32_t>(uHighest, eType == GL_UNSIGNED_SHORT ? static_cast<const uint16_t*>(p)[i]
                                                                                   : static_cast<const uint8_t*>(p)[i]);
            // Indices 0, 1, 2, 2, 1, 3 have 3 as their highest, so four vertices are read from
            // each enabled array.
            FuzzReadVertices(uint64_t{uHighest} + 1);
        },
        [](const char*) -> port::PROC { return nullptr; },
#define FUZZ_SILENT_CALL(ret, name, params, args) [](auto...) -> ret { return ret(); },
        PORT_GL_DRAW_CALLS(FUZZ_SILENT_CALL) PORT_GL_ANSWERING_CALLS(FUZZ_SILENT_CALL)
#undef FUZZ_SILENT_CALL
    };
    // Replaces a silent entry of the table, as the assignments below do. Each pointer call ends in
    // FuzzPointer; glNormalPointer has no size argument, so 3 is filled in for it.
    table.glVertexPointer = [](GLint n, GLenum t, GLsizei s, const void* p) { FuzzPointer(GL_VERTEX_ARRAY, n, t, s, p); };
    table.glNormalPointer = [](GLenum t, GLsizei s, const void* p) { FuzzPointer(GL_NORMAL_ARRAY, 3, t, s, p); };
    table.glColorPointer = [](GLint n, GLenum t, GLsizei s, const void* p) { FuzzPointer(GL_COLOR_ARRAY, n, t, s, p); };
    table.glTexCoordPointer = [](GLint n, GLenum t, GLsizei s, const void* p) {
        FuzzPointer(GL_TEXTURE_COORD_ARRAY, n, t, s, p);
    };
    // The unpack alignment is tracked because FuzzImageBytes derives the row stride from it; other
    // settings do not enter that size.
    table.glPixelStorei = [](GLenum eName, GLint nValue) {
        if (eName == GL_UNPACK_ALIGNMENT) g_fuzzGl.nUnpackAlignment = nValue;
    };
    table.glTexImage2D = [](GLenum, GLint, GLint, GLsizei w, GLsizei h, GLint, GLenum eFormat, GLenum eType, const void* p) {
        FuzzRead(p, FuzzImageBytes(w, h, 1, eFormat, eType));
    };
    table.glMaterialfv = [](GLenum, GLenum, const GLfloat* p) { FuzzRead(p, 4 * sizeof(GLfloat)); };
    table.glLightModelfv = [](GLenum, const GLfloat* p) { FuzzRead(p, 4 * sizeof(GLfloat)); };
    table.glTexEnvfv = [](GLenum, GLenum, const GLfloat* p) { FuzzRead(p, 4 * sizeof(GLfloat)); };
    table.glMultMatrixf = [](const GLfloat* p) { FuzzRead(p, 16 * sizeof(GLfloat)); };
    table.glMultiTexCoord4fv = [](GLenum, const GLfloat* p) { FuzzRead(p, 4 * sizeof(GLfloat)); };
    // Textures and lists draw their names from one counter that only goes up, so deleted names are
    // not handed out again.
    table.glGenTextures = [](GLsizei n, GLuint* p) {
        for (GLsizei i = 0; i < n; ++i) p[i] = g_fuzzGl.uNextName++;
    };
    // Reserves n consecutive names and returns the first: with 5 as the next name and n = 3 it
    // returns 5 and moves on to 8.
    table.glGenLists = [](GLsizei n) {
        const GLuint uFirst = g_fuzzGl.uNextName;
        g_fuzzGl.uNextName += static_cast<GLuint>(n);
        return uFirst;
    };
    // Answers every float query with a 4 x 4 identity matrix, so that matrix code has usable
    // values. It writes sixteen floats whatever the name asked for, so the caller's array must
    // have that much room.
    table.glGetFloatv = [](GLenum, GLfloat* p) {
        std::fill_n(p, 16, 0.0f);
        p[0] = p[5] = p[10] = p[15] = 1.0f;
    };
    return table;
}

// ---- The engine, the action and the seeds ------------------------------------------------------

XglApiState g_fuzzApiState;

// The static's initialiser runs once per process, so both fuzzer entry points can call this
// freely. Units are registered first, then their classes, and then the engine starts. The GL part
// comes last, in an order of its own: table, entry points, state cache, unit counts.
void StartDrawEngineForFuzzing()
{
    static const bool s_bStarted = [] {
        QelFuzzSilenceChecks();
        RegisterXBaseUnit();
        XMathUnit();
        RegisterXCtrUnit();
        RegisterXSUnit();
        RegisterXPfxUnit();
        RegisterXSOglUnit();
        RegisterXBaseClasses();
        RegisterXCtrClasses();
        RegisterSceneGraphClasses();
        RegisterXPfxClasses();
        RegisterOglClasses();
        QelEngineStart();
        // Static because its address, not a copy, is handed over and must stay valid for the rest
        // of the process.
        static const port::gl::GlFunctions s_table = MakeFuzzTable();
        port::gl::SetGlFunctions(&s_table);
        // The table's lookup function answers null for any name, so the extension entry points are
        // filled in by hand.
        port::gl::g_ext.glActiveTextureARB = &FuzzActive;
        port::gl::g_ext.glClientActiveTextureARB = &FuzzClientActive;
        port::gl::g_ext.glBlendEquationEXT = &FuzzBlendEquation;
        port::gl::g_ext.glCompressedTexImage2DARB = &FuzzCompressed;
        port::gl::g_ext.glTexImage3DEXT = &FuzzTexImage3D;
        g_pApiState = &g_fuzzApiState;
        // Asks for the limits through the table, which reports 8 units, and writes them to the
        // state set just above; both must be in place first.
        xglQueryUnitCounts();
        return true;
    }();
    (void)s_bStarted;
}

// The casts down to T are unchecked, so T::c_class must name the class that is really created. The
// classes have to be registered before this is called.
template <class T>
QelPtr<T> MakeDrawFuzzObject()
{
    QelPtr<IXUnknown> pObject(Qelmo::Get()->CreateObject(*T::c_class.GetGuid()));
    return static_cast<T*>(static_cast<IXSerializable*>(static_cast<IXUnknown*>(pObject)));
}

// Serialises pRoot into memory and returns the bytes, or an empty string when writing fails.
std::string DrawFuzzArchive(IXSerializable* pRoot)
{
    QelPtr<XMemoryStream> pStream = XMemoryStream::Create();
    QelPtr<XBinaryObjectOut> pWriter = new XBinaryObjectOut;
    pWriter->SetStream(pStream);
    if (XFAILED(pWriter->WriteObject(pRoot, "root"))) return {};
    XStreamMapping mapping{};
    XStreamStats stats{};
    pStream->GetMapping(&mapping);
    pStream->Stat(&stats);
    // The length comes from Stat, because binary data can contain zero bytes. The copy is made
    // while pStream still holds the mapping.
    return std::string(reinterpret_cast<const char*>(mapping.pData), stats.nSize);
}

// Points zigzag between y = 0 and y = 1: (0,0), (1,1), (2,0), (3,1). Any three in a row span a
// real triangle, so the set serves strips and lists alike.
QelPtr<XCoord3fSet> DrawFuzzCoords(uint32_t n)
{
    QelPtr<XCoord3fSet> coords = MakeDrawFuzzObject<XCoord3fSet>();
    XCoord3f* p = coords->EditData(n);
    for (uint32_t i = 0; i < n; ++i) p[i] = {static_cast<float>(i), static_cast<float>(i % 2), 0.0f};
    return coords;
}

QelPtr<XImage> DrawFuzzImage()
{
    QelPtr<XImage> image = MakeDrawFuzzObject<XImage>();
    image->SetFormat(kImageFormat_A8R8G8B8);
    image->SetWidth(4);
    image->SetHeight(4);
    // Three levels are the full chain of a 4 x 4 image: 4, 2 and 1 pixels wide. Format, sizes and
    // level count are set before Allocate, which reserves the storage for them.
    image->SetMipLevels(3);
    image->Allocate();
    return image;
}

// Wraps the graph in a graph set, because LLVMFuzzerTestOneInput drops any root that does not
// answer to IXGraphSet. pSet is a borrowed pointer; pObject owns the set.
void WriteDrawSeed(const char* pszName, XContainer* pGraph)
{
    QelPtr<IXUnknown> pObject(Qelmo::Get()->CreateObject(CLSID_XGraphSet));
    auto* pSet = static_cast<IXGraphSet*>(static_cast<IXUnknown*>(pObject));
    pSet->AddItem(GUID_GeometryGraph, pGraph, "graph");
    QelFuzzWriteSeed(pszName, DrawFuzzArchive(pSet));
}

// ---- Programmable shapes and particles --------------------------------------------------------

constexpr char kPfxTrailerMagic[4] = {'P', 'F', 'X', '!'};
// Four bytes of magic and the eight values that FillDrawFuzzEmitter reads.
constexpr size_t kPfxTrailerBytes = 12;

// A shader instance with both kinds of program and two uniforms, a vector and a light entry, so
// that the seeds reach the parameter code for each.
QelPtr<XPsShaderInstance> DrawFuzzInstance()
{
    QelPtr<XPsShaderPrototype> prototype = MakeDrawFuzzObject<XPsShaderPrototype>();
    QelPtr<XPsVertProg> vertex = MakeDrawFuzzObject<XPsVertProg>();
    vertex->SetShaderProg("#version 330 compatibility\nvoid main(){}\n");
    prototype->AppendProgram(vertex);
    prototype->AppendProgram(MakeDrawFuzzObject<XPsFragProg>());
    QelPtr<XPsShaderInstance> instance = MakeDrawFuzzObject<XPsShaderInstance>();
    instance->SetPrototype(prototype);
    QelPtr<XUniformVector4f> colour = MakeDrawFuzzObject<XUniformVector4f>();
    colour->SetName("colour0");
    QelPtr<XUniformInstance> uniform = MakeDrawFuzzObject<XUniformInstance>();
    uniform->SetContents(colour);
    instance->AppendUniform(uniform);
    QelPtr<XUniformLightData> light = MakeDrawFuzzObject<XUniformLightData>();
    light->SetName("light0");
    light->SetLightIndex(3);
    QelPtr<XUniformInstance> lightUniform = MakeDrawFuzzObject<XUniformInstance>();
    lightUniform->SetContents(light);
    instance->AppendUniform(lightUniform);
    return instance;
}

// Four vertices and six indices, which make two triangles. nPrimitives must stay at 1 or 2, as a
// third triangle would need nine indices.
QelPtr<XPsGeoSet> DrawFuzzPsGeoSet(uint32_t nPrimitives)
{
    QelPtr<XPsVertexDataSet> stream = MakeDrawFuzzObject<XPsVertexDataSet>();
    stream->SetPsParameterName("INvert.position");
    stream->SetFormat(GL_FLOAT);
    stream->SetDimensions(3);
    // The size is given in bytes: 4 vertices of 3 floats make 48.
    stream->EditData(4 * 3 * sizeof(float));
    QelPtr<XIndexSet> indices = MakeDrawFuzzObject<XIndexSet>();
    const uint16_t values[] = {0, 1, 2, 2, 1, 3};
    std::copy(std::begin(values), std::end(values), indices->EditData(6));
    QelPtr<XPsGeoSet> set = MakeDrawFuzzObject<XPsGeoSet>();
    set->AppendVertexData(stream);
    set->SetIndexSet(indices);
    set->SetPrimitiveCount(nPrimitives);
    return set;
}

void WriteProgrammableSeeds()
{
    QelPtr<XPsShape> shape = MakeDrawFuzzObject<XPsShape>();
    shape->SetShader(DrawFuzzInstance());
    // The qualified name selects XShape's SetGeometry and bypasses any overload or override in
    // XPsShape.
    shape->XShape::SetGeometry(DrawFuzzPsGeoSet(2));
    WriteDrawSeed("programmable-shape", shape);

    QelPtr<XPsMultiShape> multi = MakeDrawFuzzObject<XPsMultiShape>();
    multi->SetShader(DrawFuzzInstance());
    // Two batches of different length, drawing one and two triangles.
    for (uint32_t n : {1u, 2u}) {
        QelPtr<XPsGeoBatch> batch = MakeDrawFuzzObject<XPsGeoBatch>();
        batch->SetGeometry(DrawFuzzPsGeoSet(n));
        multi->AppendBatch(batch);
    }
    WriteDrawSeed("multi-shape", multi);

    // Capacity 3, last active 3 - 1 = 2, three positions, rotations, scales and user data entries,
    // four corner indices, seed 7.
    const std::string trailer = {'P', 'F', 'X', '!', 3, 3, 3, 3, 3, 3, 4, 7};
    QelPtr<XPfxEmitter> emitter = MakeDrawFuzzObject<XPfxEmitter>();
    emitter->SetEnabled(true);
    emitter->SetVisible(true);
    emitter->SetIsInitialized(true);
    emitter->SetMaxParticles(3);
    QelPtr<XPsShape> mesh = MakeDrawFuzzObject<XPsShape>();
    mesh->SetShader(DrawFuzzInstance());
    mesh->XShape::SetGeometry(DrawFuzzPsGeoSet(2));
    emitter->SetMeshShape(mesh);
    QelPtr<XPfxEmitter> meshEmitter = MakeDrawFuzzObject<XPfxEmitter>();
    meshEmitter->SetEnabled(true);
    meshEmitter->SetVisible(true);
    meshEmitter->SetIsInitialized(true);
    meshEmitter->SetDrawAsMesh(true);
    meshEmitter->SetMaxParticles(3);
    // Both emitters share one mesh, so the archive also holds an object that is referred to twice.
    meshEmitter->SetMeshShape(mesh);
    QelPtr<XPfxEffect> effect = MakeDrawFuzzObject<XPfxEffect>();
    effect->AppendEmitter(emitter);
    effect->AppendEmitter(meshEmitter);
    {
        // Built here instead of through WriteDrawSeed, because the trailer has to follow the
        // archive as the last bytes of the seed.
        QelPtr<IXUnknown> pObject(Qelmo::Get()->CreateObject(CLSID_XGraphSet));
        auto* pSet = static_cast<IXGraphSet*>(static_cast<IXUnknown*>(pObject));
        pSet->AddItem(GUID_GeometryGraph, effect, "graph");
        QelFuzzWriteSeed("particle-effect", DrawFuzzArchive(pSet) + trailer);
    }

    QelPtr<XPfxEmitterGeom> geometry = MakeDrawFuzzObject<XPfxEmitterGeom>();
    geometry->SetEnabled(true);
    geometry->SetVisible(true);
    geometry->SetIsInitialized(true);
    geometry->SetMaxParticles(3);
    QelPtr<XPsShape> geometryShape = MakeDrawFuzzObject<XPsShape>();
    geometryShape->SetShader(DrawFuzzInstance());
    // Here the emitter geometry takes the place of a shape's ordinary geometry, so it is drawn
    // through the shape and not through an effect.
    geometryShape->XShape::SetGeometry(geometry);
    QelPtr<IXUnknown> pObject(Qelmo::Get()->CreateObject(CLSID_XGraphSet));
    auto* pSet = static_cast<IXGraphSet*>(static_cast<IXUnknown*>(pObject));
    pSet->AddItem(GUID_GeometryGraph, geometryShape, "graph");
    QelFuzzWriteSeed("emitter-geometry", DrawFuzzArchive(pSet) + trailer);
}

// The run-time particle state of the trailer, given to every emitter of either family that lives.
template <class Emitter, class Rotation>
void FillDrawFuzzEmitter(Emitter* pEmitter, const uint8_t* pTrailer)
{
    const uint8_t uSeed = pTrailer[7];
    const auto value = [uSeed](uint32_t i, uint32_t k) {
        // Spreads values from -0.5 to 1.5 that depend on the input alone, so a finding can be
        // repeated. Seed 7, i = 1, k = 2 gives 30 % 23 = 7, and 7 / 11 - 0.5 is about 0.14.
        return static_cast<float>((uSeed + 13 * i + 5 * k) % 23) / 11.0f - 0.5f;
    };
    // The array lengths are independent of each other and of the capacity set below, so an array
    // may be shorter than the particle count suggests; a length of 0 writes nothing.
    XCoord4f* pPositions = pEmitter->EditPositions(pTrailer[2]);
    for (uint32_t i = 0; i < pTrailer[2]; ++i) pPositions[i] = {value(i, 0), value(i, 1), value(i, 2), value(i, 3)};
    Rotation* pRotations = pEmitter->EditRotations(pTrailer[3]);
    // This initialiser fits both XCoord4f and XQuat, the two rotation types the template is used
    // with.
    for (uint32_t i = 0; i < pTrailer[3]; ++i) pRotations[i] = {value(i, 4), 0, 0, 1};
    std::fill_n(pEmitter->EditScales(pTrailer[4]), pTrailer[4], XCoord4f{0.1f, 0.1f, 0, 0});
    // Decided at compile time, so XPfxEmitter needs no EditUserData; for it the length byte at 5
    // is ignored.
    if constexpr (std::is_same_v<Emitter, XPfxEmitterGeom>)
        std::fill_n(pEmitter->EditUserData(pTrailer[5]), pTrailer[5], XCoord4f{});
    uint16_t* pIndices = pEmitter->EditIndexs(pTrailer[6]);
    // Keeps corner indices between 0 and 5: seed 7 with four indices gives 1, 2, 3, 4.
    for (uint32_t i = 0; i < pTrailer[6]; ++i) pIndices[i] = static_cast<uint16_t>((uSeed + i) % 6);
    pEmitter->SetCapacity(pTrailer[0]);
    // The byte is stored one higher than the index, so 0 can mean "leave as it is" and the
    // subtraction does not go below zero.
    if (pTrailer[1] > 0) pEmitter->SetLastActive(pTrailer[1] - 1);
}

void FillDrawFuzzEmitters(const uint8_t* pTrailer)
{
    // The two families share no rotation type, hence one instantiation for each.
    XS::ForEachLive<XPfxEmitter>([pTrailer](XPfxEmitter* p) { FillDrawFuzzEmitter<XPfxEmitter, XCoord4f>(p, pTrailer); });
    XS::ForEachLive<XPfxEmitterGeom>(
        [pTrailer](XPfxEmitterGeom* p) { FillDrawFuzzEmitter<XPfxEmitterGeom, XQuat>(p, pTrailer); });
}

// Needs the engine started, since each object comes from the class registry. Every seed is a
// small, complete graph that steers the fuzzer into one kind of geometry.
void WriteDrawSeeds()
{
    QelPtr<XTriangleStripSet> strip = MakeDrawFuzzObject<XTriangleStripSet>();
    strip->SetCoordSet(DrawFuzzCoords(4));
    QelPtr<XTexCoord2fSet> tex = MakeDrawFuzzObject<XTexCoord2fSet>();
    // Called for its effect of giving the set four entries, one for each coordinate; the values
    // are not filled in.
    tex->EditData(4);
    strip->SetTexCoordSet(tex);
    *strip->EditStripLengths(1) = 4;
    strip->SetPrimitiveCount(1);
    QelPtr<XOglTextureMap> map = MakeDrawFuzzObject<XOglTextureMap>();
    map->SetTexture(DrawFuzzImage());
    map->SetMipFilter(kFilterModeLinear);
    QelPtr<XSimpleShader> shader = MakeDrawFuzzObject<XSimpleShader>();
    shader->AppendTextureStage(map);
    QelPtr<XShape> shape = MakeDrawFuzzObject<XShape>();
    shape->SetShader(shader);
    shape->SetGeometry(strip);
    WriteDrawSeed("textured-strip", shape);

    QelPtr<XIndexedTriangleSet> indexed = MakeDrawFuzzObject<XIndexedTriangleSet>();
    indexed->SetCoordSet(DrawFuzzCoords(4));
    QelPtr<XIndexSet> indices = MakeDrawFuzzObject<XIndexSet>();
    uint16_t* pIndices = indices->EditData(6);
    const uint16_t values[] = {0, 1, 2, 2, 1, 3};
    std::copy(std::begin(values), std::end(values), pIndices);
    indexed->SetIndexSet(indices);
    indexed->SetPrimitiveCount(2);
    QelPtr<XColor4ubSet> colours = MakeDrawFuzzObject<XColor4ubSet>();
    colours->EditData(4);
    indexed->SetColorSet(colours);
    // The geometry is itself the graph here, with no shape or shader around it, unlike the seed
    // before.
    WriteDrawSeed("indexed-triangles", indexed);

    QelPtr<XTriangleSet> skinned = MakeDrawFuzzObject<XTriangleSet>();
    skinned->SetCoordSet(DrawFuzzCoords(3));
    QelPtr<XNormal3fSet> normals = MakeDrawFuzzObject<XNormal3fSet>();
    normals->EditData(3)[0] = {0.0f, 1.0f, 0.0f};
    skinned->SetNormalSet(normals);
    QelPtr<XPaletteWeightSet> weights = MakeDrawFuzzObject<XPaletteWeightSet>();
    // Two weights for each of three vertices give the six weights and six indices below. Each is
    // 0.5, so the two of a vertex add up to 1.
    weights->SetWeightCount(2);
    std::fill_n(weights->EditWeights(6), 6, 0.5f);
    // Bone index 1 is the highest valid one, as two bones are appended below.
    weights->EditIndices(6)[3] = 1;
    skinned->SetWeightSet(weights);
    skinned->SetPrimitiveCount(1);
    QelPtr<XSkinShape> skin = MakeDrawFuzzObject<XSkinShape>();
    skin->AppendBone(MakeDrawFuzzObject<XBone>());
    skin->AppendBone(MakeDrawFuzzObject<XBone>());
    skin->SetGeometry(skinned);
    WriteDrawSeed("skinned", skin);

    QelPtr<XTexFont> font = MakeDrawFuzzObject<XTexFont>();
    // Two characters, so that frame numbers 0 and 1 are valid; the sprites and the particles each
    // use 1 once.
    font->EditCharCoords(2);
    font->EditCharSizes(2);
    QelPtr<XSpriteSet> sprites = MakeDrawFuzzObject<XSpriteSet>();
    sprites->EditFrameNumbers(3)[2] = 1;
    sprites->EditPositions(3);
    sprites->EditRotations(3)[1] = 1.5f;
    // One size against three sprites, so the arrays of this seed differ in length on purpose of
    // the index logic.
    sprites->EditSizes(1);
    sprites->EditColors(3);
    QelPtr<XShape> spriteShape = MakeDrawFuzzObject<XShape>();
    spriteShape->SetShader(font);
    spriteShape->SetGeometry(sprites);
    WriteDrawSeed("sprites", spriteShape);

    QelPtr<XParticleSet> particles = MakeDrawFuzzObject<XParticleSet>();
    particles->EditPositionSize(3);
    particles->EditAlpha(3);
    particles->EditFrame(3)[1] = 1.0f;
    QelPtr<XShape> particleShape = MakeDrawFuzzObject<XShape>();
    // The font serves as the shader again, so this graph shares its two characters with the sprite
    // seed.
    particleShape->SetShader(font);
    particleShape->SetGeometry(particles);
    WriteDrawSeed("particles", particleShape);
    WriteProgrammableSeeds();
}

// Runs the transparency action and then the draw action over one graph. Both are created afresh
// for each graph and released here, because CreateInstance hands out a reference. Without a
// transparency action the graph is still drawn; without a draw action nothing more happens.
void DrawFuzzGraph(XContainer* pGraph)
{
    IXAction* pTransparency = nullptr;
    Qelmo::Get()->CreateInstance(CLSID_XUpdateTransparencyAction, IID_IXAction, reinterpret_cast<void**>(&pTransparency));
    if (pTransparency) {
        pTransparency->Apply(pGraph);
        pTransparency->Release();
    }
    IXOglDrawAction* pDraw = nullptr;
    Qelmo::Get()->CreateInstance(CLSID_XOglDrawAction, IID_IXOglDrawAction, reinterpret_cast<void**>(&pDraw));
    if (!pDraw) return;
    pDraw->Apply(pGraph);
    pDraw->Release();
}

}  // namespace

// Reference cycles that a hostile archive makes outlive it by design: leaks are no finding here.
extern "C" const char* __asan_default_options()
{
    return "detect_leaks=0";
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // Comes before the seeds, which are built from registered classes.
    StartDrawEngineForFuzzing();
    if (QelFuzzSeedsWanted()) WriteDrawSeeds();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t uSize)
{
    StartDrawEngineForFuzzing();
    // Inputs above 1 MiB are skipped to keep runs short; the limit also makes the narrowing of
    // uSize to uint32_t below lossless.
    if (uSize > (1u << 20)) return 0;
    const uint8_t* pTrailer = nullptr;
    // The size test comes first, so that the subtraction cannot reach before the start of the
    // data.
    if (uSize >= kPfxTrailerBytes && std::memcmp(pData + uSize - kPfxTrailerBytes, kPfxTrailerMagic, 4) == 0) {
        // For 100 bytes the magic sits at 88 and the values start at 92. The archive is then cut
        // to 88 bytes, so its reader does not see the trailer.
        pTrailer = pData + uSize - kPfxTrailerBytes + 4;
        uSize -= kPfxTrailerBytes;
    }
    IXSerializable* pRootRaw = nullptr;
    const HRESULT hr = QelReadObjectFromMemory(pData, static_cast<uint32_t>(uSize), &pRootRaw);
    QelPtr<IXSerializable> pRoot;
    // Attached before hr is looked at, so that an object returned along with a failure is released
    // too.
    pRoot.Attach(pRootRaw);
    if (XFAILED(hr) || !pRoot) return 0;
    IXGraphSet* pSet = nullptr;
    // Success hands out a reference of its own, which the Release at the end gives back.
    if (XFAILED(pRoot->QueryInterface(IID_IXGraphSet, reinterpret_cast<void**>(&pSet)))) return 0;
    // Must come after reading, which creates the emitters, and before the items are drawn.
    if (pTrailer) FillDrawFuzzEmitters(pTrailer);
    const uint32_t nItems = pSet->GetItemCount();
    // At most 64 items are drawn, so a long item list cannot stall a run.
    for (uint32_t i = 0; i < nItems && i < 64; ++i) {
        GUID type{};
        IXSerializable* pGraph = nullptr;
        XString name;
        if (XFAILED(pSet->GetItem(i, &type, &pGraph, &name))) continue;
        // Items that are not containers are not drawn, but the reference from GetItem is released
        // either way.
        if (XContainer* pContainer = QelDynamicCast<XContainer>(pGraph)) DrawFuzzGraph(pContainer);
        if (pGraph) pGraph->Release();
    }
    pSet->Release();
    return 0;
}
