/*
 * Checks how the XML library takes part in start-up: its unit and module, the place of its two
 * class records, and the archives made from them. The first two tests read the lists as
 * registration leaves them, with the engine stopped. The last starts the engine, obtains a writer
 * and a reader by class and interface identifier, and releases both before stopping it.
 */
#include "QelStartup/RegisterAllClasses.h"
#include "StartupTestSupport.h"
#include "XBase/IXObjectInputStream.h"
#include "XBase/QelClassManager.h"
#include "XBase/QelPtr.h"
#include "XBase/QelmoImpl.h"
#include "XCtr/XContainer.h"
#include "xml/IXXmlObjectOutputStream.h"
#include "xml/XXmlLibrary.h"
#include "xml/XXmlObjectIn.h"
#include "xml/XXmlObjectOut.h"
#include "crypt/XCryptSymKey.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class XXmlStartupTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RegisterAllUnits();
        RegisterAllClasses();
    }

    void TearDown() override { StopEngineAndUnregisterAllUnits(); }
};

// The last engine unit: only the game's stands behind it.
TEST_F(XXmlStartupTest, XmlUnitClosesTheEngineUnitsWithItsTaggingModule)
{
    XUnit* pUnit = XAutoInit::GetFirstUnit();
    while (pUnit && pUnit != GetXXmlUnit()) pUnit = pUnit->m_pNext;
    // The search ends on null if the unit is not listed, so this must end the test before the
    // pointer is read.
    ASSERT_EQ(pUnit, GetXXmlUnit());
    EXPECT_EQ(pUnit->m_pNext, GetGameUnit());
    EXPECT_STREQ(pUnit->m_pszName, "XXml");
    EXPECT_TRUE(QelIsEqualGUID(*pUnit->m_pGuid, QelMakeGuid("{7D83E996-0376-45D6-A3F4-657D98EC0D4D}")));
    EXPECT_EQ(pUnit->m_nPriority, 0);
    // The flag does not follow from the place in the list: this unit carries 0, while the XMath
    // and XCtr units carry 1.
    EXPECT_EQ(pUnit->m_bEngineUnit, 0);
    EXPECT_EQ(pUnit->m_pHook, &GetXXmlUnitContext());

    const XModule* pModule = pUnit->m_pModules;
    ASSERT_NE(pModule, nullptr);
    EXPECT_STREQ(pModule->m_pszName, "XXml_tagging");
    EXPECT_EQ(pModule->m_nPriority, 0);
    // Nothing may follow the tagging module, so a second module in this unit fails here.
    EXPECT_EQ(pModule->m_pNext, nullptr);
}

// The XML library's records are registered behind the cipher library's and before the zip
// library's, the writer's first, so the reader's comes first in the pending list.
TEST_F(XXmlStartupTest, XmlClassesStandBetweenTheCipherAndZipLibraries)
{
    QelClass* pClass = QelClassManager::GetFirstPending();
    while (pClass && pClass != &XXmlObjectIn::c_class) pClass = pClass->GetNextClass();
    ASSERT_NE(pClass, nullptr);
    // Reader, writer and XCryptSymKey must be direct neighbours; a record registered between them
    // breaks the chain. What stands in front of the reader is left open.
    EXPECT_EQ(pClass->GetNextClass(), &XXmlObjectOut::c_class);
    EXPECT_EQ(XXmlObjectOut::c_class.GetNextClass(), &XCryptSymKey::c_class);
    EXPECT_STREQ(XXmlObjectIn::c_class.GetName(), "XXmlObjectIn");
    EXPECT_STREQ(XXmlObjectOut::c_class.GetName(), "XXmlObjectOut");
}

// The shipped settings have no "XXml.TaggingEnabled" row; the archive classes are made by id.
TEST_F(XXmlStartupTest, StartedEngineMakesTheArchivesWithTaggingOff)
{
    QelEngineStart();
    ASSERT_TRUE(QelEngineIsStarted());
    EXPECT_EQ(GetXXmlUnit()->m_bStarted, 1);
    EXPECT_FALSE(XXmlIsTaggingEnabled());

    IXXmlObjectOutputStream* pWriter = nullptr;
    ASSERT_EQ(Qelmo::Get()->CreateInstance(CLSID_XXmlObjectOut, IID_IXXmlObjectOutputStream,
                                           reinterpret_cast<void**>(&pWriter)),
              S_OK);
    IXObjectOutputStream* pPlainWriter = nullptr;
    EXPECT_EQ(pWriter->QueryInterface(IID_IXObjectOutputStream, reinterpret_cast<void**>(&pPlainWriter)), S_OK);
    // Compares addresses after the upcast, so the query must return the writer's own base
    // interface and not a separate object.
    EXPECT_EQ(static_cast<IXObjectOutputStream*>(pWriter), pPlainWriter);
    // The query added a reference of its own to the one from CreateInstance, hence two releases
    // for one object.
    pPlainWriter->Release();
    pWriter->Release();

    IXObjectInputStream* pReader = nullptr;
    ASSERT_EQ(Qelmo::Get()->CreateInstance(CLSID_XXmlObjectIn, IID_IXObjectInputStream,
                                           reinterpret_cast<void**>(&pReader)),
              S_OK);
    EXPECT_TRUE(pReader->IsTextArchive());
    pReader->Release();

    EXPECT_EQ(QelEngineStop(), 0);
}

}  // namespace
