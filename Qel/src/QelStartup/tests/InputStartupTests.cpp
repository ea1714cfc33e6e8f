/*
 * Checks how the input library is registered and that one of its classes can be made by id. The
 * unit and class lists are inspected first, as registration left them; only then is the engine
 * started and an object requested through Qelmo. The fixture registers units before classes and
 * takes everything down again, so each test sees the same lists.
 */
#include "QelStartup/RegisterAllClasses.h"
#include "StartupTestSupport.h"

#include "app/QelHelpUnit.h"
#include "crypt/XCryptLibrary.h"
#include "input/QelInputDeviceManagerDx.h"
#include "input/QelInputLibrary.h"
#include "input/QelNullInputDevice.h"
#include "input/QelNullInputDeviceManager.h"
#include "input/XJoystickDeviceDx.h"
#include "input/XKeyboardDeviceDx.h"
#include "input/XMouseDeviceDx.h"
#include "input/XXInputDevice.h"
#include "zip/XZipLibrary.h"

#include "XBase/QelClassManager.h"
#include "XBase/QelEngine.h"
#include "XBase/QelmoImpl.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class InputStartupTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RegisterAllUnits();
        RegisterAllClasses();
    }

    void TearDown() override { StopEngineAndUnregisterAllUnits(); }
};

// Checks both neighbours, so a unit slipped in on either side of QelInput fails.
TEST_F(InputStartupTest, TheInputUnitFollowsTheCipherUnit)
{
    EXPECT_EQ(GetXCryptUnit()->m_pNext, GetQelInputUnit());
    EXPECT_EQ(GetQelInputUnit()->m_pNext, GetXZipUnit());
    const XUnit* pUnit = GetQelInputUnit();
    EXPECT_STREQ(pUnit->m_pszName, "QelInput");
    EXPECT_TRUE(QelIsEqualGUID(*pUnit->m_pGuid, QelMakeGuid("{6CC0CA99-1406-4986-9AA2-56DC5E79FA87}")));
    EXPECT_EQ(pUnit->m_bEngineUnit, 1);
    EXPECT_EQ(pUnit->m_pHook, &GetQelInputUnitContext());
}

// Registered right after the containers, from the manager to the pads; the pending list runs
// from the last class registered back.
TEST_F(InputStartupTest, TheInputClassesFollowTheContainersAndAreMadeById)
{
    // In list order, so the manager, registered first, is the last row.
    const struct
    {
        QelClass* pClass;
        const char* guid;
    } expected[] = {
        {&XXInputDevice::c_class, "{3F824AB7-8549-4B13-B110-E5FEF497329C}"},
        {&XJoystickDeviceDx::c_class, "{80699025-5511-4BBD-BEDD-911EF09A1A33}"},
        {&XMouseDeviceDx::c_class, "{1CFDD8E2-80C8-429F-9BCD-BDFC66C71C99}"},
        {&XKeyboardDeviceDx::c_class, "{D2ECE927-CDB0-4455-A5CE-F690FAC9F453}"},
        {&QelNullInputDevice::c_class, "{44C18B1F-9378-4F41-8EC4-426B8BD17AC0}"},
        {&QelNullInputDeviceManager::c_class, "{DF0B6ECB-C560-49A4-88C9-68E4C520F2A2}"},
        {&QelInputDeviceManagerDx::c_class, "{6A560EEB-08AC-41E5-816F-9087ABF7A764}"},
    };
    // Skips the classes registered later than the input ones. If the first row isn't found the
    // pointer ends up null and the first assertion below fails.
    QelClass* pClass = QelClassManager::GetFirstPending();
    while (pClass && pClass != expected[0].pClass) pClass = pClass->GetNextClass();
    for (const auto& e : expected) {
        // Compares the addresses of the class records, so no other class may stand between two
        // rows.
        ASSERT_EQ(pClass, e.pClass) << e.pClass->GetName();
        GUID id{};
        ASSERT_TRUE(QelParseGuid(e.guid, &id));
        EXPECT_TRUE(QelIsEqualGUID(*pClass->GetGuid(), id)) << pClass->GetName();
        pClass = pClass->GetNextClass();
    }
    // After the last row the pointer is on the class registered just before the manager.
    EXPECT_STREQ(pClass->GetName(), "XContainerClass");

    QelEngineStart();
    IQelInputDevice* pMade = nullptr;
    const HRESULT hr =
        Qelmo::Get()->CreateInstance(CLSID_QelNullInputDevice, IID_IQelInputDevice, reinterpret_cast<void**>(&pMade));
    ASSERT_EQ(hr, S_OK);
    QelPtr<IQelInputDevice> pNull;
    // The out pointer already carries a reference, which the smart pointer takes over and
    // releases.
    pNull.Attach(pMade);
    EXPECT_EQ(pNull->GetDeviceClass(), 5u);
}

}  // namespace
