// The final combination: the "Combine" instance's shape, drawn with the program
// "Root|SmokeFluid|RenderFinalPass" of "bundles:/PostProcessShaderLib.qel", its textures, and the
// values the game feeds it every frame from the view's eye and g_DofTweaks.

#include "Grubs/Landscape/SmokeEffect.h"

#include "Grubs/Game/DofTweaks.h"
#include "Grubs/Landscape/Landscape3D.h"
#include "Grubs/Landscape/SmokeEffectObjects.h"

#include "XRm/XBitmapDescriptor.h"

#include "XS/XCamera.h"
#include "XS/XIndexArray.h"
#include "XS/XPsGeoSet.h"
#include "XS/XPsShape.h"
#include "XS/XRenderAttributes.h"
#include "XS/XShaderLibraryNode.h"
#include "XS/XTextureMap.h"
#include "app/IXRenderManager.h"
#include "app/QelAppServices.h"

#include "XBase/QelObjectFile.h"

#include <algorithm>
#include <string>

using namespace SmokeObjects;

// Builds the shape and shader that combine the passes' canvases into the frame, and feeds that
// shader its values. BuildFinalPass makes the shape on first use and hangs it under the node it is
// given. The build looks up each fed uniform by name and keeps the pointers in m_FinalUniforms,
// which UpdateUniforms and AdvanceWaveAnimation write through afterwards. A pointer stays null
// when the program lacks the uniform or no shape has been built, and the setters then do nothing,
// so feeding values needs no check for a finished build. LoadTextures swaps the bitmaps inside two
// texture references that the shader keeps.
const char* const SmokeEffect::kFinalUniformNames[kFinalUniformCount] = {
    "RearSatAndCol", "FrontSatAndCol", "FB_FC_RB_RC", "FrontRearDepth", "WaterColA",
    "WaterColB",     "BloomThreshold", "BloomMult",   "campos",         "waveanim",
    "screenres",     "OnoffNum",       "DOFFrontDepth", "Transition",   "TransitionColour",
};

namespace {

// The two phases of "waveanim", process-wide: they run on from match to match.
float g_fWavePhaseA = 0.0f;
float g_fWavePhaseB = 0.0f;

// Each phase stays in 0 .. 100: one step past an end comes back by 100.
float WrapWavePhase(float fPhase)
{
    // Only one turn is taken off, which is enough for the small steps of AdvanceWaveAnimation:
    // 100.01 becomes 0.01, while exactly 100 stays. A larger value needs several calls, as 250
    // comes back as 150 first.
    if (fPhase > 100.0f) return fPhase - 100.0f;
    if (fPhase < 0.0f) return fPhase + 100.0f;
    return fPhase;
}

// A bloom threshold of 1 or more would divide by zero or turn the derived value negative.
constexpr float kMaxBloomThreshold = 0.999f;

// The texture map of a loaded bitmap resource; null (reported with the text) when there is none,
// and for a descriptor of another kind.
XOglTextureMap* FindSmokeBitmap(const char* pszName, const char* pszMissing)
{
    XGraphicalResourceManager* pManager = XGraphicalResourceManager::GetInstancePtr();
    // No resource manager is not reported, whatever text was passed.
    if (!pManager) return nullptr;
    IXBaseResourceDescriptor* pOriginalDescriptor = pManager->GetDescriptor(pszName);
    if (!pOriginalDescriptor) {
        // A null text silences only this case, so a caller can try another name quietly. A
        // descriptor of the wrong kind is still reported below.
        if (pszMissing) QelAssertFailed(__FILE__, __LINE__, pszMissing);
        return nullptr;
    }
    // The static cast further down relies on this check, since a descriptor is found by name alone
    // and may describe another kind of resource.
    if (XBitmapDescriptor::GetStaticType() != pOriginalDescriptor->GetType()) {
        QelAssertFailed(__FILE__, __LINE__, "RequiredDescriptor::GetStaticType() == pOriginalDescriptor->GetType()");
        return nullptr;
    }
    return static_cast<XBitmapDescriptor*>(pOriginalDescriptor)->GetTextureMap();
}

// The theme texture reference of the sampler: the bitmap, else "DummyTexture" (reported with the
// text when neither is loaded).
QelPtr<XPsTextureReference> ThemeTexture(const char* pszSampler, const char* pszBitmap, const char* pszMissing)
{
    QelPtr<XPsTextureReference> pReference = MakeSceneObject<XPsTextureReference>();
    if (!pReference) return nullptr;
    pReference->SetPsParameterName(pszSampler);
    // Both lookups are quiet, so one missing bitmap that the dummy can replace raises no report.
    XOglTextureMap* pMap = FindSmokeBitmap(pszBitmap, nullptr);
    if (!pMap) pMap = FindSmokeBitmap("DummyTexture", nullptr);
    if (!pMap && XGraphicalResourceManager::GetInstancePtr()) QelAssertFailed(__FILE__, __LINE__, pszMissing);
    // The reference is returned even without a map, so the sampler keeps its place in the shader
    // and LoadTextures can fill it later.
    if (pMap) pReference->SetTextureMap(pMap);
    return pReference;
}

QelPtr<XPsShaderInstance> ReadFinalProgram()
{
    IXSerializable* pRoot = nullptr;
    const HRESULT hRes = QelReadObjectFile(SmokeEffect::kPostProcessLibrary, &pRoot, nullptr);
    QelPtr<IXSerializable> pHeld;
    // Attached before the result is checked, so a root handed out by a failed read is released as
    // well.
    pHeld.Attach(pRoot);
    auto* pLibrary = XSUCCEEDED(hRes) && pRoot ? QelDynamicCast<XShaderLibraryFolder>(pRoot) : nullptr;
    auto* pEntry = pLibrary ? QelDynamicCast<XPsShaderLibraryShader>(
                                  XShaderLibraryFolder::Find(pLibrary, SmokeEffect::kFinalProgramPath, ""))
                            : nullptr;
    XPsShaderInstance* pShader = pEntry ? pEntry->GetShaderInstance() : nullptr;
    // One report covers every way to fail: the read, a root that is no shader library, a missing
    // entry, or an entry without a shader instance.
    if (!pShader) QelAssertFailed(__FILE__, __LINE__, "XSUCCEEDED(hRes)");
    // The returned pointer is constructed before pHeld is destroyed, so the shader is already held
    // when the library root is let go.
    return pShader;
}

}  // namespace

// ---- Values ------------------------------------------------------------------------------------

void SmokeEffect::SetFinalUniform(eFinalUniform eUniform, float x, float y, float z, float w)
{
    if (XUniformVector4f* pUniform = m_FinalUniforms[eUniform]) {
        XVector4f value;
        value.Set(x, y, z, w);
        pUniform->SetValue(value);
    }
}

// Reads four floats, so the pointer must lead to at least that many.
void SmokeEffect::SetFinalUniform(eFinalUniform eUniform, const float* pValues)
{
    SetFinalUniform(eUniform, pValues[0], pValues[1], pValues[2], pValues[3]);
}

void SmokeEffect::SetFinalUniformX(eFinalUniform eUniform, float x)
{
    if (XUniformVector4f* pUniform = m_FinalUniforms[eUniform]) {
        // Reads the current value back first, because a uniform is set as a whole vector and y, z
        // and w must survive.
        XVector4f value = pUniform->GetValue();
        value.x = x;
        pUniform->SetValue(value);
    }
}

void SmokeEffect::UpdateUniforms(IXCamera* pView)
{
    XCamera* pCamera = QelDynamicCast<XCamera>(pView);
    // A view that is not an XCamera leaves all uniforms and the two stored scales at their last
    // values.
    if (!pCamera) return;
    const XVector3f& eye = pCamera->GetPosition();
    const float z = eye.z;
    DofTweaks& dof = g_DofTweaks;
    // A divisor of 0 keeps the last value: the program must never see an infinity.
    if (z != 0.0f) m_Sharpness = dof.SharpOffset - dof.DivScale / z;
    if (dof.CamOff + z != 0.0f) m_FocusScale = dof.DofVal / (dof.CamOff + z);

    // The fourth component carries the focus scale, and the light direction below carries the
    // sharpness the same way. Both must therefore be worked out before these writes.
    SetFinalUniform(kFinal_campos, eye.x, eye.y, z, m_FocusScale);
    if (m_pLightDir) {
        XVector4f light;
        light.Set(g_LandscapeLightDir[0], g_LandscapeLightDir[1], g_LandscapeLightDir[2], m_Sharpness);
        m_pLightDir->SetValue(light);
    }
    SetFinalUniform(kFinal_RearSatAndCol, dof.RearSaturation);
    SetFinalUniform(kFinal_FrontSatAndCol, dof.FrontSaturation);
    SetFinalUniform(kFinal_FB_FC_RB_RC, dof.FBCRBC);

    // Two straight lines that meet at z = 460, where both give 0.8, so the depth does not jump
    // there. The first gives 0.65 at z = 240 and the second 0.9 at z = 860. Nothing is clamped: a
    // nearer eye goes below 0.65, and the second value, 1 - v, turns negative beyond z = 1260.
    const float v = z < 460.0f ? 0.65f + 0.15f * (z - 240.0f) / 220.0f : 0.8f + 0.1f * (z - 460.0f) / 400.0f;
    SetFinalUniform(kFinal_FrontRearDepth, v, 1.0f - v, 0.0f, 0.0f);

    if (m_bWaterOverride) {
        const std::array<uint8_t, 4>& c = m_OverrideColour;
        // Bytes become fractions of 1, so 255 gives 1.0 and 51 gives 0.2. The override replaces
        // both water colours, the second with plain ones, and the tuning values are not read while
        // it is on.
        SetFinalUniform(kFinal_WaterColA, c[0] / 255.0f, c[1] / 255.0f, c[2] / 255.0f, c[3] / 255.0f);
        SetFinalUniform(kFinal_WaterColB, 1.0f, 1.0f, 1.0f, 1.0f);
    } else {
        SetFinalUniform(kFinal_WaterColA, dof.WaterColA);
        SetFinalUniform(kFinal_WaterColB, dof.WaterColB);
    }

    // The derived value is kept in the shared record, where the next frame finds it.
    dof.BloomThreshold[1] = 1.0f / (1.0f - std::min(dof.BloomThreshold[0], kMaxBloomThreshold));
    // A threshold of 0.75 gives a derived value of 1 / 0.25 = 4, and a threshold of 1 or more
    // gives about 1000. The limit applies to the derivation only; the first component is sent as
    // it was tuned.
    SetFinalUniform(kFinal_BloomThreshold, dof.BloomThreshold);
    SetFinalUniform(kFinal_BloomMult, dof.BloomMult);
    SetFinalUniform(kFinal_Transition, m_Transition.data());
    SetFinalUniform(kFinal_TransitionColour, m_TransitionColour.data());
}

void SmokeEffect::AdvanceWaveAnimation()
{
    // The phases move by a fixed amount per call, not by elapsed time: A takes about 4000 calls to
    // run from 0 to 100 and B about 3334. They advance even when the program has no "waveanim" to
    // receive them.
    g_fWavePhaseA = WrapWavePhase(g_fWavePhaseA + 0.025f);
    g_fWavePhaseB = WrapWavePhase(g_fWavePhaseB + 0.03f);
    SetFinalUniform(kFinal_waveanim, g_fWavePhaseA, g_fWavePhaseB, 0.009765625f, 0.01953125f);
}

void SmokeEffect::GetWavePhases(float& a, float& b)
{
    a = g_fWavePhaseA;
    b = g_fWavePhaseB;
}

void SmokeEffect::SetWavePhases(float a, float b)
{
    // Stored as given, without wrapping, and the program sees them only after the next
    // AdvanceWaveAnimation, one step further on.
    g_fWavePhaseA = a;
    g_fWavePhaseB = b;
}

// ---- Textures ----------------------------------------------------------------------------------

void SmokeEffect::LoadTextures(bool bGui)
{
    // A bitmap that is not loaded is reported and the reference keeps the map it had. The two
    // textures are handled independently, so one can change while the other stays.
    if (XOglTextureMap* pWave = FindSmokeBitmap(
            bGui ? "Guiwave" : "wave", "pBitmapDesc && \"wave texture file not loaded - Has the theme land bundle been loaded?\""))
        if (m_pWaveMap) m_pWaveMap->SetTextureMap(pWave);
    if (XOglTextureMap* pRefMap =
            FindSmokeBitmap(bGui ? "GuiRefMap" : "RefMap",
                            "pBitmapDesc && \"RefMap texture file not loaded - Has the theme land bundle been loaded?\""))
        if (m_pRefMap) m_pRefMap->SetTextureMap(pRefMap);
}

// ---- The shape ---------------------------------------------------------------------------------

HRESULT SmokeEffect::OnCreatePostProcessGeometry(XCustomInstance* pInstance)
{
    if (c_pTheInstance) c_pTheInstance->BuildFinalPass(BuildNodeOf(pInstance));
    return S_OK;
}

void SmokeEffect::BuildFinalPass(XInteriorNode* pNode)
{
    // Built once and then shared: a later instance gets the same shape under its own node. After a
    // failed build the pointer is still null, so the next call tries again.
    if (!m_pFinalShape) BuildFinalShape();
    if (pNode && m_pFinalShape) pNode->AppendChild(m_pFinalShape);
    // Must follow the build, which creates the references this fills. Each call puts the front
    // end's pair back, so a match has to call LoadTextures(false) afterwards.
    LoadTextures(true);
}

void SmokeEffect::BuildFinalShape()
{
    QelPtr<XPsShaderInstance> pShader = ReadFinalProgram();
    if (!pShader) return;
    pShader->SetName("RenderFinalPass");

    const SharedStates& s = States();
    for (XAttribute* pState : {static_cast<XAttribute*>(s.pCullFace), static_cast<XAttribute*>(s.pDepthTest),
                               static_cast<XAttribute*>(s.pDepthWriteOff)})
        if (pState) XShader::SetAttribute(pShader, pState);
    // Ordinary alpha blending over what the target holds: an output alpha of 0.25 takes a quarter
    // of the new colour and three quarters of the old.
    if (QelPtr<XBlendModeGL> pBlend = MakeSceneObject<XBlendModeGL>()) {
        pBlend->SetSourceFactor(kBlendFactorSrcAlpha);
        pBlend->SetDestFactor(kBlendFactorOneMinusSrcAlpha);
        XShader::SetAttribute(pShader, pBlend);
    }

    m_pFinalPositions = MakeSceneObject<XPsVertexDataSet>();
    QelPtr<XPsGeoSet> pGeometry = MakeSceneObject<XPsGeoSet>();
    QelPtr<XPsShape> pShape = MakeSceneObject<XPsShape>();
    if (!m_pFinalPositions || !pGeometry || !pShape) return;
    // Only the layout is described here, three floats per vertex; no positions are written in this
    // function.
    m_pFinalPositions->SetPsParameterName("INvert.Position");
    m_pFinalPositions->SetUsageType(kPsVertexStreamUsage_Position);
    m_pFinalPositions->SetFormat(kGlFloat);
    m_pFinalPositions->SetDimensions(3);
    pGeometry->SetType(XPsGeoSet::kPsGeoType_IndexedTriangleStrip);
    pGeometry->AppendVertexData(m_pFinalPositions);
    // The strip coordinates and indices are members this function does not create. They have to be
    // in place before the build, because the finished shape is kept and later calls do not come
    // back here.
    if (m_pStripTexCoords) pGeometry->AppendVertexData(m_pStripTexCoords);
    pGeometry->SetIndexSet(m_pStripIndices);
    // A strip of n vertices draws n - 2 triangles: two strips of two vertices are four vertices,
    // hence two triangles.
    pGeometry->SetPrimitiveCount(2 * kStripCount - 2);
    pShape->SetName("Full-screen combination");
    pShape->SetShader(pShader);
    pShape->XShape::SetGeometry(pGeometry);

    if (QelPtr<XUniformWorldViewProjectionMatrix> pModelViewProj = MakeSceneObject<XUniformWorldViewProjectionMatrix>()) {
        pModelViewProj->SetName("ModelViewProj");
        AppendUniform(pShader, pModelViewProj);
    }
    if (QelPtr<XUniformMatrix4f> pWorld = MakeSceneObject<XUniformMatrix4f>()) {
        pWorld->SetName("World");
        // Identity, because the quad's positions are already in world space.
        XMatrix4f identity;
        identity.SetIdentity();
        pWorld->SetValue(identity);
        AppendUniform(pShader, pWorld);
    }
    // Starts at zero; UpdateUniforms fills in the direction and the sharpness each time it runs.
    m_pLightDir = MakeVector("LightDir", 0.0f, 0.0f, 0.0f, 0.0f);
    AppendUniform(pShader, m_pLightDir);

    // The index serves both the name table and the pointer array, so kFinalUniformNames must keep
    // the order of eFinalUniform. A uniform that is missing or of another type is reported and the
    // loop goes on.
    for (uint32_t i = 0; i < kFinalUniformCount; ++i) {
        XUniformInstance* pFound = XPsShaderInstance::FindUniform(pShader, kFinalUniformNames[i]);
        m_FinalUniforms[i] = pFound ? QelDynamicCast<XUniformVector4f>(pFound->GetContents()) : nullptr;
        if (!m_FinalUniforms[i])
            QelAssertFailed(__FILE__, __LINE__,
                            (std::string("SmokeEffect: the final program declares no four-float uniform ") +
                             kFinalUniformNames[i] + "; it is not fed")
                                .c_str());
        // Tested by index, so the size is fetched and the set-up requested even if the program has
        // no such uniform.
        if (i == kFinal_screenres) {
            if (IXRenderManager* pRender = QelGetRenderManager())
                pRender->GetScreenSize(&m_nScreenWidth, &m_nScreenHeight);
            m_bNeedsSetUp = 1;
        }
    }

    // The order is the reverse of m_pPreviousSmoke: with the same ping-pong index, one pass reads
    // the canvas the other does not.
    m_pFinalSmoke = {MakeProxy("Txtr", "Smoke1Col"), MakeProxy("Txtr", "Smoke2Col")};
    QelPtr<XPsProxyTexture> pWater = MakeProxy("Water", "Water3Col");
    if (QelPtr<XTextureStage> pSampling = MakeSceneObject<XTextureStage>(); pSampling && pWater) {
        // Clamping makes coordinates outside 0 to 1 repeat the edge texel instead of wrapping
        // round to the opposite side.
        pSampling->SetAddressModeS(kAddressModeClamp);
        pSampling->SetAddressModeT(kAddressModeClamp);
        pWater->SetSamplingSettings(pSampling);
    }
    m_pWaveMap = ThemeTexture("wavemap", "wave",
                              "pBitmapDesc && \"Wave texture file not loaded - Has the theme land bundle been loaded?\"");
    m_pRefMap = ThemeTexture("refmap", "RefMap",
                             "pBitmapDesc && \"RefMap texture file not loaded - Has the theme land bundle been loaded?\"");
    // Only the first smoke proxy goes into the list; the second is held in m_pFinalSmoke for the
    // swap.
    const QelPtr<XPsTextureReference> textures[] = {
        QelPtr<XPsTextureReference>(static_cast<XPsProxyTexture*>(m_pFinalSmoke[0])),
        QelPtr<XPsTextureReference>(static_cast<XPsProxyTexture*>(pWater)),
        m_pWaveMap,
        m_pRefMap,
        QelPtr<XPsTextureReference>(static_cast<XPsProxyTexture*>(MakeProxy("Screen", "OSC"))),
        QelPtr<XPsTextureReference>(static_cast<XPsProxyTexture*>(MakeProxy("ScreenBlur1", "BlurCol1"))),
        QelPtr<XPsTextureReference>(static_cast<XPsProxyTexture*>(MakeProxy("ScreenBlur2", "BlurCol3"))),
        QelPtr<XPsTextureReference>(static_cast<XPsProxyTexture*>(MakeProxy("ScreenDepth", "OSD"))),
        QelPtr<XPsTextureReference>(static_cast<XPsProxyTexture*>(MakeProxy("IlluminationMap", "ILC"))),
        QelPtr<XPsTextureReference>(static_cast<XPsProxyTexture*>(MakeProxy("BlurDepth", "BlurDepth"))),
    };
    for (const QelPtr<XPsTextureReference>& pTexture : textures)
        if (pTexture) pShader->AppendTexture(pTexture);

    if (QelPtr<XUniformTextureSize> pShadowSize = MakeSceneObject<XUniformTextureSize>()) {
        pShadowSize->SetName("ShadowSize");
        pShadowSize->SetRenderCanvasBufferName("Shadow");
        AppendUniform(pShader, pShadowSize);
    }
    if (QelPtr<XUniformShadowMatrix> pShadowMatrix = MakeSceneObject<XUniformShadowMatrix>()) {
        pShadowMatrix->SetName("ShadowMatrix");
        AppendUniform(pShader, pShadowMatrix);
    }
    // The instance came from the library with its own lists; the drawing binds them again.
    pShader->SetChanged();
    // The two members are set last, so a build that returned early leaves m_pFinalShape null and
    // BuildFinalPass appends nothing.
    m_pFinalShader = pShader;
    m_pFinalShape = pShape;
}
