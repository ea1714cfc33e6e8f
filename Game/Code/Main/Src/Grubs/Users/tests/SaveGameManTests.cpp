/*
 * Tests the save manager from its file format up to whole sign-in and write cycles. The first
 * tests call its static functions directly, on byte images and on binding trees. The rest register
 * a gamer with the initial data, ask for a load or a write, and then let Settle turn the platform,
 * the simulated disk and the manager until the work is done. Results are read from the disk's
 * files and its ordered list of save requests, and from the manager's record for the gamer. A
 * later run is imitated by replacing the manager while the disk stays.
 */
#include "SaveGameManTestSupport.h"

#include "Grubs/Match/UserDataCache.h"
#include "Grubs/tests/UsersTestSupport.h"

#include "Grubs/Sound/SoundResourceMan.h"
#include "Grubs/Users/RawInputTranslator.h"
#include "Grubs/Users/SaveData.h"
#include "Grubs/Users/SaveGameHelper.h"

#include "QelPlatform/DataPage.h"
#include "QelPlatform/Matron.h"

#include "Grubs/tests/SoundTestSupport.h"
#include "XBase/QelAssertCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using GrubsTest::SaveGameManTest;
using QelScript::Datum;

constexpr uint32_t kFixed = SaveGameMan::kFixedSaveSize;
// Part of the condition of the assert for a nearly full save. It is reported once the text, its
// four length bytes and a margin of 128 reach the fixed size.
constexpr const char* kNearFull = "uSizeOfData + sizeof(uSizeOfData) + 128 < kFixedSaveSize";

// Looks for a part of the condition text, so a caller need not spell out the whole assert.
bool SawReport(const QelAssertCapture& capture, const std::string& part)
{
    for (const auto& report : capture.Entries())
        if (std::string(report.condition).find(part) != std::string::npos) return true;
    return false;
}

// The file image: text, zeros, and the text's length in the last four bytes; a text too long
// for the fixed size makes a longer file. Each reads back to its text's length.
TEST(SaveFileImage, TheTextItsZerosAndItsLengthAtTheEnd)
{
    // The lengths sit on both sides of each limit. A text of kFixed - 133 plus 132 stays one below
    // the fixed size and is quiet, while kFixed - 132 reaches it and is reported. At kFixed - 4
    // text and length fill the file exactly, and kFixed - 3 makes it one byte longer.
    const struct
    {
        uint32_t uText;
        size_t uFile;
        bool bReported;
    } cases[] = {
        {100, kFixed, false},
        {kFixed - 4 - 128 - 1, kFixed, false},
        {kFixed - 4 - 128, kFixed, true},
        {kFixed - 4, kFixed, true},
        {kFixed - 3, kFixed + 1, true},
        {0, kFixed, false},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.uText);
        const std::vector<uint8_t> text(each.uText, 'x');
        QelAssertCapture capture;
        const std::vector<uint8_t> image = SaveGameMan::BuildFileImage(text);
        EXPECT_EQ(SawReport(capture, kNearFull), each.bReported);
        ASSERT_EQ(image.size(), each.uFile);
        EXPECT_TRUE(std::equal(text.begin(), text.end(), image.begin()));
        // The gap between text and length must be zeros. For the two longest texts this range is
        // empty and the check passes trivially.
        EXPECT_TRUE(std::all_of(image.begin() + each.uText, image.end() - 4, [](uint8_t b) { return b == 0; }));
        const uint8_t* pEnd = image.data() + image.size() - 4;
        // Puts the length together from its bytes, lowest first, so the stored byte order is
        // checked independently of the code that reads it.
        EXPECT_EQ(pEnd[0] | pEnd[1] << 8 | pEnd[2] << 16 | pEnd[3] << 24, static_cast<int>(each.uText));
        // Starts at 7 so that the case with an empty text shows a 0 really being written.
        uint32_t uRead = 7;
        EXPECT_TRUE(SaveGameMan::ReadFileImage(image.data(), static_cast<uint32_t>(image.size()), uRead));
        EXPECT_EQ(uRead, each.uText);
    }
    const std::vector<uint8_t> hundred = SaveGameMan::BuildFileImage(std::vector<uint8_t>(100, 'x'));
    EXPECT_EQ(std::vector<uint8_t>(hundred.end() - 4, hundred.end()), (std::vector<uint8_t>{0x64, 0, 0, 0}));
    // A text of 100 and four length bytes leave 307096 filler zeros in a file of 307200. The other
    // three are the upper bytes of the length 0x64.
    EXPECT_EQ(std::count(hundred.begin(), hundred.end(), 0), 307096 + 3);
}

TEST(SaveFileImage, AShortOrLyingFileIsRefused)
{
    // The length may be at most the number of bytes before it. In a file of six bytes two are left
    // for text, so 3 is refused and 2 is accepted. The huge length guards the arithmetic:
    // 0xFFFFFFFF + 4 wraps to 3 in 32 bits, which would seem to fit a file of five bytes.
    const struct
    {
        const char* pszWhat;
        std::vector<uint8_t> bytes;
        bool bRead;
        uint32_t uLength;
    } cases[] = {
        {"nothing", {}, false, 0},
        {"three bytes", {1, 0, 0}, false, 0},
        {"a length past the bytes before it", {'a', 'b', 3, 0, 0, 0}, false, 0},
        {"a length of the whole rest", {'a', 'b', 2, 0, 0, 0}, true, 2},
        {"a huge length", {'a', 0xFF, 0xFF, 0xFF, 0xFF}, false, 0},
        {"only a length of 0", {0, 0, 0, 0}, true, 0},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.pszWhat);
        // The expected length after a refusal is 0, not 99: the function clears the output even
        // when it fails.
        uint32_t uLength = 99;
        EXPECT_EQ(SaveGameMan::ReadFileImage(each.bytes.data(), static_cast<uint32_t>(each.bytes.size()), uLength), each.bRead);
        EXPECT_EQ(uLength, each.uLength);
    }
}

// Saved bindings follow the peep's pad: every "Get" naming a pad is moved, keyboard sources
// stay, and unknown kinds are reported.
TEST(SaveGameManPads, PadSourcesAreRetargetedThroughXorAndMap)
{
    const GrubsTest::TestSaves pools;
    const std::string text =
        "Binder { Fire = Xor { MapperA = Get { Source = GamePad3; Action = A; } MapperB = Get { Source = Keyboard; Action = Space; } }"
        "Walk = Map { Imin = 0; Imax = 1; Omin = 0; Omax = 1; Mapper = Get { Source = GamePad3; Action = LX; } }"
        "Jump = Map { Mapper = Xor { MapperA = Get { Source = GamePad7; } MapperB = \"\"; } Imin = 0; }"
        "Odd = Spin { Source = GamePad1; } }";
    const QelPtr<Datum> tree = Datum::Parse(text.data(), static_cast<uint32_t>(text.size()), "binder");
    ASSERT_TRUE(tree);
    QelAssertCapture capture;
    // The function takes one binding, not the whole Binder, so it is called for each child. The
    // prefix and the number 0 together give the new source name, GamePad0, whichever pad was named
    // before.
    for (uint32_t i = 0; i < tree->GetCount(); ++i) SaveGameMan::RetargetPadSources(tree->GetAt(i), "GamePad", 0);
    EXPECT_STREQ(tree->FindPath("Fire.MapperA.Source")->GetValue().CStr(), "GamePad0");
    EXPECT_STREQ(tree->FindPath("Fire.MapperB.Source")->GetValue().CStr(), "Keyboard");
    EXPECT_STREQ(tree->FindPath("Walk.Mapper.Source")->GetValue().CStr(), "GamePad0");
    EXPECT_STREQ(tree->FindPath("Jump.Mapper.MapperA.Source")->GetValue().CStr(), "GamePad0") << "found by name";
    // Spin is not a known mapper type, so its source is left at GamePad1 and it accounts for the
    // single report counted below.
    EXPECT_STREQ(tree->FindPath("Odd.Source")->GetValue().CStr(), "GamePad1");
    ASSERT_EQ(capture.Entries().size(), 1u);
    EXPECT_STREQ(capture.Entries()[0].condition.c_str(), "0 && \"Controls screen failure, invalid mapper type\"");
}

// A first sign-in writes the initial data when asked to; a changed setting is written by the next
// pass, and a fresh manager over the same storage loads it back.
TEST_F(SaveGameManTest, ASaveSurvivesIntoTheNextRun)
{
    const QelPlatform::Gamer gamer = Register(0x11, "Ash");
    manager->LoadGamer(gamer, true);
    // LoadGamer only starts the work. Nothing is finished until the platform and the disk have
    // been turned, which Settle does.
    EXPECT_FALSE(manager->IsIdle());
    ASSERT_TRUE(Settle());
    ASSERT_EQ(disk.saves, (std::vector<uint64_t>{0x11})) << "the missing file was made";
    // A copy, not a reference, because the next write replaces these bytes and the two are
    // compared afterwards.
    const std::vector<uint8_t> first = disk.files[{0x11, "MainData"}];
    EXPECT_EQ(first.size(), kFixed);
    EXPECT_EQ(Record(gamer).LoadFailed, 0);

    SaveGameHelper::SetMusicVolume(gamer, 0.25f);
    manager->SyncGamerList();
    ASSERT_TRUE(Settle());
    EXPECT_EQ(disk.saves.size(), 2u);
    EXPECT_NE((disk.files[{0x11, "MainData"}]), first);
    // The successful write marked the data as saved, so this second pass finds nothing to do and
    // the count stays at 2.
    manager->SyncGamerList();
    ASSERT_TRUE(Settle());
    EXPECT_EQ(disk.saves.size(), 2u) << "nothing changed, nothing written";

    // The old manager is released before the new one is built; a single assignment would construct
    // the second while the first still exists.
    manager = nullptr;
    manager = new SaveGameMan;
    // Registering again puts the initial data over the changed settings in memory. The 0.25 seen
    // after the load can therefore have come from the disk alone.
    const QelPlatform::Gamer again = Register(0x11, "Ash");
    EXPECT_FLOAT_EQ(Music(again), 0.6f) << "the initial data until the load";
    manager->LoadGamer(again, false);
    ASSERT_TRUE(Settle());
    EXPECT_FLOAT_EQ(Music(again), 0.25f);
    EXPECT_EQ(Record(again).LoadFailed, 0);
    EXPECT_FALSE(SaveData::IsMainDataDirty(again)) << "what was read counts as saved";
}

// A new player's first sign-in gives its peep the working team of the initial data, added to the
// team cache once (a second add is reported), and writes the missing file.
TEST_F(SaveGameManTest, AFirstSignInAddsItsPeepsTeamToTheCacheOnce)
{
    GrubsTest::LocalUsers users;
    const QelPlatform::Gamer gamer = Register(0x11, "Ash");
    // The peep must exist before the load, since the loaded team is put in the cache under a token
    // made from it.
    const uint32_t uPeep = GrubsTest::LocalUsers::MakePeep(0, gamer);
    ASSERT_NE(uPeep, kInvalidPeep);
    // Capturing starts before the load so that a second add of the same user at any point of the
    // sign-in would be seen.
    QelAssertCapture capture;
    manager->LoadGamer(gamer, true);
    ASSERT_TRUE(Settle());
    EXPECT_FALSE(SawReport(capture, "trying to add a user that has already been added"));
    EXPECT_NE(UserDataCache::FindTeam(UserDataCache::MakePersonToken(uPeep)), nullptr);
    EXPECT_EQ(disk.saves, (std::vector<uint64_t>{0x11})) << "the missing file was made";
    // The cache is reached through static functions and outlasts this test's manager, so it is
    // emptied for the next test.
    UserDataCache::RemoveAllUsers();
}

// A loaded save is applied: its volumes reach the sounds' categories and its mouse sensitivity the
// translator, each over what was set before the load.
TEST_F(SaveGameManTest, ALoadedSaveSetsTheSoundVolumesAndTheMouseSensitivity)
{
    GrubsTest::SoundTestScope sound({});
    const QelPtr<RawInputTranslator> translator = new RawInputTranslator();
    const QelPlatform::Gamer gamer = Register(0x11, "Ash");
    manager->LoadGamer(gamer, true);
    ASSERT_TRUE(Settle());
    SaveGameHelper::SetMusicVolume(gamer, 0.25f);
    SaveGameHelper::SetMouseSensitivity(gamer, 2.5f);
    manager->SyncGamerList();
    ASSERT_TRUE(Settle());

    manager = nullptr;
    manager = new SaveGameMan;
    // Both receivers are set to 1.0 by hand after the first manager is gone, so the 0.25 and 2.5
    // checked at the end must have been applied by the new manager's load.
    sound.Resources().SetVolumes(1.0f, 1.0f, 1.0f, 1.0f);
    translator->SetMouseSensitivity(1.0f);
    const QelPlatform::Gamer again = Register(0x11, "Ash");
    manager->LoadGamer(again, false);
    ASSERT_TRUE(Settle());
    EXPECT_FLOAT_EQ(sound.Resources().GetMusicVolume(), 0.25f);
    EXPECT_FLOAT_EQ(translator->GetMouseSensitivity(), 2.5f);
}

// Follows two gamers through four stages: no file, a first write, a write that fails for one of
// them, and a retry. The disk's request list grows across the stages, so each expected list
// includes the earlier ones.
TEST_F(SaveGameManTest, WritesGoOneGamerAtATimeAndAFailedWriteStopsOnlyThatGamer)
{
    const QelPlatform::Gamer a = Register(0x21);
    manager->LoadGamer(a, false);
    ASSERT_TRUE(Settle());
    const QelPlatform::Gamer b = Register(0x22);
    manager->LoadGamer(b, false);
    ASSERT_TRUE(Settle());
    EXPECT_TRUE(disk.saves.empty()) << "without save-if-missing nothing is written";
    EXPECT_EQ(Record(a).LoadFailed, 1);
    EXPECT_EQ(Record(b).LoadFailed, 1);

    // A missing file sets LoadFailed but does not switch saving off. The initial data counts as
    // unsaved, so this pass writes both gamers although no setting was changed.
    manager->SyncGamerList();
    ASSERT_TRUE(Settle());
    EXPECT_EQ(disk.saves, (std::vector<uint64_t>{0x21, 0x22})) << "one after the other";

    SaveGameHelper::SetMusicVolume(a, 0.1f);
    SaveGameHelper::SetMusicVolume(b, 0.1f);
    // The disk still records the refused request, so 0x21 appears again in the list. The 0x22
    // after it shows that the pass went on to the next gamer.
    disk.uFailSavesOf = 0x21;
    manager->SyncGamerList();
    ASSERT_TRUE(Settle());
    EXPECT_EQ(disk.saves, (std::vector<uint64_t>{0x21, 0x22, 0x21, 0x22}));
    EXPECT_EQ(Record(a).SaveEnabled, 0);
    EXPECT_EQ(Record(b).SaveEnabled, 1);

    // The disk would accept the save now, but the earlier failure cleared SaveEnabled for the
    // first gamer. Its new change is not even requested, and only 0x22 is added.
    disk.uFailSavesOf = 0;
    SaveGameHelper::SetMusicVolume(a, 0.2f);
    SaveGameHelper::SetMusicVolume(b, 0.2f);
    manager->SyncGamerList();
    ASSERT_TRUE(Settle());
    EXPECT_EQ(disk.saves, (std::vector<uint64_t>{0x21, 0x22, 0x21, 0x22, 0x22})) << "the failed gamer stays off";
}

// The platform may still hold a load when the game asks for a write: the write waits for it.
TEST_F(SaveGameManTest, WorkAskedForWhileBusyRunsAfterIt)
{
    const QelPlatform::Gamer gamer = Register(0x31);
    manager->LoadGamer(gamer, true);
    ASSERT_TRUE(Settle());
    SaveGameHelper::SetMusicVolume(gamer, 0.4f);
    manager->SyncGamerList();
    ASSERT_TRUE(Settle());
    const std::vector<uint8_t> saved = disk.files[{0x31, "MainData"}];

    // The 0.9 is in memory only and is there to be lost: if the write ran before the load, it
    // would land in the file.
    SaveGameHelper::SetMusicVolume(gamer, 0.9f);
    manager->LoadGamer(gamer, false);
    manager->SyncGamerList();
    // Three jobs are now lined up. The load brings back 0.4, the sync then finds nothing changed,
    // and the fresh save writes. With the two saves from above that makes 3, and the equal bytes
    // show that the loaded data was written and not the initial data.
    manager->CreateFreshSave(gamer);
    EXPECT_FALSE(manager->IsIdle());
    ASSERT_TRUE(Settle());
    EXPECT_FLOAT_EQ(Music(gamer), 0.4f) << "the load ran first and read the file";
    EXPECT_EQ(disk.saves.size(), 3u) << "then the fresh save wrote it again";
    EXPECT_EQ((disk.files[{0x31, "MainData"}]), saved);
}

// The platform asks for a gamer's data to be written (a score kept while offline waits in it):
// the request is left waiting while the manager works and then writes the data even unchanged;
// a gamer the manager does not hold is ignored.
TEST_F(SaveGameManTest, ThePlatformsSaveRequestWaitsForTheManagerAndWritesEvenUnchanged)
{
    const QelPlatform::Gamer gamer = Register(0x35);
    manager->LoadGamer(gamer, true);
    ASSERT_TRUE(Settle());
    ASSERT_EQ(disk.saves.size(), 1u);
    // Plays the platform's part by posting a request page to the game's side. The ASSERT inside
    // leaves the lambda only, not the test.
    const auto askForSave = [](uint64_t uGamerCode) {
        QelPlatform::MatronImpl& matron = *Platform::GetMatron().GetImpl();
        QelPlatform::Handle<QelPlatform::DataPageImpl> request = matron.CreatePage("QelPlatformSaveReq");
        ASSERT_TRUE(request);
        request->Set("GamerCode", uGamerCode);
        matron.GetSwitch()->PostToGame(request);
    };

    manager->LoadGamer(gamer, false);  // not answered yet: the manager is busy
    askForSave(0x35);
    // The disk is deliberately not asked to answer in this loop, so the load stays open and the
    // manager has three updates in which it could wrongly take the request.
    for (int i = 0; i < 3; ++i) {
        Platform::Pump();
        manager->LogicalUpdate(0);
    }
    ASSERT_FALSE(manager->IsIdle());
    // Taking the page shows that the manager had left it, and also removes it. That is why the
    // count is still 1 after the load is settled.
    QelPlatform::DataPage waiting;
    EXPECT_TRUE(QelPlatform::Matron::TakeAppletPage("QelPlatformSaveReq", waiting)) << "left waiting";
    waiting.Release();
    ASSERT_TRUE(Settle());
    EXPECT_EQ(disk.saves.size(), 1u);

    // The unknown gamer's request comes first, so the test also shows that it does not hold up the
    // one behind it.
    askForSave(0x99);
    askForSave(0x35);
    // Settle would not do here: the manager is idle until it picks up the request, so waiting for
    // idle alone could end before the save has begun.
    ASSERT_TRUE(PlatformTest::WaitUntil([&] {
        Platform::Pump();
        disk.AnswerNew();
        manager->LogicalUpdate(0);
        return disk.saves.size() > 1 && manager->IsIdle();
    }));
    // The first entry is the file made at sign-in and the second is the requested write, made
    // although no setting had changed since.
    EXPECT_EQ(disk.saves, (std::vector<uint64_t>{0x35, 0x35}));
}

// The update in which the write ends still shows the icon; the next one is idle.
TEST_F(SaveGameManTest, IdleOnlyAfterTheUpdateThatEndedTheWrite)
{
    const QelPlatform::Gamer gamer = Register(0x41);
    // Without save-if-missing the file is not made, which leaves data for the sync below to write.
    manager->LoadGamer(gamer, false);
    ASSERT_TRUE(Settle());
    manager->SyncGamerList();
    ASSERT_TRUE(PlatformTest::WaitUntil([&] {
        Platform::Pump();
        disk.AnswerNew();
        manager->LogicalUpdate(0);
        return !disk.saves.empty();
    }));
    // The disk has already answered the save, so only the platform and the manager are turned
    // here. The loop ends in the very update that clears the dirty flag, and the idle state can be
    // checked before another update runs.
    bool bEnded = false;
    ASSERT_TRUE(PlatformTest::WaitUntil([&] {
        Platform::Pump();
        manager->LogicalUpdate(0);
        bEnded = !SaveData::IsMainDataDirty(gamer);
        return bEnded;
    }));
    EXPECT_FALSE(manager->IsIdle()) << "the write ended in this update";
    manager->LogicalUpdate(0);
    EXPECT_TRUE(manager->IsIdle());
}

// A file that cannot be used is refused with a report; the gamer plays with the initial data,
// and the player's file is never written over in this run.
TEST_F(SaveGameManTest, ADamagedSaveIsRefusedAndKept)
{
    // A well-formed image whose text names another version, so the refusal comes from the content
    // and not from the length check.
    std::vector<uint8_t> otherVersion;
    {
        const std::string text = "MainFile =\r\n{\r\n    VersionName = \"older\";\r\n    MainData;\r\n    SlotList;\r\n}\r\n";
        otherVersion = SaveGameMan::BuildFileImage(std::vector<uint8_t>(text.begin(), text.end()));
    }
    std::vector<uint8_t> lying = SaveGameMan::BuildFileImage({'a', 'b'});
    // Sets the highest byte of the stored length. With the text length of 2 that gives 0x01000002,
    // or 16777218, far more than the file holds.
    lying[lying.size() - 1] = 0x01;
    const struct
    {
        const char* pszWhat;
        std::vector<uint8_t> file;
        QelResult LoadResult;
        QelResult EnumResult;
    } cases[] = {
        {"truncated", {0x10, 0x00}, kResult_Success, kResult_Success},
        {"a stored length past its size", lying, kResult_Success, kResult_Success},
        {"another version", otherVersion, kResult_Success, kResult_Success},
        {"a text that does not parse", SaveGameMan::BuildFileImage({'{', '{', ';'}), kResult_Success, kResult_Success},
        {"damaged as the platform loads it", SaveGameMan::BuildFileImage({'x'}), kResult_FileCorrupt, kResult_Success},
        {"damaged as the platform lists it", SaveGameMan::BuildFileImage({'x'}), kResult_Success, kResult_FileCorrupt},
    };
    uint64_t uCode = 0x50;
    for (const auto& each : cases) {
        SCOPED_TRACE(each.pszWhat);
        // A new code for each case keeps its file and record apart from those of the cases before
        // it.
        const uint64_t uGamer = ++uCode;
        disk.files[{uGamer, "MainData"}] = each.file;
        disk.LoadFileResult = each.LoadResult;
        disk.EnumFileResult = each.EnumResult;
        // The disk's list is shared by the cases, so each one compares with the count at its own
        // start.
        const size_t uSaves = disk.saves.size();
        const QelPlatform::Gamer gamer = Register(uGamer, "Wren");
        {
            QelAssertCapture capture;
            // Save-if-missing is asked for on purpose: a file that is damaged must not be treated
            // as absent and replaced with a new one.
            manager->LoadGamer(gamer, true);
            ASSERT_TRUE(Settle());
            EXPECT_TRUE(SawReport(capture, "The save of Wren is damaged and was not loaded"));
        }
        EXPECT_EQ(Record(gamer).LoadFailed, 1);
        EXPECT_EQ(Record(gamer).SaveEnabled, 0);
        EXPECT_FLOAT_EQ(Music(gamer), 0.6f) << "the initial data";

        // Tries both ways to write. The sync has a real change to save, and SaveGamerData asks for
        // this gamer directly; neither may reach the disk while SaveEnabled is 0.
        SaveGameHelper::SetMusicVolume(gamer, 0.05f);
        manager->SyncGamerList();
        ASSERT_TRUE(Settle());
        manager->SaveGamerData(gamer);
        ASSERT_TRUE(Settle());
        EXPECT_EQ(disk.saves.size(), uSaves) << "nothing written";
        EXPECT_EQ((disk.files[{uGamer, "MainData"}]), each.file);
        // Takes the gamer out so that the sync in the next case has only its own gamer to
        // consider.
        manager->RemoveGamer(gamer);
    }
}

TEST_F(SaveGameManTest, AFailedOrAbortedEnumerationLeavesTheInitialData)
{
    // The three outcomes share a failed load but differ in what may follow. A plain failure leaves
    // saving enabled, whereas a duplicated file or an aborted enumeration turns it off, and only
    // the duplicate sets the Duplicated flag.
    const struct
    {
        QelResult EnumResult;
        QelResult FileResult;
        uint8_t SaveEnabled;
        uint8_t Duplicated;
    } cases[] = {
        {kResult_Failure, kResult_Success, 1, 0},
        {kResult_Failure, kResult_FileDuplicated, 0, 1},
        {kResult_Aborted, kResult_Success, 0, 0},
    };
    uint64_t uCode = 0x60;
    for (const auto& each : cases) {
        // The first value is the result of the whole enumeration and the second that of the single
        // file. The duplicate is visible only in the file's own result.
        disk.EnumResult = each.EnumResult;
        disk.EnumFileResult = each.FileResult;
        const QelPlatform::Gamer gamer = Register(++uCode);
        manager->LoadGamer(gamer, true);
        ASSERT_TRUE(Settle());
        EXPECT_EQ(Record(gamer).LoadFailed, 1);
        EXPECT_EQ(Record(gamer).SaveEnabled, each.SaveEnabled);
        EXPECT_EQ(Record(gamer).Duplicated, each.Duplicated);
        // Nothing is written although save-if-missing was requested, because an enumeration that
        // failed does not show that the file is missing.
        EXPECT_TRUE(disk.saves.empty());
        manager->RemoveGamer(gamer);
    }
}

// Work for an unknown gamer and a second registration are refused after their reports.
TEST_F(SaveGameManTest, UnknownGamersAndSecondRegistrationsAreRefused)
{
    const QelPlatform::Gamer gamer = QelPlatform::MakeTestGamer(0x71);
    manager->LoadGamer(gamer, true);
    manager->SyncGamerList();
    EXPECT_TRUE(manager->IsIdle()) << "no gamers: nothing to do";
    const QelPlatform::Gamer known = Register(0x72);
    // Capturing starts after the calls above, so the three entries belong to the load, the second
    // registration and the removal below, in that order.
    QelAssertCapture capture;
    manager->LoadGamer(gamer, true);
    manager->AddGamer(known);
    manager->RemoveGamer(gamer);
    EXPECT_TRUE(manager->IsIdle());
    ASSERT_EQ(capture.Entries().size(), 3u);
    // Entry 1 is the second registration. Its condition demands that the search finds nothing, ~0u
    // being the result for an absent gamer.
    EXPECT_STREQ(capture.Entries()[1].condition.c_str(), "m_SaveSettings.SearchItem(Gamer) == ~0u");
    // The refused second registration leaves the existing one intact, and the refused load does
    // not register the unknown gamer as a side effect.
    EXPECT_TRUE(manager->IsGamerRegistered(known));
    EXPECT_FALSE(manager->IsGamerRegistered(gamer));
}

}  // namespace
