/*
 * These tests check how the core picks a user's focus, hover and cursor. Each builds a small tree
 * below the root, sets the pointer channels or calls the core directly, runs a frame where one is
 * needed, and compares the kinds of event that the watched items received. Many tables carry state
 * from row to row, so the order of the rows matters. The fixture's answer function stands for the
 * items' replies, which decide whether the focus may be taken away.
 */
#include "Grubs/Gui/tests/GuiCoreTestSupport.h"

#include "Grubs/Gui/GuiCoreImpl.h"
#include "Grubs/Gui/GuiDataFileWriter.h"
#include "Grubs/Gui/GuiListItemImpl.h"
#include "Grubs/Gui/GuiScreenImpl.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using GuiTest::CoreTest;
using GuiTest::kChannelClick;
using GuiTest::kChannelPointerX;
using GuiTest::kChannelPointerY;
using GuiTest::kFocusable;
using GuiTest::kShownActive;

using GuiTest::KindList;

// The cursor items drawn, with the layer they were drawn on and where.
std::vector<std::string> g_GuiCursorDraws;

// Stands in for a cursor and notes each draw in g_GuiCursorDraws, which a test must clear before
// the frame it wants to look at.
class GuiCursorProbe : public Gui::BaseItemImpl
{
public:
    explicit GuiCursorProbe(Gui::DataCursor& Cursor) : Gui::BaseItemImpl(Cursor) {}

    // Registered with the type library, so that loading a GUI file can build the probe from its
    // record.
    static Gui::ObjectImpl* Factory(Gui::DataCursor& Cursor) { return new GuiCursorProbe(Cursor); }

    int32_t Draw(int32_t Order, const Gui::ChildLayout& Transform) override
    {
        Gui::BaseItemImpl::Draw(Order, Transform);
        // The layer is whatever screen mode is current during the draw, and the casts cut the
        // position to whole numbers, which makes the text simple to compare.
        g_GuiCursorDraws.push_back(std::string(Gui::ScreenImpl::GetMode().LayerName) + " " + std::to_string(int(Transform.x)) + "," +
                                   std::to_string(int(Transform.y)));
        return Order + 1;
    }
};

class GuiFocusTest : public CoreTest
{
protected:
    // A pointer at the GUI point (the screen is 1024 x 576 around 0).
    static void PointAt(Gui::Vector2 At)
    {
        // This turns the GUI point back into the 0 to 1 range of the channels: x = 200 gives 712 /
        // 1024, and y = 0 gives 288 / 576 = 0.5. The values last for the next frame, so call it
        // before each Frame.
        Gui::CoreImpl::SetInput(0, kChannelPointerX, (At.x + 512.0f) / 1024.0f);
        Gui::CoreImpl::SetInput(0, kChannelPointerY, (At.y + 288.0f) / 576.0f);
    }
};

TEST_F(GuiFocusTest, TheSearchFollowsTheSelectionThenGoesBack)
{
    struct Row
    {
        const char* pszCase;
        uint32_t uListFlags;  // besides shown and active
        int32_t nSelected;
        const char* pszFocusable;  // per child: 1 focusable, 0 not, u without the user's bit, l a list holding one
        int32_t nExpected;         // child index, 5 the list itself, -1 none
    };
    const uint32_t kSearch = Gui::kListFlag_FocusChildren;
    // With child 3 selected the plain search tries 3, 4, 2, 1, 0. So "00101" gives 4, although 2
    // is focusable too, and "00011" stays on 3. From the last child the order is simply 4 down to
    // 0, and the same holds when nothing is selected: "11000" gives 1. The list itself is the
    // answer just when it is focusable and no child was found or searched.
    const std::vector<Row> rows = {
        {"after the selection first", kSearch, 3, "00101", 4},
        {"then back down", kSearch, 3, "10100", 2},
        {"down to the first", kSearch, 3, "10000", 0},
        {"the selection itself", kSearch, 3, "00011", 3},
        {"from the last", kSearch | Gui::kListFlag_FocusFromLast, 3, "01011", 4},
        {"from the last, back down", kSearch | Gui::kListFlag_FocusFromLast, 3, "01010", 3},
        {"no selection: from the last", kSearch, -1, "11000", 1},
        {"another user's item", kSearch, 3, "0010u", 2},
        {"a list is searched in turn", kSearch, 3, "1000l", 4},
        {"nothing focusable below", kSearch | Gui::kBaseFlag_Focusable, 3, "00000", 5},
        {"nothing at all", kSearch, 3, "00000", -1},
        {"no search: the list", Gui::kBaseFlag_Focusable, 3, "11111", 5},
    };
    for (const Row& row : rows) {
        Gui::Ref<Gui::ListItemImpl> list = GuiTest::MakeNamed<Gui::ListItemImpl>("List", kShownActive | row.uListFlags);
        std::vector<Gui::BaseItemImpl*> expected;
        for (int i = 0; i < 5; ++i) {
            const char c = row.pszFocusable[i];
            // The mask 0xFD has bit 1 clear, and the search below is for user 1, so this child is
            // focusable but not for that user.
            Gui::Ref<Gui::BaseItemImpl> child = GuiTest::MakeNamed<Gui::BaseItemImpl>("Child", c == '0' ? kShownActive : kFocusable, 10.0f, 10.0f,
                                                                                       c == 'u' ? 0xFD : 0xFF);
            if (c == 'l') {
                Gui::Ref<Gui::ListItemImpl> inner = GuiTest::MakeNamed<Gui::ListItemImpl>("Inner", kShownActive | kSearch);
                inner->Add(child.Get());
                child = inner;
                // The name child now stands for the inner list, so the item that should be found
                // is read back from it.
                expected.push_back(inner->GetChild(0));
            } else {
                expected.push_back(child.Get());
            }
            list->Add(child.Get());
        }
        // The list lands at index 5, behind its five children, which is what an expected value of
        // 5 refers to.
        expected.push_back(list.Get());
        list->SetUserIndex(1, row.nSelected);
        Gui::BaseItemImpl* found = Gui::CoreImpl::FindFocusable(1, list.Get());
        EXPECT_EQ(found, row.nExpected < 0 ? nullptr : expected[row.nExpected]) << row.pszCase;
    }
    EXPECT_EQ(m_asserts.Count(), 0u);
}

// Moves user 2's focus between two siblings and puts one obstacle at a time in the way. A refused
// move must leave the old focus and send no events at all.
TEST_F(GuiFocusTest, TheFocusGoesOnlyWhereTheUserMayGoAndSelectsThePathToIt)
{
    Activate(2);
    Gui::Ref<Gui::GridItemImpl> panel = GuiTest::MakeNamed<Gui::GridItemImpl>("Panel", kShownActive | Gui::kListFlag_FocusChildren);
    root->Add(panel.Get());
    Gui::Ref<Gui::BaseItemImpl> first = GuiTest::MakeNamed<Gui::BaseItemImpl>("First", kFocusable);
    Gui::Ref<Gui::BaseItemImpl> second = GuiTest::MakeNamed<Gui::BaseItemImpl>("Second", kFocusable);
    panel->Add(first.Get());
    panel->Add(second.Get());
    Watch(first.Get());
    Watch(second.Get());
    Gui::CoreImpl::SetFocus(2, first.Get());
    // Setting the focus also selects each step of the way: the panel in the root and the first
    // item in the panel, both at index 0.
    EXPECT_EQ(root->GetUserIndex(2), 0);
    EXPECT_EQ(panel->GetUserIndex(2), 0);
    EXPECT_EQ(Kinds(), (KindList{7}));

    struct Row
    {
        const char* pszCase;
        std::function<void()> change;
        bool bMoves;
    };
    // The mask 0xFB lacks bit 2, which is this user's bit. The row that moves the focus has to
    // stay last, because the rows before it expect the focus to be on the first item still.
    const std::vector<Row> rows = {
        {"the parent lacks the user", [&] { panel->SetUserMask(0xFB); }, false},
        {"the parent is inactive", [&] { panel->SetFlags(0, Gui::kBaseFlag_Active); }, false},
        {"the item is not focusable", [&] { second->SetFlags(0, Gui::kBaseFlag_Focusable); }, false},
        {"the focus holds on", [&] { first->SetFlags(Gui::kBaseFlag_HoldFocus, 0); }, false},
        {"all is well", [] {}, true},
    };
    for (const Row& row : rows) {
        row.change();
        events.clear();
        Gui::CoreImpl::SetFocus(2, second.Get());
        EXPECT_EQ(Gui::CoreImpl::GetFocusItem(2).Get(), row.bMoves ? second.Get() : first.Get()) << row.pszCase;
        // On a move the old item gets kind 8 before the new one gets kind 7.
        EXPECT_EQ(Kinds(), row.bMoves ? (KindList{8, 7}) : KindList{}) << row.pszCase;
        // All four possible changes are undone whichever row ran, so each row is tested with its
        // own obstacle alone.
        panel->SetUserMask(0xFF);
        panel->SetFlags(Gui::kBaseFlag_Active, 0);
        second->SetFlags(Gui::kBaseFlag_Focusable, 0);
        first->SetFlags(0, Gui::kBaseFlag_HoldFocus);
    }
    EXPECT_EQ(panel->GetUserIndex(2), 1);

    // A held focus stays even when the frame's search finds another item.
    second->SetFlags(Gui::kBaseFlag_HoldFocus, 0);
    // Selecting child 0 by hand makes the frame's search lead to the first item. The hold flag on
    // the second item is then the one thing that keeps the focus there, as the next frame without
    // it shows.
    panel->SetUserIndex(2, 0);
    Frame();
    EXPECT_EQ(Gui::CoreImpl::GetFocusItem(2).Get(), second.Get());
    second->SetFlags(0, Gui::kBaseFlag_HoldFocus);
    Frame();
    EXPECT_EQ(Gui::CoreImpl::GetFocusItem(2).Get(), first.Get());

    // A disabled user loses the focus at the next frame and finds it again when enabled.
    events.clear();
    Gui::CoreImpl::Enable(2, false);
    Frame();
    EXPECT_TRUE(Gui::CoreImpl::GetFocusItem(2).IsEmpty());
    Gui::CoreImpl::Enable(2, true);
    Frame();
    EXPECT_EQ(Gui::CoreImpl::GetFocusItem(2).Get(), first.Get());
    // The first item gets kind 8 when its user is disabled and kind 7 when the user is back. No
    // one else takes the focus in between.
    EXPECT_EQ(Kinds(), (KindList{8, 7}));
    EXPECT_EQ(m_asserts.Count(), 0u);
    panel->RemoveAll();
}

// Follows one pointer over two buttons, first with buttons that cannot take the focus, so that
// hover events are seen alone, and then with the focus in play.
TEST_F(GuiFocusTest, ThePointerHoversSelectsAndMovesTheFocus)
{
    Activate(0);
    const Gui::Ref<Gui::BaseItemImpl> a = AddButton("A", {0.0f, 0.0f}, kShownActive);
    const Gui::Ref<Gui::BaseItemImpl> b = AddButton("B", {200.0f, 0.0f}, kShownActive);
    struct Step
    {
        const char* pszStep;
        Gui::Vector2 At;
        KindList ToA;
        KindList ToB;
    };
    // Each step starts where the one before it ended. Arriving sends 9 and 5, moving within the
    // item sends 10 and leaving sends 11. The diagonal goes 1 across and 1.125 down, a length of
    // about 1.5, and sends nothing although the two distances add up to more than 2.
    const std::vector<Step> steps = {
        {"arrives", {0.0f, 0.0f}, {9, 5}, {}},
        {"rests", {0.0f, 0.0f}, {}, {}},
        {"a pixel", {1.0f, 0.0f}, {}, {}},
        {"two pixels more", {3.0f, 0.0f}, {10}, {}},
        {"a diagonal under two", {4.0f, 1.125f}, {}, {}},
        {"over to B", {200.0f, 0.0f}, {11}, {9, 5}},
        {"off everything", {400.0f, 0.0f}, {}, {11}},
    };
    for (const Step& step : steps) {
        events.clear();
        PointAt(step.At);
        Frame();
        EXPECT_EQ(Kinds(a.GetId()), step.ToA) << step.pszStep;
        EXPECT_EQ(Kinds(b.GetId()), step.ToB) << step.pszStep;
        // The positions are compared exactly, which works because these points survive the trip
        // through the channels. For y = 1.125 the channel value is 289.125 / 576 = 257 / 512,
        // which a float holds without rounding.
        EXPECT_EQ(Gui::CoreImpl::GetCursorPosition(0), step.At) << step.pszStep;
    }

    // Focusable items take the focus from the pointer, unless the focus keeps it (kind 4).
    a->SetFlags(Gui::kBaseFlag_Focusable, 0);
    b->SetFlags(Gui::kBaseFlag_Focusable, 0);
    PointAt({0.0f, 0.0f});
    Frame();
    EXPECT_EQ(Gui::CoreImpl::GetFocusItem(0).Get(), a.Get());
    // Answering true to this kind means that the focus refuses to go. A then keeps both the focus
    // and the hover, and B hears nothing although the pointer is over it.
    answer = [](Gui::BaseItemImpl*, Gui::BaseEventImpl* Event) { return Event->GetKind() == Gui::kEvent_PointerMovedAway; };
    events.clear();
    PointAt({200.0f, 0.0f});
    Frame();
    EXPECT_EQ(Kinds(a.GetId()), (KindList{4, 12}));  // and the pointer's value
    EXPECT_EQ(Kinds(b.GetId()), KindList{});
    EXPECT_EQ(Gui::CoreImpl::GetHoverItem(0).Get(), a.Get());
    EXPECT_EQ(Gui::CoreImpl::GetFocusItem(0).Get(), a.Get());

    // A click of a select channel over another item: the focus asks to keep it (kind 6), and
    // when it does not, the item under the pointer takes the focus and the press.
    answer = [](Gui::BaseItemImpl*, Gui::BaseEventImpl* Event) { return Event->GetKind() == Gui::kEvent_PointerArrived; };
    // With the hover already on B the frame sends it no arrival, so the events below come from the
    // click alone.
    Gui::CoreImpl::SetHover(0, b.Get());
    events.clear();
    PointAt({200.0f, 0.0f});
    // Adding 32 leaves the low five bits of the channel number unchanged, so both channels fall on
    // the same bit of a 32-bit mask.
    Gui::CoreImpl::SetInput(0, kChannelClick + 32, 1.0f);  // shares the click's bit
    Frame();
    // Input ends at the old focus before it moves.
    EXPECT_EQ(Kinds(a.GetId()), (KindList{6, 14, 8}));
    EXPECT_EQ(Kinds(b.GetId()), (KindList{7, 13}));
    EXPECT_EQ(Gui::CoreImpl::GetFocusItem(0).Get(), b.Get());
    EXPECT_EQ(m_asserts.Count(), 0u);
}

// Leaving out the x channel is enough to switch off the pointer, even though y is still set up and
// both channels receive values.
TEST_F(GuiFocusTest, WithoutPointerChannelsNothingIsHitOrDrawn)
{
    Gui::CoreSettings settings = GuiTest::CoreTestSettings();
    settings.PointerXChannel = -1;
    // The fixture has already started the core with its usual settings, so it is shut down and
    // started again with the changed ones, on the same root.
    Gui::CoreImpl::Done();
    Gui::CoreImpl::Init(settings, root.Get());
    Gui::CoreImpl::MarkAnalog(kChannelPointerX);
    Gui::CoreImpl::MarkAnalog(kChannelPointerY);
    Activate(0);
    const Gui::Ref<Gui::BaseItemImpl> a = AddButton("A", {0.0f, 0.0f}, kShownActive);
    a->SetCursorIndex(0);
    // Half of each range is the GUI point (0, 0), right on button A, so a working pointer would
    // find it and show its cursor.
    Gui::CoreImpl::SetInput(0, kChannelPointerX, 0.5f);
    Gui::CoreImpl::SetInput(0, kChannelPointerY, 0.5f);
    Frame();
    EXPECT_TRUE(Gui::CoreImpl::GetHoverItem(0).IsEmpty());
    EXPECT_EQ(Gui::CoreImpl::GetCursorPosition(0), (Gui::Vector2{}));
    EXPECT_EQ(Kinds(), KindList{});
    EXPECT_TRUE(Gui::CoreImpl::GetCursorItem(0).IsEmpty());
}

// Checks which cursor item is chosen for the hover item, where it is drawn, and that drawing it
// leaves the screen's modes and hit locks as they were.
TEST_F(GuiFocusTest, TheCursorFollowsTheHoverItemsKind)
{
    // The type has to be known before the file is loaded, as both records below are of this type.
    Gui::TypeLibImpl::Add(Gui::Hash::Of("CursorProbe"), &GuiCursorProbe::Factory);
    Gui::DataFileWriter writer;
    // The last two floats are taken off the pointer position when the cursor is drawn. Over A that
    // gives -200 - 8 = -208 and 0 - 4 = -4, while the second record, with zeros, is drawn right at
    // the pointer.
    GuiTest::WriteBase(writer.AddItem(Gui::Hash::Of("DefaultCursorR"), Gui::Hash::Of("CursorProbe")), 1, kShownActive).Float(8.0f).Float(4.0f);
    GuiTest::WriteBase(writer.AddItem(Gui::Hash::Of("TargetCursorValid"), Gui::Hash::Of("CursorProbe")), 2, kShownActive).Float(0.0f).Float(0.0f);
    ASSERT_TRUE(GuiTest::LoadGuiFile(writer));
    Activate(0);
    const Gui::Ref<Gui::BaseItemImpl> a = AddButton("A", {-200.0f, 0.0f}, kShownActive);
    const Gui::Ref<Gui::BaseItemImpl> b = AddButton("B", {0.0f, 0.0f}, kShownActive);
    const Gui::Ref<Gui::BaseItemImpl> c = AddButton("C", {200.0f, 0.0f}, kShownActive);
    const Gui::Ref<Gui::BaseItemImpl> d = AddButton("D", {400.0f, 0.0f}, kShownActive);
    const Gui::Ref<Gui::BaseItemImpl> e = AddButton("E", {-400.0f, 0.0f}, kShownActive);
    a->SetCursorIndex(0);
    b->SetCursorIndex(0);
    c->SetCursorIndex(1);
    d->SetCursorIndex(-1);
    e->SetCursorIndex(2);  // named, but the file has no such record

    struct Step
    {
        const char* pszStep;
        Gui::Vector2 At;
        std::function<void()> before;
        uint32_t uCursorId;  // 0: none
        const char* pszDrawn;
    };
    Gui::BaseItemImpl* previousCursor = nullptr;
    // Hiding lasts until it is undone, so the last three steps build on one another. The pointer
    // and the cursor have separate switches, and either one alone is enough to remove the cursor.
    const std::vector<Step> steps = {
        {"over A", {-200.0f, 0.0f}, nullptr, 1, "PostProcess:Gui2 -208,-4"},
        {"over B, the same kind", {0.0f, 0.0f}, nullptr, 1, "PostProcess:Gui2 -8,-4"},
        {"over C", {200.0f, 0.0f}, nullptr, 2, "PostProcess:Gui2 200,0"},
        {"over D, no cursor", {400.0f, 0.0f}, nullptr, 0, nullptr},
        {"over E, no record", {-400.0f, 0.0f}, nullptr, 0, nullptr},
        {"pointer hidden", {0.0f, 0.0f}, [] { Gui::CoreImpl::ShowPointer(0, false); }, 0, nullptr},
        {"pointer shown, cursor hidden", {0.0f, 0.0f}, [] { Gui::CoreImpl::ShowPointer(0, true); Gui::CoreImpl::SetCursorVisible(0, false); }, 0, nullptr},
        {"cursor shown", {0.0f, 0.0f}, [] { Gui::CoreImpl::SetCursorVisible(0, true); }, 1, "PostProcess:Gui2 -8,-4"},
    };
    for (const Step& step : steps) {
        if (step.before) step.before();
        // Only this step's draw may be in the list, since the check below compares the whole of
        // it.
        g_GuiCursorDraws.clear();
        PointAt(step.At);
        Frame();
        const Gui::Ref<Gui::BaseItemImpl> cursor = Gui::CoreImpl::GetCursorItem(0);
        EXPECT_EQ(cursor.GetId(), step.uCursorId) << step.pszStep;
        EXPECT_EQ(g_GuiCursorDraws, step.pszDrawn ? std::vector<std::string>{step.pszDrawn} : std::vector<std::string>{}) << step.pszStep;
        // Moving between items with the same cursor index must keep the cursor item that is there
        // and not build a new one. The step before this one is over A, which is what
        // previousCursor refers to.
        if (std::strcmp(step.pszStep, "over B, the same kind") == 0) {
            EXPECT_EQ(cursor.Get(), previousCursor);
        }
        previousCursor = cursor.Get();
        // The cursor is no hit region (the root and the five buttons are) and leaves the screen as
        // it found it.
        EXPECT_EQ(Gui::ScreenImpl::GetHitRegionCount(), 6) << step.pszStep;
        EXPECT_EQ(Gui::ScreenImpl::GetModeCount(), 1);
        EXPECT_EQ(Gui::ScreenImpl::GetHitLocks(), 0);
    }
    EXPECT_EQ(m_asserts.Count(), 0u);
}

}  // namespace
