// Set-up, height maps, snapshots, job lists, the per-frame update and the shader constants of the
// 3-D landscape.

#include "Grubs/Landscape/Landscape3D.h"

#include "Grubs/Cameras/CameraApp.h"

#include "Landscape/BaseLandscape.h"
#include "Landscape/LandscapeDefs.h"
#include "XBase/QelAssert.h"
#include "XBase/QelClass.h"
#include "XBase/QelmoImpl.h"
#include "XBase/StandardWrappers.h"
#include "XRm/IXBaseResourceDescriptor.h"
#include "XS/XGroup.h"
#include "XS/XPsGeoSet.h"
#include "XS/XPsProg.h"
#include "XS/XPsShaderInstance.h"
#include "XS/XPsShape.h"
#include "XS/XPsTextureReference.h"
#include "XMath/XMatrix4.h"
#include "XS/XCamera.h"
#include "XS/XImage.h"
#include "XS/XRenderAttributes.h"
#include "XS/XTextureMap.h"
#include "XS/XUniform.h"

#include <algorithm>
#include <bit>
#include <cstring>

// Written by UpdateShaderConstants while the land is visible; it stays zero until the first such
// call.
float g_LandscapeLightDir[3] = {0.0f, 0.0f, 0.0f};

// The renderer constructed last. The static hook reaches the land through it.
Landscape3D* Landscape3D::c_pInstance = nullptr;

namespace {

// Compared with level and fort samples after they are halved, so a raw sample has to be at least
// 42242 to count as land: 42242 >> 1 is 21121, while 42241 >> 1 is 21120 and becomes 0.
constexpr uint16_t kLevelBackHeight = 21120;
constexpr float kFarLODDistance = 4294967296.0f;

// An engine object made by its class, as the object manager makes it (which sets the class up);
// null while no object manager runs.
template <class T>
QelPtr<T> MakeLandscapeObject()
{
    Qelmo* pManager = Qelmo::Get();
    if (!pManager) return nullptr;
    QelPtr<IXUnknown> pUnknown(pManager->CreateObject(*T::c_class.GetGuid()));
    if (!pUnknown) return nullptr;
    // The downcasts are unchecked: they rely on the class's GUID producing a T that derives from
    // IXSerializable.
    return static_cast<T*>(static_cast<IXSerializable*>(static_cast<IXUnknown*>(pUnknown)));
}

XVector4f Vector4(float x, float y, float z, float w)
{
    XVector4f v;
    v.Set(x, y, z, w);
    return v;
}

}  // namespace

// ---- Job lists ----------------------------------------------------------------------------------

void Landscape3D::JobList::Add(int32_t x, int32_t y)
{
    const JobPair pair{x, y};
    // A pair already waiting keeps its place in the queue, so a section changed many times between
    // two updates costs one job. The search is linear in the queue's length.
    if (std::find(m_Pairs.begin(), m_Pairs.end(), pair) == m_Pairs.end()) m_Pairs.push_back(pair);
}

void Landscape3D::QueueSection(int32_t sx, int32_t sy)
{
    // A section outside the grid is dropped here, which lets callers mark neighbours of an edge
    // section without testing them. The three lists are drained separately by Update; the coarser
    // levels have their own list, filled by QueueAllLODRebuilds.
    if (!HasSection(sx, sy)) return;
    m_VertexJobs.Add(sx, sy);
    m_TextureJobs.Add(sx, sy);
    m_SmoothJobs.Add(sx, sy);
}

void Landscape3D::MarkSectionDirty(int32_t sx, int32_t sy)
{
    QueueSection(sx, sy);
}

void Landscape3D::MarkAllSectionsDirty()
{
    for (int32_t sy = 0; sy < m_SectionsY; ++sy)
        for (int32_t sx = 0; sx < m_SectionsX; ++sx) QueueSection(sx, sy);
}

void Landscape3D::QueueAllLODRebuilds()
{
    for (int32_t sy = 0; sy < m_SectionsY; ++sy)
        for (int32_t sx = 0; sx < m_SectionsX; ++sx) m_LODJobs.Add(sx, sy);
}

// ---- Life cycle ---------------------------------------------------------------------------------

Landscape3D::Landscape3D()
{
    // Registers the newest renderer as the one instance, replacing an earlier one without
    // destroying it.
    c_pInstance = this;
    for (CachedVertex& entry : m_LowCache) entry.key = -1;
    // Ones match the starting values CreateUniforms gives the LightTweak uniforms, so the first
    // UpdateShaderConstants changes nothing until a colour is set.
    for (auto& colour : m_LightTweakColours) std::fill(std::begin(colour), std::end(colour), 1.0f);
    // The tables must exist before Init, because CreateSections sizes every section's vertex and
    // index data from them.
    BuildLODIndexTables();
}

ILandscape3D* Landscape3D::Create()
{
    return new Landscape3D;
}

Landscape3D::~Landscape3D()
{
    QelPrintf("Landscape3D::~Landscape3D() start\n");
    m_Sections[kHighLOD] = {};
    QelPrintf("Landscape3D::~Landscape3D() 1\n");
    m_Sections[kLowLOD] = {};
    QelPrintf("Landscape3D::~Landscape3D() 2\n");
    m_Sections[kVeryLowLOD] = {};
    QelPrintf("Landscape3D::~Landscape3D() 3\n");
    m_FrontMap = {};
    QelPrintf("Landscape3D::~Landscape3D() 4\n");
    m_BackMap = {};
    QelPrintf("Landscape3D::~Landscape3D() 5\n");
    // The index tables are shared by every section; the newest renderer rebuilt them.
    FreeLODIndexTables();
    QelPrintf("Landscape3D::~Landscape3D() 6\n");
    QelPrintf("Landscape3D::~Landscape3D() 7\n");
    QelPrintf("Landscape3D::~Landscape3D() end\n");
    // When a second renderer was built before this one goes, the pointer already names the second
    // and has to survive this destructor.
    if (c_pInstance == this) c_pInstance = nullptr;
    for (int32_t i = kTextureReferences - 1; i >= 0; --i) m_pTextures[i] = nullptr;
    m_NormalMapTextures.clear();
    m_FloatUniforms.clear();
    m_VectorUniforms.clear();
    // From here the shapes are released before the shader instances, and those before the
    // programs.
    m_pMainShape = nullptr;
    m_pShadowShape = nullptr;
    m_pMainInstance = nullptr;
    m_pShadowInstance = nullptr;
    m_pRenderLodLandProg = nullptr;
    m_pTransformLodLandProg = nullptr;
    m_pRenderLodLandShadowProg = nullptr;
    m_pTransformLodLandShadowProg = nullptr;
    m_pGroup = nullptr;
    m_pLandscapeInstance = nullptr;
}

// Sets the renderer up for one landscape size. The order matters: the grid and extents are worked
// out first because the maps, sections and depth layers are sized from them, and the uniforms are
// created before they are attached. Both height maps start at zero, so the relief has no shape
// until a load, build or restore fills them.
void Landscape3D::Init(float extentX, float extentY, float extentZ, int32_t resX, int32_t resY, uint32_t fort,
                       bool obstructionMap, bool shadowMap, bool fastShader)
{
    // Kept for later calls: SetColourScale acts only with the fast shader, and
    // UpdateShaderConstants chooses its set of constants by it.
    m_bFastShader = fastShader;
    CreateLandscapeInstance();
    m_bFort = fort != 0;
    m_ExtentX = extentX;
    m_ExtentY = extentY;
    m_ExtentZ = extentZ;
    // Negative resolutions become 0 before the unsigned conversion; otherwise they would turn into
    // huge values.
    const uint32_t nResX = static_cast<uint32_t>(std::max(resX, 0));
    const uint32_t nResY = static_cast<uint32_t>(std::max(resY, 0));
    // The mask test finds a remainder only if ktd is a power of two. A resolution that is no
    // multiple of ktd would lose its last partial section in the divisions below.
    QELASSERT((nResX & (ktd-1))==0);
    QELASSERT((nResY & (ktd-1))==0);
    QELASSERT(nResX <= XLandscapeDefs::k3DLandscapeResX);
    QELASSERT(nResY <= XLandscapeDefs::k3DLandscapeResY);
    m_nResX = static_cast<int32_t>(nResX);
    m_nResY = static_cast<int32_t>(nResY);
    m_SectionsX = m_nResX / ktd;
    m_SectionsY = m_nResY / ktd;
    m_VertexColumns = m_SectionsX * ktd;
    m_VertexRows = m_SectionsY * ktd;
    // The height maps are finer than the section count suggests: 128 samples per section each way,
    // so 16 sections across need rows of 2048 samples.
    m_nAXxktd2 = static_cast<uint32_t>(m_SectionsX) * 128;
    m_nAYxktd2 = static_cast<uint32_t>(m_SectionsY) * 128;
    // An empty grid gets a size of 0 instead of a division by zero.
    m_SectionWidth = m_SectionsX > 0 ? extentX / static_cast<float>(m_SectionsX) : 0.0f;
    m_SectionHeight = m_SectionsY > 0 ? extentY / static_cast<float>(m_SectionsY) : 0.0f;
    m_WorldDepth = extentZ;
    // Bytes of one height map: twice the resolution each way makes four samples, at two bytes
    // each. A resolution of 1024 by 512 gives 4,194,304 bytes, which is 2048 by 1024 samples.
    // Snapshot and Restore accept exactly this size.
    m_HeightMapMemSize = static_cast<uint32_t>(m_nResX) * static_cast<uint32_t>(m_nResY) * 8;
    const size_t samples = static_cast<size_t>(MapW()) * static_cast<size_t>(MapH());
    m_FrontMap.assign(samples, 0);
    m_BackMap.assign(samples, 0);

    CreateTextureReferences(m_bFort);
    m_VertexJobs.Clear();
    m_TextureJobs.Clear();
    m_SmoothJobs.Clear();
    // The land starts hidden, and UpdateShaderConstants does nothing while it is.
    m_bVisible = false;
    if (m_pLandscapeInstance) m_pLandscapeInstance->SetVisible(false);

    CreatePrograms(m_bFort, fastShader);
    CreateRenderAttributes();
    CreateShaderInstances();
    CreateUniforms(m_bFort);
    AttachUniforms(fastShader);
    BindInitialTextures(m_bFort);
    CreateNormalImage();
    AttachNormalMapTextures(obstructionMap, shadowMap);
    CreateMultiShapes();
    CreateSections();
    m_uCurrentLOD = kHighLOD;
    // Needs m_ExtentZ, which the layers are computed from.
    SetDepthLayers(DepthLayers::kStandardFront, DepthLayers::kStandardMiddle, DepthLayers::kStandardBack);
}

void Landscape3D::CreateSections()
{
    for (uint32_t level = 0; level < kLevels; ++level) {
        // Sections are stored row by row: section (sx, sy) is element sy * m_SectionsX + sx in
        // each level. Assigning also drops the sections of an earlier Init.
        m_Sections[level].assign(static_cast<size_t>(m_SectionsX) * static_cast<size_t>(m_SectionsY), {});
        const size_t vertexCount = GetLODUsedVertices(level).size();
        const uint32_t indexCount = static_cast<uint32_t>(GetLODIndices(level).size());
        for (int32_t sy = 0; sy < m_SectionsY; ++sy) {
            for (int32_t sx = 0; sx < m_SectionsX; ++sx) {
                LandscapeSection& section = m_Sections[level][static_cast<size_t>(sy) * m_SectionsX + sx];
                // Four values per vertex the level uses, so coarser levels can hold shorter arrays
                // than the finest one.
                section.vertices.assign(4 * vertexCount, 0);
                section.indexCount = indexCount;
                // With sections 10 units wide, section 2 spans 20 to 30 and its centre is 25. The
                // depth is taken as 0, so culling treats the section as lying flat in that plane.
                section.centre[0] = (static_cast<float>(sx) + 0.5f) * m_SectionWidth;
                section.centre[1] = (static_cast<float>(sy) + 0.5f) * m_SectionHeight;
                section.centre[2] = 0.0f;
                CreateSectionObjects(level, section);
            }
        }
    }
}

void Landscape3D::CreateRenderAttributes()
{
    // Both lists are emptied before anything can fail, so a failed call leaves no attributes from
    // an earlier one.
    m_MainAttributes.clear();
    m_ShadowAttributes.clear();
    QelPtr<XFillMode> pFill = MakeLandscapeObject<XFillMode>();
    QelPtr<XFillMode> pFillSolid = MakeLandscapeObject<XFillMode>();
    QelPtr<XDepthTest> pDepth = MakeLandscapeObject<XDepthTest>();
    QelPtr<XAlphaTest> pAlpha = MakeLandscapeObject<XAlphaTest>();
    QelPtr<XBlendModeGL> pBlend = MakeLandscapeObject<XBlendModeGL>();
    QelPtr<XZBufferWriteEnable> pDepthWrite = MakeLandscapeObject<XZBufferWriteEnable>();
    QelPtr<XCullFace> pCull = MakeLandscapeObject<XCullFace>();
    // All or nothing: if one object could not be made, for instance because no object manager
    // runs, both lists stay empty.
    if (!pFill || !pFillSolid || !pDepth || !pAlpha || !pBlend || !pDepthWrite || !pCull) return;
    pFill->SetFillMode(static_cast<FillMode>(2));
    pFillSolid->SetFillMode(static_cast<FillMode>(3));
    pDepth->SetCompareFunction(static_cast<CompareFunction>(3));
    pDepth->SetEnable(true);
    pAlpha->SetEnable(false);
    pBlend->SetSourceFactor(static_cast<BlendFactor>(1));
    pBlend->SetDestFactor(static_cast<BlendFactor>(0));
    pDepthWrite->SetEnable(true);
    // Mended: the strips' winding is not what the renderer's default culling keeps (the coarse
    // levels face away from the camera, the finest level's bands alternate), so with the
    // inherited cull mode the land's face was culled and only the far sides of its slopes were
    // drawn. The relief is one open surface seen from the front: nothing is culled.
    pCull->SetCullMode(kCullModeOff);
    m_ShadowAttributes = {QelPtr<XAttribute>(pFill), QelPtr<XAttribute>(pFillSolid), QelPtr<XAttribute>(pDepth),
                          QelPtr<XAttribute>(pAlpha), QelPtr<XAttribute>(pBlend)};
    // The lists share the same attribute objects, so changing one later affects both passes. Depth
    // writing goes to the main list alone, which is why the copy is taken first and the remaining
    // attributes are appended separately.
    m_MainAttributes = m_ShadowAttributes;
    m_MainAttributes.push_back(QelPtr<XAttribute>(pDepthWrite));
    m_ShadowAttributes.push_back(QelPtr<XAttribute>(pCull));
    m_MainAttributes.push_back(QelPtr<XAttribute>(pCull));
}

void Landscape3D::CreateUniforms(bool fort)
{
    // Emptied first because the lookups return the first entry with a matching name; leftovers of
    // an earlier Init would hide the new uniforms.
    m_FloatUniforms.clear();
    m_VectorUniforms.clear();
    // The list keeps the name pointer itself, not a copy of the text, so names must outlive the
    // renderer. String literals do.
    const auto addFloat = [this](const char* pszName, float value) {
        QelPtr<XUniformFloat> pUniform = new XUniformFloat;
        pUniform->SetName(pszName);
        pUniform->SetValue(value);
        m_FloatUniforms.push_back({pszName, pUniform});
    };
    const auto addVector = [this](const char* pszName, const XVector4f& value) {
        QelPtr<XUniformVector4f> pUniform = new XUniformVector4f;
        pUniform->SetName(pszName);
        pUniform->SetValue(value);
        m_VectorUniforms.push_back({pszName, pUniform});
    };
    const XVector4f zero = Vector4(0.0f, 0.0f, 0.0f, 0.0f);
    // These are placeholders until the per-frame code fills them. The setters look uniforms up by
    // name and silently skip a missing one, so a name changed here has to change there too.
    for (const char* pszName : {"InfoFrag", "InfoFragRep", "InfoTransform", "CamPos", "IlluminationRect",
                                "IlluminationSettings", "LightDir"})
        addVector(pszName, zero);
    addVector("ShadowTweak", fort ? Vector4(3.5f, -0.5f, 0.0f, 0.0f) : Vector4(3.5f, -0.5f, 0.0018f, 22.0f));
    addFloat("ShadowIntensity", 1.0f);
    // Stays at 2.2 unless SetColourScale replaces it, which it does only with the fast shader.
    addFloat("ColourScale", 2.2f);
    addFloat("BaseWaterLevel", 0.0f);
    addFloat("IsCavern", 0.0f);
    static const char* const kLightTweakNames[6] = {"LightTweak[0]", "LightTweak[1]", "LightTweak[2]",
                                                    "LightTweak[3]", "LightTweak[4]", "LightTweak[5]"};
    for (const char* pszName : kLightTweakNames) addVector(pszName, Vector4(1.0f, 1.0f, 1.0f, 1.0f));
}

XUniformFloat* Landscape3D::GetFloatUniform(const char* pszName) const
{
    // Returns null for an unknown name, which callers test. The list keeps ownership, so the
    // pointer is good only until the uniforms are created again or the renderer goes.
    for (const NamedFloat& entry : m_FloatUniforms)
        if (std::strcmp(entry.pszName, pszName) == 0) return entry.pUniform;
    return nullptr;
}

XUniformVector4f* Landscape3D::GetVectorUniform(const char* pszName) const
{
    for (const NamedVector& entry : m_VectorUniforms)
        if (std::strcmp(entry.pszName, pszName) == 0) return entry.pUniform;
    return nullptr;
}

// ---- Depth layers, levels of detail and the manager's settings -----------------------------------

void Landscape3D::SetDepthLayers(float front, float middle, float back)
{
    // Uses the depth extent of the last Init, so layers set before Init would be computed from an
    // older extent.
    m_DepthLayers = DepthLayers::Compute(front, middle, back, m_ExtentZ);
}

float Landscape3D::GetDepthLayer(uint32_t index) const
{
    // An index past the last layer gives 0 rather than reading beyond the array.
    return index < DepthLayers::kCount ? m_DepthLayers.values[index] : 0.0f;
}

void Landscape3D::SetLODDistances(float close, float mid, float far)
{
    // The switches lie halfway between the given distances: 100, 300 and 700 switch at 200 and
    // 500. The last value is only a large positive number, since SelectLOD takes the coarsest
    // level for whatever passes the second switch.
    SetLODDistanceValues(close + (mid - close) * 0.5f, mid + (far - mid) * 0.5f, kFarLODDistance);
}

void Landscape3D::SetLODDistanceValues(float first, float second, float third)
{
    m_fLODDistances[kHighLOD] = first;
    m_fLODDistances[kLowLOD] = second;
    m_fLODDistances[kVeryLowLOD] = third;
}

uint32_t Landscape3D::SelectLOD(float fCamPosZ)
{
    // The distances have to be set before the first call, as the assertions demand positive
    // values. The chosen level is also stored, because culling works on that level's sections.
    QELASSERT(fCamPosZ >= 0);
    QELASSERT(m_fLODDistances[kHighLOD] > 0.0f);
    QELASSERT(m_fLODDistances[kLowLOD] > 0.0f);
    QELASSERT(m_fLODDistances[kVeryLowLOD] > 0.0f);
    // A distance equal to a switch already takes the coarser level: with switches at 200 and 500,
    // a camera at 199 gets the finest level, at 200 the middle one and at 500 the coarsest.
    if (fCamPosZ < m_fLODDistances[kHighLOD])
        m_uCurrentLOD = kHighLOD;
    else if (fCamPosZ < m_fLODDistances[kLowLOD])
        m_uCurrentLOD = kLowLOD;
    else
        m_uCurrentLOD = kVeryLowLOD;
    return m_uCurrentLOD;
}

void Landscape3D::SetColourScale(float scale)
{
    if (!m_bFastShader) return;
    if (XUniformFloat* pUniform = GetFloatUniform("ColourScale")) pUniform->SetValue(scale);
}

void Landscape3D::SetIsCavern(float value)
{
    if (XUniformFloat* pUniform = GetFloatUniform("IsCavern")) pUniform->SetValue(value);
}

void Landscape3D::SetLightDirection(const XVector3f& direction)
{
    // The shader receives the opposite of the given direction, with w 0.
    if (XUniformVector4f* pUniform = GetVectorUniform("LightDir"))
        pUniform->SetValue(Vector4(-direction.x, -direction.y, -direction.z, 0.0f));
}

// ---- Height maps --------------------------------------------------------------------------------

void Landscape3D::LoadLevelHeightMap(const uint16_t* pHeightMapData)
{
    QELASSERT(pHeightMapData && "Invalid Level Height Map");
    if (!pHeightMapData) return;
    // The data must hold as many samples as the map, in the same order; its length cannot be
    // checked here. Only the maps change: no section is queued and no vertex rebuilt, so the
    // caller has to see to that.
    for (size_t i = 0; i < m_FrontMap.size(); ++i) {
        const uint16_t half = static_cast<uint16_t>(pHeightMapData[i] >> 1);
        m_FrontMap[i] = half > kLevelBackHeight ? half : 0;
        m_BackMap[i] = kLevelBackHeight;
    }
}

void Landscape3D::LoadFortHeightMap(const uint16_t* pFortHeightMapData, uint32_t width, uint32_t rows,
                                    uint32_t firstColumn)
{
    QELASSERT(pFortHeightMapData && "Invalid Fort Height Map");
    if (!pFortHeightMapData) return;
    // A fort landscape is exactly two halves wide: each row of the map is two halves long.
    const uint64_t mapWidth = m_nAXxktd2;
    // The sums are done in 64 bits so that large arguments cannot wrap round and pass. With a map
    // 1536 wide and halves of 768, first columns 0 and 768 both fit: 768 + 768 is just 1536.
    const bool bFits = uint64_t(firstColumn) + width <= mapWidth && 2 * uint64_t(width) <= mapWidth &&
                       rows <= m_nAYxktd2;
    QELASSERT(bFits && "The fort half does not fit the height maps");
    if (!bFits) return;
    const size_t stride = 2 * static_cast<size_t>(width);
    for (uint32_t i = 0; i < rows; ++i) {
        for (uint32_t c = 0; c < width; ++c) {
            const uint16_t half = static_cast<uint16_t>(pFortHeightMapData[size_t(i) * width + c] >> 1);
            // For the right half at first column 768, sample 5 of row 2 lands at 2 * 1536 + 768 +
            // 5 = 3845. The other half's columns are left alone, so the two halves can be loaded
            // in either order.
            const size_t dest = i * stride + firstColumn + c;
            m_FrontMap[dest] = half > kLevelBackHeight ? half : 0;
            m_BackMap[dest] = kLevelBackHeight;
        }
    }
}

void Landscape3D::SetHeightMaps(const BaseLandscape* pLandscape, const uint16_t* pFrontHeightMapData,
                                const uint16_t* pBackHeightMapData, uint32_t uHeightMapWidth,
                                uint32_t uHeightMapHeight, bool smooth)
{
    QELASSERT(pFrontHeightMapData && "Invalid front height map data");
    QELASSERT(pBackHeightMapData && "Invalid back height map data");
    QELASSERT(uHeightMapWidth == (m_nAXxktd2) && "Height map width does not match width of 3D landscape");
    QELASSERT(uHeightMapHeight == (m_nAYxktd2) && "Height map height does not match height of 3D landscape");
    // A wrong size is refused before anything changes, because the copies below read as many
    // samples as the maps hold.
    if (!pFrontHeightMapData || !pBackHeightMapData || uHeightMapWidth != m_nAXxktd2 ||
        uHeightMapHeight != m_nAYxktd2)
        return;
    ClearNormalImage();
    // Samples are taken as they are here, without the halving and threshold of the level and fort
    // loaders.
    std::copy_n(pBackHeightMapData, m_BackMap.size(), m_BackMap.begin());
    // Pass 1 goes with the back map and pass 0 with the front map, so each runs only after its own
    // map is filled.
    RebuildVertices(1, false);
    std::copy_n(pFrontHeightMapData, m_FrontMap.size(), m_FrontMap.begin());
    if (pLandscape) {
        for (int32_t r = 0; r < MapH(); ++r) {
            // The map's rows run opposite to the landscape's: in a map of 1024 rows, row 0 reads
            // landscape row 1023.
            const int32_t spanRow = MapH() - 1 - r;
            for (int32_t c = 0; c < MapW(); ++c)
                if (pLandscape->IsPixelIndestructible(c, spanRow)) Front(c, r) = kIndestructibleHeight;
        }
    }
    // Comes after the indestructible pixels were stamped, so their height gets into the vertices
    // too.
    RebuildVertices(0, smooth);
}

void Landscape3D::BuildFromLandscape(const BaseLandscape* pLandscape)
{
    // The back is one flat sheet, 5000 below the full height of the front.
    std::fill(m_BackMap.begin(), m_BackMap.end(), static_cast<uint16_t>(kFullHeight - 5000));
    RebuildVertices(1, false);
    for (int32_t r = 0; r < MapH(); ++r) {
        const int32_t spanRow = MapH() - 1 - r;
        // Each sample gets one of three heights: 0 outside the land, the indestructible height, or
        // the full height. The land test takes world coordinates and the indestructible test
        // pixels, hence the conversion for the first only. Without a landscape every sample
        // becomes 0.
        for (int32_t c = 0; c < MapW(); ++c) {
            uint16_t value = 0;
            if (pLandscape && pLandscape->IsPointInLand(pLandscape->PixelToWorldX(c), pLandscape->PixelToWorldY(spanRow)))
                value = pLandscape->IsPixelIndestructible(c, spanRow) ? kIndestructibleHeight : kFullHeight;
            Front(c, r) = value;
        }
    }
    // Texture and vertices are both rebuilt at once instead of through the job lists, after the
    // front map is complete.
    UpdateWholeTexture();
    RebuildVertices(0, true);
}

// ---- Snapshots ----------------------------------------------------------------------------------

void Landscape3D::Snapshot(uint8_t* pBuffer, uint32_t BufferSize) const
{
    QELASSERT((BufferSize==m_HeightMapMemSize) && "Snapshot buffer isn't the right size");
    QELASSERT((m_nAXxktd2 % kSectionsX) == 0);
    QELASSERT((m_nAYxktd2 % kSectionsY) == 0);
    if (!pBuffer || BufferSize != m_HeightMapMemSize) return;
    // The buffer is written block by block, each block row after row, not as whole map rows.
    // Restore walks the same order, so a change to one loop has to be made in the other. Only the
    // front map is saved.
    const int32_t nSectionWidth = MapW() / kSectionsX;
    const int32_t nSectionHeight = MapH() / kSectionsY;
    uint32_t i = 0;
    for (int32_t by = 0; by < kSectionsY; ++by) {
        for (int32_t bx = 0; bx < kSectionsX; ++bx) {
            for (int32_t row = 0; row < nSectionHeight; ++row, ++i) {
                QELASSERT(i*nSectionWidth*2 <= BufferSize);
                const uint16_t* pRow = &m_FrontMap[size_t(by * nSectionHeight + row) * MapW() + bx * nSectionWidth];
                // i counts rows across all blocks. With blocks 256 samples wide and 128 high, row
                // 3 of the third block is i = 259 and starts at byte 259 * 512 = 132608.
                uint8_t* pOut = pBuffer + size_t(i) * nSectionWidth * 2;
                // Low byte first is this machine's own order: a row is then one copy (the sample
                // at a time was the most of a snapshot of the match).
                if constexpr (std::endian::native == std::endian::little) {
                    std::memcpy(pOut, pRow, size_t(nSectionWidth) * 2);
                } else {
                    // Writing the low byte first here too keeps the buffer's bytes the same
                    // whatever the machine's order.
                    for (int32_t c = 0; c < nSectionWidth; ++c) {
                        pOut[2 * c] = static_cast<uint8_t>(pRow[c]);
                        pOut[2 * c + 1] = static_cast<uint8_t>(pRow[c] >> 8);
                    }
                }
            }
        }
    }
    QELASSERT(i*nSectionWidth*2 == BufferSize);
}

void Landscape3D::Restore(const uint8_t* pBuffer, uint32_t BufferSize)
{
    QELASSERT((BufferSize==m_HeightMapMemSize) && "Restore buffer isn't the right size");
    QELASSERT((m_nAXxktd2 % kSectionsX) == 0);
    QELASSERT((m_nAYxktd2 % kSectionsY) == 0);
    // A missing buffer or one of another size leaves the current land as it was.
    if (!pBuffer || BufferSize != m_HeightMapMemSize) return;
    const int32_t nSectionWidth = MapW() / kSectionsX;
    const int32_t nSectionHeight = MapH() / kSectionsY;
    uint32_t i = 0;
    for (int32_t by = 0; by < kSectionsY; ++by) {
        for (int32_t bx = 0; bx < kSectionsX; ++bx) {
            for (int32_t row = 0; row < nSectionHeight; ++row, ++i) {
                // The inverse of Snapshot's addressing: the same block and row arithmetic, with
                // source and destination exchanged.
                uint16_t* pRow = &m_FrontMap[size_t(by * nSectionHeight + row) * MapW() + bx * nSectionWidth];
                const uint8_t* pIn = pBuffer + size_t(i) * nSectionWidth * 2;
                if constexpr (std::endian::native == std::endian::little) {
                    std::memcpy(pRow, pIn, size_t(nSectionWidth) * 2);
                } else {
                    for (int32_t c = 0; c < nSectionWidth; ++c)
                        pRow[c] = static_cast<uint16_t>(pIn[2 * c] | (pIn[2 * c + 1] << 8));
                }
            }
        }
    }
    // The snapshot carries no back map, so the back becomes flat at one value rather than keeping
    // what it held before.
    std::fill(m_BackMap.begin(), m_BackMap.end(), uint16_t(2));
    // The relief's vertices and texels serve drawing only, and an application that draws no
    // frames never draws them: its replay check restores the land before every playback.
    if (!CameraApp::DrawsFrames()) return;
    // The whole front map may have changed, so everything is rebuilt now and not queued section by
    // section.
    RebuildVertices(0, true);
    UpdateWholeTexture();
}

// ---- Per frame ----------------------------------------------------------------------------------

void Landscape3D::Update(IXCamera* pView, IXCamera* pLightView, float waterLevel)
{
    // The order of a frame: land changes first, then the camera, then the batches, so that the
    // batches are rebuilt with this frame's level and visibility flags in place.
    if (!m_VertexJobs.Empty()) RebuildSectionVertices();
    if (!m_TextureJobs.Empty()) {
        // One section's texture is updated per call, which spreads a large change over several
        // frames. Job x = 3 covers columns 3 * ktd up to, but not including, 4 * ktd, cut off at
        // the map's last column.
        const JobPair job = m_TextureJobs.Front();
        const int32_t x0 = std::max(ktd * job.x, 0);
        const int32_t y0 = std::max(ktd * job.y, 0);
        UpdateTextureRegion(x0, y0, std::min(x0 + ktd, m_VertexColumns), std::min(y0 + ktd, m_VertexRows), nullptr);
        m_TextureJobs.PopFront();
    }
    if (!m_SmoothJobs.Empty()) SmoothSections(true);
    if (!m_LODJobs.Empty()) {
        // Each call does one step and removes one job, so the queue's length decides for how many
        // frames the coarse levels go on being rebuilt.
        RebuildLowLOD(true, false);
        RebuildVeryLowLOD(true, false);
        m_LODJobs.PopFront();
    }
    UpdateCamera(pView, pLightView, waterLevel);
    RebuildBatches();
    if (XUniformFloat* pUniform = GetFloatUniform("BaseWaterLevel")) pUniform->SetValue(waterLevel);
}

void Landscape3D::UpdateCamera(IXCamera* pView, IXCamera* pLightView, float waterLevel)
{
    // A view that is not an XCamera skips its block, and the level and flags keep their last
    // values.
    if (XCamera* pCamera = QelDynamicCast<XCamera>(pView)) {
        const XVector3f& position = pCamera->GetPosition();
        if (XUniformVector4f* pUniform = GetVectorUniform("CamPos"))
            pUniform->SetValue(Vector4(position.x, position.y, position.z, 1.0f));
        // Has to come before both cullings, which walk the current level's sections. The shadow
        // pass thus uses the level chosen by the main camera, not one of its own.
        SelectLOD(position.z);
        const XCameraFrustum& frustum = pCamera->GetFrustum();
        CullMainSections(&pCamera->GetViewMatrix().m[0][0],
                         {frustum.fLeft, frustum.fRight, frustum.fBottom, frustum.fTop}, waterLevel);
    }
    if (XCamera* pCamera = QelDynamicCast<XCamera>(pLightView)) {
        const XCameraFrustum& frustum = pCamera->GetFrustum();
        CullShadowSections(&pCamera->GetViewMatrix().m[0][0],
                           {frustum.fLeft, frustum.fRight, frustum.fBottom, frustum.fTop}, waterLevel);
    }
}

void Landscape3D::CullMainSections(const float* pView, const ViewRect& rect, float waterLevel)
{
    CullSections(pView, rect, waterLevel, true);
}

void Landscape3D::CullShadowSections(const float* pView, const ViewRect& rect, float waterLevel)
{
    CullSections(pView, rect, waterLevel, false);
}

void Landscape3D::CullSections(const float* m, const ViewRect& rect, float waterLevel, bool perspective)
{
    // Only the current level's sections get new flags; those of the other levels keep stale ones
    // until their level is selected.
    for (LandscapeSection& section : m_Sections[m_uCurrentLOD]) {
        uint8_t& flag = perspective ? section.mainVisible : section.shadowVisible;
        flag = 0;
        const float cx = section.centre[0], cy = section.centre[1], cz = section.centre[2];
        // Sections under water are skipped, with half a section to spare: for a height of 64 and a
        // centre at 32 the top edge is 64, but the section is dropped only once the water reaches
        // 96.
        if (!(waterLevel < cy + m_SectionHeight)) continue;
        // Moves the centre into view space with row vectors, the translation being in elements 12
        // to 14.
        const float x = m[0] * cx + m[4] * cy + m[8] * cz + m[12];
        const float y = m[1] * cx + m[5] * cy + m[9] * cz + m[13];
        const float z = m[2] * cx + m[6] * cy + m[10] * cz + m[14];
        // The box reaches a full section to each side of the centre, twice the section's real
        // size, which allows for tilt and relief. At x = 100 and width 64 it spans 36 to 164,
        // while the section itself spans 68 to 132.
        float left = x - m_SectionWidth, right = x + m_SectionWidth;
        float lower = y - m_SectionHeight, upper = y + m_SectionHeight;
        if (perspective) {
            // The view looks along -z: only a centre in front has a distance to divide by.
            const float distance = -z;
            // A centre level with or behind the camera cannot be projected, yet part of its
            // section may still be in view, so it counts as visible.
            if (!(distance > 0.0f)) {
                flag = 1;
                continue;
            }
            // Dividing by the distance brings the box to distance 1, where the rectangle is
            // measured: 36 to 164 at distance 200 becomes 0.18 to 0.82. The shadow view skips this
            // and compares undivided coordinates.
            const float l = left / distance, r = right / distance;
            const float b = lower / distance, t = upper / distance;
            left = std::min(l, r);
            right = std::max(l, r);
            lower = std::min(b, t);
            upper = std::max(b, t);
        }
        // The comparisons are strict, so a box that just touches the rectangle's edge is still
        // drawn.
        const bool outside = right < rect.left || left > rect.right || lower > rect.top || upper < rect.bottom;
        flag = outside ? 0 : 1;
    }
}

void Landscape3D::UpdateLandscapeHook(SceneLayerCallback* /*pCall*/, XString /*argument*/)
{
    // A static callback has no object of its own, so it works on the registered renderer and does
    // nothing when there is none.
    if (Landscape3D* pLand = GetInstance()) pLand->UpdateShaderConstants();
}

void Landscape3D::UpdateShaderConstants()
{
    // While the land is hidden, the uniforms and g_LandscapeLightDir keep the values of the last
    // visible frame.
    if (!m_bVisible) return;
    XMatrix4f rotation;
    rotation.SetIdentity();
    // The order of the three rotations is part of the result: the same angles applied in another
    // order give another light direction.
    rotation.RotateX(m_LightAngles[0]);
    rotation.RotateY(m_LightAngles[1]);
    rotation.RotateZ(m_LightAngles[2]);
    // The image of the z axis under row vectors is the matrix's third row.
    for (int i = 0; i < 3; ++i) g_LandscapeLightDir[i] = rotation.m[2][i];

    const float e = DepthLayer(2);
    const auto set = [this](const char* pszName, const XVector4f& value) {
        if (XUniformVector4f* pUniform = GetVectorUniform(pszName)) pUniform->SetValue(value);
    };
    if (XUniformFloat* pUniform = GetFloatUniform("ShadowIntensity")) pUniform->SetValue(m_ShadowIntensity);
    // The two shaders read the same uniform names differently. This one gets the extents
    // themselves, while the fast one gets their reciprocals in InfoTransform, so the extents must
    // not be 0 there.
    if (!m_bFastShader) {
        const float w = m_ExtentZ * e;
        set("InfoFrag", Vector4(m_ExtentX, m_ExtentY, m_ExtentZ, w));
        // This is 1/192, so an extent of 1920 gives 10.
        const float rep = 0.0052083335f;
        set("InfoFragRep", Vector4(m_ExtentX * rep, m_ExtentY * rep, m_ExtentZ * rep, w * rep));
        // Must match the names CreateUniforms registers, entry for entry, as colour i goes to name
        // i.
        static const char* const kTweakNames[6] = {"LightTweak[0]", "LightTweak[1]", "LightTweak[2]",
                                                   "LightTweak[3]", "LightTweak[4]", "LightTweak[5]"};
        for (int i = 0; i < 6; ++i) {
            const float* c = m_LightTweakColours[i];
            set(kTweakNames[i], Vector4(c[0], c[1], c[2], c[3]));
        }
        set("InfoTransform", Vector4(0.0f, 0.0f, DepthLayer(9), 0.0f));
    } else {
        set("InfoTransform", Vector4(1.0f / m_ExtentX, 1.0f / m_ExtentY, DepthLayer(9), m_ExtentZ * e));
    }
    set("IlluminationRect", Vector4(1.0f / 1792.0f, 1.0f / 896.0f, 384.0f / 1792.0f, 0.0f));
    set("IlluminationSettings", Vector4(0.009765625f, 0.01953125f, 0.0f, 0.0f));
}
