/*
 * Checks that a raised error goes to the installed handler, whose result Raise returns, and that
 * the process ends when there is none.
 */
#include "XBase/XErrorHook.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string g_lastMessage;
// Starts at 1, so the 0 expected later proves that the handler stored it.
uint32_t g_lastValue = 1;

HRESULT RememberAndRefuse(XErrorRecord* pRecord)
{
    g_lastMessage = pRecord->pszMessage;
    g_lastValue = pRecord->nValue;
    return E_ABORT;
}

TEST(XErrorHook, HandlerAnswersForTheProgram)
{
    XErrorHook::SetHandler(&RememberAndRefuse);
    EXPECT_EQ(XErrorHook::Raise("Class 'Foo' not in mapping table"), E_ABORT);
    EXPECT_EQ(g_lastMessage, "Class 'Foo' not in mapping table");
    EXPECT_EQ(g_lastValue, 0u);
    XErrorRecord record{"prepared", 0};
    EXPECT_EQ(XErrorHook::Raise(record), E_ABORT);
    EXPECT_EQ(g_lastMessage, "prepared");
    // The handler is shared by the whole process, so it is taken out again.
    XErrorHook::SetHandler(nullptr);
}

TEST(XErrorHookDeathTest, WithoutHandlerTheProgramEnds)
{
    XErrorHook::SetHandler(nullptr);
    // The parent sees only the low eight bits of the exit code.
    EXPECT_EXIT(XErrorHook::Raise("unrecoverable"), ::testing::ExitedWithCode(999 & 0xFF),
                "unrecoverable; no handler takes the error");
}

}  // namespace
