// The equipment panel's logic: the buttons' looks by list and filter stack, the stack itself, the
// toggle grid and the row hot-keys, a choice handed to its filter in the logical update and the
// close that follows, the shop's purchases and what it refuses, and received choices and purchases
// from senders who do not play the current team.

#include "HudElementTestSupport.h"

#include "Grubs/tests/CallLog.h"
#include "Grubs/tests/SoundTestSupport.h"
#include "Grubs/tests/UsersTestSupport.h"

#include "Grubs/Flow/tests/TallyTestAnalytics.h"

#include "Grubs/Gadgets/EquipFilter.h"
#include "Grubs/Game/GameHooks.h"
#include "Grubs/Flow/UISettings.h"
#include "Grubs/Hud/HudDamageNumbers.h"
#include "Grubs/Hud/HudEquipPanel.h"
#include "Grubs/Hud/HudFuseTime.h"
#include "Grubs/Hud/HudMan.h"
#include "Grubs/Physics/PhysicsDefs.h"

#include "app/QelTaskAppBase.h"

#include "XBase/QelClassManager.h"
#include "XBase/QelmoImpl.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

namespace {

using HudTest::HudElementTest;
using View = HudEquipPanel::eViewMode;

constexpr const char* kPanelSettings = "EquipToolTipShowDelay = 0.5; EquipToolTipHideDelay = 2.25;";

// The panel lives strictly inside the base fixture's set-up: made after the base's SetUp, and shut
// down and destroyed before the base's TearDown, so the team logic the base provides outlasts it.
class HudEquipPanelTest : public HudElementTest
{
protected:
    void SetUp() override
    {
        HudElementTest::SetUp();
        pPanel = Make<HudEquipPanel>(kPanelSettings);
    }
    void TearDown() override
    {
        pPanel->Shutdown();
        pPanel.reset();
        // The hooks do not belong to the panel and would outlive the test. Clearing them here, not
        // in the test body, also covers a test that ends early on a failed ASSERT, so no later
        // panel reads this test's records.
        GetGameHooks().pfnRecvEquip = nullptr;
        GetGameHooks().pfnRecvShopPurchase = nullptr;
        HudElementTest::TearDown();
    }
    // Every item of the current team usable: ammo 3, no delay, through the team logic.
    void MakeAllUsable()
    {
        // Ids start at 1, since 0 stands for an empty cell in the toggle grid.
        for (uint32_t e = 1; e < kEquip_Max; ++e) {
            teams->SetAmmo(0, e, 3);
            teams->SetDelay(0, e, 0);
        }
    }
    // Reset by hand in TearDown: left to the member's own destructor, the panel would be destroyed
    // only after the base had been torn down.
    std::unique_ptr<HudEquipPanel> pPanel;
};

// The list entry is judged first, and an item it calls delayed stays delayed even under a taking
// filter. Only an item the list finds usable is put to the filters, from the top of the stack
// down, until one of them decides.
TEST_F(HudEquipPanelTest, ShowsEachButtonByTheListThenTheFiltersFromTheTop)
{
    EXPECT_EQ(pPanel->GetToolTipShowDelay(), 500u);
    EXPECT_EQ(pPanel->GetToolTipHideDelay(), 2250u);
    for (int32_t e = 0; e < static_cast<int32_t>(kEquip_Max); ++e)
        EXPECT_EQ(pPanel->GetEquipState(e), View::kView_Delayed) << "the list starts delayed: " << e;

    // A reference into the panel's own list, so each case can set the raw entry directly without
    // going through the team logic.
    EquipPanelCell::Entry& entry = pPanel->GetList().m_Entries[kEquip_Grenade];
    const int32_t kNone = -1;
    const struct
    {
        uint8_t allowed;
        int32_t ammo, delay;
        uint8_t locked;
        // As the cases show, 1 refuses, 2 has no opinion and passes the question down, and 0 and 3
        // both end the walk with the item usable. With {1, 2} the top passes and the bottom
        // refuses, giving Blocked; with {2, 2} nobody objects, giving Usable.
        int32_t bottom, top;  // filter states, kNone for no filter
        int32_t view;
    } cases[] = {
        {1, 2, 0, 0, kNone, kNone, View::kView_Usable},
        {1, 0, 0, 0, kNone, kNone, View::kView_Empty},
        {0, 2, 0, 0, kNone, kNone, View::kView_NotAllowed},
        {1, 2, 0, 1, kNone, kNone, View::kView_Blocked},
        {1, 2, 3, 0, kNone, kNone, View::kView_Delayed},
        {1, 2, 0, 0, 1, 2, View::kView_Blocked},   // no opinion asks the filter below
        {1, 2, 0, 0, 3, 1, View::kView_Blocked},   // refused on top, over a lower taker
        {1, 2, 0, 0, 1, 3, View::kView_Usable},    // a taker ends the walk
        {1, 2, 0, 0, 1, 0, View::kView_Usable},
        {1, 2, 0, 0, 2, 2, View::kView_Usable},
        {1, 2, 4, 0, 0, kNone, View::kView_Delayed},
    };
    for (const auto& c : cases) {
        // The values follow the entry's member order; the second member is 0 in every case and has
        // no column in the table.
        entry = {c.allowed, 0, c.ammo, c.delay, c.locked};
        // The stack keeps the filters' addresses, not copies, so both must come off it before they
        // go out of scope at the end of the round.
        EquipFilter bottom, top;
        if (c.bottom != kNone) {
            bottom.Set(kEquip_Grenade, c.bottom);
            pPanel->PushFilter(bottom);
        }
        if (c.top != kNone) {
            top.Set(kEquip_Grenade, c.top);
            pPanel->PushFilter(top);
        }
        // The pointer difference prints the index of the failing case.
        EXPECT_EQ(pPanel->GetEquipState(kEquip_Grenade), c.view) << &c - cases;
        // Called for both filters even where a case pushed only one or none: removing a filter
        // that is not on the stack changes nothing.
        pPanel->RemoveFilter(top);
        pPanel->RemoveFilter(bottom);
    }
    // The capture starts only now, for the one call meant to assert: kEquip_Max is one past the
    // last id, and it is answered as Empty as well as reported.
    QelAssertCapture asserts;
    EXPECT_EQ(pPanel->GetEquipState(kEquip_Max), View::kView_Empty);
    EXPECT_TRUE(asserts.Saw("(0 <= EquipID) && (EquipID < kEquip_Max)"));
}

TEST_F(HudEquipPanelTest, KeepsAStackOfFourFiltersInOrder)
{
    // Filters are told apart by address, so five default ones with equal contents are enough to
    // check the order.
    EquipFilter a, b, c, d, e;
    pPanel->PushFilter(a);
    pPanel->PushFilter(b);
    // Pushing a filter already on the stack moves it: [a, b] becomes [b, a], not [a, b, a].
    pPanel->PushFilter(a);
    ASSERT_EQ(pPanel->GetFilterCount(), 2u) << "one copy";
    EXPECT_EQ(pPanel->GetFilter(1), &a) << "moved to the top";
    pPanel->PushFilter(c);
    pPanel->PushFilter(d);
    // A removal from the middle closes the gap and keeps the order: [b, a, c, d] becomes [b, a,
    // d].
    pPanel->RemoveFilter(c);
    EXPECT_EQ(pPanel->GetFilterCount(), 3u);
    EXPECT_EQ(pPanel->GetFilter(0), &b);
    EXPECT_EQ(pPanel->GetFilter(1), &a);
    EXPECT_EQ(pPanel->GetFilter(2), &d);
    pPanel->RemoveFilter(e);
    EXPECT_EQ(pPanel->GetFilterCount(), 3u) << "not on the stack: nothing";
    // Back to four with [b, a, d, c], so the next push meets the limit. The refusal leaves c on
    // top instead of replacing it.
    pPanel->PushFilter(c);
    {
        QelAssertCapture asserts;
        pPanel->PushFilter(e);
        EXPECT_TRUE(asserts.Saw("m_Stack + 1 != kFilter_Max"));
    }
    EXPECT_EQ(pPanel->GetFilterCount(), 4u) << "a fifth is refused";
    EXPECT_EQ(pPanel->GetFilter(3), &c);
    // Setting a filter replaces the whole stack, so it works even when the stack is full.
    pPanel->SetFilter(e);
    EXPECT_EQ(pPanel->GetFilterCount(), 1u);
    EXPECT_EQ(pPanel->GetFilter(0), &e);
}

TEST_F(HudEquipPanelTest, ARowHotKeyTakesTheNextUsableItemAfterTheHeldOneAndWraps)
{
    MakeAllUsable();
    teams->SetEquipPanelType(0, 0);
    // Row 0 of the first layout: slots 0, 8 ... 48, one a column.
    const int32_t row0[] = {kEquip_Bazooka, kEquip_HomingMissile, kEquip_MegaMortar, kEquip_RisingPunch,
                            kEquip_BaseballBat, kEquip_FlameOrb, kEquip_Prod, 0, 0};
    // The held item sits in column 1, so the search starts at column 2 and finds the mega mortar
    // there.
    pPanel->SetHeldEquip(kEquip_HomingMissile);
    EXPECT_EQ(pPanel->SelectFromRow(0), kEquip_MegaMortar);
    // The grid is built by the hot-key itself. The two trailing zeros matter: columns 7 and 8 of
    // this row are empty and the search has to step over them.
    for (uint32_t x = 0; x < HudEquipPanel::kMaxEquipToggleColumns; ++x) EXPECT_EQ(pPanel->GetToggle(0, x), row0[x]) << x;
    // In this layout slots 0 to 55 fill rows 0 to 7 over seven columns, slot s going to row s % 8
    // and column s / 8. Slot 56 therefore opens row 8 at column 0.
    EXPECT_EQ(pPanel->GetToggle(8, 0), kEquip_Wanderer) << "slot 56 starts row 8";
    EXPECT_EQ(pPanel->GetPendingSelection(), kEquip_MegaMortar);
    EXPECT_EQ(pPanel->SelectFromRow(0), kEquip_MegaMortar) << "pending: the same answer, nothing new";
    // A pending choice blocks a new one, so every further hot-key check needs a logical update in
    // between to clear it.
    pPanel->LogicalUpdate(0);  // no filter: the choice is dropped
    pPanel->SetHeldEquip(kEquip_Prod);
    // The held item is in column 6; columns 7 and 8 are empty, so the search comes round to column
    // 0.
    EXPECT_EQ(pPanel->SelectFromRow(0), kEquip_Bazooka) << "past column 8 it wraps";
    pPanel->LogicalUpdate(0);
    // With the item in column 0 delayed, a search starting there has to pass over it and answer
    // with column 1.
    teams->SetDelay(0, kEquip_Bazooka, 2);
    pPanel->SetHeldEquip(kEquip_Nothing);
    EXPECT_EQ(pPanel->SelectFromRow(0), kEquip_HomingMissile) << "a held item off the row starts at column 0";
    pPanel->LogicalUpdate(0);

    // Zero ammo makes the whole row unusable; the zeros in the array are empty cells, not items,
    // and are skipped.
    for (const int32_t e : row0)
        if (e != 0) teams->SetAmmo(0, static_cast<uint32_t>(e), 0);
    // A search that goes all the way round without a hit returns -1 and must leave nothing
    // pending.
    EXPECT_EQ(pPanel->SelectFromRow(0), -1);
    EXPECT_EQ(pPanel->GetPendingSelection(), HudEquipPanel::kNoSelection);
    QelAssertCapture asserts;
    // Row 12 is one past the end: the last check of this test reads row 11 as a valid row.
    EXPECT_EQ(pPanel->SelectFromRow(12), -1);
    EXPECT_TRUE(asserts.Saw("uGadgetRow >= 0 && uGadgetRow < kMaxEquipToggleRows"));

    // The second layout: five a row from slot 5; slots 0 to 4 have no hot-key.
    teams->SetEquipPanelType(0, 1);
    // Called only to have the grid rebuilt for the new layout; its answer does not matter. From
    // slot 5 on, a slot s goes to row (s - 5) / 5 and column (s - 5) % 5, so slot 64 gives 59,
    // which is row 11 and column 4.
    pPanel->SelectFromRow(0);
    EXPECT_EQ(pPanel->GetToggle(0, 0), kEquip_Bazooka);
    EXPECT_EQ(pPanel->GetToggle(0, 3), kEquip_SentryGun) << "slot 8";
    EXPECT_EQ(pPanel->GetToggle(0, 4), kEquip_Knockout) << "slot 9";
    EXPECT_EQ(pPanel->GetToggle(11, 4), kEquip_Teleshield) << "slot 64";
}

// The row of an equipment follows the current team's layout, the grid built on the way.
TEST_F(HudEquipPanelTest, AnEquipmentsRowIsFoundInTheCurrentLayout)
{
    teams->SetEquipPanelType(0, 0);
    EXPECT_EQ(pPanel->FindToggleRow(kEquip_MegaMortar), 0) << "asked before any hot-key";
    EXPECT_EQ(pPanel->FindToggleRow(kEquip_Wanderer), 8);
    // The grid has empty cells, yet asking for no equipment must not match one of them.
    EXPECT_EQ(pPanel->FindToggleRow(kEquip_Nothing), -1);
    // No hot-key is pressed after the switch, so the lookup has to notice the new layout by itself
    // and not answer from the old grid.
    teams->SetEquipPanelType(0, 1);
    EXPECT_EQ(pPanel->FindToggleRow(kEquip_Teleshield), 11);
    EXPECT_EQ(pPanel->FindToggleRow(kEquip_Knockout), 0);
}

// A choice looks for its taker from the bottom of the stack up, the opposite direction to the walk
// that decides a button's look. Choosing only records the item; handing it over and closing the
// panel wait for the logical update.
TEST_F(HudEquipPanelTest, AChoiceGoesToTheLowestTakingFilterInTheNextLogicalUpdate)
{
    MakeAllUsable();
    EquipFilter creature, rope, top;
    rope.Set(kEquip_Girder, HudEquipPanel::kState_TakesChoice);
    top.Set(kEquip_Girder, HudEquipPanel::kState_TakesChoice);
    // The bottom filter has no taking state for the girder, so it is passed over and the middle
    // one is the lowest taker.
    pPanel->PushFilter(creature);
    pPanel->PushFilter(rope);
    pPanel->PushFilter(top);
    pPanel->Show(0);
    EXPECT_TRUE(pPanel->Choose(kEquip_Girder));
    EXPECT_FALSE(pPanel->Choose(kEquip_Bazooka)) << "one pending at a time";
    int32_t nTaken = 0;
    EXPECT_FALSE(rope.TakePending(nTaken)) << "nothing before the logical update";
    pPanel->LogicalUpdate(0);
    EXPECT_TRUE(rope.TakePending(nTaken));
    EXPECT_EQ(nTaken, kEquip_Girder);
    // One choice reaches one filter: the upper taker gets nothing once the lower one has it.
    EXPECT_FALSE(top.TakePending(nTaken));
    EXPECT_FALSE(pPanel->IsOpen()) << "a choice closes the panel";

    // The first choice closed the panel, so it is shown again. No filter takes the bazooka, and
    // the choice falls to the top of the stack.
    pPanel->Show(0);
    EXPECT_TRUE(pPanel->Choose(kEquip_Bazooka));
    pPanel->LogicalUpdate(0);
    EXPECT_TRUE(top.TakePending(nTaken)) << "no taker: the top filter";
    EXPECT_EQ(nTaken, kEquip_Bazooka);

    // The last update cleared the pending choice, so it is the delay alone that refuses this one.
    teams->SetDelay(0, kEquip_Grenade, 1);
    EXPECT_FALSE(pPanel->Choose(kEquip_Grenade)) << "a delayed item";
}

TEST_F(HudEquipPanelTest, ClosingIsRefusedWhileTheTopFilterHoldsThePanel)
{
    GrubsTest::SoundTestScope sounds({{HudEquipPanel::kCloseSound}});
    EquipFilter held;
    // Disabling the top filter is what holds the panel open. The panel reads the filter's current
    // state at each request, so enabling it later works without pushing it again.
    held.SetEnabled(false);
    pPanel->PushFilter(held);
    pPanel->Show(0);
    EXPECT_FALSE(pPanel->RequestClose());
    // A refused request must be silent; the close sound belongs to the accepted request, and plays
    // before the panel has actually closed.
    EXPECT_TRUE(sounds.TakeOneShots().empty());
    held.SetEnabled(true);
    EXPECT_TRUE(pPanel->RequestClose());
    EXPECT_EQ(sounds.TakeOneShots().size(), 1u);
    EXPECT_TRUE(pPanel->IsOpen()) << "closed in the logical update";
    pPanel->LogicalUpdate(0);
    EXPECT_FALSE(pPanel->IsOpen());
    // The request is used up by the update; left standing, it would close the panel again the next
    // time it is shown.
    EXPECT_FALSE(pPanel->IsCloseRequested());
}

TEST_F(HudEquipPanelTest, APurchaseAddsOneForItsPriceAndTheShopRefusesWhatIsNotForSale)
{
    GrubsTest::SoundTestScope sounds({{HudEquipPanel::kPurchaseSound}});
    teams->SetCoins(0, 50);
    teams->SetAmmo(0, kEquip_Bazooka, 2);
    // The price is asserted first because the sums below rest on it: 50 coins less 20 leaves 30.
    ASSERT_EQ(pPanel->GetMapping(kEquip_Bazooka).Cost, 20);
    EXPECT_TRUE(pPanel->Buy(kEquip_Bazooka));
    EXPECT_EQ(teams->GetAmmo(0, kEquip_Bazooka), 3);
    EXPECT_EQ(teams->GetCoins(0), 30);
    EXPECT_EQ(pPanel->GetList().m_Entries[kEquip_Bazooka].m_Ammo, 3) << "the list follows the team logic";
    EXPECT_EQ(sounds.TakeOneShots().size(), 1u);

    // Every case is run with the 30 coins left from the purchase above, and each must leave them
    // untouched.
    const struct
    {
        int32_t id;
        uint32_t ammo;
        const char* why;
    } refused[] = {
        {kEquip_PassTurn, 1, "free: not for sale"},
        {kEquip_Hammer, 1, "no price"},
        {kEquip_Grenade, 9, "full"},
        {kEquip_Grenade, 255, "unlimited"},
        {kEquip_Armageddon, 1, "80 coins, 30 held"},
        {kEquip_Nothing, 1, "nothing"},
    };
    for (const auto& r : refused) {
        QelAssertCapture asserts;
        // There is no ammo to set for kEquip_Nothing, so that case goes to the shop as it is.
        if (r.id != kEquip_Nothing) teams->SetAmmo(0, static_cast<uint32_t>(r.id), r.ammo);
        EXPECT_FALSE(pPanel->Buy(r.id)) << r.why;
        EXPECT_EQ(teams->GetCoins(0), 30) << r.why;
    }
    EXPECT_TRUE(sounds.TakeOneShots().empty());

    // The purchase itself, as a peer's record makes it: reported and refused.
    QelAssertCapture asserts;
    // Buy turns such items away beforehand; calling Purchase directly shows that it checks price
    // and coins again by itself, before it changes ammo or coins.
    EXPECT_FALSE(pPanel->Purchase(kEquip_PassTurn));
    EXPECT_TRUE(asserts.Saw("GetEquipMapping(EquipID).Cost > 0"));
    EXPECT_FALSE(pPanel->Purchase(kEquip_Armageddon));
    EXPECT_TRUE(asserts.Saw("GetEquipMapping(EquipID).Cost <= Coins"));
    // The 1 was set by the table above, so the refused purchase added nothing.
    EXPECT_EQ(teams->GetAmmo(0, kEquip_Armageddon), 1);
    EXPECT_EQ(teams->GetCoins(0), 30);
}

// A purchase for a team a gamer plays is reported under "Shop" with the equipment's name; a team
// no gamer plays (a computer's) reports nothing.
TEST_F(HudEquipPanelTest, APurchaseOfAGamersTeamIsReportedToTheAnalytics)
{
    QelHelp::QelTaskAppBase app;
    // The tally class writes each count it receives to the shared call log, which is how this test
    // sees the report.
    Qelmo::Get()->RegisterClass(&FlowTest::TallyTestAnalytics::c_class);
    GrubsTest::SoundTestScope sounds({{HudEquipPanel::kPurchaseSound}});
    // Enough for two purchases at 20 each, so neither can fail for lack of coins.
    teams->SetCoins(0, 100);
    GrubsTest::CallLog().clear();
    EXPECT_TRUE(pPanel->Purchase(kEquip_Bazooka));
    EXPECT_TRUE(GrubsTest::CallLog().empty()) << "no gamer plays the team";
    {
        GrubsTest::LocalUsers users;
        ASSERT_NE(GrubsTest::LocalUsers::MakePeep(0, QelPlatform::MakeTestGamer(31, "Bramble"), 0, 0), kInvalidPeep);
        EXPECT_TRUE(pPanel->Purchase(kEquip_Bazooka));
        QelAssertCapture asserts;
        EXPECT_FALSE(pPanel->Purchase(kEquip_PassTurn)) << "refused: nothing reported";
    }
    // Exactly one line for three calls: the purchase before the gamer joined and the refused one
    // add none. The 31 is the gamer's id.
    EXPECT_EQ(GrubsTest::CallLog(), std::vector<std::string>{"count 31 Bazooka Shop"});
    // Both the module and the class manager let go of the class, so later tests do not report into
    // this tally.
    Qelmo::Get()->UnregisterClass(&FlowTest::TallyTestAnalytics::c_class);
    QelClassManager::UnregisterClass(&FlowTest::TallyTestAnalytics::c_class);
}

// The hooks are plain function pointers with no context argument, so the records they serve sit in
// a static queue of equipment and sender pairs.
std::deque<std::pair<uint32_t, uint64_t>>& Received()
{
    static std::deque<std::pair<uint32_t, uint64_t>> s_records;
    return s_records;
}

// Serves one record a call, oldest first, and returns false once the queue is empty, leaving the
// outputs as they were.
bool TakeReceived(uint32_t* puEquip, uint64_t* puSender)
{
    if (Received().empty()) return false;
    *puEquip = Received().front().first;
    *puSender = Received().front().second;
    Received().pop_front();
    return true;
}

// No local user is set up here, so none of the four senders plays the current team.
TEST_F(HudEquipPanelTest, RecordsFromAGamerWhoDoesNotPlayTheCurrentTeamAreDropped)
{
    MakeAllUsable();
    teams->SetCoins(0, 100);
    EquipFilter creature;
    pPanel->PushFilter(creature);
    pPanel->Show(0);
    GetGameHooks().pfnRecvEquip = &TakeReceived;
    // Both hooks draw from the same queue, so a record may arrive as a choice or as a purchase and
    // must be dropped either way.
    GetGameHooks().pfnRecvShopPurchase = &TakeReceived;
    Received() = {{kEquip_Bazooka, 77}, {kEquip_Grenade, 78}, {HudEquipPanel::kNoSelection, 79}, {200, 80}};
    for (int32_t i = 0; i < 2; ++i) pPanel->LogicalUpdate(0);
    int32_t nTaken = 0;
    EXPECT_FALSE(creature.TakePending(nTaken));
    EXPECT_EQ(teams->GetCoins(0), 100);
    // An accepted choice would have closed the panel, so its staying open is a further sign that
    // none was. The empty queue shows that dropped records are consumed, not left to be read
    // again.
    EXPECT_TRUE(pPanel->IsOpen());
    EXPECT_TRUE(Received().empty());
}

TEST_F(HudEquipPanelTest, AnUnknownLayoutIsTheFirst)
{
    teams->SetEquipPanelType(0, 7);
    QelAssertCapture asserts;
    // An unknown layout number is reported and then treated as layout 0, so slots can still be
    // looked up.
    EXPECT_EQ(pPanel->GetLayout(), 0);
    EXPECT_TRUE(asserts.Saw("0"));
    EXPECT_EQ(pPanel->GetMapping(kEquip_Grenade).Slot, 1);
}

// The manager's operations reach the panel, the fuse pop-up and the damage numbers; the panel's
// close after a choice switches its component off in the logical pass.
TEST_F(HudElementTest, TheManagersOperationsReachThePanelFuseAndNumbers)
{
    // Only these three components are created, one bit each. The casts below give null if a
    // component is absent or of another class, which the ASSERT catches before any use.
    GrubsTest::HudScope hud(1u << kHudComponent_EquipPanel | 1u << kHudComponent_FuseTime |
                            1u << kHudComponent_DamageNumbers);
    auto* pPanel = dynamic_cast<HudEquipPanel*>(hud->GetElement(kHudComponent_EquipPanel));
    auto* pFuse = dynamic_cast<HudFuseTime*>(hud->GetElement(kHudComponent_FuseTime));
    auto* pNumbers = dynamic_cast<HudDamageNumbers*>(hud->GetElement(kHudComponent_DamageNumbers));
    ASSERT_TRUE(pPanel && pFuse && pNumbers);

    hud->SetCurrentEquip(kEquip_Girder);
    EXPECT_EQ(hud->GetPanelEquip(), kEquip_Girder);
    EquipFilter creature, gadget;
    // Setting starts a fresh stack and pushing adds to it, so two filters are expected, and the
    // first is left after the removal.
    hud->SetEquipFilter(creature);
    hud->PushEquipFilter(gadget);
    EXPECT_EQ(pPanel->GetFilterCount(), 2u);
    hud->RemoveEquipFilter(gadget);
    EXPECT_EQ(pPanel->GetFilter(0), &creature);

    // The same loop as the panel fixture's MakeAllUsable, which this test's fixture does not have.
    for (uint32_t e = 1; e < kEquip_Max; ++e) {
        teams->SetAmmo(0, e, 3);
        teams->SetDelay(0, e, 0);
    }
    hud->ShowComponent(kHudComponent_EquipPanel, true, true);
    EXPECT_TRUE(pPanel->IsOpen());
    EXPECT_TRUE(pPanel->Choose(kEquip_Bazooka));
    hud->LogicalUpdate(0);
    EXPECT_FALSE(hud->IsEquipPanelShown()) << "the choice closed it";
    EXPECT_FALSE(pPanel->IsOpen());
    hud->ShowComponent(kHudComponent_EquipPanel, true, true);
    // Unlike the close after a choice, this one takes effect at once, with no logical update in
    // between.
    hud->CloseEquipPanel();
    EXPECT_FALSE(hud->IsEquipPanelShown());

    // The settings are not handed to the manager, yet the pop-up shows their value: 4000
    // milliseconds are displayed as 4.
    const QelPtr<UISettings> settings = new UISettings();
    settings->SetFuseSetting(4000);
    hud->ShowFuseTime();
    EXPECT_TRUE(hud->IsComponentEnabled(kHudComponent_FuseTime));
    EXPECT_EQ(pFuse->GetDisplayCounter(), HudFuseTime::kDisplayFrames);
    EXPECT_EQ(Fake(pFuse->GetText())->text, "4");

    // A global switch, so it has to go back to 0 before the same call is tried again, and for the
    // tests that follow.
    g_SimulationMode = 1;
    hud->AddDamageNumber(10, {0.0f, 0.0f}, 0xFFFFFFFFu);
    EXPECT_FALSE(pNumbers->IsActive(0)) << "a simulated shot shows no numbers";
    g_SimulationMode = 0;
    hud->AddDamageNumber(10, {0.0f, 0.0f}, 0xFFFFFFFFu);
    EXPECT_TRUE(pNumbers->IsActive(0));
    hud->ClearDamageNumbers();
    EXPECT_FALSE(pNumbers->IsActive(0));
}

}  // namespace
