/*
 * Builds small trees of recording task objects, runs the task manager's logical and graphical
 * passes over them and compares the log of calls with the one expected. An update is logged as the
 * object's name with L or G and the clock it was given, and kills, saves and restores are logged
 * as well. A logical pass moves the clock by 33, while a graphical pass moves it by the difference
 * between frame times. The log, the hooks, the clocks and the count of live objects outlast a
 * single pass, so tests with several rounds clear or reset them in between.
 */
#include "Grubs/AI/AIGrubMan.h"
#include "Grubs/tests/GrubsTestSupport.h"
#include "Grubs/Physics/PhysicsDefs.h"

#include "Grubs/Flow/InGameTime.h"
#include "Grubs/Flow/ReplayPopUp.h"
#include "Grubs/Gui/GuiEvents.h"
#include "Grubs/Gui/GuiInit.h"
#include "Grubs/Users/InputSystem.h"
#include "Grubs/Users/LogicalGuiInput.h"
#include "Grubs/Users/UserMan.h"

#include "app/TaskManager.h"

#include "XBase/QelAssertCapture.h"

namespace GrubsTest {
namespace {

using Log = std::vector<std::string>;

// The block holds the game clock in 4 bytes, low byte first, then one byte for each object, 1 if
// it is disabled: 4 bytes without a tree and 4 + 3 = 7 here. The order of the flags is that of the
// walk, so a block fits only a tree of the same shape.
TEST_F(TaskTreeTest, StateSizeSaveAndRestoreCoverEveryObjectInPreOrder)
{
    EXPECT_EQ(taskMan->GetStateSize(), 4u);
    auto pRoot = MakeRoot();
    auto pA = AddChild(pRoot, "a");
    auto pB = AddChild(pA, "b");
    pA->Disable();
    EXPECT_EQ(taskMan->GetStateSize(), 7u);

    taskMan->SetTime(0x01020304);
    uint8_t buffer[7] = {};
    // SaveState returns the number of objects written, 3, and not the 7 bytes. The flags 0, 1, 0
    // show that b keeps its own clear flag below a disabled parent.
    EXPECT_EQ(taskMan->SaveState(buffer), 3u);
    EXPECT_EQ(std::vector<uint8_t>(buffer, buffer + 7), (std::vector<uint8_t>{4, 3, 2, 1, 0, 1, 0}));
    EXPECT_EQ(CallLog(), (Log{"root presave", "a presave", "b presave"}));

    CallLog().clear();
    // The flags are turned round first, so that the restore has something to change. The saved
    // clock bytes 0x10 and 0x27 make 0x2710, which is 10000.
    pA->Enable();
    pB->Disable();
    const uint8_t saved[7] = {0x10, 0x27, 0, 0, 1, 0, 0};
    EXPECT_TRUE(taskMan->RestoreState(saved, sizeof saved));
    EXPECT_TRUE(pRoot->IsDisabled());
    EXPECT_FALSE(pA->IsDisabled());
    EXPECT_FALSE(pB->IsDisabled());
    EXPECT_EQ(taskMan->GetGameClock(), 10000u);
    EXPECT_EQ(taskMan->GetGraphicalClock(), 10000u);
    // The whole tree gets its prerestore call before the first object gets postrestore, so at
    // postrestore the clock and the flags of other objects can be relied on.
    EXPECT_EQ(CallLog(), (Log{"root prerestore", "a prerestore", "b prerestore", "root postrestore",
                              "a postrestore", "b postrestore"}));
}

TEST_F(TaskTreeTest, ARestoreFromAShortOrMissingBlockChangesNothing)
{
    auto pRoot = MakeRoot();
    AddChild(pRoot, "a");
    taskMan->SetTime(500);
    // Clock and two flags need 4 + 2 = 6 bytes. The size is checked before anything is written or
    // called, which is why the empty log and the clock of 500 hold after both refusals.
    const uint8_t block[6] = {1, 0, 0, 0, 1, 1};
    EXPECT_FALSE(taskMan->RestoreState(block, 5));
    EXPECT_FALSE(taskMan->RestoreState(nullptr, 6));
    EXPECT_EQ(taskMan->GetGameClock(), 500u);
    EXPECT_FALSE(pRoot->IsDisabled());
    EXPECT_TRUE(CallLog().empty());
    EXPECT_TRUE(taskMan->RestoreState(block, 6));
    EXPECT_TRUE(pRoot->IsDisabled());
}

TEST_F(TaskTreeTest, ADisabledSubtreeGetsNoUpdatesInEitherPass)
{
    auto pRoot = MakeRoot();
    auto pA = AddChild(pRoot, "a");
    AddChild(pA, "a1");
    AddChild(pRoot, "b");
    // Only a's flag is set. Its child a1 is left out because the walk does not go below a disabled
    // object, not because of a flag of its own.
    pA->Disable();
    taskMan->LogicalUpdate(0);
    taskMan->GraphicalUpdate(40);
    EXPECT_EQ(CallLog(), (Log{"root L33", "b L33", "root G40", "b G40"}));
    // Four object updates were logged over the two passes, so this count is not their running
    // total.
    EXPECT_EQ(taskMan->GetUpdateCount(), 2u);
}

// A class without a graphical update of its own, made by the class records' factory.
class PlainObject : public TaskObject
{
};

// Adds nothing, so its graphical update comes from Recorder. It shows that the factory's test also
// sees an update inherited from a class between this one and the base.
class InheritedRecorder : public Recorder
{
};

// The created object is first taken as IXSerializable and then cast down to TaskObject. Both casts
// are unchecked, so T has to derive from TaskObject.
template <class T>
QelPtr<TaskObject> MadeByFactory()
{
    return static_cast<TaskObject*>(static_cast<IXSerializable*>(TaskObject::Create<T>()));
}

// The mark lets a graphical pass leave out objects that would do nothing. An object made with
// plain new has not been through the factory's test and counts as having an update: at worst it
// gets a needless call, but it is never skipped wrongly.
TEST_F(TaskTreeTest, TheFactoryMarksTheObjectsWhoseClassHasAGraphicalUpdate)
{
    const struct
    {
        const char* pszObject;
        QelPtr<TaskObject> pObject;
        bool bGraphical;
    } cases[] = {
        {"the base class", MadeByFactory<TaskObject>(), false},
        {"a class that keeps the base's", MadeByFactory<PlainObject>(), false},
        {"a class with its own", MadeByFactory<Recorder>(), true},
        {"a class that inherits one", MadeByFactory<InheritedRecorder>(), true},
        {"an object made outside the factory", QelPtr<TaskObject>(new PlainObject), true},
    };
    for (const auto& c : cases) EXPECT_EQ(c.pObject->HasGraphicalUpdate(), c.bGraphical) << c.pszObject;
}

// root > (p > x, y), p without a graphical update: a pass over an unchanged tree calls what a
// whole walk calls, and the next pass after any change to the tree's shape sees the change,
// whether a link, a disabled flag or a restored block made it.
TEST_F(TaskTreeTest, AGraphicalPassCallsWhatAWholeWalkWouldAfterEveryChangeOfTheTree)
{
    auto pRoot = MakeRoot();
    // Made by the factory so that it is marked as having no graphical update. With plain new it
    // would be marked the other way and the case of an object passed over for its children would
    // not arise.
    QelPtr<TaskObject> pPlain = MadeByFactory<PlainObject>();
    taskMan->AddChild(pRoot, pPlain);
    AddChild(pPlain, "x");
    AddChild(pRoot, "y");
    // The clock, then root, p, x and y's flags.
    const uint8_t enabled[8] = {0, 0, 0, 0, 0, 0, 0, 0};
    // After the four clock bytes, index 4 is root and index 5 is p. The clock is 0 in both blocks,
    // so a restore does not alter the time in the expected entries.
    const uint8_t plainDisabled[8] = {0, 0, 0, 0, 0, 1, 0, 0};
    // The rows build on one another: z, added in one row, is still under p when p moves to the end
    // in the next. Disabling p twice checks that a repeat does no harm.
    const struct
    {
        const char* pszBefore;
        std::function<void()> change;
        Log log;
    } passes[] = {
        {"the first pass", [] {}, {"root", "x", "y"}},
        {"an unchanged tree", [] {}, {"root", "x", "y"}},
        {"p disabled", [&] { pPlain->Disable(); }, {"root", "y"}},
        {"p disabled again", [&] { pPlain->Disable(); }, {"root", "y"}},
        {"p enabled", [&] { pPlain->Enable(); }, {"root", "x", "y"}},
        {"a block restored with p disabled", [&] { taskMan->RestoreState(plainDisabled, sizeof plainDisabled); },
         {"root", "y"}},
        {"a block restored with p enabled", [&] { taskMan->RestoreState(enabled, sizeof enabled); },
         {"root", "x", "y"}},
        {"a child added to p", [&] { AddChild(pPlain, "z"); }, {"root", "x", "z", "y"}},
        {"p moved to the end", [&] { taskMan->MoveChildToEnd(pRoot, pPlain); }, {"root", "y", "x", "z"}},
        {"p killed", [&] { taskMan->Kill(pPlain); }, {"root", "y"}},
    };
    for (const auto& pass : passes) {
        pass.change();
        // Cleared after the change and before the pass, because a restore and a kill write entries
        // of their own.
        CallLog().clear();
        // The frame time stays 0, so no pass moves the clock and each entry ends in G0.
        taskMan->GraphicalUpdate(0);
        Log expected;
        for (const std::string& name : pass.log) expected.push_back(name + " G0");
        EXPECT_EQ(CallLog(), expected) << "after " << pass.pszBefore;
    }
}

// Logs "users" when the local users hand a peep's first channel on.
class UsersOrderTarget : public InputTarget
{
public:
    void SetValue(uint32_t uChannel, float) override
    {
        // The peep has several channels; logging the first alone gives one entry for each time the
        // users are pumped.
        if (uChannel == 0) LogCall("users");
    }
};

bool LogGuiInputTick(Gui::BaseItemImpl*, Gui::BaseEventImpl* pEvent)
{
    LogCall("gui-input " + std::to_string(pEvent->GetKind()));
    return false;
}

TEST_F(TaskTreeTest, TheLogicalPassPumpsInOrderThenWalksWithTheModeSet)
{
    QelAssertCapture capture;  // the peep's default controls are not on any drive here
    // The input system comes up before the users, and the two are shut down in the reverse order
    // at the end.
    InputSystem::Initialise();
    UserMan::Initialise();
    const uint32_t uPeep = UserMan::CreatePeep();
    UserMan::AddTarget(QelPtr<InputTarget>(new UsersOrderTarget), uPeep);
    const Gui::Ref<Gui::BaseItemImpl> gameNode(new Gui::BaseItemImpl);
    Linker::AttachNodeItem(LogicalGuiInput::kNode_Game, gameNode.Get());
    // The handler is registered under a name and linked to the game node, whose item is the one
    // attached above. An event sent to that node then ends up in LogGuiInputTick.
    Linker::Register("TaskOrder", 0, &LogGuiInputTick, 0);
    Linker::Link("TaskOrder", LogicalGuiInput::kNode_Game, 0);

    GameHooks& hooks = GetGameHooks();
    hooks.pfnNetGamePump = [] { LogCall("net"); };
    hooks.pfnNetGameSendInput = [] { LogCall("net-send"); };
    auto pRoot = MakeRoot();
    // The recorder logs its own update before it runs this callback, so the mode entry follows
    // 'root L133'. The callback captures the fixture, which outlives the tree.
    pRoot->onLogical = [this] {
        LogCall("mode=" + std::to_string(Property::g_Mode) + " in-update=" + std::to_string(taskMan->IsInUpdate()));
    };
    taskMan->SetTime(100);
    // The GUI's place: its pump calls a queued item.
    Gui::Init(Gui::CoreSettings{{512.0f, 288.0f}, {1024.0f, 576.0f}});
    // The queue entry is made after the GUI's start, and the reference is given up before the GUI
    // is shut down.
    Gui::Ref<Gui::BaseItemImpl> pumped(new Gui::BaseItemImpl);
    pumped->SetHandler([](Gui::BaseItemImpl*, Gui::BaseEventImpl* Event) {
        if (Event->GetKind() == Gui::kEvent_Pump) LogCall("gui");
        return true;
    });
    pumped.QueuePump();

    EXPECT_EQ(taskMan->LogicalUpdate(0), 33u);
    pumped.Release();
    // The order matters to the game: network and users come first, the GUI's input tick sees the
    // users' new values, the input is sent after that, and the tree is walked last, with all of it
    // in place. The clock has already moved from 100 to 133 by then.
    EXPECT_EQ(CallLog(), (Log{"net", "users", "gui-input -1", "net-send", "gui", "root L133", "mode=1 in-update=1"}));
    // The mode is 1 only while the tree is walked and goes back once the pass is over.
    EXPECT_EQ(Property::g_Mode, Property::kMode_Outside);
    CallLog().clear();
    // Setting the clock back to 100 makes the second pass land on 133 again, the game time whose
    // tick has already been sent.
    taskMan->SetTime(100);
    taskMan->LogicalUpdate(0);
    EXPECT_EQ(std::count(CallLog().begin(), CallLog().end(), "gui-input -1"), 0) << "one tick per game time";

    // The linker queues its node items for the GUI's kill list, which the GUI's shut-down empties.
    Linker::Clear();
    Gui::Done();
    UserMan::Shutdown();
    InputSystem::Shutdown();
}

// The rows run on from one another, and in each the run clock is the game clock plus the stopped
// clock: 33 + 0, 33 + 0, 33 + 33, 66 + 33. A held clock moves none of them and skips the walk. A
// paused match still walks the tree, with the game time standing at 33.
TEST_F(TaskTreeTest, AHeldClockHoldsEveryClockAndTheTreeWhileAPausedMatchMovesOnlyTheStoppedClock)
{
    MakeRoot();
    const struct
    {
        bool bHeld, bStopped;
        uint32_t uGame, uRun, uStopped;
        Log walked;
    } cases[] = {
        {false, false, 33, 33, 0, {"root L33"}},
        {true, false, 33, 33, 0, {}},
        {false, true, 33, 66, 33, {"root L33"}},
        {false, false, 66, 99, 33, {"root L66"}},
    };
    for (const auto& c : cases) {
        CallLog().clear();
        // The replay pop-up's hold pauses in-game time as well.
        if (c.bHeld) ReplayPopUpHoldClock();
        if (c.bStopped) InGameTime::SetPaused(true);
        taskMan->LogicalUpdate(0);
        // Hold and pause are taken back within the row; otherwise the next one would start with
        // them still in force.
        if (c.bHeld) ReplayPopUpReleaseClock();
        if (c.bStopped) InGameTime::SetPaused(false);
        EXPECT_EQ(taskMan->GetGameClock(), c.uGame);
        EXPECT_EQ(taskMan->GetRunClock(), c.uRun);
        EXPECT_EQ(taskMan->GetStoppedClock(), c.uStopped);
        EXPECT_EQ(CallLog(), c.walked);
    }
    EXPECT_FALSE(InGameTime::IsPaused());
    // In-game time is shared by the process, so it is reset for the tests that follow.
    InGameTime::Reset();
}

TEST_F(TaskTreeTest, TheGraphicalClockAddsTheDifferencesOfTheFrameTimes)
{
    MakeRoot();
    taskMan->GraphicalUpdate(40);
    taskMan->GraphicalUpdate(50);
    // SetTime moves the clock but not the remembered frame time. The next pass therefore adds 83 -
    // 50 = 33 and shows 1033.
    taskMan->SetTime(1000);
    EXPECT_EQ(taskMan->GraphicalUpdate(83), BaseTask::kUpdateNextFrame);
    EXPECT_EQ(CallLog(), (Log{"root G40", "root G50", "root G1033"}));
    EXPECT_EQ(Property::g_Mode, Property::kMode_Outside);
}

// The object kills itself in its own update, in either pass: it lives until the walk leaves it
// (its child goes at once), and its later siblings are not visited in that pass.
TEST_F(TaskTreeTest, AnObjectKilledInItsOwnUpdateLivesOnAndItsLaterSiblingsWait)
{
    for (bool bLogical : {true, false}) {
        CallLog().clear();
        auto pRoot = MakeRoot();
        auto pA = AddChild(pRoot, "a");
        AddChild(pA, "a1");
        AddChild(pRoot, "b");
        // A raw pointer, because a counted one inside the object's own callback would keep the
        // object alive for good.
        Recorder* pRawA = pA;
        auto kill = [this, pRawA] {
            taskMan->Kill(pRawA);
            LogCall("alive " + std::to_string(Recorder::Live()));
        };
        (bLogical ? pA->onLogical : pA->onGraphical) = kill;
        // Drops the test's reference, so that only the walk can be what keeps the object alive
        // after the kill.
        pA = nullptr;
        if (bLogical)
            taskMan->LogicalUpdate(0);
        else
            taskMan->GraphicalUpdate(10);
        const std::string pass = bLogical ? " L33" : " G10";
        // Of four objects a1 is freed at once, which leaves three while a is still in its update.
        // When the walk has left a, root and b remain. No entry for b appears, since a was
        // unlinked and leads to no sibling any more.
        EXPECT_EQ(CallLog(), (Log{"root" + pass, "a" + pass, "a1 kill", "a kill", "alive 3"}));
        EXPECT_EQ(Recorder::Live(), 2);
        // The tree and the clock are put back, so that the second round starts from the same
        // numbers.
        taskMan->ClearRoot();
        pRoot = nullptr;
        taskMan->SetTime(0);
    }
}

// root > a > (a1, a2), b, c > c1; a1's update changes the tree, in either pass. The walk reads a
// sibling only after the subtree before it, and what it is in lives until it leaves it; the
// names in each log are the updates, "alive" counts the live objects just after the change.
TEST_F(TaskTreeTest, ChangesToTheTreeDuringAnUpdateSkipWhatWasUnlinkedAndFreeNothingTheWalkIsIn)
{
    // Raw pointers, so that they do not count as owners. Otherwise they would keep killed objects
    // alive and falsify the counts.
    struct Tree
    {
        Recorder* pRoot;
        Recorder* pA;
        Recorder* pA2;
        Recorder* pB;
    };
    // An entry of the log without a space is an update and gets the pass's suffix later; one with
    // a space is taken as it stands. The last field is the number of live objects after the pass,
    // with the test still holding the root.
    struct Case
    {
        const char* pszChange;
        std::function<void(TaskMan&, const Tree&)> change;
        Log log;
        int liveAfter;
    };
    // The tree has seven objects. When a1 kills its parent, a2 is freed at once and six are left;
    // a and a1 go when the walk leaves them, which makes four. A detached parent keeps its
    // children, so a2 is still visited, and all three are freed afterwards. Moved to the end, the
    // parent has no later sibling, so b and c wait for the next pass. Clearing the root leaves
    // root, a and a1 during the update and then only root, which the test holds.
    const Case cases[] = {
        {"a1 kills its parent", [](TaskMan& man, const Tree& t) { man.Kill(t.pA); },
         {"root", "a", "a1", "a1 kill", "a2 kill", "a kill", "alive 6"}, 4},
        {"a1 kills its later sibling", [](TaskMan& man, const Tree& t) { man.Kill(t.pA2); },
         {"root", "a", "a1", "a2 kill", "alive 6", "b", "c", "c1"}, 6},
        {"a1 kills its parent's later sibling", [](TaskMan& man, const Tree& t) { man.Kill(t.pB); },
         {"root", "a", "a1", "b kill", "alive 6", "a2", "c", "c1"}, 6},
        {"a1 detaches its parent", [](TaskMan& man, const Tree& t) { man.Detach(t.pA); },
         {"root", "a", "a1", "alive 7", "a2"}, 4},
        {"a1 moves its parent to the end", [](TaskMan& man, const Tree& t) { man.MoveChildToEnd(t.pRoot, t.pA); },
         {"root", "a", "a1", "alive 7", "a2"}, 7},
        {"a1 clears the root", [](TaskMan& man, const Tree&) { man.ClearRoot(); },
         {"root", "a", "a1", "a1 kill", "a2 kill", "a kill", "b kill", "c1 kill", "c kill", "alive 3"}, 1},
        {"a1 adds a child to its parent",
         [](TaskMan& man, const Tree& t) { man.AddChild(t.pA, QelPtr<Recorder>(new Recorder("late"))); },
         {"root", "a", "a1", "alive 8", "a2", "late", "b", "c", "c1"}, 8},
        {"a1 disables its parent's later sibling", [](TaskMan&, const Tree& t) { t.pB->Disable(); },
         {"root", "a", "a1", "alive 7", "a2", "c", "c1"}, 7},
        // The walk is past the parent's own test: its other children are still visited.
        {"a1 disables its parent", [](TaskMan&, const Tree& t) { t.pA->Disable(); },
         {"root", "a", "a1", "alive 7", "a2", "b", "c", "c1"}, 7},
    };
    // A graphical pass after one over the same tree calls from the list that pass made.
    enum class Pass { kLogical, kGraphical, kGraphicalListed };
    // Runs on over all cases and never starts again, because the graphical clock adds the
    // difference from the last frame time. With steps of 10 each measured pass shows G10.
    uint32_t uFrameTime = 0;
    for (const Case& c : cases) {
        for (Pass ePass : {Pass::kLogical, Pass::kGraphical, Pass::kGraphicalListed}) {
            const bool bLogical = ePass == Pass::kLogical;
            SCOPED_TRACE(std::string(c.pszChange) + (bLogical ? ", logical pass" : ", graphical pass") +
                         (ePass == Pass::kGraphicalListed ? " after an unchanged one" : ""));
            auto pRoot = MakeRoot();
            Recorder* pA = AddChild(pRoot, "a");
            Recorder* pA1 = AddChild(pA, "a1");
            const Tree tree{pRoot, pA, AddChild(pA, "a2"), AddChild(pRoot, "b")};
            AddChild(AddChild(pRoot, "c"), "c1");
            // This pass is run before a1 gets its callback, so the tree stays unchanged and the
            // list it makes is still good. The clock is then set to 0, or the measured pass would
            // show G20.
            if (ePass == Pass::kGraphicalListed) {
                taskMan->GraphicalUpdate(uFrameTime += 10);
                taskMan->SetTime(0);
            }
            // Captures the case and the tree by reference. That holds because the objects with the
            // callback are gone before this round of the loop ends.
            auto change = [this, &c, &tree] {
                c.change(*taskMan, tree);
                LogCall("alive " + std::to_string(Recorder::Live()));
            };
            (bLogical ? pA1->onLogical : pA1->onGraphical) = change;
            CallLog().clear();
            if (bLogical)
                taskMan->LogicalUpdate(0);
            else
                taskMan->GraphicalUpdate(uFrameTime += 10);
            const std::string pass = bLogical ? " L33" : " G10";
            Log expected;
            for (const std::string& entry : c.log)
                expected.push_back(entry.find(' ') == std::string::npos ? entry + pass : entry);
            EXPECT_EQ(CallLog(), expected);
            EXPECT_EQ(Recorder::Live(), c.liveAfter);
            taskMan->ClearRoot();
            pRoot = nullptr;
            taskMan->SetTime(0);
            // The tree and the test's pointer to the root are both released by now, so anything
            // still alive would be a reference that the walk or the list failed to give back.
            EXPECT_EQ(Recorder::Live(), 0);
        }
    }
}

TEST_F(TaskTreeTest, AnObjectAddedDuringTheWalkIsUpdatedInTheSamePass)
{
    auto pRoot = MakeRoot();
    auto pA = AddChild(pRoot, "a");
    // The root is captured as a raw pointer: the root owns a, and a counted pointer in a's
    // callback would close a ring that never gets freed.
    pA->onLogical = [this, pRoot = pRoot.operator Recorder*()] {
        QelPtr<Recorder> pLate = new Recorder("late");
        taskMan->AddChild(pRoot, pLate);
    };
    taskMan->LogicalUpdate(0);
    // a was the last child when its update began. The new object is found because the walk reads
    // the next sibling only after the update returns.
    EXPECT_EQ(CallLog(), (Log{"root L33", "a L33", "late L33"}));
}

TEST_F(TaskTreeTest, TreeOperationsKeepTheListsAndCallOnKillOncePerObject)
{
    auto pRoot = MakeRoot();
    auto pA = AddChild(pRoot, "a");
    auto pB = AddChild(pRoot, "b");
    auto pC = AddChild(pRoot, "c");
    auto pA1 = AddChild(pA, "a1");
    // A function and not a stored value, since the first child changes several times below.
    auto first = [&] { return pRoot->GetFirstChild(); };

    QelPtr<Recorder> pStranger = new Recorder("x");
    // Neither move may change anything: the first object is not a child of the root, and the
    // second is its parent's only child and so already last.
    taskMan->MoveChildToEnd(pRoot, pStranger);
    taskMan->MoveChildToEnd(pA, pA1);
    EXPECT_EQ(pA->GetFirstChild(), pA1.operator Recorder*());
    // The list goes from a, b, c to b, c, a, and the moved object's own link must end in null, or
    // the list would run in a circle.
    taskMan->MoveChildToEnd(pRoot, pA);
    EXPECT_EQ(first(), pB.operator Recorder*());
    EXPECT_EQ(pB->GetNextSibling(), pC.operator Recorder*());
    EXPECT_EQ(pC->GetNextSibling(), pA.operator Recorder*());
    EXPECT_EQ(pA->GetNextSibling(), nullptr);

    EXPECT_EQ(taskMan->FindParent(pA1), pA.operator Recorder*());
    EXPECT_EQ(taskMan->FindParent(pRoot), nullptr);
    // Detaching closes the gap between b and a and clears c's link, but calls no kill, as the log
    // checked further down shows. RemoveChild does kill, the children before their parent.
    taskMan->Detach(pC);
    EXPECT_EQ(pB->GetNextSibling(), pA.operator Recorder*());
    EXPECT_EQ(pC->GetNextSibling(), nullptr);
    taskMan->RemoveChild(pRoot, pA);
    EXPECT_EQ(CallLog(), (Log{"a1 kill", "a kill"}));
    EXPECT_EQ(pA->GetFirstChild(), nullptr);
    EXPECT_EQ(first(), pB.operator Recorder*());
    EXPECT_EQ(pB->GetNextSibling(), nullptr);

    // An object that is not in the parent's list stays linked as it was.
    CallLog().clear();
    taskMan->AddChild(pRoot, pC);
    // The second argument names the parent whose list is searched. Since c is under the root and
    // not under a, it gets its kill call but no link is touched.
    taskMan->Kill(pC, pA);
    EXPECT_EQ(CallLog(), (Log{"c kill"}));
    EXPECT_EQ(pB->GetNextSibling(), pC.operator Recorder*());

    CallLog().clear();
    taskMan->ClearRoot();
    // The root is let go without a kill entry of its own; its children are killed in list order.
    EXPECT_EQ(CallLog(), (Log{"b kill", "c kill"}));
    EXPECT_EQ(taskMan->GetRoot(), nullptr);
}

TEST_F(TaskTreeTest, LockedTreeChangesAndMissingArgumentsAreReported)
{
    QelAssertCapture capture;
    auto pRoot = MakeRoot();
    // The lock reports a change but does not prevent it, so a caller cannot count on it to keep
    // the tree as it is.
    taskMan->SetLocked(true);
    auto pA = AddChild(pRoot, "a");
    EXPECT_TRUE(capture.Saw("!m_bLocked"));
    EXPECT_EQ(pRoot->GetFirstChild(), pA.operator Recorder*());  // carried out all the same
    taskMan->SetLocked(false);
    capture.Clear();
    // The task manager has to report an empty parent or child and return without following the
    // pointer.
    taskMan->AddChild(nullptr, pA);
    taskMan->MoveChildToEnd(pRoot, nullptr);
    EXPECT_TRUE(capture.Saw("pParent && \"Invalid Parent\""));
    EXPECT_TRUE(capture.Saw("pChild && \"Invalid Child\""));

    capture.Clear();
    // Creation is a static switch for the whole class and is turned on again straight after the
    // one object, or later objects would be reported too.
    TaskObject::SetCreationEnabled(false);
    QelPtr<TaskObject> pLate = new TaskObject();
    TaskObject::SetCreationEnabled(true);
    EXPECT_TRUE(capture.Saw("g_CreationEnabled"));
}

// A kill reports a locked tree once, however deep the subtree it takes: a match's tree killed
// while a round holds the lock would otherwise print a line for every object in it.
TEST_F(TaskTreeTest, AKillOfALockedTreeIsReportedOnceForTheWholeSubtree)
{
    auto pRoot = MakeRoot();
    auto pA = AddChild(pRoot, "a");
    auto pB = AddChild(pA, "b");
    AddChild(pB, "c");
    AddChild(pB, "d");
    auto pE = AddChild(pRoot, "e");
    AddChild(pE, "f");
    QelAssertCapture capture;
    taskMan->SetLocked(true);
    CallLog().clear();
    taskMan->Kill(pE, pRoot);
    // Two objects died, e and its child f, with a single report. KillChildren then takes the four
    // objects from a downwards and adds one more, which makes two.
    EXPECT_EQ(capture.Count(), 1u);
    taskMan->KillChildren(pRoot);
    EXPECT_EQ(capture.Count(), 2u);
    // Children go before their parent and in list order, so c and d come before b, and b before a.
    EXPECT_EQ(CallLog(), (Log{"f kill", "e kill", "c kill", "d kill", "b kill", "a kill"})) << "carried out all the same";
    taskMan->SetLocked(false);
}

TEST_F(TaskTreeTest, BirthResetsTheClocksAndTheRootAndTheClassFactoryListsItsObjects)
{
    MakeRoot();
    taskMan->SetTime(99);
    QelPtr<TaskManager> manager = new TaskManager();
    manager->Initialise();
    manager->SetSplitUpdate(true);
    // Creating the task is what resets it: the tree and the clock of 99 set above are gone
    // afterwards.
    ASSERT_NE(manager->CreateTask(taskMan), kTaskIdInvalid);
    EXPECT_EQ(taskMan->GetRoot(), nullptr);
    EXPECT_EQ(taskMan->GetGameClock(), 0u);

    const uint32_t uLive = TaskObject::c_class.GetLiveCount();
    QelPtr<IXUnknown> pObject = TaskObject::c_class.CreateInstance();
    EXPECT_EQ(TaskObject::c_class.GetLiveCount(), uLive + 1);
    // This was the only reference, so letting go of it frees the object and the class's count
    // falls back.
    pObject = nullptr;
    EXPECT_EQ(TaskObject::c_class.GetLiveCount(), uLive);
    manager->Shutdown();
}

// Kept outside the test because the hook that reads it is a lambda without a capture, which cannot
// reach a local variable.
bool g_bNetClockRunning = false;

TEST_F(TaskTreeTest, GameClockIsTheNetworkClockWhileItRuns)
{
    taskMan->SetTime(330);
    EXPECT_EQ(GameClock(), 330u);
    GetGameHooks().pfnIsNetClockRunning = [] { return g_bNetClockRunning; };
    GetGameHooks().pfnGetNetClock = [] { return 9999u; };
    // Both hooks are set, but the first says that the clock is not running, so the task manager's
    // time still counts.
    EXPECT_EQ(GameClock(), 330u);
    g_bNetClockRunning = true;
    EXPECT_EQ(GameClock(), 9999u);

    // While the AI simulates, its input device's test clock comes first; without the device the
    // clocks above stand.
    g_SimulationMode = 1;
    EXPECT_EQ(GameClock(), 9999u);
    {
        AIGrubMan device;
        // Each step adds 33 ms, so three give 99. ResetControls sets this clock to 0 as well.
        for (int n = 0; n < 3; ++n) device.AdvanceTestClock();
        EXPECT_EQ(GameClock(), 99u);
        device.ResetControls();
        EXPECT_EQ(GameClock(), 0u);
        // The simulation is ended while the device still exists, to show that the mode is tested
        // as well as the device.
        g_SimulationMode = 0;
        EXPECT_EQ(GameClock(), 9999u) << "outside the simulation the device's clock is not read";
    }
    g_bNetClockRunning = false;
}

// Driven by the engine: each logical pass that falls due adds exactly 33 ms, however many fall
// due in one frame.
TEST_F(TaskTreeTest, EveryDueLogicalPassAddsExactly33)
{
    QelPtr<TaskManager> manager = new TaskManager();
    manager->Initialise();
    manager->SetSplitUpdate(true);
    manager->CreateTask(taskMan);
    MakeRoot();
    // A pass falls due at 0, 33, 66, 99, 132 and 165. Frame 20 brings none, frame 100 brings two,
    // for 66 and 99, and frame 166 two more, so six passes end at 6 * 33 = 198. The clock keeps to
    // the steps and never takes on the frame's own time.
    const struct
    {
        uint32_t uFrame;
        uint32_t uGameClock;
    } frames[] = {{0, 33}, {20, 33}, {33, 66}, {100, 132}, {166, 198}};
    for (const auto& f : frames) {
        // Update takes a pointer to a clock it could write to, so it gets a copy and the table
        // stays constant.
        uint32_t uClock = f.uFrame;
        manager->Update(&uClock);
        EXPECT_EQ(taskMan->GetGameClock(), f.uGameClock) << f.uFrame;
    }
    manager->Shutdown();
}

}  // namespace
}  // namespace GrubsTest
