// The table of the platform's message kinds: the forms it makes, the faults it refuses, and the
// lint's checks of the forms as the platform loads them.

#include "Content/PlatformFormsContent.h"

#include "QelPlatform/Impl/BoundKinds.h"

#include "QelScript/Datum.h"
#include "QelScript/QelScript.h"

#include "XBase/QelAssertCapture.h"
#include "XBase/QelPtr.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using QelScript::Datum;

// The kinds here are one with a field, one that inherits and one with nothing. The table's
// comments, its blank line and the "game" mark leave no trace in the text, and Child does not
// repeat the Id it has from Base.
TEST(PlatformFormsContentTest, ATableBecomesTheFormsOfTheMatronConfiguration)
{
    std::string bytes, error;
    ASSERT_TRUE(CompilePlatformFormsTable("# three kinds\n"
                                          "Base Id:Uint32\n"
                                          "game Child : Base Text:String List:Vector   # inherits Id\n"
                                          "\n"
                                          "Empty\n",
                                          bytes, error))
        << error;
    // The whole text is compared, so the indentation, the CRLF line ends and the order of kinds
    // and fields all count.
    EXPECT_EQ(bytes,
              "MatronConfig =\r\n"
              "{\r\n"
              "    data_forms =\r\n"
              "    {\r\n"
              "        Base =\r\n"
              "        {\r\n"
              "            Id = kClassId_Uint32;\r\n"
              "        }\r\n"
              "        Child = Base\r\n"
              "        {\r\n"
              "            Text = kClassId_String;\r\n"
              "            List = kClassId_Vector;\r\n"
              "        }\r\n"
              "        Empty;\r\n"
              "    }\r\n"
              "}\r\n");
}

TEST(PlatformFormsContentTest, TheMatronsSettingsComeFirstAndHoldNoFormsOfTheirOwn)
{
    // The pool reference must outlive the trees, so the inner block ends the life of settings
    // before ReleasePoolRef gives the reference back.
    Datum::AddPoolRef();
    {
        const std::string settingsText = "MatronConfig { switch_vector { __switch_Mswin__; } target_vector; }";
        const QelPtr<Datum> settings =
            Datum::Parse(settingsText.c_str(), static_cast<uint32_t>(settingsText.size()), "Matron.txt");
        ASSERT_TRUE(settings);
        std::string bytes, error;
        ASSERT_TRUE(CompilePlatformFormsTable("Empty\n", bytes, error, settings)) << error;
        // The settings keep their own order ahead of data_forms, and an entry without children,
        // such as target_vector, stays a bare name.
        EXPECT_EQ(bytes,
                  "MatronConfig =\r\n"
                  "{\r\n"
                  "    switch_vector =\r\n"
                  "    {\r\n"
                  "        __switch_Mswin__;\r\n"
                  "    }\r\n"
                  "    target_vector;\r\n"
                  "    data_forms =\r\n"
                  "    {\r\n"
                  "        Empty;\r\n"
                  "    }\r\n"
                  "}\r\n");

        // Even an empty data_forms in the settings is refused. The fault lies in no table line, so
        // the message starts with a bare colon instead of a line number in parentheses.
        settings->InsertChild("data_forms", "");
        bytes.clear();
        EXPECT_FALSE(CompilePlatformFormsTable("Empty\n", bytes, error, settings));
        EXPECT_EQ(error, ": the settings hold \"data_forms\"; every form comes from the table");
        EXPECT_TRUE(bytes.empty());
    }
    Datum::ReleasePoolRef();
}

TEST(PlatformFormsContentTest, AFaultyTableIsRefusedNamingTheLine)
{
    // Lines count from 1 and comment lines count too, so the second A after "# again" is reported
    // at (3). A base must stand on an earlier line, and a field may not repeat an inherited one: B
    // cannot give x as Uint16, since it already has x from A.
    const struct
    {
        const char* table;
        const char* error;
    } cases[] = {
        {"Kind Field", "(1): 'Field' is no field (Name:Kind, with Kind one of Bool ... Vector, Page)"},
        {"Kind x:Int", "(1): 'x:Int' is no field (Name:Kind, with Kind one of Bool ... Vector, Page)"},
        {"Bad-Name", "(1): 'Bad-Name' is no kind name"},
        {"Kind :", "(1): ':' names no base kind"},
        {"A\n# again\nA", "(3): the kind 'A' is given twice"},
        {"B : A", "(1): the base 'A' is no kind of an earlier line"},
        {"A x:Uint8 x:Page", "(1): the field 'x' is given twice in 'A'"},
        {"A x:Uint8\nB : A x:Uint16", "(2): the field 'x' is given twice in 'B'"},
    };
    for (const auto& c : cases) {
        std::string bytes, error;
        EXPECT_FALSE(CompilePlatformFormsTable(c.table, bytes, error)) << c.table;
        EXPECT_EQ(error, c.error) << c.table;
        EXPECT_TRUE(bytes.empty()) << c.table;
    }
}

// Holds a pool reference for the length of each test, for the trees that CheckConfigText parses.
// The tests damage a complete table or its compiled text and look at what the check then finds.
class PlatformFormsCheckTest : public ::testing::Test
{
protected:
    PlatformFormsCheckTest() { Datum::AddPoolRef(); }
    ~PlatformFormsCheckTest() override { Datum::ReleasePoolRef(); }

    // The kinds a shipped table needs: the game's own and every bound one.
    static std::string CompleteTable()
    {
        // AppletMsg goes first because the game kinds below derive from it, and a base must be
        // known from an earlier line.
        std::string table = "AppletMsg\n";
        for (const char* pszKind : {"DialogReq", "PriDialogReq", "PendingDialogReq", "DialogRst", "TranslationReq",
                                    "PauseReq", "UnPauseReq", "MainMenuReq", "InGameMenuReq", "QelPlatformSaveReq",
                                    "DLC_DownloadedReq", "PadBinding"})
            table += std::string("game ") + pszKind + " : AppletMsg\n";
        for (const char* pszKind : QelPlatform::kBoundKindNames) table += std::string(pszKind) + "\n";
        return table;
    }

    // The script failures and check reports the lint would count for the table's forms.
    std::vector<std::string> Check(const std::string& table)
    {
        // Rows and text come from the same table, so a finding tells of the table and not of a
        // mismatch between the two. The checks are EXPECT because gtest's ASSERT macros cannot
        // leave a function that returns a value.
        std::vector<PlatformFormRow> rows;
        std::string bytes, error;
        EXPECT_TRUE(ReadPlatformFormsTable(table, rows, error)) << error;
        EXPECT_TRUE(CompilePlatformFormsTable(table, bytes, error)) << error;
        return CheckConfigText(bytes, rows);
    }

    std::vector<std::string> CheckConfigText(const std::string& config, const std::vector<PlatformFormRow>& rows)
    {
        const QelPtr<Datum> tree = Datum::Parse(config.c_str(), static_cast<uint32_t>(config.size()), "config");
        EXPECT_TRUE(tree);
        std::vector<std::string> found;
        if (!tree) return found;
        // Clearing the failures and starting the capture after the parse keeps the findings to
        // those of the check itself. Script failures are listed before asserts, whatever order
        // they arose in.
        QelScript::ClearFailures();
        QelAssertCapture capture;
        CheckPlatformFormsConfig(*tree, rows);
        for (uint32_t i = 0; i < QelScript::GetFailureCount(); ++i) found.push_back(QelScript::GetFailure(i).CStr());
        for (const QelAssertCapture::Entry& entry : capture.Entries()) found.push_back(entry.condition);
        return found;
    }

    // The only finding, which must hold the text.
    static void ExpectOnly(const std::vector<std::string>& found, const std::string& text)
    {
        ASSERT_EQ(found.size(), 1u) << (found.empty() ? "nothing" : found[0]);
        EXPECT_NE(found[0].find(text), std::string::npos) << found[0];
    }
};

TEST_F(PlatformFormsCheckTest, ACompleteTableChecksClean)
{
    // The baseline for the tests below: as the complete table gives no finding, a single one after
    // an edit comes from that edit.
    EXPECT_TRUE(Check(CompleteTable()).empty());
}

TEST_F(PlatformFormsCheckTest, AMissingBoundKindIsNamed)
{
    std::string table = CompleteTable();
    // 15 is the 14 letters of the name and its line end, so the whole line goes.
    table.erase(table.find("StorageSaveAck\n"), 15);
    ExpectOnly(Check(table), "the bound kind 'StorageSaveAck' is not defined");
}

TEST_F(PlatformFormsCheckTest, AGameKindMustBeMarkedAndDeriveFromAppletMsg)
{
    std::string unmarked = CompleteTable();
    // Only the mark is dropped, so the kind still derives from AppletMsg and there is one fault to
    // find. Searching with "game " in front keeps UnPauseReq from being hit.
    unmarked.replace(unmarked.find("game PauseReq"), 13, "PauseReq");
    ExpectOnly(Check(unmarked), "the game takes 'PauseReq': the table must mark it \"game\"");

    std::string underived = CompleteTable();
    // AnyMsg gets a line before its use, so the table still compiles and only the check can
    // object.
    underived.replace(underived.find("game PauseReq : AppletMsg"), 25, "AnyMsg\ngame PauseReq : AnyMsg");
    ExpectOnly(Check(underived), "the game kind 'PauseReq' does not derive from 'AppletMsg'");
}

// A file that was not made from the table is loaded as the platform loads it: the dictionary's
// own checks report its faults.
TEST_F(PlatformFormsCheckTest, TheDictionaryReportsFormsItCannotTake)
{
    std::vector<PlatformFormRow> rows;
    std::string error;
    ASSERT_TRUE(ReadPlatformFormsTable(CompleteTable(), rows, error)) << error;
    std::string bytes;
    ASSERT_TRUE(CompilePlatformFormsTable(CompleteTable(), bytes, error)) << error;
    const std::string forms = "data_forms =\r\n    {\r\n";
    ASSERT_NE(bytes.find(forms), std::string::npos);
    // Three faults go ahead of the compiled forms, matching the asserts expected below in order: a
    // field kind the dictionary does not take, an unknown base, and an AppletMsg that makes the
    // compiled one further down a duplicate.
    bytes.insert(bytes.find(forms) + forms.size(), "Odd { x = kClassId_Int; } Lost = Nowhere; AppletMsg;");
    const std::vector<std::string> found = CheckConfigText(bytes, rows);
    EXPECT_EQ(found, (std::vector<std::string>{"ClassId != kClassId_Limit", "Inherit != 0",
                                               "SearchForm(DataForm->GetCode()) == 0"}));
    EXPECT_FALSE(CheckConfigText("MatronConfig { }", rows).empty()) << "no \"data_forms\" at all";
}

}  // namespace
