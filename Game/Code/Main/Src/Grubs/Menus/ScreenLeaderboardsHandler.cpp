/*
 * Runs the leaderboard screen: it asks the platform for the boards, reads the chosen board's rows
 * and moves a fixed set of slot items over them. GUI events enter through OnGuiEvent, and whatever
 * it does not take goes on to the base. Slow work is a chain of steps held in m_UpdateSub, one
 * call per pump of the screen: wait for the board list, pause after a board change, wait for the
 * read. Scrolling has a pump item of its own, so a glide does not disturb that chain. m_Table
 * holds the rows, while m_CurrentBoardIndex is the choice, which may already be ahead of what the
 * table shows.
 */
#include "Grubs/Menus/ScreenLeaderboardsHandler.h"

#include "Grubs/FrontEnd/FeEvents.h"
#include "Grubs/FrontEnd/FeNewsTicker.h"
#include "Grubs/FrontEnd/FeMultiStateButton.h"
#include "Grubs/FrontEnd/FeSoundCues.h"
#include "Grubs/Game/GameState.h"
#include "Grubs/Game/ValueMap.h"
#include "Grubs/Gui/GuiBaseItem.h"
#include "Grubs/Gui/GuiCoreImpl.h"
#include "Grubs/Gui/GuiEvents.h"
#include "Grubs/Gui/GuiFlowItemImpl.h"
#include "Grubs/Gui/GuiFormItemImpl.h"
#include "Grubs/Gui/GuiGridItem.h"
#include "Grubs/Gui/GuiHash.h"
#include "Grubs/Gui/GuiInit.h"
#include "Grubs/Gui/GuiTextItemImpl.h"
#include "Grubs/Match/MatchSpec.h"
#include "Grubs/Menus/MenuModes.h"
#include "Grubs/Menus/MenuRequests.h"
#include "Grubs/Online/Platform.h"
#include "Grubs/Online/PlatformRequests.h"
#include "Grubs/Online/PresenceHelper.h"
#include "Grubs/Users/InputSystem.h"
#include "Grubs/Users/UserMan.h"

#include "QelPlatform/Impl/MatronImpl.h"
#include "QelPlatform/PlatformEnums.h"

#include "QelScript/Utils.h"

#include "XBase/QelAssert.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>

namespace {

// A name's position is the number stored in the board, so the order matters: "Online" reads as
// category 1 and "AllTime" below as time scale 2.
constexpr const char* kCategoryNames[] = {"Campaign", "Online"};
constexpr const char* kTimeScaleNames[] = {"Weekly", "Monthly", "AllTime"};
// Indexed by m_Filter when a read is requested, so the order has to match the kFilter_ values; the
// assertion guards only the count.
constexpr const char* kFilterNames[] = {"Friends", "MyScore", "All"};
static_assert(std::size(kFilterNames) == ScreenLeaderboardsHandler::kFilter_Count);

constexpr uint32_t kFrontEndLeaderboards = 4;
constexpr uint32_t kFrontEndGeneral = 0;
// Mission numbers that have a board of their own, both ends included. Any other number falls back
// to the first board of the category.
constexpr int32_t kFirstCampaignBoard = 9;
constexpr int32_t kLastCampaignBoard = 32;
// Row buttons the presses name; the view shows nine of them.
constexpr int32_t kRowButtons = 10;

constexpr const char* kArrowUp = "ArrowUp";
constexpr const char* kArrowDown = "ArrowDown";
constexpr const char* kArrowPageUp = "ArrowPageUp";
constexpr const char* kArrowPageDown = "ArrowPageDown";
constexpr const char* kBoardNameItem = "LeaderboardType.LeaderboardName";
constexpr const char* kColumnHeader = "TextDescriptiveCriteria1";
constexpr const char* kNoResults = "NoResultsMessage";

// The filters of "Criteria1", in the button's order.
const ValueMap<uint32_t>& FilterMap()
{
    // Static, as is the map over it, because the filter button is given the map's address and
    // keeps using it after this function returns. An entry's position is the button's entry
    // number.
    static const ValueMapEntry<uint32_t> kEntries[] = {
        {0, "Gui.Leaderboards.Filter.Friends", "Friends", ScreenLeaderboardsHandler::kFilter_Friends},
        {0, "Gui.Leaderboards.Filter.MyScore", "MyScore", ScreenLeaderboardsHandler::kFilter_MyScore},
        {0, "Gui.Leaderboards.Filter.All", "All", ScreenLeaderboardsHandler::kFilter_All},
    };
    static const ValueMap<uint32_t> s_map(kEntries);
    return s_map;
}

// Kept in a function so that the pointer is constructed on first use, whatever the order in which
// other statics are set up.
QelPtr<QelScript::Datum>& BoardInfoOverride()
{
    static QelPtr<QelScript::Datum> s_info;
    return s_info;
}

// The configuration's "LeaderboardInfo": the test's, else the platform root's.
const QelScript::Datum* BoardInfo()
{
    // A set override wins over the configuration. With neither an override nor a platform root the
    // result is null, and ReadBoard then refuses each board, which leaves the list empty.
    if (BoardInfoOverride()) return BoardInfoOverride();
    const QelPlatform::Matron matron = Platform::GetMatron();
    return matron.GetImpl() ? matron.GetImpl()->GetConfig().FindNext("LeaderboardInfo") : nullptr;
}

// A missing node, a missing child and a child that is not text all give "", not null, so callers
// can compare or hash the result unchecked.
const char* ChildText(const QelScript::Datum* pNode, const char* pszName)
{
    const char* pszText = nullptr;
    const QelScript::Datum* pChild = pNode ? pNode->FindNext(pszName) : nullptr;
    return pChild && XSUCCEEDED(QelScript::AsText(pChild, pszText)) ? pszText : "";
}

// The name's index in the table, compared exactly; an unknown name is reported and reads as 3.
template <size_t N>
uint32_t IndexOfName(const char* pszName, const char* const (&names)[N], const char* pszReport)
{
    for (uint32_t i = 0; i < N; ++i)
        if (std::strcmp(pszName, names[i]) == 0) return i;
    QelAssertFailed(__FILE__, __LINE__, pszReport);
    // 3 lies past the end of both tables used here (two categories, three time scales), so an
    // unknown name cannot be mistaken for a known one. A board without the key arrives as "" and
    // ends here too.
    return 3;
}

// Anything but these two results is final, success or failure, and lets the waiting step go on.
bool IsWaiting(QelResult Result)
{
    return Result == kResult_Pending || Result == kResult_Running;
}

// The first argument of SetFlags sets bits and the second clears them. An empty reference is
// ignored, so lookups can be passed in directly.
void SetShown(const Gui::Ref<Gui::BaseItemImpl>& item, bool bShown)
{
    if (!item) return;
    if (bShown) item->SetFlags(Gui::kBaseFlag_Shown, 0);
    else item->SetFlags(0, Gui::kBaseFlag_Shown);
}

// The standing screen. A pick list may answer with the pointer of a screen that is gone, and
// comparing against this tells the two apart without touching the object.
ScreenLeaderboardsHandler* g_pTheInstance = nullptr;

}  // namespace

bool ScreenLeaderboardsHandler::Board::IsTimeColumn(const XString& column) const
{
    for (const XString& name : timeColumns)
        if (name.Compare(column.CStr()) == 0) return true;
    return false;
}

ScreenLeaderboardsHandler::ScreenLeaderboardsHandler(const Gui::Ref<Gui::GridItemImpl>& Parent, uint32_t uName)
    : FeBaseScreenHandler(Parent, uName)
{
    if (m_Screen) m_Screen->SetHandler(&EventFunction);
    // -1 means the slot item carries no row's texts yet, so the first ShowRow fills it in.
    m_SlotRows.fill(-1);
    g_pTheInstance = this;
}

ScreenLeaderboardsHandler::~ScreenLeaderboardsHandler()
{
    // Cleared only if it still points here: a newer screen may have registered itself before this
    // one is destroyed.
    if (g_pTheInstance == this) g_pTheInstance = nullptr;
    // Ends the involvement that the ScreenOpened event began for the same gamer.
    if (m_Gamer) m_Gamer.ClearInvolved(QelPlatform::kInvolvedType_OnlineMenus);
    // The pump item carries this object's raw address as handler data, so it must go before the
    // object does. The busy message hangs on the GUI's root grid rather than on the screen and has
    // to be removed by hand as well.
    m_PumpItem.Kill();
    HideBusyMessage();
}

FeBaseScreenHandler* ScreenLeaderboardsHandler::Create(const Gui::Ref<Gui::GridItemImpl>& Parent, uint32_t uName,
                                                       const FeScreenArgs&)
{
    return new ScreenLeaderboardsHandler(Parent, uName);
}

void ScreenLeaderboardsHandler::SetCategory(uint32_t uCategory)
{
    if (uCategory > kCategory_Online) QelAssertFailed(__FILE__, __LINE__, "Invalid filter/category/timescale");
    g_LeaderboardCategory = uCategory;
}

void ScreenLeaderboardsHandler::SetBoardInfo(const QelPtr<QelScript::Datum>& info)
{
    BoardInfoOverride() = info;
}

int32_t ScreenLeaderboardsHandler::CampaignMissionOf(const char* pszText)
{
    // Eight leading characters are skipped and at least one must follow. "ABCDEFGH12" gives 12; a
    // ninth character that starts no number gives 0, which lies outside the campaign board range
    // and so counts as no mission.
    if (!pszText || std::strlen(pszText) < 9) return -1;
    return static_cast<int32_t>(std::strtol(pszText + 8, nullptr, 10));
}

// Returns false and leaves out untouched when the configuration does not list the board. Otherwise
// out is reset first, so nothing of an earlier board survives in it.
bool ScreenLeaderboardsHandler::ReadBoard(const QelScript::Datum* pInfo, const char* pszBoard, Board& out)
{
    const QelScript::Datum* pBoards = pInfo ? pInfo->FindNext("Leaderboards") : nullptr;
    const QelScript::Datum* pNode = pBoards && pszBoard ? pBoards->FindNext(pszBoard) : nullptr;
    if (!pNode) return false;
    out = Board();
    out.name = pszBoard;
    out.uCategory = IndexOfName(ChildText(pNode, "Category"), kCategoryNames, "Invalid leaderboard category name");
    out.uTimeScale = IndexOfName(ChildText(pNode, "TimeScale"), kTimeScaleNames, "Invalid leaderboard timescale name");
    out.uGroup = Gui::Hash::Of(ChildText(pNode, "Group"));
    if (const QelScript::Datum* pFormats = pNode->FindNext("DisplayFormat")) {
        // Here the child's name is the column and its text is the format: a child "Best" with the
        // text "TimeFormat" makes the values of column "Best" print as times.
        for (uint32_t i = 0; i < pFormats->GetCount(); ++i) {
            const QelScript::Datum* pColumn = pFormats->GetAt(i);
            const char* pszFormat = nullptr;
            if (XSUCCEEDED(QelScript::AsText(pColumn, pszFormat)) && std::strcmp(pszFormat, "TimeFormat") == 0)
                out.timeColumns.emplace_back(pColumn->GetName().CStr());
        }
    }
    return true;
}

// ---- Opening ------------------------------------------------------------------------------------

void ScreenLeaderboardsHandler::Initialise()
{
    // Must come before UpdateFilterButton and ResetDisplay below, since both end in Refresh, which
    // applies m_Navigation to the form.
    BuildNavigation();
    m_CurrentBoardIndex = 0;
    m_TimeScale = kTimeScale_Weekly;
    m_Filter = kFilter_All;
    // The item gets this object's address as handler data, which AnimateScroll casts back. It is
    // separate from the screen's pump, so gliding rows and the m_UpdateSub step can run at the
    // same time.
    Gui::BaseItem::Create(&AnimateScroll, m_PumpItem, Gui::Hash::Of("Pump"), reinterpret_cast<uintptr_t>(this));
    m_Table.Clear();
    m_BusyUntil = 0;
    m_ReadAt = 0;
    // The slots' places are recorded now, while they are still as the GUI data laid them out.
    // ShowRow later overwrites those layouts, and PlaceSlot needs the original places to work
    // from.
    for (int32_t k = 0; k < LeaderboardTable::kSlots; ++k) {
        const Gui::Ref<Gui::BaseItemImpl> slot = m_Screen.FindPathF("Slot%d", k);
        if (!slot) {
            QelAssertFailed(__FILE__, __LINE__, "Item.IsValid()");
            continue;
        }
        const Gui::Ref<Gui::ListItemImpl> parent(slot.GetParent());
        const Gui::Vector2 position = parent ? parent.GetChildLayout(slot) : Gui::Vector2{};
        m_SlotPositions[static_cast<size_t>(k)] = {position.x, position.y, slot->GetWidth(), slot->GetHeight()};
    }
    const GameState* pState = GameState::Get();
    if (pState && pState->IsState(GameState::kGameState_InMatch)) {
        // Only the player who opened the screen drives it over the match.
        if (m_GuiUser < 8) m_Screen.SetUserMask(1u << m_GuiUser);
        else QelAssertFailed(__FILE__, __LINE__, "UserMask < 256");
    }
    ResetDisplay();
    UpdateFilterButton();
    // During a match the presence is left alone. Back uses the same front-end test before it
    // reports the general area again.
    if (pState && pState->IsState(GameState::kGameState_FrontEnd) && m_Gamer) {
        PresenceHelper::SetFrontEndArea(kFrontEndLeaderboards);
        PresenceHelper::SetPresence(m_Gamer);
    }
    Refresh();
}

QelPlatform::Gamer ScreenLeaderboardsHandler::GetLocalGamer(int32_t nUser) const
{
    return UserMan::GuiUserToGamerAndSlot(nUser).GetGamer();
}

// ---- Events -------------------------------------------------------------------------------------

bool ScreenLeaderboardsHandler::EventFunction(Gui::BaseItemImpl* pItem, Gui::BaseEventImpl* pEvent)
{
    // Handler data holds a FeBaseScreenHandler pointer, so it is cast to that type first and only
    // then down to this class. An item without a handler goes to the base with a null handler.
    auto* pBase = pItem ? reinterpret_cast<FeBaseScreenHandler*>(pItem->GetHandlerData()) : nullptr;
    if (!pBase) return FeBaseScreenHandler::OnGuiEvent(nullptr, pItem, pEvent);
    return static_cast<ScreenLeaderboardsHandler*>(pBase)->OnGuiEvent(pItem, pEvent);
}

// Returns true early only for input or an activation that was handled here. All other events also
// reach the base, including those that did some work in the switch.
bool ScreenLeaderboardsHandler::OnGuiEvent(Gui::BaseItemImpl* pItem, Gui::BaseEventImpl* pEvent)
{
    switch (pEvent->GetKind()) {
        case kGuiEvent_ScreenOpened:
            // Taken before the base opens the screen: the opening tells the platform where the player is.
            m_Gamer = GetLocalGamer(FeUserOf(pEvent));
            if (m_Gamer) m_Gamer.SetInvolved(QelPlatform::kInvolvedType_OnlineMenus);
            break;
        case Gui::kEvent_Pump:
            // Runs one step per pump. A step that still waits queues the next pump itself; a
            // finished one clears or replaces m_UpdateSub.
            if (m_UpdateSub) (this->*m_UpdateSub)();
            break;
        case kGuiEvent_ScreenActivated:
            if (FeNewsTicker* pTicker = FeNewsTicker::GetInstance()) pTicker->Hide();
            break;
        case kGuiEvent_InEnd: RequestBoardList(); break;
        case kGuiEvent_OutEnd:
            if (IsReading()) CancelRead();
            break;
        case Gui::kEvent_InputPressed:
        case Gui::kEvent_InputPressReleased:
            m_EventUser = FeUserOf(pEvent);
            if (OnInput(pEvent)) return true;
            break;
        case kGuiEvent_Activated:
            m_EventUser = FeUserOf(pEvent);
            if (pEvent->IsKindOf(Gui::ItemEventImpl::g_TypeId) && OnActivated(static_cast<Gui::ItemEventImpl*>(pEvent)->GetItem()))
                return true;
            break;
        case kGuiEvent_BackActivated:
            if (m_Gamer && GameState::Get() && GameState::Get()->IsState(GameState::kGameState_FrontEnd)) {
                PresenceHelper::SetFrontEndArea(kFrontEndGeneral);
                PresenceHelper::SetPresence(m_Gamer);
            }
            break;
        default: break;
    }
    return FeBaseScreenHandler::OnGuiEvent(this, pItem, pEvent);
}

bool ScreenLeaderboardsHandler::OnInput(Gui::BaseEventImpl* pEvent)
{
    if (!pEvent->IsKindOf(Gui::InputEventImpl::g_TypeId)) return false;
    const auto uChannel = static_cast<uint32_t>(static_cast<const Gui::InputEventImpl*>(pEvent)->GetChannel());
    // A plain press is taken for the two scroll channels only. Paging and changing boards act on
    // kEvent_InputPressReleased, and are passed on unhandled while a read runs.
    if (pEvent->GetKind() == Gui::kEvent_InputPressed) {
        if (uChannel == InputSystem::FindChannel("NavigateScrollUp")) Scrolled(m_Table.ScrollUp());
        else if (uChannel == InputSystem::FindChannel("NavigateScrollDown")) Scrolled(m_Table.ScrollDown());
        else return false;
        return true;
    }
    if (IsReading()) return false;
    if (uChannel == InputSystem::FindChannel("NavigatePageUp")) {
        Scrolled(m_Table.PageUp());
    } else if (uChannel == InputSystem::FindChannel("NavigatePageDown")) {
        Scrolled(m_Table.PageDown());
    } else if (uChannel == InputSystem::FindChannel("Prior")) {
        FePlaySoundCue(kFeCue_HighlightShift);
        PreviousBoard();
    } else if (uChannel == InputSystem::FindChannel("Next")) {
        FePlaySoundCue(kFeCue_HighlightShift);
        // False asks for any board that qualifies, not just one of the current group.
        NextBoard(false);
    } else {
        return false;
    }
    return true;
}

bool ScreenLeaderboardsHandler::OnActivated(const Gui::BaseItemImpl* pItem)
{
    const uint32_t uId = pItem ? pItem->GetId() : 0;
    // Open to the player even during a read: OnBoardChanged then only notes the choice, and the
    // read's last step starts the pause for it.
    if (uId == Gui::Hash::Of("LeaderboardType")) {
        OpenBoardPickList();
        return true;
    }
    for (int32_t k = 0; k < kRowButtons; ++k) {
        char acName[16];
        std::snprintf(acName, sizeof acName, "Slot%d", k);
        // Items are recognised by the hash of their name, so "Slot4" is matched by building that
        // name and hashing it. The number found is passed on as the row within the view.
        if (uId != Gui::Hash::Of(acName)) continue;
        ShowGamerCard(k);
        return true;
    }
    const bool bReading = IsReading();
    if (uId == Gui::Hash::Of("Criteria1")) {
        // The button stepped already: while a read runs it goes back to the filter in force.
        if (bReading) UpdateFilterButton();
        else OnFilterChanged();
    } else if (uId == Gui::Hash::Of(kArrowUp)) {
        // During a read the arrow does nothing, but the function still returns true, so the press
        // is not offered to the base.
        if (!bReading) Scrolled(m_Table.ScrollUp());
    } else if (uId == Gui::Hash::Of(kArrowDown)) {
        if (!bReading) Scrolled(m_Table.ScrollDown());
    } else if (uId == Gui::Hash::Of(kArrowPageUp)) {
        if (!bReading) Scrolled(m_Table.PageUp());
    } else if (uId == Gui::Hash::Of(kArrowPageDown)) {
        if (!bReading) Scrolled(m_Table.PageDown());
    } else if (uId == Gui::Hash::Of("ArrowLeft") || uId == Gui::Hash::Of("ArrowRight")) {
        if (bReading) return true;
        FePlaySoundCue(kFeCue_HighlightShift);
        if (uId == Gui::Hash::Of("ArrowLeft")) PreviousBoard();
        else NextBoard(false);
    } else {
        return false;
    }
    return true;
}

void ScreenLeaderboardsHandler::Install(Step pfnStep)
{
    // One step is held at a time, and installing another replaces it. The pump is queued only when
    // none is pending, because steps such as OnReadAnswer have queued one before they install a
    // successor.
    m_UpdateSub = pfnStep;
    if (m_Screen && !m_Screen.AreAnyFlags(Gui::kBaseFlag_PumpPending)) m_Screen.QueuePump();
}

// ---- Boards -------------------------------------------------------------------------------------

void ScreenLeaderboardsHandler::RequestBoardList()
{
    // The old list goes at once. Until the answer arrives the index checks in the stepping and
    // reading methods find no board and do nothing.
    m_AvailableBoards.clear();
    QelPlatform::DataPage request = Platform::CreateRequestPage("LeaderboardsEnumReq");
    m_EnumRequest = Platform::SendRequest(request);
    Install(&ScreenLeaderboardsHandler::OnBoardList);
}

void ScreenLeaderboardsHandler::OnBoardList()
{
    const QelResult Result = MenuRequests::StateOf(m_EnumRequest);
    if (IsWaiting(Result)) {
        m_Screen.QueuePump();
        return;
    }
    // Stays -1 if the request failed or no board of the category turned up; the other methods
    // treat that as no board.
    m_CurrentBoardIndex = -1;
    if (Result == kResult_Success) {
        char acWanted[32] = {};
        const GameState* pState = GameState::Get();
        // In a campaign match the screen opens on the mission's own board: mission 12 makes
        // "CampaignMission12". An empty acWanted means no preference.
        if (pState && pState->IsState(GameState::kGameState_InMatch) && g_LeaderboardCategory == kCategory_Campaign) {
            const int32_t nMission = CampaignMissionOf(MatchSpec::GetMatchTextA().CStr());
            if (nMission >= kFirstCampaignBoard && nMission <= kLastCampaignBoard)
                std::snprintf(acWanted, sizeof acWanted, "CampaignMission%d", static_cast<int>(nMission));
        }
        const QelScript::Datum* pInfo = BoardInfo();
        int32_t nFirstOfCategory = -1;
        for (uint32_t i = 0; i < m_EnumRequest.GetAnswerCount(); ++i) {
            XString name;
            m_EnumRequest.GetAnswer(i).Get("Name", name);
            Board board;
            if (!ReadBoard(pInfo, name.CStr(), board)) continue;
            m_AvailableBoards.push_back(board);
            if (board.uCategory != g_LeaderboardCategory) continue;
            // The index counts kept boards, not answers. If the answers are an unconfigured board,
            // an online one and a campaign one, the list holds two boards and the campaign board
            // has index 1. Boards of the other category stay in the list, but are not chosen.
            const int32_t nIndex = static_cast<int32_t>(m_AvailableBoards.size()) - 1;
            if (nFirstOfCategory < 0) nFirstOfCategory = nIndex;
            // With a wanted name only that board matches; without one the first board of the
            // category does. The test for a negative index keeps the first hit.
            if (m_CurrentBoardIndex < 0 && (acWanted[0] == 0 || name.Compare(acWanted) == 0)) m_CurrentBoardIndex = nIndex;
        }
        // The mission's board when it is listed, else the category's first.
        if (m_CurrentBoardIndex < 0) m_CurrentBoardIndex = nFirstOfCategory;
        // The time scale follows the chosen board, because Qualifies compares against it.
        // Otherwise Prior and Next would look for weekly boards, the value set in Initialise.
        if (m_CurrentBoardIndex >= 0) m_TimeScale = m_AvailableBoards[static_cast<size_t>(m_CurrentBoardIndex)].uTimeScale;
    }
    m_EnumRequest.Release();
    // Cleared before ReadLeaderboard, which installs its own step; clearing afterwards would drop
    // the read's step and its answer would not be picked up.
    m_UpdateSub = nullptr;
    UpdateFilterButton();
    if (!m_AvailableBoards.empty()) ReadLeaderboard();
}

bool ScreenLeaderboardsHandler::Qualifies(const Board& board) const
{
    return board.uCategory == g_LeaderboardCategory && board.uTimeScale == m_TimeScale;
}

// Walks back through the list with wrap-around. With five boards, index 1 and step 3, (1 - 3 + 5)
// % 5 is 3. Adding n keeps the sum positive, and as step stops at n - 1 the current board is not
// met again: if no other qualifies, nothing changes.
void ScreenLeaderboardsHandler::PreviousBoard()
{
    const auto n = static_cast<int32_t>(m_AvailableBoards.size());
    if (m_CurrentBoardIndex < 0 || m_CurrentBoardIndex >= n) return;
    for (int32_t step = 1; step < n; ++step) {
        const int32_t i = (m_CurrentBoardIndex - step + n) % n;
        if (!Qualifies(m_AvailableBoards[static_cast<size_t>(i)])) continue;
        m_CurrentBoardIndex = i;
        OnBoardChanged();
        return;
    }
}

void ScreenLeaderboardsHandler::NextBoard(bool bSameGroup)
{
    const auto n = static_cast<int32_t>(m_AvailableBoards.size());
    if (m_CurrentBoardIndex < 0 || m_CurrentBoardIndex >= n) return;
    // Compared only with bSameGroup set. The group is a hash of its configured text, so boards
    // without a group share the hash of "".
    const uint32_t uGroup = m_AvailableBoards[static_cast<size_t>(m_CurrentBoardIndex)].uGroup;
    for (int32_t step = 1; step < n; ++step) {
        const int32_t i = (m_CurrentBoardIndex + step) % n;
        const Board& board = m_AvailableBoards[static_cast<size_t>(i)];
        if (!Qualifies(board) || (bSameGroup && board.uGroup != uGroup)) continue;
        m_CurrentBoardIndex = i;
        OnBoardChanged();
        return;
    }
}

// Takes an index into the whole list, as the pick list stores it, and does not ask for the current
// time scale. Picking the current board again starts no read.
void ScreenLeaderboardsHandler::SelectBoard(uint32_t uIndex)
{
    if (uIndex >= m_AvailableBoards.size()) {
        QelAssertFailed(__FILE__, __LINE__, "Index < m_AvailableBoards.GetTailSize()");
        return;
    }
    if (static_cast<int32_t>(uIndex) == m_CurrentBoardIndex) return;
    m_CurrentBoardIndex = static_cast<int32_t>(uIndex);
    OnBoardChanged();
}

void ScreenLeaderboardsHandler::OnBoardChanged()
{
    SetBoardName(m_AvailableBoards[static_cast<size_t>(m_CurrentBoardIndex)].name);
    // The name changes at once but the read waits. Each further change moves the deadline, so
    // stepping quickly through several boards reads only the one the player stops at.
    m_ReadAt = Now() + kReadDelayMilliseconds;
    // 0 in m_ReadAt means that no read is planned, so a deadline that lands on 0 when the clock
    // wraps is moved by a millisecond.
    if (m_ReadAt == 0) m_ReadAt = 1;
    // A board picked while a read runs waits for the read to end (its step stays the read's).
    if (!IsReading()) Install(&ScreenLeaderboardsHandler::WaitThenRead);
}

void ScreenLeaderboardsHandler::WaitThenRead()
{
    // The signed difference survives the clock's wrap. With a deadline of 0x10 and a clock at
    // 0xFFFFFFF0 it is -32, so the wait goes on, where a plain comparison would end it too early.
    if (static_cast<int32_t>(Now() - m_ReadAt) < 0) {
        m_Screen.QueuePump();
        return;
    }
    m_ReadAt = 0;
    m_UpdateSub = nullptr;
    // A player who stepped away and came back within the pause still sees the right rows, and no
    // read is made.
    if (!IsCurrentBoardShown()) ReadLeaderboard();
}

bool ScreenLeaderboardsHandler::IsCurrentBoardShown() const
{
    // Without a valid board the answer is true, which tells the caller that there is nothing to
    // read.
    if (m_CurrentBoardIndex < 0 || m_CurrentBoardIndex >= static_cast<int32_t>(m_AvailableBoards.size())) return true;
    return m_Table.GetBoard().Compare(m_AvailableBoards[static_cast<size_t>(m_CurrentBoardIndex)].name.CStr()) == 0;
}

void ScreenLeaderboardsHandler::OpenBoardPickList()
{
    if (m_pPicklist) {
        QelAssertFailed(__FILE__, __LINE__, "m_pPicklist == 0");
        return;
    }
    m_pPicklist = new FePickList(Gui::Hash::Of(kPickListScreen), kPickListRows, m_GuiUser);
    if (!m_pPicklist->GetImpl()) {
        QelAssertFailed(__FILE__, __LINE__, "m_Impl");
        m_pPicklist = nullptr;
        return;
    }
    for (size_t i = 0; i < m_AvailableBoards.size(); ++i) {
        const Board& board = m_AvailableBoards[i];
        if (board.uCategory != g_LeaderboardCategory) continue;
        char acKey[96];
        std::snprintf(acKey, sizeof acKey, "Gui.Leaderboards.Name.%s", board.name.CStr());
        Gui::Text label;
        label.SetFromId(Gui::Hash::Of(acKey));
        // The item's value is the index in m_AvailableBoards, not the line in the pick list.
        // Skipped categories make the two differ, and SelectBoard needs the former.
        m_pPicklist->AddItem(label, Gui::Text(), static_cast<int32_t>(i), 0);
    }
    m_pPicklist->AddObserver(&OnBoardPicked, this);
    m_pPicklist->Show();
}

// The list may answer after the screen went: only the standing screen takes the choice.
void ScreenLeaderboardsHandler::OnBoardPicked(int32_t nValue, int32_t, int32_t nResult, void* pContext)
{
    auto* pScreen = static_cast<ScreenLeaderboardsHandler*>(pContext);
    // The pointer is only compared until it is known to be the standing screen; it must not be
    // followed before this test.
    if (!pScreen || pScreen != g_pTheInstance) return;
    // Cleared whatever the answer was, since OpenBoardPickList refuses to open while a list is
    // noted here.
    pScreen->m_pPicklist = nullptr;
    if (nResult == FePickList::kButtonLeft && nValue >= 0) pScreen->SelectBoard(static_cast<uint32_t>(nValue));
}

// ---- Reading ------------------------------------------------------------------------------------

void ScreenLeaderboardsHandler::ReadLeaderboard()
{
    if (m_CurrentBoardIndex < 0 || m_CurrentBoardIndex >= static_cast<int32_t>(m_AvailableBoards.size())) return;
    if (IsReading()) return;
    // m_Filter indexes kFilterNames below, so it has to be within range before the request is
    // built.
    if (m_Filter >= kFilter_Count) {
        QelAssertFailed(__FILE__, __LINE__, "Invalid filter/category/timescale");
        return;
    }
    ResetDisplay();
    m_Table.Clear();
    ShowBusyMessage();
    // The wait message stands at least this long, so a quick answer does not make it flash. As
    // with m_ReadAt, 0 is reserved for no deadline.
    m_BusyUntil = Now() + kBusyMilliseconds;
    if (m_BusyUntil == 0) m_BusyUntil = 1;
    const Board& board = m_AvailableBoards[static_cast<size_t>(m_CurrentBoardIndex)];
    QelPlatform::DataPage request = Platform::CreateRequestPage("PortalReadLeaderboard");
    request.CheckedSet("GamerCode", m_Gamer.GetGamerCode());
    request.CheckedSet("Leaderboard", board.name);
    request.CheckedSet("Filter", XString(kFilterNames[m_Filter]));
    request.CheckedSet("StartRank", uint32_t{1});
    // Without a portal nothing is sent: the wait message still keeps its second.
    m_ReadRequest = Platform::SendRequest(request);
    Install(&ScreenLeaderboardsHandler::OnReadAnswer);
}

void ScreenLeaderboardsHandler::OnReadAnswer()
{
    // Queued first because the early returns below all need another pump. After the last pass the
    // extra pump finds either no step or the next one, and both are fine.
    m_Screen.QueuePump();
    // Empty once the answer has been handled, or if nothing was sent. Later pumps then skip to the
    // wait for the busy deadline.
    if (m_ReadRequest) {
        const QelResult Result = MenuRequests::StateOf(m_ReadRequest);
        if (IsWaiting(Result)) return;
        if (Result == kResult_Success) {
            // A success without an answer is read as an empty page, so the table is still filled
            // from this result and not left with older data.
            m_Table.Read(m_ReadRequest.GetAnswerCount() > 0 ? m_ReadRequest.GetAnswer(0) : QelPlatform::DataPage());
            // Has to precede ShowRows, which takes the texts from m_RowTexts by row number.
            MakeRowTexts();
            if (m_Filter == kFilter_All) m_Table.ShowFromTop();
            else if (m_Table.CentreOn(m_Gamer.GetGamerCode()) && m_PumpItem) m_PumpItem.QueuePump();
            ShowRows();
        }
        m_ReadRequest.Release();
    }
    if (static_cast<int32_t>(Now() - m_BusyUntil) < 0) return;
    m_BusyUntil = 0;
    HideBusyMessage();
    // A board picked during the read is read once the pause after the pick is over.
    m_UpdateSub = nullptr;
    // Installed after m_UpdateSub was cleared, or the new step would be lost. Should the pause
    // have run out during the read, WaitThenRead starts the next read on its first pump.
    if (m_ReadAt != 0) Install(&ScreenLeaderboardsHandler::WaitThenRead);
}

void ScreenLeaderboardsHandler::CancelRead()
{
    QelPlatform::DataPage reset = Platform::CreateRequestPage("PortalReadLeaderboardRst");
    // The request's handle is not kept, as no step waits for its answer.
    Platform::SendRequest(reset);
    HideBusyMessage();
}

void ScreenLeaderboardsHandler::OnFilterChanged()
{
    const Gui::Ref<FeMultiStateButton> button(Item("Criteria1"));
    if (!button) return;
    const uint32_t uEntry = button->GetEntry();
    if (uEntry >= FilterMap().GetNumEntries()) {
        QelAssertFailed(__FILE__, __LINE__, "Entry < m_Entries");
        return;
    }
    // Stored before the board is checked, so a filter chosen while no board is known still applies
    // to the first read.
    m_Filter = FilterMap().GetValue(uEntry);
    if (m_CurrentBoardIndex < 0 || m_CurrentBoardIndex >= static_cast<int32_t>(m_AvailableBoards.size())) return;
    if (Qualifies(m_AvailableBoards[static_cast<size_t>(m_CurrentBoardIndex)])) ReadLeaderboard();
}

void ScreenLeaderboardsHandler::UpdateFilterButton()
{
    const Gui::Ref<FeMultiStateButton> button(Item("Criteria1"));
    if (!button) {
        QelAssertFailed(__FILE__, __LINE__, "FilterButton != 0");
        return;
    }
    const uint32_t uEntry = FilterMap().FindByValue(m_Filter);
    // The map is handed over once; after that only the entry changes. This also puts the button
    // back when it was stepped during a read.
    if (button->HasMap()) button->SetEntry(uEntry);
    else button->SetMap(&FilterMap(), uEntry);
    Refresh();
}

void ScreenLeaderboardsHandler::ShowGamerCard(int32_t nRow)
{
    // The number counts from the table's top row: with top row 12, 3 means row 15. A number past
    // the last row finds no row and nothing is sent.
    const LeaderboardRow* pRow = m_Table.RowAt(m_Table.GetTopRow() + nRow);
    if (!pRow) return;
    QelPlatform::DataPage request = Platform::CreateRequestPage("GamerDetailsReq");
    request.CheckedSet("RequesterGamerCode", m_Gamer.GetGamerCode());
    request.CheckedSet("TargetGamerCode", pRow->uGamerCode);
    request.CheckedSet("ForLeaderBoard", true);
    Platform::SendRequest(request);
}

// ---- Showing ------------------------------------------------------------------------------------

Gui::Ref<Gui::BaseItemImpl> ScreenLeaderboardsHandler::Item(const char* pszPath) const
{
    return m_Screen.FindPath(pszPath);
}

void ScreenLeaderboardsHandler::MakeRowTexts()
{
    m_AnswerBoard = Board();
    // Looked up by the name in the answer and not by m_CurrentBoardIndex, as the player may have
    // picked another board during the read. If the name is not in the list, the empty board has no
    // time columns and values print as plain numbers.
    for (const Board& board : m_AvailableBoards)
        if (board.name.Compare(m_Table.GetBoard().CStr()) == 0) m_AnswerBoard = board;
    // One entry per table row, so that any row number RowAt accepts is a valid index here too.
    m_RowTexts.assign(static_cast<size_t>(m_Table.GetNumRows()), RowTexts());
    char acText[32];
    for (int32_t r = 0; r < m_Table.GetNumRows(); ++r) {
        const LeaderboardRow& row = *m_Table.RowAt(r);
        RowTexts& texts = m_RowTexts[static_cast<size_t>(r)];
        texts.rank.FromString(FormatLeaderboardRank(row.nRank, acText));
        texts.name.FromString(row.name.CStr());
        if (row.bHasColumn)
            texts.value.FromString(FormatLeaderboardValue(row.nValue, m_AnswerBoard.IsTimeColumn(row.column), acText));
    }
}

void ScreenLeaderboardsHandler::ShowRows()
{
    // The answer's board names the rows, so the heading matches what is shown even when another
    // board has been picked meanwhile.
    SetBoardName(m_Table.GetBoard());
    if (m_Table.IsEmpty()) {
        if (!m_Table.GetMessage().IsEmpty()) ShowNoResultsMessage(Gui::Hash::Of(m_Table.GetMessage().CStr()));
        // The arrows stay hidden, as ResetDisplay left them when the read began.
        return;
    }
    for (int32_t k = 0; k < LeaderboardTable::kSlots; ++k) ShowRow(k);
    ShowArrows(m_Table.HasMoreThanAView());
    UpdateArrows();
    Refresh();
}

// Places one slot item for the current scroll position and fills in its row. It runs again for
// each slot on every frame of a glide, so the cheap placement comes first and the texts are set
// only on a change of row.
void ScreenLeaderboardsHandler::ShowRow(int32_t nSlot)
{
    const Gui::Ref<Gui::BaseItemImpl> slot = m_Screen.FindPathF("Slot%d", nSlot);
    if (!slot) return;
    const int32_t nRow = m_Table.RowOfSlot(nSlot);
    const LeaderboardRow* pRow = m_Table.RowAt(nRow);
    const LeaderboardSlotPlacement place = m_Table.PlaceSlot(nSlot, m_SlotPositions);
    SetShown(slot, pRow && place.bShown);
    // m_SlotRows is left as it is, so an item that is hidden and comes back with the same row
    // still has its texts.
    if (!pRow || !place.bShown) return;

    if (const Gui::Ref<Gui::ListItemImpl> parent(slot.GetParent()); parent) {
        const int32_t nIndex = parent->IndexOf(slot.Get());
        if (const Gui::ChildLayout* pLayout = parent->GetLayout(nIndex)) {
            Gui::ChildLayout layout = *pLayout;
            // No rotation and no horizontal scaling: only the height factor and the position vary.
            // The rest of the copied layout keeps its values when it is written back.
            layout.m00 = 1.0f;
            layout.m01 = 0.0f;
            layout.m10 = 0.0f;
            layout.m11 = place.fScaleY;
            layout.SetTranslation({place.x, place.y});
            parent->SetLayout(nIndex, layout);
        }
    }
    // The texts change only when the item shows another row; they are the row's own, shared.
    if (m_SlotRows[static_cast<size_t>(nSlot)] == nRow) return;
    // Noted before the texts are set. ResetDisplay puts -1 back, without which row 0 of a new
    // board would keep the texts of the old board's row 0.
    m_SlotRows[static_cast<size_t>(nSlot)] = nRow;
    const RowTexts& texts = m_RowTexts[static_cast<size_t>(nRow)];
    const Gui::Ref<Gui::ListItemImpl> row(slot);
    Gui::Ref<Gui::TextItemImpl>(row.FindPath("TextRank")).SetText(texts.rank);
    const Gui::Ref<Gui::BaseItemImpl> name = row.FindPath("TextPlayerName");
    // A board's name is shown as text, never as a format, and never builds items of a flow item.
    if (name && name->IsKindOf(Gui::FlowItemImpl::g_TypeId))
        Gui::Ref<Gui::FlowItemImpl>(name).SetTextString(LeaderboardNameText(pRow->name, true).CStr());
    else Gui::Ref<Gui::TextItemImpl>(name).SetText(texts.name);
    const Gui::Ref<Gui::BaseItemImpl> value = row.FindPath("TextCriteriaValue1");
    SetShown(value, pRow->bHasColumn);
    Gui::Ref<Gui::TextItemImpl>(value).SetText(texts.value);
    // The column heading comes from the first row alone, and is set when that row is put on an
    // item, not on every frame.
    if (nRow != 0) return;
    const Gui::Ref<Gui::BaseItemImpl> header = Item(kColumnHeader);
    SetShown(header, pRow->bHasColumn);
    if (!pRow->bHasColumn) return;
    char acKey[96];
    std::snprintf(acKey, sizeof acKey, "Gui.Leaderboards.ColumnName.%s", pRow->column.CStr());
    Gui::Ref<Gui::TextItemImpl>(header).SetTextId(Gui::Hash::Of(acKey));
}

// Brings the screen to its empty state before a read. Besides hiding items it forgets what was
// shown: m_SlotRows and m_ShownBoard must be reset with it, or ShowRow and SetBoardName would take
// the cleared texts for current and skip them.
void ScreenLeaderboardsHandler::ResetDisplay()
{
    for (int32_t k = 0; k < LeaderboardTable::kSlots; ++k) SetShown(m_Screen.FindPathF("Slot%d", k), false);
    m_SlotRows.fill(-1);
    const Gui::Ref<Gui::TextItemImpl> name(Item(kBoardNameItem));
    if (!name) QelAssertFailed(__FILE__, __LINE__, "BoardNameItem.IsValid()");
    name.SetTextString("");
    m_ShownBoard = "";
    Gui::Ref<Gui::TextItemImpl>(Item(kColumnHeader)).SetTextString("");
    const Gui::Ref<Gui::TextItemImpl> message(Item(kNoResults));
    if (!message) QelAssertFailed(__FILE__, __LINE__, "MessageItem.IsValid()");
    message.SetTextString("");
    SetShown(Item(kNoResults), false);
    ShowArrows(false);
    Refresh();
}

void ScreenLeaderboardsHandler::ShowNoResultsMessage(uint32_t uTextId)
{
    const Gui::Ref<Gui::TextItemImpl> message(Item(kNoResults));
    message.SetTextId(uTextId);
    SetShown(Item(kNoResults), true);
}

void ScreenLeaderboardsHandler::SetBoardName(const XString& board)
{
    // Set once per name: the glide shows the rows every frame.
    if (board.Compare(m_ShownBoard.CStr()) == 0) return;
    m_ShownBoard = board;
    char acKey[96];
    std::snprintf(acKey, sizeof acKey, "Gui.Leaderboards.Name.%s", board.CStr());
    Gui::Ref<Gui::TextItemImpl>(Item(kBoardNameItem)).SetTextId(Gui::Hash::Of(acKey));
}

void ScreenLeaderboardsHandler::ShowBusyMessage()
{
    if (m_BusyMessage) {
        QelAssertFailed(__FILE__, __LINE__, "m_BusyMessage.IsValid() == false");
        return;
    }
    Gui::Ref<Gui::GridItemImpl> message;
    Gui::BaseItem::Create(nullptr, message, Gui::Hash::Of(kBusyMessage));
    if (!message) return;
    // Added to the root grid, not to this screen, so the message does not go away with the screen;
    // m_BusyMessage is what HideBusyMessage later removes it by.
    FeGetGuiRootGrid().AddChild(message);
    if (!message.FindPath("TextHeader")) QelAssertFailed(__FILE__, __LINE__, "Title.IsValid()");
    const Gui::Ref<Gui::TextItemImpl> body(message.FindPath("TextDescriptive"));
    if (!body) QelAssertFailed(__FILE__, __LINE__, "Body.IsValid()");
    body.SetTextId(Gui::Hash::Of(kBusyText));
    m_BusyMessage = message;
}

void ScreenLeaderboardsHandler::HideBusyMessage()
{
    m_BusyMessage.Kill();
}

// A user whose highlight sits on an arrow that goes is moved to its opposite.
void ScreenLeaderboardsHandler::ShowArrows(bool bMoreThanAView)
{
    // Up shows once a row lies above the view, down while one lies below it. With a page of nine
    // and 20 rows, top row 10 still shows down (19 < 20) and top row 11 does not (20 < 20 fails).
    const bool bUp = bMoreThanAView && m_Table.GetTopRow() >= 1;
    const bool bDown = bMoreThanAView && m_Table.GetTopRow() + LeaderboardTable::kPageRows < m_Table.GetNumRows();
    const auto show = [&](const char* pszArrow, const char* pszOpposite, bool bShown) {
        const Gui::Ref<Gui::BaseItemImpl> arrow = Item(pszArrow);
        if (!arrow) return;
        // The highlight is moved before the arrow is hidden, and only when it was visible until
        // now. Every GUI user is checked, since several may have a highlight.
        if (!bShown && arrow.IsShown()) {
            const Gui::Ref<Gui::BaseItemImpl> opposite = Item(pszOpposite);
            for (int32_t u = 0; u < Gui::kMaxUsers && opposite; ++u)
                if (Gui::CoreImpl::GetFocusItem(u).Get() == arrow.Get()) Gui::CoreImpl::SetFocus(u, opposite.Get());
        }
        SetShown(arrow, bShown);
    };
    show(kArrowUp, kArrowDown, bUp);
    show(kArrowPageUp, kArrowPageDown, bUp);
    show(kArrowDown, kArrowUp, bDown);
    show(kArrowPageDown, kArrowPageUp, bDown);
}

// Separate from ShowArrows: a visible arrow can still be disabled. The line and page arrows of one
// direction share a test.
void ScreenLeaderboardsHandler::UpdateArrows()
{
    Item(kArrowUp).SetEnabled(m_Table.CanScrollUp());
    Item(kArrowPageUp).SetEnabled(m_Table.CanScrollUp());
    Item(kArrowDown).SetEnabled(m_Table.CanScrollDown());
    Item(kArrowPageDown).SetEnabled(m_Table.CanScrollDown());
}

// Takes the result of a scroll or page call. False means that the table did not move, so nothing
// is redrawn. Otherwise the rows are placed at once and the pump item carries on the glide, with
// no second pump queued if one is pending.
void ScreenLeaderboardsHandler::Scrolled(bool bMoved)
{
    if (!bMoved) return;
    ShowRows();
    if (m_PumpItem && !m_PumpItem.AreAnyFlags(Gui::kBaseFlag_PumpPending)) m_PumpItem.QueuePump();
}

bool ScreenLeaderboardsHandler::AnimateScroll(Gui::BaseItemImpl* pItem, Gui::BaseEventImpl* pEvent)
{
    if (!pItem || !pEvent || pEvent->GetKind() != Gui::kEvent_Pump) return false;
    auto* pScreen = reinterpret_cast<ScreenLeaderboardsHandler*>(pItem->GetHandlerData());
    if (!pScreen) return false;
    // Another pump is queued while Animate reports more movement. The rows are shown after the
    // last step too, so they come to rest at their final place.
    if (pScreen->m_Table.Animate() && pScreen->m_PumpItem) pScreen->m_PumpItem.QueuePump();
    pScreen->ShowRows();
    return true;
}

// ---- Navigation ---------------------------------------------------------------------------------

void ScreenLeaderboardsHandler::BuildNavigation()
{
    // One direction of an item may get several targets, added in the order the column is met: up
    // from the top pair names the down arrow first, then the slots from the last to the first.
    m_Navigation.Clear();
    const auto H = [](const char* pszName) { return Gui::Hash::Of(pszName); };
    const uint32_t uType = H("LeaderboardType");
    const uint32_t uFilter = H("Criteria1");
    const uint32_t uUp = H(kArrowUp);
    const uint32_t uDown = H(kArrowDown);
    // Covers the rows of one page only, while the display loops run over kSlots items.
    uint32_t auSlots[LeaderboardTable::kPageRows];
    for (int32_t k = 0; k < LeaderboardTable::kPageRows; ++k) {
        char acName[16];
        std::snprintf(acName, sizeof acName, "Slot%d", k);
        auSlots[k] = H(acName);
    }
    // The top pair: up wraps to the bottom of the column, down goes into it.
    for (const uint32_t uTop : {uType, uFilter}) {
        m_Navigation.AddUp(uTop, uDown);
        for (int32_t k = LeaderboardTable::kPageRows - 1; k >= 0; --k) m_Navigation.AddUp(uTop, auSlots[k]);
        m_Navigation.AddDown(uTop, uUp);
        m_Navigation.AddDown(uTop, auSlots[0]);
    }
    m_Navigation.AddRight(uType, uFilter);
    m_Navigation.AddLeft(uFilter, uType);

    m_Navigation.AddUp(uUp, uType);
    m_Navigation.AddUp(uUp, uFilter);
    m_Navigation.AddDown(uUp, auSlots[0]);
    m_Navigation.AddDown(uUp, uDown);

    for (int32_t k = 0; k < LeaderboardTable::kPageRows; ++k) {
        if (k == 0) {
            m_Navigation.AddUp(auSlots[0], uUp);
            m_Navigation.AddUp(auSlots[0], uType);
            m_Navigation.AddUp(auSlots[0], uFilter);
        } else {
            m_Navigation.AddUp(auSlots[k], auSlots[k - 1]);
        }
        // The last slot has no slot below it, so its way down starts with the down arrow and then
        // goes round to the board button.
        if (k + 1 < LeaderboardTable::kPageRows) m_Navigation.AddDown(auSlots[k], auSlots[k + 1]);
        m_Navigation.AddDown(auSlots[k], uDown);
        m_Navigation.AddDown(auSlots[k], uType);
    }

    // The same order as for the top pair, from the nearest slot upwards, then the up arrow and the
    // board button.
    for (int32_t k = LeaderboardTable::kPageRows - 1; k >= 0; --k) m_Navigation.AddUp(uDown, auSlots[k]);
    m_Navigation.AddUp(uDown, uUp);
    m_Navigation.AddUp(uDown, uType);
    m_Navigation.AddDown(uDown, uType);
}

void ScreenLeaderboardsHandler::Refresh()
{
    // FeSetupNavigation needs a form, so a screen of another kind is left without these links.
    // Methods that show, hide or reset items call this at their end to apply the links to the new
    // state.
    if (!m_Screen || !m_Screen->IsKindOf(Gui::FormItemImpl::g_TypeId)) return;
    FeSetupNavigation(m_Navigation, Gui::Ref<Gui::FormItemImpl>(m_Screen));
}
