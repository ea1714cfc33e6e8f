/*
 * Runs one capture over a real loopback socket: a client connects, asks for a frame, receives its
 * packet and leaves. Socket traffic takes time to arrive, so the test repeats Serve until the
 * expected state shows.
 */
#include "app/XCaptureSocket.h"
#include "app/XFrameCapture.h"

#include "port/tests/LoopbackClient.h"

#include <gtest/gtest.h>

namespace {

using QelTest::Eventually;
using QelTest::LoopbackClient;

TEST(XCaptureSocketTest, AToolOnLoopbackCapturesAFrameAndItsLeavingDropsTheConnection)
{
    XFrameProfiler profiler;
    profiler.EnableProfiling(false);
    QelPtr<XCaptureSocketListener> listener = XCaptureSocketListener::Open(0);
    ASSERT_TRUE(listener);
    XFrameCapture capture;
    capture.SetListener(listener);

    LoopbackClient tool(listener->GetPort());
    ASSERT_TRUE(tool.IsConnected());
    // The command is a little-endian count, here 1 frame. The length is passed because the text
    // contains zero bytes.
    tool.Send(std::string("\x01\0\0\0", 4));
    // The tool's connection and command arrive within some passes.
    ASSERT_TRUE(Eventually([&] {
        capture.Serve(profiler);
        return capture.GetFramesLeft() == 1;
    }));

    profiler.BeginFrame();
    profiler.EndFrame();
    capture.Serve(profiler);
    const std::string packet = tool.Receive(20);
    ASSERT_EQ(packet.size(), 20u);
    // 0x14 is 20, the header alone. Bytes 4 to 7 hold the frame time, which varies between runs
    // and is not compared.
    EXPECT_EQ(packet.substr(0, 4), std::string("\x14\0\0\0", 4));
    EXPECT_EQ(packet.substr(8, 12), std::string(12, '\0'));  // no brackets, markers or strings
    EXPECT_FALSE(profiler.IsProfilingEnabled());

    tool.Close();
    EXPECT_TRUE(Eventually([&] {
        capture.Serve(profiler);
        return capture.GetConnection() == nullptr;
    }));
}

}  // namespace
