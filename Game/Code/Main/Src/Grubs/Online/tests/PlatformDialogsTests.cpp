// The platform's dialogs over the real layer on the recording target, shown on the front end's
// standard dialog: what the target asks, what the player sees, and the answer the target gets.

#include "Grubs/FrontEnd/tests/FeDialogTestSupport.h"
#include "Grubs/Online/tests/PlatformLayerScope.h"

#include "Grubs/Online/Platform.h"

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

    // The answers the target got so far: {"DialogCode", "ButtonIdent"}.
    static std::vector<std::pair<uint32_t, std::string>> Acks()
    {
        WaitUntil([] { return Platform::GetMatron().GetImpl()->GetSwitch()->GetWorkPipe().IsEmpty(); });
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
    EXPECT_EQ(Acks(), (std::vector<std::pair<uint32_t, std::string>>{{uCode, "No"}}));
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
    EXPECT_EQ(Acks(), (std::vector<std::pair<uint32_t, std::string>>{{uCode, ""}}));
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
    EXPECT_EQ(Acks(), (std::vector<std::pair<uint32_t, std::string>>{{uPriority, "Yes"}, {uNormal, "No"}}));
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

TEST_F(PlatformDialogTest, DuringAMatchOfASessionOnlyThisMachinesPlayersAnswer)
{
    struct Case
    {
        bool bSession;
        int32_t nState;
        uint32_t uMask;
    };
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

}  // namespace
