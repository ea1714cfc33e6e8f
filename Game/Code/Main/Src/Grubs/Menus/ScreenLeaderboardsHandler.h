#pragma once
// The leaderboards screen ("ScreenLeaderboardsALT"): one board at a time as a table of rank,
// player and one score column, nine row items of which eight make a view, scrolled with a glide.
// The boards the platform lists ("LeaderboardsEnumReq") are kept when the platform configuration
// describes them ("LeaderboardInfo.Leaderboards.<board>": "Category", "TimeScale", "Group" and the
// display format of each column under "DisplayFormat"); the screen shows those of the requested
// category (g_LeaderboardCategory), steps through those of the current time scale ("Prior"/"Next",
// the side arrows), offers all of the category in a pick list ("LeaderboardType"), reads the board
// with the filter of "Criteria1" ("PortalReadLeaderboard"), and shows a player's card on a row's
// press ("GamerDetailsReq").
//
// A read keeps a wait message up for at least a second; while a read runs only the board's name
// button and the rows answer. A board change reads after a 350 ms pause, so stepping quickly reads
// only the board stopped on. The screen's steps (listing, reading, waiting to read) run one at a
// time on the screen item's pump events; the glide runs on an item of its own. Times are the
// handler clock's milliseconds (FeBaseScreenHandler::Now), compared by unsigned difference.
//
// Main thread only.

#include "Grubs/FrontEnd/FeBaseScreenHandler.h"
#include "Grubs/FrontEnd/FeNavigation.h"
#include "Grubs/FrontEnd/FePickList.h"
#include "Grubs/FrontEnd/FeScreenFactory.h"
#include "Grubs/Gui/GuiText.h"
#include "Grubs/Menus/LeaderboardTable.h"

#include "QelPlatform/Gamer.h"
#include "QelPlatform/Gopher.h"

#include "QelScript/Datum.h"

#include "XBase/QelPtr.h"
#include "XBase/XString.h"

#include <array>
#include <cstdint>
#include <vector>

class ScreenLeaderboardsHandler : public FeBaseScreenHandler
{
public:
    enum eCategory : uint32_t
    {
        kCategory_Campaign = 0,
        kCategory_Online = 1,
        kCategory_Unknown = 3,
    };
    enum eTimeScale : uint32_t
    {
        kTimeScale_Weekly = 0,
        kTimeScale_Monthly = 1,
        kTimeScale_AllTime = 2,
        kTimeScale_Unknown = 3,
    };
    enum eFilter : uint32_t
    {
        kFilter_Friends = 0,
        kFilter_MyScore = 1,
        kFilter_All = 2,
        kFilter_Count = 3,
    };

    // A board the platform lists and the configuration describes.
    struct Board
    {
        XString name;
        uint32_t uCategory = kCategory_Unknown;
        uint32_t uTimeScale = kTimeScale_Unknown;
        uint32_t uGroup = 0;
        // The columns shown as times ("TimeFormat"); every other column is a number.
        std::vector<XString> timeColumns;

        bool IsTimeColumn(const XString& column) const;
    };

    static constexpr uint32_t kBusyMilliseconds = 1000;
    static constexpr uint32_t kReadDelayMilliseconds = 350;
    static constexpr uint32_t kPickListRows = 4;
    static constexpr const char* kPickListScreen = "ScreenPickListNew";
    static constexpr const char* kBusyMessage = "PleaseWaitDialog";
    static constexpr const char* kBusyText = "XPlatform.Leaderboards.ReadingLeaderboards";

    ScreenLeaderboardsHandler(const Gui::Ref<Gui::GridItemImpl>& Parent, uint32_t uName);
    ~ScreenLeaderboardsHandler() override;

    static FeBaseScreenHandler* Create(const Gui::Ref<Gui::GridItemImpl>& Parent, uint32_t uName, const FeScreenArgs&);

    // The category the next visit shows (a value beyond the categories is reported and kept).
    static void SetCategory(uint32_t uCategory);

    void Initialise() override;

    // The board's description in the configuration's "LeaderboardInfo" node; false when the node
    // does not describe it. Unknown category or time scale names are reported and read as 3.
    static bool ReadBoard(const QelScript::Datum* pInfo, const char* pszBoard, Board& out);
    // The configuration's "LeaderboardInfo" node the screens read: the platform's, unless a test
    // put one in place (null goes back to the platform's).
    static void SetBoardInfo(const QelPtr<QelScript::Datum>& info);

    // The campaign mission number of a match's first text: the integer after its first eight
    // characters; -1 for a shorter text or none there.
    static int32_t CampaignMissionOf(const char* pszText);

    bool IsReading() const { return static_cast<bool>(m_ReadRequest) || m_BusyUntil != 0; }
    bool IsListing() const { return static_cast<bool>(m_EnumRequest); }
    bool IsBusyMessageShown() const { return static_cast<bool>(m_BusyMessage); }
    bool IsPickListOpen() const { return static_cast<bool>(m_pPicklist); }
    int32_t GetCurrentBoardIndex() const { return m_CurrentBoardIndex; }
    const std::vector<Board>& GetBoards() const { return m_AvailableBoards; }
    uint32_t GetTimeScale() const { return m_TimeScale; }
    uint32_t GetFilter() const { return m_Filter; }
    const LeaderboardTable& GetTable() const { return m_Table; }

private:
    using Step = void (ScreenLeaderboardsHandler::*)();

    static bool EventFunction(Gui::BaseItemImpl* pItem, Gui::BaseEventImpl* pEvent);
    bool OnGuiEvent(Gui::BaseItemImpl* pItem, Gui::BaseEventImpl* pEvent);
    bool OnInput(Gui::BaseEventImpl* pEvent);
    bool OnActivated(const Gui::BaseItemImpl* pItem);
    static bool AnimateScroll(Gui::BaseItemImpl* pItem, Gui::BaseEventImpl* pEvent);

    // ---- Boards ----
    void RequestBoardList();
    void OnBoardList();
    void PreviousBoard();
    void NextBoard(bool bSameGroup);
    void SelectBoard(uint32_t uIndex);
    void OnBoardChanged();
    void WaitThenRead();
    bool Qualifies(const Board& board) const;
    bool IsCurrentBoardShown() const;
    void OpenBoardPickList();
    static void OnBoardPicked(int32_t nValue, int32_t nSecond, int32_t nResult, void* pContext);

    // ---- Reading ----
    void ReadLeaderboard();
    void OnReadAnswer();
    void CancelRead();
    void OnFilterChanged();
    void UpdateFilterButton();
    void ShowGamerCard(int32_t nRow);

    // ---- Showing ----
    void ShowRows();
    void MakeRowTexts();
    void ShowRow(int32_t nSlot);
    void ResetDisplay();
    void ShowNoResultsMessage(uint32_t uTextId);
    void SetBoardName(const XString& board);
    void ShowBusyMessage();
    void HideBusyMessage();
    void ShowArrows(bool bMoreThanAView);
    void UpdateArrows();
    void Scrolled(bool bMoved);
    void Refresh();

    void Install(Step pfnStep);
    QelPlatform::Gamer GetLocalGamer(int32_t nUser) const;
    Gui::Ref<Gui::BaseItemImpl> Item(const char* pszPath) const;
    void BuildNavigation();

    Step m_UpdateSub = nullptr;
    std::vector<Board> m_AvailableBoards;
    int32_t m_CurrentBoardIndex = 0;
    uint32_t m_TimeScale = kTimeScale_Weekly;
    uint32_t m_Filter = kFilter_All;
    LeaderboardTable m_Table;
    // The answered board's description (its display formats), the texts of each of its rows as
    // shown (made once: a row item that comes to show a row shares them), and the board on show.
    Board m_AnswerBoard;
    struct RowTexts
    {
        Gui::Text rank;
        Gui::Text name;
        Gui::Text value;
    };
    std::vector<RowTexts> m_RowTexts;
    XString m_ShownBoard;
    uint32_t m_BusyUntil = 0;
    uint32_t m_ReadAt = 0;
    std::array<LeaderboardSlotLayout, LeaderboardTable::kSlots> m_SlotPositions{};
    // The data row each row item shows (-1 none): texts are written only when it changes.
    std::array<int32_t, LeaderboardTable::kSlots> m_SlotRows{};
    Gui::Ref<Gui::BaseItemImpl> m_PumpItem;
    Gui::Ref<Gui::BaseItemImpl> m_BusyMessage;
    QelPtr<FePickList> m_pPicklist;
    QelPlatform::Gopher m_EnumRequest;
    QelPlatform::Gopher m_ReadRequest;
    QelPlatform::Gamer m_Gamer;
    FeNavigationTable m_Navigation;
    int32_t m_EventUser = 0;
};
