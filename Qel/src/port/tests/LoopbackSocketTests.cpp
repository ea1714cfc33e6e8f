#include "port/net/LoopbackSocket.h"

#include "LoopbackClient.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using port::LoopbackListener;
using port::LoopbackStream;
using QelTest::Eventually;
using QelTest::LoopbackClient;

class LoopbackSocketTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        listener = LoopbackListener::Open(0);
        ASSERT_TRUE(listener);
        ASSERT_NE(listener->GetPort(), 0);
    }

    // Connects a client and accepts it.
    void Connect()
    {
        client = std::make_unique<LoopbackClient>(listener->GetPort());
        ASSERT_TRUE(client->IsConnected());
        ASSERT_TRUE(Eventually([&] { return (stream = listener->Accept()) != nullptr; }));
    }

    std::unique_ptr<LoopbackListener> listener;
    std::unique_ptr<LoopbackClient> client;
    std::unique_ptr<LoopbackStream> stream;
};

TEST_F(LoopbackSocketTest, AcceptAnswersAtOnceAndAPortHasOneListener)
{
    EXPECT_EQ(listener->Accept(), nullptr);
    EXPECT_EQ(LoopbackListener::Open(listener->GetPort()), nullptr);
    Connect();
    EXPECT_EQ(stream->GetState(), LoopbackStream::State::Connected);
    EXPECT_EQ(stream->GetBytesWaiting(), 0u);
    char byte = 0;
    EXPECT_EQ(stream->Read(&byte, 1), 0);
}

TEST_F(LoopbackSocketTest, BytesTravelBothWays)
{
    Connect();
    client->Send(std::string("\x03\0\0\0go", 6));
    ASSERT_TRUE(Eventually([&] { return stream->GetBytesWaiting() == 6; }));
    uint8_t command[4] = {};
    EXPECT_EQ(stream->Read(command, 4), 4);
    EXPECT_EQ(command[0], 3);
    EXPECT_EQ(stream->GetBytesWaiting(), 2u);

    EXPECT_EQ(stream->Write("frame", 5), 5);
    EXPECT_EQ(client->Receive(5), "frame");
}

TEST_F(LoopbackSocketTest, WritesToAToolThatDoesNotReadNeverBlock)
{
    Connect();
    const std::vector<uint8_t> block(1 << 16);
    int32_t nTaken = 1;
    for (int i = 0; i < 10000 && nTaken > 0; ++i) nTaken = stream->Write(block.data(), uint32_t(block.size()));
    EXPECT_EQ(nTaken, 0);
    stream->WaitWritable(0);
    EXPECT_EQ(stream->GetState(), LoopbackStream::State::Connected);
}

TEST_F(LoopbackSocketTest, AShutConnectionIsClosedOnceItsBytesAreRead)
{
    Connect();
    client->Send("abcd");
    client->Close();
    ASSERT_TRUE(Eventually([&] { return stream->GetBytesWaiting() == 4; }));
    EXPECT_EQ(stream->GetState(), LoopbackStream::State::Connected);
    char bytes[4];
    EXPECT_EQ(stream->Read(bytes, 4), 4);
    EXPECT_EQ(stream->GetState(), LoopbackStream::State::Closed);
}

TEST_F(LoopbackSocketTest, AResetConnectionFailsAndWritingToItRaisesNoSignal)
{
    Connect();
    client->Reset();
    ASSERT_TRUE(Eventually([&] { return stream->GetState() != LoopbackStream::State::Connected; }));
    EXPECT_EQ(stream->GetState(), LoopbackStream::State::Failed);
    EXPECT_EQ(stream->GetState(), LoopbackStream::State::Failed);
    EXPECT_EQ(stream->Write("x", 1), -1);
}

}  // namespace
