/*
 * Runs the Gui library through start-up, pumping and shut-down, and checks what its items hear at
 * each stage. Most tests hang logging items under the root grid, queue a kill or a pump or set an
 * input value, call Pump and compare the log with the expected event kinds. The library's state is
 * global, so each test runs between Init and Done, and tests that need a fresh library end the
 * running one first. Handlers read the answer function at the moment of the call, which lets a
 * test change how existing items react or queue more work from inside an event.
 */
#include "Grubs/Gui/tests/GuiCoreTestSupport.h"

#include "Grubs/Gui/GuiBaseItem.h"
#include "Grubs/Gui/GuiFlowItemImpl.h"
#include "Grubs/Gui/GuiGridItem.h"
#include "Grubs/Gui/GuiIconItemImpl.h"
#include "Grubs/Gui/GuiInit.h"
#include "Grubs/Gui/GuiMeshItemImpl.h"
#include "Grubs/Gui/GuiTestItemImpl.h"
#include "Grubs/Gui/GuiTextItemImpl.h"
#include "Grubs/Gui/GuiTextLibImpl.h"

#include "XBase/QelAssertCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace GuiTest {
namespace {

// The library started as the game starts it; every test ends it and checks that nothing is left.
class PumpTest : public ::testing::Test
{
public:
    void SetUp() override { Gui::Init(CoreTestSettings()); }
    // Runs before the fixture's members are destroyed, so the reactions still exist while Done
    // lets go of the items that use them.
    void TearDown() override
    {
        Gui::Done();
        EXPECT_FALSE(Gui::CoreImpl::IsInitialised());
        EXPECT_EQ(Gui::KillImpl::GetCount(), 0);
        EXPECT_EQ(Gui::PumpImpl::GetCount(), 0);
        EXPECT_EQ(Gui::TypeLibImpl::GetCount(), 0);
        EXPECT_FALSE(Gui::DataLibImpl::HasBody());
        EXPECT_FALSE(FeGetGuiRootGrid());
    }


    // An item under "GuiMain" that logs "<name> <kind>" and answers what `answer` says.
    Gui::Ref<Gui::BaseItemImpl> AddItem(const std::string& name)
    {
        Gui::Ref<Gui::BaseItemImpl> item(new Gui::BaseItemImpl);
        item->SetId(Gui::Hash::Of(name.c_str()));
        // The reaction is kept on the heap so that its address stays the same when the vector
        // grows. It looks up answer through the fixture on each call, so a later change applies to
        // items already added.
        m_reactions.push_back(std::make_unique<Reaction>([this, name](Gui::BaseItemImpl* Item, Gui::BaseEventImpl* Event) {
            // Logged before answering, so the entries stay in order of delivery even if the answer
            // calls back into the library. The suffix marks events that arrive when the item has
            // no parent, as in "a 2 detached".
            log.push_back(name + " " + std::to_string(Event->GetKind()) + (Item->GetParent() ? "" : " detached"));
            return answer(name, Event->GetKind());
        }));
        React(item.Get(), *m_reactions.back());
        FeGetGuiRootGrid().AddChild(item);
        return item;
    }

    // Returns a bare pointer that holds no reference. Handlers wrap it in a handle to queue the
    // item.
    Gui::BaseItemImpl* FindItem(const std::string& name) { return FeGetGuiRootGrid()->FindById(Gui::Hash::Of(name.c_str())); }

    std::vector<std::string> log;
    // Kept in the fixture because the handler that counts it down runs long after the case's setUp
    // has returned.
    int32_t pumpsLeft = 0;
    // False lets a kill go ahead, while true vetoes it.
    std::function<bool(const std::string&, int32_t)> answer = [](const std::string&, int32_t) { return false; };
    // In place before SetUp runs, so asserts raised by Init are counted too.
    QelAssertCapture asserts;

private:
    std::vector<std::unique_ptr<Reaction>> m_reactions;
};

TEST_F(PumpTest, StartUpBuildsTheRootsRegistersTheClassesAndStartsTheUsersLocked)
{
    Gui::BaseItemImpl* Root = Gui::CoreImpl::GetRoot();
    ASSERT_TRUE(Root && Root->IsKindOf(Gui::GridItemImpl::g_TypeId));
    // The cast itself checks nothing, so it relies on the assertion above having confirmed the
    // grid class.
    const auto* RootList = static_cast<Gui::ListItemImpl*>(Root);
    ASSERT_EQ(RootList->GetCount(), 2);
    const struct
    {
        const Gui::BaseItemImpl* Item;
        uint32_t Id, TypeId, Flags;
    } roots[] = {
        {Root, 0xD9DBD498u, Gui::GridItemImpl::g_TypeId, 0xCBu},
        {RootList->GetChild(0), 0xD9E0DDB5u, Gui::GridItemImpl::g_TypeId, 0xCBu},
        {RootList->GetChild(1), 0xD9DD0848u, Gui::TestItemImpl::g_TypeId, 0x60Eu},
    };
    for (const auto& r : roots) {
        EXPECT_EQ(r.Item->GetId(), r.Id);
        EXPECT_TRUE(r.Item->IsKindOf(r.TypeId));
        EXPECT_EQ(r.Item->GetFlags(), r.Flags);
        EXPECT_EQ(r.Item->GetCursorIndex(), -1);
        EXPECT_EQ(r.Item->GetWidth(), 1024.0f);
        EXPECT_EQ(r.Item->GetHeight(), 576.0f);
    }
    EXPECT_EQ(FeGetGuiRootGrid().Get(), RootList->GetChild(0));
    EXPECT_EQ(Gui::GetTestRoot().Get(), RootList->GetChild(1));

    for (const uint32_t TypeId : {Gui::BaseItemImpl::g_TypeId, Gui::TextItemImpl::g_TypeId, Gui::IconItemImpl::g_TypeId,
                                  Gui::MeshItemImpl::g_TypeId, Gui::ListItemImpl::g_TypeId, Gui::GridItemImpl::g_TypeId,
                                  Gui::FlowItemImpl::g_TypeId, Gui::FormItemImpl::g_TypeId})
        EXPECT_TRUE(Gui::TypeLibImpl::Find(TypeId)) << TypeId;
    // The class of the second root is in use but not registered, so it cannot be found by its id.
    EXPECT_FALSE(Gui::TypeLibImpl::Find(Gui::TestItemImpl::g_TypeId));

    // Disable and lock counts 1: one enable makes a user enabled and unlocked.
    for (int32_t u = 0; u < Gui::kMaxUsers; ++u) {
        EXPECT_FALSE(Gui::CoreImpl::IsEnabled(u));
        EXPECT_TRUE(Gui::CoreImpl::IsInputLocked(u));
        Gui::CoreImpl::Enable(u, true);
        EXPECT_TRUE(Gui::CoreImpl::IsEnabled(u));
        EXPECT_FALSE(Gui::CoreImpl::IsInputLocked(u));
    }
    EXPECT_EQ(asserts.Count(), 0u);
}

TEST_F(PumpTest, ShutDownReleasesEveryItemWithoutKillEventsAndANewStartBuildsFreshRoots)
{
    Gui::Ref<Gui::BaseItemImpl> killed = AddItem("killed");
    Gui::Ref<Gui::BaseItemImpl> pumped = AddItem("pumped");
    killed.QueueKill();
    pumped.QueuePump();
    // Drops the test's own references, so that only the library still holds the items when Done
    // runs. A handle kept here would keep its item alive past the shut-down.
    killed.Release();
    pumped.Release();
    const uint32_t time = Gui::CoreImpl::GetInputTime();

    Gui::Done();
    EXPECT_TRUE(log.empty());
    // With the library ended, both calls must do nothing: no event is delivered, the input time
    // stands still and, as the count at the end shows, no assert is raised.
    Gui::CoreImpl::Pump();
    Gui::CoreImpl::PumpUser(0);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(Gui::CoreImpl::GetInputTime(), time);
    EXPECT_FALSE(Gui::GetTestRoot());

    // The new start must not inherit children or queued kills from the first run. TearDown ends
    // this second run.
    Gui::Init(CoreTestSettings());
    EXPECT_EQ(FeGetGuiRootGrid()->GetCount(), 0);
    EXPECT_EQ(Gui::KillImpl::GetCount(), 0);
    EXPECT_EQ(asserts.Count(), 0u);
}

TEST_F(PumpTest, TheListStepsServeTheirEntriesInOrder)
{
    struct Case
    {
        const char* name;
        // Receives the fixture, so a case can replace answer and add items after the library was
        // restarted for it.
        std::function<void(PumpTest&)> setUp;
        std::vector<std::vector<std::string>> pumps;  // the log of each pump
    };
    const Case cases[] = {
        {"a vetoed kill stays in its parent; its null entry goes in the second step",
         [](PumpTest& t) {
             // Only the kill is vetoed. Kind 2 never arrives, and the item stays in the grid for
             // the flag check after the pumps.
             t.answer = [](const std::string&, int32_t Kind) { return Kind == Gui::kEvent_Kill; };
             t.AddItem("a").QueueKill();
         },
         {{"a 1"}, {}}},
        {"a kill runs kind 1, the detach and kind 2",
         [](PumpTest& t) { t.AddItem("a").QueueKill(); },
         {{"a 1", "a 2 detached"}, {}}},
        {"an item put on the pump list by its kind 1 is taken off it when it dies",
         [](PumpTest& t) {
             // The item queues itself for a pump while it is being killed. No "a 0" may appear in
             // either pump, because its entry goes when the item dies.
             t.answer = [&t](const std::string& Name, int32_t Kind) {
                 if (Name == "a" && Kind == Gui::kEvent_Kill) Gui::Ref<Gui::BaseItemImpl>(t.FindItem("a")).QueuePump();
                 return false;
             };
             t.AddItem("a").QueueKill();
         },
         {{"a 1", "a 2 detached"}, {}}},
        {"a pump handler queueing its item again is served in the next pump",
         [](PumpTest& t) {
             // With pumpsLeft at 1, the first pump logs "a 0" and queues the item again. The
             // second logs "a 0" but finds the counter at 0 and queues nothing, so the third is
             // silent.
             t.answer = [&t](const std::string& Name, int32_t Kind) {
                 if (Kind == Gui::kEvent_Pump && t.pumpsLeft-- > 0) Gui::Ref<Gui::BaseItemImpl>(t.FindItem(Name)).QueuePump();
                 return true;
             };
             t.pumpsLeft = 1;
             t.AddItem("a").QueuePump();
         },
         {{"a 0"}, {"a 0"}, {}}},
        {"a kill queued by a kind 1 handler is served whole in the next pump",
         [](PumpTest& t) {
             // The kill of b is queued while a's kill is being served, so b must hear nothing
             // until the next pump and then get both of its events there.
             t.answer = [&t](const std::string& Name, int32_t Kind) {
                 if (Name == "a" && Kind == Gui::kEvent_Kill) Gui::Ref<Gui::BaseItemImpl>(t.FindItem("b")).QueueKill();
                 return false;
             };
             t.AddItem("b");
             t.AddItem("a").QueueKill();
         },
         {{"a 1", "a 2 detached"}, {"b 1", "b 2 detached"}, {}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from an empty grid. The run begun by SetUp or by the previous case has
        // to end before Init is called again.
        Gui::Done();
        Gui::Init(CoreTestSettings());
        log.clear();
        // Also drops the previous case's handler, which would otherwise react to this case's items
        // of the same name.
        answer = [](const std::string&, int32_t) { return false; };
        c.setUp(*this);
        for (const auto& expected : c.pumps) {
            log.clear();
            Gui::CoreImpl::Pump();
            EXPECT_EQ(log, expected);
        }
        EXPECT_EQ(Gui::KillImpl::GetCount(), 0);
        EXPECT_EQ(Gui::PumpImpl::GetCount(), 0);
        // Items that survived, such as the one whose kill was vetoed, must not keep a pending flag
        // once the lists are empty.
        for (int32_t i = 0; i < FeGetGuiRootGrid()->GetCount(); ++i)
            EXPECT_FALSE(FeGetGuiRootGrid()->GetChild(i)->AreAnyFlags(Gui::kBaseFlag_KillPending | Gui::kBaseFlag_PumpPending));
    }
    EXPECT_EQ(asserts.Count(), 0u);
}

TEST_F(PumpTest, APumpInsideAPumpAndABadUserAreReportedAndDoNothing)
{
    answer = [](const std::string&, int32_t Kind) {
        if (Kind == Gui::kEvent_Pump) {
            // Both calls come from inside a running pump, and each is refused with one report. Two
            // items make two calls each, which gives the four asserts below.
            Gui::CoreImpl::Pump();
            Gui::CoreImpl::PumpUser(0);
        }
        return true;
    };
    AddItem("a").QueuePump();
    AddItem("b").QueuePump();
    Gui::CoreImpl::Pump();
    EXPECT_EQ(log, (std::vector<std::string>{"a 0", "b 0"}));
    EXPECT_EQ(asserts.Count(), 4u);
    EXPECT_TRUE(asserts.Saw("!g_Pump && \"The gui is not re-entrant\""));
    // One frame has passed, not more: the refused inner pumps did not advance the time.
    EXPECT_EQ(Gui::CoreImpl::GetInputTime(), Gui::CoreImpl::kLogicalFrame);

    // A bad user touches nothing, and the next pump runs.
    log.clear();
    answer = [](const std::string&, int32_t) { return true; };
    FindItem("a")->SetFlags(kFocusable, 0);
    Gui::CoreImpl::Enable(0, true);
    // Lets the item, now focusable, settle as the user's focus. What it hears on the way is
    // cleared from the log before the input is set.
    Gui::CoreImpl::Pump();
    log.clear();
    Gui::CoreImpl::SetInput(0, kChannelButton, 1.0f);
    Gui::CoreImpl::PumpUser(5);
    EXPECT_TRUE(asserts.Saw("(0 <= UserIndex) && (UserIndex < kMaxUsers)"));
    EXPECT_TRUE(log.empty());
    // The press set before the bad call is still there to be delivered, so that call did not use
    // up the input.
    Gui::CoreImpl::PumpUser(0);
    EXPECT_EQ(log, (std::vector<std::string>{"a 13"}));
    // Only the two complete pumps count. PumpUser does not advance the time.
    EXPECT_EQ(Gui::CoreImpl::GetInputTime(), 2 * Gui::CoreImpl::kLogicalFrame);
}

TEST_F(PumpTest, AnIdlePumpRunsOnlyTheInputStepsAndTheFlip)
{
    std::vector<std::string> draws;
    Gui::Ref<ProbeItem> probe(new ProbeItem(draws, "probe"));
    FeGetGuiRootGrid().AddChild(probe);
    answer = [](const std::string&, int32_t) { return true; };
    AddItem("a")->SetFlags(kFocusable, 0);
    Gui::CoreImpl::Enable(0, true);
    // The first pump lays out and draws once, which leaves nothing to redraw for the idle pumps
    // that follow.
    Gui::CoreImpl::Pump();
    EXPECT_EQ(draws.size(), 1u);
    EXPECT_TRUE(Gui::ScreenImpl::IsLayoutValid());

    const std::vector<std::vector<std::string>> pumps = {{"a 13"}, {"a 14", "a 16"}};
    for (const auto& expected : pumps) {
        draws.clear();
        log.clear();
        // Comparing addresses picks out the first pass, so the button is set only once. The second
        // pump gets no value and has to report the release.
        if (&expected == &pumps.front()) Gui::CoreImpl::SetInput(0, kChannelButton, 1.0f);
        Gui::CoreImpl::Pump();
        EXPECT_TRUE(draws.empty());
        // The flip cleared the value: without a new one the channel lets go.
        EXPECT_EQ(log, expected);
    }
    // One frame for the settling pump and one for each of the two idle ones.
    EXPECT_EQ(Gui::CoreImpl::GetInputTime(), 3 * Gui::CoreImpl::kLogicalFrame);
}

// The path of gameplay input: no renderer, no resource manager, a chain of the GUI file's
// "BlankScreen" under "GuiMain" as the input linker builds it.
TEST_F(PumpTest, HeadlessInputReachesTheDeepestFocusableItemAndBubblesUp)
{
    Gui::DataFileWriter writer(std::endian::native);
    WriteBase(writer.AddRecord(Gui::Hash::Of("BlankScreen")).U32(Gui::GridItemImpl::g_TypeId).U32(Gui::Hash::kSeed),
              Gui::Hash::Of("BlankScreen"), 0x43, 0.0f, 0.0f)
        .U32(0)
        .U32(0);
    ASSERT_TRUE(LoadGuiFile(writer));

    std::vector<Gui::Ref<Gui::BaseItemImpl>> chain;
    std::vector<std::unique_ptr<Reaction>> reactions;
    std::vector<std::pair<int32_t, int32_t>> heard;  // (link, kind)
    Gui::Ref<Gui::BaseItemImpl> parent = FeGetGuiRootGrid();
    // Each link becomes the parent of the next, so link 0 is the outermost and link 6 the
    // innermost.
    for (int32_t i = 0; i < 7; ++i) {
        Gui::Ref<Gui::BaseItemImpl> link;
        Gui::Ref<Gui::ListItemImpl>(parent).CreateChild(link, Gui::Hash::Of("BlankScreen"));
        ASSERT_TRUE(link);
        // The last two links get different flags, which keeps them from taking the focus. It must
        // land on link 4, although 5 and 6 lie deeper.
        link->SetFlags(0x84, i < 5 ? 0 : 0x2);
        reactions.push_back(std::make_unique<Reaction>([&heard, i](Gui::BaseItemImpl*, Gui::BaseEventImpl* Event) {
            heard.emplace_back(i, Event->GetKind());
            // Leaves the event unhandled, so that it goes on to the parent.
            return false;
        }));
        React(link.Get(), *reactions.back());
        chain.push_back(link);
        parent = link;
    }
    Gui::CoreImpl::Enable(0, true);
    Gui::CoreImpl::Pump();
    EXPECT_EQ(Gui::CoreImpl::GetFocusItem(0).Get(), chain[4].Get());
    ASSERT_FALSE(heard.empty());
    EXPECT_EQ(heard.front(), std::make_pair(4, int32_t{Gui::kEvent_FocusGained}));

    // Removes the focus events of the first pump, leaving only what the press causes.
    heard.clear();
    Gui::CoreImpl::SetInput(0, kChannelButton, 1.0f);
    Gui::CoreImpl::Pump();
    // The press starts at the focused link 4 and climbs one parent at a time to link 0. Links 5
    // and 6, below the focus, hear nothing.
    const std::vector<std::pair<int32_t, int32_t>> pressed = {{4, Gui::kEvent_InputPressed}, {3, Gui::kEvent_InputPressed},
                                                              {2, Gui::kEvent_InputPressed}, {1, Gui::kEvent_InputPressed},
                                                              {0, Gui::kEvent_InputPressed}};
    EXPECT_EQ(heard, pressed);
    // The items live on under the root grid until TearDown, but the reactions and the list they
    // write to end with this function, so the handlers must be taken off first.
    for (Gui::Ref<Gui::BaseItemImpl>& link : chain) link->SetHandler(nullptr);
    EXPECT_EQ(asserts.Count(), 0u);
}

}  // namespace
}  // namespace GuiTest
