// The render instance the video items show their movie in, as the program makes it: from the
// staged Startup bundle, through the real graphical resource manager and the game's creators.
#include "Grubs/tests/CustomResourceTestSupport.h"

#include "Grubs/Game/GameDrives.h"
#include "Grubs/Gui/GuiRenderAccess.h"
#include "Grubs/Gui/GuiVideoItemImpl.h"

#include "XRm/XCustomInstance.h"

#include "XS/XInteriorNode.h"

#include "XBase/XFileSystemStorage.h"
#include "XBase/XMultiStorage.h"

#include <gtest/gtest.h>

namespace {

class MovieInstanceTest : public GrubsTest::CustomResourceTest
{
protected:
    void SetUp() override
    {
        CustomResourceTest::SetUp();
        // The previous default storage goes in first and is made primary, and the game drives are
        // mounted into the same search storage before it becomes the default, so the bundle paths
        // below resolve through it.
        m_pSearch->AddStorage(m_pPrevious);
        m_pSearch->SetPrimaryStorage(m_pPrevious);
        MountGameDrives(m_pSearch, SALVO_RUN_DIR);
        SetDefaultStorage(m_pSearch);
        ASSERT_EQ(manager->LoadBundleStringsFile("bundles:/BundleStrings.qel"), S_OK);
        {
            // The capture covers only the registration of the creators. It ends with this block,
            // so asserts raised while the bundle loads are not swallowed.
            QelAssertCapture quiet;
            RegisterCustomDrawCreators(*manager);
        }
        ASSERT_EQ(manager->LoadBundleByName("bundles:/Startup.bdl"), S_OK);
        Qelmo::Get()->RegisterInstance(CLSID_XGraphicalResourceManager, static_cast<IXGraphicalResourceManager*>(manager));
    }

    void TearDown() override
    {
        // Undoes SetUp while the manager is still usable, with the same interface pointer that was
        // registered. The previous storage is restored before the base class tears down.
        Qelmo::Get()->RevokeInstance(CLSID_XGraphicalResourceManager, static_cast<IXGraphicalResourceManager*>(manager));
        manager->UnloadBundle("bundles:/Startup.bdl");
        SetDefaultStorage(m_pPrevious);
        CustomResourceTest::TearDown();
    }

    // Read when the fixture is constructed, before SetUp replaces the default, so TearDown has the
    // original to put back.
    QelPtr<IXStorage> m_pPrevious{GetDefaultFileSystemStorage()};
    QelPtr<XMultiStorage> m_pSearch{new XMultiStorage};
};

// Each item gets a placed instance with its own interior node, under which the movie player hangs
// its quad.
TEST_F(MovieInstanceTest, TheShippedMovieInstanceIsAPlacedInstanceWithItsOwnSceneNode)
{
    QelPtr<IXPlacedInstance> first, second;
    ASSERT_EQ(Gui::RenderAccess::CreateInstanceIn(Gui::VideoItemImpl::kInstanceName, "Fade", IID_IXPlacedInstance, first),
              Gui::RenderResult::kMade);
    ASSERT_EQ(Gui::RenderAccess::CreateInstanceIn(Gui::VideoItemImpl::kInstanceName, "Fade", IID_IXPlacedInstance, second),
              Gui::RenderResult::kMade);
    XNode* apNodes[2] = {};
    for (int i = 0; i < 2; ++i) {
        IXResourceInstance* pResource = nullptr;
        ASSERT_EQ((i ? second : first)->QueryInterface(IID_IXResourceInstance, reinterpret_cast<void**>(&pResource)), S_OK);
        QelPtr<IXResourceInstance> pHeld;
        // QueryInterface hands out a counted reference. Attach takes it over without adding
        // another, so it is released at the end of each pass.
        pHeld.Attach(pResource);
        auto* pCustom = QelDynamicCast<XCustomInstance>(static_cast<XResourceInstance*>(pResource));
        ASSERT_TRUE(pCustom);
        apNodes[i] = pCustom->GetChild();
        EXPECT_TRUE(QelDynamicCast<XInteriorNode>(apNodes[i]));
    }
    // The node pointers are bare, so they are compared while both handles still hold their
    // instances.
    EXPECT_NE(apNodes[0], apNodes[1]);
}

}  // namespace
