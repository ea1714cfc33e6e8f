#include "SwitchTestSupport.h"

#include "QelPlatform/Impl/OnlineImpl.h"
#include "QelPlatform/Impl/TargetImpl.h"
#include "QelPlatform/Targ/Mswin/SwitchMsWin.h"

#include "XBase/QelAssertCapture.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace {

using namespace QelPlatform;
using PlatformTest::Reports;
using PlatformTest::ReportsOf;

using Log = std::vector<std::string>;

// A part that writes its name into the log when pumped or offered a page, and takes the pages
// of one kind.
template <class Base>
class LoggingPart : public Base
{
public:
    static Handle<LoggingPart> Make(const char* pszName, Log& log, uint32_t uTakes = 0)
    {
        return Handle<LoggingPart>(new LoggingPart(pszName, log, uTakes));
    }
    void Pump() override { m_Log.push_back(std::string("pump ") + m_pszName); }
    bool HandlePage(const Handle<DataPageImpl>& page) override
    {
        m_Log.push_back(std::string("page ") + m_pszName);
        return page->GetFormCode() == m_uTakes;
    }

private:
    LoggingPart(const char* pszName, Log& log, uint32_t uTakes) : m_pszName(pszName), m_Log(log), m_uTakes(uTakes) {}
    const char* m_pszName;
    Log& m_Log;
    uint32_t m_uTakes;
};

class TestTarget : public TargetImpl
{
public:
    static Handle<TestTarget> Make() { return Handle<TestTarget>(new TestTarget()); }

private:
    TestTarget() = default;
};

class TargetTest : public ::testing::Test
{
protected:
    Handle<TestTarget> TargetOf(const std::string& options, const Handle<OnlineImpl>& online = nullptr,
                                const Handle<CommonImpl>& system = nullptr, const Handle<CommonImpl>& persist = nullptr)
    {
        const Handle<TestTarget> target = TestTarget::Make();
        target->CommonImpl::SetUp(PlatformTest::TreeOf("Config { " + options + " }"), m_Dict);
        target->TargetImpl::SetUp(online, system, persist, QelScript::Datum::AllocNode());
        return target;
    }

    Handle<DataPageImpl> NamedValue(const char* pszName, const char* pszValue) const
    {
        Handle<DataPageImpl> page = m_Dict->CreatePage("TargetSetNamedValue");
        if (pszName) page->Set("Name", pszName);
        page->Set("Value", pszValue);
        return page;
    }

    const PlatformTest::DatumPools m_Pools;
    const Handle<DataDictImpl> m_Dict = PlatformTest::SwitchDict();
};

TEST_F(TargetTest, NamedValuesReplaceOrAddTheNodeAtTheirPath)
{
    const Handle<TestTarget> target = TargetOf(PlatformTest::kTargetOptions);
    const QelScript::Datum& values = *target->GetNamedValues();
    struct Case
    {
        const char* pszName;  // null: the page has no "Name"
        const char* pszValue;
        const char* pszPath;
        uint32_t uChildren;
    };
    const Case aCases[] = {
        {"Lobby", "1", "Lobby", 1},
        {"Region", "eu", "Region", 2},
        {"lobby", "2", "Lobby", 2},  // names compare without case: replaced
        {"Voice.Channel", "7", "Voice.Channel", 3},
        {"Voice.Channel", "8", "Voice.Channel", 3},
        {nullptr, "root", "", 3},  // the empty name is the tree itself
    };
    for (const Case& c : aCases) {
        SCOPED_TRACE(c.pszValue);
        EXPECT_TRUE(target->HandlePage(NamedValue(c.pszName, c.pszValue)));
        const QelScript::Datum* pNode = values.FindPath(c.pszPath);
        ASSERT_TRUE(pNode);
        EXPECT_STREQ(pNode->GetValue().CStr(), c.pszValue);
        EXPECT_EQ(values.GetCount(), c.uChildren);
    }
}

TEST_F(TargetTest, PartsArePumpedAndOfferedPagesInTheirOrders)
{
    Log log;
    const Handle<TestTarget> target =
        TargetOf(PlatformTest::kTargetOptions, LoggingPart<OnlineImpl>::Make("online", log),
                 LoggingPart<CommonImpl>::Make("system", log, CodeOf("Probe")), LoggingPart<CommonImpl>::Make("persist", log));
    target->Pump();
    EXPECT_EQ(log, (Log{"pump online", "pump system", "pump persist"})) << "the common part is cleared at set-up";

    log.clear();
    EXPECT_TRUE(target->HandlePage(m_Dict->CreatePage("Probe")));
    EXPECT_EQ(log, (Log{"page online", "page system"})) << "the first part that takes it ends the offer";
    log.clear();
    EXPECT_FALSE(target->HandlePage(m_Dict->CreatePage("Answer"))) << "nobody takes it: dropped";
    EXPECT_EQ(log, (Log{"page online", "page system", "page persist"}));
    log.clear();
    EXPECT_TRUE(target->HandlePage(NamedValue("A", "b")));
    EXPECT_TRUE(log.empty()) << "named values are the target's own";
}

TEST_F(TargetTest, TheLoadIsTheUsedAndAddedShareOfTheCapacity)
{
    Log log;
    const Handle<OnlineImpl> online = LoggingPart<OnlineImpl>::Make("online", log);
    const Handle<TestTarget> target = TargetOf(PlatformTest::kTargetOptions, online);
    EXPECT_EQ(target->GetLoad(), std::numeric_limits<float>::max()) << "no capacity yet";
    target->SetLoad(1000, 400);
    target->AddLoad(100);
    EXPECT_EQ(target->GetLoad(), 0.5f);
    target->SetLoad(1000, 400);
    EXPECT_EQ(target->GetLoad(), 0.4f) << "a new capacity starts the added amount again";
    target->SetLoad(0, 400);
    EXPECT_EQ(target->GetLoad(), std::numeric_limits<float>::max());

    const Handle<TestTarget> offline = TargetOf(PlatformTest::kTargetOptions);
    offline->AddLoad(5);
    EXPECT_EQ(offline->GetLoad(), 0.0f) << "no online part";
}

TEST_F(TargetTest, OptionsAreReadAtSetUpAndAMissingOneIsReported)
{
    const Handle<TestTarget> target = TargetOf(PlatformTest::kTargetOptions);
    EXPECT_TRUE(target->IsAutoPortal());
    EXPECT_FALSE(target->IsReturnToTitleOnLogout());
    EXPECT_TRUE(target->IsAutoConfab());
    EXPECT_EQ(target->GetPlayerAwardRetryDelay(), 250u);

    const QelAssertCapture capture;
    const Handle<TestTarget> bare = TargetOf("auto_portal = true; auto_confab = true;");
    EXPECT_EQ(ReportsOf(capture), (Reports{{"XSUCCEEDED(Qelres)", "TargetImpl"}})) << "the return option";
    EXPECT_EQ(bare->GetPlayerAwardRetryDelay(), 0u) << "the delay is optional";
}

class TargetSelectionTest : public ::testing::Test
{
protected:
    Handle<SwitchMsWin> MakeSwitch(const std::string& options) const
    {
        return SwitchMsWin::Create(*PlatformTest::TreeOf("Config { " + options + " }"), m_Dict);
    }

    static void Stop(const Handle<SwitchMsWin>& sw)
    {
        sw->RequestStop();
        EXPECT_TRUE(PlatformTest::WaitUntil([&] { return sw->HasStopped(); }));
    }

    const PlatformTest::DatumPools m_Pools;
    const PlatformTest::RecordingTargetRow m_Row;
    const Handle<DataDictImpl> m_Dict = PlatformTest::SwitchDict();
};

TEST_F(TargetSelectionTest, OnlyANameWithARowSelectsATargetAndOnlyOnce)
{
    const Handle<SwitchMsWin> sw = MakeSwitch("auto_bridge = true;");
    for (const char* pszName : {"", "Steam", "recording"}) {
        SCOPED_TRACE(pszName);
        const QelAssertCapture capture;
        EXPECT_FALSE(sw->SelectTarget(pszName, sw->GetConfig()));
        EXPECT_EQ(ReportsOf(capture), (Reports{{"Target != 0", "SwitchMsWin"}}));
    }
    EXPECT_EQ(sw->GetTarget(), nullptr);
    EXPECT_FALSE(sw->IsAutoPortal()) << "no target: the options are off";
    EXPECT_EQ(sw->GetPlayerAwardRetryDelay(), 0u);
    EXPECT_EQ(sw->GetLoad(), 0.0f);

    const QelPtr<QelScript::Datum> targetConfig =
        PlatformTest::TreeOf(std::string("Config { ") + PlatformTest::kTargetOptions + " }");
    EXPECT_TRUE(sw->SelectTarget("Recording", *targetConfig));
    ASSERT_NE(sw->GetTarget(), nullptr);
    EXPECT_TRUE(sw->IsAutoPortal()) << "copied from the target";
    EXPECT_TRUE(sw->IsAutoConfab());
    EXPECT_FALSE(sw->IsReturnToTitleOnLogout());
    EXPECT_EQ(sw->GetPlayerAwardRetryDelay(), 250u);
    EXPECT_EQ(sw->GetLoad(), 0.0f) << "the target has no online part";
    EXPECT_NE(&sw->GetConfig(), static_cast<const QelScript::Datum*>(targetConfig)) << "the switch and its target read a clone of their own";

    const QelAssertCapture capture;
    TargetImpl* pFirst = sw->GetTarget();
    EXPECT_FALSE(sw->SelectTarget("Recording", *targetConfig));
    EXPECT_EQ(ReportsOf(capture), (Reports{{"(m_Target == 0) && (Target != 0)", "SwitchMsWin"}}));
    EXPECT_EQ(sw->GetTarget(), pFirst);
    Stop(sw);
}

}  // namespace
