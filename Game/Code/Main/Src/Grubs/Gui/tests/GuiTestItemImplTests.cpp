/*
 * Exercises a menu tree of Gui::TestItemImpl: entries made from dotted paths, their ordinals and
 * layout, the text and sprite instances they draw with, and the way input moves the selection and
 * runs actions. The fixture builds an empty root menu on top of the fake graphical resource
 * manager, and each test adds its own entries. Opening an item shows its children and selects the
 * first ordinal. Input is sent straight to an entry, which passes its effect on to the menu that
 * holds it.
 */
#include "Grubs/Gui/tests/GuiRenderTestSupport.h"

#include "Grubs/Gui/GuiTestItemImpl.h"

#include <gtest/gtest.h>

#include <string>

namespace GuiTest {
namespace {

constexpr int32_t kUser = 0;

// A global because an entry's action is a plain function pointer and can carry no state of its
// own. SetUp clears it for each test.
int g_ActionRuns = 0;

void CountRun(const Gui::Ref<Gui::TestItemImpl>&)
{
    ++g_ActionRuns;
}

class TestItemTest : public RenderItemTest
{
protected:
    // The base set-up comes first, as it registers the resource manager and starts the clock the
    // items use.
    void SetUp() override
    {
        RenderItemTest::SetUp();
        Gui::TestItemImpl::SetChannels(kChannelUp, kChannelDown, kChannelLeft, kChannelRight, kChannelSelect, kChannelCancel);
        menu = Gui::Ref<Gui::TestItemImpl>(new Gui::TestItemImpl);
        g_ActionRuns = 0;
    }
    // The menu is emptied and released before the base class revokes the resource manager, so the
    // entries go while it is still registered.
    void TearDown() override
    {
        menu->RemoveAll();
        menu.Release();
        RenderItemTest::TearDown();
    }

    Gui::TestItemImpl* Entry(const char* pszPath) const
    {
        return Gui::Ref<Gui::TestItemImpl>::CheckType(menu->FindPath(pszPath));
    }

    // A release after a press of the channel, as the user's focus item hears it.
    static bool Release(Gui::TestItemImpl* Focus, int32_t Channel)
    {
        // Only the release is sent, with no press before it, since it is the release that
        // navigates and chooses. The answer is whether the item consumed the event.
        Gui::InputEventImpl Event(Gui::kEvent_InputPressReleased, Focus, kUser, Channel, 0, 0.0f);
        return Focus->HandleEvent(&Event);
    }

    // The ordinal of the entry the user's selection names.
    int32_t Selected(Gui::TestItemImpl* Menu) const
    {
        // The user's index is a child index, which runs against the ordinals (the first entry
        // added ends up as the last child), so it is turned into an ordinal here. A negative index
        // means nothing is selected and gives -1.
        const int32_t Index = Menu->GetUserIndex(kUser);
        return Index < 0 ? -1 : static_cast<Gui::TestItemImpl*>(Menu->GetChild(Index))->GetOrdinal();
    }

    Gui::Ref<Gui::TestItemImpl> menu;
};

TEST_F(TestItemTest, PathsMakeTheEntriesOnTheWayAndOrdinalsStayUnique)
{
    // A does not exist yet, so the path makes it on the way, with no label and no action. Ordinals
    // count within one parent, which is why A and B are both 1.
    Gui::TestItemImpl* B = Gui::TestItemImpl::AddEntry(menu.Get(), "A.B", MakeText("Label"), MakeText("On"), &CountRun);
    Gui::TestItemImpl* A = Entry("A");
    ASSERT_TRUE(A && B);
    EXPECT_EQ(B, Entry("A.B"));
    EXPECT_EQ(A->GetOrdinal(), 1);
    EXPECT_TRUE(A->GetLabel().IsEmpty());
    EXPECT_FALSE(A->GetAction());
    EXPECT_EQ(B->GetOrdinal(), 1);
    EXPECT_TRUE(B->GetLabel() == "Label");
    EXPECT_TRUE(B->GetValue() == "On");
    EXPECT_EQ(B->GetAction(), &CountRun);
    // An entry starts hidden but ready for the focus; opening its menu is what shows it.
    EXPECT_FALSE(B->AreAnyFlags(Gui::kBaseFlag_Shown));
    EXPECT_TRUE(B->AreAllFlags(Gui::kBaseFlag_Active | Gui::kBaseFlag_Focusable));

    Gui::TestItemImpl* C = Gui::TestItemImpl::AddEntry(menu.Get(), "A.C", {}, {}, nullptr);
    // The second path finds the existing A instead of making another, so the root still has one
    // child.
    EXPECT_EQ(menu->GetCount(), 1);
    EXPECT_EQ(C->GetOrdinal(), 2);

    // Removing B moves C down, so the next entry's ordinal is free.
    Gui::TestItemImpl::RemoveEntry(menu.Get(), "A.B");
    // A path that leads nowhere is ignored without an assert, as the count at the end shows.
    Gui::TestItemImpl::RemoveEntry(menu.Get(), "A.Missing.B");
    EXPECT_EQ(C->GetOrdinal(), 1);
    // With B gone and C moved to 1, the next ordinal is 2 again; without the move D would share it
    // with C.
    EXPECT_EQ(Gui::TestItemImpl::AddEntry(menu.Get(), "A.D", {}, {}, nullptr)->GetOrdinal(), 2);
    EXPECT_EQ(m_asserts.Count(), 0u);
}

TEST_F(TestItemTest, OpeningSelectsTheFirstOrdinalAndLaysOutByOrdinal)
{
    for (const char* pszPath : {"One", "Two", "Three"}) Gui::TestItemImpl::AddEntry(menu.Get(), pszPath, MakeText("ab"), MakeText("c"), nullptr);
    Gui::TestItemImpl::SetOpen(menu.Get(), kUser, true);
    EXPECT_TRUE(menu->AreAllFlags(Gui::kBaseFlag_Shown | Gui::kTestFlag_Open));
    // Three children, and the first one added sits at index 2, the end.
    EXPECT_EQ(menu->GetChild(2), Entry("One"));
    EXPECT_EQ(Selected(menu.Get()), 1);
    for (int32_t i = 0; i < 3; ++i) EXPECT_TRUE(menu->GetChild(i)->AreAnyFlags(Gui::kBaseFlag_Shown));

    // A column: the first ordinal's row is the highest although it is the last child.
    Gui::Vector2 size;
    // Called for the layout it does; the child positions read below depend on it.
    menu->GetSize(size);
    const float yOne = menu->GetChildPosition(menu->IndexOf(Entry("One"))).y;
    const float yTwo = menu->GetChildPosition(menu->IndexOf(Entry("Two"))).y;
    const float yThree = menu->GetChildPosition(menu->IndexOf(Entry("Three"))).y;
    EXPECT_GT(yOne, yTwo);
    EXPECT_GT(yTwo, yThree);

    // Entries measure (label + value) x 15 + 20 by 19: "ab" and "c" at 0.5 per byte.
    Entry("Two")->GetSize(size);
    // Two bytes measure 1.0 and one byte 0.5, so the width is 1.5 x 15 + 20 = 42.5.
    EXPECT_EQ(size.x, (1.0f + 0.5f) * 15.0f + 20.0f);
    EXPECT_EQ(size.y, 19.0f);
    // The clock has not moved since the menu was opened, so its opening swing is still short of
    // full size.
    EXPECT_LT(menu->GetSwingScale(), 1.0f);
    EXPECT_EQ(m_asserts.Count(), 0u);
}

// Laid out and drawn on every pump, as the closed menu is through a match: hidden, it makes no
// instances only to measure them (they were made and dropped again each pump); shown, it makes
// its own once and keeps them.
TEST_F(TestItemTest, AHiddenMenuMakesNoInstancesAsItIsLaidOutAndAShownOneKeepsItsOwn)
{
    Gui::TestItemImpl::AddEntry(menu.Get(), "One", MakeText("ab"), MakeText("c"), nullptr);
    Gui::Vector2 size;
    // Several rounds, because instances made afresh on each one would not stand out after a single
    // round.
    for (int pump = 0; pump < 3; ++pump) {
        menu->GetSize(size);
        DrawItem(menu.Get());
    }
    EXPECT_TRUE(grm->texts.empty());
    EXPECT_TRUE(grm->sprites.empty());
    // Without instances the label and value count as 0 wide, which leaves 0 x 15 + 20.
    EXPECT_EQ(size.x, 20.0f) << "measured as headless";

    Gui::TestItemImpl::SetOpen(menu.Get(), kUser, true);
    for (int pump = 0; pump < 3; ++pump) {
        menu->GetSize(size);
        DrawItem(menu.Get());
    }
    // Two items with two texts and one background each: 4 and 2, whether drawn once or three
    // times.
    EXPECT_EQ(grm->texts.size(), 4u) << "the menu's and its entry's label and value";
    EXPECT_EQ(grm->sprites.size(), 2u) << "and their backgrounds";
    Entry("One")->GetSize(size);
    EXPECT_EQ(size.x, (1.0f + 0.5f) * 15.0f + 20.0f);
    EXPECT_EQ(m_asserts.Count(), 0u);
}

TEST_F(TestItemTest, HeadlessEntriesMeasureTwentyAndOrdinalsBeyondTheTableAreSkipped)
{
    // SetUp reads the flag, so the fixture is taken down and set up again by hand to leave the
    // resource manager out.
    bHeadless = true;
    TearDown();
    SetUp();
    // Ordinals start at 1, so E0 has 1 and E63 has 64. The single assert expected below is for
    // that last one, which falls outside the layout's table.
    for (int32_t i = 0; i < 64; ++i) Gui::TestItemImpl::AddEntry(menu.Get(), ("E" + std::to_string(i)).c_str(), MakeText("x"), {}, nullptr);
    Gui::TestItemImpl::SetOpen(menu.Get(), kUser, true);
    Gui::Vector2 size;
    Entry("E0")->GetSize(size);
    EXPECT_EQ(size.x, 20.0f);
    menu->GetSize(size);
    EXPECT_TRUE(m_asserts.Saw("Test->m_Ordinal < (sizeof(Menu) / sizeof(Menu[0]))"));
    EXPECT_EQ(m_asserts.Count(), 1u);
}

TEST_F(TestItemTest, ColoursFollowTheOpenStateAndTheHighlight)
{
    Gui::TestItemImpl::AddEntry(menu.Get(), "A.B", MakeText("x"), MakeText("y"), nullptr);
    Gui::TestItemImpl* A = Entry("A");
    // A is drawn on its own without its parent being opened, so it has to be shown by hand.
    A->SetFlags(Gui::kBaseFlag_Shown, 0);
    // The first sprite and text made belong to A, the first item drawn, and both draws use the
    // same instances, so front() keeps naming A's background and label.
    const auto background = [this]() { return grm->sprites.front()->sprites[0].colour; };
    const auto label = [this]() { return grm->texts.front()->colours[0]; };
    // Widened to ints in an array, which compares as a whole and prints as numbers when a check
    // fails.
    const auto rgba = [](XColor4ub c) { return std::array<int, 4>{c.r, c.g, c.b, c.a}; };

    DrawItem(A);
    EXPECT_EQ(rgba(background()), (std::array<int, 4>{0x00, 0x80, 0x80, 0xFF}));
    EXPECT_EQ(rgba(label()), (std::array<int, 4>{0xA0, 0xA0, 0xC4, 0xFF}));
    Gui::TestItemImpl::SetOpen(A, kUser, true);
    // Opening and focus are both applied before the second draw, so the colours below are those of
    // an open and highlighted item.
    Gui::UserEventImpl Gained(Gui::kEvent_FocusGained, A, kUser);
    A->HandleEvent(&Gained);
    DrawItem(A);
    EXPECT_EQ(rgba(background()), (std::array<int, 4>{0x40, 0x40, 0x80, 0xFF}));
    EXPECT_EQ(rgba(label()), (std::array<int, 4>{0xFF, 0xFF, 0xFF, 0xFF}));
    EXPECT_FALSE(Gui::ScreenImpl::IsLayoutValid());
    A->Unload();
}

TEST_F(TestItemTest, NavigationStopsAtTheEndsAndChoosingALeafRunsItsActionAndClosesTheChain)
{
    // The flags go on the root alone; the submenu stays a column, which is why Up and Down move in
    // it.
    menu->SetFlags(Gui::kTestFlag_Bar | Gui::kTestFlag_Horizontal, 0);
    const Gui::Ref<Gui::TestItemImpl> leaf = menu.AddTestEntry("Menu.Leaf", MakeText("Go"), {}, &CountRun);
    menu.AddTestEntry("Menu.Other", {}, {}, &CountRun);
    Gui::TestItemImpl* Sub = Entry("Menu");
    Gui::TestItemImpl::SetOpen(menu.Get(), kUser, true);
    Gui::TestItemImpl::SetOpen(Sub, kUser, true);
    EXPECT_EQ(Selected(Sub), 1);

    // A column: Up on the first and Down on the last change nothing.
    EXPECT_TRUE(Release(leaf.Get(), kChannelUp));
    EXPECT_EQ(Selected(Sub), 1);
    EXPECT_TRUE(Release(leaf.Get(), kChannelDown));
    EXPECT_EQ(Selected(Sub), 2);
    EXPECT_TRUE(Release(Entry("Menu.Other"), kChannelDown));
    EXPECT_EQ(Selected(Sub), 2);

    // Both entries carry CountRun, so the count shows that one action ran, not which one.
    EXPECT_TRUE(Release(leaf.Get(), kChannelSelect));
    EXPECT_EQ(g_ActionRuns, 1);
    for (const Gui::BaseItemImpl* Item : {static_cast<Gui::BaseItemImpl*>(leaf.Get()), static_cast<Gui::BaseItemImpl*>(Sub),
                                          static_cast<Gui::BaseItemImpl*>(menu.Get())})
        EXPECT_FALSE(Item->AreAnyFlags(Gui::kBaseFlag_Shown | Gui::kTestFlag_Open));

    // Kind 1 lets the kill go on; other kinds are consumed.
    Gui::ItemEventImpl Kill(Gui::kEvent_Kill, leaf.Get());
    EXPECT_FALSE(leaf->HandleEvent(&Kill));
    Gui::BaseEventImpl Pump(Gui::kEvent_Pump);
    EXPECT_TRUE(leaf->HandleEvent(&Pump));
    EXPECT_EQ(m_asserts.Count(), 0u);
}

}  // namespace
}  // namespace GuiTest
