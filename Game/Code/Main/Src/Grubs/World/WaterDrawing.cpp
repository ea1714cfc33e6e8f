/*
 * Turns simulated droplets into quads, hangs them in the scene for the water layer, feeds two blur
 * passes and drives the water's sound. Start makes states, then shaders and vertex slots, then the
 * render instances, since each stage uses the objects of the one before. BuildGeometry moves to
 * the next slot of a ring and fills it, while the scene keeps showing the slot handed over
 * earlier; HandOverRingSlot then swaps the shapes under the water group. The render nodes arrive
 * separately through TakeWaterNode and TakeBlurNode. Render objects may be absent, so the later
 * steps test for them and do nothing without them.
 */
#include "Grubs/World/WaterDrawing.h"

#include "Grubs/Game/GameRenderAccess.h"
#include "Grubs/Landscape/SmokeEffectObjects.h"
#include "Grubs/Sound/SoundMan.h"
#include "Grubs/World/WorldMath.h"

#include "XMath/QelInvSqrt.h"
#include "XMath/QelMath.h"
#include "XRm/SceneScript.h"
#include "XS/XCamera.h"
#include "XS/XFullScreenQuad.h"
#include "XS/XPsGeoSet.h"
#include "XS/XPsShape.h"
#include "XS/XTransform.h"
#include "app/IXMediaManagers.h"
#include "xsogl/IXOglRenderContext.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

using namespace SmokeObjects;

namespace {

constexpr uint32_t kQuadVertices = 4;
// Room for the largest set, reserved for every vertex set alike. WriteVertex steps four floats at
// a time, so kVertexFloats has to stay 4 for the quad offsets to match.
constexpr uint32_t kSetBytes = WaterDrawing::kMaxQuads * kQuadVertices * WaterDrawing::kVertexFloats * sizeof(float);
constexpr const char* kWaterLayer = "RenderWater:WaterFront";
constexpr const char* kLandscapeLayer = "Main:Landscape";
// Each ring takes half of the batches. CreateDropletBatches turns pi/6 per wedge, so a full circle
// needs twelve wedges, which is 24 batches.
constexpr uint32_t kDropletWedges = WaterDrawing::kDropletBatches / 2;

// The two rings of wedges: the droplet's body, then its highlight.
struct BatchRing
{
    float parms[4];
    float parms2[4];
};
constexpr BatchRing kBatchRings[2] = {{{0.0f, 1.0f, 5.0f, 0.0f}, {1.0f, 1.0f, 0.0f, 0.0f}},
                                      {{1.0f, 1.0f, 0.0f, 0.0f}, {1.0f, -1.0f, 0.0f, 0.0f}}};

// The corner offsets every front quad's four vertices carry.
constexpr float kFrontCorners[kQuadVertices][2] = {{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}};

// Ors the default flag into the flags already set, so the others survive; passing false leaves the
// flag as it was and does not clear it.
template <class T>
void MarkDefault(T* pState, bool bDefault)
{
    pState->SetChanged();
    if (bDefault) pState->SetFlags(static_cast<uint8_t>(pState->GetFlags() | XAttribute::kFlagDefault));
}

// Null without a scene script, or when the layer's camera is not an XCamera; both callers carry on
// without it.
XCamera* LandscapeCamera()
{
    if (!GameRender::GetSceneScript()) return nullptr;
    return QelDynamicCast<XCamera>(GameRender::GetLayerCamera(kLandscapeLayer));
}

// The pointer is taken by reference and moved on by one vertex, so successive calls fill a quad in
// order.
void WriteVertex(float*& p, float a, float b, float c, float d)
{
    p[0] = a;
    p[1] = b;
    p[2] = c;
    p[3] = d;
    p += 4;
}

}  // namespace

// One ring slot: the droplet and front vertex sets, their geometry sets and the two shapes.
struct WaterDrawing::Slot
{
    QelPtr<XPsVertexDataSet> pDropletPositions;
    QelPtr<XPsVertexDataSet> pDropletData;
    QelPtr<XPsVertexDataSet> pFrontPositions;
    QelPtr<XPsVertexDataSet> pFrontCorners;
    QelPtr<XPsGeoSet> pDroplets;
    QelPtr<XPsGeoSet> pFronts;
    // These pointers look into the arrays of the sets above and last only while those arrays are
    // neither regrown nor released. The corners need none, being written once in CreateSlot.
    float* pDropletPositionData = nullptr;
    float* pDropletDataData = nullptr;
    float* pFrontPositionData = nullptr;
    QelPtr<XPsMultiShape> pDropletShape;
    QelPtr<XPsShape> pFrontShape;
};

// A blur pass: its resource, layer, the surface it reads and its offset's start.
struct WaterDrawing::BlurRow
{
    const char* pszResource;
    const char* pszLayer;
    const char* pszInput;
};

namespace {

// The rows must stand in eBlur order: TakeBlurNode picks a row by its eBlur value, and
// CreateBlurGeometry tells the direction from the row's address.
const WaterDrawing::BlurRow kBlurRows[WaterDrawing::kBlurCount] = {
    {"Water.BlurV", "BlurWaterV:WaterFront", "Water2Col"},
    {"Water.BlurH", "BlurWaterH:WaterFront", "Water1Col"},
};

}  // namespace

// ---- Life ------------------------------------------------------------------------------------

WaterDrawing::WaterDrawing()
{
    // WriteDroplet reads only the first sixteen entries, which climb from 0 to about 0.5 (0.5 sin
    // 1.5 = 0.499).
    for (uint32_t k = 0; k < m_Small.size(); ++k) m_Small[k] = 0.5f * std::sin(0.1f * static_cast<float>(k));
    // One whole sine period over 256 entries, so an index masked with 0xFF wraps without a jump
    // and an index 64 further on reads the cosine.
    for (uint32_t k = 0; k < m_Wobble.size(); ++k)
        m_Wobble[k] = 0.25f * std::sin(2.0f * std::numbers::pi_v<float> * static_cast<float>(k) / 256.0f);
}

WaterDrawing::~WaterDrawing()
{
    // The event was set playing in Start and would otherwise outlast its owner's updates.
    if (m_pSound) m_pSound->StopNow();
}

void WaterDrawing::Start(const Setup& setup)
{
    m_Setup = setup;
    // Without a resource manager no render objects are made, yet the sound below still starts.
    if (XGraphicalResourceManager::GetInstancePtr()) {
        CreateStates();
        CreateGeometry();
        CreateInstances();
    }
    if (SoundMan* pSound = SoundMan::GetInstance()) m_pSound = pSound->FindEvent(kSoundEvent);
    if (m_pSound) m_pSound->Play();
    // Sets the layer cameras at once. The blur offsets come only with the blur nodes, so the false
    // result is of no interest here.
    RefreshBlurPasses();
}

// ---- Render objects --------------------------------------------------------------------------

void WaterDrawing::CreateStates()
{
    // The null test keeps a state made by an earlier call, and the assignment inside the condition
    // skips the setup when creation fails. The other states follow the same pattern.
    if (!m_pCullFace && (m_pCullFace = MakeSceneObject<XCullFace>())) {
        m_pCullFace->SetCullMode(kCullModeOff);
        MarkDefault(m_pCullFace.operator->(), true);
    }
    if (!m_pDepthTest && (m_pDepthTest = MakeSceneObject<XDepthTest>())) {
        // The depth test is both switched off and set to pass always, so water quads do not hide
        // one another by depth.
        m_pDepthTest->SetCompareFunction(kCompareFunctionAlways);
        m_pDepthTest->SetEnable(false);
        MarkDefault(m_pDepthTest.operator->(), true);
    }
    if (!m_pDepthWrite && (m_pDepthWrite = MakeSceneObject<XZBufferWriteEnable>())) {
        m_pDepthWrite->SetEnable(false);
        MarkDefault(m_pDepthWrite.operator->(), true);
    }
    if (!m_pAlphaTest && (m_pAlphaTest = MakeSceneObject<XAlphaTest>())) {
        m_pAlphaTest->SetEnable(false);
        MarkDefault(m_pAlphaTest.operator->(), false);
    }
    if (!m_pBlend && (m_pBlend = MakeSceneObject<XBlendModeGL>())) {
        // One and zero make the drawn colour replace what the surface holds, with no mixing.
        m_pBlend->SetSourceFactor(kBlendFactorOne);
        m_pBlend->SetDestFactor(kBlendFactorZero);
        MarkDefault(m_pBlend.operator->(), true);
    }
}

// Gives a shader with both programs attached, or null when any of the four objects cannot be made.
// A missing matrix uniform is tolerated.
QelPtr<XPsShaderInstance> WaterDrawing::MakeShader(const char* pszVertex, const char* pszFragment)
{
    QelPtr<XPsProgReference> pVertex = MakeProgram(pszVertex, kPsProgType_Vert, pszVertex);
    QelPtr<XPsProgReference> pFragment = MakeProgram(pszFragment, kPsProgType_Frag, pszFragment);
    QelPtr<XPsShaderPrototype> pPrototype = MakeSceneObject<XPsShaderPrototype>();
    QelPtr<XPsShaderInstance> pShader = MakeSceneObject<XPsShaderInstance>();
    if (!pVertex || !pFragment || !pPrototype || !pShader) return nullptr;
    pPrototype->AppendProgram(pVertex);
    pPrototype->AppendProgram(pFragment);
    pShader->SetPrototype(pPrototype);
    if (QelPtr<XUniformWorldViewProjectionMatrix> pMatrix = MakeSceneObject<XUniformWorldViewProjectionMatrix>()) {
        pMatrix->SetName("ModelViewProj");
        AppendUniform(pShader, pMatrix);
    }
    return pShader;
}

void WaterDrawing::CreateGeometry()
{
    m_pDropletShader = MakeShader("Root.Water.TransformWaterDroplets.Vert", "Root.Water.RenderWaterDroplets.Frag");
    m_pFrontShader = MakeShader("Root.Water.TransformWaterFronts.Vert", "Root.Water.RenderWaterFronts.Frag");
    // Leaving here keeps m_pSlots null, which is what the build, hand-over and clear steps test
    // before touching geometry.
    if (!m_pDropletShader || !m_pFrontShader) return;
    for (XPsShaderInstance* pShader : {m_pDropletShader.operator->(), m_pFrontShader.operator->()}) {
        if (m_pBlend) XShader::SetAttribute(pShader, m_pBlend);
        if (m_pCullFace) XShader::SetAttribute(pShader, m_pCullFace);
    }
    AppendUniform(m_pFrontShader, MakeVector("params", 10.01f, m_Setup.fFrontScale, 0.0f, 0.0f));

    m_pSlots = std::make_unique<std::array<Slot, kRingSlots>>();
    for (Slot& slot : *m_pSlots) CreateSlot(slot);

    m_pTransform = MakeSceneObject<XTransform>();
    m_pWaterGroup = MakeSceneObject<XGroup>();
    if (m_pTransform && m_pWaterGroup) {
        // Vertices stay in simulation units; the group's transform scales them and shifts them
        // left by the offset. GetBlurZoomFactor allows for the same shift, so the two must change
        // together.
        m_pTransform->SetTranslate({-m_Setup.fOffset, 0.0f, 0.0f});
        m_pTransform->SetScale({m_Setup.fScale, m_Setup.fScale, 1.0f});
        m_pWaterGroup->SetCore(m_pTransform);
    }
}

// Builds a slot completely or leaves it empty. The vertex arrays get their full size here, and
// later builds change only their contents and counts.
void WaterDrawing::CreateSlot(Slot& slot)
{
    const auto makeSet = [](const char* pszName, PsVertexStreamUsageEnum eUsage, float*& pData) {
        QelPtr<XPsVertexDataSet> pSet = MakeSceneObject<XPsVertexDataSet>();
        if (!pSet) return pSet;
        pSet->SetPsParameterName(pszName);
        pSet->SetUsageType(eUsage);
        pSet->SetFormat(kGlFloat);
        pSet->SetDimensions(static_cast<int32_t>(kVertexFloats));
        pSet->SetDynamic(true);
        // The whole room at once: the builds write in place and never grow the array.
        pData = reinterpret_cast<float*>(pSet->EditData(kSetBytes));
        std::memset(pData, 0, kSetBytes);
        // The array is full size but holds no vertices yet; BuildGeometry raises the count to what
        // it has written.
        pSet->SetElementCount(0);
        return pSet;
    };
    float* pCorners = nullptr;
    slot.pDropletPositions = makeSet("INvert.Position", kPsVertexStreamUsage_Position, slot.pDropletPositionData);
    slot.pDropletData = makeSet("INvert.DropDat", kPsVertexStreamUsage_TexCoord0, slot.pDropletDataData);
    slot.pFrontPositions = makeSet("INvert.Position", kPsVertexStreamUsage_Position, slot.pFrontPositionData);
    slot.pFrontCorners = makeSet("INvert.ldat", kPsVertexStreamUsage_TexCoord0, pCorners);
    slot.pDroplets = MakeSceneObject<XPsGeoSet>();
    slot.pFronts = MakeSceneObject<XPsGeoSet>();
    slot.pDropletShape = MakeSceneObject<XPsMultiShape>();
    slot.pFrontShape = MakeSceneObject<XPsShape>();
    if (!slot.pDropletPositions || !slot.pDropletData || !slot.pFrontPositions || !slot.pFrontCorners ||
        !slot.pDroplets || !slot.pFronts || !slot.pDropletShape || !slot.pFrontShape) {
        // Dropping the half-made objects lets a single null test stand for the whole slot:
        // BuildGeometry tests pDroplets and HandOverRingSlot tests pDropletShape.
        slot = Slot{};
        return;
    }
    // The corners are the same for every quad, so they are written once for the full quad limit.
    // Builds then vary only the primitive count of the front set.
    for (uint32_t q = 0; q < kMaxQuads; ++q)
        for (const auto& corner : kFrontCorners) WriteVertex(pCorners, corner[0], corner[1], 0.0f, 0.0f);
    slot.pFrontCorners->SetElementCount(static_cast<int32_t>(kMaxQuads * kQuadVertices));
    slot.pFrontCorners->SetChanged();

    for (XPsGeoSet* pSet : {slot.pDroplets.operator->(), slot.pFronts.operator->()}) {
        pSet->SetType(XPsGeoSet::kPsGeoType_Quads);
        pSet->SetPrimitiveCount(0);
    }
    slot.pDroplets->AppendVertexData(slot.pDropletPositions);
    slot.pDroplets->AppendVertexData(slot.pDropletData);
    slot.pFronts->AppendVertexData(slot.pFrontPositions);
    slot.pFronts->AppendVertexData(slot.pFrontCorners);

    slot.pFrontShape->SetName("WaterFront");
    slot.pFrontShape->SetShader(m_pFrontShader);
    slot.pFrontShape->XShape::SetGeometry(slot.pFronts);
    slot.pDropletShape->SetName("WaterDroplets");
    slot.pDropletShape->SetShader(m_pDropletShader);
    slot.pDropletShape->XShape::SetGeometry(slot.pDroplets);
    CreateDropletBatches(slot);
}

// Every batch refers to the same droplet quads and differs only in its uniforms, so one quad per
// droplet serves all wedges of both rings. The body ring is appended before the highlight ring.
void WaterDrawing::CreateDropletBatches(Slot& slot)
{
    const float fTheta = std::numbers::pi_v<float> / 6.0f;
    for (const BatchRing& ring : kBatchRings) {
        for (uint32_t k = 0; k < kDropletWedges; ++k) {
            QelPtr<XPsGeoBatch> pBatch = MakeSceneObject<XPsGeoBatch>();
            // The shape keeps the batches appended so far.
            if (!pBatch) return;
            pBatch->SetGeometry(slot.pDroplets);
            const float a0 = fTheta * static_cast<float>(k);
            // The last wedge ends where the first begins.
            const float a1 = k + 1 == kDropletWedges ? 0.0f : fTheta * static_cast<float>(k + 1);
            // The cossin vector holds the two edge directions of the wedge: wedge 2 runs from 60
            // to 90 degrees and gets about (0.5, 0.866, 0, 1).
            QelPtr<XUniformVector4f> uniforms[] = {
                MakeVector("parms", ring.parms[0], ring.parms[1], ring.parms[2], ring.parms[3]),
                MakeVector("parms2", ring.parms2[0], ring.parms2[1], ring.parms2[2], ring.parms2[3]),
                MakeVector("cossin", std::cos(a0), std::sin(a0), std::cos(a1), std::sin(a1)),
            };
            for (const QelPtr<XUniformVector4f>& pUniform : uniforms) {
                QelPtr<XUniformInstance> pInstance = MakeSceneObject<XUniformInstance>();
                // A uniform that could not be made is left out, and the batch is still appended.
                if (!pInstance || !pUniform) continue;
                pInstance->SetContents(pUniform);
                pBatch->AppendUniform(pInstance);
            }
            slot.pDropletShape->AppendBatch(pBatch);
        }
    }
}

void WaterDrawing::CreateInstances()
{
    // Start has already found the manager, so the pointer is used here without a test.
    XGraphicalResourceManager* pManager = XGraphicalResourceManager::GetInstancePtr();
    pManager->CreateInstance("Water.Render", m_pRenderInstance, XString(kWaterLayer), false);
    for (uint32_t i = 0; i < kBlurCount; ++i)
        pManager->CreateInstance(kBlurRows[i].pszResource, m_pBlurInstances[i], XString(kBlurRows[i].pszLayer), false);
}

void WaterDrawing::TakeWaterNode(XCustomInstance* pInstance)
{
    // The group leaves its old node before it joins the new one, so it never hangs under both.
    // Counting down keeps the remaining indices right while children are removed.
    if (m_pWaterNode && m_pWaterGroup)
        for (uint32_t i = m_pWaterNode->GetChildCount(); i-- > 0;)
            if (m_pWaterNode->GetChild(i) == m_pWaterGroup) m_pWaterNode->RemoveChild(i);
    m_pWaterNode = BuildNodeOf(pInstance);
    if (m_pWaterNode && m_pWaterGroup) m_pWaterNode->AppendChild(m_pWaterGroup);
    // Taking the shapes down also forgets which slot is shown; otherwise HandOverRingSlot would
    // return early for an unchanged ring position.
    TakeDownShapes();
    HandOverRingSlot();
}

void WaterDrawing::TakeBlurNode(eBlur eIndex, XCustomInstance* pInstance)
{
    m_pBlurNodes[eIndex] = BuildNodeOf(pInstance);
    // The shader is stored only once all the parts exist, so a failed build is tried again with
    // the next node, while a finished one is not repeated.
    if (m_pBlurNodes[eIndex] && !m_pBlurShaders[eIndex]) CreateBlurGeometry(kBlurRows[eIndex], m_pBlurNodes[eIndex]);
}

bool WaterDrawing::SurfaceSize(const char* pszName, float& w, float& h) const
{
    return GameRender::GetSurfaceSize(GameRender::GetRenderContext(), pszName, w, h);
}

void WaterDrawing::CreateBlurGeometry(const BlurRow& row, XInteriorNode* pNode)
{
    // The direction comes from the row's address, so the argument must be an element of kBlurRows
    // and not a copy.
    const eBlur eIndex = &row == &kBlurRows[kBlur_Vertical] ? kBlur_Vertical : kBlur_Horizontal;
    QelPtr<XPsShaderInstance> pShader = MakeShader("Root.SmokeFluid.TransformSmoke.Vert", "Root.Water.RenderBlurWater.Frag");
    QelPtr<XPsShape> pShape = MakeSceneObject<XPsShape>();
    QelPtr<XFullScreenQuad> pQuad = MakeSceneObject<XFullScreenQuad>();
    if (!pShader || !pShape || !pQuad) return;
    pShader->SetName("WaterBlur");
    // The blur shader takes all five states, whereas the droplet and front shaders take just the
    // blend and cull states. A state that was not created is skipped.
    for (XAttribute* pState : {static_cast<XAttribute*>(m_pCullFace), static_cast<XAttribute*>(m_pDepthTest),
                               static_cast<XAttribute*>(m_pDepthWrite), static_cast<XAttribute*>(m_pAlphaTest),
                               static_cast<XAttribute*>(m_pBlend)})
        if (pState) XShader::SetAttribute(pShader, pState);
    if (QelPtr<XPsProxyTexture> pInput = MakeProxy("InputTexture", row.pszInput)) pShader->AppendTexture(pInput);

    // The first spread: four texels of the surface read, across the blur's direction.
    float w1 = 0.0f, h1 = 0.0f, w2 = 0.0f, h2 = 0.0f, w3 = 0.0f, h3 = 0.0f;
    // A surface without a known size gives a spread of 0 instead of a division by zero. On a
    // surface 512 texels high the vertical spread is 4 / 512, about 0.0078.
    const bool b1 = SurfaceSize("Water1Col", w1, h1);
    const bool b2 = SurfaceSize("Water2Col", w2, h2);
    const bool b3 = SurfaceSize("Water3Col", w3, h3);
    QelPtr<XUniformVector4f> pOffset =
        eIndex == kBlur_Vertical ? MakeVector("BlurOffset", 0.0f, b2 ? 4.0f / h2 : 0.0f, b3 ? w3 : 0.0f, b3 ? h3 : 0.0f)
                                 : MakeVector("BlurOffset", b1 ? 4.0f / w1 : 0.0f, 0.0f, b2 ? w2 : 0.0f, b2 ? h2 : 0.0f);
    AppendUniform(pShader, pOffset);
    // Kept so that RefreshBlurPasses can change the values after the shader is built.
    m_pBlurOffsets[eIndex] = pOffset;
    m_pBlurShaders[eIndex] = pShader;

    pShape->SetName("WaterBlur");
    pShape->SetShader(pShader);
    pShape->XShape::SetGeometry(pQuad);
    pNode->AppendChild(pShape);
}

// ---- Blur ------------------------------------------------------------------------------------

float WaterDrawing::BlurZoomFactor(float fCameraZ)
{
    // The factor is 5 for a camera z of -250 or above and falls evenly to 1 at -700 and below. At
    // -475 the clamped ratio is 0.5, which gives 3.
    return 5.0f - 4.0f * std::clamp((fCameraZ + 250.0f) / -450.0f, 0.0f, 1.0f);
}

float WaterDrawing::GetBlurZoomFactor() const
{
    XCamera* pCamera = LandscapeCamera();
    // A z of 0 lies above the range, so a missing camera gives the full factor of 5.
    if (!pCamera) return BlurZoomFactor(0.0f);
    // The view with the water's translation in front of it (row vectors): the translation row
    // less D times the first row.
    const XMatrix4f& view = pCamera->GetViewMatrix();
    return BlurZoomFactor(view.m[3][2] - m_Setup.fOffset * view.m[0][2]);
}

// Hands the landscape camera to the water and blur layers, then rescales the spreads for the
// current zoom. Returns false while Water2Col has no size or either offset is not yet made; the
// cameras are set even then.
bool WaterDrawing::RefreshBlurPasses()
{
    if (XCamera* pCamera = LandscapeCamera()) {
        GameRender::SetLayerCamera(kWaterLayer, pCamera);
        for (const BlurRow& row : kBlurRows) GameRender::SetLayerCamera(row.pszLayer, pCamera);
    }
    float w2 = 0.0f, h2 = 0.0f, w3 = 0.0f, h3 = 0.0f;
    XUniformVector4f* pVertical = m_pBlurOffsets[kBlur_Vertical];
    XUniformVector4f* pHorizontal = m_pBlurOffsets[kBlur_Horizontal];
    if (!SurfaceSize("Water2Col", w2, h2) || !pVertical || !pHorizontal) return false;
    // An absent Water3Col is no failure: its size goes to the shader as zeros.
    if (!SurfaceSize("Water3Col", w3, h3)) w3 = h3 = 0.0f;
    const float fSpread = m_Setup.fBlurScaleModifier * GetBlurZoomFactor();
    XVector4f vertical = pVertical->GetValue();
    // Only the component along the blur's direction changes, and the other keeps its value. A
    // modifier of 2 and a zoom factor of 3 over 300 rows give 6 / 300 = 0.02.
    vertical.Set(vertical.x, fSpread / h2, w3, h3);
    pVertical->SetValue(vertical);
    XVector4f horizontal = pHorizontal->GetValue();
    horizontal.Set(fSpread / w2, horizontal.y, w2, h2);
    pHorizontal->SetValue(horizontal);
    return true;
}

// ---- Geometry --------------------------------------------------------------------------------

void WaterDrawing::BuildGeometry(const Droplet* pDroplets, const uint8_t* pMasks, uint32_t uCount)
{
    // The ring moves before anything is written, so the slot now on show is left alone until
    // HandOverRingSlot. The position and the wobble phase advance even when there is no geometry.
    m_uRing = (m_uRing + 1) % kRingSlots;
    m_nWobble -= 5;
    if (!m_pSlots) return;
    Slot& slot = (*m_pSlots)[m_uRing];
    if (!slot.pDroplets) return;
    uint32_t uDroplets = 0;
    uint32_t uFronts = 0;
    // Each droplet reads the mask at its own index, so pMasks must hold uCount entries. The two
    // counters run on separately, as a droplet can add a body quad, a front quad or both.
    for (uint32_t i = 0; i < uCount; ++i) WriteDroplet(pDroplets[i], pMasks[i], slot, uDroplets, uFronts);
    for (XPsVertexDataSet* pSet : {slot.pDropletPositions.operator->(), slot.pDropletData.operator->()})
        pSet->SetElementCount(static_cast<int32_t>(kQuadVertices * uDroplets));
    slot.pFrontPositions->SetElementCount(static_cast<int32_t>(kQuadVertices * uFronts));
    // Marked only after contents and counts are final, so the change covers both.
    for (XPsVertexDataSet* pSet : {slot.pDropletPositions.operator->(), slot.pDropletData.operator->(),
                                   slot.pFrontPositions.operator->(), slot.pFrontCorners.operator->()})
        pSet->SetChanged();
    slot.pDroplets->SetPrimitiveCount(uDroplets);
    slot.pFronts->SetPrimitiveCount(uFronts);
}

// Writes up to two quads for one droplet: a body, left out only when the mask is 0xFF and the
// blend has reached the threshold, and a front, written from that threshold on.
void WaterDrawing::WriteDroplet(const Droplet& d, uint8_t uMask, Slot& slot, uint32_t& uDroplets, uint32_t& uFronts)
{
    const float b = d.fFrontBlend;
    const bool bMirrored = (d.uFlags & Droplet::kMirrorBit) != 0;
    // The phase follows the position, so neighbours do not move in step. The mask also folds
    // negative sums into the table: a sum of -5 reads entry 251.
    const uint32_t k = static_cast<uint32_t>(TruncateToInt32(20.0f * d.x + 20.0f * d.y) + m_nWobble) & 0xFF;
    const float fWobbleX = m_Wobble[k];
    // A quarter period ahead of the x offset, so a droplet circles about its place instead of
    // sliding along a line.
    const float fWobbleY = m_Wobble[(k + 64) & 0xFF];
    // The wobble shrinks as the inverse density rises and vanishes at 5.
    const float fDensityLeft = 5.0f - d.fInverseDensity;
    const bool bDroplet = uMask != 0xFF || b < kFrontBlendThreshold;
    const bool bFront = b >= kFrontBlendThreshold;
    // Each kind has its own limit, so a full front set does not stop bodies from being written.
    // The report is made once for the object's life.
    const bool bFull = (bDroplet && uDroplets >= kMaxQuads) || (bFront && uFronts >= kMaxQuads);
    if (bFull && !m_bTrimReported) {
        m_bTrimReported = true;
        QelAssertFailed(__FILE__, __LINE__, "WaterDrawing: more than 4000 water quads of a kind; the rest are not drawn");
    }

    if (bDroplet && uDroplets < kMaxQuads) {
        const float fBlend = std::max(b, 0.0f);
        // Both branches give 0.05 (20 - |b|): 1 at a blend of 0, 0.5 at 10 or -10, and 0 at 20 or
        // -20.
        const float fSigma = b < 0.0f ? 0.05f * (20.0f + b) : 0.05f * (20.0f - b);
        float fRadius = 1.6f + fSigma;
        // The mask keeps the splash frame inside the table; this adds at most about 0.5 to the
        // radius.
        if (d.nAgitation < 20) fRadius += m_Small[d.uSplashFrame & 15];
        // With a blend of 0 the sigma is 1 and the body does not wobble at all; the nearer sigma
        // comes to 0, the closer it follows the front's full amplitude.
        const float fAmplitude = fDensityLeft * (1.0f - fSigma) * 0.2f;
        const float px = d.x + fAmplitude * fWobbleX;
        const float py = d.y + fAmplitude * fWobbleY;
        const float fForce2 = d.fPairForceX * d.fPairForceX + d.fPairForceY * d.fPairForceY;
        // The lower bound keeps the inverse square root below away from zero, where a force has no
        // usable direction.
        const bool bPushed = fBlend != 0.0f && fForce2 >= 0.00001f;
        const bool bDirectional = uMask != 0xFF && bPushed;
        // A pushed droplet with a full mask gets the fixed 9.9; any other carries half its blend.
        // The sign is free to mark mirroring because the value is not negative before the next
        // step.
        float h = uMask == 0xFF && bPushed ? 9.9f : fBlend * 0.5f;
        if (bMirrored) h = -h;
        float ax = fRadius, ay = 0.0f, t = 1.0f;
        if (bDirectional) {
            const float fInverse = QelInvSqrt(fForce2);
            // The pair force turned a quarter turn and scaled to the radius. With a radius of 2
            // and a force of (3, 4) the inverse length is 0.2 and the axis is (-1.6, 1.2).
            ax = -fRadius * d.fPairForceY * fInverse;
            ay = fRadius * d.fPairForceX * fInverse;
            t = fBlend < kFrontBlendThreshold ? 1.0f : 0.0f;
        }
        // The offset comes from the count of quads written, not the droplet's index, so skipped
        // droplets leave no gaps.
        const uint32_t uFloats = uDroplets * kQuadVertices * kVertexFloats;
        float* pPosition = slot.pDropletPositionData + uFloats;
        float* pData = slot.pDropletDataData + uFloats;
        // Position and axis are the same at all four vertices. The corner is told by this third
        // component together with the fourth of the data set: (0, 0), (0, 1), (1, 1), (1, 0).
        for (const float fEnd : {0.0f, 0.0f, 1.0f, 1.0f}) WriteVertex(pPosition, px, py, fEnd, h);
        for (const float fSide : {0.0f, 1.0f, 1.0f, 0.0f}) WriteVertex(pData, ax, ay, t, fSide);
        ++uDroplets;
    }
    if (bFront && uFronts < kMaxQuads) {
        const float fAmplitude = fDensityLeft * 0.2f;
        const float px = d.x + fAmplitude * fWobbleX;
        const float py = d.y + fAmplitude * fWobbleY;
        // A plain zero could not show mirroring by its sign, so a tiny negative value does.
        const float w = bMirrored ? -0.0001f : 0.0f;
        float* pPosition = slot.pFrontPositionData + uFronts * kQuadVertices * kVertexFloats;
        // Two vertices lie at depth 0 and two at -10; the sideways corners come from the set
        // filled in CreateSlot.
        for (const float z : {0.0f, 0.0f, -10.0f, -10.0f}) WriteVertex(pPosition, px, py, z, w);
        ++uFronts;
    }
}

void WaterDrawing::HandOverRingSlot()
{
    // Does nothing when the current slot is already up, so repeated calls between builds cost
    // nothing.
    if (!m_pSlots || !m_pWaterGroup || m_uShownSlot == m_uRing) return;
    const Slot& slot = (*m_pSlots)[m_uRing];
    if (!slot.pDropletShape) return;
    TakeDownShapes();
    // A shape with nothing to draw stays down: the renderer takes an empty set for a fault.
    if (slot.pDroplets->GetPrimitiveCount() > 0) m_pWaterGroup->AppendChild(slot.pDropletShape);
    if (slot.pFronts->GetPrimitiveCount() > 0) m_pWaterGroup->AppendChild(slot.pFrontShape);
    // Recorded even when both sets were empty, since the slot has been dealt with.
    m_uShownSlot = m_uRing;
}

void WaterDrawing::TakeDownShapes()
{
    if (m_pWaterGroup)
        while (m_pWaterGroup->GetChildCount() > 0) m_pWaterGroup->RemoveChild(m_pWaterGroup->GetChildCount() - 1);
    // kRingSlots is one past the last slot and so matches no ring position: nothing is shown, and
    // the next hand-over goes through.
    m_uShownSlot = kRingSlots;
}

void WaterDrawing::ClearGeometry()
{
    if (!m_pSlots) return;
    for (Slot& slot : *m_pSlots) {
        // All slots are emptied, not just the shown one, so a hand-over before the next build
        // cannot bring old water back. The vertex arrays keep their room.
        if (slot.pDroplets) slot.pDroplets->SetPrimitiveCount(0);
        if (slot.pFronts) slot.pFronts->SetPrimitiveCount(0);
    }
    TakeDownShapes();
}

// ---- Sound -----------------------------------------------------------------------------------

void WaterDrawing::UpdateSound(const XVector2f& position, float fIntensity, float fVolume)
{
    if (!m_pSound) return;
    // Holds both parameters within 0 to 0.99, so an intensity of 1 is sent as 0.99.
    const auto clamp = [](float f) { return f < 0.0f ? 0.0f : (f > 0.99f ? 0.99f : f); };
    m_pSound->SetPosition({position.x, position.y, 0.0f}, true);
    m_pSound->SetParameter("Intensity", clamp(fIntensity));
    m_pSound->SetParameter("Volume", clamp(fVolume));
}

// ---- Accessors -------------------------------------------------------------------------------

#define WATER_SLOT_MEMBER(Type, Name, Member)                                    \
    Type* WaterDrawing::Name(uint32_t uSlot) const                                \
    {                                                                             \
        return m_pSlots && uSlot < kRingSlots ? (*m_pSlots)[uSlot].Member.operator->() : nullptr; \
    }
// Each accessor gives null for a slot number out of range, before the slots exist, or for a slot
// whose creation failed. The slot keeps ownership of what is returned.
WATER_SLOT_MEMBER(XPsGeoSet, GetDropletGeometry, pDroplets)
WATER_SLOT_MEMBER(XPsGeoSet, GetFrontGeometry, pFronts)
WATER_SLOT_MEMBER(XPsVertexDataSet, GetDropletPositions, pDropletPositions)
WATER_SLOT_MEMBER(XPsVertexDataSet, GetDropletData, pDropletData)
WATER_SLOT_MEMBER(XPsVertexDataSet, GetFrontPositions, pFrontPositions)
WATER_SLOT_MEMBER(XPsVertexDataSet, GetFrontCorners, pFrontCorners)
WATER_SLOT_MEMBER(XPsMultiShape, GetDropletShape, pDropletShape)
WATER_SLOT_MEMBER(XPsShape, GetFrontShape, pFrontShape)
#undef WATER_SLOT_MEMBER
