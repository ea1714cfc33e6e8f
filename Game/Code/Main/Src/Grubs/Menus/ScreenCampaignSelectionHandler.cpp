/*
 * Runs the mission map of local play in two modes, 0 for the campaign and 1 for the creature ops.
 * Initialise reads the missions of the mode's campaign type into m_Missions, and a mission's place
 * in that list ties it to the map node of the same index. Work that must wait runs as a step, a
 * member function held in m_Pump that is called on pump events and clears itself when finished.
 * Pressing a node opens a briefing, and the start event it sends back leads to StartMission, which
 * mounts the mission's folders, reads its level into the shared MatchSpec, deals out teams and
 * moves GameState into the match. A GameState observer later calls OnReturnFromMission, which
 * takes the teams back and recolours the nodes.
 */
#include "Grubs/Menus/ScreenCampaignSelectionHandler.h"

#include "Grubs/Cameras/DirectorService.h"
#include "Grubs/Flow/ScoreKeeper.h"
#include "Grubs/FrontEnd/FeBaseScreen.h"
#include "Grubs/FrontEnd/FeEvents.h"
#include "Grubs/FrontEnd/FeScreenManager.h"
#include "Grubs/FrontEnd/FeSmoothStep.h"
#include "Grubs/FrontEnd/FeSoundCues.h"
#include "Grubs/Game/GameApp.h"
#include "Grubs/Game/GameServices.h"
#include "Grubs/Game/GameState.h"
#include "Grubs/Game/ResourceGroupMan.h"
#include "Grubs/Gui/GuiGridItem.h"
#include "Grubs/Gui/GuiInit.h"
#include "Grubs/Gui/GuiItemRefs.h"
#include "Grubs/Gui/GuiMeshItemImpl.h"
#include "Grubs/Gui/GuiRenderAccess.h"
#include "Grubs/Landscape/RandomLandscape.h"
#include "Grubs/Menus/ScreenCampaignHandler.h"
#include "Grubs/Match/MatchSpec.h"
#include "Grubs/Match/MatchSpecBuilder.h"
#include "Grubs/Match/UserMatchParameters.h"
#include "Grubs/Online/Platform.h"
#include "Grubs/Online/PresenceHelper.h"
#include "Grubs/Users/ProgressTracking.h"
#include "Grubs/Users/SaveGameMan.h"
#include "Grubs/Users/UserMan.h"

#include "QelPlatform/PlatformEnums.h"

#include "app/IXResourceManagers.h"
#include "XBase/IXStorage.h"
#include "XBase/QelAssert.h"
#include "XBase/StreamReader.h"
#include "XBase/XFileSystemStorage.h"

#include <cstdio>
#include <string>
#include <string_view>

namespace {

constexpr float kMapChangeSeconds = 0.3f;
constexpr uint32_t kPresenceCampaignMission = 3;
// This table and the next two are indexed by mode, so their entries must keep the same order. The
// type strings are compared with the Type of the campaign records.
constexpr const char* kCampaignTypes[] = {"BarrageCampaign", "GrubOps"};
constexpr const char* kBriefings[] = {"ScreenLocalPlayCampaignBriefing", "ScreenLocalPlayGrubOpsBriefing"};
constexpr const char* kNodeMeshFormats[] = {"Mission%u", "GrubOp%u"};
// Both mounted paths are held to the buffers the stored levels were made for.
constexpr size_t kMaxLevelPath = 255;
constexpr size_t kMaxSceneLibraryPath = DirectorService::kMaxLibraryPath;

std::string Format(const char* pszFormat, uint32_t a, uint32_t b = 0)
{
    // The buffer holds 63 characters and the terminator, and snprintf cuts what is longer. Formats
    // with one number may leave b at 0, since surplus printf arguments are ignored.
    char szText[64];
    std::snprintf(szText, sizeof szText, pszFormat, a, b);
    return szText;
}

// A laid-out route dot carries the name of its locator: the k-th dot on the way into node n.
uint32_t RouteDotId(uint32_t uNode, uint32_t k)
{
    // For node 3 and k = 2 this hashes "Locator3_2", the id that LayoutMapNodes gives the dot.
    // Both places must build the name alike, or the dot is no longer found.
    return Gui::Hash::Of(Format("Locator%u_%u", uNode, k).c_str());
}

void ShowMapItem(const Gui::Ref<Gui::BaseItemImpl>& item, bool bShow)
{
    // A null item is accepted, so callers can pass the result of a lookup straight in. SetFlags
    // takes the flags to set first and the flags to clear second.
    if (!item) return;
    if (bShow) item->SetFlags(Gui::kBaseFlag_Shown, 0);
    else item->SetFlags(0, Gui::kBaseFlag_Shown);
}

void SetDot(const Gui::Ref<Gui::BaseItemImpl>& item, const char* pszMesh, float fSize)
{
    // Anything that does not convert to a mesh item, a failed lookup included, is passed over.
    const Gui::Ref<Gui::MeshItemImpl> mesh(item);
    if (!mesh) return;
    Gui::Text name;
    name.FromString(pszMesh);
    mesh->SetMeshName(name);
    mesh->SetModelScale(ScreenCampaignSelectionHandler::kDotScaleX, ScreenCampaignSelectionHandler::kDotScaleY);
    mesh.SetSize(fSize, fSize);
}

}  // namespace

// The static EventFunction is hooked to the screen, and c_pTheInstance allows one such handler at
// a time. The extra player slots start as kNoPeep, the same value OnReturnFromMission leaves in
// them.
ScreenCampaignSelectionHandler::ScreenCampaignSelectionHandler(const Gui::Ref<Gui::GridItemImpl>& Parent, uint32_t uName,
                                                               int32_t nMode)
    : FeBaseScreenHandler(Parent, uName), m_Mode(nMode)
{
    if (m_Screen) m_Screen->SetHandler(&EventFunction);
    m_ExtraPlayers.fill(kNoPeep);
    QELASSERT(c_pTheInstance == nullptr);
    c_pTheInstance = this;
}

// StartMission registers this object as the observer's context, so the observer has to go before
// the object does. The instance pointer is cleared only when it still points here.
ScreenCampaignSelectionHandler::~ScreenCampaignSelectionHandler()
{
    QELASSERT(c_pTheInstance != nullptr);
    if (c_pTheInstance == this) c_pTheInstance = nullptr;
    if (GameState* pState = GameState::Get()) pState->RemoveObserver(&OnGameStateChanged);
}

// The screen's first argument becomes the mode. Values other than 0 and 1 are caught by
// BuildMissionList, which then leaves the mission list empty.
FeBaseScreenHandler* ScreenCampaignSelectionHandler::Create(const Gui::Ref<Gui::GridItemImpl>& Parent, uint32_t uName,
                                                            const FeScreenArgs& Args)
{
    return new ScreenCampaignSelectionHandler(Parent, uName, Args.nFirst);
}

// Accepts an id that can stand as one path component. "Mission.A" passes, while "a/b", "c:x",
// "..", an empty string and null are refused. StartMission appends the id to the campaign's folder
// and to "level:/", so a separator or ".." would lead to another folder.
bool ScreenCampaignSelectionHandler::IsSafeMissionId(const char* pszId)
{
    if (!pszId || !*pszId) return false;
    const std::string_view id(pszId);
    return id.find_first_of("/\\:") == std::string_view::npos && id.find("..") == std::string_view::npos;
}

// Without a gamer for the GUI user no criterion is met, so missions with a requirement stay locked
// and none shows as completed.
bool ScreenCampaignSelectionHandler::IsMet(const XString& Criterion) const
{
    const QelPlatform::Gamer gamer = UserMan::GuiUserToSibling(static_cast<int32_t>(m_GuiUser)).GetGamer();
    return gamer && ProgressTracking::IsComplete(gamer, ProgressTracking::GetCriteriaIndex(Criterion.CStr()));
}

bool ScreenCampaignSelectionHandler::HelpSuppressed() const
{
    return Platform::IsInviteCheckSucceeded() || m_bNoHelp;
}

void ScreenCampaignSelectionHandler::Initialise()
{
    const Gui::Ref<Gui::MeshItemImpl> map(m_Screen.FindPath("Map"));
    if (map) map->SetDepthScale();
    else QelAssertFailed(__FILE__, __LINE__, "pMapMesh");
    // Index 0 hashes "Node01", index 1 "Node02". These ids serve both to find the items on the
    // screen and to recognise the pressed one in SelectNode.
    for (uint32_t i = 0; i < kNodes; ++i) m_NodeIds[i] = Gui::Hash::Of(Format("Node%02u", i + 1).c_str());
    // Until LayoutMapNodes has looked at the drawn map, each node counts as present, so
    // UpdateNodeStates does not hide it for being off the map.
    m_NodeOnMap.fill(true);
    m_bTransition = false;
    m_StepsFound = 0;
    // Only the creature ops' map glides. Its resting place is read from the screen here, before
    // UpdateCameraGlide starts to overwrite the same fragment position.
    if (m_Mode == 1) {
        m_MapStart = {-5.315f, -9.285f, -38.209f};
        if (m_Screen && m_Screen->IsKindOf(FeBaseScreen::g_TypeId))
            m_MapRest = static_cast<const FeBaseScreen*>(m_Screen.Get())->GetFragmentPosition();
    }
    m_IntroCountdown = 0;
    m_SelectedMission = -1;
    // Comes after the ids are filled in, because building the list hides nodes by id.
    BuildMissionList();
}

void ScreenCampaignSelectionHandler::BuildMissionList()
{
    // Missions of all groups with the wanted type go into one list in reading order, and the list
    // index is the node index. Records that cannot be read, have no type or have another type take
    // no place, so the next accepted mission moves up to that node.
    m_Missions.clear();
    if (m_Mode != 0 && m_Mode != 1) {
        QelAssertFailed(__FILE__, __LINE__, "invalid m_SinglePlayerMode");
        return;
    }
    const std::string_view type(kCampaignTypes[m_Mode]);
    for (uint32_t uGroup = 0; uGroup < ResourceGroupMan::GetCampaignCount(); ++uGroup) {
        for (uint32_t uMission = 0; uMission < ResourceGroupMan::GetMissionCount(uGroup); ++uMission) {
            CampaignInfo info;
            if (XFAILED(ResourceGroupMan::ReadCampaignInfo(uGroup, uMission, info))) continue;
            if (!info.Type) {
                QelAssertFailed(__FILE__, __LINE__, "ERROR - all campaigns should have a type");
                continue;
            }
            if (type != info.Type) continue;
            // Null texts become empty strings, so later code can test a missing requirement or
            // criterion with IsEmpty.
            const auto Text = [](const char* psz) { return XString(psz ? psz : ""); };
            m_Missions.push_back({Text(info.GroupName), Text(info.MissionName), Text(info.MappedPath),
                                  Text(info.MappedScriptPath), Text(info.MappedSceneLibraryPath), info.TeamSetByScript,
                                  Text(info.Category), Text(info.MissionProgressRequired), Text(info.CompletionCriteria)});
            const Mission& mission = m_Missions.back();
            // The mission just added belongs to node size() - 1: the first one gives m_NodeIds[0].
            // The size test keeps that index inside the array when there are more missions than
            // nodes.
            if (m_Missions.size() <= kNodes && !mission.ProgressRequired.IsEmpty() && !IsMet(mission.ProgressRequired))
                ShowMapItem(m_Screen.GetChildById(m_NodeIds[m_Missions.size() - 1]), false);
        }
    }
}

// ---- The map ---------------------------------------------------------------------------------------

void ScreenCampaignSelectionHandler::PlaceOnMap(const Gui::Ref<Gui::BaseItemImpl>& Item, const char* pszNode)
{
    // When the map has no mesh instance, lacks the named node or the screen is of another kind,
    // the item keeps the position it had.
    const Gui::Ref<Gui::MeshItemImpl> map(m_Screen.FindPath("Map"));
    IXMeshInstance* pMap = map ? map->GetInstance() : nullptr;
    XMatrix43f node;
    if (!pMap || XFAILED(pMap->GetNodeMatrix(pszNode, node)) || !m_Screen->IsKindOf(FeBaseScreen::g_TypeId)) return;
    // The item goes where the map draws the node: the node's world place taken back through the
    // placement of the map's fragment (the panel's place, the GUI's scale and the GUI camera).
    const auto* pScreen = static_cast<const FeBaseScreen*>(m_Screen.Get());
    const Gui::ScreenMode& placement = pScreen->GetFragmentPlacement(pScreen->GetChildFragment(m_Screen->IndexOf(map.Get())));
    // Row 3 of the node's matrix is its translation. After the inverse transform the depth is
    // dropped, since a child position on the screen has two coordinates.
    const XVector3f at = placement.Transform.Inverse().TransformPoint(XVector3f{node.m[3][0], node.m[3][1], node.m[3][2]});
    m_Screen.SetChildPosition(Item, {at.x, at.y});
}

// Ties the screen's items to the places the map mesh offers. Route dots are handed out from one
// numbered pool in the order locators are found. If node 1 has two locators and node 2 has one,
// Step_001 and Step_002 become Locator1_1 and Locator1_2, Step_003 becomes Locator2_1,
// m_StepsFound ends at 3 and the dots from Step_004 on are hidden.
void ScreenCampaignSelectionHandler::LayoutMapNodes()
{
    const Gui::Ref<Gui::MeshItemImpl> map(m_Screen.FindPath("Map"));
    if (!map) {
        QelAssertFailed(__FILE__, __LINE__, "pMapMesh");
        return;
    }
    IXMeshInstance* pMap = map->GetInstance();
    // Without a drawn map (no renderer) the nodes keep the places their screen gives them; a drawn
    // map places each on its node and hides the nodes it lacks.
    const bool bHeadless = !pMap && !Gui::RenderAccess::FindManager();
    m_StepsFound = 0;
    for (uint32_t i = 0; i < kNodes; ++i) {
        const Gui::Ref<Gui::BaseItemImpl> item = m_Screen.GetChildById(m_NodeIds[i]);
        if (!item) continue;
        const std::string nodeName = Format(kNodeMeshFormats[m_Mode == 1 ? 1 : 0], i + 1);
        XMatrix43f node;
        const bool bPlaced = pMap && XSUCCEEDED(pMap->GetNodeMatrix(nodeName.c_str(), node));
        // UpdateNodeStates reads this flag later, so a node the map lacks stays hidden there too.
        m_NodeOnMap[i] = bPlaced || bHeadless;
        if (!m_NodeOnMap[i]) {
            ShowMapItem(item, false);
            continue;
        }
        ShowMapItem(item, true);
        ShowMapItem(Gui::Ref<Gui::GridItemImpl>(item).FindPath("TextDescriptive"), false);
        if (bPlaced) PlaceOnMap(item, nodeName.c_str());
        // The last node carries the skull. The green of the others is provisional, as
        // UpdateNodeStates chooses the mesh by progress.
        SetDot(Gui::Ref<Gui::GridItemImpl>(item).FindPath("BoxButton"), i == kNodes - 1 ? "MissionSkull" : "MissionDotGreen", 20.0f);
        // Routes exist only on the campaign map, and their dots need a drawn map to take positions
        // from.
        if (m_Mode != 0 || !bPlaced) continue;
        for (uint32_t k = 1; k <= kRoutePoints; ++k) {
            const std::string locator = Format("Locator%u_%u", i + 1, k);
            XMatrix43f point;
            // A node may have fewer than kRoutePoints locators, so a missing one is passed over
            // without a report.
            if (XFAILED(pMap->GetNodeMatrix(locator.c_str(), point))) continue;
            if (m_StepsFound >= kMaxCampaignSteps) {
                QelAssertFailed(__FILE__, __LINE__, "m_StepsFound < kMaxCampaignSteps");
                break;
            }
            const Gui::Ref<Gui::BaseItemImpl> dot = m_Screen.FindPath(Format("Step_%03u", m_StepsFound + 1).c_str());
            if (!dot) {
                QelAssertFailed(__FILE__, __LINE__, "false");
                continue;
            }
            SetDot(dot, "MissionDotGreen", 10.0f);
            PlaceOnMap(dot, locator.c_str());
            // The dot changes its id from the step's name to the locator's. From here on
            // UpdateNodeStates finds it through RouteDotId, by node and place on the route.
            dot->SetId(Gui::Hash::Of(locator.c_str()));
            ++m_StepsFound;
        }
    }
    for (uint32_t uStep = m_StepsFound + 1; uStep <= kMaxCampaignSteps; ++uStep)
        ShowMapItem(m_Screen.FindPath(Format("Step_%03u", uStep).c_str()), false);
}

// uNode must be below m_Missions.size(), which the caller checks. A requirement that is not met
// wins and gives red, otherwise a met completion criterion gives gold, and the rest is green. A
// mission without a requirement is therefore never red, and one without a completion criterion
// never gold.
const char* ScreenCampaignSelectionHandler::DotMeshOf(uint32_t uNode) const
{
    const Mission& mission = m_Missions[uNode];
    if (!mission.ProgressRequired.IsEmpty() && !IsMet(mission.ProgressRequired)) return "MissionDotRed";
    return !mission.Completion.IsEmpty() && IsMet(mission.Completion) ? "MissionDotGold" : "MissionDotGreen";
}

// Recomputes the nodes from current progress, so it can be called again after a mission. It hides
// nodes and dots but does not show them again; ShowMapPath has to do that first.
void ScreenCampaignSelectionHandler::UpdateNodeStates()
{
    if (m_Mode != 0 && m_Mode != 1) {
        QelAssertFailed(__FILE__, __LINE__, "unhandled single player mode");
        return;
    }
    // Mended: a campaign list shorter than the map's nodes shows only the missions it holds.
    const uint32_t uNodes = m_Mode == 0 ? kNodes : kGrubOpsNodes;
    for (uint32_t j = 0; j < kNodes; ++j) {
        const Gui::Ref<Gui::GridItemImpl> node(m_Screen.GetChildById(m_NodeIds[j]));
        if (!node) continue;
        // This test also protects DotMeshOf below, which indexes m_Missions with j.
        if (j >= uNodes || j >= m_Missions.size() || !m_NodeOnMap[j]) {
            // Mended: the route into a node without a mission, or off the map, goes with its node.
            ShowMapItem(node, false);
            for (uint32_t k = 1; m_Mode == 0 && k <= kRoutePoints; ++k)
                ShowMapItem(m_Screen.GetChildById(RouteDotId(j + 1, k)), false);
            continue;
        }
        const char* pszMesh = DotMeshOf(j);
        // The view compares characters; comparing the two pointers would depend on where the
        // literals are stored.
        const bool bLocked = std::string_view(pszMesh) == "MissionDotRed";
        node.SetEnabled(!bLocked);
        // The skull stays on the campaign's last node whatever its state. Its lock still works
        // through SetEnabled, and its route dots still take the state's colour.
        SetDot(node.FindPath("BoxButton"), m_Mode == 0 && j == kNodes - 1 ? "MissionSkull" : pszMesh, 20.0f);
        if (m_Mode != 0) continue;
        for (uint32_t k = 1; k <= kRoutePoints; ++k)
            if (const Gui::Ref<Gui::BaseItemImpl> dot = m_Screen.GetChildById(RouteDotId(j + 1, k)))
                SetDot(dot, pszMesh, 10.0f);
    }
    // In the campaign the first m_StepsFound dots belong to routes and are left alone: with 3
    // found, hiding starts at Step_004. The creature ops have no routes, so hiding starts at
    // Step_001.
    const uint32_t uFirstHidden = m_Mode == 0 ? m_StepsFound + 1 : 1;
    for (uint32_t uStep = uFirstHidden; uStep <= kMaxCampaignSteps; ++uStep)
        ShowMapItem(m_Screen.FindPath(Format("Step_%03u", uStep).c_str()), false);
}

// Switches the whole set of nodes and dots under both names a dot can have, its step name before
// layout and its locator name after it. Names that are not found do nothing.
void ScreenCampaignSelectionHandler::ShowMapPath(const Gui::Ref<Gui::GridItemImpl>& Root, bool bShow)
{
    if (!Root) return;
    // Laid-out route dots carry their locators' names; the node states hide the dots left over.
    for (uint32_t i = 1; i <= kNodes; ++i) {
        ShowMapItem(Root.FindPath(Format("Node%02u", i).c_str()), bShow);
        for (uint32_t k = 1; k <= kRoutePoints; ++k) ShowMapItem(Root.FindPath(Format("Locator%u_%u", i, k).c_str()), bShow);
    }
    for (uint32_t uStep = 1; uStep <= kMaxCampaignSteps; ++uStep) ShowMapItem(Root.FindPath(Format("Step_%03u", uStep).c_str()), bShow);
}

void ScreenCampaignSelectionHandler::UpdateCameraGlide()
{
    if (!m_Screen || !m_Screen->IsKindOf(FeBaseScreen::g_TypeId)) return;
    // The division is done in float; with integers it would give 0 until the last frame. At s = 1
    // the start's share is zero, whereas adding a rounded difference to the start could miss the
    // rest by a small amount.
    const float s = FeSmoothStep(static_cast<float>(m_CameraFrames) / static_cast<float>(kGlideFrames));
    // Weighted so that the last frame lands on the rest exactly.
    const auto along = [s](float fStart, float fEnd) { return fStart * (1.0f - s) + fEnd * s; };
    static_cast<FeBaseScreen*>(m_Screen.Get())
        ->SetFragmentPosition(along(m_MapStart.x, m_MapRest.x), along(m_MapStart.y, m_MapRest.y), along(m_MapStart.z, m_MapRest.z));
}

// ---- Steps -------------------------------------------------------------------------------------------

void ScreenCampaignSelectionHandler::InstallStep(Step pfnStep)
{
    // One step can be installed at a time. Code that replaces a running step sets m_Pump to null
    // first, and other callers install only when it is null.
    QELASSERT(m_Pump == nullptr);
    m_Pump = pfnStep;
    m_Screen.QueuePump();
}

// The forward entry in three phases, advanced by pumps: count down, play the map's "Go" animation
// (with the glide in mode 1), then lay out and show the nodes. With a countdown of 3, the first
// two pumps only count and the third starts the animation.
void ScreenCampaignSelectionHandler::MapIntroStep()
{
    const Gui::Ref<Gui::MeshItemImpl> map(m_Screen.FindPath("Map"));
    // A step has to ask for its next pump itself. The request is made before the early returns,
    // and the one left over after the last run finds m_Pump null and does nothing.
    m_Screen.QueuePump();
    if (m_IntroCountdown > 0) {
        if (--m_IntroCountdown == 0) {
            FePlaySoundCue(kFeCue_MapIn);
            Gui::Text go;
            go.FromString("Go");
            map.SetAnim(go, false, 1.0f);
            m_CameraFrames = 0;
        }
        return;
    }
    // A missing map counts as done, so the nodes still get their states. An animation that is
    // still pending counts as unfinished, whatever IsAnimDone says.
    bool bDone = !map || (!map->HasPendingAnim() && map->IsAnimDone());
    // The creature ops' map glides from its start to its rest, one frame a pump.
    if (m_Mode == 1 && m_CameraFrames < kGlideFrames) {
        // On the pump that reaches kGlideFrames the screen is at rest and bDone is left to the
        // animation, so the intro ends when the slower of the two has finished.
        ++m_CameraFrames;
        UpdateCameraGlide();
        if (m_CameraFrames < kGlideFrames) bDone = false;
    }
    if (!bDone) return;
    if (!HelpSuppressed())
        m_HelpDialog.ShowNext(FeGetGuiRootGrid(), m_GuiUser < 8 ? 1u << m_GuiUser : 0xFFu, static_cast<int32_t>(m_GuiUser),
                              m_Screen.GetId(), false);
    // The order of the last three calls matters. Layout gives the dots their locator ids,
    // ShowMapPath then shows everything, and UpdateNodeStates hides again what has no mission, is
    // off the map or was left over.
    m_Pump = nullptr;
    LayoutMapNodes();
    ShowMapPath(m_Screen, true);
    UpdateNodeStates();
}

// Plays the map's animation again without the countdown, glide or layout of the intro. It keeps
// asking for pumps until the map has a mesh instance to animate.
void ScreenCampaignSelectionHandler::ReplayMapAnimation()
{
    const Gui::Ref<Gui::MeshItemImpl> map(m_Screen.FindPath("Map"));
    if (!map || !map->GetInstance()) {
        m_Screen.QueuePump();
        return;
    }
    m_Pump = nullptr;
    Gui::Text go;
    go.FromString("Go");
    map.SetAnim(go, false, 1.0f);
    UpdateNodeStates();
}

// The start event can arrive while the briefing is still closing, so the mission waits until no
// transition runs. m_Pump is cleared before StartMission, so a start that fails leaves room for
// another step.
void ScreenCampaignSelectionHandler::StartMissionStep()
{
    if (FeIsTransitioning()) {
        m_Screen.QueuePump();
        return;
    }
    m_Pump = nullptr;
    StartMission();
}

// ---- Events ---------------------------------------------------------------------------------------

bool ScreenCampaignSelectionHandler::EventFunction(Gui::BaseItemImpl* pItem, Gui::BaseEventImpl* pEvent)
{
    // The item's handler data is read as a base class pointer and then cast down, two steps that
    // keep the address right even if the base part does not lie at offset 0. Without a handler the
    // base class gets the event with a null handler.
    auto* pBase = pItem ? reinterpret_cast<FeBaseScreenHandler*>(pItem->GetHandlerData()) : nullptr;
    if (!pBase) return FeBaseScreenHandler::OnGuiEvent(nullptr, pItem, pEvent);
    return static_cast<ScreenCampaignSelectionHandler*>(pBase)->OnGuiEvent(pItem, pEvent);
}

bool ScreenCampaignSelectionHandler::OnGuiEvent(Gui::BaseItemImpl* pItem, Gui::BaseEventImpl* pEvent)
{
    const int32_t nKind = pEvent->GetKind();
    // These two kinds reach the base class even during a match. The next line swallows everything
    // else while the match runs, pumps included, so no step advances then.
    if (nKind == Gui::kEvent_KillFinal || nKind == kGuiEvent_ScreenOpened) return FeBaseScreenHandler::OnGuiEvent(this, pItem, pEvent);
    if (const GameState* pState = GameState::Get(); pState && pState->IsState(GameState::kGameState_InMatch)) return true;
    // Events that carry no user count as coming from the screen's own GUI user.
    const int32_t nUser =
        pEvent->IsKindOf(Gui::UserEventImpl::g_TypeId) ? static_cast<const Gui::UserEventImpl*>(pEvent)->GetUser() : static_cast<int32_t>(m_GuiUser);
    switch (nKind) {
    case Gui::kEvent_Pump:
        if (m_Pump) (this->*m_Pump)();
        return true;
    case kGuiEvent_Activated: {
        const Gui::BaseItemImpl* pPressed =
            pEvent->IsKindOf(Gui::ItemEventImpl::g_TypeId) ? static_cast<const Gui::ItemEventImpl*>(pEvent)->GetItem() : nullptr;
        // A press that is not on a mission's node falls through to the base class.
        if (SelectNode(pPressed, nUser)) return true;
        break;
    }
    case kGuiEvent_InForward:
        // The flag tells InEnd that the screen was entered forwards, which is when the intro
        // plays. The path is hidden at once, so no nodes show over a map that has not come in yet.
        m_bTransition = true;
        ShowMapPath(m_Screen, false);
        if (!m_Pump) InstallStep(&ScreenCampaignSelectionHandler::ReplayMapAnimation);
        break;
    case kGuiEvent_InBackward:
    case kGuiEvent_InInstant:
        m_bTransition = false;
        break;
    case kGuiEvent_InEnd:
        if (m_bTransition) {
            m_bTransition = false;
            m_IntroCountdown = kIntroUpdates;
            // The replay step installed by InForward may still be waiting. It is dropped here,
            // since InstallStep expects the slot to be empty.
            m_Pump = nullptr;
            InstallStep(&ScreenCampaignSelectionHandler::MapIntroStep);
        }
        break;
    case kGuiEvent_ScreenRestored:
        // A waiting step is kept, so a mission start that is already pending is not replaced by
        // the replay.
        if (!m_Pump) InstallStep(&ScreenCampaignSelectionHandler::ReplayMapAnimation);
        break;
    // This arrives from the briefing through the node that SelectNode passed to SetCampaign. The
    // start is only queued here; StartMissionStep carries it out.
    case kStartMissionEvent:
        // Mended: a start with no mission chosen names no record and is ignored.
        if (m_SelectedMission >= 0 && !m_Pump) InstallStep(&ScreenCampaignSelectionHandler::StartMissionStep);
        return true;
    case kGuiEvent_OutStart:
        FePlaySoundCue(kFeCue_MapOut);
        break;
    default: break;
    }
    return FeBaseScreenHandler::OnGuiEvent(this, pItem, pEvent);
}

// Any press first clears the earlier choice, so pressing something else leaves no mission to
// start. The choice is recorded even when a running transition keeps the briefing from opening.
bool ScreenCampaignSelectionHandler::SelectNode(const Gui::BaseItemImpl* pItem, int32_t nUser)
{
    m_SelectedMission = -1;
    if (!pItem) return false;
    for (uint32_t i = 0; i < kNodes; ++i) {
        // A node beyond the end of the mission list does not match, even when its id does.
        if (m_NodeIds[i] != pItem->GetId() || i >= m_Missions.size()) continue;
        // The briefing shows this mission and sends its start to this node.
        ScreenCampaignHandler::SetCampaign(m_Screen.GetChildById(m_NodeIds[i]), m_Missions[i].Id.CStr(), m_Missions[i].Group.CStr());
        if (!FeIsTransitioning()) FeGoToScreen(Gui::Hash::Of(kBriefings[m_Mode == 1 ? 1 : 0]), kMapChangeSeconds, static_cast<uint32_t>(nUser));
        m_SelectedMission = static_cast<int32_t>(i);
        return true;
    }
    return false;
}

// ---- The mission -------------------------------------------------------------------------------------

bool ScreenCampaignSelectionHandler::StartMission()
{
    // Returns false before anything is mounted when there is no valid choice or no storage.
    if (m_SelectedMission < 0 || static_cast<size_t>(m_SelectedMission) >= m_Missions.size()) return false;
    const Mission& mission = m_Missions[static_cast<size_t>(m_SelectedMission)];
    IXStorage* pStorage = GetDefaultFileSystemStorage();
    if (!pStorage) return false;
    // Mended: a mission id names one folder of its campaign, paths fit their buffers and every
    // mounted folder lies inside the game's own folders.
    const std::string levelPath = std::string(mission.MappedPath.CStr()) + "/" + mission.Id.CStr();
    // A level path of exactly 255 characters still passes, and 256 is refused. The scene library
    // path is measured here too, before any state changes, because it is handed to the director
    // only after the level has been read.
    if (!IsSafeMissionId(mission.Id.CStr()) || levelPath.size() > kMaxLevelPath ||
        mission.MappedSceneLibraryPath.GetLength() > kMaxSceneLibraryPath) {
        QelAssertFailed(__FILE__, __LINE__, "XSUCCEEDED(Result)");
        return false;
    }
    XString levelFolder, scriptFolder;
    // The folder check is made on the resolved paths, the same strings that are mounted below, and
    // not on the campaign's own spelling of them.
    if (XFAILED(pStorage->ResolvePath(levelPath.c_str(), &levelFolder, nullptr)) ||
        XFAILED(pStorage->ResolvePath(mission.MappedScriptPath.CStr(), &scriptFolder, nullptr)) ||
        !GameApp::IsAllowedHostFolder(levelFolder.CStr()) || !GameApp::IsAllowedHostFolder(scriptFolder.CStr())) {
        QelAssertFailed(__FILE__, __LINE__, "XSUCCEEDED(Result)");
        return false;
    }
    HRESULT hr = pStorage->MountDrive("level", levelFolder.CStr(), nullptr);
    if (XSUCCEEDED(hr)) hr = pStorage->MountDrive("mission_scripts", scriptFolder.CStr(), nullptr);
    if (XFAILED(hr)) {
        QelAssertFailed(__FILE__, __LINE__, "XSUCCEEDED(Result)");
        return false;
    }
    if (RandomLandscape* pGenerator = RandomLandscape::GetInstance())
        pGenerator->SetSpanFilePath((levelPath + "/SpanArray.sam").c_str());

    // The level is read over a fresh specification; the one before comes back unless the level
    // reads whole and passes the builders' rules (it is outside input).
    MatchSpecImage previous;
    MatchSpec::Swap(previous);
    StreamReader reader;
    // The file has the mission's id as its name and is opened through the "level" drive, so the
    // mount above has to come first.
    hr = reader.Open((std::string("level:/") + mission.Id.CStr()).c_str());
    if (XSUCCEEDED(hr)) hr = MatchSpec::ReadBinary(reader);
    reader.Detach();
    if (XSUCCEEDED(hr)) hr = MatchSpec::Validate();
    if (XFAILED(hr)) {
        // The second swap brings back the specification set aside above, so a failed start leaves
        // the one that was there before.
        MatchSpec::Swap(previous);
        QelAssertFailed(__FILE__, __LINE__, "XSUCCEEDED(Result)");
        return false;
    }
    // The mission's own scenes, for the director the match starts (the path was measured above).
    DirectorService::SetLibraryPath(mission.MappedSceneLibraryPath.CStr());
    QELASSERT(UserMatchParameters::GetNumTeams() == 1);
    // GUI users and peeps are numbered separately. The owner's index is compared with kMaxPeeps
    // before each use, as the conversion may not yield a peep.
    const uint32_t uOwner = UserMan::GuiUserToPeepIndex(static_cast<int32_t>(m_GuiUser));
    if (mission.bTeamSetByScript && uOwner < kMaxPeeps) MatchSpecBuilder::ApplyPlayerTeamToMissionByClass(uOwner);
    else MatchSpecBuilder::ApplyPlayerTeamToMission();
    QELASSERT(g_State == kState_Match_Open || g_State == kState_Match_Sync);
    if (g_State == kState_Match_Open || g_State == kState_Match_Sync) MatchSpec::LockMatch();

    m_ExtraPlayerCount = 0;
    // The owner plays team 0 and the other active peeps take the following teams in index order.
    // With owner 0 and peeps 2 and 3 active, those two get teams 1 and 2 and nTeam ends at 3,
    // where the search for computer teams begins. m_ExtraPlayers records them so that their teams
    // can be taken back later.
    if (uOwner < kMaxPeeps) UserMan::SetTeam(uOwner, 0);
    int32_t nTeam = 1;
    for (uint32_t uPeep = 0; uPeep < kMaxPeeps && m_ExtraPlayerCount < m_ExtraPlayers.size(); ++uPeep) {
        if (uPeep == uOwner || !UserMan::IsPeepActive(uPeep)) continue;
        UserMan::SetTeam(uPeep, nTeam++);
        m_ExtraPlayers[m_ExtraPlayerCount++] = uPeep;
    }
    TakeComputerPeeps(static_cast<uint32_t>(nTeam));
    const QelPlatform::Gamer gamer = UserMan::GuiUserToSibling(static_cast<int32_t>(m_GuiUser)).GetGamer();
    if (gamer) gamer.SetInvolved(QelPlatform::kInvolvedType_Active);
    // The score keeper's kinds: a mission that names a leaderboard keeps its board.
    g_MatchKind = MatchSpec::GetLeaderboardName().IsEmpty() ? kMatchKind_Campaign : kMatchKind_CampaignLeaderboard;
    PresenceHelper::SetSinglePlayerCategory(mission.Category.CStr());
    PresenceHelper::SetPresenceMode(kPresenceCampaignMission);
    if (gamer) PresenceHelper::SetPresence(gamer);

    if (GameState* pState = GameState::Get()) {
        // A match that is already running is not set again. The observer is added in either case,
        // because it is the way back to OnReturnFromMission.
        if (!pState->IsState(GameState::kGameState_InMatch)) pState->Set(GameState::kGameState_InMatch);
        pState->AddObserver(&OnGameStateChanged, this);
    }
    return true;
}

// Acts when the front end is both the current state and the one being notified; other changes
// leave the observer waiting. It removes itself before handling the return, so one mission leads
// to one return.
void ScreenCampaignSelectionHandler::OnGameStateChanged(void* pContext)
{
    GameState* pState = GameState::Get();
    if (!pState || !pState->IsState(GameState::kGameState_FrontEnd) || !pState->IsNotifiedState(GameState::kGameState_FrontEnd))
        return;
    QELASSERT(pContext);
    pState->RemoveObserver(&OnGameStateChanged);
    if (pContext) static_cast<ScreenCampaignSelectionHandler*>(pContext)->OnReturnFromMission();
}

// Mended: the mission's computer teams are played through users of their own (their controls and
// their hot seat), as the versus set-up's are; without one a computer's team stood idle all match.
void ScreenCampaignSelectionHandler::TakeComputerPeeps(uint32_t uFirstTeam)
{
    // Teams below uFirstTeam already belong to the players. Above it, teams that are not
    // computer-controlled are passed over.
    for (uint32_t uTeam = uFirstTeam; uTeam < MatchSpec::GetNumTeams(); ++uTeam) {
        if (!MatchSpec::GetIsAI(uTeam)) continue;
        const uint32_t uPeep = UserMan::CreatePeep();
        // An index of kMaxPeeps or more means no peep was free. That team is reported and passed
        // over, and later teams are still tried.
        if (uPeep >= kMaxPeeps) {
            QelAssertFailed(__FILE__, __LINE__, "a free peep for the mission's computer team");
            continue;
        }
        UserMan::SetTeam(uPeep, static_cast<int32_t>(uTeam));
        // Remembered because these peeps were created for the mission and are removed on return,
        // while the extra players only lose their team.
        m_ComputerPeeps.push_back(uPeep);
    }
}

// Undoes the team assignments of StartMission, then refreshes the nodes so that a mission just
// completed and those it opens show their new state.
void ScreenCampaignSelectionHandler::OnReturnFromMission()
{
    while (m_ExtraPlayerCount > 0) {
        uint32_t& uPeep = m_ExtraPlayers[--m_ExtraPlayerCount];
        // Team -1 takes the peep out of its team, and the slot goes back to kNoPeep, leaving the
        // list empty for the next mission.
        UserMan::SetTeam(uPeep, -1);
        uPeep = kNoPeep;
    }
    for (; !m_ComputerPeeps.empty(); m_ComputerPeeps.pop_back()) UserMan::RemovePeep(m_ComputerPeeps.back());
    UpdateNodeStates();
    if (HelpSuppressed() || !IsMet(XString("BarrageCampaign25"))) return;
    // The second argument is a bit mask of users: user 2 gives 4. From 8 upwards all eight low
    // bits are set, which also keeps the shift within range.
    m_HelpDialog.ShowNext(FeGetGuiRootGrid(), m_GuiUser < 8 ? 1u << m_GuiUser : 0xFFu, static_cast<int32_t>(m_GuiUser),
                          Gui::Hash::Of("ScreenCampaignComplete"), false);
    if (SaveGameMan* pSaves = SaveGameMan::GetInstance()) pSaves->SyncGamerList();
}
