/*
 * Checks what registration leaves in the unit, module and pending-class lists, and what starting
 * and stopping the engine does with them. The fixture registers units and classes but leaves the
 * engine stopped, so two tests read the bare lists and the other two start the engine themselves.
 * Start and stop order is observed through probe modules that write to one global event list.
 * Since the lists belong to the process and not to a test, TearDown has to undo the registration
 * before the next test.
 */
#include "QelStartup/RegisterAllClasses.h"
#include "StartupTestSupport.h"
#include "XBase/QelClass.h"
#include "XBase/QelClassManager.h"
#include "XBase/QelEngine.h"
#include "XBase/QelmoImpl.h"
#include "XBase/RegisterXBaseClasses.h"
#include "XBase/XBaseUnit.h"
#include "XBase/XDxFieldManager.h"
#include "XBase/XMultiStorage.h"
#include "XCtr/XCtrLibrary.h"
#include "XMath/QelInvSqrt.h"
#include "XMath/XMathUnit.h"
#include "app/QelHelpUnit.h"
#include "app/XAppUnit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

class StartupTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RegisterAllUnits();
        RegisterAllClasses();
    }

    void TearDown() override
    {
        StopEngineAndUnregisterAllUnits();
    }
};

TEST_F(StartupTest, UnitsStandInTheirFixedOrder)
{
    std::vector<std::string> units;
    for (XUnit* pUnit = XAutoInit::GetFirstUnit(); pUnit; pUnit = pUnit->m_pNext) units.push_back(pUnit->m_pszName);
    // The whole list is compared, so a unit that is added, dropped or moved fails here even if its
    // neighbours keep their order.
    EXPECT_EQ(units, (std::vector<std::string>{"XLandscape", "XBase", "XApp", "XMath", "XCtr", "XS", "Xrm", "XSAnim", "XPfx", "XSound",
                                               "XMovie", "QelHelp", "XCrypt", "QelInput", "XZip", "XSOgl", "XUtil", "XXml",
                                               "Game"}));

    std::vector<std::string> appModules;
    for (XModule* pModule = GetXAppUnit()->m_pModules; pModule; pModule = pModule->m_pNext)
        appModules.push_back(pModule->m_pszName);
    EXPECT_EQ(appModules, (std::vector<std::string>{"XEntityClass", "XServiceClass", "XLogicEntityClass"}));

    // Looks at the head of the module list and no further; more modules behind it would not fail
    // the test. The null check must end the test, because the next lines read through the pointer.
    const XModule* pInvSqrt = GetXMathUnit()->m_pModules;
    ASSERT_NE(pInvSqrt, nullptr);
    EXPECT_STREQ(pInvSqrt->m_pszName, "InvSqrt");
    EXPECT_EQ(pInvSqrt->m_nPriority, 32);
    EXPECT_EQ(GetXMathUnit()->m_bEngineUnit, 1);
}

// Global because the module functions take no arguments and so cannot be handed a test's own
// vector. The test clears it before the start and again before the stop.
std::vector<std::string> g_events;

const char* const kProbedUnits[] = {"XBase", "XApp", "XMath"};

// Being a template gives each unit and phase a separate plain function whose address fits a module
// record. For example, RecordProbe<1, false> appends "XApp stop".
template <int kUnit, bool kStart>
HRESULT RecordProbe()
{
    g_events.push_back(std::string(kProbedUnits[kUnit]) + (kStart ? " start" : " stop"));
    return S_OK;
}

// Each unit gets a module behind its own ones that records when the unit's modules have run.
TEST_F(StartupTest, EngineStartsUnitsInOrderAndStopsThemInReverse)
{
    g_events.clear();
    // Modules stand in descending priority (XCtr's run 90, 10, 0), so -1000 puts a probe behind
    // its unit's own modules. With a high priority, the start event would be written before those
    // modules had run.
    XModule probes[] = {
        {"Probe", &RecordProbe<0, true>, &RecordProbe<0, false>, -1000, GetXBaseUnit()},
        {"Probe", &RecordProbe<1, true>, &RecordProbe<1, false>, -1000, GetXAppUnit()},
        {"Probe", &RecordProbe<2, true>, &RecordProbe<2, false>, -1000, GetXMathUnit()},
    };
    for (XModule& probe : probes) XAutoInit::RegisterModule(&probe);

    QelEngineStart();
    ASSERT_TRUE(QelEngineIsStarted());
    for (XUnit* pUnit : {GetXBaseUnit(), GetXAppUnit(), GetXMathUnit()}) EXPECT_EQ(pUnit->m_bStarted, 1);
    EXPECT_EQ(g_events, (std::vector<std::string>{"XBase start", "XApp start", "XMath start"}));

    // Drops the three start events, so that the next comparison sees what the stop alone has
    // recorded.
    g_events.clear();
    EXPECT_EQ(QelEngineStop(), 0);
    for (XUnit* pUnit : {GetXBaseUnit(), GetXAppUnit(), GetXMathUnit()}) EXPECT_EQ(pUnit->m_bStarted, 0);
    EXPECT_EQ(g_events, (std::vector<std::string>{"XMath stop", "XApp stop", "XBase stop"}));
}

TEST_F(StartupTest, ClassesArePendingLastFirstWithTheirIdentifiers)
{
    // Rows follow the order of the vector built below, which is the reverse of walking the pending
    // list from its head.
    const struct
    {
        const char* name;
        const char* guid;  // null: no identifier
    } expected[] = {
        {"XValidatingObjectOutputStream", "{A700BCBE-6DFF-43C0-A828-F37847660378}"},
        {"XValidatingObjectInputStream", "{2C8ACACB-B3CE-432F-8814-5AFDB21A4BC2}"},
        {"XNullStream", "{BEF7CE06-0A5A-4D76-9434-A89DF5E972FE}"},
        {"XMultiStream", "{2109D20E-991B-435E-9DC4-115EAACE5290}"},
        {"XMultiStorage", "{41278E55-9D21-4E74-BEF8-02DA954A772F}"},
        {"XCallbackPublisher", "{557ABA73-27A7-44A3-9EC5-83AF890755EA}"},
        {"XBufferedStream", "{11B5B7AD-7476-422B-BDFB-7638E165781E}"},
        {"XBinaryObjectOut", "{94CF4788-297E-4A14-8672-83CEE7075A92}"},
        {"XBinaryObjectIn", "{5CA7F4A6-57EB-4EE2-B20A-79D64613D9A4}"},
        {"XTypeConverter", "{9A6C24FF-EC41-423B-B6FE-D692B95B517A}"},
        {"StaticNullStream", nullptr},
        {"XDxFieldManager", "{3FDEFA5A-DE21-4416-8F2F-2CE0EDA3902E}"},
        {"QelClass", "{089123FE-152A-41AC-8378-693B58605200}"},
        {"XRootPublisher", "{E37D96DE-04B5-434E-852C-B0FE65295AD9}"},
        {"XBrowseManager", "{16A6BC96-1E3A-4673-94C0-A42D89B36AC3}"},
        {"XFakeStream", "{C44D5342-79CE-4A2D-B8D5-FD373FBA10B2}"},
        {"XCircularBuffer", "{C9D8C5A1-D0BE-4512-BA5E-AE08DC573445}"},
    };

    // The pending list runs from the last class registered back to the first: the tasks and
    // services library's records, from TaskManager on, then the engine base's, then those of the
    // containers library (from XContainer on) and the libraries behind it.
    std::vector<QelClass*> all;
    // Inserting at the front reverses the walk: the record met last, at the tail of the pending
    // list, becomes all.front().
    for (QelClass* pClass = QelClassManager::GetFirstPending(); pClass; pClass = pClass->GetNextClass())
        all.insert(all.begin(), pClass);
    ASSERT_GT(all.size(), std::size(expected));
    EXPECT_STREQ(all.front()->GetName(), "TaskManager");
    const auto engineBaseEnd =
        std::find_if(all.begin(), all.end(), [](QelClass* p) { return std::string(p->GetName()) == "XContainer"; });
    // Guards the subtraction below, which would otherwise step in front of the vector. With
    // XContainer at index 40, say, the 17 expected rows are matched against indices 23 to 39. If
    // XContainer is not found, the slice is the last 17 records and the name checks have to catch
    // it.
    ASSERT_GE(engineBaseEnd - all.begin(), static_cast<std::ptrdiff_t>(std::size(expected)));
    const std::vector<QelClass*> pending(engineBaseEnd - std::size(expected), engineBaseEnd);
    for (size_t i = 0; i < pending.size(); ++i) {
        EXPECT_STREQ(pending[i]->GetName(), expected[i].name);
        const GUID* pGuid = pending[i]->GetGuid();
        // A null in the table is itself an expectation: the record must have no identifier at all,
        // not merely a different one.
        if (!expected[i].guid) {
            EXPECT_EQ(pGuid, nullptr) << expected[i].name;
        } else {
            ASSERT_NE(pGuid, nullptr) << expected[i].name;
            GUID id{};
            ASSERT_TRUE(QelParseGuid(expected[i].guid, &id));
            EXPECT_TRUE(QelIsEqualGUID(*pGuid, id)) << expected[i].name;
        }
    }
    EXPECT_EQ(QelClassManager::FindClass("StaticNullStream"), nullptr);  // pending only
    const std::vector<std::string> singletons = {"XTypeConverter", "XDxFieldManager", "XRootPublisher",
                                                 "XBrowseManager"};
    for (QelClass* pClass : pending) {
        const bool bSingleton = std::find(singletons.begin(), singletons.end(), pClass->GetName()) != singletons.end();
        // The four classes named above must report category 7 and the other thirteen 0,
        // StaticNullStream among them.
        EXPECT_EQ(pClass->GetCategory(), bSingleton ? 7u : 0u) << pClass->GetName();
    }
}

TEST_F(StartupTest, StartedEngineServesTheEngineBaseClasses)
{
    QelEngineStart();
    ASSERT_TRUE(QelEngineIsStarted());
    EXPECT_NE(QelInvSqrtTable(), nullptr);
    EXPECT_EQ(GetXMathUnit()->m_bStarted, 1);

    // The same lookup returns null before the start, as the pending-list test checks; starting the
    // engine makes the class findable by name.
    QelClass* pStaticNull = QelClassManager::FindClass("StaticNullStream");
    ASSERT_NE(pStaticNull, nullptr);
    EXPECT_EQ(pStaticNull->GetBaseClass(), QelClassManager::FindClass("XNullStream"));
    Qelmo* pQelmo = Qelmo::Get();
    // A class without an identifier can be found by name through the class manager, yet must not
    // appear among the classes the object manager counts.
    for (uint32_t i = 0; i < pQelmo->GetClassCount(); ++i) EXPECT_NE(pQelmo->GetClassAt(i), pStaticNull);

    QelPtr<IXUnknown> pStorage(pQelmo->CreateObject(CLSID_XMultiStorage));
    ASSERT_NE(static_cast<IXUnknown*>(pStorage), nullptr);
    EXPECT_EQ(pQelmo->FindClass(CLSID_XMultiStorage), &XMultiStorage::c_class);
    // Cleared by hand, because the pointer's destructor would run only at the end of the body,
    // after the engine has stopped.
    pStorage = nullptr;

    IXUnknown* pFirst = pQelmo->GetInstance(CLSID_XDxFieldManager);
    EXPECT_NE(pFirst, nullptr);
    // A second request must hand back the same object, whereas CreateObject above is used to make
    // a new one.
    EXPECT_EQ(pQelmo->GetInstance(CLSID_XDxFieldManager), pFirst);

    EXPECT_EQ(QelEngineStop(), 0);
    // The table lasts as long as the run: present after the start, gone after the stop.
    EXPECT_EQ(QelInvSqrtTable(), nullptr);
}

}  // namespace
