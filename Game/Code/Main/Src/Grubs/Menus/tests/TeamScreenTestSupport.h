/*
 * A test begins by calling StartWithTeams with its own teams, which builds the whole environment
 * in dependency order and leaves the gamer, the peep and the GUI user for the other helpers to
 * use. Whatever the platform would send is played in as a page through FromWorker, which posts it
 * to the game side and pumps once. Open, Activate, Back and Answer then drive the screens by
 * events, while Until repeats the update steps until the expected state is reached. Results are
 * read back from the save, the open dialog, the recorded deliveries and the captured conditions.
 * TearDown undoes one start, so one test can run several cases in turn.
 */
#pragma once
// What the team screens' tests share: the shipped GUI records and English texts (the staged run
// folder's "FrontEnd.gui" and table), the platform layer's recording target (the keyboard), one
// signed-in gamer with real save data, the real save manager and a local user playing the gamer's
// default team. The player's typing reaches the keyboard through the worker's pages.

#include "Grubs/FrontEnd/tests/FeDialogTestSupport.h"
#include "Grubs/Online/tests/PlatformLayerScope.h"
#include "Grubs/tests/SaveTestSupport.h"

#include "Grubs/FrontEnd/FeNavigation.h"
#include "Grubs/FrontEnd/FeStandardDialog.h"
#include "Grubs/Gui/GuiTextItemImpl.h"
#include "Grubs/Gui/GuiTextLibImpl.h"
#include "Grubs/Match/UserDataCache.h"
#include "Grubs/Online/Platform.h"
#include "Grubs/Users/InputSystem.h"
#include "Grubs/Users/SaveGameHelper.h"
#include "Grubs/Users/SaveGameMan.h"
#include "Grubs/Users/UserMan.h"

#include "QelPlatform/Impl/SwitchImpl.h"
#include "QelPlatform/Portal.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace FeTest {

class TeamScreenTest : public FePopupTest
{
protected:
    // Serves as both the login code and the gamer code in the pages below, so the portal look-up
    // after them uses this one value.
    static constexpr uint64_t kGamerCode = 0x7EA5;

    static std::string Localised(const char* pszKey) { return Gui::TextLibImpl::Lookup(pszKey); }

    // The gamer's teams by name, the default's index.
    void StartWithTeams(const std::vector<std::string>& teams, int32_t nDefault)
    {
        // The base fixture starts here and not in SetUp, so that every start gets a fresh one to
        // match the base teardown at its end.
        FePopupTest::SetUp();
        const std::string gui = ReadStagedFile("DataPC/FrontEnd.gui");
        // A failed ASSERT leaves only this function, not the test. A caller that must not go on
        // without the environment wraps the call in ASSERT_NO_FATAL_FAILURE.
        ASSERT_FALSE(gui.empty()) << "the staged GUI file is missing";
        ASSERT_TRUE(Gui::DataLibImpl::Parse(reinterpret_cast<const uint8_t*>(gui.data()), gui.size()));
        const std::string texts = ReadStagedFile("DataPC/language/AllTextEng.bin");
        Gui::TextLibImpl::Init();
        ASSERT_TRUE(Gui::TextLibImpl::ParseMain(0, reinterpret_cast<const uint8_t*>(texts.data()), texts.size()));
        FeStartup();

        // Kept for restoring, and also the mark that a start took place: TearDown does nothing
        // while this is null.
        m_pPreviousStorage = GetDefaultFileSystemStorage();
        layer.emplace();
        layer->StartRunning();
        // New teams are made from the shipped initial save.
        const QelPtr<IXStorage> host(new XFileSystemStorage);
        // The host file system stays the primary storage, and the "scripts" drive is added on top,
        // pointing into the content directory.
        const QelPtr<XMultiStorage> search(new XMultiStorage);
        search->AddStorage(host);
        search->SetPrimaryStorage(host);
        search->MountDrive("scripts", QEL_CONTENT_DIR "/scripts", nullptr);
        SetDefaultStorage(search);
        reports.emplace();
        InputSystem::Initialise();
        for (const char* pszChannel : {"Select", "Cancel", "ChangeTeam"}) InputSystem::RegisterChannel(pszChannel);
        FeBindNavigationActions();
        UserMan::Initialise();
        // The login goes in first because the gamer page that follows refers to it by LoginCode.
        FromWorker("BridgeInsertLogin", [](QelPlatform::DataPageImpl& page) {
            page.Set("LoginCode", kGamerCode);
            page.Set("LoginName", "Tess");
        });
        FromWorker("PortalInsertGamer", [](QelPlatform::DataPageImpl& page) {
            page.Set("Result", uint32_t{kResult_Running});
            page.Set("GamerCode", kGamerCode);
            page.Set("LoginCode", kGamerCode);
            page.Set("GamerName", "Tess");
        });
        gamer = Platform::GetPortal().FindGamer(kGamerCode);
        ASSERT_TRUE(gamer);
        saves.emplace();
        saves->AddGamer(gamer, teams, nDefault);
        saveMan.emplace();
        // The peep is made from the gamer's default team, so the save data must have been added by
        // now.
        peep = UserMan::CreateGamerPeep(SaveGameHelper::GetDefaultSibling(gamer));
        nGuiUser = UserMan::MapUserToGui(peep);
        // Open casts this index to unsigned, where -1 would turn into 4294967295, so a negative
        // one has to stop the start here.
        ASSERT_GE(nGuiUser, 0);
        UserDataCache::ResetWorkingTeam(peep);
        PushScreens({"BlankScreen"});
        // Conditions reported during the setup are dropped, so Reported lists only what the test
        // itself caused.
        reports->Clear();
    }

    // Deliberately empty: the framework calls it before the test body, when the teams are not yet
    // known.
    void SetUp() override {}

    // Once for each start (a test may start again after ending a case).
    void TearDown() override
    {
        // The framework calls this once more after a test that has already ended its last case
        // itself. The pointer is null by then, so nothing is shut down twice.
        if (!m_pPreviousStorage) return;
        SetDefaultStorage(m_pPreviousStorage);
        m_pPreviousStorage = nullptr;
        // The base goes down while the users, the saves and the platform layer still exist. The
        // rest then follows in the reverse of the start order, for example the save manager before
        // the saves and the reports before the layer.
        FePopupTest::TearDown();
        UserDataCache::RemoveAllUsers();
        UserMan::Shutdown();
        saveMan.reset();
        saves.reset();
        InputSystem::Shutdown();
        FeBindNavigationActions();
        reports.reset();
        layer.reset();
        Gui::TextLibImpl::Done();
    }

    static void FromWorker(const char* pszKind, const std::function<void(QelPlatform::DataPageImpl&)>& fill)
    {
        QelPlatform::Handle<QelPlatform::DataPageImpl> page = Platform::GetMatron().GetImpl()->CreatePage(pszKind);
        ASSERT_TRUE(page) << pszKind;
        fill(*page);
        Platform::GetMatron().GetImpl()->GetSwitch()->PostToGame(page);
        // Pumped at once, so a caller can rely on the page's effect in its next statement, as the
        // gamer look-up in StartWithTeams does.
        Platform::Pump();
    }

    template <class Handler>
    Handler* Open(const char* pszScreen)
    {
        // The cast is unchecked: Handler must be the type that really belongs to the named screen.
        auto* pScreen = static_cast<Handler*>(FeGoToScreen(H(pszScreen), 0.0f, static_cast<uint32_t>(nGuiUser)));
        EXPECT_NE(pScreen, nullptr);
        Settle();
        return pScreen;
    }

    bool Activate(const Gui::Ref<Gui::GridItemImpl>& root, const char* pszItem) const
    {
        Gui::UserEventImpl event(kGuiEvent_Activated, root->FindById(H(pszItem)), nGuiUser);
        return root->HandleEvent(&event);
    }
    bool Back(const Gui::Ref<Gui::GridItemImpl>& root) const
    {
        Gui::UserEventImpl event(kGuiEvent_BackActivated, nullptr, nGuiUser);
        return root->HandleEvent(&event);
    }
    // Pumps the GUI, the platform and the save manager until the condition holds (at most 60 passes).
    bool Until(const std::function<bool()>& done)
    {
        // The condition is tested before each pass, so one that already holds pumps nothing, and
        // once more after the last pass. It can run up to 61 times and should therefore have no
        // side effects.
        for (int32_t i = 0; i < 60; ++i) {
            if (done()) return true;
            EndClips();
            Update();
            Platform::Pump();
            if (SaveGameMan* pSaves = SaveGameMan::GetInstance()) pSaves->LogicalUpdate(0);
            Pumps(1);
        }
        return done();
    }
    static std::string DialogBody(const FeStandardDialog& dialog)
    {
        // "-" means that no dialog is open, which keeps that case apart from an open dialog with
        // an empty body.
        return dialog.GetScreen() && dialog.GetResult() == FeStandardDialog::kResult_Open ? ShownText(dialog.GetScreen(), "Body")
                                                                                          : "-";
    }
    // The dialog's button is pressed, and the screen's step sees it.
    void Answer(const FeStandardDialog& dialog, const char* pszButton)
    {
        const Gui::Ref<Gui::GridItemImpl> screen = dialog.GetScreen();
        ASSERT_TRUE(screen);
        EndClips();
        Pumps(2);
        Gui::UserEventImpl pressed(kGuiEvent_Activated, screen->FindById(H(pszButton)), nGuiUser);
        screen->HandleEvent(&pressed);
        // The outcome of the wait is not checked here, so a test that depends on the dialog having
        // closed looks at its result afterwards.
        Until([&] { return dialog.GetResult() != FeStandardDialog::kResult_Open; });
        Pumps(2);
    }

    // The keyboards the screen opened, once the worker has handed on every page it sent.
    static size_t KeyboardsOpened()
    {
        // The deliveries are recorded as the worker hands pages on, so counting before it has
        // caught up could miss a request just sent.
        PlatformTest::PlatformLayerScope::WaitForWorkerCaughtUp();
        // The count covers all recorded requests, closed keyboards included: after a second
        // opening it is 2, not 1. To detect a new keyboard, compare with an earlier count.
        size_t uCount = 0;
        for (const PlatformTest::RecordingTarget::Delivery& delivery : PlatformTest::RecordingTarget::Last()->GetDeliveries())
            uCount += delivery.uKind == QelPlatform::CodeOf("OskOpenReq") ? 1 : 0;
        return uCount;
    }
    // The last keyboard's text of the field ("Default", "Title" ...).
    static std::string KeyboardText(const char* pszField)
    {
        PlatformTest::PlatformLayerScope::WaitForWorkerCaughtUp();
        XString text;
        // Later requests overwrite earlier ones, which leaves the last keyboard's text. With no
        // request recorded the result is empty.
        for (const PlatformTest::RecordingTarget::Delivery& delivery : PlatformTest::RecordingTarget::Last()->GetDeliveries())
            if (delivery.uKind == QelPlatform::CodeOf("OskOpenReq")) delivery.page->Get(pszField, text);
        return text.CStr();
    }
    // The player types the text into the open keyboard; the screen's step takes it (until done).
    void Type(const std::string& text, const std::function<bool()>& done)
    {
        ASSERT_TRUE(Until([] { return KeyboardsOpened() > 0; }));
        // The pages follow a keyboard's life: the opening is acknowledged, the text arrives, and
        // the closing comes only after the wait, so the screen takes the text while the keyboard
        // is still open.
        FromWorker("OskOpenAck", [](QelPlatform::DataPageImpl& page) { page.Set("Result", uint32_t{kResult_Running}); });
        FromWorker("OskDataSyn", [&](QelPlatform::DataPageImpl& page) { page.Set("Input", XString(text.c_str())); });
        Until(done);
        for (int32_t i = 0; i < 3; ++i) Platform::Pump();
        FromWorker("OskKillAck", [](QelPlatform::DataPageImpl& page) { page.Set("Result", uint32_t{kResult_Success}); });
        for (int32_t i = 0; i < 3; ++i) Platform::Pump();
    }

    // The conditions reported since the start, in order.
    std::vector<std::string> Reported() const
    {
        std::vector<std::string> conditions;
        for (const QelAssertCapture::Entry& entry : reports->Entries()) conditions.push_back(entry.condition);
        return conditions;
    }
    std::vector<std::string> TeamNames() const
    {
        // Read from the save data and not from a screen, in sibling order, so a test can compare
        // the whole list after a team is made, renamed or deleted.
        std::vector<std::string> names;
        for (uint32_t i = 0; i < SaveGameHelper::GetNumSiblings(gamer); ++i)
            names.push_back(SaveGameHelper::ReadTeamName(SaveGameHelper::GetSibling(gamer, i)).CStr());
        return names;
    }
    std::string DefaultTeam() const { return SaveGameHelper::ReadTeamName(SaveGameHelper::GetDefaultSibling(gamer)).CStr(); }

    // Optional, so that StartWithTeams and TearDown decide when each one is built and destroyed,
    // and a second start gets new ones.
    std::optional<PlatformTest::PlatformLayerScope> layer;
    std::optional<QelAssertCapture> reports;
    std::optional<GrubsTest::TestSaves> saves;
    std::optional<GrubsTest::TestSaveManager> saveMan;
    QelPlatform::Gamer gamer;
    uint32_t peep = kInvalidPeep;
    int32_t nGuiUser = 0;

private:
    QelPtr<IXStorage> m_pPreviousStorage;
};

}  // namespace FeTest
