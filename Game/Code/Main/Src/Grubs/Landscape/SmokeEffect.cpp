// The smoke passes: the instances and their layers' cameras, the smoke, blur and blit geometry,
// the blur offsets, the strips of the final quad, the smoke-input area and the per-frame canvas
// swap. The final combination is SmokeEffectFinal.cpp.

#include "Grubs/Landscape/SmokeEffect.h"

#include "Grubs/Game/GameRenderAccess.h"
#include "Grubs/Landscape/SmokeEffectObjects.h"

#include "Landscape/BaseLandscape.h"

#include "XRm/SceneScript.h"

#include "XS/XCamera.h"
#include "XS/XFullScreenQuad.h"
#include "XS/XImage.h"
#include "XS/XIndexArray.h"
#include "XS/XPsGeoSet.h"
#include "XS/XPsShape.h"
#include "XS/XRenderAttributes.h"
#include "XS/XTextureMap.h"
#include "xsogl/IXOglRenderContext.h"

#include "XBase/QelTypes.h"

#include <cstdio>
#include <cstring>
#include <vector>

using namespace SmokeObjects;

namespace {

// Process-wide, as the passes are: one smoke pass, one pair of canvases.
uint32_t g_uSmokePingPong = 0;
// How many strip columns have been written. BuildSmokeStrips returns early while this matches
// kStripCount, and the destructor sets it back to 0 so that the next instance fills its own
// buffers.
uint32_t g_uSmokeStripsBuilt = 0;
// Kept outside the class instance, so it would outlive one; the constructor puts the start value
// back.
XCameraFrustum g_SmokeProjection = SmokeEffect::kStartProjection;
// Numbers the blur shapes, giving each its own name: Blur_0, Blur_1 and so on.
uint32_t g_uBlurShapeCounter = 0;

// The layers the post-process quads are drawn on, all with the camera of "PostProcess:Gui1".
constexpr const char* kPostProcessQuadLayers[] = {
    "SmokeProcessing:SmokeProcessing", "BlurDownSample:Blit", "MainBack:BlitBackground", "VerticalBlur:Blur",
    "HorizontalBlur:Blur",             "VerticalBlur2:Blur",  "HorizontalBlur2:Blur",
};

// What CreateInstances needs for one slot: the resource to instantiate, the layer it is drawn on
// and the surface its geometry samples.
struct BlitInstanceRow
{
    const char* pszResource;
    const char* pszLayers;
    // Copied to m_BlitSource or m_BlurSource before the instance is created, where the geometry
    // builder picks it up as the colour texture.
    const char* pszSource;
};

// By slot.
constexpr BlitInstanceRow kBlitInstanceRows[SmokeEffect::kSlotCount] = {
    {"Blit", "MainBack:BlitBackground", "OSC"}, {"Blit", "BlurDownSample:Blit", "OSC"},
    {"Blur", "VerticalBlur:Blur", "BlurCol1"},   {"Blur", "HorizontalBlur:Blur", "BlurCol2"},
    {"Blur", "VerticalBlur2:Blur", "BlurCol1"},  {"Blur", "HorizontalBlur2:Blur", "BlurCol2"},
};

// Returns null when there is no resource manager, so callers have to allow for a missing instance.
QelPtr<IXResourceInstance> CreateSmokeInstance(const char* pszResource, const char* pszLayers)
{
    QelPtr<IXResourceInstance> pInstance;
    if (XGraphicalResourceManager* pManager = XGraphicalResourceManager::GetInstancePtr())
        pManager->CreateInstance(pszResource, pInstance, XString(pszLayers), false);
    return pInstance;
}

void SetVectorValue(XUniformVector4f* pUniform, const std::array<float, 4>& v)
{
    // A slot whose geometry was never built has no uniform, and setting its value is then skipped.
    if (!pUniform) return;
    XVector4f value;
    value.Set(v[0], v[1], v[2], v[3]);
    pUniform->SetValue(value);
}

// Replaces the shader's texture bound to the sampler with the given one.
void SwapSmokeTexture(XPsShaderInstance* pShader, const char* pszSampler, XPsTextureReference* pTexture)
{
    uint32_t n = 0;
    if (pShader && pTexture && XPsShaderInstance::FindTexture(pShader, pszSampler, &n)) pShader->SetTexture(n, pTexture);
}

// Points the smoke pass at another canvas. A missing script, pass or canvas leaves things as they
// are, and the index is set only when it differs.
void SetSmokeCanvas(SceneScript* pScript, const char* pszCanvas)
{
    ScenePass* pPass = pScript ? pScript->FindPass("SmokeProcessing") : nullptr;
    const int32_t iCanvas = pScript ? pScript->FindCanvasIndex(pszCanvas) : -1;
    if (pPass && iCanvas >= 0 && pPass->GetCanvasIndex() != iCanvas) pPass->SetCanvasIndex(iCanvas);
}

void RedrawLandscape()
{
    if (BaseLandscape* pLandscape = BaseLandscape::GetInstance()) pLandscape->m_bRedraw = true;
}

}  // namespace

// ---- Life ------------------------------------------------------------------------------------

SmokeEffect::SmokeEffect()
{
    if (c_pTheInstance != nullptr) QelAssertFailed(__FILE__, __LINE__, "c_pTheInstance == 0");
    // Must be set before CreateInstances, because the static geometry callbacks reach the object
    // only through this pointer and build nothing while it is null.
    c_pTheInstance = this;
    g_SmokeProjection = kStartProjection;
    CreateInstances();
}

SmokeEffect::~SmokeEffect()
{
    if (c_pTheInstance == nullptr) QelAssertFailed(__FILE__, __LINE__, "c_pTheInstance");
    // Cleared only by the instance that holds it, so destroying another one does not disconnect
    // the current one.
    if (c_pTheInstance == this) c_pTheInstance = nullptr;
    g_uSmokeStripsBuilt = 0;
}

// Creates the smoke, blit and blur instances and then the final combination. The geometry
// callbacks receive only the custom instance, so settings for each build are passed through
// members that must be filled in just before its creation. Smoke, blit and blur instances that
// already exist are kept.
void SmokeEffect::CreateInstances()
{
    m_Transition = {0.5f, 0.5f, 2.0f, 0.0f};
    m_TransitionColour = {0.2f, 0.15f, 0.1f, 1.0f};

    if (!m_pSmokeInstance) {
        m_pSmokeInstance = CreateSmokeInstance("SmokeProcessing", "SmokeProcessing:SmokeProcessing");
        if (!m_pSmokeInstance) QelAssertFailed(__FILE__, __LINE__, "m_pSmokeInst");
    }
    for (uint32_t uSlot = 0; uSlot < kSlotCount; ++uSlot) {
        if (m_pBlitInstances[uSlot]) continue;
        const BlitInstanceRow& row = kBlitInstanceRows[uSlot];
        // The resource name decides which builder will run, and so which source member it reads.
        // Blits in this table copy both depth and colour.
        if (std::strcmp(row.pszResource, "Blit") == 0) {
            m_BlitSource = row.pszSource;
            SetBlitFlags(true, true);
        } else {
            m_BlurSource = row.pszSource;
        }
        std::array<float, 4> value{};
        // The result is ignored on purpose of order: value starts as zeros and is written only on
        // success, so without surfaces the uniform begins at zero and UpdateBlurOffsets can fill
        // it later.
        BlurOffsetValue(static_cast<eBlitSlot>(uSlot), value);
        SetBlitParameters(value[0], value[1], value[2], value[3]);
        // Tells the builder which entry of m_BlurOffsets should keep the uniform it makes.
        m_nBuildingSlot = static_cast<int32_t>(uSlot);
        m_pBlitInstances[uSlot] = CreateSmokeInstance(row.pszResource, row.pszLayers);
        // Back to -1 so that geometry built outside this loop, such as that of MakeDepthBlit, does
        // not replace a slot's uniform.
        m_nBuildingSlot = -1;
    }
    // Created after the smoke instance, whose build makes the strip's texture coordinates and
    // indices.
    m_pCombineInstance = CreateSmokeInstance("Combine", "PostProcess:CombineLayers");
    ResetPasses();
    // Comes last because it fills buffers made during the builds above. It records the strips as
    // built even if a buffer is absent, so running it earlier would leave later buffers empty.
    BuildSmokeStrips();
}

// ---- Passes, cameras and the smoke-input area --------------------------------------------------

void SmokeEffect::ResetPasses()
{
    SceneScript* pScript = GameRender::GetSceneScript();
    if (pScript) {
        IXCamera* pGui = GameRender::GetLayerCamera("PostProcess:Gui1");
        for (const char* pszLayer : kPostProcessQuadLayers) GameRender::SetLayerCamera(pszLayer, pGui);
        GameRender::SetLayerCamera("PostProcess:CombineLayers", GameRender::GetLayerCamera("Main:Landscape"));
    }
    // The ping-pong value and the canvas have to agree: Step draws to Smoke1 when the value is 0
    // and to Smoke2 when it is 1.
    g_uSmokePingPong = 0;
    SetSmokeCanvas(pScript, "Smoke1");
    if (ScenePass* pClear = pScript ? pScript->FindPass("InitialSmokeClear") : nullptr) pClear->SetEnabled(true);
}

void SmokeEffect::OnScreenReset(int32_t nWidth, int32_t nHeight)
{
    ResetPasses();
    m_nScreenWidth = nWidth;
    m_nScreenHeight = nHeight;
    // Surface sizes may have changed with the screen, so Step is told to send the new resolution
    // and work out the blur offsets again.
    m_bNeedsSetUp = 1;
    SetForegroundParticles();
}

uint32_t SmokeEffect::GetPingPong() const
{
    return g_uSmokePingPong;
}

const XCameraFrustum& SmokeEffect::GetSmokeProjection() const
{
    return g_SmokeProjection;
}

void SmokeEffect::SetSmokeScene(bool bSmall)
{
    // Only the stored projection changes here; the SetForegroundParticles call below carries it to
    // the input camera and the final quad's texture coordinates.
    g_SmokeProjection = bSmall ? kSmallProjection : kLargeProjection;
    if (!bSmall) RedrawLandscape();
    SetForegroundParticles();
}

void SmokeEffect::SetSmokeScroll(float fOffset)
{
    // Moves a window 896 units high: an offset of 100 gives -100 to 796. The left and right edges
    // are not touched.
    g_SmokeProjection.fBottom = 0.0f - fOffset;
    g_SmokeProjection.fTop = 896.0f - fOffset;
    RedrawLandscape();
}

// Applies the current projection in two places that must agree: the camera that draws the smoke
// input, and the texture coordinates with which the final quad samples the result. If only one
// changed, the smoke would shift against the landscape.
void SmokeEffect::SetForegroundParticles()
{
    const XCameraFrustum& p = g_SmokeProjection;
    if (GameRender::GetSceneScript())
        if (IXCamera* pCamera = GameRender::GetLayerCamera("RenderSmokeInput:ForegroundParticles")) pCamera->SetFrustum(p);
    // The coordinates exist only once BuildSmokeGeometry has made them; until then just the camera
    // is updated.
    if (!m_pStripTexCoords) return;
    // The final quad's corners (x -1024 .. 2048, y -1024 .. 1024) as the input camera sees them.
    const float u0 = (-1024.0f - p.fLeft) / (p.fRight - p.fLeft);
    // Each coordinate is the corner's position as a fraction of the projection, so corners outside
    // it fall below 0 or above 1. For a range of 0 to 1024 in X, u0 is -1 and u1 is 2.
    const float u1 = (2048.0f - p.fLeft) / (p.fRight - p.fLeft);
    const float v0 = (-1024.0f - p.fBottom) / (p.fTop - p.fBottom);
    // With bottom 0 and top 896, as an unscrolled SetSmokeScroll leaves them, v0 is about -1.143
    // and v1 about 1.143.
    const float v1 = (1024.0f - p.fBottom) / (p.fTop - p.fBottom);
    // Left pair first, then right, each from bottom to top. This is the vertex order
    // BuildSmokeStrips uses for its positions and indices, and another order would twist the quad.
    const float uv[8] = {u0, v0, u0, v1, u1, v0, u1, v1};
    std::memcpy(m_pStripTexCoords->EditData(sizeof(uv)), uv, sizeof(uv));
    m_pStripTexCoords->SetElementCount(4);
    m_pStripTexCoords->SetChanged();
}

// Fills the final quad's vertex and index buffers as a row of columns, each a bottom and a top
// vertex. The work is done once per instance.
void SmokeEffect::BuildSmokeStrips()
{
    if (g_uSmokeStripsBuilt == kStripCount) return;
    const uint32_t n = kStripCount;
    std::vector<float> uv;
    std::vector<float> positions;
    for (uint32_t i = 0; i < n; ++i) {
        // Runs from 0 to 1 with both ends included, which needs at least two columns because of
        // the division by n - 1.
        const float f = static_cast<float>(i) / static_cast<float>(n - 1);
        const float u = 1.5f * f - 0.25f;
        // Spans -1024 to 2048 while u spans -0.25 to 1.25. The middle column, f = 0.5, lies at x =
        // 512 with u = 0.5.
        const float x = (1.5f * f - 0.5f) * 2048.0f;
        uv.insert(uv.end(), {u, -1.0f, u, 1.0f});
        // Three floats per position against two per texture coordinate; both lists gain two
        // vertices per column, so their element counts match at 2 * n.
        positions.insert(positions.end(), {x, -1024.0f, 0.0f, x, 1024.0f, 0.0f});
    }
    if (m_pStripTexCoords) {
        const auto nBytes = static_cast<uint32_t>(uv.size() * sizeof(float));
        std::memcpy(m_pStripTexCoords->EditData(nBytes), uv.data(), nBytes);
        m_pStripTexCoords->SetElementCount(static_cast<int32_t>(2 * n));
        m_pStripTexCoords->SetChanged();
    }
    if (m_pFinalPositions) {
        const auto nBytes = static_cast<uint32_t>(positions.size() * sizeof(float));
        std::memcpy(m_pFinalPositions->EditData(nBytes), positions.data(), nBytes);
        m_pFinalPositions->SetElementCount(static_cast<int32_t>(2 * n));
        m_pFinalPositions->SetChanged();
    }
    if (m_pStripIndices) {
        // The size is given in indices here, whereas the vertex sets above are given bytes.
        uint16_t* pIndices = m_pStripIndices->EditData(2 * n);
        // The vertices are already in strip order, so the indices simply count up. They are 16
        // bits wide, which limits how far the column count could grow.
        for (uint32_t i = 0; i < 2 * n; ++i) pIndices[i] = static_cast<uint16_t>(i);
        m_pStripIndices->SetChanged();
    }
    g_uSmokeStripsBuilt = n;
}

// ---- Blits and blurs ---------------------------------------------------------------------------

void SmokeEffect::SetBlitFlags(bool bDepth, bool bColour)
{
    // The flags stay in force until the next call, and BuildBlitGeometry reads them to choose its
    // fragment program and textures.
    m_BlitDepth = bDepth ? 1 : 0;
    m_BlitColour = bColour ? 1 : 0;
}

void SmokeEffect::SetBlitParameters(float x, float y, float z, float w)
{
    m_BlitParameters = {x, y, z, w};
}

// Makes a depth-only blit outside the slot table. It leaves the blit flags and parameters changed,
// so code creating another blit has to set its own first.
QelPtr<IXResourceInstance> SmokeEffect::MakeDepthBlit(const char* pszLayers, const char* pszSurface)
{
    float w = 0.0f, h = 0.0f;
    // The size is also tested for being above zero because it is used as a divisor; without a
    // usable size the last two parameters are 0.
    const bool bSized = GameRender::GetSurfaceSize(GameRender::GetRenderContext(), pszSurface, w, h) && w > 0.0f && h > 0.0f;
    SetBlitFlags(true, false);
    SetBlitParameters(0.0f, 0.0f, bSized ? 1.0f / w : 0.0f, bSized ? 1.0f / h : 0.0f);
    // No slot is being built at this point, so the offset uniform is not recorded and
    // UpdateBlurOffsets will not refresh it.
    return CreateSmokeInstance("Blit", pszLayers);
}

// Works out the BlurOffset vector of one slot from the current surface sizes. Blits get a zero
// offset and the reciprocal size in the last two components; blurs get a step along one axis and
// the plain size of a second surface. On failure value is not written, which CreateInstances
// relies on.
bool SmokeEffect::BlurOffsetValue(eBlitSlot eSlot, std::array<float, 4>& value) const
{
    const QelPtr<IXOglRenderContext> pContext = GameRender::GetRenderContext();
    float w = 0.0f, h = 0.0f, w2 = 0.0f, h2 = 0.0f;
    switch (eSlot) {
    case kSlot_BlitBackground:
        if (!GameRender::GetSurfaceSize(pContext, "OSC", w, h)) return false;
        value = {0.0f, 0.0f, 1.0f / w, 1.0f / h};
        return true;
    case kSlot_BlurDownSample:
        if (!GameRender::GetSurfaceSize(pContext, "BlurCol1", w, h)) return false;
        value = {0.0f, 0.0f, 1.0f / w, 1.0f / h};
        return true;
    case kSlot_VerticalBlur:
    case kSlot_VerticalBlur2:
        if (!GameRender::GetSurfaceSize(pContext, "BlurCol1", w, h) ||
            !GameRender::GetSurfaceSize(pContext, "BlurCol2", w2, h2))
            return false;
        // The step is one texel of the sampled surface in the first pass and two in the second: at
        // a height of 360 that is 1/360 and then 2/360.
        value = {0.0f, (eSlot == kSlot_VerticalBlur ? 1.0f : 2.0f) / h, w2, h2};
        return true;
    case kSlot_HorizontalBlur:
        if (!GameRender::GetSurfaceSize(pContext, "BlurCol2", w, h) ||
            !GameRender::GetSurfaceSize(pContext, "BlurCol1", w2, h2))
            return false;
        // Same scheme along X: the step comes from BlurCol2, the surface this slot samples, and
        // the size from BlurCol1.
        value = {1.0f / w, 0.0f, w2, h2};
        return true;
    // Kept apart from the first horizontal blur because, besides the doubled step, its size comes
    // from BlurCol3 instead of BlurCol1.
    case kSlot_HorizontalBlur2:
        if (!GameRender::GetSurfaceSize(pContext, "BlurCol2", w, h) ||
            !GameRender::GetSurfaceSize(pContext, "BlurCol3", w2, h2))
            return false;
        value = {2.0f / w, 0.0f, w2, h2};
        return true;
    default:
        return false;
    }
}

// Recomputes every slot's offset and reports whether all surfaces were available. It stops at the
// first failure, with earlier slots already updated, so the caller must run it again in full.
bool SmokeEffect::UpdateBlurOffsets()
{
    for (uint32_t uSlot = 0; uSlot < kSlotCount; ++uSlot) {
        std::array<float, 4> value{};
        if (!BlurOffsetValue(static_cast<eBlitSlot>(uSlot), value)) return false;
        SetVectorValue(m_BlurOffsets[uSlot], value);
    }
    return true;
}

// ---- Geometry ----------------------------------------------------------------------------------

SmokeEffect::SharedStates& SmokeEffect::States()
{
    // Made on first use and then shared by all pass shaders. Changing one of these objects later
    // would therefore change every pass that uses it.
    if (m_pStates) return *m_pStates;
    m_pStates = std::make_unique<SharedStates>();
    SharedStates& s = *m_pStates;
    s.pCullFace = MakeSceneObject<XCullFace>();
    if (s.pCullFace) s.pCullFace->SetCullMode(kCullModeOff);
    s.pDepthTest = MakeSceneObject<XDepthTest>();
    if (s.pDepthTest) {
        // The test lets every fragment through but has to stay enabled: OpenGL writes no depth
        // while depth testing is off, and the depth blits need those writes.
        s.pDepthTest->SetCompareFunction(kCompareFunctionAlways);
        s.pDepthTest->SetEnable(true);
    }
    s.pDepthWriteOn = MakeSceneObject<XZBufferWriteEnable>();
    if (s.pDepthWriteOn) s.pDepthWriteOn->SetEnable(true);
    // Two separate objects, since the states are shared and a single one could not be on for the
    // depth blits and off for the other passes.
    s.pDepthWriteOff = MakeSceneObject<XZBufferWriteEnable>();
    if (s.pDepthWriteOff) s.pDepthWriteOff->SetEnable(false);
    s.pAlphaTest = MakeSceneObject<XAlphaTest>();
    if (s.pAlphaTest) s.pAlphaTest->SetEnable(false);
    s.pBlend = MakeSceneObject<XBlendModeGL>();
    if (s.pBlend) {
        // Source times one plus destination times zero: the pass overwrites the target instead of
        // mixing with it.
        s.pBlend->SetSourceFactor(kBlendFactorOne);
        s.pBlend->SetDestFactor(kBlendFactorZero);
    }
    return s;
}

QelPtr<XPsShaderInstance> SmokeEffect::MakePassShader(XPsProg* pVertex, XPsProg* pFragment, bool bDepthWrite)
{
    QelPtr<XPsShaderPrototype> pPrototype = MakeSceneObject<XPsShaderPrototype>();
    QelPtr<XPsShaderInstance> pShader = MakeSceneObject<XPsShaderInstance>();
    // Callers test for this null and then build no shape.
    if (!pPrototype || !pShader) return nullptr;
    pPrototype->AppendProgram(pVertex);
    pPrototype->AppendProgram(pFragment);
    pShader->SetPrototype(pPrototype);
    const SharedStates& s = States();
    // The passes differ only in the depth-write state. A state object that could not be made is
    // left out instead of being passed on as null.
    for (XAttribute* pState : {static_cast<XAttribute*>(s.pCullFace), static_cast<XAttribute*>(s.pDepthTest),
                               static_cast<XAttribute*>(bDepthWrite ? s.pDepthWriteOn : s.pDepthWriteOff),
                               static_cast<XAttribute*>(s.pAlphaTest), static_cast<XAttribute*>(s.pBlend)})
        if (pState) XShader::SetAttribute(pShader, pState);
    return pShader;
}

namespace {

QelPtr<XPsShape> FullScreenShape(const char* pszName, XPsShaderInstance* pShader)
{
    QelPtr<XPsShape> pShape = MakeSceneObject<XPsShape>();
    QelPtr<XFullScreenQuad> pQuad = MakeSceneObject<XFullScreenQuad>();
    if (!pShape || !pQuad) return nullptr;
    pShape->SetName(pszName);
    pShape->SetShader(pShader);
    // The qualified name selects XShape's version of SetGeometry, whatever XPsShape itself
    // declares under that name.
    pShape->XShape::SetGeometry(pQuad);
    return pShape;
}

void AppendShape(XInteriorNode* pNode, XPsShape* pShape)
{
    if (pNode && pShape) pNode->AppendChild(pShape);
}

}  // namespace

void SmokeEffect::BuildSmokeGeometry(XInteriorNode* pNode)
{
    QelPtr<XPsProgReference> pSmokeFragProg =
        MakeProgram("Root.SmokeFluid.RenderSmoke.Frag", kPsProgType_Frag, "pSmokeFragProg");
    QelPtr<XPsProgReference> pSmokeVertProg =
        MakeProgram("Root.SmokeFluid.TransformSmoke.Vert", kPsProgType_Vert, "pSmokeVertProg");
    m_pSmokeShader = MakePassShader(pSmokeVertProg, pSmokeFragProg, false);
    // Leaving here keeps m_pSmokeShader null, which is what makes Step report the missing smoke
    // pass.
    if (!m_pSmokeShader) return;

    // The final combination's strip: its texture coordinates and indices are made here.
    m_pStripTexCoords = MakeSceneObject<XPsVertexDataSet>();
    // Only the layout is set here, two floats per vertex; the values come from BuildSmokeStrips
    // and SetForegroundParticles.
    if (m_pStripTexCoords) {
        m_pStripTexCoords->SetPsParameterName("INvert.uvInTexCoord");
        m_pStripTexCoords->SetUsageType(kPsVertexStreamUsage_TexCoord0);
        m_pStripTexCoords->SetFormat(kGlFloat);
        m_pStripTexCoords->SetDimensions(2);
    }
    m_pStripIndices = MakeSceneObject<XIndexSet>();
    m_pSmokeShape = FullScreenShape("Smoke", m_pSmokeShader);

    m_pCanvasSize = MakeVector("CanvasSize", 1280.0f, 720.0f, 0.0f, 0.0f);
    AppendUniform(m_pSmokeShader, m_pCanvasSize);

    // Indexed by the ping-pong value, so the order is crossed: at 0 the pass draws to Smoke1 and
    // must read Smoke2Col, at 1 the reverse. Swapping the two would make the pass read the surface
    // it is drawing to.
    m_pPreviousSmoke = {MakeProxy("PrevTxtr", "Smoke2Col"), MakeProxy("PrevTxtr", "Smoke1Col")};
    // Starts with entry 0, matching the value ResetPasses sets; afterwards Step exchanges this
    // texture each frame.
    for (const QelPtr<XPsTextureReference>& pTexture :
         {QelPtr<XPsTextureReference>(static_cast<XPsProxyTexture*>(m_pPreviousSmoke[0])),
          QelPtr<XPsTextureReference>(static_cast<XPsProxyTexture*>(MakeProxy("ParticleTxtr", "SmokeInputCol"))),
          QelPtr<XPsTextureReference>(static_cast<XPsProxyTexture*>(MakeProxy("FluidTxtr", "Velocity1Col")))})
        if (pTexture) m_pSmokeShader->AppendTexture(pTexture);
    AppendShape(pNode, m_pSmokeShape);
}

void SmokeEffect::BuildBlurGeometry(XInteriorNode* pNode)
{
    QelPtr<XPsProgReference> pVertProg = MakeProgram("Root.SmokeFluid.TransformSmoke.Vert", kPsProgType_Vert, "pVertProg");
    QelPtr<XPsProgReference> pBlurFragProg =
        MakeProgram("Root.SmokeFluid.RenderBlurScreen.Frag", kPsProgType_Frag, "pBlurFragProg");
    QelPtr<XPsShaderInstance> pShader = MakePassShader(pVertProg, pBlurFragProg, false);
    if (!pShader) return;
    char szName[32];
    // The buffer is ample: the prefix, at most ten digits and the terminator take 16 characters.
    std::snprintf(szName, sizeof(szName), "Blur_%u", g_uBlurShapeCounter++);
    QelPtr<XPsShape> pShape = FullScreenShape(szName, pShader);
    const std::array<float, 4>& p = m_BlitParameters;
    QelPtr<XUniformVector4f> pOffset = MakeVector("BlurOffset", p[0], p[1], p[2], p[3]);
    AppendUniform(pShader, pOffset);
    if (QelPtr<XPsProxyTexture> pSource = MakeProxy("ColourTexture", m_BlurSource.CStr())) pShader->AppendTexture(pSource);
    // Remembered so that UpdateBlurOffsets can change the value after a screen reset without
    // rebuilding the geometry.
    if (m_nBuildingSlot >= 0) m_BlurOffsets[m_nBuildingSlot] = pOffset;
    AppendShape(pNode, pShape);
}

void SmokeEffect::BuildBlitGeometry(XInteriorNode* pNode)
{
    const bool bDepth = m_BlitDepth != 0;
    const bool bColour = m_BlitColour != 0;
    // The two flags select one of three programs: both for the slot blits, depth alone for
    // MakeDepthBlit, colour alone for a plain copy. There is none for neither, so that case is
    // reported and builds nothing.
    const char* pszFragment = bDepth && bColour ? "Root.SmokeFluid.RenderBlitScreenWithDepth.Frag"
                              : bDepth          ? "Root.SmokeFluid.RenderBlitDepthOnly.Frag"
                              : bColour         ? "Root.SmokeFluid.RenderBlitScreen.Frag"
                                                : nullptr;
    if (!pszFragment) {
        QelAssertFailed(__FILE__, __LINE__, "what do you want me to blit then!");
        return;
    }
    QelPtr<XPsProgReference> pVertProg =
        MakeProgram("Root.SmokeFluid.TransformSmoke.Vert", kPsProgType_Vert, "Blit vertex prog not found");
    QelPtr<XPsProgReference> pFragProg = MakeProgram(pszFragment, kPsProgType_Frag, "Blit fragment prog not found");
    // Depth writing follows the depth flag, so a colour-only blit leaves the target's depth
    // untouched.
    QelPtr<XPsShaderInstance> pShader = MakePassShader(pVertProg, pFragProg, bDepth);
    if (!pShader) return;
    QelPtr<XPsShape> pShape = FullScreenShape("Blit", pShader);
    const std::array<float, 4>& p = m_BlitParameters;
    QelPtr<XUniformVector4f> pOffset = MakeVector("BlurOffset", p[0], p[1], p[2], p[3]);
    AppendUniform(pShader, pOffset);
    // Textures follow the same flags as the program, so a blit gets only the inputs its flags ask
    // for.
    if (bDepth)
        if (QelPtr<XPsProxyTexture> pDepth = MakeProxy("DepthTexture", "OSD")) pShader->AppendTexture(pDepth);
    if (bColour)
        if (QelPtr<XPsProxyTexture> pSource = MakeProxy("ColourTexture", m_BlitSource.CStr())) pShader->AppendTexture(pSource);
    if (m_nBuildingSlot >= 0) m_BlurOffsets[m_nBuildingSlot] = pOffset;
    AppendShape(pNode, pShape);
}

// Static entry point that forwards to the current instance, as the two below do. With no instance
// nothing is built, yet S_OK is still returned.
HRESULT SmokeEffect::OnCreateSmokeGeometry(XCustomInstance* pInstance)
{
    if (c_pTheInstance) c_pTheInstance->BuildSmokeGeometry(BuildNodeOf(pInstance));
    return S_OK;
}

HRESULT SmokeEffect::OnCreateBlurGeometry(XCustomInstance* pInstance)
{
    if (c_pTheInstance) c_pTheInstance->BuildBlurGeometry(BuildNodeOf(pInstance));
    return S_OK;
}

HRESULT SmokeEffect::OnCreateBlitGeometry(XCustomInstance* pInstance)
{
    if (c_pTheInstance) c_pTheInstance->BuildBlitGeometry(BuildNodeOf(pInstance));
    return S_OK;
}

// ---- Per frame ---------------------------------------------------------------------------------

void SmokeEffect::ReportOnce(uint32_t uBit, const char* pszText)
{
    // Each message owns one bit of m_uReported, so a condition that holds every frame is reported
    // only the first time. Two messages sharing a bit would silence each other.
    if (m_uReported & uBit) return;
    m_uReported |= uBit;
    QelAssertFailed(__FILE__, __LINE__, pszText);
}

// The per-frame update. Pending set-up and the fixed uniforms are handled even when paused; the
// canvas swap and the wave animation normally wait until the pause ends.
void SmokeEffect::Step(bool bPaused)
{
    if (m_bNeedsSetUp) {
        SetFinalUniform(kFinal_screenres, static_cast<float>(m_nScreenWidth), static_cast<float>(m_nScreenHeight), 0.65f,
                        2.0f);
        // Retried every frame, paused or not, until the surfaces exist.
        if (UpdateBlurOffsets()) m_bNeedsSetUp = 0;
    }
    SetFinalUniformX(kFinal_OnoffNum, 1.0f);
    SetFinalUniformX(kFinal_DOFFrontDepth, 2.0f);
    // A pause takes effect only once set-up is complete; while surfaces are still missing, a
    // paused frame runs on through the swap below.
    if (bPaused && !m_bNeedsSetUp) return;

    if (!m_pSmokeShader)
        ReportOnce(kReported_NoSmoke, "SmokeEffect: no smoke pass (the bundles lack \"SmokeProcessing\"); it is skipped");
    if (!m_pFinalShader)
        ReportOnce(kReported_NoFinal,
                   "SmokeEffect: no final pass (the bundles lack \"Combine\" or its program); it is skipped");
    // Everything below uses this one value, so the canvas drawn to and the textures read stay
    // matched within the frame.
    const uint32_t k = g_uSmokePingPong;
    // At k = 0 the pass reads Smoke2Col and draws to Smoke1; in the next frame k = 1 reads
    // Smoke1Col and draws to Smoke2. Each frame thus builds on the smoke of the one before.
    SwapSmokeTexture(m_pSmokeShader, "PrevTxtr", m_pPreviousSmoke[k]);
    SwapSmokeTexture(m_pFinalShader, "Txtr", m_pFinalSmoke[k]);
    SetSmokeCanvas(GameRender::GetSceneScript(), k == 0 ? "Smoke1" : "Smoke2");
    // Flipped only after all bindings are made, ready for the next frame. A paused frame that
    // returned above does not flip it, so the bindings stay as they were.
    g_uSmokePingPong = 1 - k;
    AdvanceWaveAnimation();
}
