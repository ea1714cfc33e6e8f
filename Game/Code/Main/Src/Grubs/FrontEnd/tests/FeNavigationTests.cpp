// Front-end navigation: the channels found by name and the tables that become a form's links for
// the items that can take the focus now.

#include "Grubs/FrontEnd/tests/FeTestSupport.h"

#include "Grubs/FrontEnd/FeNavigation.h"
#include "Grubs/Gui/GuiFormItemImpl.h"
#include "Grubs/Users/InputSystem.h"

namespace FeTest {

namespace {

// Checks how a table of candidate links becomes a form's directional links, and how input channels
// are matched to front-end names. The link tests fill a table, change the flags of the form's
// items, call FeSetupNavigation and read the links back. The links are worked out at the moment of
// that call, so it must be repeated when flags change. Gui::Hash::kSeed stands for an empty link.
// The channel test works on the shared state of InputSystem and has to bind after registering.
constexpr Gui::NavLink kFourLinks[] = {Gui::kNavLink_Up, Gui::kNavLink_Down, Gui::kNavLink_Left, Gui::kNavLink_Right};

// A form "Nav" with the items "Item", "A", "B" and "C", each shown, enabled and selectable.
class FeNavigationTest : public FrontEndTest
{
protected:
    void SetUp() override
    {
        FrontEndTest::SetUp();
        // The screen must be written before Start, which loads what the writer holds.
        AddScreen(writer, "Nav", {}, {"Item", "A", "B", "C"});
        Start();
        form = MakeScreen("Nav");
        ASSERT_TRUE(form);
    }

    void SetFlags(const char* pszChild, uint32_t uSet, uint32_t uClear)
    {
        // The first mask is set and the second cleared. The child must be on the form, as the
        // result of the lookup is not checked.
        form.GetChildById(H(pszChild))->SetFlags(uSet, uClear);
    }

    Gui::Ref<Gui::FormItemImpl> form;
};

TEST_F(FeNavigationTest, TheFirstCandidateThatCanTakeTheFocusNowIsTheLink)
{
    // Candidates are tried in the order they were added: "Missing" is not on the form and is
    // passed over, then "A", then "B".
    FeNavigationTable table;
    table.AddDown(H("Item"), H("Missing"));
    table.AddDown(H("Item"), H("A"));
    table.AddDown(H("Item"), H("B"));
    table.AddUp(H("Item"), H("C"));

    // Each of the three flags missing passes the candidate over.
    for (const uint32_t uFlag : {Gui::kBaseFlag_Shown, Gui::kBaseFlag_Active, Gui::kBaseFlag_Focusable}) {
        SCOPED_TRACE(uFlag);
        SetFlags("A", 0, uFlag);
        FeSetupNavigation(table, form);
        EXPECT_EQ(form.GetLink(Gui::kNavLink_Down, H("Item")), H("B"));
        EXPECT_EQ(form.GetLink(Gui::kNavLink_Up, H("Item")), H("C"));
        // No candidate was given for Left, so that link reads as empty.
        EXPECT_EQ(form.GetLink(Gui::kNavLink_Left, H("Item")), Gui::Hash::kSeed);

        // The same table applied again once the candidate is back.
        SetFlags("A", uFlag, 0);
        // The links do not follow the flags by themselves; only this second call brings "A" back
        // ahead of "B".
        FeSetupNavigation(table, form);
        EXPECT_EQ(form.GetLink(Gui::kNavLink_Down, H("Item")), H("A"));
    }
}

TEST_F(FeNavigationTest, AnItemThatCannotTakeTheFocusKeepsItsLinks)
{
    // All four directions start at "C", so any write to them would show.
    for (const Gui::NavLink link : kFourLinks) form.SetLink(link, H("Item"), H("C"));
    FeNavigationTable table;
    table.AddDown(H("Item"), H("A"));
    table.AddRight(H("Missing"), H("A"));

    SetFlags("Item", 0, Gui::kBaseFlag_Shown);
    FeSetupNavigation(table, form);
    for (const Gui::NavLink link : kFourLinks) EXPECT_EQ(form.GetLink(link, H("Item")), H("C"));
    // A table row for an item that is not on the form must not create an entry there.
    EXPECT_EQ(form.FindNavEntry(H("Missing")), nullptr);

    // A null form is left alone.
    SetFlags("Item", Gui::kBaseFlag_Shown, 0);
    // "Item" can take the focus again, so with the real form Down would now become "A". It stays
    // at "C" because the form passed is null.
    FeSetupNavigation(table, Gui::Ref<Gui::FormItemImpl>());
    EXPECT_EQ(form.GetLink(Gui::kNavLink_Down, H("Item")), H("C"));
}

TEST_F(FeNavigationTest, WithEveryCandidateHiddenTheFourLinksAreEmptiedAndTheFifthKept)
{
    // The old links to "C" must not survive: an item that can take the focus has its four
    // directions rewritten, even when no candidate qualifies.
    for (const Gui::NavLink link : kFourLinks) form.SetLink(link, H("Item"), H("C"));
    form.SetLink(Gui::kNavLink_Fifth, H("Item"), H("C"));
    FeNavigationTable table;
    table.AddUp(H("Item"), H("A"));
    table.AddDown(H("Item"), H("B"));
    table.AddLeft(H("Item"), H("A"));
    table.AddRight(H("Item"), H("B"));

    SetFlags("A", 0, Gui::kBaseFlag_Shown);
    SetFlags("B", 0, Gui::kBaseFlag_Shown);
    FeSetupNavigation(table, form);
    for (const Gui::NavLink link : kFourLinks) EXPECT_EQ(form.GetLink(link, H("Item")), Gui::Hash::kSeed);
    EXPECT_EQ(form.GetLink(Gui::kNavLink_Fifth, H("Item")), H("C"));
}

TEST(FeNavigationTableTest, EntriesKeepTheirOrderAndDuplicateCandidatesTheirCopies)
{
    FeNavigationTable table;
    // Returns the index of the item's row, adding the row when it is new. "Second" gets row 1 from
    // AddLeft, and AddRight finds row 0 again.
    EXPECT_EQ(table.FindOrAdd(H("First")), 0u);
    table.AddLeft(H("Second"), H("First"));
    table.AddLeft(H("Second"), H("First"));
    table.AddRight(H("First"), H("Second"));
    EXPECT_EQ(table.FindOrAdd(H("Second")), 1u);

    ASSERT_EQ(table.GetEntries().size(), 2u);
    EXPECT_EQ(table.GetEntries()[0].uItem, H("First"));
    EXPECT_EQ(table.GetEntries()[0].Right, std::vector<uint32_t>{H("Second")});
    EXPECT_EQ(table.GetEntries()[1].Left, (std::vector<uint32_t>{H("First"), H("First")}));
    EXPECT_TRUE(table.GetEntries()[1].Up.empty());

    table.Clear();
    EXPECT_TRUE(table.GetEntries().empty());
}

TEST(FeNavigationChannelTest, ChannelsAreFoundByNameAndAnUnregisteredOneIsMinusOne)
{
    InputSystem::Initialise();
    InputSystem::RegisterChannel("Fire");
    // Registered in lower case but still expected as NavigateUp, so names are matched without
    // regard to case.
    InputSystem::RegisterChannel("navigateup");
    InputSystem::RegisterChannel("NavigatePageDown");
    // The short name is no front-end channel.
    InputSystem::RegisterChannel("PageUp");
    // Binding looks up the channels registered so far, so it has to come after them.
    FeBindNavigationActions();

    for (uint32_t i = 0; i < kFeChannelCount; ++i) {
        const auto eChannel = static_cast<FeNavigationChannel>(i);
        // Indices follow the order of registration. "PageUp" takes index 3, which no front-end
        // channel may report.
        const int32_t nExpected = eChannel == kFeChannel_Fire               ? 0
                                  : eChannel == kFeChannel_NavigateUp       ? 1
                                  : eChannel == kFeChannel_NavigatePageDown ? 2
                                                                            : -1;
        EXPECT_EQ(FeGetNavigationChannel(eChannel), nExpected) << FeGetNavigationChannelName(eChannel);
    }
    EXPECT_STREQ(FeGetNavigationChannelName(kFeChannel_LeftClick), "LeftClick");
    InputSystem::Shutdown();
    // Binding again after the shutdown replaces the indices found above, which would otherwise
    // carry over into later tests.
    FeBindNavigationActions();
}

}  // namespace

}  // namespace FeTest
