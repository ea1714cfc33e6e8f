// The graphical resource manager's shader program library: loading and merging, lookups, skinned
// variants and live replacement.
#include "BundleTestSupport.h"

#include "XRm/XBundleWriter.h"
#include "XRm/XGraphicalResourceManager.h"

#include "XS/XPsShape.h"
#include "XS/XPsShaderInstance.h"
#include "XS/XUniform.h"

#include "XBase/QelAssertCapture.h"
#include "XBase/QelmoImpl.h"
#include "XBase/XBinaryObjectOut.h"
#include "XBase/XFileSystemStorage.h"
#include "XBase/XMultiStorage.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

using namespace XRmTest;

// Makes an object through the factory from the class's own GUID, so T has to be registered there.
// The casts down to T are not checked at run time.
template <class T>
QelPtr<T> NewLibraryObject()
{
    const QelPtr<IXUnknown> pUnknown(Qelmo::Get()->CreateObject(*T::c_class.GetGuid()));
    return static_cast<T*>(static_cast<IXSerializable*>(static_cast<IXUnknown*>(pUnknown)));
}

// A fragment program unless the caller asks for another kind. The tests recognise programs by this
// text, which need not be real shader code.
template <class T = XPsFragProg>
QelPtr<T> ProgramWithText(const char* pszText)
{
    QelPtr<T> pProgram = NewLibraryObject<T>();
    pProgram->SetShaderProg(pszText);
    return pProgram;
}

// A null program is allowed and makes an entry with a name and nothing behind it, which
// BrokenFilesAndEntriesChangeNothing relies on.
QelPtr<XShaderProgLibraryReference> LibraryEntry(const char* pszName, XPsProg* pProgram)
{
    QelPtr<XShaderProgLibraryReference> pEntry = NewLibraryObject<XShaderProgLibraryReference>();
    pEntry->SetName(pszName);
    pEntry->SetProg(pProgram);
    return pEntry;
}

// The bytes of a library file holding the entries, in order.
std::string LibraryBytes(std::initializer_list<XShaderProgLibraryReference*> entries)
{
    // The list holds raw pointers, often to entries the caller made as temporaries. Those live
    // until the caller's whole expression ends, which covers the writing done here.
    QelPtr<XShaderProgLibraryFolder> pFolder = NewLibraryObject<XShaderProgLibraryFolder>();
    for (XShaderProgLibraryReference* pEntry : entries) pFolder->AppendEntry(pEntry);
    QelPtr<XMemoryStream> pStream = XMemoryStream::Create();
    // EXPECT and not ASSERT, because ASSERT returns without a value and cannot be used in a
    // function that has one to return.
    EXPECT_EQ(XBundleWriter::WriteShaderProgLibrary(pStream, pFolder), S_OK);
    return StreamBytes(pStream);
}

// Gives each test a manager without a library. Load feeds it a file's bytes from memory, and Names
// shows what the merged library then holds.
class ShaderProgLibrary : public ::testing::Test
{
protected:
    void SetUp() override { manager = new XGraphicalResourceManager; }
    void TearDown() override
    {
        manager = nullptr;
        // The permission belongs to the class and not to one manager, so a test that turned it on
        // would otherwise leave it on for the next.
        XGraphicalResourceManager::SetLiveReloadAllowed(false);
    }

    HRESULT Load(const std::string& bytes) { return manager->LoadShaderProgLibrary("memory", StreamOf(bytes)); }

    // Lists the entries in library order. A missing library gives an empty list, and an empty slot
    // shows as "-".
    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        XShaderProgLibraryFolder* pLibrary = manager->GetShaderProgLibrary();
        for (uint32_t i = 0; pLibrary && i < pLibrary->GetEntryCount(); ++i)
            names.emplace_back(pLibrary->GetEntry(i) ? pLibrary->GetEntry(i)->GetName().CStr() : "-");
        return names;
    }

    QelPtr<XGraphicalResourceManager> manager;
};

TEST_F(ShaderProgLibrary, TheFirstLibraryOfANameWins)
{
    EXPECT_EQ(manager->GetShaderProg("P"), nullptr) << "no library yet";
    EXPECT_EQ(manager->GetNumShaderProgs(), 0u);
    EXPECT_EQ(manager->GetShaderProgByIndex(0), nullptr);

    // Both entries of the first file are kept, but a lookup stops at the first.
    ASSERT_EQ(Load(LibraryBytes({LibraryEntry("P", ProgramWithText("first")), LibraryEntry("P", ProgramWithText("repeat"))})), S_OK);
    ASSERT_EQ(Load(LibraryBytes({LibraryEntry("Q", ProgramWithText("q")), LibraryEntry("P", ProgramWithText("second"))})), S_OK);
    // 'P' from the second file is dropped because the name is taken, while 'Q' is appended. The
    // repeat within the first file stays, so an index counts it as well.
    EXPECT_EQ(Names(), (std::vector<std::string>{"P", "P", "Q"}));
    ASSERT_NE(manager->GetShaderProg("P"), nullptr);
    EXPECT_STREQ(manager->GetShaderProg("P")->GetShaderProg().CStr(), "first");
    EXPECT_STREQ(manager->GetShaderProg("Q")->GetShaderProg().CStr(), "q");
    EXPECT_EQ(manager->GetShaderProg("p"), nullptr) << "names compare in their letter case";
    // The indices are 0 and 1 for the two 'P' entries and 2 for 'Q'.
    EXPECT_EQ(manager->GetShaderProgByIndex(2), manager->GetShaderProg("Q"));

    // Starts here so that the count below covers just the two bad calls: an index one past the end
    // and a null name.
    QelAssertCapture capture;
    EXPECT_EQ(manager->GetShaderProgByIndex(3), nullptr);
    EXPECT_TRUE(capture.Saw("uProgIndex < uNumShaderProgs"));
    EXPECT_EQ(manager->GetShaderProg(nullptr), nullptr);
    EXPECT_EQ(capture.Count(), 2u);
}

// What a file may hold that is no whole entry is passed over; a file that is no library, or no
// file at all, changes nothing.
TEST_F(ShaderProgLibrary, BrokenFilesAndEntriesChangeNothing)
{
    ASSERT_EQ(Load(LibraryBytes({LibraryEntry("Empty", nullptr), LibraryEntry("A", ProgramWithText("a"))})), S_OK);
    EXPECT_EQ(manager->GetShaderProg("Empty"), nullptr);
    // The entry keeps its place at index 0 although there is no program to return.
    EXPECT_EQ(manager->GetShaderProgByIndex(0), nullptr);
    // A name without a program does not block a later file: 'Empty' is filled in from this one,
    // while 'A' keeps its first text.
    ASSERT_EQ(Load(LibraryBytes({LibraryEntry("Empty", ProgramWithText("now whole")), LibraryEntry("A", ProgramWithText("b"))})), S_OK);
    EXPECT_STREQ(manager->GetShaderProg("Empty")->GetShaderProg().CStr(), "now whole");
    EXPECT_STREQ(manager->GetShaderProg("A")->GetShaderProg().CStr(), "a");
    // The state that each broken file below has to leave as it was.
    const std::vector<std::string> before = Names();

    // A sound object of the wrong class, so the file reads well and fails at the check of its
    // root.
    QelPtr<XPsShaderInstance> pForeignRoot = NewLibraryObject<XPsShaderInstance>();
    const std::string library = LibraryBytes({LibraryEntry("B", ProgramWithText("b"))});
    const struct
    {
        const char* name;
        std::string bytes;
        const char* pszReport;
    } cases[] = {
        {"a root of another class", [&] {
             // Built in a lambda that is called on the spot, so that the row can hold the finished
             // bytes.
             QelPtr<XMemoryStream> pStream = XMemoryStream::Create();
             QelPtr<XBinaryObjectOut> pWriter = new XBinaryObjectOut;
             pWriter->SetStream(pStream);
             pWriter->WriteObject(static_cast<XContainer*>(pForeignRoot), "root");
             return StreamBytes(pStream);
         }(), "pObj->GetClass()->IsKindOf(&T::c_class)"},
        {"a cut file", library.substr(0, library.size() / 2), "XSUCCEEDED(hRes)"},
        {"no bytes", std::string(), "XSUCCEEDED(hRes)"},
    };
    for (const auto& c : cases) {
        // One capture for each case, so a report from an earlier file cannot satisfy a later
        // check.
        QelAssertCapture capture;
        // Failure codes are negative as HRESULT values, and the exact code is left open.
        EXPECT_LT(Load(c.bytes), 0) << c.name;
        EXPECT_TRUE(capture.Saw(c.pszReport)) << c.name;
        EXPECT_EQ(Names(), before) << c.name;
    }
}

// Libraries are read from the game's drives only: program text is code.
TEST_F(ShaderProgLibrary, FilesAreReadFromTheDrivesOnly)
{
    // The process id keeps test runs that go on at the same time out of each other's folder.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("xrm-ProgLibrary-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    QelPtr<XMultiStorage> pSearch = new XMultiStorage;
    // The ordinary file system is part of the search too, so a refusal below comes from the check
    // on the path and not from a file that cannot be reached.
    pSearch->AddStorage(GetDefaultFileSystemStorage());
    pSearch->MountDrive("bundles", (folder.string() + "/").c_str(), nullptr);
    SetDefaultStorage(static_cast<IXStorage*>(pSearch));
    const std::string bytes = LibraryBytes({LibraryEntry("OnDisk", ProgramWithText("disk"))});
    // The stream is a temporary, closed at the end of this statement, so the file is complete
    // before it is loaded.
    std::ofstream(folder / "Library.qel", std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));

    // Three refused forms: the real path of an existing file, a drive path that climbs out with
    // "..", and a name without a drive.
    for (const std::string& path : {(folder / "Library.qel").string(), std::string("bundles:/../Library.qel"),
                                    std::string("Library.qel")}) {
        QelAssertCapture capture;
        EXPECT_EQ(manager->LoadShaderProgLibrary(path.c_str()), E_INVALIDARG) << path;
        EXPECT_EQ(capture.Count(), 1u) << path;
    }
    EXPECT_EQ(manager->GetNumShaderProgs(), 0u);
    // The same file loads once it is named through its drive.
    EXPECT_EQ(manager->LoadShaderProgLibrary("bundles:/Library.qel"), S_OK);
    EXPECT_NE(manager->GetShaderProg("OnDisk"), nullptr);

    // The default storage is shared by the whole program, so it is reset before the search storage
    // and the folder go away.
    SetDefaultStorage(nullptr);
    std::filesystem::remove_all(folder);
}

TEST_F(ShaderProgLibrary, SkinnedVariantsAreMadeOnceFromTheirTemplate)
{
    QelPtr<XPsSkinnedVertProg> pTemplate = ProgramWithText<XPsSkinnedVertProg>("skin text");
    pTemplate->SetBoneCount(32);
    pTemplate->SetSrcFileName("content/bundles/Base.glsl");
    // The first entry has the right form of name but holds a plain vertex program, so it cannot
    // serve as a template.
    ASSERT_EQ(Load(LibraryBytes({LibraryEntry("Plain.Skinned.32", ProgramWithText<XPsVertProg>("not skinned")),
                                 LibraryEntry("Base.Skinned.32", pTemplate)})),
              S_OK);
    XPsProg* pStored = manager->GetShaderProg("Base.Skinned.32");
    ASSERT_NE(pStored, nullptr);
    // Gives the stored program the marks of a compiled one. The variant must not take them over,
    // since it still has to be compiled with its own bone count.
    pStored->SetApiHandle(7);
    pStored->SetCompiled(true);
    pStored->ClearChanged();

    // No entry has this name. The ending asks for 24 bones, and the variant is made from
    // Base.Skinned.32.
    auto* pVariant = QelDynamicCast<XPsSkinnedVertProg>(manager->GetShaderProg("Base.Skinned.24"));
    ASSERT_NE(pVariant, nullptr);
    EXPECT_NE(pVariant, pStored);
    EXPECT_EQ(pVariant->GetBoneCount(), 24u);
    EXPECT_STREQ(pVariant->GetShaderProg().CStr(), "skin text");
    EXPECT_STREQ(pVariant->GetSrcFileName().CStr(), "content/bundles/Base.glsl");
    // Marked as changed, with handle 0 and not compiled, although the template was set to the
    // opposite on all three.
    EXPECT_TRUE(pVariant->IsChanged());
    EXPECT_EQ(pVariant->GetApiHandle(), 0u);
    EXPECT_FALSE(pVariant->IsCompiled());
    // The variant is a copy, so the template keeps its own count.
    EXPECT_EQ(static_cast<XPsSkinnedVertProg*>(pStored)->GetBoneCount(), 32u);
    // The variant joins the library under the name asked for, and the next lookup finds it there
    // by that name.
    EXPECT_EQ(Names(), (std::vector<std::string>{"Plain.Skinned.32", "Base.Skinned.32", "Base.Skinned.24"}));
    EXPECT_EQ(manager->GetShaderProg("Base.Skinned.24"), pVariant) << "found by name the second time";
    EXPECT_EQ(manager->GetShaderProg("Base.Skinned.01")->GetClass(), &XPsSkinnedVertProg::c_class);

    // Names that make no variant add nothing: no template, a template that is no skinned
    // program, an ending that is no bone count.
    const std::vector<std::string> before = Names();
    for (const char* pszName : {"Other.Skinned.24", "Plain.Skinned.24", "Base.Skinned.00", "Base.Skinned.2x",
                                "Base.Skinned.", "Base.Skinned.-4", "Base.Rigid.24"})
        EXPECT_EQ(manager->GetShaderProg(pszName), nullptr) << pszName;
    EXPECT_EQ(Names(), before);
}

TEST_F(ShaderProgLibrary, ReplacingTextKeepsTheProgramAndForgetsEveryBinding)
{
    QelPtr<XPsFragProg> pGiven = ProgramWithText("new");
    {
        // In a block of its own, so that the count covers the refused call alone.
        QelAssertCapture capture;
        EXPECT_EQ(manager->AddShaderProg("Water", pGiven), E_FAIL) << "live reload is off";
        EXPECT_EQ(capture.Count(), 1u);
        EXPECT_EQ(manager->GetNumShaderProgs(), 0u);
    }

    XGraphicalResourceManager::SetLiveReloadAllowed(true);
    EXPECT_EQ(manager->AddShaderProg("Water", ProgramWithText("old")), S_OK) << "a first add makes the library";
    // Kept as the pointer a user of the program would hold, to be compared after the replacement.
    XPsProg* pHeld = manager->GetShaderProg("Water");
    ASSERT_NE(pHeld, nullptr);
    // Cleared so that the flag seen further down can come from the replacement alone.
    pHeld->ClearChanged();

    // Neither the instance nor the shapes are handed to the manager or tied to 'Water'. Their
    // bindings are forgotten all the same, so a replacement reaches further than the program's own
    // users.
    QelPtr<XPsShaderInstance> pInstance = NewLibraryObject<XPsShaderInstance>();
    QelPtr<XUniformInstance> pUniform = NewLibraryObject<XUniformInstance>();
    // A value other than zero, so that the reset to 0 can be seen.
    pUniform->SetParameterHandle(9);
    pInstance->AppendUniform(pUniform);
    // The base shape and two further kinds, since the reset has to reach those as well.
    const QelPtr<XPsShape> shapes[] = {NewLibraryObject<XPsShape>(), QelPtr<XPsShape>(NewLibraryObject<XPsSkinShape>()),
                                       QelPtr<XPsShape>(NewLibraryObject<XPsMultiShape>())};
    for (XPsShape* pShape : shapes) {
        pShape->SetGeometryParameterHandlesValid(true);
        pShape->SetTextureParameterHandlesValid(true);
    }

    // The new text is copied into the program already held. pGiven itself does not enter the
    // library under this name.
    EXPECT_EQ(manager->AddShaderProg("Water", pGiven), S_OK);
    EXPECT_EQ(manager->GetShaderProg("Water"), pHeld) << "every holder keeps its program";
    EXPECT_STREQ(pHeld->GetShaderProg().CStr(), "new");
    EXPECT_TRUE(pHeld->IsChanged());
    EXPECT_EQ(pUniform->GetParameterHandle(), 0u);
    for (XPsShape* pShape : shapes) {
        EXPECT_FALSE(pShape->AreGeometryParameterHandlesValid()) << pShape->GetClass()->GetName();
        EXPECT_FALSE(pShape->AreTextureParameterHandlesValid()) << pShape->GetClass()->GetName();
    }

    EXPECT_EQ(manager->AddShaderProg("Smoke", pGiven), S_OK);
    // With no program to keep, the library stores the given object without copying it.
    EXPECT_EQ(manager->GetShaderProg("Smoke"), pGiven) << "a new name takes the program itself";
    EXPECT_EQ(Names(), (std::vector<std::string>{"Water", "Smoke"}));

    QelAssertCapture capture;
    EXPECT_EQ(manager->AddShaderProg(nullptr, pGiven), E_INVALIDARG);
    EXPECT_EQ(manager->AddShaderProg("Null", nullptr), E_INVALIDARG);
    // One report for the missing name and one for the missing program, and neither call adds an
    // entry.
    EXPECT_EQ(capture.Count(), 2u);
    EXPECT_EQ(manager->GetNumShaderProgs(), 2u);
}

}  // namespace
