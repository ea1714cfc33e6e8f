#pragma once
// The game's side of the platform layer over the recording target, for the tests of the layer
// and of the game code that waits on it: the configuration served from memory, the target's row
// installed and the platform clock moved by the test while the scope lives; at its end the game
// asks to exit and the layer is taken down, every unanswered request expired on the test clock.

#include "Grubs/Game/GameState.h"
#include "Grubs/Online/Platform.h"

#include "QelPlatform/Impl/SwitchImpl.h"
#include "QelPlatform/tests/MatronTestSupport.h"

#include "XBase/QelAssertCapture.h"

#include <gtest/gtest.h>

#include <string>

namespace PlatformTest {

class PlatformLayerScope
{
public:
    PlatformLayerScope() = default;
    ~PlatformLayerScope() { Stop(); }

    // Takes the layer down now (the destructor does it otherwise; a later Start opens it again):
    // the current game state asks to exit.
    void Stop()
    {
        if (m_bStopped) return;
        m_bStopped = true;
        if (GameState* pState = GameState::Get()) pState->Set(GameState::kGameState_Exit);
        Platform::Shutdown();
        EXPECT_TRUE(PumpUntilDown()) << "the layer is still at step " << static_cast<int>(Platform::GetStep());
    }
    PlatformLayerScope(const PlatformLayerScope&) = delete;
    PlatformLayerScope& operator=(const PlatformLayerScope&) = delete;

    // Starts the layer; the target answers nothing until the test does.
    void Start(const char* pszAutoBridge = "true")
    {
        PlatformFiles files;
        files.switcher = std::string("SwitchMsWin { auto_bridge = ") + pszAutoBridge +
                         "; targets { Recording = \"QelPlatformscripts:/Recording.txt\"; } }";
        files.matron.insert(files.matron.rfind('}'), "StorageRoot { CoreSave { MainData = Cloud; } }\n");
        m_Files.Serve(files);
        // Served so that the start reports nothing: a capture of its own here would end the
        // capture of the test around it (one capture at a time).
        m_Files.Add("scripts:/Platform.txt", "Platform\n{\n}\n");
        Platform::Initialise();
        m_bStopped = false;
    }

    // The worker of the matron in use; null without one.
    static const QelPlatform::SwitchImpl* CurrentWorker()
    {
        const QelPlatform::Matron matron = Platform::GetMatron();
        return matron ? matron.GetImpl()->GetSwitch().Get() : nullptr;
    }

    // Pumps, the clock stepped before each as a matron's stop needs (StepClockWhileStopping),
    // until the layer has no step left; false after 10 s.
    static bool PumpUntilDown()
    {
        return WaitUntil([] {
            StepClockWhileStopping(CurrentWorker());
            Platform::Pump();
            return !Platform::HasPendingWork();
        });
    }

    // Start-up up to the bridge: the layer waits for the target's answer to its opening.
    void StartUntilBridgeAsked()
    {
        Start();
        ASSERT_TRUE(WaitForDelivery("BridgeOpenReq"));
    }

    // The bridge answered running: the layer opens its portal and waits for the target's answer.
    void AnswerBridge()
    {
        Answer("BridgeOpenAck", kResult_Running);
        ASSERT_TRUE(WaitForDelivery("PortalOpenReq"));
    }

    // The portal answered running, then the storage: the layer runs.
    void AnswerPortalAndStorage()
    {
        Answer("PortalOpenAck", kResult_Running);
        ASSERT_TRUE(WaitForDelivery("StorageOpenReq"));
        Answer("StorageOpenAck", kResult_Running);
        ASSERT_TRUE(PumpUntil(Platform::Step::kRunning));
    }

    // Start-up with the target answering every opening.
    void StartRunning()
    {
        StartUntilBridgeAsked();
        AnswerBridge();
        AnswerPortalAndStorage();
    }

    // The portal's player signed out: the layer takes the portal down and waits, outside the
    // front end, to restart it.
    void LosePortal()
    {
        Answer("PortalStopRst", kResult_GamerLoggedOut);
        ASSERT_TRUE(PumpUntil(Platform::Step::kRestart));
    }

    // The target answers the invitation check the layer sent as its portal first ran.
    static void AnswerInviteCheck(QelResult Result)
    {
        uint32_t uGophid = 0;
        for (const RecordingTarget::Delivery& delivery : RecordingTarget::Last()->GetDeliveries())
            if (delivery.uKind == QelPlatform::CodeOf("InviteCheck")) delivery.page->Get("Gophid", uGophid);
        ASSERT_NE(uGophid, 0u) << "no invitation check was sent";
        QelPlatform::Handle<QelPlatform::DataPageImpl> answer = Platform::GetMatron().GetImpl()->CreatePage("GopherAnswer");
        answer->Set("Gophid", uGophid);
        answer->Set("Result", uint32_t{Result});
        Platform::GetMatron().GetImpl()->GetSwitch()->PostToGame(answer);
        ASSERT_TRUE(WaitUntil([] {
            Platform::Pump();
            return Platform::IsInviteCheckSucceeded();
        }) || Result != kResult_Success);
    }

    // A player signs in on the bridge and joins the portal, login and gamer under the one code;
    // the portal's gamer, once it holds it.
    static QelPlatform::Gamer SignIn(uint64_t uCode, const char* pszName)
    {
        QelPlatform::MatronImpl& matron = *Platform::GetMatron().GetImpl();
        QelPlatform::Handle<QelPlatform::DataPageImpl> login = matron.CreatePage("BridgeInsertLogin");
        login->Set("LoginCode", uCode);
        login->Set("LoginName", XString(pszName));
        matron.GetSwitch()->PostToGame(login);
        QelPlatform::Handle<QelPlatform::DataPageImpl> insert = matron.CreatePage("PortalInsertGamer");
        insert->Set("Result", uint32_t{kResult_Running});
        insert->Set("GamerCode", uCode);
        insert->Set("GamerName", XString(pszName));
        insert->Set("LoginCode", uCode);
        matron.GetSwitch()->PostToGame(insert);
        QelPlatform::Gamer gamer;
        EXPECT_TRUE(WaitUntil([&] {
            Platform::Pump();
            gamer = Platform::GetPortal().FindGamer(uCode);
            return gamer.IsValid();
        })) << "the portal never held gamer " << uCode;
        return gamer;
    }

    // The player signs out: the portal lets the gamer go.
    static void SignOut(uint64_t uCode)
    {
        QelPlatform::MatronImpl& matron = *Platform::GetMatron().GetImpl();
        QelPlatform::Handle<QelPlatform::DataPageImpl> remove = matron.CreatePage("PortalRemoveGamer");
        remove->Set("GamerCode", uCode);
        matron.GetSwitch()->PostToGame(remove);
        EXPECT_TRUE(WaitUntil([&] {
            Platform::Pump();
            return !Platform::GetPortal().FindGamer(uCode).IsValid();
        })) << "the portal still holds gamer " << uCode;
    }

    // Pumps until the machine is in the step; false after 10 seconds.
    static bool PumpUntil(Platform::Step eStep)
    {
        return WaitUntil([&] {
            Platform::Pump();
            return Platform::GetStep() == eStep;
        });
    }

    static size_t DeliveriesOf(const char* pszKind)
    {
        size_t uCount = 0;
        if (RecordingTarget::Last())
            for (const RecordingTarget::Delivery& delivery : RecordingTarget::Last()->GetDeliveries())
                if (delivery.uKind == QelPlatform::CodeOf(pszKind)) ++uCount;
        return uCount;
    }

    // Waits until the target was handed every page the game has posted so far. The worker takes a
    // page off its pipe before it hands it on, so an empty pipe alone is no delivery yet: a pass
    // pumps the target before it takes pages, and the pass after next starts only once the
    // pages taken when the pipe emptied were handed on. With it a count can also be checked for
    // nothing more having come. The worker is woken for its passes rather than waited for at its
    // own cadence.
    static void WaitForWorkerCaughtUp()
    {
        QelPlatform::SwitchImpl& worker = *Platform::GetMatron().GetImpl()->GetSwitch();
        ASSERT_TRUE(WaitUntil([&] { return worker.GetWorkPipe().IsEmpty(); }));
        const uint32_t uPumps = RecordingTarget::Last()->GetPumps();
        ASSERT_TRUE(WaitUntil([&] {
            worker.Wake();
            return RecordingTarget::Last()->GetPumps() > uPumps + 1;
        }));
    }

    // Pumps until the target was handed more requests of the kind than uBefore.
    static bool WaitForDelivery(const char* pszKind, size_t uBefore = 0)
    {
        return WaitUntil([&] {
            Platform::Pump();
            return DeliveriesOf(pszKind) > uBefore;
        });
    }

    // A page from the target with its "Result", then one pump to route it.
    static void Answer(const char* pszKind, QelResult Result)
    {
        QelPlatform::Handle<QelPlatform::DataPageImpl> page = Platform::GetMatron().GetImpl()->CreatePage(pszKind);
        ASSERT_TRUE(page) << pszKind;
        page->Set("Result", uint32_t{Result});
        Platform::GetMatron().GetImpl()->GetSwitch()->PostToGame(page);
        Platform::Pump();
    }

private:
    const DatumPools m_Pools;
    PlatformFileScope m_Files;
    RecordingTargetRow m_Row;
    TestClock m_Clock{1000};
    bool m_bStopped = true;
};

}  // namespace PlatformTest
