// The fluid's passes: the shared render states, the geometry creators, the layers' instances and
// camera. The obstruction map is FluidObstruction.cpp.

#include "Grubs/Landscape/Fluid.h"

#include "Grubs/Game/GameRenderAccess.h"
#include "Grubs/Landscape/SmokeEffectObjects.h"

#include "Landscape/BaseLandscape.h"

#include "XRm/SceneScript.h"

#include "XS/XCamera.h"
#include "XS/XFullScreenQuad.h"
#include "XS/XPsShape.h"

#include <cstring>

using namespace SmokeObjects;

// One row holds what differs between the fluid's passes. BuildPass reads it once while building
// the shape and adds the vertex program, render states and full screen quad that the passes share.
struct Fluid::PassRow
{
    // Only the sampler tells whether an entry is in use. An entry with a null target and a sampler
    // is a real binding to the input column, while an empty {} has both null and ends the list.
    struct TextureBinding
    {
        const char* pszTarget;  // null: the current input column
        const char* pszSampler;
    };
    const char* pszFragment;
    const char* pszShape;
    bool bSettings;
    // Read only when bSettings is true; the four floats then go to the shader as the uniform
    // "settings", in this order.
    std::array<float, 4> settings;
    std::array<TextureBinding, 3> textures;  // up to the first with a null sampler
};

namespace {

// A texture binding's colour target that is the current input column.
constexpr const char* kInputColumn = nullptr;

constexpr const char* kVertexProgram = "Root.SmokeFluid.TransformSmoke.Vert";

const Fluid::PassRow kAdvectRow{"Root.SmokeFluid.RenderAdvect.Frag",
                                "Advect",
                                true,
                                {0.02f, 0.999f, 0.0f, 1.0f},
                                {{{"Velocity1Col", "fluidmap"}, {"VEC", "pushmap"}, {}}}};
// Two layers are built from this row, so its texture can't be fixed here: SoftenVelocity1 reads
// Velocity2Col and SoftenVelocity2 reads Velocity1Col, each taken from m_InputColumn at build
// time.
const Fluid::PassRow kSoftenVelocityRow{"Root.SmokeFluid.SoftenVelocity.Frag",
                                        "SoftenVelocity",
                                        true,
                                        {3.0f, 0.0f, 0.0f, 0.0f},
                                        {{{kInputColumn, "velocitymap"}, {}, {}}}};
const Fluid::PassRow kRenderPressureRow{"Root.SmokeFluid.RenderPressure.Frag",
                                        "CalculateDivergence",
                                        true,
                                        {0.5f, 1.5f, 0.0f, 0.0f},
                                        {{{"Velocity2Col", "fluidmap"}, {"PRC", "pressureinput"}, {}}}};
// Also shared by two layers. Only the pressure source varies with the layer; the divergence
// texture is the same for both.
const Fluid::PassRow kSoftenPressureRow{"Root.SmokeFluid.SoftenPressure.Frag",
                                        "SoftenPressure",
                                        false,
                                        {},
                                        {{{kInputColumn, "pressuremap"}, {"DivergenceCol", "divergencemap"}, {}}}};
// This row fills all three texture entries, so the binding loop in BuildPass ends with the array
// and not at an empty entry.
const Fluid::PassRow kRenderVelocityRow{
    "Root.SmokeFluid.RenderVelocityPush.Frag",
    "RenderVelocityPush",
    true,
    {0.1f, 1.0f, 0.0f, 0.0f},
    {{{"Pressure2Col", "pressuremap"}, {"Velocity2Col", "fluidmap"}, {Fluid::kMapName, "obstaclemap"}}}};

// Ties a layer to the resource it is instanced from. A resource may appear twice, and pszInput is
// then what makes the two instances differ.
struct LayerRow
{
    const char* pszLayer;
    const char* pszResource;
    const char* pszInput;  // the input column set before the instance is made; null: none
};

// By layer.
constexpr LayerRow kLayerRows[Fluid::kLayerCount] = {
    {"Fluid1:Advect", "Fluid.Advect", nullptr},
    {"SoftenVelocity1", "Fluid.SoftenVelocity", "Velocity2Col"},
    {"SoftenVelocity2", "Fluid.SoftenVelocity", "Velocity1Col"},
    {"Fluid6:CalculatePressure", "Fluid.RenderPressure", nullptr},
    {"SoftenPressure1", "Fluid.SoftenPressure", "Pressure2Col"},
    {"SoftenPressure2", "Fluid.SoftenPressure", "Pressure1Col"},
    {"Fluid13:VelocityPush", "Fluid.RenderVelocity", nullptr},
};

// The layers that take the fluid's camera.
constexpr const char* kCameraLayers[] = {
    "Fluid1:Advect", "SoftenVelocity1", "SoftenVelocity2", "Fluid6:CalculatePressure",
    "Fluid7:NOP",    "SoftenPressure1", "SoftenPressure2", "Fluid13:VelocityPush",
};

// The default flag is OR-ed into the flags already set, so the state's other flags survive.
template <class T>
void MarkChanged(QelPtr<T>& pState, bool bDefault)
{
    pState->SetChanged();
    if (bDefault) pState->SetFlags(static_cast<uint8_t>(pState->GetFlags() | XAttribute::kFlagDefault));
}

}  // namespace

// ---- Life ------------------------------------------------------------------------------------

Fluid::Fluid()
    : m_pMap(std::make_unique<std::array<uint8_t, kMapBytes>>()),
      m_pNeighbours(std::make_unique<std::array<uint8_t, 250 * kMapHeight>>())
{
    if (c_pTheInstance != nullptr)
        QelAssertFailed(__FILE__, __LINE__, "c_pTheInstance == 0");
    else
        c_pTheInstance = this;
    // The instance pointer is set before CreateLayers because the geometry creators reach the
    // object only through it, and they build nothing while it is null.
    g_bLandscapeChanged = true;
    CreateLayers();
    // The map has to hold its starting zeros before InitialisePasses, which ends by uploading it.
    m_pMap->fill(0);
    InitialisePasses();
}

Fluid::~Fluid()
{
    // Only the registered object may clear the pointer; any other one asserts and leaves the
    // registered one reachable.
    if (c_pTheInstance != this) {
        QelAssertFailed(__FILE__, __LINE__, "c_pTheInstance == this");
        return;
    }
    c_pTheInstance = nullptr;
}

void Fluid::CreateLayers()
{
    XGraphicalResourceManager* pManager = XGraphicalResourceManager::GetInstancePtr();
    if (!pManager) return;
    for (uint32_t i = 0; i < kLayerCount; ++i) {
        const LayerRow& row = kLayerRows[i];
        // The column stays in force until a later row names another. For i = 1 it becomes
        // Velocity2Col and for i = 2 Velocity1Col; row 3 names none and leaves Velocity1Col
        // standing, which does no harm because the pressure row binds only named targets.
        if (row.pszInput) m_InputColumn = row.pszInput;
        pManager->CreateInstance(row.pszResource, m_pLayers[i], XString(row.pszLayer), false);
    }
}

void Fluid::InitialisePasses()
{
    SceneScript* pScript = GameRender::GetSceneScript();
    if (pScript) {
        // The camera is made once and shared by all the listed layers, so a change to it affects
        // every one of them.
        if (!m_pCamera) m_pCamera = new XCamera;
        for (const char* pszLayer : kCameraLayers) GameRender::SetLayerCamera(pszLayer, m_pCamera);
        if (ScenePass* pClear = pScript->FindPass("InitialFluidClear")) pClear->SetEnabled(true);
    }
    // Outside the script check, so the map is uploaded even when there is no scene script.
    UploadMap();
}

// ---- The passes ----------------------------------------------------------------------------

void Fluid::EnsurePassStates()
{
    // Each state is made on first need and then shared by every pass, so altering one later alters
    // all the passes. A state that could not be made stays null and is tried again at the next
    // call.
    PassStates& s = m_States;
    if (!s.pCullFace && (s.pCullFace = MakeSceneObject<XCullFace>())) {
        s.pCullFace->SetCullMode(kCullModeOff);
        MarkChanged(s.pCullFace, true);
    }
    if (!s.pDepthTest && (s.pDepthTest = MakeSceneObject<XDepthTest>())) {
        s.pDepthTest->SetCompareFunction(kCompareFunctionAlways);
        s.pDepthTest->SetEnable(false);
        MarkChanged(s.pDepthTest, true);
    }
    if (!s.pDepthWrite && (s.pDepthWrite = MakeSceneObject<XZBufferWriteEnable>())) {
        s.pDepthWrite->SetEnable(false);
        MarkChanged(s.pDepthWrite, true);
    }
    if (!s.pAlphaTest && (s.pAlphaTest = MakeSceneObject<XAlphaTest>())) {
        s.pAlphaTest->SetEnable(false);
        MarkChanged(s.pAlphaTest, false);
    }
    if (!s.pBlend && (s.pBlend = MakeSceneObject<XBlendModeGL>())) {
        // Source times one plus destination times zero: a pass overwrites its target, and nothing
        // of the former contents is mixed in.
        s.pBlend->SetSourceFactor(kBlendFactorOne);
        s.pBlend->SetDestFactor(kBlendFactorZero);
        MarkChanged(s.pBlend, true);
    }
}

// Builds the shader first, then the shape around it, and hangs the shape under the instance's node
// last, so an early return leaves the instance without a partly built shape. The result is S_OK
// even then, so callers can't learn from it whether a shape was added.
HRESULT Fluid::BuildPass(const PassRow& row, XCustomInstance* pInstance)
{
    EnsurePassStates();
    QelPtr<XPsProgReference> pFragProg = MakeProgram(row.pszFragment, kPsProgType_Frag, "pFragProg");
    QelPtr<XPsProgReference> pVertProg = MakeProgram(kVertexProgram, kPsProgType_Vert, "pVertProg");
    QelPtr<XPsShaderPrototype> pPrototype = MakeSceneObject<XPsShaderPrototype>();
    QelPtr<XPsShaderInstance> pShader = MakeSceneObject<XPsShaderInstance>();
    if (!pFragProg) QelAssertFailed(__FILE__, __LINE__, "pFragProg");
    if (!pFragProg || !pVertProg || !pPrototype || !pShader) return S_OK;
    pPrototype->AppendProgram(pFragProg);
    pPrototype->AppendProgram(pVertProg);
    pShader->SetPrototype(pPrototype);
    const PassStates& s = m_States;
    // A state that could not be made is skipped, and the pass is still built without it.
    for (XAttribute* pState : {static_cast<XAttribute*>(s.pCullFace), static_cast<XAttribute*>(s.pDepthTest),
                               static_cast<XAttribute*>(s.pDepthWrite), static_cast<XAttribute*>(s.pAlphaTest),
                               static_cast<XAttribute*>(s.pBlend)})
        if (pState) XShader::SetAttribute(pShader, pState);

    QelPtr<XPsShape> pShape = MakeSceneObject<XPsShape>();
    QelPtr<XFullScreenQuad> pQuad = MakeSceneObject<XFullScreenQuad>();
    if (!pShape || !pQuad) return S_OK;
    pShape->SetShader(pShader);
    pShape->XShape::SetGeometry(pQuad);
    pShape->SetName(row.pszShape);
    if (row.bSettings) {
        const std::array<float, 4>& v = row.settings;
        AppendUniform(pShader, MakeVector("settings", v[0], v[1], v[2], v[3]));
    }
    for (const PassRow::TextureBinding& binding : row.textures) {
        if (!binding.pszSampler) break;
        // The column name is resolved now, during the build. For SoftenPressure1 m_InputColumn is
        // "Pressure2Col", so the sampler "pressuremap" is bound to that target; changing
        // m_InputColumn afterwards does not rebuild this pass.
        const char* pszTarget = binding.pszTarget ? binding.pszTarget : m_InputColumn.CStr();
        if (QelPtr<XPsProxyTexture> pProxy = MakeProxy(binding.pszSampler, pszTarget)) pShader->AppendTexture(pProxy);
    }
    if (XInteriorNode* pNode = BuildNodeOf(pInstance)) pNode->AppendChild(pShape);
    return S_OK;
}

// Like the four creators below, this only picks the row and forwards to the registered Fluid. With
// no Fluid alive it reports success and adds no geometry.
HRESULT Fluid::CreateAdvectGeometry(XCustomInstance* pInstance)
{
    return c_pTheInstance ? c_pTheInstance->BuildPass(kAdvectRow, pInstance) : S_OK;
}

HRESULT Fluid::CreateSoftenVelocityGeometry(XCustomInstance* pInstance)
{
    return c_pTheInstance ? c_pTheInstance->BuildPass(kSoftenVelocityRow, pInstance) : S_OK;
}

HRESULT Fluid::CreateRenderPressureGeometry(XCustomInstance* pInstance)
{
    return c_pTheInstance ? c_pTheInstance->BuildPass(kRenderPressureRow, pInstance) : S_OK;
}

// Runs for both pressure softening layers; which one is being built shows only in m_InputColumn,
// so CreateLayers has to set that first.
HRESULT Fluid::CreateSoftenPressureGeometry(XCustomInstance* pInstance)
{
    return c_pTheInstance ? c_pTheInstance->BuildPass(kSoftenPressureRow, pInstance) : S_OK;
}

HRESULT Fluid::CreateRenderVelocityGeometry(XCustomInstance* pInstance)
{
    return c_pTheInstance ? c_pTheInstance->BuildPass(kRenderVelocityRow, pInstance) : S_OK;
}
