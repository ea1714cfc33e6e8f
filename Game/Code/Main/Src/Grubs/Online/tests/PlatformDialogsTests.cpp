// The platform's dialogs over the real layer on the recording target, shown on the front end's
// standard dialog: what the target asks, what the player sees, and the answer the target gets.

#include "Grubs/FrontEnd/tests/FeDialogTestSupport.h"
#include "Grubs/Online/tests/PlatformLayerScope.h"

#include "Grubs/FrontEnd/FeTextEditDialog.h"
#include "Grubs/Game/GameState.h"
#include "Grubs/Gui/GuiTextEditItemImpl.h"
#include "Grubs/Online/Platform.h"
#include "Grubs/Users/InputSystem.h"
#include "Grubs/Users/Sibling.h"
#include "Grubs/Users/UserMan.h"

#include "QelPlatform/DataCode.h"
#include "QelPlatform/Docket.h"
#include "QelPlatform/Impl/MethodImpl.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

using QelPlatform::DataPageImpl;
using QelPlatform::Handle;
using PlatformTest::PlatformLayerScope;
using PlatformTest::RecordingTarget;

// A match session that has begun and not ended, for the answer mask.
class SessionStandIn : public QelPlatform::MethodImpl
{
public:
    static Handle<SessionStandIn> Make() { return Handle<SessionStandIn>(new SessionStandIn()); }

private:
    SessionStandIn() = default;
};

class PlatformDialogTest : public FeTest::FePopupTest
{
protected:
    // The layer over the front end's files, so that both are served.
    void SetUp() override
    {
        FePopupTest::SetUp();
        FeTest::AddTextInputLayout(writer);
        StartWithDialogs();
        layer.emplace();
        layer->StartRunning();
    }
    void TearDown() override
    {
        layer.reset();
        Platform::GetPlatformDialog().Close(true);
        FePopupTest::TearDown();
    }

    // A dialog request from the target, routed by one pump (which takes it).
    uint32_t SendDialog(const char* pszKind, const std::function<void(DataPageImpl&)>& fill = nullptr)
    {
        Handle<DataPageImpl> page = Platform::GetMatron().GetImpl()->CreatePage(pszKind);
        EXPECT_TRUE(page) << pszKind;
        if (!page) return 0;
        const uint32_t uCode = ++m_uNextCode;
        page->Set("DialogCode", uCode);
        page->Set("TitleIdent", "Title");
        page->Set("BodyIdent", "Body");
        page->Set("Button1Ident", "Yes");
        page->Set("Button2Ident", "No");
        if (fill) fill(*page);
        Platform::GetMatron().GetImpl()->GetSwitch()->PostToGame(page);
        Platform::Pump();
        return uCode;
    }

    static FeStandardDialog& Dialog() { return Platform::GetPlatformDialog(); }

    // Pumps the layer (and the GUI) until the next dialog is up, its fly-in over.
    bool PumpUntilShown()
    {
        const auto Shown = [&] {
            return Platform::GetDialogCount() > m_uShown && Dialog().GetResult() == FeStandardDialog::kResult_Open;
        };
        for (int i = 0; i < 10 && !Shown(); ++i) Platform::Pump();
        if (!Shown()) return false;
        m_uShown = Platform::GetDialogCount();
        EndClips();
        Pumps(1);
        return true;
    }

    void Press(const char* pszButton, int32_t nUser = 0)
    {
        const Gui::Ref<Gui::GridItemImpl> item = Dialog().GetScreen();
        ASSERT_TRUE(item);
        Gui::UserEventImpl pressed(kGuiEvent_Activated, item->FindById(FeTest::H(pszButton)), nUser);
        EXPECT_TRUE(item->HandleEvent(&pressed));
    }

    // The answers the target got so far: {"DialogCode", "ButtonIdent"}. An empty work pipe only
    // says the switch's thread has taken the last page, not that the target has it yet, so a test
    // that expects answers waits for that many to arrive.
    static std::vector<std::pair<uint32_t, std::string>> Acks(size_t uExpected = 0)
    {
        WaitUntil([] { return Platform::GetMatron().GetImpl()->GetSwitch()->GetWorkPipe().IsEmpty(); });
        if (uExpected > 0) WaitUntil([uExpected] { return DeliveredAcks().size() >= uExpected; });
        return DeliveredAcks();
    }
    static std::vector<std::pair<uint32_t, std::string>> DeliveredAcks()
    {
        std::vector<std::pair<uint32_t, std::string>> acks;
        for (const RecordingTarget::Delivery& delivery : RecordingTarget::Last()->GetDeliveries()) {
            if (delivery.uKind != QelPlatform::CodeOf("DialogAck")) continue;
            uint32_t uCode = 0;
            XString button;
            delivery.page->Get("DialogCode", uCode);
            delivery.page->Get("ButtonIdent", button);
            acks.emplace_back(uCode, button.CStr());
        }
        return acks;
    }
    static bool WaitUntil(const std::function<bool()>& done) { return PlatformTest::WaitUntil(done); }

    uint32_t m_uNextCode = 0x80000000u;
    // Dialogs opened up to the last one a test saw shown.
    uint32_t m_uShown = Platform::GetDialogCount();
    std::optional<PlatformLayerScope> layer;
};

TEST_F(PlatformDialogTest, TheTextsShowEveryReplacementAndTheChosenButtonIsAnswered)
{
    const uint32_t uCode = SendDialog("DialogReq", [](DataPageImpl& page) {
        page.Set("TitleIdent", "Hello [Name]");
        page.Set("BodyIdent", "[Name] and [Name] %s");
        page.Set("Button1Ident", "Keep [Name]");
        page.Set("Button2Ident", "No");
        page.Set("Highlight", "ButtonB");
        QelPlatform::PageVector pairs;
        Handle<DataPageImpl> pair = Platform::GetMatron().GetImpl()->CreatePage("SearchReplace");
        pair->Set("Search", "[Name]");
        pair->Set("Replace", "Sandy%d");
        pairs.PushBack(pair);
        QelPlatform::Docket::Write(Handle<DataPageImpl>(&page), "Replacements", pairs);
    });
    const uint32_t uOpened = Platform::GetDialogCount();
    ASSERT_TRUE(PumpUntilShown());
    EXPECT_TRUE(Platform::IsDialogActive());
    EXPECT_EQ(Platform::GetDialogCount(), uOpened + 1);
    const Gui::Ref<Gui::GridItemImpl>& item = Dialog().GetScreen();
    EXPECT_EQ(ShownText(item, "Title"), "Hello Sandy%d");
    EXPECT_EQ(ShownText(item, "Body"), "Sandy%d and Sandy%d %s") << "replaced as text, never formatted";
    EXPECT_EQ(ShownText(item, "ButtonA.TextDescriptive"), "Keep Sandy%d");
    EXPECT_EQ(ShownText(item, "ButtonB.TextDescriptive"), "<No>") << "from the string tables";
    EXPECT_EQ(item->GetChild(item->GetUserIndex(3))->GetId(), FeTest::H("ButtonB")) << "highlighted";
    EXPECT_TRUE(Acks().empty());

    Press("ButtonB");
    Platform::Pump();
    EXPECT_EQ(Acks(1), (std::vector<std::pair<uint32_t, std::string>>{{uCode, "No"}}));
    EXPECT_FALSE(Platform::IsDialogActive());
}

TEST_F(PlatformDialogTest, AResetClosesTheDialogAndALockedUiHoldsIt)
{
    Platform::LockUi();
    const uint32_t uOpened = Platform::GetDialogCount();
    const uint32_t uCode = SendDialog("DialogReq");
    for (int i = 0; i < 3; ++i) Platform::Pump();
    EXPECT_NE(Dialog().GetResult(), FeStandardDialog::kResult_Open) << "held while the front end changes screens";
    EXPECT_EQ(Platform::GetDialogCount(), uOpened);
    Platform::UnlockUi();
    ASSERT_TRUE(PumpUntilShown());

    // A reset of another dialog changes nothing; this one's closes it, answered from the fourth
    // button, which no dialog has.
    for (const uint32_t uReset : {uCode + 7, uCode}) {
        Handle<DataPageImpl> reset = Platform::GetMatron().GetImpl()->CreatePage("DialogRst");
        reset->Set("DialogCode", uReset);
        Platform::GetMatron().GetImpl()->GetSwitch()->PostToGame(reset);
        Platform::Pump();
        Platform::Pump();
    }
    EXPECT_EQ(Dialog().GetResult(), FeStandardDialog::kResult_Back);
    EXPECT_EQ(Acks(1), (std::vector<std::pair<uint32_t, std::string>>{{uCode, ""}}));
}

TEST_F(PlatformDialogTest, APriorityDialogClosesANormalOneWhichIsShownAgainAfterwards)
{
    const uint32_t uOpened = Platform::GetDialogCount();
    const uint32_t uNormal = SendDialog("DialogReq");
    ASSERT_TRUE(PumpUntilShown());
    const uint32_t uPriority = SendDialog("PriDialogReq", [](DataPageImpl& page) { page.Set("TitleIdent", "T1"); });
    ASSERT_TRUE(PumpUntilShown());
    EXPECT_EQ(ShownText(Dialog().GetScreen(), "Title"), "<T1>");
    EXPECT_TRUE(Acks().empty()) << "the closed one is not answered";
    Press("ButtonA");
    Platform::Pump();
    ASSERT_TRUE(PumpUntilShown());
    EXPECT_EQ(ShownText(Dialog().GetScreen(), "Title"), "<Title>") << "the normal one again";
    Press("ButtonB");
    Platform::Pump();
    EXPECT_EQ(Acks(2), (std::vector<std::pair<uint32_t, std::string>>{{uPriority, "Yes"}, {uNormal, "No"}}));
    EXPECT_EQ(Platform::GetDialogCount(), uOpened + 3);
}

TEST_F(PlatformDialogTest, LosingThePortalClosesTheDialogUnanswered)
{
    SendDialog("DialogReq");
    ASSERT_TRUE(PumpUntilShown());
    PlatformLayerScope::Answer("PortalStopRst", kResult_GamerLoggedOut);
    for (int i = 0; i < 3; ++i) Platform::Pump();
    EXPECT_EQ(Dialog().GetResult(), FeStandardDialog::kResult_Back);
    EXPECT_FALSE(Platform::IsDialogActive());
    EXPECT_TRUE(Acks().empty());
}

// New content is announced in the front end only, and not over another platform dialog; as the
// notice shows, the packs are listed again (once) and the list's answer is taken.
TEST_F(PlatformDialogTest, NewContentIsAnnouncedInTheFrontEndOverNoOtherDialogAndItsPacksListed)
{
    const auto post = [](const char* pszKind) {
        Handle<DataPageImpl> page = Platform::GetMatron().GetImpl()->CreatePage(pszKind);
        ASSERT_TRUE(page) << pszKind;
        Platform::GetMatron().GetImpl()->GetSwitch()->PostToGame(page);
    };
    GameState& game = *GameState::Get();
    game.Set(GameState::kGameState_InMatch);
    game.Update();
    post("DLC_DownloadedReq");
    for (int i = 0; i < 3; ++i) Platform::Pump();
    EXPECT_FALSE(Dialog().IsActive()) << "not during a match";

    game.Set(GameState::kGameState_FrontEnd);
    game.Update();
    const uint32_t uCode = SendDialog("DialogReq");
    ASSERT_TRUE(PumpUntilShown());
    for (int i = 0; i < 3; ++i) Platform::Pump();
    EXPECT_EQ(ShownText(Dialog().GetScreen(), "Title"), "<Title>") << "the other dialog stays";
    Press("ButtonA");
    Platform::Pump();
    EXPECT_EQ(Acks(1), (std::vector<std::pair<uint32_t, std::string>>{{uCode, "Yes"}}));
    // The notice shows once the other has gone (closed here at once: its fly-out is the dialog's
    // own), as the packs are asked for.
    Dialog().Close(true);
    ASSERT_TRUE(WaitUntil([&] {
        EndClips();
        Pumps(1);
        Platform::Pump();
        return PlatformLayerScope::DeliveriesOf("ListDLCEnumReq") > 0;
    }));
    EndClips();
    Pumps(1);
    ASSERT_TRUE(Dialog().IsActive());
    EXPECT_EQ(ShownText(Dialog().GetScreen(), "Title"), "<Gui.DLC.Installed.Title>");
    EXPECT_EQ(ShownText(Dialog().GetScreen(), "Body"), "<Gui.DLC.Installed.Message>");
    EXPECT_EQ(ShownText(Dialog().GetScreen(), "ButtonA.TextDescriptive"), "<Gui.Common.Okay>");
    for (int i = 0; i < 3; ++i) Platform::Pump();
    EXPECT_EQ(PlatformLayerScope::DeliveriesOf("ListDLCEnumReq"), 1u);
    EXPECT_TRUE(Acks(1).size() == 1) << "the notice is the game's own: nothing is answered";
}

TEST_F(PlatformDialogTest, DuringAMatchOfASessionOnlyThisMachinesPlayersAnswer)
{
    struct Case
    {
        bool bSession;
        int32_t nState;
        uint32_t uMask;
    };
    // The mask lists this machine's active peeps: none may be left from an earlier test.
    UserMan::Shutdown();
    const Handle<SessionStandIn> standIn = SessionStandIn::Make();
    standIn->Start();
    const QelPlatform::Method session(standIn);
    const Case aCases[] = {{false, GameState::kGameState_InMatch, 0xFF},
                           {true, GameState::kGameState_FrontEnd, 0xFF},
                           // No local player has a GUI user here: the mask holds only bit 31.
                           {true, GameState::kGameState_InMatch, 0u}};
    for (const Case& c : aCases) {
        SCOPED_TRACE(c.uMask);
        Platform::SetConfabForTests(c.bSession ? session : QelPlatform::Method());
        GameState::Get()->Set(c.nState);
        GameState::Get()->Update();
        SendDialog("DialogReq");
        ASSERT_TRUE(PumpUntilShown());
        EXPECT_EQ(Dialog().GetScreen()->GetUserMask() & 0xFF, c.uMask);
        Press("ButtonA");
        Platform::Pump();
    }
    Platform::SetConfabForTests(QelPlatform::Method());
}

// The platform's keyboard requests, relayed by the target, on the front end's text-entry dialog.
class PlatformTextInputTest : public PlatformDialogTest
{
protected:
    void SetUp() override
    {
        PlatformDialogTest::SetUp();
        InputSystem::Initialise();
        UserMan::Initialise();
        // The portal's gamer, played by a local player with a GUI user.
        FromWorker("BridgeInsertLogin", [](DataPageImpl& page) {
            page.Set("LoginCode", kCode);
            page.Set("LoginName", "Sandy");
        });
        FromWorker("PortalInsertGamer", [](DataPageImpl& page) {
            page.Set("Result", uint32_t{kResult_Running});
            page.Set("GamerCode", kCode);
            page.Set("LoginCode", kCode);
            page.Set("GamerName", "Sandy");
        });
        gamer = Platform::GetPortal().FindGamer(kCode);
        ASSERT_TRUE(gamer);
        nGuiUser = UserMan::MapUserToGui(UserMan::CreateGamerPeep(Sibling(gamer, 0)));
        ASSERT_GE(nGuiUser, 0);
    }
    void TearDown() override
    {
        if (g_FeTextEditDialog) g_FeTextEditDialog->Close();
        UserMan::Shutdown();
        InputSystem::Shutdown();
        PlatformDialogTest::TearDown();
    }

    static void FromWorker(const char* pszKind, const std::function<void(DataPageImpl&)>& fill)
    {
        Handle<DataPageImpl> page = Platform::GetMatron().GetImpl()->CreatePage(pszKind);
        ASSERT_TRUE(page) << pszKind;
        fill(*page);
        Platform::GetMatron().GetImpl()->GetSwitch()->PostToGame(page);
        Platform::Pump();
    }

    void OpenRequest(bool bGamerUsed, uint64_t uCode, bool bObfuscate = false)
    {
        FromWorker("VkInputOpenReq", [&](DataPageImpl& page) {
            page.Set("GamerUsed", bGamerUsed);
            page.Set("GamerCode", uCode);
            page.Set("MaxLen", uint32_t{12});
            page.Set("Title", "Password");
            page.Set("Default", "abc");
            page.Set("Obfuscate", bObfuscate);
        });
    }

    static Gui::Ref<Gui::TextEditItemImpl> Field()
    {
        return Gui::Ref<Gui::TextEditItemImpl>(g_FeTextEditDialog->GetPopup().FindPath("TextInput"));
    }

    // What the target got: the kinds after uFirst, and the texts of "VkInputDataSyn".
    // The worker takes a page off its pipe before it hands it on: an empty pipe is no delivery
    // yet, so the wait is for as many answers as the test expects.
    static std::vector<std::string> InputsSince(size_t uFirst, size_t uExpected)
    {
        std::vector<std::string> inputs;
        WaitUntil([&] { return (inputs = CollectInputs(uFirst)).size() >= uExpected; });
        return inputs;
    }
    static std::vector<std::string> CollectInputs(size_t uFirst)
    {
        std::vector<std::string> inputs;
        const std::vector<RecordingTarget::Delivery> deliveries = RecordingTarget::Last()->GetDeliveries();
        for (size_t i = uFirst; i < deliveries.size(); ++i) {
            if (deliveries[i].uKind == QelPlatform::CodeOf("VkInputOpenAck")) inputs.push_back("open");
            if (deliveries[i].uKind != QelPlatform::CodeOf("VkInputDataSyn")) continue;
            XString input;
            deliveries[i].page->Get("Input", input);
            inputs.push_back(input.CStr());
        }
        return inputs;
    }
    static size_t Deliveries() { return RecordingTarget::Last()->GetDeliveries().size(); }

    static constexpr uint64_t kCode = 0x0110000100000042ull;
    QelPlatform::Gamer gamer;
    int32_t nGuiUser = -1;
};

TEST_F(PlatformTextInputTest, TheGamersPlayerTypesAMaskedTextAndARefusalAnswersWhatIsTyped)
{
    ASSERT_NE(g_FeTextEditDialog, nullptr);
    const size_t uFirst = Deliveries();
    OpenRequest(true, kCode, true);
    ASSERT_TRUE(g_FeTextEditDialog->IsOpen());
    EXPECT_EQ(g_FeTextEditDialog->GetPopup()->GetUserMask(), 1u << nGuiUser) << "that player's alone";
    EXPECT_EQ(Platform::GetInviteCodaCount(), 1u);
    Field()->SetText("Secret");
    EXPECT_TRUE(Field()->IsMasked());
    EXPECT_EQ(Field()->GetShownText(), "******") << "a secret is never shown";

    // Refused: what the player has in the field comes back, and the dialog stays.
    FromWorker("VkInputDataDen", [](DataPageImpl& page) { page.Set("Input", "Secret"); });
    EXPECT_EQ(InputsSince(uFirst, 2), (std::vector<std::string>{"open", "Secret"}));
    EXPECT_TRUE(g_FeTextEditDialog->IsOpen());

    Field()->SetText("Better");
    Gui::UserEventImpl accepted(Gui::kTextEditEvent_Accept, Field().Get(), nGuiUser);
    Field()->HandleEvent(&accepted);
    Platform::Pump();
    EXPECT_EQ(InputsSince(uFirst, 3), (std::vector<std::string>{"open", "Secret", "Better"}));
    EXPECT_EQ(Platform::GetInviteCodaCount(), 0u);
}

TEST_F(PlatformTextInputTest, AGamerNoPlayerHoldsGetsAnEmptyTextAndTheBridgeAnyPlayer)
{
    const size_t uFirst = Deliveries();
    {
        const QelAssertCapture capture;
        OpenRequest(true, kCode + 1);
    }
    EXPECT_FALSE(g_FeTextEditDialog->IsOpen());
    EXPECT_EQ(InputsSince(uFirst, 1), std::vector<std::string>{""});

    OpenRequest(false, 0);
    ASSERT_TRUE(g_FeTextEditDialog->IsOpen());
    EXPECT_EQ(g_FeTextEditDialog->GetPopup()->GetUserMask(), 0xFFu);
    EXPECT_FALSE(Field()->IsMasked());
    g_FeTextEditDialog->Close();
    Platform::Pump();
    EXPECT_EQ(InputsSince(uFirst, 3), (std::vector<std::string>{"", "open", ""}));
}

}  // namespace
