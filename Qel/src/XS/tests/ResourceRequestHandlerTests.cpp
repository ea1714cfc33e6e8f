/*
 * Exercises the request handler that loads images and graph sets by name from the engine's drives.
 * The tests put small files on a test drive, ask the handler for a name, and compare the result
 * with two logs from the fixture: the files opened on the drive, in order, and the names reported
 * missing. Together these pin down the search order for images, which files are opened at all, and
 * which failures stay quiet. Names that could lead outside the engine's folders, and null
 * arguments, are refused with an assertion before any file is touched.
 */
#include "SceneFileTestSupport.h"

#include "XS/XGraphSet.h"
#include "XS/XGroup.h"
#include "XS/XImage.h"
#include "XS/XResourceRequestHandler.h"

#include "XBase/QelAssertCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace XSTest;

class SceneRequestHandler : public SceneFileTest
{
protected:
    // The bytes of an archive whose root is a graph set with one item, a group. The item gives the
    // reader something to count after loading.
    static std::vector<uint8_t> GraphSetFile()
    {
        QelPtr<XGraphSet> set = new XGraphSet;
        QelPtr<XGroup> group = New<XGroup>();
        set->AddItem(GUID_GeometryGraph, static_cast<XContainer*>(group), "geometry");
        return WriteArchive(static_cast<IXGraphSet*>(set));
    }

    QelPtr<XResourceRequestHandler> handler = new XResourceRequestHandler;
};

TEST_F(SceneRequestHandler, ContainersAreNotLoaded)
{
    QelPtr<XGroup> group = New<XGroup>();
    // The output starts out as a real object, so finding null afterwards shows that the call wrote
    // it.
    XContainer* pContainer = group;
    EXPECT_EQ(handler->LoadContainer("test:/anything", &pContainer), E_NOTIMPL);
    EXPECT_EQ(pContainer, nullptr);
}

TEST_F(SceneRequestHandler, AGraphSetIsReadFromTheFileOfExactlyItsName)
{
    // The file has no extension, which makes an added ".qel" show up in the log of opened files.
    WriteFile("level", GraphSetFile());
    IXGraphSet* pSet = nullptr;
    ASSERT_EQ(handler->LoadGraphSet("test:/level", &pSet), S_OK);
    ASSERT_NE(pSet, nullptr);
    EXPECT_EQ(pSet->GetItemCount(), 1u);
    EXPECT_EQ(pSet->Release(), 0u) << "the caller holds the only reference";
    EXPECT_EQ(OpenedOnDrive(), std::vector<std::string>{"level"}) << "no \".qel\" is added";

    WriteFile("other.qel", GraphSetFile());
    // Here "other.qel" exists but "other" was asked for. The output variable still holds the
    // address from the first load, so the null check shows that a failing call clears it.
    EXPECT_TRUE(XFAILED(handler->LoadGraphSet("test:/other", &pSet)));
    EXPECT_EQ(pSet, nullptr);
    EXPECT_EQ(missing->names, std::vector<std::string>{"test:/other"}) << "a missing graph-set file is reported";
}

TEST_F(SceneRequestHandler, AFileWhoseRootIsNoGraphSetIsRefused)
{
    QelPtr<XGroup> group = New<XGroup>();
    WriteFile("node", WriteArchive(static_cast<XContainer*>(group)));
    // The count is taken while the test's own group is alive. Loading creates a second group for
    // the archive's root, and an equal count afterwards means it was destroyed again.
    const uint32_t nGroups = XGroup::c_class.GetLiveCount();
    IXGraphSet* pSet = nullptr;
    EXPECT_EQ(handler->LoadGraphSet("test:/node", &pSet), E_FAIL);
    EXPECT_EQ(pSet, nullptr);
    EXPECT_EQ(XGroup::c_class.GetLiveCount(), nGroups) << "the root read is released";
}

// An image is looked for as its object file first, quietly, then as a plain file, which is read
// whole before its extension decides; only TGA files are images, and a file too short to be one
// fails.
TEST_F(SceneRequestHandler, ImagesTryTheirObjectFileQuietlyThenThePlainFile)
{
    WriteFile("Rock.png", {1, 2, 3});
    WriteFile("Rock.tga", {0, 0, 2});
    // In each row the attempt at the object file fails without a report. Rock.png is then read and
    // turned down by its extension, Rock.tga by its three bytes; Gone.tga has no plain file
    // either, so that name, without ".qel", is the one reported.
    const struct
    {
        const char* pszName;
        bool bFails;  // with E_FAIL, or else with the open's failure
        std::vector<std::string> opened;
        std::vector<std::string> missing;
    } cases[] = {
        {"test:/Rock.png", true, {"Rock.png.qel", "Rock.png"}, {}},
        {"test:/Rock.tga", true, {"Rock.tga.qel", "Rock.tga"}, {}},
        {"test:/Gone.tga", false, {"Gone.tga.qel", "Gone.tga"}, {"test:/Gone.tga"}},
    };
    for (const auto& c : cases) {
        // Both logs are shared through the fixture and would otherwise carry over from the row
        // before.
        log->opened.clear();
        missing->names.clear();
        QelPtr<XGroup> group = New<XGroup>();
        // A non-null start lets the null check below prove that each failure clears the output.
        XContainer* pImage = group;
        const HRESULT hr = handler->LoadImage(c.pszName, &pImage);
        if (c.bFails) {
            EXPECT_EQ(hr, E_FAIL) << c.pszName;
        } else {
            EXPECT_EQ(hr, kStreamError_OpenFailed) << c.pszName;
        }
        EXPECT_EQ(pImage, nullptr) << c.pszName;
        EXPECT_EQ(OpenedOnDrive(), c.opened) << c.pszName;
        EXPECT_EQ(missing->names, c.missing) << c.pszName;
    }
}

// A TGA file becomes an image through the loader, named after the file part of the name.
TEST_F(SceneRequestHandler, ATgaFileBecomesAnImageNamedAfterTheFile)
{
    // 1 x 1, 24 bits: B, G, R = 1, 2, 3; then the TGA 2.0 footer.
    std::vector<uint8_t> file = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 1, 0, 24, 0, 1, 2, 3};
    // The footer is 26 bytes long: two 4-byte offsets, zero here because there is no extension or
    // developer area, then the 16-character signature, a full stop and a zero byte.
    file.insert(file.end(), 8, 0);
    for (const char c : std::string("TRUEVISION-XFILE.")) file.push_back(static_cast<uint8_t>(c));
    file.push_back(0);
    WriteFile("Pebble.tga", file);

    XContainer* pImage = nullptr;
    ASSERT_EQ(handler->LoadImage("test:/Pebble.tga", &pImage), S_OK);
    ASSERT_NE(pImage, nullptr);
    // The class is checked first because the static_cast below does no checking of its own.
    ASSERT_TRUE(pImage->GetClass()->IsKindOf(&XImage::c_class));
    auto* pPebble = static_cast<XImage*>(pImage);
    EXPECT_STREQ(pPebble->GetImageName().CStr(), "Pebble.tga");
    EXPECT_EQ(pPebble->GetFormat(), kImageFormat_R8G8B8);
    uint32_t nBytes = 0;
    const uint8_t* pData = pPebble->GetData(&nBytes);
    // The file stores the pixel as blue, green, red, and the image holds it as red, green, blue,
    // so 1, 2, 3 comes back as 3, 2, 1.
    EXPECT_EQ(std::vector<uint8_t>(pData, pData + nBytes), (std::vector<uint8_t>{3, 2, 1}));
    EXPECT_EQ(pImage->Release(), 0u);
}

// An image's object file is all it takes: the plain file of the name is never opened, and the
// image is named as it was asked for.
TEST_F(SceneRequestHandler, AnImageComesFromItsObjectFile)
{
    QelPtr<XImage> stored = New<XImage>();
    // The stored name differs from the one asked for, so the check below can tell which of them
    // the loaded image carries. The height marks it as the image from the archive.
    stored->SetImageName("Stone");
    stored->SetHeight(9);
    WriteFile("Rock.qel", WriteArchive(static_cast<XContainer*>(stored)));
    // The plain file is there to be found, so its absence from the opened list shows that the
    // search ended at the object file.
    WriteFile("Rock", {1, 2, 3});

    XContainer* pImage = nullptr;
    ASSERT_EQ(handler->LoadImage("test:/Rock", &pImage), S_OK);
    ASSERT_NE(pImage, nullptr);
    ASSERT_TRUE(pImage->GetClass()->IsKindOf(&XImage::c_class));
    auto* pRock = static_cast<XImage*>(pImage);
    EXPECT_EQ(pRock->GetHeight(), 9);
    EXPECT_STREQ(pRock->GetImageName().CStr(), "test:/Rock");
    EXPECT_EQ(OpenedOnDrive(), std::vector<std::string>{"Rock.qel"});
    EXPECT_EQ(pImage->Release(), 0u) << "the caller holds the only reference";
}

TEST_F(SceneRequestHandler, OnlyNamesShorterThan251CharactersTryAnObjectFile)
{
    for (const size_t nLength : {250u, 251u}) {
        // The drive prefix takes 6 characters and the extension 4, so 250 needs 240 letters
        // between them and 251 needs 241.
        const std::string name = "test:/" + std::string(nLength - 6 - 4, 'r') + ".png";
        ASSERT_EQ(name.size(), nLength);
        log->opened.clear();
        XContainer* pImage = nullptr;
        // Neither file exists, so the result is of no interest; the names tried are what counts.
        handler->LoadImage(name.c_str(), &pImage);
        // The log lists names without the drive, so the 6 characters of "test:/" are cut off.
        const std::string file = name.substr(6);
        const std::vector<std::string> expected =
            nLength < 251 ? std::vector<std::string>{file + ".qel", file} : std::vector<std::string>{file};
        EXPECT_EQ(OpenedOnDrive(), expected) << nLength;
    }
}

// Names come from files and scripts: one that could leave the engine's folders is refused before
// anything is opened.
TEST_F(SceneRequestHandler, NamesThatCouldLeaveTheEnginesFoldersAreRefused)
{
    // A name is refused when it begins with a slash or backslash, or when a whole segment is "..".
    // Slash, backslash and the drive's colon all end a segment, so "test:../outside.tga" is
    // refused. In "...tga" and "a..b" the dots are part of a longer segment, and those names pass,
    // as does a backslash that follows a drive.
    const struct
    {
        const char* pszName;
        bool bRefused;
    } cases[] = {
        {"/etc/passwd", true},
        {"\\windows\\system.ini", true},
        {"../outside.tga", true},
        {"textures/../../outside.tga", true},
        {"test:../outside.tga", true},
        {"test:/a/..\\b.tga", true},
        {"..", true},
        {"test:/Rock.tga", false},
        {"test:/...tga", false},
        {"test:/a..b/.c.tga", false},
        {"relative/Rock.tga", false},
        {"tga:\\Rock.tga", false},
    };
    for (const auto& c : cases) {
        // A capture for each row keeps the assertions of one name apart from those of the next.
        QelAssertCapture capture;
        EXPECT_EQ(XResourceRequestHandler::CheckName(c.pszName), c.bRefused ? E_INVALIDARG : S_OK) << c.pszName;
        ASSERT_EQ(capture.Count(), c.bRefused ? 1u : 0u) << c.pszName;
        if (c.bRefused) {
            EXPECT_EQ(capture.Entries()[0].condition,
                      "bInside && \"a resource name may not leave the engine's folders\"");
        }
    }

    // The same rule has to hold through both load methods, not just in CheckName: one assertion
    // each, nothing opened and nothing reported missing.
    QelAssertCapture capture;
    XContainer* pImage = nullptr;
    IXGraphSet* pSet = nullptr;
    EXPECT_EQ(handler->LoadImage("../Rock.tga", &pImage), E_INVALIDARG);
    EXPECT_EQ(handler->LoadGraphSet("/etc/level", &pSet), E_INVALIDARG);
    EXPECT_EQ(capture.Count(), 2u);
    EXPECT_TRUE(log->opened.empty());
    EXPECT_TRUE(missing->names.empty());
}

TEST_F(SceneRequestHandler, ANullNameOrOutputIsRefused)
{
    QelAssertCapture capture;
    XContainer* pImage = nullptr;
    IXGraphSet* pSet = nullptr;
    EXPECT_EQ(handler->LoadImage(nullptr, &pImage), E_INVALIDARG);
    EXPECT_EQ(handler->LoadImage("test:/Rock.tga", nullptr), E_INVALIDARG);
    EXPECT_EQ(handler->LoadGraphSet(nullptr, &pSet), E_INVALIDARG);
    EXPECT_EQ(handler->LoadGraphSet("test:/level", nullptr), E_INVALIDARG);
    // Four refusals, one assertion each, recorded in call order. The asserted count guards the
    // indexing below.
    ASSERT_EQ(capture.Count(), 4u);
    EXPECT_EQ(capture.Entries()[0].condition, "pszName");
    EXPECT_EQ(capture.Entries()[1].condition, "ppImage");
    EXPECT_EQ(capture.Entries()[3].condition, "ppGraphSet");
}

}  // namespace
