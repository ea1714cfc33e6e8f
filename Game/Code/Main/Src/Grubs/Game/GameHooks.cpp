/*
 * Keeps the one hook table and skips calls through its null entries.
 */
#include "Grubs/Game/GameHooks.h"

GameHooks& GetGameHooks()
{
    static GameHooks s_hooks;
    return s_hooks;
}

namespace GameHook {

void Call(void (*pfn)())
{
    if (pfn) pfn();
}

bool Ask(bool (*pfn)())
{
    return pfn ? pfn() : false;
}

}  // namespace GameHook
