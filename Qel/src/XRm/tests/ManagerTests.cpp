/*
 * Checks the resource manager's own state: descriptor pool sizes, the cull and sort action,
 * folders and patterns, lights, lookup by name and shutdown. One fixture makes a manager directly.
 * The other gets the shared one from the object manager, which the Grm shortcut functions work on.
 * Constructing a manager sizes the pools from a settings lookup, Initialise locks those sizes and
 * takes the action, and Shutdown empties the pools and makes them sizeable again. Just one manager
 * may live at a time, so tests drop the old one before they make another.
 */
#include "ResourceTestSupport.h"

#include "XRm/GrmFunctions.h"
#include "XRm/XBundleWriter.h"
#include "XRm/XNullDescriptor.h"

#include "XBase/QelAssertCapture.h"
#include "XBase/QelmoImpl.h"
#include "XBase/StaticSettings.h"
#include "XBase/XMemStorage.h"

#include <gtest/gtest.h>

#include <cstring>
#include <utility>
#include <vector>

namespace {

using namespace XRmTest;

// Stands in for the settings lookup with one entry missing, so that the manager has to fall back
// for the custom kind alone.
HRESULT WithoutCustomSetting(const char* pszName, int32_t* pnValue)
{
    if (std::strcmp(pszName, "GRM.MaxCustom") == 0) return E_FAIL;
    return GetStaticSetting(pszName, pnValue);
}

// The lookup is a plain function without a context argument, so what it records has to live in a
// static. Tests clear it before use.
std::vector<const char*>& SettingsRead()
{
    static std::vector<const char*> names;
    return names;
}

// Stores the pointer, not a copy, so a name must stay valid until the test has compared it. The
// answer is still the real setting.
HRESULT RecordingSettings(const char* pszName, int32_t* pnValue)
{
    SettingsRead().push_back(pszName);
    return GetStaticSetting(pszName, pnValue);
}

// Static for the same reason as SettingsRead: the progress callback gets two numbers and no
// context.
std::vector<std::pair<uint32_t, uint32_t>>& ProgressCalls()
{
    static std::vector<std::pair<uint32_t, uint32_t>> calls;
    return calls;
}

void RecordProgress(uint32_t uDone, uint32_t uTotal)
{
    ProgressCalls().emplace_back(uDone, uTotal);
}

// A manager made directly (not the shared one), shut down before the pools go.
class GraphicalResourceManager : public PooledKinds
{
protected:
    // The base prepares the pools first, because the manager's constructor already sets their
    // sizes.
    void SetUp() override
    {
        PooledKinds::SetUp();
        manager = new XGraphicalResourceManager;
    }
    // The callback is cleared first so that destroying the manager can't add progress calls. The
    // lookup is static and is reset for the next test. A test that drops its manager has to make a
    // new one before it ends, since this uses the pointer.
    void TearDown() override
    {
        manager->SetProgressCallback(nullptr);
        manager = nullptr;
        XGraphicalResourceManager::SetSettingLookup(nullptr);
        PooledKinds::TearDown();
    }

    // Lists the sizes in order of kind number, so an expected list reads as kinds 0 to 5; mesh is
    // the entry of 1024.
    std::vector<uint32_t> PoolSizes()
    {
        std::vector<uint32_t> sizes;
        for (uint32_t uKind = 0; uKind < kRDT_NumTypes; ++uKind) sizes.push_back(manager->GetMaxDescriptors(uKind));
        return sizes;
    }

    QelPtr<XGraphicalResourceManager> manager;
};

TEST_F(GraphicalResourceManager, PoolsAreSizedFromTheSettings)
{
    EXPECT_EQ(PoolSizes(), (std::vector<uint32_t>{50, 1024, 100, 120, 500, 10}));
    EXPECT_EQ(manager->GetNumAvailableDescriptors(kRDT_Bitmap), 50u);
    EXPECT_EQ(manager->GetMaxResources(), 1920u);
    EXPECT_EQ(manager->GetMaxSections(), 200u);

    // Both pools get odd sizes before the next manager is made. Custom then becomes 20, the
    // fallback for a missing setting, rather than staying at 7, and bitmap goes from 3 back to the
    // 50 in its setting.
    manager = nullptr;
    XGraphicalResourceManager::SetSettingLookup(&WithoutCustomSetting);
    KindPool<kRDT_Custom>::InitialiseInstancePool(7);
    KindPool<kRDT_Bitmap>::InitialiseInstancePool(3);
    manager = new XGraphicalResourceManager;
    EXPECT_EQ(PoolSizes(), (std::vector<uint32_t>{50, 1024, 20, 120, 500, 10}));

    // The third manager records its lookups: six in all, with none for the particle set size.
    manager = nullptr;
    SettingsRead().clear();
    XGraphicalResourceManager::SetSettingLookup(&RecordingSettings);
    manager = new XGraphicalResourceManager;
    for (const char* pszName : SettingsRead()) EXPECT_STRNE(pszName, "GRM.MaxParticleSet");
    EXPECT_EQ(SettingsRead().size(), 6u);
}

// Between Initialise and Shutdown a pool can't be resized, and the refused call leaves the size at
// 1024.
TEST_F(GraphicalResourceManager, PoolsAreSizedOnlyWhileNotInitialised)
{
    QelPtr<CullSortDouble> action = new CullSortDouble;
    ASSERT_EQ(manager->Initialise(action), S_OK);
    QelAssertCapture capture;
    EXPECT_EQ(manager->SetMaxDescriptors(kRDT_Mesh, 3), E_FAIL);
    // The cast to unsigned lets the signed result be compared with the exact bit pattern, which
    // pins the value of the code and not just its name.
    EXPECT_EQ(static_cast<uint32_t>(manager->SetMaxDescriptors(kRDT_Mesh, 3)), 0x80004005u);
    EXPECT_EQ(manager->GetMaxDescriptors(kRDT_Mesh), 1024u);
    EXPECT_TRUE(capture.Saw("false"));
    capture.Clear();
    // Kind 7 is out of range; both getters answer 0 and report once each. The setter refuses it
    // even after Shutdown, when a valid kind is accepted.
    EXPECT_EQ(manager->GetMaxDescriptors(7), 0u);
    EXPECT_EQ(manager->GetNumAvailableDescriptors(7), 0u);
    EXPECT_EQ(capture.Count(), 2u);
    EXPECT_EQ(manager->Shutdown(), S_OK);
    EXPECT_EQ(manager->SetMaxDescriptors(kRDT_Mesh, 3), S_OK);
    EXPECT_EQ(manager->SetMaxDescriptors(7, 3), E_FAIL);
}

TEST_F(GraphicalResourceManager, AKindWithoutAPoolHasNoneSilently)
{
    // A kind within range but without a pool gives the same 0 and E_FAIL as kind 7, only with no
    // report.
    XGraphicalResourceManager::RegisterDescriptorPool(kRDT_Text, nullptr);
    QelAssertCapture capture;
    EXPECT_EQ(manager->GetMaxDescriptors(kRDT_Text), 0u);
    EXPECT_EQ(manager->GetNumAvailableDescriptors(kRDT_Text), 0u);
    EXPECT_EQ(manager->SetMaxDescriptors(kRDT_Text, 4), E_FAIL);
    EXPECT_EQ(capture.Count(), 0u);
}

TEST_F(GraphicalResourceManager, InitialiseSetsUpTheActionOnceAndMakesTheFog)
{
    EXPECT_EQ(manager->GetDefaultFog(), nullptr);
    // Reinitialise fails in two ways: E_FAIL before Initialise, and E_NOTIMPL after it.
    EXPECT_EQ(manager->Reinitialise(), E_FAIL);
    QelPtr<CullSortDouble> action = new CullSortDouble;
    ASSERT_EQ(manager->Initialise(action), S_OK);
    // Bins 0 to 159 get mode 3 and the last, 160, gets mode 4, which makes 161.
    EXPECT_EQ(action->GetBinCount(), 161u);
    EXPECT_EQ(action->geometryBins, (std::vector<std::pair<uint32_t, uint32_t>>{{0, 0}, {1, 1}}));
    for (uint32_t uBin = 0; uBin < 160; ++uBin) EXPECT_EQ(action->GetBinSortMode(uBin), 3u) << uBin;
    EXPECT_EQ(action->GetBinSortMode(160), 4u);
    XFog* pFog = manager->GetDefaultFog();
    ASSERT_TRUE(pFog);
    EXPECT_TRUE(pFog->GetEnable());
    EXPECT_EQ(manager->Reinitialise(), E_NOTIMPL);
    EXPECT_EQ(static_cast<uint32_t>(manager->Reinitialise()), 0x80004001u);

    // Giving the same action again must not touch it, so its call count stays and the fog is kept.
    // A different action is set up from the start and comes with a new fog.
    const int nCalls = action->calls;
    EXPECT_EQ(manager->Initialise(action), S_OK);
    EXPECT_EQ(action->calls, nCalls);
    EXPECT_EQ(manager->GetDefaultFog(), pFog);

    // The manager holds the action: one released by its owner is still the manager's.
    QelPtr<CullSortDouble> other = new CullSortDouble;
    ASSERT_EQ(manager->Initialise(other), S_OK);
    EXPECT_EQ(other->GetBinCount(), 161u);
    EXPECT_NE(manager->GetDefaultFog(), pFog);
    // The raw pointer stays usable after the owner's release only because the manager holds a
    // reference of its own.
    CullSortDouble* pOther = other;
    other = nullptr;
    EXPECT_EQ(manager->GetCullSortAction(), pOther);
    EXPECT_EQ(pOther->GetBinCount(), 161u);
}

TEST_F(GraphicalResourceManager, SettersKeepWhatTheyAreGiven)
{
    // The return value is the state before the call, so the second call answers 1.
    EXPECT_EQ(manager->SetPaused(true), 0u);
    EXPECT_EQ(manager->SetPaused(true), 1u);
    EXPECT_TRUE(manager->IsPaused());

    // A slash is added unless the folder already ends in one of either kind. An empty folder has
    // no such ending and becomes "/".
    const std::pair<const char*, const char*> folders[] = {{"", "/"}, {"Data", "Data/"}, {"Data\\", "Data\\"}, {"Data/", "Data/"}};
    for (const auto& [pszIn, pszOut] : folders) {
        EXPECT_EQ(manager->SetBundleFolder(pszIn), S_OK);
        EXPECT_STREQ(manager->GetBundleFolder().CStr(), pszOut) << pszIn;
    }
    {
        QelAssertCapture capture;
        EXPECT_EQ(manager->SetBundleFolder(nullptr), E_FAIL);
        EXPECT_TRUE(capture.Saw("0"));
    }

    // A pattern given with a last argument of 0 counts as custom. Two nulls restore the default
    // folder and pattern and drop that mark. With 1 as the last argument the pattern is not
    // marked, and here the empty folder stays empty instead of turning into "/".
    EXPECT_EQ(manager->SetBundlePath("Sections/", "Sec%02d.qel", 0), S_OK);
    EXPECT_TRUE(manager->HasCustomSectionPattern());
    EXPECT_EQ(manager->SetBundlePath(nullptr, nullptr, 0), S_OK);
    EXPECT_STREQ(manager->GetBundleFolder().CStr(), "Bundles/");
    EXPECT_STREQ(manager->GetSectionFilePattern().CStr(), "Bundl%03d.qel");
    EXPECT_FALSE(manager->HasCustomSectionPattern());
    EXPECT_EQ(manager->SetBundlePath("", "Sec%02d.qel", 1), S_OK);
    EXPECT_STREQ(manager->GetBundleFolder().CStr(), "");
    EXPECT_FALSE(manager->HasCustomSectionPattern());

    // Without a callback the reset does nothing visible. Setting one returns the previous
    // callback, here null, and the next reset then reports 0 of 0.
    ProgressCalls().clear();
    EXPECT_EQ(manager->ResetProgress(), S_OK);
    EXPECT_TRUE(ProgressCalls().empty());
    EXPECT_EQ(manager->SetProgressCallback(&RecordProgress), nullptr);
    EXPECT_EQ(manager->ResetProgress(), S_OK);
    EXPECT_EQ(ProgressCalls(), (std::vector<std::pair<uint32_t, uint32_t>>{{0, 0}}));

    EXPECT_EQ(manager->SetSectionUserValue(199, 9), S_OK);
    EXPECT_EQ(XGraphicalResourceManager::GetSectionUserValue(199), 9u);
    // Catches the report for section 200, the first past the end; 199 above is the last valid one.
    QelAssertCapture capture;
    EXPECT_EQ(manager->SetSectionUserValue(200, 9), E_INVALIDARG);
}

TEST_F(GraphicalResourceManager, LightsHangUnderTheLightRoot)
{
    XInteriorNode* pRoot = manager->GetLightRoot();
    ASSERT_TRUE(pRoot);
    // Cleared first, so that the changed mark checked below can only come from AddLight.
    pRoot->ClearChanged();
    IXUnknown* pUnknown = Qelmo::Get()->CreateObject(CLSID_XInteriorNode);
    ASSERT_TRUE(pUnknown);
    // The object arrives as IXUnknown, and the casts walk down its class chain one base at a time.
    // They are unchecked and rely on the class id used above.
    QelPtr<XNode> pNode = static_cast<XNode*>(static_cast<XContainer*>(static_cast<IXSerializable*>(pUnknown)));

    // A given node is named, appended under the root and returned as it is.
    EXPECT_EQ(manager->AddLight("Sun", pNode, 0), Raw(pNode));
    EXPECT_STREQ(pNode->GetName().CStr(), "Sun");
    ASSERT_EQ(pRoot->GetChildCount(), 1u);
    EXPECT_EQ(pRoot->GetChild(0), Raw(pNode));
    EXPECT_TRUE(pRoot->IsChanged());

    // Only lights are found as lights; without a light the manager makes a directional one.
    EXPECT_EQ(manager->FindLight("Sun"), nullptr) << "an interior node is no light";
    XNode* pMoon = manager->AddLight("Moon", nullptr, 0);
    ASSERT_NE(pMoon, nullptr);
    EXPECT_EQ(pMoon->GetClass(), &XDirectionalLight::c_class);
    EXPECT_EQ(manager->FindLight("Moon"), pMoon);
    ASSERT_EQ(pRoot->GetChildCount(), 2u);
    EXPECT_EQ(pRoot->GetChild(1), pMoon);

    EXPECT_EQ(manager->RemoveLight("Mars"), E_FAIL);
    // Light names are compared with their case, unlike resource names. Removal goes by name alone,
    // so the interior node "Sun" is removed although FindLight didn't count it as a light.
    EXPECT_EQ(manager->RemoveLight("sun"), E_FAIL);
    EXPECT_EQ(manager->RemoveLight("Sun"), S_OK);
    EXPECT_EQ(manager->RemoveLight("Moon"), S_OK);
    EXPECT_EQ(pRoot->GetChildCount(), 0u);
}

// One mesh instance is left alive on purpose. Shutdown still returns S_OK but reports three things
// in order: the mesh pool's live instance, the section's count, and the refused attempt to resize
// that pool.
TEST_F(GraphicalResourceManager, ShutdownEmptiesEverythingAndReportsLiveInstances)
{
    QelPtr<CullSortDouble> action = new CullSortDouble;
    ASSERT_EQ(manager->Initialise(action), S_OK);
    QelPtr<KindDescriptor<kRDT_Mesh>> mesh = new KindDescriptor<kRDT_Mesh>;
    QelPtr<IXResourceInstance> pInstance;
    ASSERT_EQ(mesh->CreateInstance(pInstance, "", false), S_OK);

    {
        QelAssertCapture capture;
        EXPECT_EQ(manager->Shutdown(), S_OK);
        std::vector<std::string> conditions;
        for (const auto& entry : capture.Entries()) conditions.push_back(entry.condition);
        EXPECT_EQ(conditions, (std::vector<std::string>{"XMeshDescriptor::GetNumAllocatedInstances() == 0",
                                                        "c_uSectionInstanceCount[ sectionID ] == 0", "false"}));
    }
    EXPECT_FALSE(manager->IsInitialised());
    EXPECT_EQ(manager->GetNumResources(), 0u);
    EXPECT_EQ(manager->GetCullSortAction(), nullptr);
    // The other pools are emptied, while mesh keeps its 1024 because freeing it would pull the
    // storage from under the instance.
    EXPECT_EQ(PoolSizes(), (std::vector<uint32_t>{0, 1024, 0, 0, 0, 0}));
    // Once the instance is gone the same pool can be set to 0, and a second Shutdown finds nothing
    // to report.
    pInstance = nullptr;
    EXPECT_EQ(manager->SetMaxDescriptors(kRDT_Mesh, 0), S_OK);

    QelAssertCapture capture;
    EXPECT_EQ(manager->Shutdown(), S_OK);
    EXPECT_EQ(capture.Count(), 0u);
}

// Lookup ignores case. FindDescriptor tells a name that isn't there (S_FALSE) from one it rejects,
// here because of the "$" (E_FAIL).
TEST_F(GraphicalResourceManager, DescriptorsAreFoundByName)
{
    QelPtr<CullSortDouble> action = new CullSortDouble;
    ASSERT_EQ(manager->Initialise(action), S_OK);
    QelPtr<XBaseResourceDescriptor> pCrate = new XBaseResourceDescriptor;
    pCrate->SetResourceId("Crate");
    ASSERT_EQ(manager->GetResourceTrie().Insert(pCrate), S_OK);
    EXPECT_EQ(manager->GetDescriptor("CRATE"), Raw(pCrate));
    EXPECT_EQ(manager->FindDescriptor("crate"), S_OK);
    EXPECT_EQ(manager->FindDescriptor("Barrel"), S_FALSE);
    EXPECT_EQ(manager->FindDescriptor("Crate$"), E_FAIL);
    manager->GetResourceTrie().Remove("Crate");
}

// The shared manager, as the object manager makes and keeps it.
class SharedGraphicalResourceManager : public PooledKinds
{
protected:
    // GetInstance makes a manager when there is none, so this also works after a test has revoked
    // its own. The shared manager goes before the base takes down the pools.
    void TearDown() override
    {
        if (IXUnknown* pShared = Qelmo::Get()->GetInstance(CLSID_XGraphicalResourceManager))
            Qelmo::Get()->RevokeInstance(CLSID_XGraphicalResourceManager, pShared);
        PooledKinds::TearDown();
    }
};

TEST_F(SharedGraphicalResourceManager, OneManagerAtATime)
{
    QelPtr<IXUnknown> pFirst = Qelmo::Get()->GetInstance(CLSID_XGraphicalResourceManager);
    ASSERT_TRUE(pFirst);
    EXPECT_EQ(Qelmo::Get()->GetInstance(CLSID_XGraphicalResourceManager), Raw(pFirst));
    XGraphicalResourceManager* pManager = XGraphicalResourceManager::GetInstancePtr();
    ASSERT_TRUE(pManager);
    // Compares through the primary unknown, because a pointer to the class and one to an interface
    // of the same object can hold different addresses.
    EXPECT_EQ(QelPrimaryUnknown(pManager), Raw(pFirst));
    {
        QelAssertCapture capture;
        // A second manager is reported but doesn't take over the instance pointer, and destroying
        // it must not clear the pointer either.
        QelPtr<XGraphicalResourceManager> pSecond = new XGraphicalResourceManager;
        EXPECT_TRUE(capture.Saw("c_pInstance == 0"));
        EXPECT_EQ(XGraphicalResourceManager::GetInstancePtr(), pManager);
        pSecond = nullptr;
    }
    EXPECT_EQ(XGraphicalResourceManager::GetInstancePtr(), pManager);

    QelPtr<CullSortDouble> action = new CullSortDouble;
    pManager->Initialise(action);
    QelPtr<XBaseResourceDescriptor> pCrate = new XBaseResourceDescriptor;
    pCrate->SetResourceId("Crate");
    pManager->GetResourceTrie().Insert(pCrate);
    EXPECT_EQ(GrmFindResource("crate"), Raw(pCrate));
    EXPECT_EQ(GrmFindDescriptor("Crate"), Raw(pCrate));
    EXPECT_TRUE(GrmHasResource("CRATE"));
    EXPECT_FALSE(GrmHasResource("Barrel"));
    EXPECT_EQ(GrmGetResourceValue(), 0u);
    pManager->GetResourceTrie().Remove("Crate");
    pManager->Shutdown();

    // The object manager and pFirst each hold the manager, so both must let go before the instance
    // pointer becomes null. Asking again then makes a new one.
    Qelmo::Get()->RevokeInstance(CLSID_XGraphicalResourceManager, pFirst);
    pFirst = nullptr;
    EXPECT_EQ(XGraphicalResourceManager::GetInstancePtr(), nullptr);
    QelPtr<IXUnknown> pNext = Qelmo::Get()->GetInstance(CLSID_XGraphicalResourceManager);
    ASSERT_TRUE(pNext);
    EXPECT_NE(XGraphicalResourceManager::GetInstancePtr(), nullptr);
}

TEST_F(SharedGraphicalResourceManager, ShortcutsReachTheBundleOperations)
{
    QelPtr<IXUnknown> pShared = Qelmo::Get()->GetInstance(CLSID_XGraphicalResourceManager);
    XGraphicalResourceManager* pManager = XGraphicalResourceManager::GetInstancePtr();
    ASSERT_TRUE(pManager);
    // Written in the order A, B, which is also their order when read back: index 1 below is
    // "ShortcutB".
    QelPtr<XNullDescriptor> pA = new XNullDescriptor, pB = new XNullDescriptor;
    pA->SetResourceId("ShortcutA");
    pB->SetResourceId("ShortcutB");
    QelPtr<XMemoryStream> pStream = XMemoryStream::Create();
    ASSERT_EQ(XBundleWriter::WriteBundle(pStream, {pA, pB}), S_OK);
    pStream->Seek(0, kSeekSet, nullptr);

    // Loading makes new descriptors from the stream, so the two counted below are not pA and pB
    // themselves.
    ASSERT_EQ(GrmLoadBundle("Shortcuts", pStream, 0), S_OK);
    EXPECT_EQ(GrmGetBundleValue("Shortcuts"), 2u);
    EXPECT_EQ(GrmCountInstancesOfType(kRDT_Null), 2u);
    IXBaseResourceDescriptor* pSecond = nullptr;
    ASSERT_TRUE(GrmGetInstanceOfType(kRDT_Null, 1, &pSecond));
    EXPECT_STREQ(pSecond->GetName(), "ShortcutB");
    EXPECT_TRUE(GrmHasResource("ShortcutA"));

    // The table walked by GrmNextResource is separate from the loaded bundles: just pA, added
    // here, comes up, and the second call ends the walk. The cursor starts at 0 and is advanced by
    // the call.
    pManager->AddResource(pA);
    uint32_t uCursor = 0;
    IXBaseResourceDescriptor* pNext = nullptr;
    ASSERT_TRUE(GrmNextResource(uCursor, &pNext));
    EXPECT_EQ(pNext, static_cast<IXBaseResourceDescriptor*>(pA));
    EXPECT_FALSE(GrmNextResource(uCursor, &pNext));
    pManager->ClearResourceTable();

    QelAssertCapture capture;
    ::testing::internal::CaptureStdout();
    // The printed message names the last part of the path, "Missing", without its folder.
    EXPECT_EQ(GrmLoadResourceByPath("no-such-folder/Missing"), E_FAIL);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "ERROR! Failed to load resource Missing\n");
    EXPECT_EQ(pManager->UnloadBundle("Shortcuts"), S_OK);
    // Unloading the bundle also takes its descriptors out of the lookup by name.
    EXPECT_FALSE(GrmHasResource("ShortcutA"));
}

}  // namespace
