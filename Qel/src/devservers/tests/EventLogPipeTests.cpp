/*
 * Drives a real event log connection over its Unix socket and checks the byte stream a client
 * receives. The fixture opens the socket in a scratch runtime folder and replaces the connection's
 * clock, so that a test moves time by changing a global. Tests feed events through OnEvent, read
 * the raw bytes with PipeClient, and let ParsePackets turn them into records to compare with the
 * expected ones. Pending records go out when a limit is reached or at Close, so a test that reads
 * to the end closes the connection first.
 */
#include "devservers/XEventLogPipeConnection.h"
#include "devservers/tests/DevServerTestSupport.h"

#include "XBase/QelAssertCapture.h"
#include "XBase/QelPtr.h"

#include <gtest/gtest.h>

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

namespace QelTest {
namespace {

// The clock hook is a plain function pointer and can carry no state, so the time it answers lives
// in a global that SetUp resets for each test.
uint32_t g_pipeTestNow = 0;

uint32_t PipeTestClock()
{
    return g_pipeTestNow;
}

struct PipeRecord
{
    bool bName;
    std::string text;  // the name, or the event's data
    uint16_t uToken;
};

// On the wire a packet is a four-byte length, a four-byte record count and the records, all
// little-endian. The length leaves out its own four bytes but includes the count, so a packet
// without records would have length 4.
struct PipePacket
{
    uint32_t uLength;
    uint32_t uCount;
    std::vector<PipeRecord> records;
};

// Starts at the highest byte and shifts down to the lowest: the two bytes 03 01 give 0x01 first,
// then 0x0103, which is 259.
uint32_t ReadLe(const std::string& bytes, size_t uAt, int nBytes)
{
    uint32_t uValue = 0;
    for (int i = nBytes; i-- > 0;) uValue = (uValue << 8) | static_cast<uint8_t>(bytes[uAt + i]);
    return uValue;
}

// Splits what the client read into packets; a malformed stream fails the test.
std::vector<PipePacket> ParsePackets(const std::string& bytes)
{
    std::vector<PipePacket> packets;
    size_t uAt = 0;
    while (uAt + 8 <= bytes.size()) {
        PipePacket packet{ReadLe(bytes, uAt, 4), ReadLe(bytes, uAt + 4, 4), {}};
        const size_t uEnd = uAt + 4 + packet.uLength;
        EXPECT_LE(uEnd, bytes.size());
        if (uEnd > bytes.size()) break;
        size_t p = uAt + 8;
        while (p < uEnd) {
            // Two FF bytes in the token's place mark a name record, which has a one-byte length;
            // other values start an event with a two-byte token and a two-byte length. The casts
            // matter where char is signed, since FF would then compare as -1.
            if (static_cast<uint8_t>(bytes[p]) == 0xFF && static_cast<uint8_t>(bytes[p + 1]) == 0xFF) {
                const uint8_t uLength = static_cast<uint8_t>(bytes[p + 2]);
                packet.records.push_back({true, bytes.substr(p + 3, uLength), 0});
                p += 3 + uLength;
            } else {
                const uint32_t uLength = ReadLe(bytes, p + 2, 2);
                packet.records.push_back({false, bytes.substr(p + 4, uLength), static_cast<uint16_t>(ReadLe(bytes, p, 2))});
                p += 4 + uLength;
            }
        }
        EXPECT_EQ(p, uEnd);
        EXPECT_EQ(packet.records.size(), packet.uCount);
        packets.push_back(std::move(packet));
        uAt = uEnd;
    }
    EXPECT_EQ(uAt, bytes.size());
    return packets;
}

class PipeClient
{
public:
    explicit PipeClient(const std::string& path) : m_fd(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0))
    {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
        m_bConnected = connect(m_fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    }
    ~PipeClient() { close(m_fd); }

    bool IsConnected() const { return m_bConnected; }
    // Everything until the other end closes.
    std::string ReadAll()
    {
        std::string bytes;
        while (Read(bytes, 10000) > 0) {
        }
        return bytes;
    }
    // Whatever arrives within the wait (appended), or -1 / 0 at an error / the end.
    ssize_t Read(std::string& bytes, int nWaitMs)
    {
        // Running out of time also answers -1, so a test can pass a wait of 0 to show that nothing
        // has been sent yet. ReadAll stops for the same reason after ten seconds of silence.
        pollfd entry{m_fd, POLLIN, 0};
        if (poll(&entry, 1, nWaitMs) <= 0) return -1;
        char buffer[65536];
        const ssize_t n = recv(m_fd, buffer, sizeof buffer, 0);
        if (n > 0) bytes.append(buffer, static_cast<size_t>(n));
        return n;
    }

private:
    int m_fd;
    bool m_bConnected = false;
};

class EventLogPipeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_FALSE(folder.Path().empty());
        // The former clock is kept for TearDown. The time is set before Open so that the
        // connection starts from a known value.
        m_pfnClock = XEventLogPipeConnection::SetClock(&PipeTestClock);
        g_pipeTestNow = 5000;
        // The tests use tokens up to 6, and OnEvent asserts on a token that is not registered.
        // Registration stops at eight events, so nothing is added when the process already has
        // that many.
        for (int i = 0; GetRegisteredEventCount() < 8; ++i) RegisterEvent(("PipeTest." + std::to_string(i)).c_str());
        pipe = new XEventLogPipeConnection;
        ASSERT_EQ(pipe->Open("events", false), S_OK);
    }
    void TearDown() override
    {
        // The connection goes first, while the test clock is still in place.
        pipe = nullptr;
        XEventLogPipeConnection::SetClock(m_pfnClock);
    }

    static std::vector<PipeRecord> NamesUpTo(uint16_t uToken)
    {
        std::vector<PipeRecord> names;
        for (uint16_t i = 0; i <= uToken; ++i) names.push_back({true, GetEventName(i), 0});
        return names;
    }

    static void ExpectRecords(const std::vector<PipeRecord>& actual, const std::vector<PipeRecord>& expected)
    {
        // Ends only this helper, not the calling test, and keeps the loop from indexing past the
        // shorter list.
        ASSERT_EQ(actual.size(), expected.size());
        for (size_t i = 0; i < actual.size(); ++i) {
            EXPECT_EQ(actual[i].bName, expected[i].bName) << i;
            EXPECT_EQ(actual[i].text, expected[i].text) << i;
            EXPECT_EQ(actual[i].uToken, expected[i].uToken) << i;
        }
    }

    ScratchFolder folder;
    // Built from folder, so it must be declared after it. Both variables are in place before SetUp
    // opens the socket.
    ScopedEnvironment runtime{"QEL_RUNTIME_DIR", (folder / "run").c_str()};
    ScopedEnvironment enabled{"QEL_DEVSERVERS", nullptr};
    QelPtr<XEventLogPipeConnection> pipe;

private:
    XEventLogPipeConnection::Clock m_pfnClock = nullptr;
};

TEST_F(EventLogPipeTest, FirstEventOfATokenFollowsItsNamesInOnePacket)
{
    PipeClient client(pipe->GetSocketPath());
    ASSERT_TRUE(client.IsConnected());
    pipe->OnEvent(5, "abc", 3);
    pipe->OnEvent(2, "", 0);
    pipe->OnEvent(6, "xy", 2);
    ASSERT_EQ(pipe->Close(), S_OK);  // the pending records go out first

    const std::string bytes = client.ReadAll();
    const std::vector<PipePacket> packets = ParsePackets(bytes);
    ASSERT_EQ(packets.size(), 1u);
    EXPECT_EQ(packets[0].uLength, bytes.size() - 4);
    // Names are announced in token order up to the highest one used. Token 5 brings names 0 to 5,
    // token 2 needs nothing new and token 6 adds only its own name: seven names and three events
    // make the ten records counted below.
    std::vector<PipeRecord> expected = NamesUpTo(5);
    expected.push_back({false, "abc", 5});
    expected.push_back({false, "", 2});
    expected.push_back({true, GetEventName(6), 0});
    expected.push_back({false, "xy", 6});
    ExpectRecords(packets[0].records, expected);
    EXPECT_EQ(packets[0].uCount, 10u);
}

TEST_F(EventLogPipeTest, PacketsGoOutWhenTheRecordLimitOrTheIntervalIsReached)
{
    PipeClient client(pipe->GetSocketPath());
    ASSERT_TRUE(client.IsConnected());
    std::string bytes;
    // The name of token 0 and 98 events make 99 records: not due yet.
    for (int i = 0; i < 98; ++i) pipe->OnEvent(0, "e", 1);
    EXPECT_EQ(client.Read(bytes, 0), -1);
    // The 99th event is the hundredth record together with the name, and that sends the packet at
    // once.
    pipe->OnEvent(0, "e", 1);
    ASSERT_GT(client.Read(bytes, 10000), 0);
    std::vector<PipePacket> packets = ParsePackets(bytes);
    ASSERT_EQ(packets.size(), 1u);
    EXPECT_EQ(packets[0].uCount, 100u);

    bytes.clear();
    pipe->OnEvent(1, "f", 1);
    // With "f" logged at 5000, the event at 6000 is exactly 1000 later and still waits; the one at
    // 6001 exceeds the interval and takes all three events out with it.
    g_pipeTestNow += 1000;  // not more than the interval yet
    pipe->OnEvent(1, "g", 1);
    EXPECT_EQ(client.Read(bytes, 0), -1);
    g_pipeTestNow += 1;
    pipe->OnEvent(1, "h", 1);
    ASSERT_GT(client.Read(bytes, 10000), 0);
    packets = ParsePackets(bytes);
    ASSERT_EQ(packets.size(), 1u);
    ExpectRecords(packets[0].records, {{true, GetEventName(1), 0}, {false, "f", 1}, {false, "g", 1}, {false, "h", 1}});
}

TEST_F(EventLogPipeTest, DropsWhatCannotBeSentWithoutCorruptingThePacket)
{
    pipe->OnEvent(3, "early", 5);  // no client yet: dropped, names unannounced
    PipeClient client(pipe->GetSocketPath());
    ASSERT_TRUE(client.IsConnected());

    pipe->OnEvent(kEventLogEndMark, nullptr, kEventLogEndMarkLength);
    {
        QelAssertCapture capture;
        pipe->OnEvent(kInvalidEventToken, "x", 1);
        ASSERT_EQ(capture.Entries().size(), 1u);
        EXPECT_EQ(capture.Entries()[0].condition, "uEventToken < s_LogData.m_uRegisteredEventCount");
    }
    pipe->OnEvent(0, "first", 5);
    const std::string tooBig(XEventLogPipeConnection::kDefaultBufferSize, 'b');
    pipe->OnEvent(0, tooBig.data(), static_cast<uint32_t>(tooBig.size()));
    // The packet already holds its 8-byte header, the name record (3 bytes plus the name) and
    // "first" (4 + 5 = 9 bytes), and this event adds a 4-byte header of its own. For a
    // ten-character name the total is 8 + 13 + 9 + 4 = 34 against the 28 subtracted here, 6 bytes
    // past the buffer.
    const std::string nearlyAll(XEventLogPipeConnection::kDefaultBufferSize - 8 - 4 - 3 - 9 - 4, 'n');
    pipe->OnEvent(0, nearlyAll.data(), static_cast<uint32_t>(nearlyAll.size()));  // reaches the end: dropped
    // Proves that the dropped events left no partial record behind and that the packet still
    // accepts data.
    pipe->OnEvent(0, "next", 4);
    ASSERT_EQ(pipe->Close(), S_OK);

    const std::vector<PipePacket> packets = ParsePackets(client.ReadAll());
    ASSERT_EQ(packets.size(), 1u);
    ExpectRecords(packets[0].records, {{true, GetEventName(0), 0}, {false, "first", 0}, {false, "next", 0}});
}

TEST_F(EventLogPipeTest, SocketIsPrivateAndNamesAreChecked)
{
    struct stat info;
    ASSERT_EQ(stat((folder / "run").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    ASSERT_EQ(stat(pipe->GetSocketPath().c_str(), &info), 0);
    EXPECT_TRUE(S_ISSOCK(info.st_mode));
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_EQ(pipe->GetSocketPath(), folder / "run/events");
    EXPECT_EQ(pipe->Open("events", false), E_FAIL);  // open already

    QelPtr<XEventLogPipeConnection> pOther = new XEventLogPipeConnection;
    // Rejected are an empty name, one with a slash, one starting with two dots, and one too long
    // for a socket address.
    for (const std::string& name : {std::string(), std::string("a/b"), std::string("..x"), std::string(200, 'n')})
        EXPECT_EQ(pOther->Open(name.c_str(), false), E_INVALIDARG) << name;
    EXPECT_EQ(pOther->Close(), S_FALSE);

    // A socket left behind by a run that ended without closing is taken over.
    const std::string path = pipe->GetSocketPath();
    const int stale = socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_EQ(pipe->Close(), S_OK);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    ASSERT_EQ(bind(stale, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    // Closing a bound Unix socket leaves its file in place, which is just what a crashed run
    // leaves behind.
    close(stale);
    EXPECT_EQ(pOther->Open("events", false), S_OK);
    EXPECT_EQ(pOther->Close(), S_OK);
    EXPECT_NE(stat(path.c_str(), &info), 0);  // removed by Close

    ScopedEnvironment off("QEL_DEVSERVERS", "off");
    EXPECT_EQ(pOther->Open("events", false), S_FALSE);
}

}  // namespace
}  // namespace QelTest
