/*
 * Checks that the resource library's class records stand together in a fixed order, and that its
 * manager can be had from a started engine. The first test needs registration alone; the second
 * starts the engine and leaves the stop to TearDown.
 */
#include "QelStartup/RegisterAllClasses.h"
#include "StartupTestSupport.h"
#include "XBase/QelClassManager.h"
#include "XBase/QelPtr.h"
#include "XBase/QelmoImpl.h"
#include "XRm/XGraphicalResourceManager.h"
#include "XRm/XRmLibrary.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

class XrmStartupTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RegisterAllUnits();
        RegisterAllClasses();
    }

    void TearDown() override { StopEngineAndUnregisterAllUnits(); }
};

TEST_F(XrmStartupTest, ResourceClassesArePendingInTheLibrarysOrder)
{
    // These 32 names are also counted in XSStartupTests.cpp, which steps over 32 records from
    // XBundleProcessInfo on. Adding or removing a class means changing both places.
    const std::vector<std::string> expected = {
        "XBundleProcessInfo", "XBundleProcessInfos", "XBundlerProjectSettings", "XBundleNode",
        "XBundleBitmapResource", "XBundleMeshResource", "XBundleCustomResource", "XBundleTextResource",
        "XBundleNullResource", "XBundleGeometrySetResource", "XBundleShaderLibResource", "XDataResourceManager",
        "XBundleStringTables", "XGraphicalResourceManager", "XBaseResourceDescriptor", "XBitmapDescriptor",
        "XCustomDescriptor", "XMeshDescriptor", "XNullDescriptor", "XSpriteSetDescriptor", "XTextDescriptor",
        "XResourceDetails", "XIntResourceDetails", "XUintResourceDetails", "XStringResourceDetails",
        "XFloatResourceDetails", "XVectorResourceDetails", "XContainerResourceDetails", "XColorResourceDetails",
        "XDataBank", "XCollectBundleNodesAction", "XTextureReplaceAction"};
    // If the first name is missing, the walk ends on null, the collected list stays empty and the
    // comparison fails without reading a null record.
    QelClass* pClass = QelClassManager::GetFirstPending();
    while (pClass && std::strcmp(pClass->GetName(), expected.front().c_str()) != 0) pClass = pClass->GetNextClass();
    std::vector<std::string> names;
    // Stops after 32 names, so records of the libraries that follow are not taken in.
    for (; pClass && names.size() < expected.size(); pClass = pClass->GetNextClass()) names.push_back(pClass->GetName());
    EXPECT_EQ(names, expected);

    XUnit* pUnit = GetXrmUnit();
    EXPECT_TRUE(QelIsEqualGUID(*pUnit->m_pGuid, QelMakeGuid("{D0521620-6563-4ADE-A9E3-24B7E2495184}")));
}

TEST_F(XrmStartupTest, StartedEngineMakesTheManagerByClassId)
{
    QelEngineStart();
    // The smart pointer goes out of scope at the end of the body, before TearDown stops the
    // engine.
    QelPtr<IXUnknown> pManager = Qelmo::Get()->GetInstance(CLSID_XGraphicalResourceManager);
    ASSERT_TRUE(pManager);
    // An object with several interfaces can have several addresses, so both sides are compared as
    // the primary IXUnknown pointer.
    EXPECT_EQ(QelPrimaryUnknown(XGraphicalResourceManager::GetInstancePtr()), static_cast<IXUnknown*>(pManager));
    EXPECT_NE(XGraphicalResourceManager::GetInstancePtr()->GetLightRoot(), nullptr);
}

}  // namespace
