#pragma once
// A running matron whose worker runs the recording target, with the bridge and the portal opened
// on it: what the game side sends is what the target was handed, and the target's answers are
// posted to the game's pipe by the test.

#include "MatronTestSupport.h"

#include "QelPlatform/Bridge.h"
#include "QelPlatform/DataCode.h"
#include "QelPlatform/Docket.h"
#include "QelPlatform/Gamer.h"
#include "QelPlatform/Impl/SwitchImpl.h"
#include "QelPlatform/PlatformEnums.h"
#include "QelPlatform/Portal.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace PlatformTest {

using namespace QelPlatform;

constexpr uint64_t kLoginA = 0x0110000100000001ull;
constexpr uint64_t kLoginB = 0xFFFFFFFF00000002ull;

using Fill = std::function<void(DataPageImpl&)>;

class PortalFixture : public ::testing::Test
{
protected:
    ~PortalFixture() override { Shutdown(); }

    // Everything released and the matron finished, for another start.
    void Shutdown()
    {
        m_Portal.Release();
        Portal::ReleaseCurrent();
        m_Bridge.Release();
        Bridge::ReleaseGlobal();
        if (!m_Matron) return;
        // Unanswered kill requests expire on the test's clock.
        m_Matron->Kill();
        EXPECT_TRUE(UpdateUntil(*m_Matron, [&] {
            PlatformTest::StepClockWhileStopping(m_Matron->GetSwitch().Get());
            return m_Matron->TestState(MethodImpl::kState_Finished);
        }));
        m_Matron.Release();
    }

    // A running matron over two configured targets, both the recording one.
    void StartMatron(const char* pszTargetOptions = PlatformTest::kTargetOptions)
    {
        PlatformTest::PlatformFiles files;
        files.switcher = R"(SwitchMsWin
{
    auto_bridge = true;
    targets { Recording = "QelPlatformscripts:/Recording.txt"; Second = "QelPlatformscripts:/Recording.txt"; }
})";
        files.target = std::string("Recording { ") + pszTargetOptions + " }";
        files.matron.insert(files.matron.rfind('}'), m_MatronExtra);
        m_Files.Serve(files);
        m_Matron = MatronImpl::Create();
        m_Matron->SetFileName(PlatformTest::kAppletConfigName);
        m_Matron->Start();
        m_Matron->Update();
        m_Matron->Update();
        ASSERT_EQ(m_Matron->GetResult(), kResult_Running);
    }

    // The bridge opened on the first target, with the logins, running.
    void OpenBridge(const std::vector<uint64_t>& logins = {kLoginA, kLoginB})
    {
        m_Bridge = Bridge::Open(Matron(m_Matron), "");
        ASSERT_TRUE(WaitForDelivery("BridgeOpenReq"));
        for (const uint64_t uCode : logins) FromWorker("BridgeInsertLogin", LoginFill(uCode));
        Answer("BridgeOpenAck", kResult_Running);
        ASSERT_EQ(m_Bridge.GetResult(), kResult_Running);
    }

    // The portal opened on the bridge, answered, running.
    void OpenPortal(const std::vector<Login>& logins = {})
    {
        m_Portal = Portal::Open(m_Bridge, logins);
        ASSERT_TRUE(WaitForDelivery("PortalOpenReq"));
        Answer("PortalOpenAck", kResult_Running);
        ASSERT_EQ(m_Portal.GetResult(), kResult_Running);
    }

    // The gamer of the login, inserted by the target.
    Gamer InsertGamer(uint64_t uCode)
    {
        FromWorker("PortalInsertGamer", [&](DataPageImpl& page) {
            page.Set("Result", uint32_t{kResult_Running});
            page.Set("GamerCode", uCode);
            page.Set("LoginCode", uCode);
            page.Set("GamerName", XString("Player"));
        });
        return m_Portal.FindGamer(uCode);
    }

    static Fill LoginFill(uint64_t uCode)
    {
        return [uCode](DataPageImpl& page) {
            page.Set("LoginCode", uCode);
            page.Set("LoginName", XString("Login"));
        };
    }

    // A page from the target, then one matron update to route it.
    void FromWorker(const char* pszKind, const Fill& fill = nullptr)
    {
        Handle<DataPageImpl> page = m_Matron->CreatePage(pszKind);
        ASSERT_TRUE(page) << pszKind;
        if (fill) fill(*page);
        m_Matron->GetSwitch()->PostToGame(page);
        m_Matron->Update();
    }

    void Answer(const char* pszKind, QelResult Result)
    {
        FromWorker(pszKind, [Result](DataPageImpl& page) { page.Set("Result", uint32_t{Result}); });
        m_Matron->Update();
    }

    // The gopher request's answer, with the award names.
    void AnswerAwards(const Handle<DataPageImpl>& request, QelResult Result, const std::vector<const char*>& names)
    {
        AnswerWithNamedItems(request, Result, "AwardDataItem", "AwardName", names);
    }

    // The gopher request's answer: one item page of the given form per name.
    void AnswerWithNamedItems(const Handle<DataPageImpl>& request, QelResult Result, const char* pszItemForm,
                              const char* pszNameField, const std::vector<const char*>& names)
    {
        uint32_t uGophid = 0;
        ASSERT_TRUE(request);
        ASSERT_EQ(request->Get("Gophid", uGophid), kResult_Success);
        FromWorker("GopherAnswer", [&](DataPageImpl& page) {
            page.Set("Gophid", uGophid);
            page.Set("Result", uint32_t{Result});
            PageVector items;
            for (const char* pszName : names) {
                Handle<DataPageImpl> item = m_Matron->CreatePage(pszItemForm);
                item->Set(pszNameField, XString(pszName));
                items.PushBack(item);
            }
            Docket::Write(Handle<DataPageImpl>(&page), "Answer", items);
        });
    }

    static RecordingTarget& Target() { return *RecordingTarget::Last(); }

    // The kinds the target was handed from the index on, once the worker has handed them all.
    std::vector<uint32_t> KindsFrom(size_t uFirst)
    {
        WaitIdle();
        std::vector<uint32_t> kinds;
        const std::vector<RecordingTarget::Delivery> deliveries = Target().GetDeliveries();
        for (size_t i = uFirst; i < deliveries.size(); ++i) kinds.push_back(deliveries[i].uKind);
        return kinds;
    }

    size_t DeliveryCount()
    {
        WaitIdle();
        return Target().GetDeliveries().size();
    }

    // The last page of the kind the target was handed.
    Handle<DataPageImpl> LastOf(const char* pszKind)
    {
        WaitIdle();
        Handle<DataPageImpl> found;
        for (const RecordingTarget::Delivery& delivery : Target().GetDeliveries())
            if (delivery.uKind == CodeOf(pszKind)) found = delivery.page;
        return found;
    }

    bool WaitForDelivery(const char* pszKind)
    {
        return UpdateUntil(*m_Matron, [&] {
            if (!RecordingTarget::Last()) return false;
            for (const RecordingTarget::Delivery& delivery : Target().GetDeliveries())
                if (delivery.uKind == CodeOf(pszKind)) return true;
            return false;
        });
    }

    // Until the worker has taken every request: two of its passes after its pipe emptied, the
    // worker woken for them rather than waited for at its own cadence.
    void WaitIdle()
    {
        SwitchImpl& worker = *m_Matron->GetSwitch();
        EXPECT_TRUE(PlatformTest::WaitUntil([&] { return worker.GetWorkPipe().IsEmpty(); }));
        const uint32_t uPumps = Target().GetPumps();
        EXPECT_TRUE(PlatformTest::WaitUntil([&] {
            worker.Wake();
            return Target().GetPumps() > uPumps + 1;
        }));
    }

    static std::vector<std::string> NamesIn(const Handle<DataPageImpl>& page, const char* pszField,
                                            const char* pszName)
    {
        std::vector<std::string> names;
        PageVector entries;
        EXPECT_TRUE(Docket::Read(page, pszField, entries));
        for (uint32_t i = 0; i < entries.GetTailSize(); ++i) {
            XString name;
            entries.At(i)->Get(pszName, name);
            names.push_back(name.CStr());
        }
        return names;
    }

    // Sections added to the matron's configuration before it starts.
    std::string m_MatronExtra;
    const PlatformTest::DatumPools m_Pools;
    PlatformTest::PlatformFileScope m_Files;
    PlatformTest::RecordingTargetRow m_Row;
    TestClock m_Clock{1000};
    Handle<MatronImpl> m_Matron;
    Bridge m_Bridge;
    Portal m_Portal;
};

}  // namespace PlatformTest
