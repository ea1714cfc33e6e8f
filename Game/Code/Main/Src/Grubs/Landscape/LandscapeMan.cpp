#include "Grubs/Landscape/LandscapeMan.h"

#include "Grubs/Cameras/CameraHelpers.h"
#include "Grubs/Flow/BaseTurnStats.h"
#include "Grubs/Game/GameApp.h"
#include "Grubs/Game/ShadowMan.h"
#include "Grubs/Game/GameUnit.h"
#include "Grubs/Landscape/HeightMapFile.h"
#include "Grubs/Landscape/RandomLandscape.h"
#include "Grubs/Match/MatchSpec.h"
#include "Grubs/Physics/PhysicsDefs.h"
#include "Grubs/Game/ResourceGroupMan.h"
#include "Grubs/Game/ThemeMan.h"
#include "Grubs/World/DynamicWaterMan.h"
#include "Grubs/World/LandscapeLights.h"
#include "Grubs/Game/BaseMesh.h"
#include "Grubs/Game/GameServices.h"

#include "Landscape/ILandscape3D.h"
#include "Landscape/LandscapeFileReader.h"
#include "XBase/QelAssert.h"
#include "XS/IXSearchAction.h"
#include "XS/XInteriorNode.h"
#include "XS/XPsLight.h"
#include "app/IXCamera.h"
#include "app/IXResourceManagers.h"
#include "app/Message.h"
#include "app/Qel3dAppBase.h"

#include <cstring>
#include <vector>

QEL_IMPLEMENT_TASK_CLASS(LandscapeMan, Service, XServiceClass, &CLSID_LandscapeMan);

namespace {

// The distance past which the coarsest level of detail is used: beyond any view.
constexpr float kLandscapeFarLod = 4294967296.0f;
// The colour scale of the fort landscapes' fast shader.
constexpr float kFortColourScale = 1.1f;

QelHelp::Qel3dAppBase* LandscapeApp()
{
    return QelDynamicCast<QelHelp::Qel3dAppBase>(QelHelp::QelAppBase::GetTheApp());
}

// The application's view, held for the call.
QelPtr<IXCamera> LandscapeView()
{
    QelPtr<IXCamera> pView;
    if (QelHelp::Qel3dAppBase* pApp = LandscapeApp()) pView.Attach(pApp->GetHeldInterface());
    return pView;
}

// The light rig's mesh instance, or null without the landscape lights or their rig.
IXMeshInstance* LandscapeLightRig()
{
    const LandscapeLights* pLights = LandscapeLights::GetInstance();
    return pLights ? pLights->GetRig() : nullptr;
}

// The node of that name below the rig's root, or null.
XContainer* FindRigNode(IXMeshInstance& rig, const char* pszName)
{
    XContainer* pRoot = BaseMesh::GraphRootOf(&rig);
    if (!pRoot || !pszName) return nullptr;
    const QelPtr<IXSearchAction> pSearch = CreateGameObject<IXSearchAction>(CLSID_XSearchAction, IID_IXSearchAction);
    if (!pSearch || XFAILED(pSearch->SetSearchString(pszName)) || XFAILED(pSearch->Apply(pRoot))) return nullptr;
    return pSearch->GetFoundNode();
}

}  // namespace

LandscapeMan::LandscapeMan()
{
    if (c_pTheInstance != nullptr) QelAssertFailed(__FILE__, __LINE__, "c_pTheInstance == 0");
    c_pTheInstance = this;
    // A think step of the computer players runs the rules on the live world and puts it back; the
    // landscape is not part of what it puts back, so no land may change while it simulates.
    m_Landscape.SetChangeGuard(&IsSimulating);
}

LandscapeMan::~LandscapeMan()
{
    if (c_pTheInstance == nullptr) QelAssertFailed(__FILE__, __LINE__, "c_pTheInstance != 0");
    // An older manager that a newer one replaced leaves the live one its place.
    if (c_pTheInstance == this) c_pTheInstance = nullptr;
}

// ---- Service ----------------------------------------------------------------------------------

HRESULT LandscapeMan::HandleMessage(Message* pMsg)
{
    switch (pMsg->GetKind()) {
    case kMsgTaskBirth:
        if (XFAILED(Service::HandleMessage(pMsg))) return E_FAIL;
        Initialise();
        return S_OK;
    case kMsgTaskDeath:
        CleanUp();
        return Service::HandleMessage(pMsg);
    default:
        return Service::HandleMessage(pMsg);
    }
}

void LandscapeMan::CleanUp()
{
    LogGameInfo("LandscapeMan::CleanUp()\n");
    LogGameInfo("DestroyLandscape3D()\n");
    delete g_pLodLand;
    g_pLodLand = nullptr;
    m_Landscape.SetIndestructible(false);
    m_Landscape.SetOutsideSolid(false);
}

uint32_t LandscapeMan::LogicalUpdate(uint32_t)
{
    if (m_bActive) {
        UpdateSunLight();
        if (m_Landscape.m_bGougesConsumed) {
            m_Landscape.m_GougeCount = 0;
            m_Landscape.m_bGougesConsumed = false;
        }
        // The water's step reads the copy: it is rewritten only between steps.
        if (const DynamicWaterMan* pWater = DynamicWaterMan::GetInstance()) pWater->WaitForStep();
        m_Landscape.GetSpanArray().CopyTo(&m_Landscape.GetWaterSpanArray());
    }
    return 33;
}

uint32_t LandscapeMan::GraphicalUpdate(uint32_t)
{
    if (!m_bActive || !g_pLodLand) return kUpdateNextFrame;
    QelHelp::Qel3dAppBase* pApp = LandscapeApp();
    // The renderer's upkeep (section rebuilds, texels, culling) serves drawing only: an
    // application that draws no frames leaves its jobs queued.
    if (pApp && !(pApp->GetDisplayFlags() & QelHelp::Qel3dAppBase::kDisplayRenderingEnabled)) return kUpdateNextFrame;
    QelPtr<IXCamera> pView = LandscapeView();
    IXCamera* pShadowView = pApp ? pApp->GetLightView(0) : nullptr;
    g_pLodLand->Update(pView, pShadowView, WaterLevelOr(0.0f));
    return kUpdateNextFrame;
}

float LandscapeMan::WaterLevelOr(float fNone)
{
    const BaseTurnStats* pTurn = BaseTurnStats::GetInstance();
    return pTurn ? pTurn->GetWaterLevel() : fNone;
}

// ---- Activity ---------------------------------------------------------------------------------

void LandscapeMan::Start()
{
    if (m_bActive) return;
    m_Landscape.SetScale(0.5f);
    m_Landscape.SetOutsideSolid(false);
    if (RandomLandscape* pGenerator = RandomLandscape::GetInstance()) pGenerator->SetStage(RandomLandscape::Invalid);
    m_bActive = true;
}

void LandscapeMan::End()
{
    LogGameInfo("LandscapeMan::End() 1\n");
    if (!m_bActive) return;
    LogGameInfo("LandscapeMan::End() 2\n");
    DestroyLandscape();
    m_Landscape.SetOutsideSolid(false);
    m_bActive = false;
}

void LandscapeMan::DestroyLandscape()
{
    LogGameInfo("LandscapeMan::DestroyLandscape()\n");
    LogGameInfo("DestroyLandscape3D()\n");
    delete g_pLodLand;
    g_pLodLand = nullptr;
    m_Landscape.SetIndestructible(false);
    m_Landscape.SetOutsideSolid(false);
}

// ---- Creation and loading ---------------------------------------------------------------------

void LandscapeMan::CreateLandscape(uint32_t width, uint32_t height)
{
    // Only makes sure a theme is found (it reports otherwise).
    ThemeMan::FindTheme();
    const GameSwitches& switches = GameApp::GetSwitches();
    m_Landscape.CreateLandscape(IsCampaignLevel() ? 1 : 0, width, height, switches.m_AmbientOcclusion != 0,
                                switches.m_ShadowQuality != GameSwitches::kShadowQuality_Off,
                                switches.m_FastLandscapeShader != 0);
    if (!g_pLodLand) return;
    // Hidden until the game flow or the editor shows it.
    g_pLodLand->SetVisible(false);
    const float fColourScale = ThemeMan::GetFastShaderColourScale();
    if (g_pLodLand->UsesFastShader()) g_pLodLand->SetColourScale(fColourScale);
    UpdateLodDistances();
}

bool LandscapeMan::IsCampaignLevel()
{
    const XString campaign = MatchSpec::GetCampaignName();
    const XString mission = MatchSpec::GetMissionName();
    if (campaign.IsEmpty() || mission.IsEmpty()) return false;
    // A failed lookup leaves the record empty, which answers false.
    CampaignInfo info;
    ResourceGroupMan::GetCampaignInfoByMission(info, campaign.CStr(), mission.CStr());
    return info.LandscapeTextures != nullptr && info.LandscapeTextures[0] != '\0';
}

bool LandscapeMan::LoadHeightMapFile(const char* pszFileName, uint16_t* pSamples, size_t count, const char* pszFailure)
{
    LandscapeFileReader reader;
    if (!pszFileName || XFAILED(reader.Open(pszFileName))) {
        QelAssertFailed(__FILE__, __LINE__, pszFailure);
        return false;
    }
    HeightMapFile::ReadSamples(reader.GetStream(), pSamples, count);
    return true;
}

bool LandscapeMan::LoadLevelBin(const char* pszFileName)
{
    const size_t width = static_cast<size_t>(m_Landscape.GetWidth());
    const size_t height = static_cast<size_t>(m_Landscape.GetHeight());
    std::vector<uint16_t> samples(width * height, 0);
    if (!LoadHeightMapFile(pszFileName, samples.data(), samples.size(), "Could not load in the level bin file"))
        return false;
    // The renderer reads a whole map of its own size: one that differs from the landscape's is
    // given nothing to overrun.
    if (g_pLodLand && g_pLodLand->GetHeightMapWidth() == width && g_pLodLand->GetHeightMapHeight() == height)
        g_pLodLand->LoadLevelHeightMap(samples.data());
    return true;
}

bool LandscapeMan::LoadFortBin(const char* pszFileName, bool bLeft)
{
    const uint32_t halfWidth = static_cast<uint32_t>(m_Landscape.GetWidth()) / 2;
    const uint32_t height = static_cast<uint32_t>(m_Landscape.GetHeight());
    std::vector<uint16_t> samples(size_t(halfWidth) * height, 0);
    if (!LoadHeightMapFile(pszFileName, samples.data(), samples.size(), "Could not load in the fort bin file"))
        return false;
    if (g_pLodLand) g_pLodLand->LoadFortHeightMap(samples.data(), halfWidth, height, bLeft ? 0 : halfWidth);
    return true;
}

void LandscapeMan::LoadLevelSpans(const char* pszSamFileName)
{
    if (!pszSamFileName) {
        QelAssertFailed(__FILE__, __LINE__, "BIN level has invalid SAM filename ");
        return;
    }
    const GameSwitches& switches = GameApp::GetSwitches();
    m_Landscape.GetSpanArray().Load(pszSamFileName, switches.m_AmbientOcclusion != 0,
                                    switches.m_ShadowQuality != GameSwitches::kShadowQuality_Off,
                                    switches.m_FastLandscapeShader != 0);
    if (!g_pLodLand) return;
    g_pLodLand->RebuildVertices(1, false);
    g_pLodLand->UpdateTextureRegion(0, 0, g_pLodLand->GetMeshWidth(), g_pLodLand->GetMeshHeight(), nullptr);
    g_pLodLand->RebuildVertices(0, true);
    UpdateLodDistances();
}

void LandscapeMan::FinishFortLandscape()
{
    m_Landscape.RebuildSpansFromHeightMap();
    if (g_pLodLand && g_pLodLand->UsesFastShader()) g_pLodLand->SetColourScale(kFortColourScale);
}

// ---- Renderer support -------------------------------------------------------------------------

void LandscapeMan::UpdateSunLight()
{
    QelHelp::Qel3dAppBase* pApp = LandscapeApp();
    // The light views and the drawn land are all it feeds: an application that draws no frames
    // (a headless match) would search the light rig and gather its scene every pass for nothing.
    if (pApp && !(pApp->GetDisplayFlags() & QelHelp::Qel3dAppBase::kDisplayRenderingEnabled)) return;
    if (!LandscapeLightRig() || !ShadowMan::GetInstance()) return;
    float fValue = 0.0f;
    FindSunLight(kSunLightName, m_SunDirection, fValue);
    const XVector3f& d = m_SunDirection;
    if (pApp) {
        // The shadow view first: the one the graphical update hands the renderer.
        for (uint32_t i = 0; i < QelHelp::Qel3dAppBase::kLightViewCount; ++i) {
            IXCamera* pLightView = pApp->GetLightView(i);
            if (!pLightView) continue;
            pLightView->SetPosition(-d.x, -d.y, -d.z);
            pLightView->SetTarget(d.x, d.y, d.z);
            pLightView->SetUpDirection(0.0f, 1.0f, 0.0f);
        }
    }
    if (g_pLodLand) {
        g_pLodLand->SetShadowIntensity(fValue);
        g_pLodLand->SetLightDirection(d);
    }
}

bool LandscapeMan::FindSunLight(const char* pszName, XVector3f& direction, float& value)
{
    IXMeshInstance* pRig = LandscapeLightRig();
    XContainer* pNode = pRig ? FindRigNode(*pRig, pszName) : nullptr;
    XMatrix43f world = XMatrix43f::Identity;
    if (!pNode || XFAILED(pRig->GetNodeMatrix(pszName, world))) return false;

    // The node's forward axis (0, 0, -1) through the matrix's 3 x 3 part, tilted towards the
    // viewer.
    direction = {-world.m[2][0], -world.m[2][1], -world.m[2][2]};
    direction.z -= 60.0f;
    direction.Normalize();

    const XInteriorNode* pInterior = QelDynamicCast<XInteriorNode>(pNode);
    const uint32_t uChildren = pInterior ? pInterior->GetChildCount() : 0;
    if (uChildren > 1) QelAssertFailed(__FILE__, __LINE__, "NumChildren <= 1");
    value = 0.0f;
    for (uint32_t i = 0; i < uChildren; ++i) {
        const XPsLight* pLight = QelDynamicCast<XPsLight>(pInterior->GetChild(i));
        if (pLight && pLight->GetEnable()) value = pLight->GetIntensity();
    }
    if (value < 0.00001f) return false;
    value *= 2.0f;
    return true;
}

void LandscapeMan::UpdateLodDistances()
{
    if (!g_pLodLand) return;
    const float fClose = CameraHelpers::GetZoomDistance(kRequestTypeZoom_Close);
    const float fMid = CameraHelpers::GetZoomDistance(kRequestTypeZoom_Mid);
    const float fFar = CameraHelpers::GetZoomDistance(kRequestTypeZoom_Far);
    g_pLodLand->SetLODDistanceValues(fClose + (fMid - fClose) * 0.5f, fMid + (fFar - fMid) * 0.5f, kLandscapeFarLod);
}

void LandscapeMan::UpdateViewTarget()
{
    QelPtr<IXCamera> pView = LandscapeView();
    if (!pView) return;
    const float x = m_Landscape.GetWorldWidth() * 0.5f;
    const float y = m_Landscape.GetWorldHeight() * 0.5f;
    pView->SetPosition(x, y, 1600.0f);
    pView->SetTarget(x, y, 1599.0f);
}

bool LandscapeMan::IsRendererVisible() const
{
    return g_pLodLand && g_pLodLand->IsVisible();
}

void LandscapeMan::SetRendererVisible(bool bVisible)
{
    if (m_bActive && g_pLodLand) g_pLodLand->SetVisible(bVisible);
}

void LandscapeMan::UseFinestLod()
{
    if (g_pLodLand) g_pLodLand->SetLODDistanceValues(500000.5f, 1.0f, kLandscapeFarLod);
}
