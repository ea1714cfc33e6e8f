#pragma once
// The 3-D landscape: the destructible landscape drawn as a relief seen from the front. Every
// landscape pixel has a front and a back depth in two 16-bit height maps (row 0 at the bottom);
// a mesh cut into 64 x 64-cell sections in three levels of detail takes its depths from them, and
// a normal-and-illumination image (one texel per mesh vertex position) is computed from the front
// map and the span array.
//
// Edits change samples at once and queue sections on four job lists (vertices, texels,
// smoothing, coarse levels); Update drains one section of each list per frame, so the cost of a
// gouge is spread over later frames. Vertices are four int16 components (x, y, front depth, back
// depth), world units times 30, in the arrays the vertex data sets carry. Everything here runs in
// single precision with each step rounded in the written order: craters and dents feed the front
// map, which is part of every match snapshot.
//
// There is at most one renderer: g_pLodLand (the landscape base's) and GetInstance() (set by the
// constructor, cleared by the destructor) both name it.

#include "Landscape/DepthLayers.h"
#include "Landscape/ILandscape3D.h"

#include "XBase/QelPtr.h"
#include "XBase/QelTypes.h"
#include "XBase/XString.h"

#include <array>
#include <cstdint>
#include <vector>

class IXResourceInstance;
struct SceneLayerCallback;
class XAttribute;
class XCustomInstance;
class XGroup;
class XImage;
class XOglTextureMap;
class XPsGeoBatch;
class XPsGeoSet;
class XPsMultiShape;
class XPsProgReference;
class XPsShaderInstance;
class XPsShaderPrototype;
class XPsTextureReference;
class XPsVertexDataSet;
class XUniformFloat;
class XUniformInstance;
class XUniformVector4f;

// The landscape's light direction (three floats), worked out by UpdateShaderConstants; the smoke
// passes read it.
extern float g_LandscapeLightDir[3];

class Landscape3D : public ILandscape3D
{
public:
    static constexpr int32_t ktd = 64;            // cells per section side
    static constexpr int32_t kSectionVertices = ktd + 1;
    static constexpr uint32_t kLevels = 3;
    static constexpr uint32_t kHighLOD = 0;
    static constexpr uint32_t kLowLOD = 1;
    static constexpr uint32_t kVeryLowLOD = 2;
    static constexpr float kVertexScale = 30.0f;
    static constexpr int32_t kSectionsX = 64;     // blocks per side of the snapshot layout
    static constexpr int32_t kSectionsY = 64;
    // Front value of indestructible land, and of plain land built from the spans.
    static constexpr uint16_t kIndestructibleHeight = 32466;
    static constexpr uint16_t kFullHeight = 32766;
    static constexpr uint16_t kDepthMask = 0x7FFF;

    // (section column, section row).
    struct JobPair
    {
        int32_t x;
        int32_t y;
        bool operator==(const JobPair&) const = default;
    };
    // A job list: pairs in the order added, each at most once.
    class JobList
    {
    public:
        void Add(int32_t x, int32_t y);
        bool Empty() const { return m_Pairs.empty(); }
        const JobPair& Front() const { return m_Pairs.front(); }
        void PopFront() { m_Pairs.erase(m_Pairs.begin()); }
        void Clear() { m_Pairs.clear(); }
        const std::vector<JobPair>& Pairs() const { return m_Pairs; }

    private:
        std::vector<JobPair> m_Pairs;
    };

    // One section at one level of detail. The vertices are laid out as the vertex data set
    // carries them; the index table is the level's shared one. The GPU objects exist while a
    // scene engine runs; gpuStale says the vertex data set has not yet been given the vertices.
    struct LandscapeSection
    {
        std::vector<int16_t> vertices;
        uint32_t indexCount = 0;
        float centre[3] = {0.0f, 0.0f, 0.0f};
        uint8_t mainVisible = 0;
        uint8_t shadowVisible = 0;
        QelPtr<XPsGeoSet> pGeoSet;
        QelPtr<XPsVertexDataSet> pVertexData;
        QelPtr<XPsGeoBatch> pMainBatch;
        QelPtr<XPsGeoBatch> pShadowBatch;
        QelPtr<XUniformVector4f> pShortScaler;
        bool gpuStale = false;
    };

    // The view rectangle a culling pass compares against (view space; divided by the distance
    // for the perspective pass).
    struct ViewRect
    {
        float left;
        float right;
        float bottom;
        float top;
    };

    Landscape3D();
    ~Landscape3D() override;
    Landscape3D(const Landscape3D&) = delete;
    Landscape3D& operator=(const Landscape3D&) = delete;

    static Landscape3D* GetInstance() { return c_pInstance; }
    // The factory BaseLandscape::CreateLandscape uses once the game installs it.
    static ILandscape3D* Create();

    // ---- ILandscape3D: set-up, height maps and snapshots.
    void Init(float extentX, float extentY, float extentZ, int32_t resX, int32_t resY, uint32_t fort,
              bool obstructionMap, bool shadowMap, bool fastShader) override;
    void SetCraterScale(float scale) override { m_fCraterScale = scale; }
    void LoadLevelHeightMap(const uint16_t* pSamples) override;
    void LoadFortHeightMap(const uint16_t* pSamples, uint32_t width, uint32_t rows, uint32_t firstColumn) override;
    void SetHeightMaps(const BaseLandscape* pLandscape, const uint16_t* pFront, const uint16_t* pBack,
                       uint32_t width, uint32_t height, bool smooth) override;
    void BuildFromLandscape(const BaseLandscape* pLandscape) override;
    void RebuildVertices(uint32_t map, bool smooth) override;
    uint32_t GetSnapshotSize() const override { return m_HeightMapMemSize; }
    void Snapshot(uint8_t* pBuffer, uint32_t size) const override;
    void Restore(const uint8_t* pBuffer, uint32_t size) override;

    // ---- ILandscape3D: edits and texels.
    void AddCrater(float x, float y, float radius, const SpanArray* pSpans) override;
    void AddDent(float x, float y, float radius) override;
    void RaiseRegion(int32_t x0, int32_t y0, int32_t x1, int32_t y1, SpanArray* pSpans) override;
    void PunchColumn(int32_t x, int32_t y0, int32_t y1) override;
    void Clear() override;
    void DrawColumn(int32_t yEnd, int32_t yStart, int32_t x, uint32_t mode, bool erase) override;
    void DrawRect(float x, float y, float width, float height, uint32_t mode, bool erase) override;
    void UpdateTextureRegion(int32_t x0, int32_t y0, int32_t x1, int32_t y1, const SpanArray* pSpans) override;
    void UpdateWholeTexture() override;
    void MarkIndestructibleColumn(int32_t x, const SpanArray* pSpans) override;
    void LoadLandTextures() override;
    void LoadFortTextures() override;
    void LoadPreviewTextures(const char* pszPrefix) override;

    // ---- ILandscape3D: what the landscape manager drives.
    void SetIsCavern(float value) override;
    uint16_t* GetFrontHeightMap() override { return m_FrontMap.data(); }
    uint16_t* GetBackHeightMap() override { return m_BackMap.data(); }
    uint32_t GetHeightMapWidth() const override { return m_nAXxktd2; }
    uint32_t GetHeightMapHeight() const override { return m_nAYxktd2; }
    float GetDepthLayer(uint32_t index) const override;
    int32_t GetMeshWidth() const override { return m_nResX; }
    int32_t GetMeshHeight() const override { return m_nResY; }
    void SetVisible(bool visible) override { m_bVisible = visible; }
    bool IsVisible() const override { return m_bVisible; }
    void SetLODDistanceValues(float first, float second, float third) override;
    bool UsesFastShader() const override { return m_bFastShader; }
    void SetColourScale(float scale) override;
    void SetShadowIntensity(float intensity) override { m_ShadowIntensity = intensity; }
    void SetLightDirection(const XVector3f& direction) override;
    void Update(IXCamera* pView, IXCamera* pLightView, float waterLevel) override;

    // ---- Set-up of the depth layers and the level distances.
    void SetDepthLayers(float front, float middle, float back);
    void SetLODDistances(float close, float mid, float far);
    const float* GetLODDistances() const { return m_fLODDistances; }
    uint32_t SelectLOD(float camZ);
    uint32_t GetCurrentLOD() const { return m_uCurrentLOD; }

    // ---- Mesh.
    int32_t GetSectionsX() const { return m_SectionsX; }
    int32_t GetSectionsY() const { return m_SectionsY; }
    int32_t GetVertexColumns() const { return m_VertexColumns; }
    int32_t GetVertexRows() const { return m_VertexRows; }
    LandscapeSection* GetSection(uint32_t level, int32_t sx, int32_t sy);
    // The level-0 vertex at global vertex column x and row y, in world units; outside the mesh
    // (x, y, 0, 0).
    std::array<float, 4> ReadVertex(int32_t x, int32_t y) const;
    std::array<float, 4> ReadCoarsestVertex(int32_t x, int32_t y) const;
    std::array<float, 4> ReadLowVertexCached(int32_t x, int32_t y);
    // Writes the level-0 vertex (times 30) and every border copy of it.
    void WriteVertex(int32_t x, int32_t y, const std::array<float, 4>& value);
    void RebuildSectionVertices();
    void RebuildLowLOD(bool one, bool fromVertexJobs);
    void RebuildVeryLowLOD(bool one, bool fromVertexJobs);
    void SmoothSections(bool one);

    // The shared per-level tables: the strip's indices (compact for the coarse levels), the
    // level-0 vertices each level uses (ascending), and whether a level uses a level-0 vertex.
    static const std::vector<uint16_t>& GetLODIndices(uint32_t level);
    static const std::vector<uint16_t>& GetLODUsedVertices(uint32_t level);
    static bool LODUsesVertex(uint32_t level, uint32_t vertex);

    // ---- Jobs.
    void MarkAllSectionsDirty();
    void MarkSectionDirty(int32_t sx, int32_t sy);
    void QueueAllLODRebuilds();
    const JobList& GetVertexJobs() const { return m_VertexJobs; }
    const JobList& GetTextureJobs() const { return m_TextureJobs; }
    const JobList& GetSmoothJobs() const { return m_SmoothJobs; }
    const JobList& GetLODJobs() const { return m_LODJobs; }

    // ---- Culling over the current level's sections. The matrix is the view (row vectors, flat
    // as m[0] .. m[15]).
    void CullMainSections(const float* pView, const ViewRect& rect, float waterLevel);
    void CullShadowSections(const float* pView, const ViewRect& rect, float waterLevel);

    // ---- Drawing. The custom-geometry callback the game registers as "CreateLandscapeGeometry":
    // keeps the "Landscape" instance's group as the renderer's. Answers 0.
    static HRESULT OnCreateLandscapeGeometry(XCustomInstance* pInstance);
    // Shows or hides the "Landscape" instance and refills both multi-shapes with the batches of
    // the sections the culling kept; hands changed vertices to their data sets first.
    void RebuildBatches();
    XGroup* GetGroup() const;
    IXResourceInstance* GetLandscapeInstance() const { return m_pLandscapeInstance; }
    XPsShaderInstance* GetShaderInstance(bool main) const;
    XPsMultiShape* GetMultiShape(bool main) const;

    // ---- Shader constants.
    void UpdateShaderConstants();
    // The render-pass script's function "UpdateLandscape": the renderer's shader constants, when
    // there is a renderer. Its text argument means nothing here.
    static void UpdateLandscapeHook(SceneLayerCallback* pCall, XString argument);
    XUniformFloat* GetFloatUniform(const char* pszName) const;
    XUniformVector4f* GetVectorUniform(const char* pszName) const;

    // The render-state attributes each shader instance gets: the main one's (which also writes
    // depth) and the shadow one's.
    const std::vector<QelPtr<XAttribute>>& GetRenderAttributes(bool main) const
    {
        return main ? m_MainAttributes : m_ShadowAttributes;
    }

    // ---- The normal-and-illumination image: nResY texels wide, nResX high, texel (x, y) at
    // x * nResY + y, four bytes each.
    XImage* GetNormalImage() const;
    XOglTextureMap* GetNormalTexture() const;
    const uint8_t* GetTexel(int32_t x, int32_t y) const;

    // ---- Fort images: copies the right fort's halves into the left fort's images.
    struct CopyRect
    {
        XImage* pImageSrc;
        XImage* pImageDest;
        uint32_t destPitch;
        uint32_t srcPitch;
        uint32_t srcFirstRow;
        uint32_t srcFirstColumn;
        uint32_t srcEndColumn;
        uint32_t srcEndRow;
        uint32_t destFirstRow;
        uint32_t destFirstColumn;
    };
    static void CopyFortHalves(XImage* pFortD, XImage* pFortN, XImage* pRightD, XImage* pRightN);
    static void CopyTexelRect(const CopyRect* pCopyData);
    static void CopyBlockRect(const CopyRect* pCopyData);

    float GetCraterScale() const { return m_fCraterScale; }
    float GetShadowIntensity() const { return m_ShadowIntensity; }

private:
    struct NamedFloat
    {
        const char* pszName;
        QelPtr<XUniformFloat> pUniform;
    };
    struct NamedVector
    {
        const char* pszName;
        QelPtr<XUniformVector4f> pUniform;
    };

    static void BuildLODIndexTables();
    // The height maps' size as signed values, for sample arithmetic.
    int32_t MapW() const { return static_cast<int32_t>(m_nAXxktd2); }
    int32_t MapH() const { return static_cast<int32_t>(m_nAYxktd2); }
    static void FreeLODIndexTables();

    uint16_t& Front(int32_t column, int32_t row) { return m_FrontMap[static_cast<size_t>(row) * MapW() + column]; }
    uint16_t& Back(int32_t column, int32_t row) { return m_BackMap[static_cast<size_t>(row) * MapW() + column]; }
    bool HasSection(int32_t sx, int32_t sy) const { return sx >= 0 && sy >= 0 && sx < m_SectionsX && sy < m_SectionsY; }
    void QueueSection(int32_t sx, int32_t sy);
    void QueueSampleSection(int32_t column, int32_t row) { QueueSection(column / 128, row / 128); }

    void CreateSections();
    void CreateUniforms(bool fort);
    // The GPU side of Init (Landscape3DGpu.cpp); each step needs the object manager, and what
    // comes from the graphical resource manager needs that too.
    void CreateLandscapeInstance();
    void CreateTextureReferences(bool fort);
    void CreatePrograms(bool fort, bool fastShader);
    void CreateShaderInstances();
    void AttachUniforms(bool fastShader);
    void BindInitialTextures(bool fort);
    void AttachNormalMapTextures(bool obstructionMap, bool shadowMap);
    void CreateMultiShapes();
    void CreateSectionObjects(uint32_t level, LandscapeSection& section);
    // Binds the named bitmap's texture map to a texture reference; "DummyTexture" stands in when
    // bDummy is set and the bitmap is missing. False when the bitmap is missing.
    bool BindTexture(uint32_t reference, const char* pszBitmap, bool bDummy);
    void MarkSectionModified(uint32_t level, int32_t sx, int32_t sy);
    void UploadStaleSections();
    void CreateRenderAttributes();
    void CreateNormalImage();
    void ClearNormalImage();
    uint8_t* NormalTexels();

    // Vertex storage: (section, local) copies of a global vertex position.
    template <class Fn>
    void ForEachCopy(int32_t x, int32_t y, Fn&& fn) const;
    int16_t* VertexAt(uint32_t level, int32_t sx, int32_t sy, int32_t n, int32_t k);
    const int16_t* VertexAt(uint32_t level, int32_t sx, int32_t sy, int32_t n, int32_t k) const;
    std::array<float, 4> ReadLevelVertex(uint32_t level, int32_t x, int32_t y, bool* pHeld) const;
    // The front depth of ReadVertex alone, for the smoothing passes.
    float ReadFrontDepth(int32_t x, int32_t y) const;
    void WriteFrontDepth(int32_t x, int32_t y, float depth);
    void WriteSectionPositions(int32_t sx, int32_t sy);
    int16_t SampleDepth(const std::vector<uint16_t>& map, int32_t sx, int32_t sy, int32_t n, int32_t k) const;
    void RebuildCoarseLevel(uint32_t level, bool one, bool fromVertexJobs);
    // A coarse section's vertices from the finest level, then the vertices with one outlying
    // neighbour (or an adjacent pair) moved to the average beside it.
    void CopyCoarseSection(uint32_t level, int32_t sx, int32_t sy);
    void EvenCoarseSection(uint32_t level, int32_t sx, int32_t sy);
    void SmoothRange(int32_t x0, int32_t x1, int32_t y0, int32_t y1);

    void CarveBowl(float x, float y, float radius, const SpanArray* pSpans, bool checkSpans);
    float DepthLayer(uint32_t index) const { return m_DepthLayers.values[index]; }

    void CullSections(const float* pView, const ViewRect& rect, float waterLevel, bool perspective);
    void UpdateCamera(IXCamera* pView, IXCamera* pLightView, float waterLevel);

    static Landscape3D* c_pInstance;

    DepthLayers m_DepthLayers{};
    std::vector<LandscapeSection> m_Sections[kLevels];
    int32_t m_SectionsX = 0;
    int32_t m_SectionsY = 0;
    int32_t m_VertexColumns = 0;
    int32_t m_VertexRows = 0;
    uint32_t m_nAXxktd2 = 0;
    uint32_t m_nAYxktd2 = 0;
    std::vector<uint16_t> m_FrontMap;
    std::vector<uint16_t> m_BackMap;
    uint32_t m_HeightMapMemSize = 0;
    QelPtr<XOglTextureMap> m_pNormalTexture;
    QelPtr<XImage> m_pNormalImage;
    float m_ExtentX = 0.0f;
    float m_ExtentY = 0.0f;
    float m_ExtentZ = 0.0f;
    float m_SectionWidth = 0.0f;
    float m_SectionHeight = 0.0f;
    float m_WorldDepth = 0.0f;
    float m_fCraterScale = 1.0f;
    float m_LightAngles[3] = {-0.891f, 0.68f, 0.02f};
    bool m_bVisible = false;
    bool m_bFastShader = false;
    bool m_bFort = false;
    float m_ShadowIntensity = 1.0f;
    JobList m_VertexJobs;
    JobList m_TextureJobs;
    JobList m_SmoothJobs;
    JobList m_LODJobs;
    int32_t m_nResX = 0;
    int32_t m_nResY = 0;
    std::vector<QelPtr<XAttribute>> m_MainAttributes;
    std::vector<QelPtr<XAttribute>> m_ShadowAttributes;
    std::vector<NamedFloat> m_FloatUniforms;
    std::vector<NamedVector> m_VectorUniforms;
    float m_LightTweakColours[6][4] = {};
    uint32_t m_uCurrentLOD = 0;
    float m_fLODDistances[3] = {-1.0f, -1.0f, -1.0f};

    // The level-1 read cache: key x + 1024 y, slot (x + 32 y) mod 256.
    struct CachedVertex
    {
        int32_t key;
        std::array<float, 4> value;
    };
    std::array<CachedVertex, 256> m_LowCache{};

    // ---- The GPU side: the "Landscape" instance and its group, the programs, the two shader
    // instances and multi-shapes, the theme's texture references and the normal map's.
    enum TextureReference : uint32_t
    {
        kMainMap_D,
        kMainMap_N,
        kMainMap_Mat,
        kMainMap_Indestructible_D,
        kMainMap_Indestructible_N,
        kSideMap,
        kTextureReferences
    };
    QelPtr<IXResourceInstance> m_pLandscapeInstance;
    QelPtr<XGroup> m_pGroup;
    QelPtr<XPsProgReference> m_pRenderLodLandProg;
    QelPtr<XPsProgReference> m_pTransformLodLandProg;
    QelPtr<XPsProgReference> m_pRenderLodLandShadowProg;
    QelPtr<XPsProgReference> m_pTransformLodLandShadowProg;
    QelPtr<XPsShaderInstance> m_pMainInstance;
    QelPtr<XPsShaderInstance> m_pShadowInstance;
    QelPtr<XPsMultiShape> m_pMainShape;
    QelPtr<XPsMultiShape> m_pShadowShape;
    QelPtr<XPsTextureReference> m_pTextures[kTextureReferences];
    std::vector<QelPtr<XPsTextureReference>> m_NormalMapTextures;
};
