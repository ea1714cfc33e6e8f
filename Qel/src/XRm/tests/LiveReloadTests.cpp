/*
 * Runs live reloading against real files: bundles loaded part by part as a project document lists
 * them, and parts replaced when their file changes. The fixture builds a temporary project folder,
 * mounts it as drives and makes a manager. A test then writes the string tables, the project and
 * the part files, and hands the project path to the manager before it loads bundles or reports
 * changes. The string tables come first because the project names its bundles by index into them.
 */
#include "BundleTestSupport.h"
#include "LiveReloadTestClasses.h"
#include "ResourceTestSupport.h"

#include "XRm/XBundleWriter.h"
#include "XRm/XNullDescriptor.h"

#include "xml/XXmlObjectOut.h"

#include "XBase/QelAssertCapture.h"
#include "XBase/QelmoImpl.h"
#include "XBase/XFileSystemStorage.h"
#include "XBase/XMultiStorage.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

using namespace XRmTest;

// Makes an object by class id and casts it down through IXSerializable. The casts are unchecked,
// so T must be the class that clsid names. The local pointer keeps the object alive until the
// returned one holds it.
template <class T>
QelPtr<T> LiveObject(const GUID& clsid)
{
    const QelPtr<IXUnknown> pUnknown(Qelmo::Get()->CreateObject(clsid));
    return static_cast<T*>(static_cast<IXSerializable*>(static_cast<IXUnknown*>(pUnknown)));
}

// As LiveObject, but a descriptor is reached through IXBaseResourceDescriptor as well, so the path
// of casts has one more step. The name is set here because parts are filed under it once loaded.
template <class T>
QelPtr<T> LiveDescriptor(const GUID& clsid, const char* pszName)
{
    const QelPtr<IXUnknown> pUnknown(Qelmo::Get()->CreateObject(clsid));
    QelPtr<T> p = static_cast<T*>(static_cast<IXBaseResourceDescriptor*>(static_cast<IXSerializable*>(
        static_cast<IXUnknown*>(pUnknown))));
    p->SetResourceId(pszName);
    return p;
}

// A project below a folder of the test's own: "root:" on the folder, "bundles:" on the SKU's
// bundles folder "Pc", the project root named by an environment variable.
class LiveReload : public PooledKinds
{
protected:
    // The order matters: the folder and the environment variable exist before the drives point
    // there, and the storage and the permission are in place before the manager is made. The
    // folder name holds the process id and the test name, so tests running side by side don't
    // share files.
    void SetUp() override
    {
        PooledKinds::SetUp();
        folder = std::filesystem::temp_directory_path() /
                 ("xrm-Live-" + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(folder / "Pc" / "LiveLoad" / "Startup");
        ::setenv("XRM_TEST_PROJECT_ROOT", folder.string().c_str(), 1);

        QelPtr<XMultiStorage> pSearch = new XMultiStorage;
        pSearch->AddStorage(GetDefaultFileSystemStorage());
        pSearch->MountDrive("root", (folder.string() + "/").c_str(), nullptr);
        pSearch->MountDrive("bundles", (folder / "Pc").string().append("/").c_str(), nullptr);
        SetDefaultStorage(static_cast<IXStorage*>(pSearch));
        // The earlier permission is kept, since the switch is static and outlives this manager;
        // TearDown puts it back.
        bWasAllowed = XGraphicalResourceManager::SetLiveReloadAllowed(true);
        manager = new XGraphicalResourceManager;
        // The list is static and would otherwise still hold the replacements of an earlier test.
        ReplaceableTestMesh::c_Replaced.clear();
    }
    // Undoes SetUp from the inside out: the manager goes while its storage, files and pools still
    // exist, then the global settings, then the folder, and the pools last.
    void TearDown() override
    {
        manager = nullptr;
        XGraphicalResourceManager::SetLiveReloadAllowed(bWasAllowed);
        SetDefaultStorage(nullptr);
        ::unsetenv("XRM_TEST_PROJECT_ROOT");
        std::filesystem::remove_all(folder);
        PooledKinds::TearDown();
    }

    // The order of the names fixes the bundle indices used in WriteProject: "Theme" is 0 and
    // "Startup" is 1.
    void WriteStrings()
    {
        QelPtr<XBundleStringTables> pTables = LiveObject<XBundleStringTables>(CLSID_XBundleStringTables);
        pTables->SetStrings(XBundleStringTables::kBundleNames, {"Theme", "Startup"});
        ASSERT_EQ(XBundleWriter::WriteBundleStringsFile("root:/BundleStrings.qel", pTables), S_OK);
        ASSERT_EQ(manager->LoadBundleStringsFile("root:/BundleStrings.qel"), S_OK);
    }

    // Root { Settings, Lamp (custom, Startup), Tank (mesh, Startup), Other (custom, Theme) }.
    void WriteProject(const char* pszTarget = "Pc")
    {
        QelPtr<XBundleNode> pRoot = LiveObject<XBundleNode>(CLSID_XBundleNode);
        QelPtr<XBundlerProjectSettings> pSettings = LiveObject<XBundlerProjectSettings>(CLSID_XBundlerProjectSettings);
        // SKU names and target paths are matched by position, so "FullGamePC" at index 1 goes with
        // pszTarget. The active flags of the resources below have one entry per SKU in the same
        // order.
        pSettings->SetSKUNames({"DemoPC", "FullGamePC"});
        pSettings->SetBundlesTargetPaths({"Demo", pszTarget});
        pSettings->SetProjectEnvironmentVariable("XRM_TEST_PROJECT_ROOT");
        QelPtr<XBundleCustomResource> pLamp = LiveObject<XBundleCustomResource>(CLSID_XBundleCustomResource);
        pLamp->SetResourceName("Lamp");
        pLamp->SetBundleIndex(1);
        pLamp->SetActiveFlags({0, 1});
        QelPtr<XBundleMeshResource> pTank = LiveObject<XBundleMeshResource>(CLSID_XBundleMeshResource);
        pTank->SetResourceName("Tank");
        pTank->SetOutputGraphSetPath("out\\tank.qel");
        pTank->SetBundleIndex(1);
        pTank->SetActiveFlags({0, 1});
        QelPtr<XBundleCustomResource> pOther = LiveObject<XBundleCustomResource>(CLSID_XBundleCustomResource);
        pOther->SetResourceName("Other");
        pOther->SetBundleIndex(0);
        pOther->SetActiveFlags({1, 1});
        // The order of appending fixes the numbers passed to ProjectNode: 1 is Lamp, 2 is Tank.
        pRoot->AppendChild(pSettings);
        pRoot->AppendChild(pLamp);
        pRoot->AppendChild(pTank);
        pRoot->AppendChild(pOther);

        QelPtr<XMemoryStream> pStream = XMemoryStream::Create();
        QelPtr<XXmlObjectOut> pWriter = new XXmlObjectOut;
        pWriter->SetStream(pStream);
        ASSERT_EQ(pWriter->WriteObject(static_cast<IXSerializable*>(static_cast<XContainer*>(pRoot)), "QelBundlerDoc"),
                  S_OK);
        // The temporary stream closes at the end of the statement, so the file is complete before
        // a test lets the manager read it.
        std::ofstream(folder / "BundlerProject.xbd", std::ios::binary) << StreamBytes(pStream);
    }

    // The file names have to match the paths the manager derives from the project. A part's file
    // is its resource name, an underscore and a second name: Lamp repeats its own, Tank takes
    // "tank" from its output path out\tank.qel.
    void WriteParts(const char* pszLamp, const char* pszTank)
    {
        QelPtr<XNullDescriptor> pLamp = LiveDescriptor<XNullDescriptor>(CLSID_XNullDescriptor, pszLamp);
        ASSERT_EQ(XBundleWriter::WriteBundleFile("bundles:/LiveLoad/Startup/Lamp_Lamp.qel", {pLamp}), S_OK);
        QelPtr<ReplaceableTestMesh> pTank = LiveDescriptor<ReplaceableTestMesh>(CLSID_ReplaceableTestMesh, pszTank);
        ASSERT_EQ(XBundleWriter::WriteBundleFile("bundles:/LiveLoad/Startup/Tank_tank.qel", {pTank}), S_OK);
    }

    // The document belongs to the class, not to one manager, and must have been read before this
    // is called.
    XBundleNode* ProjectNode(uint32_t n)
    {
        return static_cast<XBundleNode*>(XGraphicalResourceManager::GetProjectDocument()->GetChild(n));
    }

    // Tells whether a descriptor can be found by name, which is how the tests see that a load or
    // unload reached the name lookup.
    bool Filed(const char* pszName)
    {
        XBaseResourceDescriptor* pDescriptor = nullptr;
        return manager->GetResourceTrie().Find(pszName, pDescriptor) == S_OK;
    }

    QelPtr<XGraphicalResourceManager> manager;
    std::filesystem::path folder;
    bool bWasAllowed = false;
};

// With no project read, the live calls handle the named file as one whole bundle. The second half
// takes the permission away: setting the project path still succeeds, but no document appears.
TEST_F(LiveReload, WithoutAProjectTheLiveOperationsArePlain)
{
    QelPtr<XNullDescriptor> pPlain = LiveDescriptor<XNullDescriptor>(CLSID_XNullDescriptor, "Plain");
    ASSERT_EQ(XBundleWriter::WriteBundleFile("bundles:/Plain.bdl", {pPlain}), S_OK);
    EXPECT_EQ(manager->LoadBundleLive("bundles:/Plain.bdl"), S_OK);
    EXPECT_TRUE(Filed("Plain"));
    EXPECT_EQ(manager->UnloadBundleLive("bundles:/Plain.bdl"), S_OK);
    EXPECT_FALSE(Filed("Plain"));

    // Not allowed: the project is not even read.
    WriteStrings();
    WriteProject();
    XGraphicalResourceManager::SetLiveReloadAllowed(false);
    EXPECT_EQ(manager->SetBundlerProjectPath("root:/BundlerProject.xbd"), S_OK);
    EXPECT_FALSE(XGraphicalResourceManager::GetProjectDocument());
}

TEST_F(LiveReload, BundlesLoadPartByPartFromTheProject)
{
    WriteStrings();
    WriteProject();
    WriteParts("Lamp", "Tank");
    EXPECT_EQ(manager->SetBundlerProjectPath("root:/BundlerProject.xbd"), S_OK);
    ASSERT_TRUE(XGraphicalResourceManager::GetProjectDocument());
    // Nothing has selected a SKU yet; index 1 is already chosen once the project is read.
    EXPECT_EQ(manager->GetSelectedSKU(), 1u);
    EXPECT_EQ(manager->SelectSKU("fullgamepc"), 1) << "SKU names match exactly";
    EXPECT_EQ(manager->GetSelectedSKU(), 1u);
    EXPECT_STREQ(manager->GetBundlesTargetFolder().CStr(), (folder.string() + "/Pc").c_str());
    // The path is built from the bundle name at index 1 and the resource name.
    EXPECT_STREQ(manager->GetLiveLoadPath(ProjectNode(1)).CStr(), "bundles:\\LiveLoad\\Startup\\Lamp_Lamp.qel");

    // No Startup.bdl was written. The name only picks the bundle in the project, and its parts are
    // loaded from their own files and listed as "Startup:" plus the part name.
    ASSERT_EQ(manager->LoadBundleLive("bundles:/Startup.bdl"), S_OK);
    EXPECT_TRUE(manager->FindLoadedBundle("Startup:Lamp"));
    EXPECT_TRUE(manager->FindLoadedBundle("Startup:Tank"));
    EXPECT_TRUE(Filed("Lamp"));
    EXPECT_TRUE(Filed("Tank"));
    // An unknown bundle gives 1, which is not a failure code, and leaves the loaded parts alone.
    EXPECT_EQ(manager->UnloadBundleLive("bundles:/Unknown.bdl"), 1);
    EXPECT_EQ(manager->UnloadBundleLive("bundles:/Startup.bdl"), S_OK);
    EXPECT_FALSE(manager->FindLoadedBundle("Startup:Lamp"));
    EXPECT_FALSE(Filed("Tank"));
}

TEST_F(LiveReload, ChangedFilesReplaceTheirBundlesMeshes)
{
    WriteStrings();
    WriteProject();
    WriteParts("Lamp", "Tank");
    manager->SetBundlerProjectPath("root:/BundlerProject.xbd");
    ASSERT_EQ(manager->LoadBundleLive("bundles:/Startup.bdl"), S_OK);

    // The watcher reports host paths in lower case.
    std::string changed = (folder / "Pc" / "LiveLoad" / "Startup" / "Tank_tank.qel").string();
    // The detour through unsigned char is needed because tolower is undefined for negative values,
    // which a plain char can hold for bytes above 127.
    for (char& c : changed) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // The lowered path must still find the Tank node, so the comparison ignores case.
    EXPECT_EQ(manager->FindBundleNodeByLivePath(changed.c_str()), ProjectNode(2));
    WriteParts("Lamp", "Tank");
    // The file is read again and the loaded mesh is handed the new descriptor. The entry reads old
    // name, arrow, new name, hence "Tank<-Tank".
    manager->OnBundleFileChanged(changed.c_str());
    EXPECT_EQ(ReplaceableTestMesh::c_Replaced, (std::vector<std::string>{"Tank<-Tank"}));

    // A custom part's file is read, but only meshes are replaced.
    std::string lamp = (folder / "Pc" / "LiveLoad" / "Startup" / "Lamp_Lamp.qel").string();
    EXPECT_EQ(manager->FindBundleNodeByLivePath(lamp.c_str()), ProjectNode(1));
    manager->OnBundleFileChanged(lamp.c_str());
    EXPECT_EQ(ReplaceableTestMesh::c_Replaced.size(), 1u);
    // A matching file name is not enough; the folder has to match as well.
    EXPECT_EQ(manager->FindBundleNodeByLivePath("/elsewhere/tank_tank.qel"), nullptr);
    manager->UnloadBundleLive("bundles:/Startup.bdl");
}

// The three targets leave the project in different ways: one climbs at once, one is absolute, and
// "Pc/../../x" starts inside but ends one level above. In each case the target folder stays empty.
TEST_F(LiveReload, TheProjectCannotLeadOutOfItsFolder)
{
    WriteStrings();
    for (const char* pszTarget : {"../Pc", "/tmp", "Pc/../../x"}) {
        WriteProject(pszTarget);
        QelAssertCapture capture;
        // Dropped before the next one is made: in a plain assignment the new manager would be
        // constructed while the old one still lives, and a second live manager is itself reported.
        manager = nullptr;
        manager = new XGraphicalResourceManager;
        manager->LoadBundleStringsFile("root:/BundleStrings.qel");
        manager->SetBundlerProjectPath("root:/BundlerProject.xbd");
        EXPECT_STREQ(manager->GetBundlesTargetFolder().CStr(), "") << pszTarget;
        EXPECT_TRUE(capture.Saw("false && \"the bundles' folder lies below the project\"")) << pszTarget;
    }
}

}  // namespace
