#include "Grubs/Online/PlatformRequests.h"

#include "QelPlatform/Impl/SwitchImpl.h"
#include "QelPlatform/Impl/TargetImpl.h"
#include "QelPlatform/Matron.h"
#include "QelPlatform/tests/MatronTestSupport.h"

#include "QelScript/Datum.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>

namespace {

using namespace QelPlatform;

// The target base, which keeps the named values, with a count of the handled pages that name "Mode".
class NamedValueTarget : public TargetImpl
{
public:
    static Handle<TargetImpl> Make(const QelPtr<QelScript::Datum>& config, const Handle<DataDictImpl>& dict, SwitchImpl&)
    {
        const Handle<NamedValueTarget> target(new NamedValueTarget());
        target->CommonImpl::SetUp(config, dict);
        target->TargetImpl::SetUp(nullptr, nullptr, nullptr, QelScript::Datum::AllocNode());
        s_pLast = target.Get();
        return target;
    }
    static inline NamedValueTarget* s_pLast = nullptr;

    bool HandlePage(const Handle<DataPageImpl>& page) override
    {
        const bool bTaken = TargetImpl::HandlePage(page);
        XString name;
        if (page && page->Get("Name", name) == kResult_Success && std::string(name.CStr()) == "Mode") ++m_uHandled;
        return bTaken;
    }
    uint32_t GetHandled() const { return m_uHandled.load(); }

private:
    std::atomic<uint32_t> m_uHandled{0};
};

constexpr TargetMaker kNamedValueTargetRow[] = {{"Recording", &NamedValueTarget::Make}};

TEST(PlatformRequestsTest, ANamedValueSetTwiceLeavesOneNodeWithTheLastValue)
{
    Platform::SetNamedValue("Mode", "Unsent");  // no matron yet: nothing, and no report

    const PlatformTest::DatumPools pools;
    PlatformTest::PlatformFileScope files;
    files.Serve(PlatformTest::PlatformFiles());
    const std::span<const TargetMaker> previous = SetTargetMakersForTests(kNamedValueTargetRow);
    const Matron matron = Matron::Create(PlatformTest::kAppletConfigName);
    ASSERT_TRUE(PlatformTest::UpdateUntil(*matron.GetImpl(), [&] { return matron.GetResult() == kResult_Running; }));
    matron.GetImpl()->ConfigureTarget(PlatformTest::kTargetConfigName);
    ASSERT_TRUE(matron.GetImpl()->GetSwitch()->SelectTarget("Recording", matron.GetImpl()->GetConfig()));
    NamedValueTarget& target = *NamedValueTarget::s_pLast;

    Platform::SetNamedValue("Mode", "Ranked");
    Platform::SetNamedValue(MakeTestGamer(5), "Mode", "Custom");
    // The worker takes a page off its pipe before the target has handled it: wait for both.
    ASSERT_TRUE(PlatformTest::WaitUntil([&] { return target.GetHandled() >= 2; }));

    const QelScript::Datum& values = *target.GetNamedValues();
    ASSERT_EQ(values.GetCount(), 1u);
    EXPECT_EQ(std::string(values.GetAt(0)->GetName().GetString().CStr()), "Mode");
    EXPECT_EQ(std::string(values.GetAt(0)->GetValue().CStr()), "Custom");

    Matron::KillRoot();
    EXPECT_TRUE(PlatformTest::UpdateUntil(*matron.GetImpl(), [&] { return matron.GetImpl()->TestState(MethodImpl::kState_Finished); }));
    Matron::ReleaseRoot();
    SetTargetMakersForTests(previous);
}

}  // namespace
