/*
 * Checks how grids stack their children, how forms choose the page they show, and how navigation
 * events move each user's selection along a form's links. Items come either from records written
 * into a GUI file in memory or straight from MakeNamed, and events enter through an item's own
 * HandleEvent, so the route up through the parent forms is tested too. The form's link map is also
 * tested alone, because its rules for empty links decide what a form does with an event. The
 * shared m_asserts records the asserts raised, so a test can require none or one exact text.
 */
#include "Grubs/Gui/tests/GuiCoreTestSupport.h"

#include "Grubs/Gui/FormNavMap.h"
#include "Grubs/Gui/GuiBaseItem.h"
#include "Grubs/Gui/GuiFormItemImpl.h"
#include "Grubs/Gui/GuiGridItem.h"
#include "Grubs/Gui/GuiGridItemImpl.h"

#include <gtest/gtest.h>

#include <bit>
#include <string>
#include <vector>

namespace {

using GuiTest::ItemTest;
using GuiTest::kFocusable;
using GuiTest::kShownActive;
using Record = Gui::DataFileWriter::Record;

const uint32_t kGuiFormId = Gui::Hash::Of("Screen");

class GuiFormTest : public ItemTest
{
protected:
    void SetUp() override
    {
        ItemTest::SetUp();
        GuiTest::RegisterListFactories();
    }

    // A navigation event of the kind about the item, raised where the item's widget would.
    static bool Navigate(Gui::BaseItemImpl* Item, int32_t Kind, int32_t User = 0)
    {
        // The event lives on the stack, so it exists only while HandleEvent runs.
        Gui::UserEventImpl Event(Kind, Item, User);
        return Item->HandleEvent(&Event);
    }
};

TEST_F(GuiFormTest, GridsStackTheirShownChildrenAlongARow)
{
    // Expected holds the positions of children 10, 20 and 30 wide and 1, 2 and 3 high; (-5, -5)
    // means the grid left the child where it was.
    struct Row
    {
        uint32_t uFlags;
        bool bHideMiddle;
        Gui::Vector2 Expected[3];
    };
    // Stacking from the end subtracts each child's own size first: 100 - 10 = 90, 90 - 20 = 70, 70
    // - 30 = 40. A hidden child takes no room, so the third child lands at 10 instead of 30, or at
    // 49 - 3 = 46 in the vertical case from the end. With both directions set, horizontal wins;
    // with neither, nothing moves.
    const std::vector<Row> rows = {
        {Gui::kBaseFlag_StackHorizontal, false, {{0, 0}, {10, 0}, {30, 0}}},
        {Gui::kBaseFlag_StackHorizontal | Gui::kBaseFlag_StackFromEnd, false, {{90, 0}, {70, 0}, {40, 0}}},
        {Gui::kBaseFlag_StackHorizontal, true, {{0, 0}, {-5, -5}, {10, 0}}},
        {Gui::kBaseFlag_StackVertical, false, {{0, 0}, {0, 1}, {0, 3}}},
        {Gui::kBaseFlag_StackVertical | Gui::kBaseFlag_StackFromEnd, true, {{0, 49}, {-5, -5}, {0, 46}}},
        {Gui::kBaseFlag_StackVertical | Gui::kBaseFlag_StackHorizontal, false, {{0, 0}, {10, 0}, {30, 0}}},
        {0, false, {{-5, -5}, {-5, -5}, {-5, -5}}},
    };
    for (const Row& row : rows) {
        Gui::Ref<Gui::GridItemImpl> grid(new Gui::GridItemImpl);
        // SetFlags takes the flags to set and then the flags to clear, which is how the middle
        // child is hidden further down.
        grid->SetFlags(row.uFlags, 0);
        grid->SetSize(100.0f, 50.0f);
        for (int i = 0; i < 3; ++i) {
            const float w = 10.0f * static_cast<float>(i + 1);
            grid->Add(GuiTest::MakeNamed<Gui::BaseItemImpl>("Cell", Gui::kBaseFlag_Shown, w, w / 10.0f).Get());
            // No stacking in the table can produce this position, so it marks a child that was not
            // placed.
            grid->SetChildPosition(i, {-5.0f, -5.0f});
            // A quarter turn makes m01 -1, which would be lost if stacking rewrote the whole
            // layout and not just the position.
            grid->SetChildRotation(i, 90.0f);
        }
        if (row.bHideMiddle) grid->GetChild(1)->SetFlags(0, Gui::kBaseFlag_Shown);
        Gui::ScreenImpl::RecycleHitRegions();
        Gui::Vector2 size;
        // The positions are read after GetSize, and the size stays at 100 x 50 because the grid
        // has no fit flag.
        grid->GetSize(size);
        EXPECT_EQ(size, (Gui::Vector2{100.0f, 50.0f}));
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(grid->GetChildPosition(i), row.Expected[i]) << row.uFlags << " child " << i;
            EXPECT_EQ(grid->GetLayout(i)->m01, -1.0f);  // the matrix stays
        }
        EXPECT_TRUE(Gui::ScreenImpl::IsLayoutValid());
    }

    // Nested grids stack first, so a row of rows takes their fitted sizes.
    Gui::Ref<Gui::GridItemImpl> outer(new Gui::GridItemImpl);
    outer->SetFlags(Gui::kBaseFlag_StackHorizontal, 0);
    Gui::Ref<Gui::GridItemImpl> inner(new Gui::GridItemImpl);
    inner->SetFlags(Gui::kBaseFlag_Shown | Gui::kBaseFlag_FitParent | Gui::kBaseFlag_StackHorizontal, 0);
    inner->Add(GuiTest::MakeNamed<Gui::BaseItemImpl>("Cell", Gui::kBaseFlag_Shown, 7.0f, 1.0f).Get());
    inner->Add(GuiTest::MakeNamed<Gui::BaseItemImpl>("Cell", Gui::kBaseFlag_Shown, 3.0f, 1.0f).Get());
    outer->SetSize(40.0f, 5.0f);
    outer->Add(inner.Get());
    outer->Add(GuiTest::MakeNamed<Gui::BaseItemImpl>("Cell", Gui::kBaseFlag_Shown, 1.0f, 1.0f).Get());
    Gui::Vector2 size;
    // Only the outer grid is asked for its size, yet the inner grid's cells must be placed as
    // well.
    outer->GetSize(size);
    EXPECT_EQ(inner->GetChildPosition(1), (Gui::Vector2{7.0f, 0.0f}));
    // The inner cells add up to 10, but the inner grid is fitted to its parent's width of 40, so
    // the next cell starts at 40.
    EXPECT_EQ(outer->GetChildPosition(1), (Gui::Vector2{40.0f, 0.0f}));
    EXPECT_EQ(m_asserts.Count(), 0u);
}

TEST_F(GuiFormTest, AFormShowsOnePageAndMovesTheFocusPathToItsTarget)
{
    for (const std::endian order : {std::endian::little, std::endian::big}) {
        for (const bool bShowAll : {false, true}) {
            Gui::DataFileWriter writer(order);
            const uint32_t uFlags = kShownActive | (bShowAll ? Gui::kBaseFlag_FormShowAll : 0u);
            // The form's record is its base part, the child count, the children, a closing U32 and
            // then the link table. The third child is itself a list with two children and its own
            // closing U32, so the two zeros after "Next" end the page and then the form.
            Record& record = GuiTest::WriteBase(writer.AddItem(kGuiFormId, Gui::FormItemImpl::g_TypeId), kGuiFormId, uFlags).U32(3);
            GuiTest::WriteLeafChild(record, Gui::Hash::Of("Title"));
            GuiTest::WriteLeafChild(record, Gui::Hash::Of("Page2"));
            GuiTest::WriteBase(GuiTest::WriteChildIds(record, Gui::GridItemImpl::g_TypeId), Gui::Hash::Of("Page3"), kShownActive).U32(2);
            GuiTest::WriteLeafChild(record, Gui::Hash::Of("Back"));
            GuiTest::WriteLeafChild(record, Gui::Hash::Of("Next")).U32(0);
            record.U32(0);
            record.U32(2);
            // An entry is six U32s: the item and its five links, of which the second is down and
            // the fourth is right. Both 0 and 5381 stand for no link.
            record.U32(Gui::Hash::Of("Title")).U32(0).U32(Gui::Hash::Of("Next")).U32(5381).U32(5381).U32(0);
            record.U32(Gui::Hash::Of("Back")).U32(Gui::Hash::Of("Title")).U32(0).U32(0).U32(Gui::Hash::Of("Next")).U32(0);
            ASSERT_TRUE(GuiTest::LoadGuiFile(writer));
            Gui::Ref<Gui::FormItemImpl> form;
            Gui::BaseItem::Create(nullptr, form, kGuiFormId);
            ASSERT_FALSE(form.IsEmpty());
            ASSERT_EQ(form->GetNavMap().GetCount(), 2);
            EXPECT_EQ(form.GetLink(Gui::kNavLink_Down, Gui::Hash::Of("Title")), Gui::Hash::Of("Next"));
            EXPECT_EQ(form.GetLink(Gui::kNavLink_Right, Gui::Hash::Of("Back")), Gui::Hash::Of("Next"));
            // Gives one character per child in order, so "100" means that only the first page is
            // shown.
            const auto shown = [&] {
                std::string s;
                for (int32_t i = 0; i < form->GetCount(); ++i) s += form->GetChild(i)->AreAnyFlags(Gui::kBaseFlag_Shown) ? '1' : '0';
                return s;
            };
            // The third page is written with the shown flag, yet it starts hidden unless the form
            // shows all its pages.
            EXPECT_EQ(shown(), bShowAll ? "111" : "100");

            // Down from the title: the focus path leads through the third page to "Next".
            Gui::BaseItemImpl* title = form->GetChild(0);
            // "Next" is not a direct child of the form, so the form has to find the page that
            // contains it and select at both levels.
            EXPECT_TRUE(Navigate(title, Gui::kEvent_NavigateDown, 2));
            Gui::ListItemImpl* page3 = static_cast<Gui::ListItemImpl*>(form->GetChild(2));
            // User 2 now has page 2 in the form and child 1 in that page. Selections are kept per
            // user, so user 0 still has none, which is -1.
            EXPECT_EQ(form->GetUserIndex(2), 2);
            EXPECT_EQ(page3->GetUserIndex(2), 1);
            EXPECT_EQ(page3->GetUserIndex(0), -1);
            EXPECT_EQ(shown(), bShowAll ? "111" : "001");
            EXPECT_EQ(m_asserts.Count(), 0u);
            // Every pass loads its own file, so the library is closed before the next one is
            // parsed.
            Gui::DataLibImpl::Done();
        }
    }
}

TEST_F(GuiFormTest, NavigationFollowsTheMapOrLeavesTheForm)
{
    Gui::Ref<Gui::FormItemImpl> outer = GuiTest::MakeNamed<Gui::FormItemImpl>("Outer", kShownActive | Gui::kBaseFlag_FormShowAll);
    Gui::Ref<Gui::FormItemImpl> inner = GuiTest::MakeNamed<Gui::FormItemImpl>("Inner", kShownActive | Gui::kBaseFlag_FormShowAll);
    Gui::Ref<Gui::BaseItemImpl> a = GuiTest::MakeNamed<Gui::BaseItemImpl>("A", kFocusable);
    Gui::Ref<Gui::BaseItemImpl> b = GuiTest::MakeNamed<Gui::BaseItemImpl>("B", kFocusable);
    Gui::Ref<Gui::BaseItemImpl> c = GuiTest::MakeNamed<Gui::BaseItemImpl>("C", kFocusable);
    inner->Add(a.Get());
    inner->Add(b.Get());
    outer->Add(inner.Get());
    outer->Add(c.Get());
    // Links both ways: down from a leads to b, and up from b leads to a. The link calls go through
    // the Ref itself, the others through the item.
    inner.LinkUpDown(a.GetId(), b.GetId());
    outer.SetLink(Gui::kNavLink_Right, inner.GetId(), c.GetId());
    outer.SetLink(Gui::kNavLink_Left, c.GetId(), inner.GetId());

    std::vector<std::string> heard;
    // Notes the event's kind and whether it is about the item that hears it. The class is tested
    // before the cast because a plain event has no item to ask for. Only an offer of focus is
    // answered with true, so the other events carry on along their normal route.
    const GuiTest::Reaction hear = [&](Gui::BaseItemImpl* Item, Gui::BaseEventImpl* Event) {
        const bool bSelf = Event->IsKindOf(Gui::UserEventImpl::g_TypeId) && static_cast<Gui::UserEventImpl*>(Event)->GetItem() == Item;
        heard.push_back(std::to_string(Event->GetKind()) + (bSelf ? " self" : " other"));
        return Event->GetKind() == Gui::kEvent_FocusOffered;
    };
    GuiTest::React(inner.Get(), hear);

    struct Row
    {
        const char* pszCase;
        Gui::BaseItemImpl* From;
        int32_t nKind;
        bool bHandled;
        int32_t nInnerIndex;  // user 1's selections afterwards
        int32_t nOuterIndex;
        std::vector<std::string> Heard;  // by the inner form's handler
    };
    // The rows share the same forms and run in order, so selections carry over. The inner index
    // goes to 1 and back to 0, and the outer index stays -1 until the third row moves it to c. An
    // empty fifth link is reported as handled without the inner form hearing anything, unlike the
    // empty right link.
    const std::vector<Row> rows = {
        {"linked", a.Get(), Gui::kEvent_NavigateDown, true, 1, -1, {}},
        {"linked back", b.Get(), Gui::kEvent_NavigateUp, true, 0, -1, {}},
        // An empty link: the inner form hears it about itself, and the outer form moves on.
        {"leaving", a.Get(), Gui::kEvent_NavigateRight, true, 0, 1, {"22 self"}},
        // The inner form is offered the focus and takes it.
        {"into the inner form", c.Get(), Gui::kEvent_NavigateLeft, true, 0, 0, {"18 other"}},
        // An empty link in the outermost form goes to the root, which answers false.
        {"empty at the top", c.Get(), Gui::kEvent_NavigateDown, false, 0, 0, {}},
        {"fifth link, empty", a.Get(), Gui::kEvent_NavigateFifth, true, 0, 0, {}},
    };
    for (const Row& row : rows) {
        heard.clear();
        EXPECT_EQ(Navigate(row.From, row.nKind, 1), row.bHandled) << row.pszCase;
        EXPECT_EQ(inner->GetUserIndex(1), row.nInnerIndex) << row.pszCase;
        EXPECT_EQ(outer->GetUserIndex(1), row.nOuterIndex) << row.pszCase;
        EXPECT_EQ(heard, row.Heard) << row.pszCase;
    }

    // A navigation kind in an event of another class takes the default route.
    heard.clear();
    // Although a has a down link to b, the selection stays at 0, since the map is followed only
    // for user events.
    Gui::BaseEventImpl notAUserEvent(Gui::kEvent_NavigateDown);
    EXPECT_FALSE(a->HandleEvent(&notAUserEvent));
    EXPECT_EQ(heard, (std::vector<std::string>{"20 other"}));
    EXPECT_EQ(inner->GetUserIndex(1), 0);

    // A sub-form that refuses the focus changes no selection.
    const GuiTest::Reaction refuse = [&](Gui::BaseItemImpl*, Gui::BaseEventImpl* Event) { return Event->GetKind() != Gui::kEvent_FocusOffered; };
    GuiTest::React(inner.Get(), refuse);
    // Starts user 3 on c, so that a move wrongly made by either call below would show as a changed
    // index.
    outer->SetUserIndex(3, 1);
    outer->MoveFocus(c.Get(), inner.GetId(), 3);
    outer->MoveFocus(c.Get(), Gui::Hash::Of("Nowhere"), 3);
    EXPECT_EQ(outer->GetUserIndex(3), 1);
    EXPECT_EQ(inner->GetUserIndex(3), -1);
    EXPECT_EQ(m_asserts.Count(), 0u);
    // The children are removed while the test still holds references to them.
    outer->RemoveAll();
    inner->RemoveAll();
}

TEST_F(GuiFormTest, TheMapKeepsOneEntryPerItemWhileItHasALink)
{
    Gui::FormNavMap map;
    // Clearing with 0 or 5381 an item that has no entry must neither add one nor allocate storage.
    map.SetLink(Gui::kNavLink_Up, 1, 5381);
    map.SetLink(Gui::kNavLink_Up, 1, 0);
    EXPECT_EQ(map.GetCount(), 0);
    EXPECT_EQ(map.GetCapacity(), 0);

    for (uint32_t id = 1; id <= 17; ++id) map.SetLink(Gui::kNavLink_Left, id, 100 + id);
    EXPECT_EQ(map.GetCount(), 17);
    EXPECT_EQ(map.GetCapacity(), 32);
    // This refers into the map's storage and is read before the next SetLink. Item 17 is the last
    // entry, the very one that moves when item 3 is removed below.
    const Gui::NavEntry& made = *map.Find(17);
    EXPECT_EQ(made.Links[Gui::kNavLink_Left], 117u);
    for (const Gui::NavLink link : {Gui::kNavLink_Up, Gui::kNavLink_Down, Gui::kNavLink_Right, Gui::kNavLink_Fifth})
        EXPECT_EQ(made.Links[link], Gui::Hash::kSeed);
    // An item without an entry gives 0, while an unset link inside an entry holds kSeed.
    EXPECT_EQ(map.GetLink(Gui::kNavLink_Up, 99), 0u);

    // Clearing an entry's last link removes it; the last entry takes its place.
    map.SetLink(Gui::kNavLink_Fifth, 3, 42);
    map.SetLink(Gui::kNavLink_Left, 3, 0);
    EXPECT_NE(map.Find(3), nullptr);
    map.SetLink(Gui::kNavLink_Fifth, 3, 5381);
    EXPECT_EQ(map.Find(3), nullptr);
    EXPECT_EQ(map.GetCount(), 16);
    // Item 3 was at index 2, and item 17 now fills that slot. Order is therefore not kept across
    // removals, and the capacity does not shrink.
    EXPECT_EQ(map.begin()[2].Item, 17u);
    EXPECT_EQ(map.GetCapacity(), 32);
}

TEST_F(GuiFormTest, HostileEntryCountsAreRefused)
{
    Gui::DataFileWriter writer;
    Record& record = GuiTest::WriteBase(writer.AddItem(kGuiFormId, Gui::FormItemImpl::g_TypeId), kGuiFormId, kShownActive).U32(1);
    GuiTest::WriteLeafChild(record, Gui::Hash::Of("Only")).U32(0);
    // An entry takes 24 bytes, and 0x20000000 * 24 is 3 * 2^32, which wraps to 0 in 32 bits and
    // would pass a size check done at that width. Only 8 bytes really follow the count.
    record.U32(0x20000000).U32(1).U32(2);
    ASSERT_TRUE(GuiTest::LoadGuiFile(writer));
    Gui::Ref<Gui::FormItemImpl> form;
    Gui::BaseItem::Create(nullptr, form, kGuiFormId);
    ASSERT_FALSE(form.IsEmpty());
    // The children read before the bad count are kept; only the link table is dropped, before any
    // storage is reserved for it.
    EXPECT_EQ(form->GetCount(), 1);
    EXPECT_EQ(form->GetNavMap().GetCapacity(), 0);
    ASSERT_EQ(m_asserts.Count(), 1u);
    // The text of the condition is compared exactly, so rewording that assert means changing this
    // line as well.
    EXPECT_EQ(m_asserts.Entries()[0].condition, "Count * kNavEntrySize <= Cursor.m_Size");
    EXPECT_EQ(m_asserts.Entries()[0].file, "GuiFormItemImpl");
}

}  // namespace
