// The list control: rows on a fixed set of buttons, the glide and fade between rows, the arrows
// and their links, the scroll inputs, the rows' callbacks and the control's end.

#include "Grubs/FrontEnd/tests/FeTestSupport.h"

#include "Grubs/FrontEnd/FeButtonItemImpl.h"
#include "Grubs/FrontEnd/FeListControl.h"
#include "Grubs/FrontEnd/FeNavigation.h"
#include "Grubs/Gui/GuiFormItemImpl.h"
#include "Grubs/Gui/GuiTextItemImpl.h"
#include "Grubs/Users/InputSystem.h"

#include <memory>

namespace FeTest {

namespace {

using Record = Gui::DataFileWriter::Record;

// The opening fields of every item on the list screen. The order and widths are fixed, since the
// fields carry no names of their own.
void WriteListBase(Record& record, const char* pszName, uint32_t uFlags, float fWidth, float fHeight)
{
    record.U32(H(pszName)).U32(uFlags).Byte(255).Byte(255).Float(fWidth).Float(fHeight).U32(Gui::Hash::kSeed);
}

// A front-end button of 200 x 40 with its "TextDescriptive".
void WriteListButton(Record& record, const char* pszName)
{
    record.U32(FeButtonItemImpl::g_TypeId).U32(Gui::Hash::kSeed);
    WriteListBase(record, pszName, 0x7, 200.0f, 40.0f);
    // One child follows, the text, and its type id opens its record.
    record.U32(1).U32(Gui::TextItemImpl::g_TypeId).U32(Gui::Hash::kSeed);
    WriteListBase(record, "TextDescriptive", 0x3, 180.0f, 30.0f);
    // The font name is written as its length and four bytes, so the 4 must change with the name.
    record.U32(4).Bytes("Font", 4).U32(Gui::Hash::kSeed).Byte(15);
    record.Colour(255, 255, 255, 255).Colour(255, 255, 255, 255).Colour(255, 0, 0, 0).U32(0);
    // No positions follow for the button's child; the button's own fields come next.
    record.U32(0);
    record.U32(0).Byte(0).U32(0).Byte(1);
}

// Three of these show rows at rest. The fourth is the extra one, seen only while the list glides
// from one row to the next.
const char* const kListButtons[] = {"Row0", "Row1", "Row2", "Row3"};

// Where the buttons stand in the screen, top first, then the arrows, above and below.
struct Placed
{
    const char* pszName;
    float x, y;
};
// The order must be that in which SetUp writes the children, as positions are matched to children
// by their place in the list. Rows stand 50 apart and are 40 high, and y grows upwards.
const Placed kListPlaces[] = {{"Row0", 0, 100}, {"Row1", 0, 50}, {"Row2", 0, 0}, {"Row3", 0, -50}, {"ArrowUp", 0, 150},
                              {"ArrowDown", 0, -100}, {"Above", 0, 200}, {"Below", 0, -200}};

// Builds a screen of four row buttons, two arrows and two plain neighbours, on which each test
// makes its own control. Input and activations go straight to the control's handler, and movement
// happens only when a test pumps the GUI.
class FeListControlTest : public FrontEndTest
{
protected:
    void SetUp() override
    {
        FrontEndTest::SetUp();
        InputSystem::Initialise();
        // The channels are registered before the navigation actions are bound, so the binding can
        // find them.
        for (const char* pszChannel : {"NavigateScrollUp", "NavigateScrollDown"}) InputSystem::RegisterChannel(pszChannel);
        FeBindNavigationActions();
        Record& record = writer.AddItem(H("ListScreen"), Gui::FormItemImpl::g_TypeId);
        WriteListBase(record, "ListScreen", 0x3 | Gui::kListFlag_FocusChildren | Gui::kBaseFlag_FormShowAll, 1024.0f, 576.0f);
        // Four rows, two arrows and two plain items: the count must match what is written below.
        record.U32(8);
        for (const char* pszButton : kListButtons) WriteListButton(record, pszButton);
        WriteListButton(record, "ArrowUp");
        WriteListButton(record, "ArrowDown");
        for (const char* pszItem : {"Above", "Below"}) {
            record.U32(Gui::BaseItemImpl::g_TypeId).U32(Gui::Hash::kSeed);
            WriteListBase(record, pszItem, 0x7, 200.0f, 40.0f);
        }
        // One position for each of the eight children, with x and y from the table and z at 0.
        record.U32(8);
        for (const Placed& place : kListPlaces) record.Float(place.x).Float(place.y).Float(0.0f);
        record.U32(0);
        Start();
        Gui::BaseItem::Create(nullptr, screen, H("ListScreen"));
        FeGetGuiRootGrid().AddChild(screen);
        // The call list is static and so shared by all the tests; without this, one test would see
        // the calls of another.
        g_Calls.clear();
    }
    void TearDown() override
    {
        // The control goes before the screen whose items it works on. The actions are bound again
        // after the input system is shut down, so they do not stay tied to this test's channels.
        control.reset();
        screen = Gui::Ref<Gui::FormItemImpl>();
        FrontEndTest::TearDown();
        InputSystem::Shutdown();
        FeBindNavigationActions();
    }

    // A control of three buttons (and the extra one) over the rows "row 0" ... , locked.
    void Make(int32_t nRows, int32_t nPage = 1, int32_t nPages = 1)
    {
        control = std::make_unique<FeListControl>(Gui::Ref<Gui::ListItemImpl>(screen), 3, H("ArrowUp"), H("ArrowDown"),
                                                  H("Above"), H("Below"));
        std::vector<uint32_t> ids;
        for (const char* pszButton : kListButtons) ids.push_back(H(pszButton));
        // The ids go in from the top down, three shown buttons and then the extra one.
        control->BuildButtons(ids);
        for (int32_t i = 0; i < nRows; ++i) {
            Gui::Text text;
            text.FromString(("row " + std::to_string(i)).c_str());
            // Each row carries its own index and the fixture's address, so a recorded call tells
            // which row was meant.
            control->AddItem(text, &Called, static_cast<uintptr_t>(i), reinterpret_cast<uintptr_t>(this));
        }
        control->SetPages(nPage, nPages);
        // Locking comes last, since a locked list refuses new rows.
        control->Lock();
    }
    Gui::BaseItemImpl* Item(const char* pszName) const { return screen->FindById(H(pszName)); }
    FeButtonItemImpl* RowButton(int32_t i) const { return static_cast<FeButtonItemImpl*>(Item(kListButtons[i])); }
    bool Shown(const char* pszName) const { return Item(pszName)->AreAnyFlags(Gui::kBaseFlag_Shown); }
    std::string TextOf(int32_t i) const
    {
        return static_cast<Gui::TextItemImpl*>(RowButton(i)->FindById(H("TextDescriptive")))->GetText().GetChars();
    }
    std::array<float, 2> PositionOf(int32_t i) const
    {
        // The position belongs to the screen's layout of its child, so the screen is asked and not
        // the button.
        const Gui::Vector2 v = screen.GetChildLayout(Gui::Ref<Gui::BaseItemImpl>(RowButton(i)));
        return {v.x, v.y};
    }
    // The names the item links to, up and down ("-" for none).
    std::array<std::string, 2> Links(const char* pszName) const
    {
        // Links are stored as name hashes. Comparing with the hash of each placed name turns them
        // back into readable ones.
        const auto name = [](uint32_t uId) -> std::string {
            for (const Placed& place : kListPlaces)
                if (H(place.pszName) == uId) return place.pszName;
            return "-";
        };
        return {name(screen.GetLink(Gui::kNavLink_Up, H(pszName))), name(screen.GetLink(Gui::kNavLink_Down, H(pszName)))};
    }
    bool PressScroll(const char* pszChannel)
    {
        // A press by user 0, carrying the number the input system gave the channel. The result
        // tells whether the control took the event.
        Gui::InputEventImpl event(Gui::kEvent_InputPressed, screen.Get(), 0,
                                  static_cast<int32_t>(InputSystem::FindChannel(pszChannel)), 1, 1.0f);
        return control->HandleEvent(&event);
    }
    bool Activate(const char* pszName)
    {
        Gui::ItemEventImpl event(kGuiEvent_Activated, Item(pszName));
        return control->HandleEvent(&event);
    }

    // Static, because the control takes a plain function with two values and no object.
    static void Called(uintptr_t First, uintptr_t Second) { g_Calls.emplace_back(First, Second); }
    static inline std::vector<std::pair<uintptr_t, uintptr_t>> g_Calls;

    Gui::Ref<Gui::FormItemImpl> screen;
    std::unique_ptr<FeListControl> control;
};

TEST_F(FeListControlTest, FewerRowsThanButtonsShowNoArrowsAndTakeNoScrollInput)
{
    // Two rows on three buttons, so there is nothing to scroll to. The inputs come back unhandled
    // instead of being refused with a sound.
    Make(2);
    EXPECT_EQ(TextOf(0), "row 0");
    EXPECT_EQ(TextOf(1), "row 1");
    for (const char* pszHidden : {"Row2", "Row3", "ArrowUp", "ArrowDown"}) EXPECT_FALSE(Shown(pszHidden)) << pszHidden;
    EXPECT_FALSE(PressScroll("NavigateScrollDown"));
    EXPECT_FALSE(PressScroll("NavigateScrollUp"));
    // Above and below link to the first and the last button that shows a row.
    EXPECT_EQ(Links("Above"), (std::array<std::string, 2>{"-", "Row0"}));
    EXPECT_EQ(Links("Row0"), (std::array<std::string, 2>{"Above", "-"}));
    EXPECT_EQ(Links("Row1"), (std::array<std::string, 2>{"-", "Below"}));
    EXPECT_EQ(Links("Below"), (std::array<std::string, 2>{"Row1", "-"}));
    EXPECT_EQ(control->GetVisibleRowCount(), 2);
    // Button 2 has no row behind it, which is answered with -1.
    EXPECT_EQ(control->GetButtonValue(2), -1);
    EXPECT_TRUE(TakeConditions().empty());
}

TEST_F(FeListControlTest, ScrollingGlidesTheHeadAndFadesTheTopButtonOutAndTheExtraOneIn)
{
    // Four rows on three buttons leave two resting places, head 0 and head 1.
    Make(4);
    EXPECT_TRUE(Shown("ArrowDown"));
    EXPECT_FALSE(Shown("ArrowUp"));
    EXPECT_FALSE(Shown("Row3"));
    // While the down arrow shows, it stands in the chain between the last button and the item
    // below.
    EXPECT_EQ(Links("Row2"), (std::array<std::string, 2>{"-", "ArrowDown"}));
    EXPECT_EQ(Links("ArrowDown"), (std::array<std::string, 2>{"Row2", "-"}));

    // Only the target moves here; the head follows in the pumps.
    EXPECT_TRUE(control->ScrollDown());
    EXPECT_EQ(control->GetTargetHead(), 1);
    // The speed goes for 0.3 of the distance, changing by at most 0.2 a pump.
    Gui::CoreImpl::Pump();
    // The distance is 1, so the wanted speed is 0.3, but from rest it can rise only to 0.2.
    EXPECT_FLOAT_EQ(control->GetHead(), 0.2f);
    Gui::CoreImpl::Pump();
    // The distance is now 0.8 and the wanted speed 0.24. That is a change of 0.04, within the
    // limit, so the head goes from 0.2 to 0.44.
    EXPECT_FLOAT_EQ(control->GetHead(), 0.44f);
    const float f = control->GetHead();
    // With the head at 0.44 the top button is at 0.56 and the extra one at 0.44. The scroll uses
    // fade factor 1 and leaves factor 0 at full.
    EXPECT_FLOAT_EQ(RowButton(0)->GetFadeFactor(1), 1.0f - f);
    EXPECT_FLOAT_EQ(RowButton(3)->GetFadeFactor(1), f);
    EXPECT_EQ(RowButton(0)->GetFadeFactor(0), 1.0f);
    EXPECT_TRUE(Shown("Row3"));
    EXPECT_TRUE(Shown("ArrowUp"));
    // The top button rises by half its height times the fraction; the middle ones slide up; the
    // extra one rises into the last place.
    EXPECT_FLOAT_EQ(PositionOf(0)[1], 100.0f + 40.0f * f * 0.5f);
    // At 0.44 the top button stands at 108.8, this one at 72 and the extra one at -11.2.
    EXPECT_FLOAT_EQ(PositionOf(1)[1], 50.0f * (1.0f - f) + 100.0f * f);
    EXPECT_FLOAT_EQ(PositionOf(3)[1], 0.0f - 40.0f * (1.0f - f) * 0.5f);

    int32_t nPumps = 0;
    // The exact comparison works only if the head lands on its target instead of creeping towards
    // it. The limit of 50 keeps a glide that never ends from hanging the test.
    while (control->GetHead() != 1.0f && nPumps < 50) {
        Gui::CoreImpl::Pump();
        ++nPumps;
    }
    EXPECT_LT(nPumps, 20);
    EXPECT_EQ(control->GetVelocity(), 0.0f);
    EXPECT_FALSE(Shown("ArrowDown"));
    EXPECT_FALSE(Shown("Row3"));
    // Once the glide is over the buttons are back in their own places and the texts have moved up
    // by one row.
    EXPECT_EQ((std::array<std::string, 3>{TextOf(0), TextOf(1), TextOf(2)}),
              (std::array<std::string, 3>{"row 1", "row 2", "row 3"}));
    EXPECT_EQ(PositionOf(0), (std::array<float, 2>{0.0f, 100.0f}));
    // With the down arrow gone the last button links straight to the item below, and the up arrow
    // has joined the chain at the top.
    EXPECT_EQ(Links("Row2"), (std::array<std::string, 2>{"-", "Below"}));
    EXPECT_EQ(Links("Row0"), (std::array<std::string, 2>{"ArrowUp", "-"}));
    EXPECT_EQ(Links("ArrowUp"), (std::array<std::string, 2>{"Above", "Row0"}));
    EXPECT_EQ(Links("Above"), (std::array<std::string, 2>{"-", "ArrowUp"}));
}

TEST_F(FeListControlTest, ScrollingPastAnEndIsRefusedWithTheRejectCue)
{
    // Five rows on three buttons allow heads 0 to 2.
    Make(5);
    sound->TakeOneShots();
    struct Step
    {
        const char* pszInput;  // a channel, or an arrow activated
        bool bArrow;
        int32_t nTarget;
        std::vector<std::string> sounds;
    };
    const Step steps[] = {
        {"NavigateScrollUp", false, 0, {"Fracas/Frontend/FE_Reject"}},
        {"ArrowDown", true, 1, {}},
        {"NavigateScrollDown", false, 2, {}},
        {"ArrowDown", true, 2, {"Fracas/Frontend/FE_Reject"}},
        {"ArrowUp", true, 1, {}},
    };
    // Each step starts from the target the last one left: 0, 1, 2, 2, 1. No pump runs between
    // them, so the limits are tested against the target and not the gliding head.
    for (const Step& step : steps) {
        SCOPED_TRACE(step.pszInput);
        // A refused scroll still counts as handled; only the sound and the unchanged target tell
        // it apart.
        EXPECT_TRUE(step.bArrow ? Activate(step.pszInput) : PressScroll(step.pszInput));
        EXPECT_EQ(control->GetTargetHead(), step.nTarget);
        EXPECT_EQ(Sounds(), step.sounds);
    }
}

TEST_F(FeListControlTest, APagedListKeepsBothArrowsWhileThereArePagesEachWay)
{
    // Two rows fit on the buttons, so the arrows here come from the pages alone: page 2 of 3 has
    // one on each side.
    Make(2, 2, 3);
    EXPECT_TRUE(Shown("ArrowUp"));
    EXPECT_TRUE(Shown("ArrowDown"));
    control->SetPages(3, 3);
    // The arrows are checked after an update that follows the new page numbers. Page 3 of 3 has
    // none after it.
    control->Update();
    EXPECT_TRUE(Shown("ArrowUp"));
    EXPECT_FALSE(Shown("ArrowDown"));
}

TEST_F(FeListControlTest, ButtonsCallTheirRowsAndLockSendsStrandedUsersToTheFirstButton)
{
    // User 1's focus on a button that the rows then leave hidden.
    auto* pRoot = static_cast<Gui::ListItemImpl*>(Gui::CoreImpl::GetRoot());
    // Focus is a chain of current items, so user 1 is led from the root to the grid, from the grid
    // to the screen and from there to "Row3". The pump then lets the focus item follow.
    pRoot->SetUserIndex(1, pRoot->IndexOf(FeGetGuiRootGrid().Get()));
    FeGetGuiRootGrid()->SetUserIndex(1, FeGetGuiRootGrid()->IndexOf(screen.Get()));
    screen->SetUserIndex(1, screen->IndexOf(Item("Row3")));
    Gui::CoreImpl::Pump();
    ASSERT_EQ(Gui::CoreImpl::GetFocusItem(1).Get(), Item("Row3"));
    Make(4);
    // With the head at 0 the extra button is hidden, so the user who stood on it is moved to the
    // first one.
    EXPECT_EQ(screen->GetUserIndex(1), screen->IndexOf(Item("Row0")));

    EXPECT_TRUE(Activate("Row1"));
    EXPECT_EQ(g_Calls, (std::vector<std::pair<uintptr_t, uintptr_t>>{{1, reinterpret_cast<uintptr_t>(this)}}));
    EXPECT_EQ(control->GetButtonValue(2), 2);
    // "Above" is neither a row button nor an arrow, so the control leaves its activation alone.
    EXPECT_FALSE(Activate("Above"));

    // A button past the rows calls nothing.
    control->JumpTo(3);
    // Head 3 and button 1 ask for row 4, while the last of the four rows is 3. The condition is
    // reported and the call list stays at one entry.
    control->ActivateButton(1);
    EXPECT_EQ(TakeConditions(),
              std::vector<std::string>{"m_TargetHead + ButtonIndex < static_cast<int32>(m_DataList.GetTailSize())"});
    EXPECT_EQ(g_Calls.size(), 1u);
    EXPECT_EQ(control->GetButtonValue(1), -1);

    // Locked rows take no more; cleared, they start again at row 0.
    Gui::Text more;
    more.FromString("more");
    // The refusal is reported as a failed condition, which the test takes so that it is not left
    // over for the end.
    control->AddItem(more, nullptr, 0, 0);
    EXPECT_EQ(TakeConditions(), std::vector<std::string>{"!m_Locked"});
    control->Clear();
    EXPECT_EQ(control->GetRowCount(), 0);
    EXPECT_EQ(control->GetTargetHead(), 0);
}

TEST_F(FeListControlTest, AControlThatGoesLeavesNoPumpThatCallsIt)
{
    Make(6);
    // Starts a glide and leaves it unfinished, so a pump is still due when the control goes away.
    control->ScrollDown();
    EXPECT_TRUE(Gui::CoreImpl::GetMain());
    control.reset();
    // The queued pump reaches the item without its handler; the kill list then frees it.
    Gui::CoreImpl::Pump();
    Gui::CoreImpl::Pump();

    // Detached, the control lets go of its root and can be bound again.
    control = std::make_unique<FeListControl>(H("ArrowUp"), H("ArrowDown"), H("Above"), H("Below"));
    // Made without a root, the control is not initialised until Attach gives it one.
    EXPECT_FALSE(control->IsInitialised());
    control->Attach(Gui::Ref<Gui::ListItemImpl>(screen));
    EXPECT_TRUE(control->IsInitialised());
    // A second Attach without a Detach between them is reported. So is the second Detach further
    // down, when there is no root left to let go.
    control->Attach(Gui::Ref<Gui::ListItemImpl>(screen));
    EXPECT_EQ(TakeConditions(), std::vector<std::string>{"!m_Initialised"});
    control->Detach();
    EXPECT_FALSE(control->GetRoot());
    control->Detach();
    EXPECT_EQ(TakeConditions(), std::vector<std::string>{"m_Initialised"});
}

}  // namespace

}  // namespace FeTest
