#pragma once
// The OpenGL draw action: the draw action template over IXOglDrawAction, keeping only a context
// that answers IXOglRenderContext. Its class record derives from XDrawAction's, so the generic
// bindings (matrix entries, proxies, uniforms) are inherited. World x view reaches GL through
// glLoadMatrixf in the modelview mode the render context keeps.
//
// Every traversal starts from the default texture stage on every image unit and with the
// cull-face record forgotten. The stream buffer is scratch memory for the handlers' vertex
// arrays, allocated at the first traversal and kept: allocations are 16-byte rounded pointer
// bumps, handed back all at once by resetting the fill offset.
//
// Its own handlers ("XOglDrawAction_Methods"): a shape flushes the matrices before its shader and
// geometry and then runs the post-shape callback a shader handler left; a skin shape makes its
// bone list current for the visit; a group adds its core's address to the batch key for the visit,
// so geometry drawn under different cores can be told apart.
//
// Flat-colour replacement shaders let the debug colourings tell objects or batches apart: keys
// (a shader's or a batch's identity) get indices 0 to 124 in arrival order, wrapping, and keep
// theirs only while seen in every traversal; each index has a 1 x 1 colour texture lit by a white
// ambient light, built on first use and kept.
//
// Render thread only, with the render context current.

#include "xsogl/IXOglDrawAction.h"
#include "xsogl/IXOglRenderContext.h"

#include "XS/XDrawAction.h"
#include "XS/XPsShape.h"

#include "XMath/XVector3.h"

#include "XBase/QelPtr.h"

#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <set>
#include <string>
#include <vector>

class QelArray;
class XPsShaderInstance;
class XShader;
class XSimpleShader;
class XWeightSet;

class XOglDrawAction : public IXDrawActionImpl<IXOglDrawAction, IXOglRenderContext, IID_IXOglRenderContext>
{
    XACTION_DECLARE_CLASS()

public:
    static constexpr uint32_t kDefaultStreamBufferSize = 0x20000;
    static constexpr uint32_t kNumReplacementShaders = 125;
    // Flags the geometry and texture handlers share while they set up one draw.
    enum : uint8_t
    {
        kFlagMultiTextureStage = 0x04,  // the stages leave the used unit count alone
        kFlagMultiTexCoordSet = 0x08,   // inside a multi-texture-coordinate set
    };
    // Undoes what a shader handler left in GL, once, after the shape's geometry.
    using PostShapeCallback = void (*)(XOglDrawAction* pAction, XShader* pShader);

    QEL_BEGIN_INTERFACE_MAP(XOglDrawAction)
        QEL_INTERFACE_ENTRY(IXTypedObject)
        QEL_INTERFACE_ENTRY(IXDrawAction)
        QEL_INTERFACE_ENTRY(IXOglDrawAction)
    QEL_END_INTERFACE_MAP()

    XOglDrawAction();

    HRESULT BeginApply(XContainer* pRoot) override;
    HRESULT EndApply(XContainer* pRoot) override;
    HRESULT ApplyMatrices() override;
    // With a current canvas, also makes its depth texture comparable when sampled (linear
    // filters, compare mode). A shadow pass without a canvas depth map is reported once and only
    // stored.
    HRESULT SetShadowPass(bool bShadowPass) override;

    HRESULT SetStreamBufferSize(uint32_t uBytes) override;
    uint32_t GetPrimitiveCount() override { return m_uPrimitiveCount; }
    uint32_t GetTriangleCount() override { return m_uTriangleCount; }
    uint32_t GetIndexedDrawCount() override { return m_uIndexedDrawCount; }
    bool IsWireframe() override { return m_bWireframe; }
    HRESULT SetWireframe(bool bWireframe) override;
    bool IsCullingDisabled() override { return m_bCullingDisabled; }
    HRESULT SetCullingDisabled(bool bDisabled) override;
    HRESULT ResetProgrammableState() override;

    // The index of a colouring key, marked seen in this traversal.
    uint32_t AssignReplacementIndex(uint32_t uKey);
    // The flat-colour shader of that index; null, reported, from kNumReplacementShaders on.
    QelPtr<XSimpleShader> GetReplacementShader(uint32_t uIndex);
    // The colour bytes (red, green, blue, alpha) of that index.
    static std::array<uint8_t, 4> GetReplacementColour(uint32_t uIndex);

    // Debug colourings: every distinct shader (material) or every geometry under distinct group
    // cores (batch) draws in its own flat colour while on.
    void SetMaterialColouring(bool bOn);
    void SetBatchColouring(bool bOn);
    bool IsMaterialColouring() const { return m_bMaterialColouring; }
    bool IsBatchColouring() const { return m_bBatchColouring; }

    XPsShaderInstance* GetCurrentPsInstance() const { return m_pCurrentPsInstance; }
    void SetCurrentPsInstance(XPsShaderInstance* pInstance) { m_pCurrentPsInstance = pInstance; }

    // What the drawing handlers hand one another within a shape.
    uint8_t GetFlags() const { return m_uFlags; }
    void SetFlags(uint8_t uFlags) { m_uFlags = uFlags; }
    // The current index array: its GL type, start (null: none) and count.
    void SetIndices(GLenum eType, const void* pIndices, uint32_t nCount)
    {
        m_eIndexType = eType;
        m_pIndices = pIndices;
        m_nIndexCount = nCount;
    }
    // The highest index of the current index array, checked against the vertex arrays before
    // every indexed draw.
    void SetHighestIndex(uint32_t uIndex) { m_uHighestIndex = uIndex; }
    uint32_t GetHighestIndex() const { return m_uHighestIndex; }
    GLenum GetIndexType() const { return m_eIndexType; }
    const void* GetIndices() const { return m_pIndices; }
    uint32_t GetIndexCount() const { return m_nIndexCount; }
    uint32_t GetVertexCount() const { return m_nVertexCount; }
    void SetVertexCount(uint32_t nCount) { m_nVertexCount = nCount; }
    XWeightSet* GetCurrentWeightSet() const { return m_pCurrentWeightSet; }
    void SetCurrentWeightSet(XWeightSet* pWeights) { m_pCurrentWeightSet = pWeights; }
    // Skinned on the processor, reused from draw to draw.
    std::vector<XVector3f>& SkinnedPositions() { return m_SkinnedPositions; }
    std::vector<XVector3f>& SkinnedNormals() { return m_SkinnedNormals; }
    std::vector<XVector3f>& SkinnedBinormals() { return m_SkinnedBinormals; }
    std::vector<XVector3f>& SkinnedTangents() { return m_SkinnedTangents; }
    XPsShape* GetCurrentPsShape() const { return m_pCurrentPsShape; }
    void SetCurrentPsShape(XPsShape* pShape) { m_pCurrentPsShape = pShape; }
    // The size of the image bound last.
    void SetTextureSize(uint32_t uWidth, uint32_t uHeight)
    {
        m_uTextureWidth = uWidth;
        m_uTextureHeight = uHeight;
    }
    uint32_t GetTextureWidth() const { return m_uTextureWidth; }
    uint32_t GetTextureHeight() const { return m_uTextureHeight; }
    uint32_t GetTextureParameterCount() const { return m_nTextureParameterCount; }
    void SetTextureParameterCount(uint32_t nCount) { m_nTextureParameterCount = nCount; }
    // The programs bound last (program ids of port/cg; 0: none).
    uint32_t GetCurrentVertexProgram() const { return m_uCurrentVertexProgram; }
    uint32_t GetCurrentFragmentProgram() const { return m_uCurrentFragmentProgram; }
    void SetCurrentPrograms(uint32_t uVertex, uint32_t uFragment)
    {
        m_uCurrentVertexProgram = uVertex;
        m_uCurrentFragmentProgram = uFragment;
    }
    HRESULT SetScreenCopySize(uint32_t uWidth, uint32_t uHeight) override;
    // The screen copy's size, shared by every draw action; 0 until set.
    static void GetScreenCopySize(uint32_t* puWidth, uint32_t* puHeight);

    // Scratch memory from the stream buffer, 16-byte aligned relative to its start. An allocation
    // that reaches the buffer's end is reported; one that would pass it answers null.
    void* AllocStreamBuffer(uint32_t uBytes);
    void ResetStreamBuffer() { m_uStreamFillOffset = 0; }
    uint32_t GetStreamBufferSize() const { return m_uStreamBufferSize; }

    // Faults in drawn data are reported once per action and kind: true the first time.
    enum : uint32_t
    {
        kReportIndexRange = 0x01,
        kReportSkinData = 0x02,
        kReportLevelData = 0x04,
        kReportEnumeration = 0x08,
        kReportMissingStage = 0x10,
        kReportSpriteArrays = 0x20,
        kReportFontPage = 0x40,
        kReportImageFormat = 0x80,
        kReportPrimitiveCount = 0x100,
        kReportStreamFormat = 0x200,
        kReportParticleClasses = 0x400,
        kReportParticleArrays = 0x800,
        kReportParticleMesh = 0x1000,
    };
    bool FirstReport(uint32_t uKind)
    {
        const bool bFirst = (m_uReported & uKind) == 0;
        m_uReported |= uKind;
        return bFirst;
    }

    // What the programmable-shader handlers hand one another within a shape. Handle lists of
    // geometry and textures drawn outside a programmable shape (a font page, a set under a plain
    // shape) live here and are looked up at every such draw.
    struct PsDrawState
    {
        uint32_t uUniformHandle = 0;  // the parameter the uniform being dispatched feeds
        uint32_t uStreamHandle = 0;   // the parameter the vertex stream being dispatched feeds
        XPsShape* pGeometryShape = nullptr;  // the shape whose geometry is being drawn (not held)
        std::vector<uint32_t> looseGeometryHandles;
        std::vector<uint32_t> looseTextureHandles;
        std::vector<uint32_t> boundTextureParameters;  // enabled by the last instance
        std::set<std::string> unresolvedNames;          // library names reported missing
    };
    PsDrawState& GetPsState() { return m_PsState; }

    void AddPrimitives(uint32_t uCount) { m_uPrimitiveCount += uCount; }
    void AddTriangles(uint32_t uCount) { m_uTriangleCount += uCount; }
    void CountIndexedDraw() { ++m_uRunningIndexedDrawCount; }

    void SetPostShapeCallback(PostShapeCallback pfnCallback) { m_pfnPostShapeCallback = pfnCallback; }
    PostShapeCallback GetPostShapeCallback() const { return m_pfnPostShapeCallback; }
    // The wrapping sum of the enclosing groups' core addresses.
    uint32_t GetBatchKey() const { return m_uBatchKey; }
    // The bones of the skin shape being drawn (null outside one) and the count last set.
    const QelArray* GetCurrentBones() const { return m_pCurrentBones; }
    uint32_t GetBoneCount() const { return m_uBoneCount; }

protected:
    ~XOglDrawAction() override = default;

private:
    static HRESULT ShapeMethod(XActionBase* pAction, XContainer* pContainer);
    static HRESULT GroupMethod(XActionBase* pAction, XContainer* pContainer);
    static HRESULT SkinShapeMethod(XActionBase* pAction, XContainer* pContainer);

    friend void RegisterOglDrawActionMethods();

    struct ReplacementKey
    {
        uint32_t uKey;
        uint32_t uIndex;
        bool bUsed;
    };

    std::unique_ptr<uint8_t[]> m_pStreamBuffer;
    uint32_t m_uStreamBufferSize;
    uint32_t m_uStreamFillOffset;
    uint32_t m_uPrimitiveCount;
    uint32_t m_uTriangleCount;
    uint32_t m_uIndexedDrawCount;
    uint32_t m_uRunningIndexedDrawCount;
    PostShapeCallback m_pfnPostShapeCallback;
    const QelArray* m_pCurrentBones;
    uint32_t m_uBoneCount;
    uint32_t m_uBatchKey;
    std::deque<ReplacementKey> m_Keys;  // newest first
    std::array<QelPtr<XSimpleShader>, kNumReplacementShaders> m_ReplacementShaders;
    uint32_t m_uNextReplacementIndex;
    XPsShaderInstance* m_pCurrentPsInstance;  // not held
    QelPtr<XPsShape> m_pCurrentPsShape;
    XWeightSet* m_pCurrentWeightSet;  // not held
    const void* m_pIndices;
    GLenum m_eIndexType;
    uint32_t m_nIndexCount;
    uint32_t m_uHighestIndex;
    uint32_t m_uTextureWidth;
    uint32_t m_uTextureHeight;
    uint32_t m_uReported;
    uint32_t m_nVertexCount;
    uint32_t m_nTextureParameterCount;
    uint32_t m_uCurrentVertexProgram;
    uint32_t m_uCurrentFragmentProgram;
    std::vector<XVector3f> m_SkinnedPositions;
    std::vector<XVector3f> m_SkinnedNormals;
    std::vector<XVector3f> m_SkinnedBinormals;
    std::vector<XVector3f> m_SkinnedTangents;
    PsDrawState m_PsState;
    uint8_t m_uFlags;
    bool m_bWireframe;
    bool m_bCullingDisabled;
    bool m_bReportedShadowWithoutDepth;
    bool m_bMaterialColouring;
    bool m_bBatchColouring;
};

// Hands "XOglDrawAction_Methods" to the component registry; once, before the engine starts.
void RegisterOglDrawActionMethods();
