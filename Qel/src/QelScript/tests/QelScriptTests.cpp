/*
 * Checks the script library's name hash and its failure reports. A report goes to a bounded
 * record, read back by index with the oldest first, and also to an optional listener and to the
 * engine's warning log while that runs. Record, listener and log belong to the whole process, so
 * the tests clear the record before they count and put listener and log back when done.
 */
#include "QelScript/QelScript.h"
#include "XBase/Logging.h"
#include "XBase/QelAssertCapture.h"
#include "XBase/XLogStream.h"
#include "XBase/tests/StorageTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(HashName, MatchesTheKnownValuesAndIgnoresCase)
{
    // The values for "x" and "Throw" fit a hash that starts at 5381 and, for each character,
    // multiplies by 33 and exclusive-ors the lower-case code. For "x", 5381 * 33 is 0x2B5A5, and ^
    // 0x78 gives 0x2B5DD.
    const struct {
        const char* name;
        uint32_t hash;
    } cases[] = {
        {"", 0x00001505}, {"x", 0x0002B5DD}, {"Throw", 0x0AEB44B3}, {"FileName", 0xBE4654E4},
        {"FILENAME", 0xBE4654E4}, {"filename", 0xBE4654E4},
    };
    for (const auto& c : cases) EXPECT_EQ(QelScript::HashName(c.name), c.hash) << c.name;
    // A null name hashes like the empty one: 5381 is 0x1505.
    EXPECT_EQ(QelScript::HashName(nullptr), 5381u);
}

TEST(HashName, FoldsOnlyAsciiLetters)
{
    // The two letters differ only by 0x20 in their second byte, and so do '@' (0x40) and '`'
    // (0x60). A fold that set that bit in every byte would make both pairs collide.
    EXPECT_NE(QelScript::HashName("\xC3\x84"), QelScript::HashName("\xC3\xA4")) << "UTF-8 letters keep their case";
    EXPECT_NE(QelScript::HashName("@"), QelScript::HashName("`")) << "'@' is not 'A' - 1 folded";
}

TEST(ReportFailure, KeepsTheCallersTextVerbatim)
{
    QelScript::ClearFailures();
    QelScript::ReportFailure("ScriptGetGrubHealthHookThunk : *** FAILURE ***\n...there is no %s instance\n", "GrubMan");
    ASSERT_EQ(QelScript::GetFailureCount(), 1u);
    EXPECT_STREQ(QelScript::GetFailure(0).CStr(),
                 "ScriptGetGrubHealthHookThunk : *** FAILURE ***\n...there is no GrubMan instance\n");
}

TEST(ReportFailure, FormatsTextsLongerThanAnyBuffer)
{
    QelScript::ClearFailures();
    const std::string name(5000, 'n');
    QelScript::ReportFailure("%s : *** FAILURE ***\n", name.c_str());
    EXPECT_EQ(std::string(QelScript::GetFailure(0).CStr()), name + " : *** FAILURE ***\n");
}

TEST(ReportFailure, KeepsOnlyTheLatestTexts)
{
    QelScript::ClearFailures();
    // The last text is "failure 36", so kMaxFailures is 32: of 37 reports, 0 to 4 are dropped and
    // index 0 then holds number 5.
    for (uint32_t i = 0; i < QelScript::kMaxFailures + 5; ++i) QelScript::ReportFailure("failure %u", i);
    ASSERT_EQ(QelScript::GetFailureCount(), QelScript::kMaxFailures);
    EXPECT_STREQ(QelScript::GetFailure(0).CStr(), "failure 5");
    EXPECT_STREQ(QelScript::GetFailure(QelScript::kMaxFailures - 1).CStr(), "failure 36");

    // The capture is needed because reading one past the end asserts, once, besides answering an
    // empty text.
    QelAssertCapture asserts;
    EXPECT_STREQ(QelScript::GetFailure(QelScript::kMaxFailures).CStr(), "");
    EXPECT_EQ(asserts.Count(), 1u);
}

// The listener is a plain function pointer with no room for state, so what it hears is collected
// here.
std::vector<std::string> g_heard;

void Hear(const XString& text)
{
    g_heard.emplace_back(text.CStr());
}

// A listener that reports in turn, once: the record must not be locked while it is called.
void HearAndReport(const XString& text)
{
    g_heard.emplace_back(text.CStr());
    // The size test ends the recursion: the nested report finds two texts and does not report
    // again.
    if (g_heard.size() == 1) QelScript::ReportFailure("echo");
}

TEST(ReportFailure, AListenerHearsEveryTextTheRecordDrops)
{
    QelScript::ClearFailures();
    g_heard.clear();
    EXPECT_EQ(QelScript::SetFailureListener(&Hear), nullptr);
    for (uint32_t i = 0; i < QelScript::kMaxFailures + 5; ++i) QelScript::ReportFailure("failure %u", i);
    ASSERT_EQ(g_heard.size(), QelScript::kMaxFailures + 5);
    EXPECT_EQ(g_heard.front(), "failure 0");
    EXPECT_EQ(g_heard.back(), "failure 36");

    // Must be empty, since HearAndReport echoes only when its text is the first one heard.
    g_heard.clear();
    EXPECT_EQ(QelScript::SetFailureListener(&HearAndReport), &Hear);
    QelScript::ReportFailure("first");
    EXPECT_EQ(g_heard, (std::vector<std::string>{"first", "echo"}));

    // Each set call answers the listener it replaces. Setting null also keeps the reports of later
    // tests out of g_heard.
    EXPECT_EQ(QelScript::SetFailureListener(nullptr), &HearAndReport);
    QelScript::ReportFailure("unheard");
    EXPECT_EQ(g_heard.size(), 2u);
    EXPECT_STREQ(QelScript::GetFailure(QelScript::GetFailureCount() - 1).CStr(), "unheard");
}

// The log started over a captured debug target, with a fixed clock.
class ReportFailureLogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The sink goes in before the log starts, so that the start banner lands in it and Logged
        // can skip it. The fixed clock makes the "7" in each expected line.
        SetLogDebuggerSink(debug);
        XTimeStream::SetClock([] { return 7u; });
        ASSERT_EQ(StartLogging(), S_OK);
        QelScript::ClearFailures();
    }

    void TearDown() override
    {
        StopLogging();
        SetLogDebuggerSink(nullptr);
        XTimeStream::SetClock(nullptr);
    }

    // The debug output after the start banner.
    std::string Logged() const
    {
        const std::string& bytes = debug->Bytes();
        // Without any line break, find gives npos, and npos + 1 wraps to 0, so the whole text is
        // returned.
        return bytes.substr(bytes.find('\n') + 1);
    }

    QelPtr<QelTest::MemoryStream> debug{new QelTest::MemoryStream};
};

TEST_F(ReportFailureLogTest, ReportsReachTheEngineWarningLogLineByLine)
{
    // The first report holds two lines and each gets its own prefix. The second has no line break
    // at its end, yet "next" still starts a new line.
    QelScript::ReportFailure("ScriptGameStateHook : *** FAILURE ***\n\t...there is no %s instance\n", "game state");
    QelScript::ReportFailure("QelScriptThrowHook : +++ WARNING +++");
    QelScript::ReportFailure("next");
    EXPECT_EQ(Logged(),
              "      7 | ! ScriptGameStateHook : *** FAILURE ***\n"
              "      7 | ! \t...there is no game state instance\n"
              "      7 | ! QelScriptThrowHook : +++ WARNING +++\n"
              "      7 | ! next\n");
    EXPECT_STREQ(QelScript::GetFailure(1).CStr(), "QelScriptThrowHook : +++ WARNING +++") << "the record keeps the text as written";

    // The record does not depend on the log: three reports before the stop and one after make 4.
    StopLogging();
    QelScript::ReportFailure("after the log");
    EXPECT_EQ(QelScript::GetFailureCount(), 4u);
}

}  // namespace
