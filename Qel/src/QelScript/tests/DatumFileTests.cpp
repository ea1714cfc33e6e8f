/*
 * Loads configuration trees from files and streams and writes them back, checking both the trees
 * and the exact failure reports. Tests that need control over the files replace the default
 * storage with one in memory, whose record of openings they can inspect; the dump test leaves the
 * default in place and reads its result from the working folder. The fixture adds the pool
 * reference and the check for surviving nodes to that folder's own setup.
 */
#include "DatumTestSupport.h"
#include "XBase/XFileSystemStorage.h"
#include "XBase/tests/StorageTestSupport.h"

#include <string>

namespace {

using namespace QelScriptTest;

class DatumFileTest : public DatumTestOn<QelTest::WorkingFolderTest>
{
protected:
    // A default storage in memory, as the search path stands for it in the game.
    QelTest::MemoryStorage* UseMemoryStorage()
    {
        // The plain pointer lets a test fill the files and read the openings after the storage has
        // become the default.
        QelTest::MemoryStorage* pStorage = new QelTest::MemoryStorage;
        SetDefaultStorage(pStorage);
        return pStorage;
    }
};

// A stream that cannot tell its size.
class SizelessStream : public QelTest::MemoryStream
{
public:
    // Without a size, Load cannot tell how much to read, so it has to give up before parsing.
    HRESULT Stat(XStreamStats*) override { return E_FAIL; }
};

TEST_F(DatumFileTest, LoadReadsThroughTheDefaultStorage)
{
    QelTest::MemoryStorage* pStorage = UseMemoryStorage();
    pStorage->files["scripts:/Platform.txt"] = "Platform { StorageRoot { Saves; } }";
    const QelPtr<Datum> root = Datum::Load("scripts:/Platform.txt");
    ASSERT_TRUE(root);
    EXPECT_STREQ(root->GetName().CStr(), "Platform");
    // A nested node is asked, not the root, because every report about a node depends on the
    // source name reaching the inner levels too.
    EXPECT_STREQ(root->FindPath("StorageRoot.Saves")->GetSource().CStr(), "scripts:/Platform.txt");
    EXPECT_EQ(pStorage->opened, std::vector<std::string>{"scripts:/Platform.txt"});
}

TEST_F(DatumFileTest, LoadReportsMissingAndMalformedFiles)
{
    QelTest::MemoryStorage* pStorage = UseMemoryStorage();
    pStorage->files["scripts:/Broken.txt"] = "Broken {\n  Key = ;\n}";
    EXPECT_FALSE(Datum::Load("scripts:/Missing.txt"));
    EXPECT_FALSE(Datum::Load("scripts:/Broken.txt"));
    // The two failures come from different stages: Load reports a file that it cannot open, Parse
    // one whose text is malformed. Both leave the caller with a null pointer.
    EXPECT_EQ(Failures(), (std::vector<std::string>{
                              "QelScript::Datum::Load : *** FAILURE ***\n\t...couldn't open file "
                              "'scripts:/Missing.txt'\n",
                              "QelScript::Datum::Parse : *** FAILURE ***\n\t...expected a name or a value at line 2 of "
                              "'scripts:/Broken.txt'\n",
                          }));
}

TEST_F(DatumFileTest, StreamsAreReadFromWhereTheyStand)
{
    QelPtr<QelTest::MemoryStream> stream(new QelTest::MemoryStream("Skip; MainFile { SlotList; }"));
    // "Skip; " is six bytes long, so reading begins at the M of MainFile and the first node must
    // not appear in the result.
    stream->Seek(6, kSeekSet, nullptr);
    const QelPtr<Datum> root = Datum::Load(stream, "SaveData");
    ASSERT_TRUE(root);
    EXPECT_STREQ(root->GetName().CStr(), "MainFile");
    EXPECT_STREQ(root->GetSource().CStr(), "SaveData");

    QelPtr<SizelessStream> sizeless(new SizelessStream);
    EXPECT_FALSE(Datum::Load(sizeless, "SaveData"));
    EXPECT_EQ(Failures().back(), "QelScript::Datum::Load : *** FAILURE ***\n\t...couldn't stat stream 'SaveData'\n");
}

TEST_F(DatumFileTest, DumpWritesWhatLoadReads)
{
    // The value contains slashes and a space, so it comes back whole only if Dump writes it in
    // quotes.
    const QelPtr<Datum> tree = Parse("Config { Servers { Base = \"http://a.invalid/x y\"; } Count = 3; }");
    ASSERT_EQ(Datum::Dump(tree, "Dumped.txt"), S_OK);
    EXPECT_EQ(ReadHostFile("Dumped.txt"), TextOf(tree));
    const QelPtr<Datum> again = Datum::Load("Dumped.txt");
    ASSERT_TRUE(again);
    EXPECT_EQ(TextOf(again), TextOf(tree));

    QelScript::ClearFailures();
    // Dump does not create missing folders; it fails and reports the path it was given.
    EXPECT_TRUE(XFAILED(Datum::Dump(tree, "NoSuchFolder/Dumped.txt")));
    EXPECT_EQ(Failures(), std::vector<std::string>{"QelScript::Datum::Dump : *** FAILURE ***\n\t...couldn't open "
                                                   "file 'NoSuchFolder/Dumped.txt'\n"});
}

}  // namespace
