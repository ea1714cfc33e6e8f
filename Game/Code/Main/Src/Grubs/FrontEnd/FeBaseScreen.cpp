/*
 * Builds a front-end screen from its data record, lays it out as flat fragments that stand at
 * their own place and angle in 3-D, and runs its dimming, pop-up movement and back input.
 * Construction reads the fragments, sorts the children into them and stores a placement for each;
 * Draw pushes those placements in turn and draws the children that belong to them. The screens
 * share one static registry, whose order decides which screen is dimmed beneath the top one.
 * Transition events step the pop-up animation, which places the fragments again. The weapon
 * panel's turn and the end of the playable intro follow the screen.
 */
#include "Grubs/FrontEnd/FeBaseScreen.h"

#include "Grubs/FrontEnd/FeBaseButtonImpl.h"
#include "Grubs/FrontEnd/FeButtonItemImpl.h"
#include "Grubs/FrontEnd/FeCamera.h"
#include "Grubs/FrontEnd/FeEvents.h"
#include "Grubs/FrontEnd/FeNavigation.h"
#include "Grubs/FrontEnd/FeScreenManager.h"
#include "Grubs/FrontEnd/FeSoundCues.h"
#include "Grubs/Game/GameState.h"
#include "Grubs/Gui/GuiData.h"
#include "Grubs/Gui/GuiEvents.h"
#include "Grubs/Gui/GuiGeometry.h"
#include "Grubs/Gui/GuiHash.h"
#include "Grubs/Gui/GuiRenderAccess.h"
#include "Grubs/Gui/GuiScreenImpl.h"
#include "Grubs/Match/UserDataCache.h"
#include "Grubs/Menus/PlayableIntroHelper.h"
#include "Grubs/Online/PlatformRequests.h"
#include "Grubs/Users/SaveGameHelper.h"
#include "Grubs/Users/SaveGameMan.h"
#include "Grubs/Users/UserMan.h"

#include "XBase/QelAssert.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace {

// A record with this text as its background name has no background; ReadScreen then empties the
// name.
constexpr uint32_t kNoBackgroundName = Gui::Hash::Of("POSITION");
// Three floats of position and one of angle, 4 bytes each: the size ReadFragments skips for an
// unused fragment record.
constexpr uint32_t kFragmentRecordSize = 16;
constexpr uint32_t kScreenBackId = Gui::Hash::Of("Back");
constexpr uint32_t kScreenLoading = Gui::Hash::Of("LoadingScreen");
constexpr const char* kScreenPopupRig = "PopupLocator";
constexpr const char* kScreenPopupLayer = "PostProcess:Gui2";
constexpr float kDimFadeTolerance = 1e-5f;

// Screens that keep their own layout while a match runs (the equipment panel's two layouts, the
// hot seat's cards, the round's results ...); every other screen built then stands at
// kInMatchPosition, straight on.
constexpr uint32_t kInMatchPanels[] = {
    Gui::Hash::Of("ScreenWeaponsPanelALT"), Gui::Hash::Of("ScreenWeaponsPanelBattlegrounds"),
    Gui::Hash::Of("ScreenRandomLandscapeGenerator"),
    Gui::Hash::Of("ScreenWeaponPanel"),     Gui::Hash::Of("ScreenHotseat"),
    Gui::Hash::Of("ScreenSuddenDeath"),     Gui::Hash::Of("ScreenRoundMatchResults"),
    Gui::Hash::Of("LoadingScreen"),         Gui::Hash::Of("ScreenTextChat"),
};

// Screens whose cancel input is their handler's.
constexpr uint32_t kPauseScreens[] = {
    Gui::Hash::Of("ScreenPause"),         Gui::Hash::Of("ScreenPauseOnline"),
    Gui::Hash::Of("ScreenPauseOfflineMultiplayer"), Gui::Hash::Of("ScreenPauseSinglePlayer"),
    Gui::Hash::Of("ScreenPauseOffline"),  Gui::Hash::Of("ScreenWeaponPanel"),
    Gui::Hash::Of("ScreenWeaponsPanelBattlegrounds"), Gui::Hash::Of("ScreenWeaponsPanelALT"),
};

// The pad prompts a screen hides: the keyboard and pointer show none.
constexpr const char* kPadPrompts[] = {
    "ArrowUp.TextDescriptive", "ArrowDown.TextDescriptive", "BoxXBOXRS", "BoxXBOXLT", "BoxXBOXRT", "RB", "LB",
    "ButtonRB", "ButtonLB", "ArrowLeft.TextDescriptive", "ArrowRight.TextDescriptive",
};

template <size_t N>
bool IsScreenOneOf(uint32_t uId, const uint32_t (&ids)[N])
{
    return std::find(std::begin(ids), std::end(ids), uId) != std::end(ids);
}

bool ScreenIsInMatch()
{
    // Without a game state the answer is false, so the screen behaves as it does outside a match.
    const GameState* pGameState = GameState::Get();
    return pGameState && pGameState->IsState(GameState::kGameState_InMatch);
}

// The registry of the screens that take part in dimming, filled from the front.
template <class Record>
Record** DimRegistry()
{
    // All callers pass DimRecord and so share this one array. It holds plain pointers into the
    // screens, which is why a screen must leave it before it is destroyed.
    static Record* s_apRecords[FeBaseScreen::kDimRegistrySize] = {};
    return s_apRecords;
}

const Gui::UserEventImpl* AsScreenUserEvent(const Gui::BaseEventImpl* Event)
{
    return Event->IsKindOf(Gui::UserEventImpl::g_TypeId) ? static_cast<const Gui::UserEventImpl*>(Event) : nullptr;
}

const Gui::BaseItemImpl* ScreenEventItem(const Gui::BaseEventImpl* Event)
{
    return Event->IsKindOf(Gui::ItemEventImpl::g_TypeId) ? static_cast<const Gui::ItemEventImpl*>(Event)->GetItem()
                                                          : nullptr;
}

int32_t ScreenEventUser(const Gui::BaseEventImpl* Event)
{
    const Gui::UserEventImpl* pUser = AsScreenUserEvent(Event);
    // -1 stands for an event without a user; HandleEvent casts it to ~0u when it hands it to
    // FeGoBack.
    return pUser ? pUser->GetUser() : -1;
}

// The GUI transform of an instance matrix: rows 0 to 2 are the matrix's columns, row 3 its
// translation (the inverse of RenderAccess::ToMatrix).
Gui::Transform3D PopupTransformOf(const XMatrix43f& matrix)
{
    Gui::Transform3D transform;
    // The 3 by 3 part is transposed: matrix.m[2][0] lands in transform.m[0][2].
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) transform.m[i][j] = matrix.m[j][i];
    transform.t = {matrix.m[3][0], matrix.m[3][1], matrix.m[3][2]};
    return transform;
}

// Reads past bytes the screen does not keep. A count beyond the record is reported once by the
// cursor, which then stands at the record's end; the loop never runs longer than the record.
void SkipScreenBytes(Gui::DataCursor& Cursor, uint64_t uBytes)
{
    uint8_t scratch[64];
    // 150 bytes go in chunks of 64, 64 and 22.
    while (uBytes > 0) {
        const uint32_t uChunk = static_cast<uint32_t>(std::min<uint64_t>(uBytes, sizeof scratch));
        // Taken before the read, because reading changes the cursor's remaining size.
        const bool bShort = Cursor.m_Size < uChunk;
        Cursor.ReadBytes(uChunk, scratch);
        if (bShort) return;
        uBytes -= uChunk;
    }
}

}  // namespace

// The steps depend on their order. The children are assigned from the bounds just read,
// LayOutForMatch may replace the fragments and assign the children again, and the placements are
// computed from whatever fragments remain after that.
FeBaseScreen::FeBaseScreen(Gui::DataCursor& Cursor) : Gui::FormItemImpl(Cursor)
{
    // Must be set before the record enters the registry: UpdateScreenDimming follows pScreen to
    // write the screen's dim target.
    m_DimRecord.pScreen = this;
    // The form part ended the record early (or the record holds nothing more).
    if (Cursor.m_Size != 0) ReadScreen(Cursor);
    // A screen without a fragment would keep children that take the focus but never draw.
    if (m_uNumFragments == 0) {
        m_uNumFragments = 1;
        m_FragmentBounds[0] = 0.0f;
        m_FragmentBounds[1] = GetWidth();
    }
    AssignChildFragments();
    FocusInitialChild();
    LayOutForMatch();
    PlaceAllFragments();
    EnterDimRegistry();
    UpdateScreenDimming();
    HidePadPrompts();
    m_bPointerOverBack = 0;
    m_bShowBack = 1;
    if (Gui::BaseItemImpl* pBack = FindBack()) pBack->SetFlags(Gui::kBaseFlag_Active, 0);
}

// The record leaves the registry before the dimming is worked out again, so the update cannot
// reach this dying screen and the screen beneath can become the top one.
FeBaseScreen::~FeBaseScreen()
{
    m_Coverup = nullptr;
    LeaveDimRegistry();
    UpdateScreenDimming();
}

// The reads follow the layout of the record; a field added, dropped or moved here shifts all that
// come after it.
void FeBaseScreen::ReadScreen(Gui::DataCursor& Cursor)
{
    Cursor.ReadBytes(1, &m_bDialog);
    Cursor.ReadName(m_BackgroundName);
    if (Gui::Hash(m_BackgroundName) == kNoBackgroundName) m_BackgroundName.Release();
    Cursor.Read(m_InitialFocus);
    Cursor.Read(m_BackgroundPosition.x);
    Cursor.Read(m_BackgroundPosition.y);
    Cursor.Read(m_BackgroundPosition.z);
    // The data gives the turn about y first; the screen keeps (about x, about y, 0).
    float fAboutY = 0.0f, fAboutX = 0.0f;
    Cursor.Read(fAboutY);
    Cursor.Read(fAboutX);
    // The record gives degrees: 90 followed by 0 becomes the rotation (0, 1.5708, 0).
    m_BackgroundRotation = {Gui::DegreesToRadians(fAboutX), Gui::DegreesToRadians(fAboutY), 0.0f};
    ReadFragments(Cursor);
}

// The record has room for uMaxFragments fragments, of which m_uNumFragments are used. With room
// for 4 and 2 in use, bounds 0 to 2 are read and 2 * 4 = 8 bytes skipped, then 2 fragment records
// are read and 2 * 16 = 32 bytes skipped.
void FeBaseScreen::ReadFragments(Gui::DataCursor& Cursor)
{
    uint32_t uMaxFragments = 0;
    Cursor.Read(uMaxFragments);
    Cursor.Read(m_uNumFragments);
    QELASSERT(uMaxFragments <= kMaxFragments);
    if (m_uNumFragments > uMaxFragments) {
        QelAssertFailed(__FILE__, __LINE__, "m_uNumFragments <= uMaxFragments");
        m_uNumFragments = uMaxFragments;
    }
    // Keeps the loops inside the member arrays. The skips below are computed from the reduced
    // count, so the cursor still ends up behind the whole block.
    m_uNumFragments = std::min(m_uNumFragments, kMaxFragments);
    QELASSERT(m_uNumFragments != 0);

    // Bounds 0 to N are read, even for N = 0, so that the record's layout is read as written;
    // for N = 0 the first fragment record (when the room holds one) still places the screen,
    // whose one fragment then spans its width (the constructor).
    const uint32_t uRecords = (m_uNumFragments == 0 && uMaxFragments > 0) ? 1 : m_uNumFragments;
    float fFirstBound = 0.0f;
    for (uint32_t i = 0; i <= m_uNumFragments; ++i) Cursor.Read(m_uNumFragments ? m_FragmentBounds[i] : fFirstBound);
    // The count is widened to 64 bits before the multiplication, so a huge value in the record
    // cannot wrap round to a small skip.
    SkipScreenBytes(Cursor, (uint64_t(uMaxFragments) - m_uNumFragments) * sizeof(float));
    for (uint32_t i = 0; i < uRecords; ++i) {
        Fragment& fragment = m_Fragments[i];
        Cursor.Read(fragment.Position.x);
        Cursor.Read(fragment.Position.y);
        Cursor.Read(fragment.Position.z);
        Cursor.Read(fragment.Angle);
    }
    SkipScreenBytes(Cursor, (uint64_t(uMaxFragments) - uRecords) * kFragmentRecordSize);
}

Gui::ObjectImpl* FeBaseScreen::Factory(Gui::DataCursor& Cursor)
{
    return new FeBaseScreen(Cursor);
}

bool FeBaseScreen::IsKindOf(uint32_t TypeId) const
{
    return TypeId == g_TypeId || Gui::FormItemImpl::IsKindOf(TypeId);
}

void FeBaseScreen::GetTypeId(uint32_t& TypeId) const
{
    TypeId = g_TypeId;
}

float FeBaseScreen::GetFragmentBound(uint32_t uIndex) const
{
    // N fragments have N + 1 bounds, so index N is valid here although GetFragment refuses it.
    return uIndex <= m_uNumFragments ? m_FragmentBounds[uIndex] : 0.0f;
}

FeBaseScreen::Fragment FeBaseScreen::GetFragment(uint32_t uIndex) const
{
    return uIndex < m_uNumFragments ? m_Fragments[uIndex] : Fragment{};
}

// ---- Construction ------------------------------------------------------------------------------

void FeBaseScreen::AssignChildFragments()
{
    // Child positions are measured from the screen's centre and bounds from its left edge, hence
    // the half width. With width 1000 and bounds 0, 400 and 1000, the border lies at 400 - 500 =
    // -100: a child at -200 or exactly -100 goes to fragment 0, one at 50 to fragment 1. A child
    // beyond the last bound stays in the last fragment.
    const int32_t nCount = GetCount();
    m_ChildFragment.assign(static_cast<size_t>(nCount), 0);
    const float fHalfWidth = GetWidth() * 0.5f;
    for (int32_t i = 0; i < nCount; ++i) {
        const float x = GetChildPosition(i).x;
        uint32_t f = 0;
        while (f + 1 < m_uNumFragments && !(x <= m_FragmentBounds[f + 1] - fHalfWidth)) ++f;
        m_ChildFragment[static_cast<size_t>(i)] = f;
    }
}

void FeBaseScreen::FocusInitialChild()
{
    const int32_t nIndex = FindIndexById(m_InitialFocus);
    // When the record names no child that exists, the users' indices stay as the form set them.
    if (nIndex < 0) return;
    // All GUI users start on the same child.
    for (int32_t u = 0; u < Gui::kMaxUsers; ++u) SetUserIndex(u, nIndex);
}

void FeBaseScreen::LayOutForMatch()
{
    // Outside a match, and for the panels listed above, the layout from the record stands.
    if (!ScreenIsInMatch() || IsScreenOneOf(GetId(), kInMatchPanels)) return;
    m_uNumFragments = 1;
    m_Fragments[0] = {kInMatchPosition, 0.0f};
    // The bounds stay, unless they span nothing; every child now belongs to the one fragment.
    if (m_FragmentBounds[1] <= m_FragmentBounds[0]) {
        m_FragmentBounds[0] = 0.0f;
        m_FragmentBounds[1] = GetWidth();
    }
    AssignChildFragments();
}

void FeBaseScreen::HidePadPrompts()
{
    // A screen need not have any of these prompts; a path that is not found is passed over.
    for (const char* pszPath : kPadPrompts)
        if (Gui::BaseItemImpl* pPrompt = FindPath(pszPath)) pPrompt->SetFlags(0, Gui::kBaseFlag_Shown);
}

Gui::BaseItemImpl* FeBaseScreen::FindBack() const
{
    return FindById(kScreenBackId);
}

// ---- Placement ---------------------------------------------------------------------------------

void FeBaseScreen::PlaceFragment(uint32_t uFragment)
{
    // With width 1000, bounds 400 to 1000, angle 0 and Position.x 400, hw is 300 and c is 700. The
    // centring moves x by 500 - 700 = -200 and the turn by 400 + 300 - 500 = 200, so the children
    // stay where the flat layout has them. Position.x is thus the left edge's place, measured from
    // the screen's left edge.
    if (uFragment >= m_uNumFragments) return;
    const Fragment& fragment = m_Fragments[uFragment];
    const float fLeft = m_FragmentBounds[uFragment];
    const float fRight = m_FragmentBounds[uFragment + 1];
    const float hw = (fRight - fLeft) * 0.5f;
    const float c = (fLeft + fRight) * 0.5f;
    const float a = Gui::DegreesToRadians(fragment.Angle);
    const float W = GetWidth();
    const float H = GetHeight();

    // Into the fragment's own frame, turned about its left edge to its place, then the GUI's
    // scale; the pop-up's matrix and the camera's position last.
    const Gui::Transform3D centre = Gui::Transform3D::Translation({W * 0.5f - c, H * 0.5f, 0.0f});
    Gui::Transform3D turn = Gui::Transform3D::Translation(
        {fragment.Position.x + std::cos(a) * hw - W * 0.5f, fragment.Position.y - H * 0.5f,
         fragment.Position.z - std::sin(a) * hw});
    turn.SetRotation(0.0f, a, 0.0f);
    // Just the row lengths of the current mode are used: its scale is taken over, its rotation and
    // translation are not.
    const Gui::Transform3D& current = Gui::ScreenImpl::GetMode().Transform;
    const Gui::Transform3D scale =
        Gui::Transform3D::Scale(current.RowLength(0), current.RowLength(1), current.RowLength(2));
    Gui::Transform3D placement = Gui::Transform3D::Compose(scale, Gui::Transform3D::Compose(turn, centre));
    if (m_bPopupActive) placement = Gui::Transform3D::Compose(m_PopupMatrix, placement);
    // The camera's position is read now and stored with the placement, so a later value takes
    // effect when the fragment is placed again.
    placement.AddTranslation(FeCamera::GetGuiCameraPosition());

    Gui::ScreenMode& mode = m_FragmentPlacement[uFragment];
    mode.LayerName = GetId() == kScreenLoading ? "PostProcess:Gui2" : "PostProcess:Gui1";
    mode.Transform = placement;
}

void FeBaseScreen::PlaceAllFragments()
{
    for (uint32_t f = 0; f < m_uNumFragments; ++f) PlaceFragment(f);
}

const Gui::ScreenMode& FeBaseScreen::GetFragmentPlacement(uint32_t uFragment) const
{
    // An index past the array is answered with its last slot instead of a read beyond the end.
    return m_FragmentPlacement[std::min(uFragment, kMaxFragments - 1)];
}

uint32_t FeBaseScreen::GetChildFragment(int32_t Index) const
{
    // An index without an assigned child gives m_uNumFragments, one past the last valid fragment,
    // which means none.
    return Index >= 0 && static_cast<size_t>(Index) < m_ChildFragment.size() ? m_ChildFragment[static_cast<size_t>(Index)]
                                                                             : m_uNumFragments;
}

XVector3f FeBaseScreen::GetFragmentPosition() const
{
    return m_uNumFragments > 0 ? m_Fragments[0].Position : XVector3f{0.0f, 0.0f, 0.0f};
}

void FeBaseScreen::SetFragmentPosition(float x, float y, float z)
{
    if (m_uNumFragments == 0) return;
    // Moves the first fragment alone; the others keep their places.
    m_Fragments[0].Position = {x, y, z};
    PlaceFragment(0);
    Gui::ScreenImpl::InvalidateLayout();
}

// The matrix is copied, so the caller's may be a local; null returns the screen to its resting
// place. The pop-up is part of the stored placements, so all of them have to be computed again.
void FeBaseScreen::SetPopupMatrix(const XMatrix43f* pMatrix)
{
    if (pMatrix) {
        m_PopupMatrix = PopupTransformOf(*pMatrix);
        m_bPopupActive = 1;
    } else {
        m_bPopupActive = 0;
    }
    PlaceAllFragments();
    Gui::ScreenImpl::InvalidateLayout();
}

void FeBaseScreen::ClearPopup()
{
    // Forgets the running clip but keeps the rig's instance, which PlayPopupAnim uses again.
    m_AnimId = -1;
    SetPopupMatrix(nullptr);
}

// ---- The screen's own pop-up animation ---------------------------------------------------------

void FeBaseScreen::PlayPopupAnim(bool bOut)
{
    // An id other than -1 means a clip has not been ended by OutEnd, InEnd or its own last step;
    // it is stopped so that two clips do not move the rig together.
    if (m_AnimId != -1) {
        QelAssertFailed(__FILE__, __LINE__, "m_AnimId == (~0)");
        if (m_AnimMesh) m_AnimMesh->StopAnim(m_AnimId);
        m_AnimId = -1;
    }
    // The rig is made at the first pop-up and then kept. If it cannot be made, the id stays -1 and
    // the screen changes without movement.
    if (!m_AnimMesh &&
        Gui::RenderAccess::CreateInstanceIn(kScreenPopupRig, kScreenPopupLayer, IID_IXMeshInstance, m_AnimMesh) != Gui::RenderResult::kMade)
        return;
    m_AnimId = m_AnimMesh->PlayAnim(bOut ? "Out" : "In", 1.0f, 0.0f, 0.0f, false);
    // The first step is taken at once, so that the screen does not stand at its resting place
    // until the first progress event.
    if (m_AnimId != -1) StepPopupAnim();
}

void FeBaseScreen::StepPopupAnim()
{
    XMatrix43f locator;
    // A finished clip and a locator that cannot be read end the same way: the id is dropped and
    // the screen goes to its resting place.
    if (m_AnimMesh && m_AnimId != -1 && !m_AnimMesh->IsAnimDone(m_AnimId) &&
        XSUCCEEDED(m_AnimMesh->GetNodeMatrix(kScreenPopupRig, locator))) {
        SetPopupMatrix(&locator);
        return;
    }
    m_AnimId = -1;
    SetPopupMatrix(nullptr);
}

// ---- Dimming -----------------------------------------------------------------------------------

void FeBaseScreen::EnterDimRegistry()
{
    // The first free slot is taken, so the registry's order is the order of construction. When no
    // slot is free, the screen stays out and is not dimmed.
    DimRecord** ppRegistry = DimRegistry<DimRecord>();
    for (uint32_t i = 0; i < kDimRegistrySize; ++i)
        if (!ppRegistry[i]) {
            ppRegistry[i] = &m_DimRecord;
            return;
        }
}

void FeBaseScreen::LeaveDimRegistry()
{
    DimRecord** ppRegistry = DimRegistry<DimRecord>();
    DimRecord** ppEnd = ppRegistry + kDimRegistrySize;
    DimRecord** ppSlot = std::find(ppRegistry, ppEnd, &m_DimRecord);
    if (ppSlot == ppEnd) return;
    // Closing the gap keeps the order that UpdateScreenDimming relies on: A, B, C without B
    // becomes A, C. The last slot is then cleared, because the move leaves a second copy there
    // when the registry was full.
    std::move(ppSlot + 1, ppEnd, ppSlot);
    ppEnd[-1] = nullptr;
}

uint32_t FeBaseScreen::GetDimRegistryCount()
{
    DimRecord** ppRegistry = DimRegistry<DimRecord>();
    return static_cast<uint32_t>(std::count_if(ppRegistry, ppRegistry + kDimRegistrySize, [](const DimRecord* p) { return p; }));
}

void FeBaseScreen::UpdateScreenDimming()
{
    // The last counting record is the top screen and the one before it is the screen beneath. With
    // slots 0, 1 and 2 all counting, slot 1 is dimmed while 0 and 2 are not. With no record
    // counting, nothing is changed.
    DimRecord** ppRegistry = DimRegistry<DimRecord>();
    int32_t nCounting = 0, nTop = -1, nUnder = -1;
    for (int32_t i = 0; i < static_cast<int32_t>(kDimRegistrySize); ++i) {
        const DimRecord* pRecord = ppRegistry[i];
        if (!pRecord || !pRecord->uVisible || !pRecord->uTakesPart) continue;
        nUnder = nTop;
        nTop = i;
        ++nCounting;
    }
    // Only a screen whose dimming changes is drawn differently: every flag change of every screen
    // (a pump queued or served among them) comes here, and would otherwise lay the whole GUI out
    // again each time.
    bool bChanged = false;
    const auto setDimmed = [&bChanged](DimRecord& record, uint8_t uDimmed, float fTarget) {
        bChanged |= record.uDimmed != uDimmed || record.pScreen->m_DimTarget != fTarget;
        record.uDimmed = uDimmed;
        record.pScreen->m_DimTarget = fTarget;
    };
    if (nCounting >= 2 && !ScreenIsInMatch()) setDimmed(*ppRegistry[nUnder], 1, kDimTarget);
    if (nCounting >= 1)
        for (int32_t i = 0; i < static_cast<int32_t>(kDimRegistrySize); ++i)
            if (ppRegistry[i] && i != nUnder) setDimmed(*ppRegistry[i], 0, 0.0f);
    if (bChanged) Gui::ScreenImpl::InvalidateLayout();
}

// The record keeps its slot but is no longer counted: with screens in slots 0, 1 and 2, excluding
// 2 makes 1 the top, so that 0 is dimmed instead of 1.
void FeBaseScreen::ExcludeFromDimming()
{
    DimRecord** ppRegistry = DimRegistry<DimRecord>();
    if (std::find(ppRegistry, ppRegistry + kDimRegistrySize, &m_DimRecord) == ppRegistry + kDimRegistrySize) return;
    if (!m_DimRecord.uTakesPart) return;
    m_DimRecord.uTakesPart = 0;
    UpdateScreenDimming();
}

void FeBaseScreen::SetFlags(uint32_t FlagsToSet, uint32_t FlagsToClear)
{
    // The form applies the flags first, since the visibility below is read from the result.
    Gui::FormItemImpl::SetFlags(FlagsToSet, FlagsToClear);
    const uint8_t uVisible = AreAnyFlags(Gui::kBaseFlag_Shown) ? 1 : 0;
    // A change of visibility does not fade: a screen being shown starts at its present target and
    // a hidden one at 0. This runs before the dimming is updated, so a target that changes through
    // this very call is still faded to.
    if (uVisible != m_DimRecord.uVisible) m_DimCurrent = uVisible ? m_DimTarget : 0.0f;
    m_DimRecord.uVisible = uVisible;
    UpdateScreenDimming();
}

void FeBaseScreen::CreateCoverup()
{
    // The cover is made at the first draw that finds the screen dimmed. A failure is remembered,
    // otherwise each later draw would try to make the mesh again.
    if (!m_DimRecord.uDimmed || m_Coverup || m_bCoverupFailed) return;
    if (Gui::RenderAccess::CreateInstance(kCoverupMesh, IID_IXMeshInstance, m_Coverup) != Gui::RenderResult::kMade) {
        m_bCoverupFailed = 1;
        return;
    }
    m_Coverup->SetActive(true);
    for (size_t i = 0; i < std::size(kCoverupClips); ++i) {
        // A clip the mesh does not have is left out; the others are still set to their times.
        int32_t nClip = -1;
        if (XSUCCEEDED(m_Coverup->GetAnimIndex(kCoverupClips[i], &nClip)))
            m_Coverup->SetAnimIndex(nClip, kCoverupClipTimes[i], 1.0f);
    }
}

int32_t FeBaseScreen::DrawCoverup(int32_t Order)
{
    if (!m_Coverup || m_uNumFragments == 0) return Order;
    // The cover lies on the screen's own plane (the first fragment's placement, which follows the
    // screen's pop-up), brought nearer the GUI cameras than every item the screen draws out of it.
    // It writes no depth, so the dialog drawn after it still stands whole in front of it.
    const Gui::ScreenMode& plane = m_FragmentPlacement[0];
    Gui::Transform3D cover = plane.Transform;
    cover.AddTranslation({0.0f, 0.0f, -kCoverupLift});
    // The cover takes one place in the draw order, after the children, and the next item gets the
    // one behind it.
    m_Coverup->SetLayer(plane.LayerName, Order++);
    m_Coverup->SetMatrix(Gui::RenderAccess::ToMatrix(cover));
    if (std::fabs(m_DimCurrent - m_DimTarget) > kDimFadeTolerance) {
        IXUniformFloat* pFound = nullptr;
        const HRESULT hr = m_Coverup->FindShaderFloat(kCoverupMaterial, kCoverupFade, &pFound);
        QelPtr<IXUniformFloat> pFade;
        pFade.Attach(pFound);
        if (XSUCCEEDED(hr) && pFade) pFade->SetValue(m_DimCurrent);
    }
    return Order;
}

void FeBaseScreen::ShowOrHideBack()
{
    Gui::BaseItemImpl* pBack = FindBack();
    if (m_DimRecord.uDimmed) {
        if (pBack) pBack->SetFlags(0, Gui::kBaseFlag_Shown);
        return;
    }
    // The cover goes as soon as the screen is not dimmed, and CreateCoverup makes another the next
    // time. Back returns unless m_bShowBack was cleared, which keeps it hidden on a bright screen
    // too.
    m_Coverup = nullptr;
    if (pBack && m_bShowBack) pBack->SetFlags(Gui::kBaseFlag_Shown, 0);
}

// ---- Drawing -----------------------------------------------------------------------------------

int32_t FeBaseScreen::Draw(int32_t Order, const Gui::ChildLayout& Transform)
{
    if (AreAllFlags(Gui::kBaseFlag_Shown | Gui::kBaseFlag_Active))
        Gui::ScreenImpl::AddHitRegion(this, Transform, {2.0f * GetWidth(), 2.0f * GetHeight()});
    if (!AreAnyFlags(Gui::kBaseFlag_Shown)) {
        // A hidden screen gives up its resources at each draw and uses no place in the order.
        Unload();
        return Order;
    }
    CreateCoverup();
    ShowOrHideBack();
    // The min and max make the last step land exactly on the target, which lets the plain
    // comparison below end the redraws.
    m_DimCurrent = m_DimCurrent < m_DimTarget ? std::min(m_DimCurrent + kDimStep, m_DimTarget)
                                              : std::max(m_DimCurrent - kDimStep, m_DimTarget);
    // The fade steps once a drawing: the screen is drawn again until it reaches its target.
    if (m_DimCurrent != m_DimTarget) Gui::ScreenImpl::InvalidateLayout();
    const bool bLoading = GetId() == kScreenLoading;
    // The loading screen counts its order from 0 in the layer PlaceFragment gives it, ignoring the
    // caller's order, and draws no cover.
    if (bLoading) Order = 0;
    // Children added in code since the last draw get their fragments.
    if (m_ChildFragment.size() != static_cast<size_t>(GetCount())) AssignChildFragments();
    // The children are drawn fragment by fragment and by index within a fragment, so a late child
    // of fragment 0 comes before an early one of fragment 1. Each pushed mode is popped before the
    // next.
    for (uint32_t f = 0; f < m_uNumFragments; ++f) {
        Gui::ScreenImpl::PushMode(m_FragmentPlacement[f]);
        for (int32_t i = 0; i < GetCount(); ++i)
            if (m_ChildFragment[static_cast<size_t>(i)] == f)
                Order = GetChild(i)->Draw(Order, Gui::ChildLayout::Compose(Transform, *GetLayout(i)));
        Gui::ScreenImpl::PopMode();
    }
    return bLoading ? Order : DrawCoverup(Order);
}

void FeBaseScreen::Unload()
{
    Gui::FormItemImpl::Unload();
    m_Coverup = nullptr;
}

// ---- Events ------------------------------------------------------------------------------------

bool FeBaseScreen::IsPauseScreen() const
{
    return IsScreenOneOf(GetId(), kPauseScreens);
}

// The return value tells whether the kind was a transition; bResult is what HandleEvent then
// answers, and is left alone otherwise. The form gets most of these events as well, but its own
// answer is dropped.
bool FeBaseScreen::HandleTransition(Gui::BaseEventImpl* Event, bool& bResult)
{
    switch (Event->GetKind()) {
    case kGuiEvent_OutBackward:
        PlayPopupAnim(true);
        Gui::FormItemImpl::HandleEvent(Event);
        // Going back, the screen stops counting while it still moves out, so the one beneath
        // brightens during the movement. OutForward leaves it counting.
        m_DimRecord.uVisible = 0;
        UpdateScreenDimming();
        break;
    case kGuiEvent_OutForward:
        PlayPopupAnim(true);
        Gui::FormItemImpl::HandleEvent(Event);
        break;
    case kGuiEvent_OutProgress:
    case kGuiEvent_InProgress:
        // Without the test, a progress event with no clip running would place all fragments and
        // ask for a layout for nothing.
        if (m_AnimId != -1) StepPopupAnim();
        Gui::FormItemImpl::HandleEvent(Event);
        break;
    case kGuiEvent_OutEnd:
    case kGuiEvent_InEnd:
        // The end event settles the screen at its resting place even when the clip has not
        // finished.
        ClearPopup();
        Gui::FormItemImpl::HandleEvent(Event);
        break;
    case kGuiEvent_InForward:
    case kGuiEvent_InBackward:
        PlayPopupAnim(false);
        Gui::FormItemImpl::HandleEvent(Event);
        break;
    case kGuiEvent_InInstant:
    case kGuiEvent_TopicActivated:
        // Taken here without reaching the form or its handler.
        break;
    default:
        return false;
    }
    bResult = true;
    return true;
}

// There are two ways back: the cancel channel, except on the pause screens, and in pointer mode a
// select click while the pointer is over Back.
bool FeBaseScreen::HandleInputClick(Gui::BaseEventImpl* Event)
{
    if (!Event->IsKindOf(Gui::InputEventImpl::g_TypeId)) return false;
    const auto* pInput = static_cast<const Gui::InputEventImpl*>(Event);
    const int32_t nChannel = pInput->GetChannel();
    const bool bCancel = nChannel == FeGetNavigationChannel(kFeChannel_Cancel) && !IsPauseScreen();
    const bool bBackClicked =
        FeIsPointerMode() && m_bPointerOverBack && nChannel == FeGetNavigationChannel(kFeChannel_Select);
    if (!bCancel && !bBackClicked) return false;
    FePlaySoundCue(kFeCue_Back);
    Gui::UserEventImpl back(kGuiEvent_BackActivated, this, pInput->GetUser());
    // The back event goes through the whole of HandleEvent, so the form and its handler can take
    // it before the screen falls back to FeGoBack.
    HandleEvent(&back);
    return true;
}

bool FeBaseScreen::HandleEvent(Gui::BaseEventImpl* Event)
{
    const int32_t nKind = Event->GetKind();
    switch (nKind) {
    case Gui::kEvent_Kill:
        // The buttons let go of their rigs and locks before the screen goes.
        for (int32_t i = 0; i < GetCount(); ++i)
            if (Gui::BaseItemImpl* pChild = GetChild(i); pChild->IsKindOf(FeBaseButtonImpl::g_TypeId))
                static_cast<FeBaseButtonImpl*>(pChild)->Close();
        break;
    case Gui::kEvent_PointerArrived:
        // Outside pointer mode the arrival is swallowed, so a resting pointer cannot act on the
        // form while the pad or keyboard steers.
        if (!FeIsPointerMode()) return true;
        break;
    case Gui::kEvent_PointerEntered:
    case Gui::kEvent_PointerLeft:
        // These events also arrive from other items; the flag follows those that carry the Back
        // item.
        if (const Gui::BaseItemImpl* pItem = ScreenEventItem(Event); pItem && pItem->GetId() == kScreenBackId)
            m_bPointerOverBack = nKind == Gui::kEvent_PointerEntered ? 1 : 0;
        break;
    case Gui::kEvent_PointerMoved:
        FeSetPointerMode(true);
        break;
    case Gui::kEvent_NavigateUp:
    case Gui::kEvent_NavigateDown:
    case Gui::kEvent_NavigateLeft:
    case Gui::kEvent_NavigateRight:
        FeSetPointerMode(false);
        break;
    default: {
        bool bResult = false;
        if (HandleTransition(Event, bResult)) return bResult;
        break;
    }
    }
    // The form comes first: a click or back event it takes does not reach the screen's own back
    // handling below.
    if (Gui::FormItemImpl::HandleEvent(Event)) return true;
    if (nKind == Gui::kEvent_InputPressReleased && HandleInputClick(Event)) return true;
    if (nKind == kGuiEvent_BackActivated) {
        FeGoBack(kBackSeconds, static_cast<uint32_t>(ScreenEventUser(Event)));
        return true;
    }
    return false;
}

// ---- The weapon panel --------------------------------------------------------------------------

FeWeaponPanelScreen::FeWeaponPanelScreen(Gui::DataCursor& Cursor) : FeBaseScreen(Cursor)
{
    QELASSERT((GetFragmentCount() == 1) && "code to handler weapon panel assumes that there is only one fragment");
    // Draw rewrites the fragment's position on each visible frame, so the place it started from is
    // kept here; adding to the current position would make the panel drift.
    m_BasePosition = GetFragmentPosition();
}

Gui::ObjectImpl* FeWeaponPanelScreen::Factory(Gui::DataCursor& Cursor)
{
    return new FeWeaponPanelScreen(Cursor);
}

int32_t FeWeaponPanelScreen::Draw(int32_t Order, const Gui::ChildLayout& Transform)
{
    if (AreAnyFlags(Gui::kBaseFlag_Shown)) {
        // Each drawn frame closes a tenth of the remaining turn, about the panel's centre.
        Fragment& panel = EditFragment(0);
        // From 0 towards 10 degrees the angle goes 1, 1.9, 2.71 and so on: the speed follows the
        // number of drawn frames, not the time.
        const float a = panel.Angle + (m_TargetAngle - panel.Angle) * 0.1f;
        const float hw = (GetFragmentBound(1) - GetFragmentBound(0)) * 0.5f;
        const float r = Gui::DegreesToRadians(a);
        // PlaceFragment turns about the left edge, so that edge is shifted to hold the centre
        // still. With hw 100 and 60 degrees, the edge moves by 50 in x and 86.6 in z;
        // PlaceFragment adds 50 and takes away 86.6, which leaves the centre at 100 and 0, as at
        // angle 0.
        panel.Position = {(1.0f - std::cos(r)) * hw + m_BasePosition.x, m_BasePosition.y,
                          std::sin(r) * hw + m_BasePosition.z};
        panel.Angle = a;
        PlaceFragment(0);
        // Redraws are asked for until the rest is under a hundredth of a degree; the approach by
        // tenths would otherwise go on long after the movement can be seen.
        if (std::fabs(a - m_TargetAngle) >= 0.01f) Gui::ScreenImpl::InvalidateLayout();
    }
    return FeBaseScreen::Draw(Order, Transform);
}

// ---- The end of the playable intro ----------------------------------------------------------------

void FeOnIntroEnd(uint32_t uPeep)
{
    constexpr uint32_t kIntroPeeps = 7;
    // The peeps the intro gave its other teams go first, whoever played it.
    UserMan::RemoveQueuedPeeps(PlayableIntroHelper::QueuedPeeps());
    // Peeps 0 to 6 are accepted; the range is tested before the id is used for a lookup.
    if (uPeep >= kIntroPeeps || !UserMan::IsPeepActive(uPeep)) return;
    UserDataCache::UnlockUser(UserDataCache::MakePersonToken(uPeep));
    const QelPlatform::Gamer gamer = UserMan::GetPeep(uPeep).GetGamer();
    // A peep without a gamer has been unlocked above, but has nobody to record the completed intro
    // for.
    if (!gamer) return;
    SaveGameHelper::SetIntroCompleted(gamer);
    Platform::SetNamedValue("FrontEndArea", "FrontEndGeneral");
    if (SaveGameMan* pSaves = SaveGameMan::GetInstance()) pSaves->SyncGamerList();
}
