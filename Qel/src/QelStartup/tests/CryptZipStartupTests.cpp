/*
 * Checks what the registration tables leave behind for the cipher and zip libraries: the place and
 * data of their units, the place of their class records, and the creation of their objects by
 * class id. Each test registers everything itself, and the teardown undoes the unit registration.
 * Only the last test starts the engine; the other two look at the lists as registration left them.
 */
#include "QelStartup/RegisterAllClasses.h"
#include "StartupTestSupport.h"

#include "crypt/IXCrypt.h"
#include "crypt/XCryptHasher.h"
#include "crypt/XCryptPriKey.h"
#include "crypt/XCryptPubKey.h"
#include "crypt/XCryptRandom.h"
#include "crypt/XCryptSymKey.h"
#include "xml/XXmlObjectIn.h"
#include "xml/XXmlObjectOut.h"
#include "zip/XZipArchive.h"
#include "zip/XZipMaker.h"
#include "zip/XZipMakerStream.h"
#include "zip/XZipManager.h"

#include "XBase/QelClassManager.h"
#include "XBase/QelPtr.h"
#include "XBase/QelmoImpl.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class CryptZipStartupTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Units come before classes, as in the program's own entry sequence.
        RegisterAllUnits();
        RegisterAllClasses();
    }

    // Runs after the tests that never started the engine as well as after the one that did.
    void TearDown() override { StopEngineAndUnregisterAllUnits(); }
};

TEST_F(CryptZipStartupTest, BothUnitsAreEngineUnitsBehindTheHelpUnit)
{
    // The search starts at the head of the list, so it does not matter how many units stand in
    // front of the help unit. If that unit is absent the walk ends at null, which the assertion
    // catches before the pointer is used.
    XUnit* pUnit = XAutoInit::GetFirstUnit();
    while (pUnit && pUnit != GetQelHelpUnit()) pUnit = pUnit->m_pNext;
    ASSERT_NE(pUnit, nullptr);
    EXPECT_EQ(pUnit->m_pNext, GetXCryptUnit());
    EXPECT_EQ(GetXCryptUnit()->m_pNext->m_pNext, GetXZipUnit()) << "the input unit stands between them";
    struct UnitCase
    {
        XUnit* pUnit;
        const char* pszName;
        GUID guid;
        XUnitContext* pContext;
    };
    const UnitCase cases[] = {
        {GetXCryptUnit(), "XCrypt", QelMakeGuid("{12DEC324-7BD5-4EC7-854E-B65510D28A00}"), &GetXCryptUnitContext()},
        {GetXZipUnit(), "XZip", QelMakeGuid("{1FB19B7C-D8A8-4CE2-AD06-593656BB1961}"), &GetXZipUnitContext()},
    };
    for (const UnitCase& c : cases) {
        EXPECT_STREQ(c.pUnit->m_pszName, c.pszName);
        EXPECT_TRUE(QelIsEqualGUID(*c.pUnit->m_pGuid, c.guid)) << c.pszName;
        EXPECT_EQ(c.pUnit->m_nPriority, 0);
        EXPECT_EQ(c.pUnit->m_bEngineUnit, 1);
        // Compares addresses: the unit has to point to the library's own context object, not to an
        // equal copy.
        EXPECT_EQ(c.pUnit->m_pHook, c.pContext);
        EXPECT_EQ(c.pUnit->m_pModules, nullptr);
    }
}

// The cipher library's five records stand before the XML library's, the zip library's four
// behind them; the pending list runs from the last registered back.
TEST_F(CryptZipStartupTest, ClassRecordsStandAroundTheXmlLibrary)
{
    // Classes registered after the zip library stand nearer the head of the list, so the walk
    // first skips them.
    QelClass* pClass = QelClassManager::GetFirstPending();
    while (pClass && pClass != &XZipMaker::c_class) pClass = pClass->GetNextClass();
    const std::vector<QelClass*> expected = {
        &XZipMaker::c_class,    &XZipMakerStream::c_class, &XZipArchive::c_class,  &XZipManager::c_class,
        &XXmlObjectIn::c_class, &XXmlObjectOut::c_class,   &XCryptSymKey::c_class, &XCryptPriKey::c_class,
        &XCryptPubKey::c_class, &XCryptRandom::c_class,    &XCryptHasher::c_class,
    };
    for (QelClass* pExpected : expected) {
        // Has to end the test at the first difference: if the list ran out early, pClass would be
        // null and the next line would call through it.
        ASSERT_EQ(pClass, pExpected) << pExpected->GetName();
        pClass = pClass->GetNextClass();
    }
    // The manager is registered as a singleton, which is why the next test can fetch the created
    // object again by its class id.
    EXPECT_EQ(XZipManager::c_class.GetCategory(), QelSingletonClass::kCategory);
}

TEST_F(CryptZipStartupTest, StartedEngineMakesTheirObjectsByClassId)
{
    QelEngineStart();
    ASSERT_TRUE(QelEngineIsStarted());

    void* pv = nullptr;
    ASSERT_EQ(Qelmo::Get()->CreateInstance(CLSID_XZipManager, IID_IXZipManager, &pv), S_OK);
    QelPtr<IXZipManager> pManager;
    // Attach takes over the reference that CreateInstance handed out without adding another, so
    // the smart pointer's release is the matching one.
    pManager.Attach(static_cast<IXZipManager*>(pv));
    // Both sides are compared as IXUnknown pointers, which shows that the class id leads to the
    // very object created above.
    EXPECT_EQ(Qelmo::Get()->GetInstance(CLSID_XZipManager), static_cast<IXUnknown*>(pManager));

    const std::pair<GUID, GUID> made[] = {{CLSID_XCryptSymKey, IID_IXCryptSymKey},
                                          {CLSID_XCryptHasher, IID_IXCryptHasher},
                                          {CLSID_XCryptRandom, IID_IXCryptRandom},
                                          {CLSID_XCryptPubKey, IID_IXCryptPubKey},
                                          {CLSID_XCryptPriKey, IID_IXCryptPriKey}};
    for (const auto& [clsid, iid] : made) {
        ASSERT_EQ(Qelmo::Get()->CreateInstance(clsid, iid, &pv), S_OK);
        // Each creation hands out one reference, which is given back at once, since only the
        // success of the call matters here.
        static_cast<IXUnknown*>(pv)->Release();
    }
    // The test first drops its own reference and then takes the singleton out of the instance
    // registry, so that it does not remain registered when the teardown stops the engine.
    pManager = nullptr;
    Qelmo::Get()->RemoveInstance(CLSID_XZipManager);
}

}  // namespace
