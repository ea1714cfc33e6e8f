/*
 * Drives the event log with a clock the tests set by hand and a callback that stores what arrives.
 * Clock and callback go in first, then the log is configured, which signs the header, registers
 * the built-in names and sends a time stamp and a start event; further names are registered after
 * that. Tokens number the names in order of registration and last as long as the process, while
 * callback and clock are set for each test. Logged events are counted to decide when a time stamp
 * goes out ahead of one, so several tests depend on exact numbers of events.
 */
#include "XBase/QelAssertCapture.h"
#include "XBase/XEventLog.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace {

// Stands in for the developer tools' event-log pipe: keeps every event it is handed.
class RecordingCallback : public IXLogEventCallback
{
public:
    struct Event
    {
        uint16_t token;
        bool bNullData;
        uint32_t uBytes;
        std::string data;
    };

    // Copies the bytes, so a stored event does not depend on the sender's buffer. Null data is
    // noted separately, because an empty marker also has 0 bytes but a pointer that is not null.
    void OnEvent(uint16_t uToken, const void* pData, uint32_t uBytes) override
    {
        // The end-of-log mark's length describes no data.
        const bool bHasData = uToken != kEventLogEndMark && pData;
        events.push_back({uToken, pData == nullptr, uBytes,
                          bHasData ? std::string(static_cast<const char*>(pData), uBytes) : std::string()});
    }

    std::vector<Event> events;
};

// Time in milliseconds; it stands still unless a test changes it.
uint32_t s_uNow;
uint32_t FakeNow()
{
    return s_uNow;
}

// Gives the four bytes of a stamp, lowest first: 1000 is 0x3E8 and becomes E8 03 00 00. The braces
// build the string from single characters, so zero bytes are kept.
std::string LittleEndian(uint32_t u)
{
    return {static_cast<char>(u), static_cast<char>(u >> 8), static_cast<char>(u >> 16), static_cast<char>(u >> 24)};
}

// The values must follow the order of registration: the built-in names take 0 to 5 and "Qel.Log",
// registered next, takes 6.
enum : uint16_t { kStart, kEnd, kMarker, kTimeStamp, kOpenBracket, kCloseBracket, kQelLog };

// The program entry's order: configure, then logging start-up registers its name.
class EventLogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Configuring sends a stamp at once, so the clock and the callback have to be in place
        // before it.
        SetEventLogClock(&FakeNow);
        s_uNow = 1000;
        SetEventCallback(&callback);
        ConfigureEventLog(s_header);
        qelLogToken = RegisterEvent("Qel.Log");
    }

    void TearDown() override
    {
        // The callback is a member of the fixture, so the log must let go of it before the fixture
        // is destroyed.
        SetEventCallback(nullptr);
        SetEventLogClock(nullptr);
    }

    void LogEvents(int n)
    {
        for (int i = 0; i < n; ++i) LogEvent(kQelLog);
    }

    size_t CountStamps() const
    {
        size_t n = 0;
        for (const auto& e : callback.events) n += e.token == kTimeStamp;
        return n;
    }

    // Static because the log keeps the header's address, which must stay valid from one test to
    // the next.
    static XEventLogHeader s_header;
    RecordingCallback callback;
    uint16_t qelLogToken = 0;
};

XEventLogHeader EventLogTest::s_header;

TEST_F(EventLogTest, ConfigureSignsTheHeaderAndRegistersTheBuiltInNames)
{
    EXPECT_EQ(s_header.uSignature0, 0xBEEF1024u);
    EXPECT_EQ(s_header.uSignature1, 0xDEAFBABEu);
    EXPECT_NE(s_header.uLogDataAddress, 0u);
    EXPECT_EQ(s_header.uSignature3, 0x98761234u);
    EXPECT_EQ(GetEventLogHeader(), &s_header);

    const char* const names[] = {"EventLog.Start", "EventLog.End", "EventLog.Marker", "EventLog.TimeStamp",
                                 "EventLog.OpenBracket", "EventLog.CloseBracket", "Qel.Log"};
    for (uint16_t token = 0; token < 7; ++token) EXPECT_STREQ(GetEventName(token), names[token]);
    EXPECT_EQ(qelLogToken, kQelLog);

    // Configuring stamps at once, then announces the start.
    ASSERT_EQ(callback.events.size(), 2u);
    EXPECT_EQ(callback.events[0].token, kTimeStamp);
    EXPECT_EQ(callback.events[0].data, LittleEndian(1000));
    EXPECT_EQ(callback.events[1].token, kStart);
    EXPECT_TRUE(callback.events[1].bNullData);
    EXPECT_EQ(callback.events[1].uBytes, 0u);
}

TEST_F(EventLogTest, RegisterKeepsItsOwnCopyOfEachNameOnce)
{
    // Names stay registered for good: each run of the test needs names of its own.
    static int s_nRun = 0;
    const std::string name = "Test.Copied" + std::to_string(++s_nRun);
    std::string copy = name;
    const uint32_t uCount = GetRegisteredEventCount();
    const uint16_t token = RegisterEvent(copy.c_str());
    // A new name takes the next free number, which is the count before the call.
    EXPECT_EQ(token, uCount);
    copy[0] = 'X';
    EXPECT_STREQ(GetEventName(token), name.c_str());
    EXPECT_EQ(RegisterEvent(name.c_str()), token);
    std::string lower = name;
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // Event names are case-sensitive, so the lower-case spelling is registered as a name of its
    // own.
    EXPECT_NE(RegisterEvent(lower.c_str()), token);
}

TEST_F(EventLogTest, BadNamesAndTokensAreReported)
{
    QelAssertCapture capture;
    EXPECT_EQ(RegisterEvent(nullptr), kInvalidEventToken);
    // An unknown token gives an empty string, not null, and a report. This is the second entry
    // checked below; the null name made the first.
    EXPECT_STREQ(GetEventName(kInvalidEventToken), "");
    const auto entries = capture.Entries();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[1].condition, "uEventToken < s_LogData.m_uRegisteredEventCount");
    EXPECT_EQ(entries[1].file, "XEventLog");
}

// Filling the table is for good, so it happens in a child process.
TEST_F(EventLogTest, AFullNameTableRefusesNewNames)
{
    // The child fills the table, then checks that a new name is refused with a single report while
    // a name already present still yields its token. It passes the result to the parent as exit
    // code 0 or 1.
    EXPECT_EXIT(
        {
            QelAssertCapture capture;
            while (GetRegisteredEventCount() < kMaxRegisteredEvents)
                RegisterEvent(("Fill." + std::to_string(GetRegisteredEventCount())).c_str());
            const bool bRefused = RegisterEvent("One.Too.Many") == kInvalidEventToken && capture.Count() == 1 &&
                                  RegisterEvent("Qel.Log") == kQelLog;
            std::exit(bRefused ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(EventLogTest, EventsReachTheCallbackWithTheirBytes)
{
    const char data[] = {1, 2, 3, 4};
    struct Case
    {
        std::function<void()> log;
        // The token as the callback must see it: 0x8000 | 6 is logged in one case and arrives as
        // 6, without the high bit.
        uint16_t token;
        // Text follows the block directly and without its terminator: 4 bytes and "abc" arrive as
        // 7 bytes. A null text adds nothing.
        std::string data;
        bool bNullData;
    } cases[] = {
        {[] { LogEvent(kQelLog); }, kQelLog, "", true},
        {[&] { LogEventData(kQelLog, data, 4); }, kQelLog, std::string(data, 4), false},
        {[&] { LogEventData(0x8000 | kQelLog, data, 2); }, kQelLog, std::string(data, 2), false},
        {[&] { LogEventDataText(kQelLog, data, "abc", 4); }, kQelLog, std::string(data, 4) + "abc", false},
        {[&] { LogEventDataText(kQelLog, data, nullptr, 4); }, kQelLog, std::string(data, 4), false},
        {[] { LogMarker(""); }, kMarker, "", false},
        {[] { LogMarker("here"); }, kMarker, "here", false},
        {[] { LogOpenBracket("load"); }, kOpenBracket, "load", false},
        {[] { LogCloseBracket("load"); }, kCloseBracket, "load", false},
    };
    for (const Case& c : cases) {
        callback.events.clear();
        c.log();
        // The nine cases stay well below the 100 events that would bring a stamp, so each yields
        // exactly one event.
        ASSERT_EQ(callback.events.size(), 1u) << c.data;
        EXPECT_EQ(callback.events[0].token, c.token) << c.data;
        EXPECT_EQ(callback.events[0].uBytes, c.data.size()) << c.data;
        EXPECT_EQ(callback.events[0].data, c.data);
        EXPECT_EQ(callback.events[0].bNullData, c.bNullData) << c.data;
    }
}

TEST_F(EventLogTest, ANullBlockWithBytesIsReportedAndDropped)
{
    QelAssertCapture capture;
    callback.events.clear();
    LogEventData(kQelLog, nullptr, 4);
    // The text is not sent alone either: a missing block drops the whole event.
    LogEventDataText(kQelLog, nullptr, "abc", 4);
    EXPECT_EQ(capture.Count(), 2u);
    EXPECT_TRUE(callback.events.empty());
}

TEST_F(EventLogTest, WithoutACallbackEventsOnlyCountTowardsTheNextStamp)
{
    SetEventCallback(nullptr);
    s_uNow = 2000;
    LogEvents(98);
    LogMarker("dropped");

    SetEventCallback(&callback);
    callback.events.clear();
    // The 98 events and the marker make 99 that nobody received. This one is the 100th, so a stamp
    // goes out ahead of it.
    LogEvents(1);
    ASSERT_EQ(callback.events.size(), 2u);
    EXPECT_EQ(callback.events[0].token, kTimeStamp);
    EXPECT_EQ(callback.events[0].data, LittleEndian(2000));
}

TEST_F(EventLogTest, StampsComeEvery100EventsAndAreRetriedAfter50)
{
    callback.events.clear();
    s_uNow = 0x12345678;
    LogEvents(99);
    EXPECT_EQ(CountStamps(), 0u);
    LogEvents(1);
    // The stamp precedes the event that triggers it: 99 events, the stamp at position 99, then the
    // 100th event at position 100.
    ASSERT_EQ(callback.events.size(), 101u);
    EXPECT_EQ(callback.events[99].token, kTimeStamp);
    EXPECT_EQ(callback.events[99].data, LittleEndian(0x12345678));
    EXPECT_EQ(callback.events[100].token, kQelLog);

    // 2 ms after the last stamp is too soon: the check comes again 50 events later.
    s_uNow += 2;
    LogEvents(100);
    EXPECT_EQ(CountStamps(), 1u);
    s_uNow += 1;
    LogEvents(49);
    EXPECT_EQ(CountStamps(), 1u);
    callback.events.clear();
    // This is the 50th event after the postponed check. 3 ms have now passed since the last stamp,
    // which is enough, and the stamp carries the current time.
    LogEvents(1);
    ASSERT_EQ(callback.events.size(), 2u);
    EXPECT_EQ(callback.events[0].data, LittleEndian(0x12345678 + 3));
}

TEST_F(EventLogTest, ExplicitStampsAndReferencesRestartTheCount)
{
    callback.events.clear();
    LogEvents(60);
    s_uNow = 1001;
    // An explicit stamp is sent although only 1 ms has passed since the one made by configuring.
    LogTimeStamp();
    ASSERT_EQ(callback.events.size(), 61u);
    EXPECT_EQ(callback.events[60].data, LittleEndian(1001));

    // A reference restarts the count of 100...
    s_uNow = 5000;
    LogEvents(99);
    // Comes one event before the next check, so the count starts over and the following 99 events
    // bring no stamp.
    SetTimeStampReference(0);
    LogEvents(99);
    EXPECT_EQ(CountStamps(), 1u);
    LogEvents(1);
    EXPECT_EQ(CountStamps(), 2u);

    // ...and counts as the last stamp sent.
    s_uNow = 6000;
    SetTimeStampReference(5999);
    // The 100th event does trigger a check, but at 6000 the reference of 5999 is only 1 ms old, so
    // no stamp is sent.
    LogEvents(100);
    EXPECT_EQ(CountStamps(), 2u);
}

TEST_F(EventLogTest, ShutdownSendsTheEndAndTheEndOfLogMarkButKeepsTheLogOpen)
{
    callback.events.clear();
    ShutdownEventLog();
    ASSERT_EQ(callback.events.size(), 2u);
    EXPECT_EQ(callback.events[0].token, kEnd);
    EXPECT_EQ(callback.events[1].token, kEventLogEndMark);
    EXPECT_TRUE(callback.events[1].bNullData);
    EXPECT_EQ(callback.events[1].uBytes, kEventLogEndMarkLength);

    // Events logged after the shutdown still reach the callback.
    LogEvents(1);
    EXPECT_EQ(callback.events.size(), 3u);
}

}  // namespace
