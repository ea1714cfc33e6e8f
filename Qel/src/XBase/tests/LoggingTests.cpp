/*
 * Tests the logging from the channel streams down to the debugger sink. A line written to a
 * channel's severity stream comes out with a time stamp and that stream's prefix, if the mask lets
 * it through, and lands in a CaptureStream whose text the tests split into lines. The fixture
 * starts logging with fixed clocks before each test and stops it afterwards, since streams, sink,
 * clocks and mask are shared by the whole process. The last tests build the stream classes and a
 * LogChannel by themselves, without StartLogging.
 */
#include "XBase/Logging.h"
#include "XBase/QelAssertCapture.h"
#include "XBase/XEventLog.h"
#include "XBase/XLogStream.h"
#include "StorageTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using QelTest::MemoryStream;

// Takes what reaches the debugger-output sink; safe to write from several threads.
class CaptureStream : public MemoryStream
{
public:
    // Only writes take the lock, so the text is read back after the writing threads have been
    // joined.
    HRESULT Write(const void* pSource, uint32_t nBytes, uint32_t* pnWritten) override
    {
        std::lock_guard lock(m_mutex);
        return MemoryStream::Write(pSource, nBytes, pnWritten);
    }

private:
    std::mutex m_mutex;
};

// A final newline adds no empty line at the end, while empty lines before it are kept.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

class LoggingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The program entry's order: the event log is configured before logging starts.
        static XEventLogHeader s_header;
        SetEventLogClock([] { return 0u; });
        ConfigureEventLog(s_header);
        // The sink and the time clock are in place before StartLogging, which writes the banner
        // straight away. The fixed 1234 gives each stamped line the same ten opening characters.
        SetLogDebuggerSink(debug);
        XTimeStream::SetClock([] { return 1234u; });
        ASSERT_EQ(StartLogging(), S_OK);
    }

    // Logging stops while the sink is still set, because StopLogging writes a closing line to it.
    // The rest resets shared state for the next test.
    void TearDown() override
    {
        StopLogging();
        SetLogDebuggerSink(nullptr);
        XTimeStream::SetClock(nullptr);
        SetEventLogClock(nullptr);
        SetLogMask(kLogMask_All);
    }

    // Static, so that the lambdas in the tests can call it without capturing the fixture.
    static XEventLogStream* Stream(XLogChannel channel, XLogSeverity severity)
    {
        return GetLogStream(channel, severity);
    }

    // The lines of the debug output after the banner, their time stamps checked and removed.
    std::vector<std::string> DebugLines()
    {
        std::vector<std::string> lines = Lines(debug->Bytes());
        // Erasing needs at least one line, so a test that empties the stream first writes a banner
        // of its own.
        lines.erase(lines.begin());  // the banner
        for (std::string& line : lines) {
            // Seven places for the time and three for the separator make the ten characters cut
            // off here.
            EXPECT_EQ(line.substr(0, 10), "   1234 | ") << line;
            line.erase(0, 10);
        }
        return lines;
    }

    QelPtr<CaptureStream> debug{new CaptureStream};
};

// A program that ends without stopping its logging: the channels still hold the log's null target
// while the statics go at exit.
TEST(LoggingExit, AProgramThatExitsWithLoggingStartedEndsCleanly)
{
    // The statement runs in a child process, so logging in this one stays untouched. std::exit
    // runs the destructors of statics, and the exit code must still be 0; the empty pattern
    // accepts any error output.
    EXPECT_EXIT(
        {
            StartLogging();
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(LoggingTest, TheBannerComesOnceBeforeTheStampedLines)
{
    GetLogStream(XLogChannel::kEngine, XLogSeverity::kInfo)->WriteString("hello\n");
    std::vector<std::string> lines = Lines(debug->Bytes());
    ASSERT_EQ(lines.size(), 2u);
    // The C library's time text: "Thu Dec 17 09:40:02 2026".
    EXPECT_EQ(lines[0].substr(0, 29), "---------------- Start log @ ");
    // 29 characters of fixed text and the 24 of the time, without the newline that the C library
    // puts after it.
    EXPECT_EQ(lines[0].size(), 29u + 24u) << lines[0];
    EXPECT_EQ(lines[1], "   1234 | + hello");

    StopLogging();
    lines = Lines(debug->Bytes());
    // StopLogging adds a line that opens with the same text and has no time stamp.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[2].substr(0, 29), "---------------- Start log @ ");
    EXPECT_EQ(GetLogStream(XLogChannel::kEngine, XLogSeverity::kInfo), nullptr);
    // The built-in names hold tokens 0 to 5.
    EXPECT_EQ(RegisterEvent("Qel.Log"), 6u) << "start-up registered it behind the six built-in names";
}

TEST_F(LoggingTest, EveryLineGetsItsPrefixWhenItsFirstByteIsWritten)
{
    XEventLogStream* pWarning = Stream(XLogChannel::kEngine, XLogSeverity::kWarning);
    pWarning->WriteString("a\nb");
    // This continues the line that b opened, so no second prefix comes. The two bare newlines
    // written next are lines of their own and get one each.
    pWarning->WriteString("c\n");
    pWarning->WriteString("\n\n");
    EXPECT_EQ(DebugLines(), (std::vector<std::string>{"! a", "! bc", "! ", "! "}));
}

TEST_F(LoggingTest, ChannelsAndSeveritiesCarryTheirPrefixes)
{
    struct Case
    {
        XLogChannel channel;
        XLogSeverity severity;
        const char* expected;
    } cases[] = {
        {XLogChannel::kUnit, XLogSeverity::kInfo, "x"},
        {XLogChannel::kUnit, XLogSeverity::kWarning, "***Warning : x"},
        {XLogChannel::kUnit, XLogSeverity::kError, "***Error   : x"},
        {XLogChannel::kEngine, XLogSeverity::kInfo, "+ x"},
        {XLogChannel::kEngine, XLogSeverity::kWarning, "! x"},
        {XLogChannel::kEngine, XLogSeverity::kError, "* x"},
    };
    std::vector<std::string> expected;
    for (const Case& c : cases) {
        Stream(c.channel, c.severity)->Printf("%c\n", 'x');
        expected.push_back(c.expected);
    }
    EXPECT_EQ(DebugLines(), expected);
    EXPECT_STREQ(Stream(XLogChannel::kEngine, XLogSeverity::kConsole)->GetPrefix().CStr(), "> ");
    EXPECT_STREQ(Stream(XLogChannel::kUnit, XLogSeverity::kConsole)->GetPrefix().CStr(), "");
}

TEST_F(LoggingTest, AUnitContextsLinesCarryBothPrefixes)
{
    // The new stream writes into the engine's info stream, which puts its own prefix in front when
    // the first byte of the line arrives.
    XEventLogStream* pUnitStream = new XEventLogStream(Stream(XLogChannel::kEngine, XLogSeverity::kInfo));
    pUnitStream->SetPrefix("XMath      | ");
    pUnitStream->WriteString("ready\n");
    delete pUnitStream;
    EXPECT_EQ(DebugLines(), std::vector<std::string>{"+ XMath      | ready"});
}

TEST_F(LoggingTest, TheMaskChoosesTheLevelsThatReachTheDebugTarget)
{
    // Unit lines come before engine lines and severities rise within a channel, which sets the
    // order of the expected lists.
    auto writeAll = [] {
        for (XLogChannel channel : {XLogChannel::kUnit, XLogChannel::kEngine})
            for (XLogSeverity severity : {XLogSeverity::kInfo, XLogSeverity::kWarning, XLogSeverity::kError})
                Stream(channel, severity)->WriteString("x\n");
    };
    struct Case
    {
        uint32_t mask;
        std::vector<std::string> lines;
    } cases[] = {
        {kLogMask_Error, {"***Error   : x", "* x"}},
        {kLogMask_Warn, {"***Warning : x", "***Error   : x", "! x", "* x"}},
        {kLogMask_EngineWarning, {"! x"}},
        {0, {}},
        {kLogMask_All, {"x", "***Warning : x", "***Error   : x", "+ x", "! x", "* x"}},
    };
    for (const Case& c : cases) {
        // Empties the output and writes a first line for DebugLines to drop, so each mask is
        // judged on its own lines.
        debug->SetSize(0);
        debug->Seek(0, kSeekSet, nullptr);
        debug->Write("banner\n", 7, nullptr);
        SetLogMask(c.mask);
        writeAll();
        EXPECT_EQ(DebugLines(), c.lines) << c.mask;
    }
}

TEST_F(LoggingTest, AMaskSetBeforeStartIsAppliedAtStart)
{
    StopLogging();
    SetLogMask(kLogMask_Error);
    ASSERT_EQ(StartLogging(), S_OK);
    debug->SetSize(0);
    debug->Seek(0, kSeekSet, nullptr);
    debug->Write("banner\n", 7, nullptr);
    Stream(XLogChannel::kEngine, XLogSeverity::kInfo)->WriteString("info\n");
    Stream(XLogChannel::kUnit, XLogSeverity::kError)->WriteString("error\n");
    EXPECT_EQ(DebugLines(), std::vector<std::string>{"***Error   : error"});
}

TEST_F(LoggingTest, LinesFromTwoThreadsStayWhole)
{
    auto writer = [](const char* pszLine) {
        for (int i = 0; i < 200; ++i) Stream(XLogChannel::kEngine, XLogSeverity::kWarning)->WriteString(pszLine);
    };
    // Each call hands over a whole line, which must come out with its stamp and prefix and with
    // nothing of the other thread's text inside.
    std::thread first(writer, "first line of text\n");
    std::thread second(writer, "second line of text\n");
    first.join();
    second.join();
    for (const std::string& line : DebugLines())
        EXPECT_TRUE(line == "! first line of text" || line == "! second line of text") << line;
}

// ---- The stream classes on their own --------------------------------------------------------------

class RefusingStream : public MemoryStream
{
public:
    HRESULT Write(const void* pSource, uint32_t nBytes, uint32_t* pnWritten) override
    {
        // Refuses before the base class sees the data, so a failed write leaves no bytes behind.
        if (refuse) return E_ABORT;
        return MemoryStream::Write(pSource, nBytes, pnWritten);
    }
    bool refuse = false;
};

TEST(XPrefixStream, AFailingTargetEndsTheWriteAndKeepsTheLineState)
{
    QelPtr<RefusingStream> target(new RefusingStream);
    XPrefixStream* pStream = new XPrefixStream(target);
    pStream->SetPrefix("> ");
    EXPECT_EQ(pStream->Write("a", 1, nullptr), S_OK);
    target->refuse = true;
    // Had the stream counted this newline despite the failure, the next write would start a line
    // and the target would hold "> a> d".
    EXPECT_EQ(pStream->Write("b\nc", 3, nullptr), E_ABORT);
    target->refuse = false;
    EXPECT_EQ(pStream->Write("d\n", 2, nullptr), S_OK);
    EXPECT_EQ(target->Bytes(), "> ad\n") << "still inside the first line";
    delete pStream;
}

TEST(XPrefixStream, AMissingTargetIsReported)
{
    QelAssertCapture capture;
    XPrefixStream* pPrefix = new XPrefixStream(nullptr);
    XTimeStream* pTime = new XTimeStream(nullptr);
    // The constructors accept a null target; the report comes with the write.
    EXPECT_EQ(pPrefix->Write("x\n", 2, nullptr), E_FAIL);
    EXPECT_EQ(pTime->Write("x\n", 2, nullptr), E_FAIL);
    delete pPrefix;
    delete pTime;
    ASSERT_EQ(capture.Count(), 2u);
    for (const auto& entry : capture.Entries()) {
        EXPECT_EQ(entry.condition, "pStream != 0");
        EXPECT_EQ(entry.file, "XLogStream");
    }
}

TEST(LogChannel, InitWithoutALogTargetIsReported)
{
    QelAssertCapture capture;
    LogChannel channel;
    channel.Init();
    EXPECT_TRUE(capture.Saw("m_pTargetStreams[kTargetLog]"));
    EXPECT_EQ(capture.Entries()[0].file, "Logging");
    // Init goes on after the report: the level stream exists but has no streams to pass its data
    // to.
    ASSERT_NE(channel.GetLevelStream(2), nullptr);
    EXPECT_EQ(channel.GetLevelStream(2)->GetStreamCount(), 0u);
    channel.Release();
}

}  // namespace
