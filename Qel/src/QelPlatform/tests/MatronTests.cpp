/*
 * Runs a matron over configuration files held in memory and checks how it reads them, starts and
 * stops its worker, and passes pages on to the game. Some tests only read the configuration, which
 * starts no worker; the others start the matron and move it on by calling Update(). Pages are
 * posted on the worker's side of the switch, and the matron picks them up in its next Update().
 * Stopping depends on the worker ending, so those tests update until a condition holds and do not
 * count updates.
 */
#include "MatronTestSupport.h"

#include "QelPlatform/Impl/DataDictImpl.h"
#include "QelPlatform/Impl/SwitchImpl.h"
#include "QelPlatform/Impl/TargetImpl.h"

#include "QelScript/Datum.h"

#include "XBase/QelAssertCapture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using namespace QelPlatform;
using PlatformTest::PlatformFiles;
using PlatformTest::Reports;
using PlatformTest::ReportsOf;
using PlatformTest::UpdateUntil;

// Configured() and Running() both put the files in place first, since the matron reads them from
// the default storage that m_Files replaces. A test that changes its files must do so before
// calling either.
class MatronTest : public ::testing::Test
{
protected:
    // Reads the configuration directly, without Start(), so the trees and digests can be checked
    // with no worker running.
    Handle<MatronImpl> Configured(const PlatformFiles& files = PlatformFiles())
    {
        m_Files.Serve(files);
        const Handle<MatronImpl> matron = MatronImpl::Create();
        matron->SetFileName(PlatformTest::kAppletConfigName);
        matron->ReadConfiguration();
        return matron;
    }

    // Started and updated until it runs, with its switch and worker.
    Handle<MatronImpl> Running(const PlatformFiles& files = PlatformFiles())
    {
        // The files must be served before the updates below, because the matron reads them there
        // and not in Start().
        m_Files.Serve(files);
        const Handle<MatronImpl> matron = MatronImpl::Create();
        matron->SetFileName(PlatformTest::kAppletConfigName);
        matron->Start();
        matron->Update();  // opening
        EXPECT_EQ(matron->GetResult(), kResult_Pending);
        matron->Update();  // configured, its switch made: running
        EXPECT_EQ(matron->GetResult(), kResult_Running);
        return matron;
    }

    // Kill() only asks for the stop; updates must go on until the worker has ended. Tests that
    // leave a matron running call this last.
    static void StopAndFinish(const Handle<MatronImpl>& matron)
    {
        matron->Kill();
        EXPECT_TRUE(UpdateUntil(*matron, [&] { return matron->TestState(MethodImpl::kState_Finished); }));
    }

    // A page from the worker's side of the pipe.
    static void FromWorker(const Handle<MatronImpl>& matron, const char* pszKind,
                           const std::function<void(DataPageImpl&)>& fill = nullptr)
    {
        // An unknown kind gives an empty handle. The ASSERT then leaves only this helper, so the
        // calling test goes on without the page having been posted.
        Handle<DataPageImpl> page = matron->CreatePage(pszKind);
        ASSERT_TRUE(page) << pszKind;
        if (fill) fill(*page);
        matron->GetSwitch()->PostToGame(page);
    }

    // Declared before m_Files, so the pools are built first and destroyed last.
    const PlatformTest::DatumPools m_Pools;
    PlatformTest::PlatformFileScope m_Files;
};

// Sections named __applet_data__ move to the applet's tree under copies of their parents. Sections
// of the active switch are replaced by their contents, and those of other switches are dropped.
// Both kinds of name are matched without regard to case, as "Deep.Inner.Key" and "Nested.Win"
// show.
TEST_F(MatronTest, TheConfigurationIsSplitForTheGameAndItsSwitchSectionsResolved)
{
    const Handle<MatronImpl> matron = Configured();
    const QelScript::Datum& config = matron->GetConfig();
    const QelScript::Datum& applet = matron->GetAppletConfig();
    struct Case
    {
        const QelScript::Datum* pTree;
        const char* pszPath;
        bool bPresent;
    };
    const Case aCases[] = {
        {&config, "matron_config", true},
        {&config, "Front.Colour", true},
        {&config, "Front.__applet_data__", false},
        {&config, "Front.__switch_Other__", false},  // another switch's section, dropped
        {&config, "Front.Hidden", false},
        {&config, "PcOnly", true},  // the active switch's section, spliced in place
        {&config, "__switch_Mswin__", false},
        {&config, "Nested.Win", true},
        {&config, "Nested.Lose", false},
        {&config, "Deep.Plain.Value", true},
        {&config, "Top", false},
        {&config, "switch_vector", false},
        {&config, "target_vector", false},
        {&config, "data_forms", false},
        {&config, "auto_bridge", true},  // the switch's file
        {&applet, "Front.Menu", true},
        {&applet, "Front.Colour", false},
        {&applet, "Deep.Inner.Key", true},
        {&applet, "Deep.Plain", false},  // an ancestor copy left empty is dropped
        {&applet, "Top", true},
    };
    for (const Case& c : aCases)
        EXPECT_EQ(c.pTree->FindPath(c.pszPath) != nullptr, c.bPresent)
            << (c.pTree == &config ? "config " : "applet ") << c.pszPath;

    uint32_t uDialogSections = 0;
    // FindNext moves the cursor past what it found, so the loop counts the sections of that name
    // and ends at the first null.
    for (uint32_t uCursor = 0; config.FindNext("dialogs", &uCursor);) ++uDialogSections;
    EXPECT_EQ(uDialogSections, 1u) << "the files' dialogs are merged";
    EXPECT_TRUE(config.FindPath("dialogs.First") && config.FindPath("dialogs.Second"));
    EXPECT_TRUE(matron->CreatePage("Probe")) << "the matron file's forms are loaded";
    EXPECT_TRUE(matron->CreatePage("AppletOnly")) << "and the first file's";
    EXPECT_FALSE(matron->GetSwitch()) << "reading the configuration starts no worker";
}

// The digests run from matron to switch to target, and each takes in the one before. A change
// therefore shows in its own digest and those after it, never in an earlier one.
TEST_F(MatronTest, TheThreeDigestsChainOverTheFiles)
{
    struct Digests
    {
        TigerHash::Digest matron, switcher, target;
    };
    // The target's file is read only by ConfigureTarget(), so that call has to come before the
    // target's digest is taken.
    const auto digestsOf = [&](const PlatformFiles& files) {
        const Handle<MatronImpl> matron = Configured(files);
        matron->ConfigureTarget(PlatformTest::kTargetConfigName);
        return Digests{matron->GetMatronDigest(), matron->GetSwitchDigest(), matron->GetTargetDigest()};
    };
    const PlatformFiles base;
    const Digests plain = digestsOf(base);
    EXPECT_NE(plain.matron, TigerHash::Digest{});
    EXPECT_EQ(digestsOf(base).target, plain.target) << "the same files, the same digests";

    PlatformFiles otherSwitch = base;
    // Only the switch's file differs, so the matron's digest must stay the same while the switch's
    // and the target's change.
    otherSwitch.switcher.replace(otherSwitch.switcher.find("T.Second"), 8, "T.Secoxd");
    const Digests switched = digestsOf(otherSwitch);
    EXPECT_EQ(switched.matron, plain.matron);
    EXPECT_NE(switched.switcher, plain.switcher);
    EXPECT_NE(switched.target, plain.target);

    PlatformFiles otherApplet = base;
    // This text lies in an __applet_data__ section and so ends up outside the matron's own tree,
    // yet it must still count.
    otherApplet.applet.replace(otherApplet.applet.find("Menu = main"), 11, "Menu = mainx");
    const Digests applet = digestsOf(otherApplet);
    EXPECT_NE(applet.matron, plain.matron) << "the applet tree is digested with the matron's";
    EXPECT_NE(applet.switcher, plain.switcher) << "and the chain carries it on";
    EXPECT_NE(applet.target, plain.target);
}

TEST_F(MatronTest, MissingFilesAndSectionsAreReported)
{
    // Cuts out the first occurrence of a part. If the part is missing, erase() throws on npos, so
    // a case cannot pass quietly with its file unchanged.
    const auto without = [](std::string text, const char* pszPart) {
        const size_t n = text.find(pszPart);
        EXPECT_NE(n, std::string::npos) << pszPart;
        return text.erase(n, std::string(pszPart).size());
    };
    struct Case
    {
        const char* pszName;
        std::function<void(PlatformFiles&)> change;
        Reports reports;
    };
    // The expected texts are the failed conditions as the code words them, in the order reported,
    // so rewording an assertion in MatronImpl means changing this table. One missing item can
    // cause several reports: without a switch list, both the list's index and the search for the
    // active switch fail.
    const Case aCases[] = {
        {"no first file", [](PlatformFiles& f) { f.applet = "not a tree {"; },
         {{"Import != 0", "MatronImpl"}, {"Search != 0", "MatronImpl"}}},
        {"no matron file named",
         [&](PlatformFiles& f) { f.applet = without(f.applet, "matron_config = \"QelPlatformscripts:/MatronConfig.txt\";"); },
         {{"Search != 0", "MatronImpl"}, {"Matron != 0", "MatronImpl"}, {"Search != 0", "MatronImpl"}}},
        {"no switch list",
         [&](PlatformFiles& f) { f.matron = without(f.matron, "switch_vector { __switch_Mswin__; __switch_Other__; }"); },
         {{"Index != ~0u", "MatronImpl"},
          {"m_SwitchList->FindChild(SwitchImpl::GetSwitchPreprocessorName(), 0) != 0", "MatronImpl"}}},
        {"no active switch in the list", [&](PlatformFiles& f) { f.matron = without(f.matron, "__switch_Mswin__; "); },
         {{"m_SwitchList->FindChild(SwitchImpl::GetSwitchPreprocessorName(), 0) != 0", "MatronImpl"}}},
        {"no target list", [&](PlatformFiles& f) { f.matron = without(f.matron, "target_vector { Recording; }"); },
         {{"Index != ~0u", "MatronImpl"}}},
        {"no switch file named",
         [&](PlatformFiles& f) { f.applet = without(f.applet, "switch_config = \"QelPlatformscripts:/SwitchMsWin.txt\";"); },
         {{"Search != 0", "MatronImpl"}}},
        {"no switch file", [](PlatformFiles& f) { f.switcher = "}"; }, {{"Switch != 0", "MatronImpl"}}},
    };
    for (const Case& c : aCases) {
        SCOPED_TRACE(c.pszName);
        PlatformFiles files;
        c.change(files);
        // A new capture for each case, opened just before the files are read, keeps one case's
        // reports out of the next.
        const QelAssertCapture capture;
        Configured(files);
        EXPECT_EQ(ReportsOf(capture), c.reports);
    }
}

TEST_F(MatronTest, ItOpensItsWorkerRunsAndStopsAfterItsChildrenThenItsWorker)
{
    const Handle<MatronImpl> matron = Running();
    ASSERT_TRUE(matron->GetSwitch());
    EXPECT_TRUE(matron->IsAutoBridge());
    EXPECT_EQ(matron->GetLoad(), 0.0f) << "a switch without a target";

    // A child that finishes only when the test lets it.
    class Child : public MethodImpl
    {
    public:
        // Lets the test hold the matron in the middle of its stop: the child notes the kill
        // request but does not finish until this is set.
        bool bMayFinish = false;
        void Update() override
        {
            if (bMayFinish && TestState(kState_KillRequested)) Finish();
        }
    };
    const Handle<Child> child(new Child());
    child->Start();
    matron->AddMethod(child);

    matron->Kill();
    // More than one update, to show that the matron goes on waiting and does not give up on the
    // child after the first.
    for (int i = 0; i < 3; ++i) matron->Update();
    EXPECT_TRUE(child->TestState(MethodImpl::kState_KillRequested)) << "the stopping matron kills its children";
    EXPECT_EQ(matron->GetState(), 0x41u);
    ASSERT_TRUE(matron->GetSwitch());
    // The worker must outlive the children, so it is not asked to stop while one of them is still
    // unfinished.
    EXPECT_FALSE(matron->GetSwitch()->IsStopRequested()) << "the worker waits for the children";

    child->bMayFinish = true;
    // How many updates this takes depends on when the worker ends, so the test waits for the
    // state.
    EXPECT_TRUE(UpdateUntil(*matron, [&] { return matron->TestState(MethodImpl::kState_Finished); }));
    EXPECT_EQ(matron->GetResult(), kResult_Success);
    EXPECT_FALSE(matron->GetSwitch()) << "dropped once its worker had ended";
    EXPECT_FALSE(matron->CreatePage("Probe")) << "the matron's forms go with it";
    EXPECT_TRUE(matron->CreatePage("AppletOnly")) << "the applet's stay";
    // With the switch gone, the load reads as the largest float, where a running switch without a
    // target gave 0.
    EXPECT_EQ(matron->GetLoad(), std::numeric_limits<float>::max());
}

TEST_F(MatronTest, GameMessagesAreQueuedByKindAndTakenOldestFirst)
{
    const Handle<MatronImpl> matron = Running();
    const auto serial = [](uint32_t uSerial) {
        // Marks a page with a number, so that two pages of the same kind can be told apart when
        // they are taken.
        return [uSerial](DataPageImpl& page) { page.Set("Pri", uSerial); };
    };
    FromWorker(matron, "DialogReq", serial(1));
    FromWorker(matron, "Deeper");  // two levels below "AppletMsg"
    FromWorker(matron, "DialogReq", serial(2));
    FromWorker(matron, "VkInputOpenReq");
    FromWorker(matron, "Answer");  // nobody's: dropped
    // One update moves the five posted pages out of the pipe. Four are queued for the game;
    // "Answer" is not among the game's kinds and is dropped.
    matron->Update();
    EXPECT_EQ(matron->GetAppletPageCount(), 4u);

    Handle<DataPageImpl> page;
    uint32_t uSerial = 0;
    ASSERT_TRUE(matron->TakeAppletPage("DialogReq", page));
    page->Get("Pri", uSerial);
    EXPECT_EQ(uSerial, 1u);
    ASSERT_TRUE(matron->TakeAppletPage("DialogReq", page));
    page->Get("Pri", uSerial);
    EXPECT_EQ(uSerial, 2u);
    // Both "DialogReq" pages are taken by now. A taken page is not handed out twice, even though
    // its entry is still counted until the next update.
    EXPECT_FALSE(matron->TakeAppletPage("DialogReq", page));
    EXPECT_TRUE(matron->TakeAppletPage("Deeper", page));
    EXPECT_TRUE(matron->TakeAppletPage("VkInputOpenReq", page));
    EXPECT_FALSE(matron->TakeAppletPage("Answer", page));
    EXPECT_FALSE(matron->TakeAppletPage("NoSuchKind", page));
    EXPECT_EQ(matron->GetAppletPageCount(), 4u) << "taken entries stay until the next update";
    matron->Update();
    EXPECT_EQ(matron->GetAppletPageCount(), 0u);
    StopAndFinish(matron);
}

TEST_F(MatronTest, AStopReportFromTheTargetFinishesTheMatronWithItsResult)
{
    // Nobody calls Kill() here: the report alone must stop the matron, and the result it carries
    // must be kept, whether success or another code. Each round starts a matron of its own.
    for (const QelResult Result : {kResult_Success, kResult_Steam_Shutdown}) {
        SCOPED_TRACE(Result);
        const Handle<MatronImpl> matron = Running();
        FromWorker(matron, "MatronStopRst", [&](DataPageImpl& page) {
            page.Set("Result", Result);
            page.Set("Dialog", matron->CreatePage("DialogReq"));
        });
        EXPECT_TRUE(UpdateUntil(*matron, [&] { return matron->TestState(MethodImpl::kState_Finished); }));
        EXPECT_EQ(matron->GetResult(), Result);
        // The dialog travels inside the report, is queued as a page of its own, and can still be
        // taken after the matron has finished.
        Handle<DataPageImpl> dialog;
        EXPECT_TRUE(matron->TakeAppletPage("DialogReq", dialog)) << "the report's dialog goes to the game";
    }
}

TEST_F(MatronTest, TheTargetConfigurationJoinsAndItsDigestGoesToTheSwitch)
{
    // Declared before the matron, so it outlives it; the "Recording" target is selected by name
    // below.
    const PlatformTest::RecordingTargetRow row;
    const Handle<MatronImpl> matron = Running();
    matron->ConfigureTarget(PlatformTest::kTargetConfigName);
    EXPECT_TRUE(matron->GetConfig().FindPath("dialogs.Third"));
    const DataBuffer digest = matron->GetSwitch()->GetConfigDigest();
    // The size has to be right before the comparison, because std::equal reads as many bytes from
    // the second range as the first one has.
    ASSERT_EQ(digest.GetTailSize(), TigerHash::kDigestSize);
    EXPECT_TRUE(std::equal(digest.Begin(), digest.End(), matron->GetTargetDigest().begin()));

    ASSERT_TRUE(matron->GetSwitch()->SelectTarget("Recording", matron->GetConfig()));
    EXPECT_TRUE(matron->GetSwitch()->GetConfig().FindPath("dialogs.Third")) << "the worker's dialogs";
    // The addresses differ, so the switch works on a tree of its own and not on the matron's.
    EXPECT_NE(&matron->GetSwitch()->GetConfig(), &matron->GetConfig());
    StopAndFinish(matron);
}

}  // namespace
