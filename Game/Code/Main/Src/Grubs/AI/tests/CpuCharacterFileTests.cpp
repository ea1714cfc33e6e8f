// The reader of the computer players' characters: each level's key, or "Normal"'s, as a number;
// and the file's shape (five levels, the third "Normal"), each fault reported and read past.

#include "Grubs/AI/CpuCharacterFile.h"

#include "Grubs/tests/EquipDataTestSupport.h"

#include "QelScript/Datum.h"
#include "QelScript/QelScript.h"
#include "XBase/QelAssertCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using QelScript::Datum;

// Texts are parsed into a Datum tree and handed to the reader, whose values and captured assertion
// reports are then compared. The pool reference spans each test, so the trees and readers made in
// a test body are gone before it is released.
class CpuCharacterFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Datum::AddPoolRef();
        QelScript::ClearFailures();
    }
    void TearDown() override
    {
        QelScript::ClearFailures();
        Datum::ReleasePoolRef();
    }

    // The local pointer to the tree ends with this call, so whatever later reads need must be kept
    // by the file itself.
    bool Adopt(CpuCharacterFile& file, const std::string& text)
    {
        const QelPtr<Datum> pRoot = Datum::Parse(text.data(), static_cast<uint32_t>(text.size()), "test.txt");
        return file.Adopt(pRoot);
    }

    // Empties the capture as it answers, so each call gives only the reports since the last one,
    // in the order they were raised.
    std::vector<std::string> TakeReports()
    {
        std::vector<std::string> conditions;
        for (const QelAssertCapture::Entry& entry : asserts.Entries()) conditions.push_back(entry.condition);
        asserts.Clear();
        return conditions;
    }

    QelAssertCapture asserts;
};

// Levels are numbered by position, 0 to 4, with Normal at 2. Crawler has no TimeOut and a Skill
// that is no number; Tunneller and Devourer have no Skill.
constexpr const char* kFiveLevels =
    "CpuCharacter { Hatchling { TimeOut = 50; Skill = 0.25; } Crawler { Skill = oops; } "
    "Normal { TimeOut = 40; Skill = 0.5; } Tunneller { TimeOut = -3; } Devourer { TimeOut = 1e3; } }";

TEST_F(CpuCharacterFileTest, ALevelsKeyIsItsOwnOrNormalsAndAMissingOrWrongOneKeepsTheValue)
{
    CpuCharacterFile file;
    ASSERT_TRUE(Adopt(file, kFiveLevels));
    EXPECT_TRUE(TakeReports().empty());
    // Normal stands in only for a key the level lacks. Crawler's own Skill is present but
    // unreadable, so that read fails instead of taking Normal's 0.5. Bravery is in neither place
    // and fails as well.
    const struct
    {
        uint32_t uLevel;
        const char* pszKey;
        bool bRead;
        float fValue;  // what the output holds after the read, from a preset of 7
        const char* pszReport;
    } cases[] = {
        {0, "TimeOut", true, 50.0f, nullptr},
        {1, "TimeOut", true, 40.0f, nullptr},  // from Normal
        {3, "TimeOut", true, -3.0f, nullptr},
        {4, "TimeOut", true, 1000.0f, nullptr},
        {3, "Skill", true, 0.5f, nullptr},     // from Normal
        {1, "Skill", false, 7.0f, "((HRESULT)(Result) >= 0)"},
        {0, "Bravery", false, 7.0f, "Temp != 0"},
        {5, "TimeOut", true, 40.0f, nullptr},  // no such level: Normal's
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.uLevel) + " " + c.pszKey);
        // Preset afresh for each row, so a failed read shows as an untouched 7 and not as the
        // value of the row before.
        float fValue = 7.0f;
        EXPECT_EQ(file.ReadNumber(c.uLevel, c.pszKey, fValue), c.bRead);
        EXPECT_EQ(fValue, c.fValue);
        EXPECT_EQ(TakeReports(), c.pszReport ? std::vector<std::string>{c.pszReport} : std::vector<std::string>{});
    }
    // The same fallback applies when all levels are read at once: entry 1 takes 40 from Normal,
    // and entry 2 is Normal itself.
    float afLevels[5] = {};
    file.ReadLevels("TimeOut", afLevels);
    EXPECT_EQ(std::vector<float>(afLevels, afLevels + 5), (std::vector<float>{50, 40, 40, -3, 1000}));
}

TEST_F(CpuCharacterFileTest, AFileOfAnotherShapeIsReportedAndReadAsFarAsItGoes)
{
    // The fallback is the third level by position, whatever its name: Burrower still supplies 9.
    // With four levels, level 4 does not exist and gets the third's 9; with two there is no third,
    // so the preset 7 stays.
    const struct
    {
        const char* pszWhat;
        const char* pszText;
        std::vector<std::string> reports;
        float fLevel4;  // level 4's TimeOut, from a preset of 7
    } cases[] = {
        {"the default level in other letters", "C { A { } B { } nORMAL { TimeOut = 9; } D { } E { } }", {}, 9.0f},
        {"four levels", "C { A { } B { } Normal { TimeOut = 9; } D { } }",
         {"Tweaks->GetCount() == kAILOD_NumDifficultyLevels"}, 9.0f},
        {"the third of another name", "C { A { } B { } Burrower { TimeOut = 9; } D { } E { } }",
         {"QelStricmp(pNormal->GetName(), \"Normal\") == 0"}, 9.0f},
        {"two levels", "C { A { TimeOut = 1; } B { } }",
         {"Tweaks->GetCount() == kAILOD_NumDifficultyLevels", "QelStricmp(pNormal->GetName(), \"Normal\") == 0"},
         7.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszWhat);
        CpuCharacterFile file;
        // Adopt answers true even for a wrong shape; the fault shows only in the reports.
        EXPECT_TRUE(Adopt(file, c.pszText));
        EXPECT_EQ(TakeReports(), c.reports);
        float fValue = 7.0f;
        file.ReadNumber(4, "TimeOut", fValue);
        EXPECT_EQ(fValue, c.fLevel4);
        // The read may add reports of its own, which must not reach the next row's comparison.
        asserts.Clear();
    }
}

TEST_F(CpuCharacterFileTest, TheShippedNameIsReadThroughTheScriptsDriveAndAMissingFileIsReported)
{
    // The script file is not written until later in the test, so the first Load finds nothing.
    GrubsTest::ScriptsDriveScope drive;
    CpuCharacterFile file;
    EXPECT_FALSE(file.Load());
    EXPECT_EQ(TakeReports(), std::vector<std::string>{"Tweaks != 0"});
    float fValue = 7.0f;
    EXPECT_FALSE(file.ReadNumber(0, "TimeOut", fValue));
    EXPECT_EQ(fValue, 7.0f);
    TakeReports();

    // The same reader is used again, which shows that a failed Load does not keep a later one from
    // succeeding.
    drive.Write("Scripts/AI/CpuCharacter.txt", kFiveLevels);
    EXPECT_TRUE(file.Load());
    EXPECT_TRUE(file.ReadNumber(0, "TimeOut", fValue));
    EXPECT_EQ(fValue, 50.0f);
    EXPECT_TRUE(TakeReports().empty());
}

}  // namespace
