/*
 * Runs a real console over loopback sockets and checks the bytes a client sees, then checks the
 * line splitter by itself on plain buffers. The fixture starts a fresh console for each test with
 * port 0, and the clients connect to whatever port GetPort answers. The console works on a thread
 * of its own, so the tests wait for bytes to arrive or poll for a state.
 */
#include "devservers/BlockingSocket.h"
#include "devservers/XTelnetConsole.h"
#include "devservers/tests/DevServerTestSupport.h"

#include "XBase/QelAssertCapture.h"
#include "XBase/QelPtr.h"
#include "port/tests/LoopbackClient.h"

#include <gtest/gtest.h>

#include <poll.h>

#include <string>

namespace QelTest {
namespace {

const std::string kBanner = "QEL Telnet Server V0.0.1\r\n\r\n\r\n";

class TelnetConsoleTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        console = new XTelnetConsole;
        ASSERT_EQ(console->Start(0), S_OK);
        ASSERT_NE(console->GetPort(), 0);
    }

    // Declared before console, so it is built first and destroyed last: the setting covers the
    // console's whole life.
    ScopedEnvironment enabled{"QEL_DEVSERVERS", nullptr};
    QelPtr<XTelnetConsole> console;
};

TEST_F(TelnetConsoleTest, GreetsEchoesShowsWritesAndEndsOnExit)
{
    EXPECT_EQ(console->Write("nobody", 6, nullptr), E_FAIL);
    LoopbackClient client(console->GetPort());
    ASSERT_TRUE(client.IsConnected());
    EXPECT_EQ(client.Receive(kBanner.size() + 1), kBanner + ">");

    client.Send("hello\r\n");
    // Eight bytes are five letters, CR, LF and the next prompt; reading the prompt here keeps it
    // out of the later reads.
    EXPECT_EQ(client.Receive(8), "hello\r\n>");
    uint32_t uWritten = 0;
    EXPECT_EQ(console->Write("log line\r\n", 10, &uWritten), S_OK);
    EXPECT_EQ(uWritten, 10u);
    EXPECT_EQ(client.Receive(10), "log line\r\n");

    client.Send("exitnow\r\n");
    EXPECT_EQ(client.Receive(100), "exitnow\r\n");  // the echo, then the connection ends
    // The client can see the connection end before the console has let go of it, so the failing
    // Write is awaited.
    EXPECT_TRUE(Eventually([&] { return console->Write("x", 1, nullptr) == E_FAIL; }));
}

TEST_F(TelnetConsoleTest, ServesOneClientAtATime)
{
    LoopbackClient first(console->GetPort());
    ASSERT_EQ(first.Receive(kBanner.size() + 1), kBanner + ">");
    LoopbackClient second(console->GetPort());
    ASSERT_TRUE(second.IsConnected());  // waiting in the backlog

    first.Send("exit\r\n");
    EXPECT_EQ(first.Receive(100), "exit\r\n");
    EXPECT_EQ(second.Receive(kBanner.size() + 1), kBanner + ">");
    // Destroying the console with a client connected ends its thread.
    console = nullptr;
    EXPECT_EQ(second.Receive(1), "");
}

TEST_F(TelnetConsoleTest, OverlongInputIsDroppedAndTheConsoleGoesOn)
{
    LoopbackClient client(console->GetPort());
    ASSERT_EQ(client.Receive(kBanner.size() + 1), kBanner + ">");
    const std::string noFeed(1024, 'z');
    client.Send(noFeed);
    EXPECT_EQ(client.Receive(noFeed.size()), noFeed);
    // Had the z's stayed buffered, this would be the tail of one long line and not the command
    // that ends the connection.
    client.Send("exit\r\n");
    EXPECT_EQ(client.Receive(100), "exit\r\n");
}

TEST_F(TelnetConsoleTest, StartRefusesWhenItCannotListen)
{
    EXPECT_EQ(console->Start(0), E_FAIL);  // running already
    QelPtr<XTelnetConsole> pOther = new XTelnetConsole;
    EXPECT_EQ(pOther->Start(console->GetPort()), E_FAIL);
    ScopedEnvironment off("QEL_DEVSERVERS", "0");
    QelPtr<XTelnetConsole> pOff = new XTelnetConsole;
    EXPECT_EQ(pOff->Start(0), E_FAIL);
}

TEST(BlockingLineSocketTest, TakesLinesFromTheBufferWithinBounds)
{
    const struct
    {
        std::string buffered;
        // The length counts the CR and LF that the line itself lacks: "help\r\n" gives 6. With
        // room for 100 characters it stops at 99, so of 150 a's 97 are kept and 53 are dropped.
        uint32_t uLength;
        std::string line;
        std::string rest;
    } cases[] = {
        {"help\r\nnext", 6, "help", "next"},
        {std::string(150, 'a') + "\r\nb", 99, std::string(97, 'a'), "b"},
        {std::string(97, 'c') + "\r\n", 99, std::string(97, 'c'), ""},
        {"no feed yet", 0, "", "no feed yet"},
        {"lf\n", 3, "l", ""},
    };
    for (const auto& c : cases) {
        char buffer[BlockingLineSocket::kReadBufferBytes];
        std::memcpy(buffer, c.buffered.data(), c.buffered.size());
        uint32_t uBuffered = static_cast<uint32_t>(c.buffered.size());
        char szLine[100] = {};
        QelAssertCapture capture;  // a line without its carriage return is reported
        EXPECT_EQ(TakeBufferedLine(buffer, uBuffered, szLine), c.uLength) << c.buffered;
        if (c.uLength > 0) {
            EXPECT_EQ(std::string(szLine), c.line);
        }
        EXPECT_EQ(std::string(buffer, uBuffered), c.rest);
    }

    // A feed in first place has no byte before it to take off as the carriage return, so one byte
    // is consumed and the line is empty.
    char buffer[4] = {'\n', 'x'};
    uint32_t uBuffered = 2;
    char szLine[100];
    QelAssertCapture capture;
    EXPECT_EQ(TakeBufferedLine(buffer, uBuffered, szLine), 1u);
    EXPECT_STREQ(szLine, "");
    EXPECT_EQ(uBuffered, 1u);
    ASSERT_FALSE(capture.Entries().empty());
    EXPECT_EQ(capture.Entries()[0].condition, "(pch2) > m_pReadBuf");
}

}  // namespace
}  // namespace QelTest
