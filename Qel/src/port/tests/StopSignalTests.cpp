#include "port/net/LoopbackSocket.h"
#include "port/net/StopSignal.h"

#include "LoopbackClient.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <thread>

namespace {

using port::SocketWait;
using port::StopSignal;
using port::WaitForSocket;

TEST(StopSignalTest, WakesAWaiterAndStaysSetUntilReset)
{
    StopSignal stop;
    ASSERT_TRUE(stop.IsValid());
    const int fd = port::OpenLoopbackListenSocket(0, 1, false, nullptr);
    ASSERT_GE(fd, 0);

    EXPECT_EQ(WaitForSocket(fd, POLLIN, 0, &stop), SocketWait::TimedOut);
    std::thread signaller([&] { stop.Signal(); });
    // No limit: only the signal can end this wait.
    EXPECT_EQ(WaitForSocket(fd, POLLIN, -1, &stop), SocketWait::Stopped);
    signaller.join();
    EXPECT_TRUE(stop.IsSignalled());
    EXPECT_EQ(WaitForSocket(fd, POLLIN, 0, &stop), SocketWait::Stopped);
    stop.Reset();
    EXPECT_FALSE(stop.IsSignalled());

    QelTest::LoopbackClient client(port::GetLocalPort(fd));
    ASSERT_TRUE(client.IsConnected());
    EXPECT_EQ(WaitForSocket(fd, POLLIN, 10000, &stop), SocketWait::Ready);
    EXPECT_EQ(WaitForSocket(fd, POLLIN, 10000, nullptr), SocketWait::Ready);
    close(fd);
}

TEST(StopSignalTest, ListenSocketsAreLoopbackOnlyAndReportWhyTheyFail)
{
    int nError = 0;
    const int fd = port::OpenLoopbackListenSocket(0, 5, false, &nError);
    ASSERT_GE(fd, 0);
    sockaddr_in address{};
    socklen_t uLength = sizeof address;
    ASSERT_EQ(getsockname(fd, reinterpret_cast<sockaddr*>(&address), &uLength), 0);
    EXPECT_EQ(ntohl(address.sin_addr.s_addr), INADDR_LOOPBACK);

    // The port is taken now.
    EXPECT_EQ(port::OpenLoopbackListenSocket(port::GetLocalPort(fd), 5, false, &nError), -1);
    EXPECT_EQ(nError, EADDRINUSE);
    nError = 0;
    EXPECT_EQ(port::LoopbackListener::Open(port::GetLocalPort(fd), &nError), nullptr);
    EXPECT_EQ(nError, EADDRINUSE);
    close(fd);
}

}  // namespace
