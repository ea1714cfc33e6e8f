/*
 * Drives the frame capture with a fake link and a stepping clock, so that packets, commands and
 * connection faults give exact, repeatable results. Packets are built straight from a profiler or
 * collected by the fake connection, then decoded here and compared with what was recorded. Several
 * tests work in passes of the main loop: a command is queued, a frame is recorded, and the capture
 * is served. The capture outlives the single cases of a test, so the looping tests bring it back
 * to idle before they go on.
 */
#include "app/XFrameCapture.h"

#include "FakeCaptureLink.h"
#include "SteppingCounter.h"
#include "XBase/QelAssertCapture.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

namespace {

using QelTest::FakeCaptureConnection;
using QelTest::FakeCaptureListener;

using QelTest::g_uSteppingTicks;
using QelTest::SteppingCounter;

// A decoded packet: the five header fields as sent, then the contents with their string indices
// already turned into names. The counts stay apart from the containers so that Decode can hold one
// against the other.
struct Packet
{
    uint32_t uSize = 0, uFrameMicroseconds = 0, uBrackets = 0, uMarkers = 0, uStrings = 0;
    std::map<uint16_t, std::string> strings;
    struct Bracket
    {
        uint32_t uStart, uEnd;
        uint8_t uDepth;
        std::string name;
    };
    std::vector<Bracket> brackets;
    struct Marker
    {
        uint32_t uTime;
        std::string name;
    };
    std::vector<Marker> markers;
};

// Reads little-endian fields; a read past the end marks the packet as malformed.
class PacketReader
{
public:
    // Keeps the pointer without copying, so the bytes must outlive the reader.
    PacketReader(const uint8_t* p, size_t uSize) : m_p(p), m_uSize(uSize) {}

    // Puts the lowest byte first: 0x63, 0, 0, 0 gives 99. At most 4 bytes fit the result.
    uint32_t Get(int nBytes)
    {
        uint32_t uValue = 0;
        for (int i = 0; i < nBytes; ++i) uValue |= static_cast<uint32_t>(Byte()) << (8 * i);
        return uValue;
    }
    // Stops at the terminating zero and drops it. A read past the end gives zero too, so a cut-off
    // string also ends the loop, with Ok then false.
    std::string Text()
    {
        std::string text;
        while (char c = static_cast<char>(Byte())) text += c;
        return text;
    }
    bool Ok() const { return m_bOk; }
    size_t GetPosition() const { return m_uPos; }

private:
    // Once cleared, the flag stays cleared, so a caller can read several fields and ask Ok
    // afterwards.
    uint8_t Byte()
    {
        if (m_uPos < m_uSize) return m_p[m_uPos++];
        m_bOk = false;
        return 0;
    }

    const uint8_t* m_p;
    size_t m_uSize;
    size_t m_uPos = 0;
    bool m_bOk = true;
};

// Decodes one packet that fills the bytes exactly.
std::optional<Packet> Decode(const uint8_t* p, size_t uSize)
{
    PacketReader in(p, uSize);
    Packet packet;
    packet.uSize = in.Get(4);
    packet.uFrameMicroseconds = in.Get(4);
    packet.uBrackets = in.Get(4);
    packet.uMarkers = in.Get(4);
    packet.uStrings = in.Get(4);
    // The strings come first because the records after them refer to them by index. Testing Ok on
    // each turn ends the loop soon after the bytes run out, however large a damaged count is.
    for (uint32_t i = 0; i < packet.uStrings && in.Ok(); ++i) {
        const uint16_t uIndex = static_cast<uint16_t>(in.Get(2));
        packet.strings[uIndex] = in.Text();
    }
    for (uint32_t i = 0; i < packet.uBrackets && in.Ok(); ++i) {
        // Two declarators are evaluated in order, so the start is read before the end. As
        // arguments of one function call, the order of the reads would be open.
        const uint32_t uStart = in.Get(4), uEnd = in.Get(4);
        const uint8_t uDepth = static_cast<uint8_t>(in.Get(1));
        // For an index that came with no string, the map's operator[] adds an empty name, and the
        // map grows beyond uStrings.
        packet.brackets.push_back({uStart, uEnd, uDepth, packet.strings[static_cast<uint16_t>(in.Get(2))]});
    }
    for (uint32_t i = 0; i < packet.uMarkers && in.Ok(); ++i) {
        const uint32_t uTime = in.Get(4);
        packet.markers.push_back({uTime, packet.strings[static_cast<uint16_t>(in.Get(2))]});
    }
    // The size of the map shows both faults of the string table: an index sent twice leaves it
    // smaller than uStrings, an index used without a string makes it larger.
    if (!in.Ok() || in.GetPosition() != uSize || packet.uSize != uSize || packet.strings.size() != packet.uStrings)
        return std::nullopt;
    return packet;
}

// Splits a run of packets by their size fields.
std::vector<Packet> DecodeAll(const std::vector<uint8_t>& bytes)
{
    std::vector<Packet> packets;
    for (size_t uPos = 0; uPos + 4 <= bytes.size();) {
        const uint32_t uSize = PacketReader(&bytes[uPos], 4).Get(4);
        // A size below 4 would not even cover its own field, and 0 would hold the loop in place.
        // On a bad packet the ones before it are still returned.
        if (uSize < 4 || uSize > bytes.size() - uPos) break;
        std::optional<Packet> packet = Decode(&bytes[uPos], uSize);
        if (!packet) break;
        packets.push_back(*packet);
        uPos += uSize;
    }
    return packets;
}

// BuildPacket answers the number of bytes written, 0 when the packet cannot be built, so the
// result is a whole packet or empty.
std::vector<uint8_t> Build(const XFrameProfiler& profiler, uint32_t uCapacity = XFrameCapture::kPacketBufferSize)
{
    std::vector<uint8_t> buffer(uCapacity);
    buffer.resize(XFrameCapture::BuildPacket(profiler, buffer.data(), uCapacity));
    return buffer;
}

class XFrameCaptureTest : public ::testing::Test
{
protected:
    XFrameCaptureTest()
    {
        // The counter is global, so each test starts it at the same value. Members are built
        // before this body runs, so reads during their construction do not shift the ticks.
        g_uSteppingTicks = 1000;
        profiler.EnableProfiling(false);  // as the application makes it
        capture.SetListener(listener);
        listener->pWaiting = connection;
    }

    // One pass of the main loop: a frame with one bracket, then the capture link.
    void Pass(std::optional<int32_t> command = std::nullopt)
    {
        // Serve reads the command only after this pass's frame was recorded, so a capture started
        // here sends its first packet in the next pass.
        if (command) connection->SendCommand(*command);
        profiler.BeginFrame();
        profiler.OpenBracket("Tick");
        profiler.CloseBracket("Tick");
        profiler.EndFrame();
        capture.Serve(profiler);
    }

    // Starts a capture without end; the passes after it send.
    void StartEndlessCapture()
    {
        Pass(-1);
        // A failed ASSERT leaves only this helper; the calling test goes on with the failure
        // noted.
        ASSERT_EQ(capture.GetFramesLeft(), XFrameCapture::kWithoutEnd);
    }

    // Declared first, so it is there before the profiler is built and until after it is destroyed.
    QelAssertCapture asserts;
    XFrameProfiler profiler{&SteppingCounter};
    QelPtr<FakeCaptureListener> listener = new FakeCaptureListener;
    QelPtr<FakeCaptureConnection> connection = new FakeCaptureConnection;
    // Declared last and so destroyed first, while the profiler and the link objects still exist.
    XFrameCapture capture;
};

TEST_F(XFrameCaptureTest, APacketCarriesTheFrameFieldByField)
{
    // Lifts the fixture's disable, since no capture runs here to do it.
    profiler.EnableProfiling(true);
    profiler.BeginFrame();           // 1010: the frame starts
    profiler.OpenBracket("Frame");   // 1020
    profiler.OpenBracket("Draw");    // 1030
    profiler.CloseBracket("Draw");   // 1040
    profiler.AddMarker("Swap");      // 1050
    profiler.OpenBracket("Draw");    // 1060
    profiler.CloseBracket("Draw");   // 1070
    profiler.CloseBracket("Frame");  // 1080
    profiler.OpenBracket("Late");    // 1090, still open when the frame is sent
    profiler.EndFrame();             // 1100

    const std::vector<uint8_t> bytes = Build(profiler);
    // Header 20; each string has a 2-byte index, its text and a zero; each of the four brackets
    // has 4 + 4 + 1 + 2 = 11 bytes; the marker has 4 + 2. Draw is stored once for two brackets.
    // The sum is 20 + 29 + 44 + 6 = 99, which fits in the lowest byte of the size field.
    const uint32_t uExpectedSize = 20 + (2 + 6) + (2 + 5) + (2 + 5) + (2 + 5) + 4 * 11 + 6;
    ASSERT_EQ(bytes.size(), uExpectedSize);
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 4),
              (std::vector<uint8_t>{uExpectedSize, 0, 0, 0}));

    const std::optional<Packet> packet = Decode(bytes.data(), bytes.size());
    ASSERT_TRUE(packet);
    // The frame lasts from 1010 to 1100, and its 90 ticks come out as 9, so ten ticks make a
    // microsecond.
    EXPECT_EQ(packet->uFrameMicroseconds, 9u);
    EXPECT_EQ(packet->uBrackets, 4u);
    EXPECT_EQ(packet->uMarkers, 1u);
    EXPECT_EQ(packet->uStrings, 4u);
    // Times count from the start of the frame: Frame opens at 1020 and closes at 1080, giving 1
    // and 7. Late has no closing time yet, which is sent as 0.
    struct Expected
    {
        uint32_t uStart, uEnd;
        uint8_t uDepth;
        const char* pszName;
    } expected[] = {{1, 7, 0, "Frame"}, {2, 3, 1, "Draw"}, {5, 6, 1, "Draw"}, {8, 0, 0, "Late"}};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(packet->brackets[i].uStart, expected[i].uStart) << i;
        EXPECT_EQ(packet->brackets[i].uEnd, expected[i].uEnd) << i;
        EXPECT_EQ(packet->brackets[i].uDepth, expected[i].uDepth) << i;
        EXPECT_EQ(packet->brackets[i].name, expected[i].pszName) << i;
    }
    EXPECT_EQ(packet->markers[0].uTime, 4u);
    EXPECT_EQ(packet->markers[0].name, "Swap");

    // A buffer one byte short takes no packet at all.
    EXPECT_EQ(Build(profiler, uExpectedSize).size(), uExpectedSize);
    EXPECT_TRUE(Build(profiler, uExpectedSize - 1).empty());
}

TEST_F(XFrameCaptureTest, AnEmptyFrameIsTwentyBytes)
{
    // Recording is still disabled here, yet the frame's own times are taken: one clock step of 10
    // ticks makes the 1 microsecond below.
    profiler.BeginFrame();
    profiler.EndFrame();
    const std::vector<uint8_t> bytes = Build(profiler);
    ASSERT_EQ(bytes.size(), 20u);
    const std::optional<Packet> packet = Decode(bytes.data(), bytes.size());
    ASSERT_TRUE(packet);
    EXPECT_EQ(packet->uFrameMicroseconds, 1u);
    EXPECT_EQ(packet->uStrings, 0u);
}

TEST_F(XFrameCaptureTest, NamesWithEqualHashesShareOneString)
{
    EXPECT_EQ(XFrameCapture::HashName(""), 5381u);
    // Each character multiplies the hash by 33 and then combines by exclusive or: 5381 * 33 =
    // 177573, and with 'a' (97) that gives 177604.
    EXPECT_EQ(XFrameCapture::HashName("a"), 5381u * 33 ^ 'a');
    // After the first letter the hashes are 177607 and 177606. Times 33 they are 5861031 and
    // 5860998, and the second letter turns both into 5861092.
    ASSERT_EQ(XFrameCapture::HashName("bC"), XFrameCapture::HashName("cb"));
    // Same low 16 bits, different hashes.
    ASSERT_EQ(XFrameCapture::HashName("tt5") & 0xFFFF, XFrameCapture::HashName("Render.Update") & 0xFFFF);

    profiler.EnableProfiling(true);
    profiler.BeginFrame();
    for (const char* pszName : {"bC", "cb", "tt5", "Render.Update"}) {
        profiler.OpenBracket(pszName);
        profiler.CloseBracket(pszName);
    }
    const std::vector<uint8_t> bytes = Build(profiler);
    const std::optional<Packet> packet = Decode(bytes.data(), bytes.size());
    ASSERT_TRUE(packet);
    // The full hash decides: bC and cb merge under the text seen first, while tt5 and
    // Render.Update stay apart although their low 16 bits agree.
    EXPECT_EQ(packet->uStrings, 3u);
    EXPECT_EQ(packet->brackets[0].name, "bC");
    EXPECT_EQ(packet->brackets[1].name, "bC");
    EXPECT_EQ(packet->brackets[2].name, "tt5");
    EXPECT_EQ(packet->brackets[3].name, "Render.Update");
}

TEST_F(XFrameCaptureTest, MoreNamesThanStringIndicesGiveNoPacket)
{
    std::vector<std::string> names;
    std::unordered_set<uint32_t> hashes;
    // A 16-bit index can tell 65536 strings apart, so the loop collects one more. It counts hashes
    // and not names, because names with equal hashes share a string.
    for (int i = 0; hashes.size() <= 65536; ++i) {
        names.push_back("n" + std::to_string(i));
        hashes.insert(XFrameCapture::HashName(names.back().c_str()));
    }
    profiler.EnableProfiling(true);
    profiler.BeginFrame();
    for (const std::string& name : names) {
        // The list of names is complete by now, so it no longer grows and moves the texts behind
        // these pointers.
        profiler.OpenBracket(name.c_str());
        profiler.CloseBracket(name.c_str());
    }
    // The capacity is 4 MiB, above the default, so that the indices run out before the room does.
    EXPECT_TRUE(Build(profiler, 4u << 20).empty());
}

TEST_F(XFrameCaptureTest, ACountedCaptureSendsExactlyThatManyFramesThenDisablesRecording)
{
    Pass(3);
    EXPECT_TRUE(connection->outbound.empty());  // the capture starts with the next frame
    for (int i = 0; i < 5; ++i) Pass();

    const std::vector<Packet> packets = DecodeAll(connection->outbound);
    ASSERT_EQ(packets.size(), 3u);
    size_t uBytes = 0;
    for (const Packet& packet : packets) {
        EXPECT_EQ(packet.uBrackets, 1u);  // recorded while capturing
        uBytes += packet.uSize;
    }
    // DecodeAll stops quietly at bytes it cannot decode; equal totals show that the three packets
    // are the whole output.
    EXPECT_EQ(uBytes, connection->outbound.size());
    EXPECT_EQ(capture.GetFramesLeft(), XFrameCapture::kIdle);
    EXPECT_FALSE(profiler.IsProfilingEnabled());
    // Enabling answers true only when it lifts the last disable. A capture that disabled twice
    // would give false here, and one that never disabled would raise an assertion, counted in the
    // next line.
    EXPECT_TRUE(profiler.EnableProfiling(true));  // disabled exactly once again
    EXPECT_EQ(asserts.Count(), 0u);
}

TEST_F(XFrameCaptureTest, CommandsStartAddToAndStopCaptures)
{
    // A command takes effect before the frame of its pass is sent. With 2 frames left, a command
    // of 4 makes 6, and the packet sent leaves 5. Adding 0x7FFFFFFF to 5 would overflow, so the
    // count is held at the maximum and drops by one to 0x7FFFFFFE.
    struct Step
    {
        std::optional<int32_t> command;
        int32_t nFramesLeftAfter;
        size_t uPacketsSent;
    } steps[] = {
        {3, 3, 0},                   // idle: starts, sends from the next pass
        {std::nullopt, 2, 1},
        {4, 5, 1},                   // a counted capture adds
        {0x7FFFFFFF, 0x7FFFFFFE, 1}, // and saturates
        {-1, -1, 1},                 // without end
        {5, -1, 1},                  // a count does not end it
        {-7, -1, 1},                 // unknown commands are ignored
        {0, 0, 0},                   // stops
        {std::nullopt, 0, 0},
        {-1, -1, 0},
        {std::nullopt, -1, 1},
    };
    size_t uPackets = 0;
    for (size_t i = 0; i < std::size(steps); ++i) {
        Pass(steps[i].command);
        EXPECT_EQ(capture.GetFramesLeft(), steps[i].nFramesLeftAfter) << i;
        EXPECT_EQ(profiler.IsProfilingEnabled(), steps[i].nFramesLeftAfter != 0) << i;
        // The connection keeps all it was sent, so the packets of one step are the growth since
        // the step before.
        const size_t uNow = DecodeAll(connection->outbound).size();
        EXPECT_EQ(uNow - uPackets, steps[i].uPacketsSent) << i;
        uPackets = uNow;
    }
    EXPECT_EQ(asserts.Count(), 0u);
}

TEST_F(XFrameCaptureTest, ConnectionStatesEndTheCaptureOrDropTheConnection)
{
    // Busy only skips the packet, and the endless capture runs on. EndCapture is the reverse: the
    // capture stops while the connection stays.
    struct Case
    {
        int32_t nState;
        bool bKeepsConnection;
        int32_t nFramesLeftAfter;
        bool bSends;
    } cases[] = {
        {XCaptureConnection::kState_Closed, false, 0, false},
        {XCaptureConnection::kState_Failed, false, 0, false},
        {XCaptureConnection::kState_Busy, true, -1, false},
        {XCaptureConnection::kState_EndCapture, true, 0, false},
        {7, true, -1, true},  // any other state is connected
    };
    for (const Case& c : cases) {
        connection = new FakeCaptureConnection;
        listener->pWaiting = connection;
        capture.Serve(profiler);  // takes the new connection
        StartEndlessCapture();
        connection->outbound.clear();

        connection->nState = c.nState;
        Pass();
        EXPECT_EQ(capture.GetConnection() == connection.operator->(), c.bKeepsConnection) << c.nState;
        EXPECT_EQ(capture.GetFramesLeft(), c.nFramesLeftAfter) << c.nState;
        EXPECT_EQ(profiler.IsProfilingEnabled(), c.nFramesLeftAfter != 0) << c.nState;
        EXPECT_EQ(!connection->outbound.empty(), c.bSends) << c.nState;

        // Stops a capture that outlived its case, so that the next one starts idle with recording
        // disabled. The state goes back to connected so that the command can be served.
        connection->SendCommand(0);
        connection->nState = XCaptureConnection::kState_Connected;
        capture.Serve(profiler);
    }
}

TEST_F(XFrameCaptureTest, AStalledOrFailingToolLosesItsConnectionInBoundedTime)
{
    // With 13 bytes taken at a time, 38 go out as 13, 13 and 12: three writes with two waits
    // between them. A tool that takes nothing gets one write, then another after each permitted
    // wait. A failed write ends the attempt at once, without a wait.
    struct Case
    {
        const char* pszWhat;
        uint32_t uTakePerWrite;
        bool bFailWrites;
        int nWrites;
        size_t uWaits;
        bool bKeepsConnection;
    } cases[] = {
        {"takes part of each offer", 13, false, 3, 2, true},  // a 38-byte packet
        {"takes nothing", 0, false, 1 + int{XFrameCapture::kMaxSendWaits}, XFrameCapture::kMaxSendWaits, false},
        {"write fails", 0, true, 1, 0, false},
    };
    for (const Case& c : cases) {
        connection = new FakeCaptureConnection;
        // The Serve inside StartEndlessCapture takes this connection and reads the command already
        // queued on it.
        listener->pWaiting = connection;
        StartEndlessCapture();

        connection->uTakePerWrite = c.uTakePerWrite;
        connection->bFailWrites = c.bFailWrites;
        Pass();
        EXPECT_EQ(connection->writes, c.nWrites) << c.pszWhat;
        // One entry is kept per wait, so this checks their number and their length together.
        EXPECT_EQ(connection->waited, std::vector<uint32_t>(c.uWaits, XFrameCapture::kSendWaitMilliseconds))
            << c.pszWhat;
        EXPECT_EQ(capture.GetConnection() != nullptr, c.bKeepsConnection) << c.pszWhat;
        EXPECT_EQ(capture.GetFramesLeft() != 0, c.bKeepsConnection) << c.pszWhat;
        EXPECT_EQ(profiler.IsProfilingEnabled(), c.bKeepsConnection) << c.pszWhat;
        if (c.bKeepsConnection) {
            EXPECT_EQ(DecodeAll(connection->outbound).size(), 1u);
            connection->SendCommand(0);
            capture.Serve(profiler);
        }
    }
    EXPECT_TRUE(profiler.EnableProfiling(true));  // every capture disabled recording once again
}

TEST_F(XFrameCaptureTest, AFrameTooLargeForTheBufferEndsTheCaptureButKeepsTheConnection)
{
    StartEndlessCapture();
    // 24 bytes of header and string, 11 bytes a bracket: this many cannot fit into 1 MiB.
    const uint32_t uBrackets = (XFrameCapture::kPacketBufferSize - 24) / 11 + 1;
    profiler.BeginFrame();
    // 1 MiB less 24 leaves 1048552 bytes, enough for 95322 brackets. The loop records 95323, which
    // need 1048577 bytes in all, one more than the buffer has.
    for (uint32_t i = 0; i < uBrackets; ++i) {
        profiler.OpenBracket("B");
        profiler.CloseBracket("B");
    }
    profiler.EndFrame();
    capture.Serve(profiler);

    EXPECT_TRUE(connection->outbound.empty());
    EXPECT_EQ(capture.GetFramesLeft(), XFrameCapture::kIdle);
    EXPECT_FALSE(profiler.IsProfilingEnabled());
    EXPECT_EQ(capture.GetConnection(), connection.operator->());
}

TEST_F(XFrameCaptureTest, ANewConnectionReplacesTheCurrentOne)
{
    capture.Serve(profiler);
    EXPECT_EQ(capture.GetConnection(), connection.operator->());
    capture.Serve(profiler);  // nothing new waiting
    EXPECT_EQ(capture.GetConnection(), connection.operator->());

    QelPtr<FakeCaptureConnection> second = new FakeCaptureConnection;
    // A waiting connection is taken even though the current one still works.
    listener->pWaiting = second;
    capture.Serve(profiler);
    EXPECT_EQ(capture.GetConnection(), second.operator->());

    // Without a listener nothing new can arrive, but the connection already held stays.
    capture.SetListener(nullptr);
    capture.Serve(profiler);
    EXPECT_EQ(capture.GetConnection(), second.operator->());
}

}  // namespace
