/*
 * Exercises the start and stop order of units and their modules, and the prefix text that
 * XUnitContext builds from a unit name. Module functions and the unit hook append a line to
 * g_initCalls, so a test compares the whole sequence of calls at once. XAutoInit keeps its list of
 * units between tests, so the fixture clears the log before each test and takes its units off the
 * list afterwards.
 */
#include "XBase/QelAssertCapture.h"
#include "XBase/XAutoInit.h"
#include "XBase/XUnitContext.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Global because modules are started through plain functions that take no arguments.
std::vector<std::string> g_initCalls;
// Makes StartBeta fail while set, which lets one test see a failed start and then a successful
// retry.
bool g_failBeta = false;

// Name is a template argument, so each name yields a function of its own that can log who was
// called.
template <const char* Name>
HRESULT Start()
{
    g_initCalls.push_back(std::string("start ") + Name);
    return S_OK;
}

template <const char* Name>
HRESULT Stop()
{
    g_initCalls.push_back(std::string("stop ") + Name);
    return S_OK;
}

HRESULT StartBeta()
{
    g_initCalls.push_back("start beta");
    return g_failBeta ? E_FAIL : S_OK;
}

// Its lines show where the hook falls among the module calls: before a unit's first start and
// after its last stop.
class RecordingHook : public IXUnitHook
{
public:
    HRESULT OnUnitStart(XUnit* pUnit) override
    {
        g_initCalls.push_back(std::string("hook start ") + pUnit->m_pszName);
        return S_OK;
    }
    HRESULT OnUnitStop(XUnit* pUnit) override
    {
        g_initCalls.push_back(std::string("hook stop ") + pUnit->m_pszName);
        return S_OK;
    }
};

// Arrays rather than string literals, because a literal cannot be a template argument.
constexpr char kA[] = "a";
constexpr char kB[] = "b";
constexpr char kC[] = "c";
constexpr char kD[] = "d";

class XAutoInitTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_initCalls.clear();
        g_failBeta = false;
    }

    void TearDown() override
    {
        // The units are members of the fixture and die with it, so none may stay on the list. All
        // four are passed, including those a test never registered.
        for (XUnit* pUnit : {&first, &second, &third, &low}) XAutoInit::UnregisterUnit(pUnit);
    }

    std::vector<std::string> UnitNames() const
    {
        std::vector<std::string> names;
        // The list runs through the units' own m_pNext, so this is the order in which they start.
        for (XUnit* pUnit = XAutoInit::GetFirstUnit(); pUnit; pUnit = pUnit->m_pNext) names.push_back(pUnit->m_pszName);
        return names;
    }

    RecordingHook hook;
    XUnit first = {"First", nullptr, nullptr, nullptr, 0, &hook, 0, 1};
    XUnit second = {"Second", nullptr, nullptr, nullptr, 0, &hook, 0, 1};
    XUnit third = {"Third", nullptr, nullptr, nullptr, 0, nullptr, 0, 0};  // no hook, no modules
    // The -1 is the priority: Low comes after the units with 0 even when it is registered first.
    XUnit low = {"Low", nullptr, nullptr, nullptr, -1, nullptr, 0, 0};
};

TEST_F(XAutoInitTest, UnitsAndModulesRunByPriorityThenRegistrationAndStopInReverse)
{
    // Within First, b starts ahead of a and c because of its 10; a and c tie at 0 and keep their
    // registration order.
    XModule a("a", &Start<kA>, &Stop<kA>, 0, &first);
    XModule b("b", &Start<kB>, &Stop<kB>, 10, &first);
    XModule c("c", &Start<kC>, &Stop<kC>, 0, &first);
    XModule d("d", &Start<kD>, &Stop<kD>, 0, &second);

    XAutoInit::RegisterUnit(&low);
    XAutoInit::RegisterUnit(&first);
    XAutoInit::RegisterUnit(&second);
    XAutoInit::RegisterUnit(&third);
    for (XModule* pModule : {&a, &b, &c, &d}) XAutoInit::RegisterModule(pModule);
    EXPECT_EQ(UnitNames(), (std::vector<std::string>{"First", "Second", "Third", "Low"}));

    EXPECT_EQ(XAutoInit::InitialiseUnits(), S_OK);
    // Third and Low have neither hook nor modules and leave nothing in the log, so only this flag
    // shows that they were started.
    for (XUnit* pUnit : {&first, &second, &third, &low}) EXPECT_EQ(pUnit->m_bStarted, 1) << pUnit->m_pszName;
    EXPECT_EQ(XAutoInit::ShutdownUnits(), S_OK);
    for (XUnit* pUnit : {&first, &second, &third, &low}) EXPECT_EQ(pUnit->m_bStarted, 0) << pUnit->m_pszName;

    EXPECT_EQ(g_initCalls, (std::vector<std::string>{"hook start First", "start b", "start a", "start c",
                                                 "hook start Second", "start d",
                                                 "stop d", "hook stop Second",
                                                 "stop c", "stop a", "stop b", "hook stop First"}));
}

TEST_F(XAutoInitTest, FailedStartLeavesLaterUnitsForTheNextCall)
{
    XModule beta("beta", &StartBeta, nullptr, 0, &second);
    XAutoInit::RegisterUnit(&first);
    XAutoInit::RegisterUnit(&second);
    XAutoInit::RegisterUnit(&third);
    XAutoInit::RegisterModule(&beta);

    g_failBeta = true;
    // The start stops at Second: First stays started, and Third is not reached.
    EXPECT_EQ(XAutoInit::InitialiseUnits(), E_FAIL);
    EXPECT_EQ(first.m_bStarted, 1);
    EXPECT_EQ(second.m_bStarted, 0);
    EXPECT_EQ(third.m_bStarted, 0);

    g_initCalls.clear();
    g_failBeta = false;
    EXPECT_EQ(XAutoInit::InitialiseUnits(), S_OK);
    // First is absent because it is already running, while Second's hook runs again since the unit
    // never counted as started.
    EXPECT_EQ(g_initCalls, (std::vector<std::string>{"hook start Second", "start beta"}));
    EXPECT_EQ(third.m_bStarted, 1);
}

TEST_F(XAutoInitTest, UnitRegisteredTwiceIsReportedAndListedOnce)
{
    QelAssertCapture capture;
    XAutoInit::RegisterUnit(&first);
    XAutoInit::RegisterUnit(&second);
    // A unit has a single m_pNext, so it can hold only one place in the list; linking it again
    // could close the list into a loop.
    XAutoInit::RegisterUnit(&first);
    EXPECT_TRUE(capture.Saw("pIt != pUnit"));
    EXPECT_EQ(UnitNames(), (std::vector<std::string>{"First", "Second"}));
}

TEST_F(XAutoInitTest, ModuleLeavesItsUnitWhenItGoes)
{
    XAutoInit::RegisterUnit(&first);
    {
        // The inner block ends the module's life while its unit is still registered, so its
        // destructor has to take it out of m_pModules.
        XModule a("a", &Start<kA>, nullptr, 0, &first);
        XAutoInit::RegisterModule(&a);
        EXPECT_EQ(first.m_pModules, &a);
    }
    EXPECT_EQ(first.m_pModules, nullptr);

    QelAssertCapture capture;
    // A null module is reported and not followed.
    XAutoInit::RegisterModule(nullptr);
    EXPECT_TRUE(capture.Saw("pModule"));
}

TEST(XUnitContextTest, PrefixPadsTheNameToTenCharacters)
{
    // "XBase" gets five spaces of padding and then " | ". Ten is a minimum width, not a limit, so
    // the twelve-letter name stays whole, and an empty name gives ten spaces before the separator.
    const struct
    {
        const char* name;
        const char* prefix;
    } cases[] = {
        {"XBase", "XBase      | "},
        {"XMath", "XMath      | "},
        {"TwelveLetter", "TwelveLetter | "},
        {"", "           | "},
    };
    for (const auto& c : cases) EXPECT_STREQ(XUnitContext::FormatPrefix(c.name), c.prefix) << c.name;
}

}  // namespace
