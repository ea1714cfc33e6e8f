// The scroll list: its grid, the window and its glide, paging, the arrows' topics, the focus it
// puts in place and the events it answers.

#include "Grubs/FrontEnd/tests/FeScrollTestSupport.h"

#include "Grubs/FrontEnd/FeButtonItemImpl.h"
#include "Grubs/FrontEnd/FeNavigation.h"
#include "Grubs/Gui/GuiChatImpl.h"
#include "Grubs/Users/InputSystem.h"

namespace FeTest {

namespace {

using Cell = std::array<int32_t, 2>;
using Pair = std::array<float, 2>;

// Drives one scroll list through the fixture: a test writes list records, loads them, fills a list
// with probe entries and lays it out, then compares cells, links, positions and scroll with worked
// values. Layout decides the grid and tells the arrows, MakeCellVisible and Page set a target, and
// each Pump moves the current scroll towards it. So a test has to lay out before it scrolls, and
// pump before it expects a glide to have moved. Scroll values count cells, not pixels, and the
// focused entry belongs to the list while user indices are kept per user.
class FeScrollParentTest : public FeScrollTest
{
protected:
    void SetUp() override
    {
        FeScrollTest::SetUp();
        InputSystem::Initialise();
        for (const char* pszChannel : {"NavigatePageUp", "NavigatePageDown", "Prior", "Next"})
            InputSystem::RegisterChannel(pszChannel);
        // The channels are registered first, so that they exist when the navigation actions are
        // bound.
        FeBindNavigationActions();
    }
    void TearDown() override
    {
        FeScrollTest::TearDown();
        InputSystem::Shutdown();
        // Bound once more after the shutdown, so that the bindings made in SetUp with these
        // channels do not carry over into the next test.
        FeBindNavigationActions();
    }

    static ListRecord Horizontal()
    {
        ListRecord fields;
        fields.uHorizontal = 1;
        return fields;
    }
    static ListRecord WithTopics()
    {
        ListRecord fields;
        fields.topics = {"ListUp", "ListDown", "ListLeft", "ListRight"};
        return fields;
    }
    // An entry that has no place in the grid reads as (-1, -1), which is also the old cell its
    // hook gets at the first layout.
    Cell CellOf(int32_t i) const { return {Entry(i)->GetGridX(), Entry(i)->GetGridY()}; }
    Pair PositionOf(int32_t i) const
    {
        const Gui::Vector2 v = list->GetChildPosition(i);
        return {v.x, v.y};
    }
    // The focus of an entry, as the entry raises it.
    void Focus(int32_t i, int32_t nUser = 0)
    {
        // The event goes straight to the list's handler with the entry as its source, so the tests
        // need no real focus change in the GUI.
        Gui::UserEventImpl event(kGuiEvent_ScrollChildFocused, Entry(i), nUser);
        list->HandleEvent(&event);
    }
    Pair Target() const { return {list->GetTargetScroll().x, list->GetTargetScroll().y}; }
    Pair Current() const { return {list->GetCurrentScroll().x, list->GetCurrentScroll().y}; }
};

TEST_F(FeScrollParentTest, TheLayoutFitsColumnsAndRowsAndLinksNeighbouringCells)
{
    struct Case
    {
        const char* pszName;
        ListRecord fields;
        int32_t nEntries;
        uint32_t uVisibleX, uVisibleY;
        float fColumnGap, fRowGap;
        uint32_t uGridX, uGridY;
        int32_t nProbe;  // the entry whose cell and links are checked
        Cell cell;
        std::array<const char*, 4> links;  // up, down, left, right
        uint32_t uDistance;
        int32_t nSecond;  // an entry whose down or right link is one of the special cases
        Gui::NavLink eSecondLink;
        const char* pszSecondLink;
    };
    ListRecord minimumRowGap;
    // Two rows would need 50 + 30 + 50 = 130 of the 120 there are, so this list shows a single
    // row.
    minimumRowGap.fMinimumGapY = 30.0f;
    ListRecord forced;
    // Two columns leave 330 - 200 = 130 for the one gap between them, though a third column would
    // fit.
    forced.uForcedColumns = 2;
    // Rows fill left to right, so entry 6 of 7 in three columns is at (0, 2). Horizontal lists
    // fill top to bottom, so in two rows it is at (3, 0). The last case has one entry for two
    // forced columns and gets no grid at all: cell (-1, -1), distance 100 and no links.
    const Case cases[] = {
        {"rows", {}, 7, 3, 2, 15, 20, 3, 3, 6, {0, 2}, {"Entry3", "none", "none", "none"}, 1, 4, Gui::kNavLink_Down, "Entry6"},
        {"columns", Horizontal(), 7, 3, 2, 15, 20, 4, 2, 6, {3, 0}, {"none", "Entry5", "Entry4", "none"}, 1, 5, Gui::kNavLink_Right, "Entry6"},
        {"row gap", minimumRowGap, 7, 3, 1, 15, 20, 3, 3, 6, {0, 2}, {"Entry3", "none", "none", "none"}, 2, 4, Gui::kNavLink_Down, "Entry6"},
        {"forced", forced, 7, 2, 2, 130, 20, 2, 4, 6, {0, 3}, {"Entry4", "none", "none", "none"}, 2, 5, Gui::kNavLink_Down, "Entry6"},
        {"too few", forced, 1, 0, 0, 10, 10, 0, 0, 0, {-1, -1}, {"none", "none", "none", "none"}, 100, 0, Gui::kNavLink_Right, "none"},
    };
    // All records have to be in the file before Start loads it; Open then makes each list by its
    // name.
    for (const Case& c : cases) AddListRecord(writer, c.pszName, c.fields);
    Start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszName);
        Open(c.pszName, c.nEntries);
        LayOut();
        EXPECT_EQ(list->GetVisibleColumns(), c.uVisibleX);
        EXPECT_EQ(list->GetVisibleRows(), c.uVisibleY);
        EXPECT_EQ(list->GetColumnGap(), c.fColumnGap);
        EXPECT_EQ(list->GetRowGap(), c.fRowGap);
        EXPECT_EQ(list->GetGridColumns(), c.uGridX);
        EXPECT_EQ(list->GetGridRows(), c.uGridY);
        EXPECT_EQ(CellOf(c.nProbe), c.cell);
        const std::array<std::string, 4> links = {Link(c.nProbe, Gui::kNavLink_Up), Link(c.nProbe, Gui::kNavLink_Down),
                                                  Link(c.nProbe, Gui::kNavLink_Left), Link(c.nProbe, Gui::kNavLink_Right)};
        EXPECT_EQ(links, (std::array<std::string, 4>{c.links[0], c.links[1], c.links[2], c.links[3]}));
        // The last line of the grid is incomplete here. With three columns, entry 4 is at (1, 1)
        // and the cell below it, (1, 2), is empty, so its down link goes to the last entry, 6,
        // instead of ending.
        EXPECT_EQ(Link(c.nSecond, c.eSecondLink), c.pszSecondLink);
        // The probe lies outside the window (or nothing is laid out): hidden, far away.
        EXPECT_FALSE(Entry(c.nProbe)->AreAnyFlags(Gui::kBaseFlag_Shown));
        // The distance counts cells beyond the window: row 2 is 1 away when rows 0 and 1 show, and
        // 2 away when just row 0 does.
        EXPECT_EQ(Entry(c.nProbe)->GetViewDistance(), c.uDistance);
        // Having too few entries for the forced columns is accepted without a report.
        EXPECT_TRUE(TakeConditions().empty());
    }
}

TEST_F(FeScrollParentTest, TheWindowPlacesItsCellsFromTheTopLeftCorner)
{
    Fill({}, 7);
    LayOut();
    // 100 x 50 entries, 15 between columns and 20 between rows, in a list of 330 x 120 whose
    // children are placed from its middle, y up.
    const std::vector<Pair> expected = {{-115, 35}, {0, 35}, {115, 35}, {-115, -35}, {0, -35}, {115, -35}, {10000, 10000}};
    // The pitch is 100 + 15 = 115 across and 50 + 20 = 70 down, so the columns sit at -115, 0 and
    // 115 and the two rows at 35 and -35. Entry 6 falls in row 2 and is parked at 10000.
    for (int32_t i = 0; i < 7; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(PositionOf(i), expected[static_cast<size_t>(i)]);
        EXPECT_EQ(Entry(i)->AreAnyFlags(Gui::kBaseFlag_Shown), i < 6);
        EXPECT_EQ(Entry(i)->GetViewDistance(), i < 6 ? 0u : 1u);
    }
    // The hidden entry gets a cell too, so all seven log the change from (-1, -1), once each.
    EXPECT_EQ(Logged("grid"), std::vector<std::string>(7, "grid -1 -1"));
}

TEST_F(FeScrollParentTest, EntriesAddedWithoutAResetAreMeasuredAgainUnscaled)
{
    Fill(Horizontal(), 12);
    LayOut();
    // Column 3 becomes the last of three visible ones, so the target is 3 - 3 + 1 = 1. Two pumps
    // bring the window halfway there, which leaves entry 0 drawn at half width.
    list->MakeCellVisible(3.0f, 0.0f);
    Gui::CoreImpl::Pump();
    Gui::CoreImpl::Pump();
    ASSERT_EQ(Current(), (Pair{0.5f, 0.0f}));
    ASSERT_EQ(Entry(0)->GetWidth(), 50.0f);

    AddEntries(3);
    LayOut();
    // Measuring entry 0 at its scaled width of 50 would make room for more than three columns. The
    // 15 entries in two rows then need 8 columns, with the last one alone in column 7.
    EXPECT_EQ(list->GetVisibleColumns(), 3u);
    EXPECT_EQ(list->GetColumnGap(), 15.0f);
    EXPECT_EQ(list->GetGridColumns(), 8u);
    EXPECT_EQ(CellOf(14), (Cell{7, 0}));
    EXPECT_TRUE(TakeConditions().empty());
}

TEST_F(FeScrollParentTest, AListWithoutRoomReportsOnceAndShowsNothing)
{
    struct Case
    {
        float fWidth, fHeight;
        const char* pszReport;
    };
    const Case cases[] = {
        {50.0f, 120.0f, "m_uVisibleGridX>0 && \"No space for items width\""},
        {330.0f, 20.0f, "m_uVisibleGridY>0 && \"No space for items height\""},
    };
    for (const Case& c : cases) {
        ListRecord fields;
        fields.fWidth = c.fWidth;
        fields.fHeight = c.fHeight;
        // The expected report doubles as the record's name, since the name is just hashed to find
        // the record.
        AddListRecord(writer, c.pszReport, fields);
    }
    Start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszReport);
        Open(c.pszReport, 4);
        LayOut();
        EXPECT_EQ(TakeConditions(), std::vector<std::string>{c.pszReport});
        // The visible counts are added to the product because a product of 0 would not show that
        // both of them are 0. All terms are unsigned, so the sum is 0 only if each term is,
        // barring wraparound.
        EXPECT_EQ(list->GetGridColumns() * list->GetGridRows() + list->GetVisibleColumns() + list->GetVisibleRows(), 0u);
        for (int32_t i = 0; i < 4; ++i) EXPECT_FALSE(Entry(i)->AreAnyFlags(Gui::kBaseFlag_Shown));
        // The second layout adds no report of its own. With no columns even cell (0, 0) is out of
        // bounds, and the check on X ends the call before Y is looked at.
        LayOut();
        list->MakeCellVisible(0.0f, 0.0f);
        EXPECT_EQ(TakeConditions(), std::vector<std::string>{"fGridPosX>=0 && fGridPosX<m_uActualGridX && \"The X grid "
                                                             "position is out of bounds\""});
    }
}

TEST_F(FeScrollParentTest, TheWindowGlidesToItsTargetAndScalesTheEdgeCells)
{
    Fill(Horizontal(), 12);
    LayOut();
    // Twelve entries in two rows make columns 0 to 5. Showing column 5 as the last of three puts
    // the window's first column at 5 - 3 + 1 = 3.
    list->MakeCellVisible(5.0f, 0.0f);
    EXPECT_EQ(Target(), (Pair{3.0f, 0.0f}));

    // Out of the grid: reported, the target stays.
    list->MakeCellVisible(6.0f, 0.0f);
    list->MakeCellVisible(0.0f, 2.0f);
    EXPECT_EQ(TakeConditions(), (std::vector<std::string>{
                                    "fGridPosX>=0 && fGridPosX<m_uActualGridX && \"The X grid position is out of bounds\"",
                                    "fGridPosY>=0 && fGridPosY<m_uActualGridY && \"The Y grid position is out of bounds\""}));
    EXPECT_EQ(Target(), (Pair{3.0f, 0.0f}));

    // The first step starts the clock; then (current - target) / 0.15 x 33 ms, at most half a cell.
    std::vector<float> steps;
    // From 0 the step would be 3 / 0.15 x 0.033 = 0.66 and from 0.5 it would be 0.55; both are cut
    // to 0.5.
    for (int32_t nPump = 0; nPump < 3; ++nPump) {
        Gui::CoreImpl::Pump();
        steps.push_back(Current()[0]);
    }
    EXPECT_EQ(steps, (std::vector<float>{0.0f, 0.5f, 1.0f}));

    // Two cells away the step is no longer cut.
    Gui::CoreImpl::Pump();
    // The step is 2 / 0.15 x 0.033 = 0.44, giving 1.44. The comparison is exact, so the expression
    // has to round the way the list's own arithmetic does.
    EXPECT_EQ(Current()[0], 1.0f - (1.0f - 3.0f) / FeScrollParent::kTimeConstant * FeScrollParent::kFrameSeconds);

    int32_t nPumps = 0;
    // Each step leaves 78% of the distance, so 29 of them would still leave about 0.001 of the
    // 1.56 cells. Reaching the target exactly in fewer than 30 pumps therefore needs the last bit
    // to be snapped. The limit of 100 keeps a failure from looping for ever.
    while (Current() != Target() && nPumps < 100) {
        Gui::CoreImpl::Pump();
        ++nPumps;
    }
    EXPECT_LT(nPumps, 30);
    EXPECT_EQ(Current(), (Pair{3.0f, 0.0f}));
    // The pending flag is looked at one pump after the arrival, when there is nothing left to
    // move.
    Gui::CoreImpl::Pump();
    EXPECT_FALSE(list->AreAnyFlags(Gui::kBaseFlag_PumpPending));
    EXPECT_TRUE(TakeConditions().empty());
}

TEST_F(FeScrollParentTest, AtHalfACellTheEdgeColumnsAreDrawnAtHalfWidthTowardsTheWindow)
{
    Fill(Horizontal(), 12);
    LayOut();
    list->MakeCellVisible(3.0f, 0.0f);
    Gui::CoreImpl::Pump();
    Gui::CoreImpl::Pump();
    ASSERT_EQ(Current(), (Pair{0.5f, 0.0f}));
    // Column 0 (entries 0, 1) and column 3 (entries 6, 7) at half width, a quarter cell (28.75)
    // inwards of where half a cell's scroll puts them; columns 1 and 2 whole; column 4 outside.
    struct Case
    {
        int32_t nEntry;
        float fWidth;
        Pair position;
        bool bShown;
        uint32_t uDistance;
    };
    // Half a cell of scroll is 57.5. Column 0 goes from -115 to -172.5 and then 28.75 inwards to
    // -143.75; column 3 goes from 230 to 172.5 and then to 143.75. Height stays 50, as the scroll
    // runs along X alone.
    const Case cases[] = {
        {0, 50.0f, {-143.75f, 35.0f}, true, 0},
        {1, 50.0f, {-143.75f, -35.0f}, true, 0},
        {2, 100.0f, {-57.5f, 35.0f}, true, 0},
        {6, 50.0f, {143.75f, 35.0f}, true, 0},
        {8, 100.0f, {10000.0f, 10000.0f}, false, 1},
        {11, 100.0f, {10000.0f, 10000.0f}, false, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nEntry);
        EXPECT_EQ(Entry(c.nEntry)->GetWidth(), c.fWidth);
        EXPECT_EQ(Entry(c.nEntry)->GetHeight(), 50.0f);
        EXPECT_EQ(PositionOf(c.nEntry), c.position);
        EXPECT_EQ(Entry(c.nEntry)->AreAnyFlags(Gui::kBaseFlag_Shown), c.bShown);
        EXPECT_EQ(Entry(c.nEntry)->GetViewDistance(), c.uDistance);
    }
}

TEST_F(FeScrollParentTest, PagingMovesTheFocusAndTheWindowAPageAtATime)
{
    Fill({}, 15);
    LayOut();
    Focus(0);
    // Drops what the first focus may have played, so that the first step counts just its own
    // sound.
    sound->TakeOneShots();
    struct Step
    {
        FeScrollParent::Direction eDirection;
        int32_t nFocus;
        Pair target;
    };
    // Five rows are shown two at a time. The first page down lands on row 3, the last row of the
    // new window, and the second on row 4, the last there is. The target of 4 keeps to whole
    // pages, so that window has one filled row. A page that cannot move keeps focus and target but
    // still plays its sound.
    const Step steps[] = {
        {FeScrollParent::kDirection_Down, 9, {0, 2}},
        {FeScrollParent::kDirection_Down, 12, {0, 4}},
        {FeScrollParent::kDirection_Down, 12, {0, 4}},
        {FeScrollParent::kDirection_Right, 12, {0, 4}},
        {FeScrollParent::kDirection_Up, 6, {0, 2}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(testing::Message() << step.eDirection << " to " << step.nFocus);
        list->Page(step.eDirection, 1);
        EXPECT_EQ(list->GetFocusedEntry(), step.nFocus);
        // User 1 pages although user 0 took the focus: paging starts from the list's focused entry
        // and moves the index of the user who asked.
        EXPECT_EQ(list->GetUserIndex(1), step.nFocus);
        EXPECT_EQ(Target(), step.target);
        EXPECT_EQ(Sounds(), std::vector<std::string>{"Fracas/Frontend/FE_HighlightShift"});
    }
}

TEST_F(FeScrollParentTest, InPageModeTheWindowJumpsAndOnlyVisibleCellsAreLinked)
{
    Fill({}, 15);
    LayOut();
    list->SetPageMode(true);
    Focus(0);
    list->Page(FeScrollParent::kDirection_Down, 0);
    // Just short of the page, so that the next step lands on it.
    EXPECT_EQ(Current(), (Pair{0.001f, 1.999f}));
    Gui::CoreImpl::Pump();
    EXPECT_EQ(Current(), (Pair{0.0f, 2.0f}));
    // Links are made by the layout, so they follow the new page after this call.
    LayOut();
    // The window holds rows 2 and 3, entries 6 to 11. Entry 3 exists above entry 6 but is out of
    // sight, so the link is cut. A cut link holds the empty hash, not the 0 of a missing neighbour
    // in the normal mode.
    EXPECT_EQ(Link(6, Gui::kNavLink_Up), "empty");
    EXPECT_EQ(Link(6, Gui::kNavLink_Down), "Entry9");
    EXPECT_EQ(Link(6, Gui::kNavLink_Right), "Entry7");
    EXPECT_EQ(Link(11, Gui::kNavLink_Down), "empty");
    EXPECT_EQ(Link(11, Gui::kNavLink_Right), "empty");
    // Entry 0 is itself outside the window, so it loses even the link to its neighbour in the same
    // row.
    EXPECT_EQ(Link(0, Gui::kNavLink_Right), "empty");

    // A focused entry does not move the window in page mode.
    Focus(14);
    EXPECT_EQ(Target(), (Pair{0.0f, 2.0f}));
    EXPECT_EQ(list->GetFocusedEntry(), 14);
}

// Logs "<topic> <kind>" for each event told on the list's topics.
bool LogTopic(Gui::BaseItemImpl*, Gui::BaseEventImpl* pEvent)
{
    // The chat event wraps the event that was told; its data pointer is read as that inner event,
    // so this handler suits only topics that carry one.
    const auto* pChat = static_cast<Gui::ChatEventImpl*>(pEvent);
    const auto* pInner = static_cast<const Gui::BaseEventImpl*>(pChat->GetData());
    static const std::map<uint32_t, std::string> s_names = {
        {H("ListUp"), "up"}, {H("ListDown"), "down"}, {H("ListLeft"), "left"}, {H("ListRight"), "right"}};
    // A topic outside the four makes at() throw, so it cannot pass unnoticed.
    LogCall(s_names.at(pChat->GetTopic()) + " " + std::to_string(pInner->GetKind()));
    return true;
}

TEST_F(FeScrollParentTest, TheArrowsAreToldWhetherTheListCanScrollTheirWay)
{
    Fill(WithTopics(), 15);
    const Gui::Ref<Gui::BaseItemImpl> arrows(new Gui::BaseItemImpl);
    arrows->SetHandler(&LogTopic);
    for (const char* pszTopic : {"ListUp", "ListDown", "ListLeft", "ListRight"}) Gui::ChatImpl::Subscribe(H(pszTopic), arrows.Get());

    // The first layout places the entries (their "grid" hooks log too), then tells the arrows.
    LayOut();
    std::erase_if(CallLog(), [](const std::string& entry) { return entry.starts_with("grid"); });
    // Kind 56 is told for a way that is open and 55 for one that is closed: at the top of five
    // rows the list can go down and nowhere else.
    EXPECT_EQ(CallLog(), (std::vector<std::string>{"up 55", "down 56", "left 55", "right 55"}));
    CallLog().clear();
    // Nothing has changed since the last layout, so no topic is told again.
    LayOut();
    EXPECT_TRUE(CallLog().empty());

    Focus(0);
    list->Page(FeScrollParent::kDirection_Down, 0);
    // No pump runs between the page and this layout, so the arrows are told without waiting for
    // the glide. Down stays open until the next page reaches row 4.
    LayOut();
    EXPECT_EQ(CallLog(), std::vector<std::string>{"up 56"});
    CallLog().clear();
    list->Page(FeScrollParent::kDirection_Down, 0);
    LayOut();
    EXPECT_EQ(CallLog(), std::vector<std::string>{"down 55"});

    // Forced, every topic is told again; hidden, no way is open.
    CallLog().clear();
    list->SetForce(true);
    LayOut();
    EXPECT_EQ(CallLog(), (std::vector<std::string>{"up 56", "down 55", "left 55", "right 55"}));
    list->SetForce(false);
    CallLog().clear();
    list->SetFlags(0, Gui::kBaseFlag_Shown);
    list->Draw(0, Gui::ChildLayout::Identity());
    // The other three ways were already told as closed, so up is the one that changes.
    EXPECT_EQ(CallLog(), std::vector<std::string>{"up 55"});
}

TEST_F(FeScrollParentTest, ListEventsPageSwitchPointerModeAndFollowTheFocusedEntry)
{
    // Fill loads the file, so a record for a later Open has to be added before it.
    AddListRecord(writer, "Plain", {});
    Fill(WithTopics(), 15);
    LayOut();
    // An entry that takes the focus is scrolled into view and becomes the focused entry.
    Focus(13);
    EXPECT_EQ(list->GetFocusedEntry(), 13);
    EXPECT_EQ(Target(), (Pair{0, 4}));
    Focus(0);

    FeSetPointerMode(false);
    Gui::PositionalEventImpl arrived(Gui::kEvent_PointerArrived, list.Get(), 0, 0.0f, 0.0f);
    // The list takes the pointer's arrival while pointer mode is off. A move turns the mode on,
    // and the same arrival is then left unhandled.
    EXPECT_TRUE(list->HandleEvent(&arrived));
    Gui::PositionalEventImpl moved(Gui::kEvent_PointerMoved, list.Get(), 0, 0.0f, 0.0f);
    list->HandleEvent(&moved);
    EXPECT_TRUE(FeIsPointerMode());
    EXPECT_FALSE(list->HandleEvent(&arrived));
    Gui::UserEventImpl offered(Gui::kEvent_FocusOffered, list.Get(), 0);
    EXPECT_TRUE(list->HandleEvent(&offered));

    // Navigation from an entry follows its links and ends pointer mode.
    Gui::UserEventImpl down(Gui::kEvent_NavigateDown, Entry(0), 3);
    EXPECT_TRUE(list->HandleEvent(&down));
    EXPECT_FALSE(FeIsPointerMode());
    // The first 3 is the user and the second the entry: the down link of entry 0 in three columns
    // leads to entry 3.
    EXPECT_EQ(list->GetUserIndex(3), 3);

    // An arrow's press on a topic pages its way, for the pressing user.
    sound->TakeOneShots();
    Gui::UserEventImpl pressed(kGuiEvent_TopicActivated, nullptr, 2);
    // The press has no source item; the topic it is sent on gives the direction, and the event's
    // user is the one whose index moves.
    Gui::ChatImpl::Send(H("ListDown"), &pressed);
    EXPECT_EQ(Target(), (Pair{0, 2}));
    EXPECT_EQ(list->GetUserIndex(2), 9);
    EXPECT_EQ(Sounds(), std::vector<std::string>{"Fracas/Frontend/FE_HighlightShift"});

    // The page channels page while their way has a topic; otherwise the form has them.
    const auto press = [&](const char* pszChannel) {
        Gui::InputEventImpl event(Gui::kEvent_InputPressed, list.Get(), 0,
                                  static_cast<int32_t>(InputSystem::FindChannel(pszChannel)), 1, 1.0f);
        return list->HandleEvent(&event);
    };
    EXPECT_TRUE(press("NavigatePageUp"));
    EXPECT_EQ(Target(), (Pair{0, 0}));
    Open("Plain", 15);
    LayOut();
    Focus(0);
    // This list has no topics, so the channel is left unhandled and the window stays where it is.
    EXPECT_FALSE(press("NavigatePageDown"));
    EXPECT_EQ(Target(), (Pair{0, 0}));
}

TEST_F(FeScrollParentTest, WaitingUsersGetTheirFocusAtTheNextLayout)
{
    AddListRecord(writer, "Second", {});
    Fill({}, 15);
    for (int32_t i = 0; i < 15; ++i) Entry(i)->SetValue(100 + i);

    // The default focus: the first cell of the last visible row.
    list->SetDefaultFocusUser(1);
    LayOut();
    // Two rows are visible, so the last of them is row 1, which starts with entry 3.
    EXPECT_EQ(list->GetUserIndex(1), 3);
    EXPECT_EQ(list->GetFocusedEntry(), 3);
    EXPECT_FALSE(list->IsFirstFocused());

    // The selected focus centres the window on the (last) selected entry, within the grid.
    Open("Second", 15);
    Entry(4)->SetSelected(true);
    Entry(13)->SetSelected(true);
    list->SetSelectedFocusUser(2);
    LayOut();
    EXPECT_EQ(list->GetUserIndex(2), 13);
    // Entry 13 is in row 4, but with five rows and two visible the window can start no lower than
    // 5 - 2 = 3. The current scroll is already there without a pump, so this focus jumps and does
    // not glide.
    EXPECT_EQ(Target(), (Pair{0, 3}));
    EXPECT_EQ(Current(), (Pair{0, 3}));

    // Open made new entries, so the values set on the first list's entries are gone.
    for (int32_t i = 0; i < 15; ++i) Entry(i)->SetValue(100 + i);
    EXPECT_TRUE(list->SelectByValue(4, 107, false));
    EXPECT_EQ(list->GetUserIndex(4), 7);
    // No entry has the value 99, which is reported by the result alone.
    EXPECT_FALSE(list->SelectByValue(4, 99, false));
    Focus(0);
    EXPECT_TRUE(list->IsFirstFocused());
}

TEST_F(FeScrollParentTest, ResetEmptiesTheListAndForcedColumnsStopAtTen)
{
    ListRecord fields = Horizontal();
    fields.uForcedColumns = 12;
    AddListRecord(writer, "Wide", fields);
    Fill({}, 7);
    LayOut();
    // Moves the target to row 1 first, so that the zero expected after the reset shows a change.
    list->MakeCellVisible(0.0f, 2.0f);
    list->Reset();
    EXPECT_EQ(list->GetCount(), 0);
    EXPECT_EQ(list->GetGridRows(), 0u);
    EXPECT_EQ(Target(), (Pair{0, 0}));
    EXPECT_TRUE(list->AreAnyFlags(Gui::kBaseFlag_PumpPending));
    // The emptied list can be filled again; the count starts from 0, so the names start from
    // Entry0, and four entries in three columns take two rows.
    AddEntries(4);
    LayOut();
    EXPECT_EQ(list->GetGridRows(), 2u);

    Gui::Ref<FeScrollParent> wide;
    Gui::BaseItem::Create(nullptr, wide, H("Wide"));
    EXPECT_EQ(TakeConditions(), std::vector<std::string>{"m_ForceMaxGridWidth<=10 && \"Can't have more than ten columns\""});
    // Twelve is reported and cut to ten while the list is being made, before any layout.
    EXPECT_EQ(wide->GetForcedColumns(), 10);
    // The record asks for a horizontal list, but forced columns override that.
    EXPECT_FALSE(wide->IsHorizontal());
}

}  // namespace

}  // namespace FeTest
