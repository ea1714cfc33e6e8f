#include "app/ApplicationMessages.h"
#include "app/Message.h"

#include <gtest/gtest.h>

namespace {

struct FakeApplication
{
    static HRESULT Handle(void* pApplication, Message* pMsg)
    {
        auto* self = static_cast<FakeApplication*>(pApplication);
        self->lastKind = pMsg->GetKind();
        return self->result;
    }
    uint16_t lastKind = 0;
    HRESULT result = 1;
};

TEST(ApplicationMessagesTest, OnlyTheRegisteredApplicationHearsAndUnregistersItself)
{
    FakeApplication first, second;
    Message quit(kMsgAppQuit);
    EXPECT_EQ(SendApplicationMessage(&quit), S_OK) << "nobody listens yet";

    RegisterApplicationMessageHandler(&FakeApplication::Handle, &first);
    RegisterApplicationMessageHandler(&FakeApplication::Handle, &second);
    second.result = 5;
    EXPECT_EQ(SendApplicationMessage(&quit), 5);
    EXPECT_EQ(second.lastKind, kMsgAppQuit);
    EXPECT_EQ(first.lastKind, 0);
    EXPECT_EQ(SendApplicationMessage(nullptr), S_OK) << "no message, no call";

    UnregisterApplicationMessageHandler(&first);
    EXPECT_EQ(GetRegisteredApplication(), &second) << "another application's leaving changes nothing";
    UnregisterApplicationMessageHandler(&second);
    EXPECT_EQ(GetRegisteredApplication(), nullptr);
    EXPECT_EQ(SendApplicationMessage(&quit), S_OK);
}

}  // namespace
