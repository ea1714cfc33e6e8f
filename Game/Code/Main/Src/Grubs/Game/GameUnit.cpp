/*
 * Defines the game's unit with its context, lists it with the engine and writes trace lines to the
 * context's information stream.
 */
#include "Grubs/Game/GameUnit.h"

#include "XBase/IXStream.h"

#include <cstring>

namespace {

XUnitContext g_gameUnitContext;

// Not an engine unit: the game logs to its own channel.
XUnit g_gameUnit = {"Game", nullptr, nullptr, &UNITID_Game, 0, &g_gameUnitContext, 0, 0};

}  // namespace

void RegisterGameUnit()
{
    XAutoInit::RegisterUnit(&g_gameUnit);
}

XUnit* GetGameUnit()
{
    return &g_gameUnit;
}

XUnitContext& GetGameUnitContext()
{
    return g_gameUnitContext;
}

void LogGameInfo(const char* pszLine)
{
    // Without a stream the line is dropped; the terminating zero is not written.
    if (IXSequentialStream* pLog = GetGameUnitContext().GetInfoStream())
        pLog->Write(pszLine, static_cast<uint32_t>(std::strlen(pszLine)), nullptr);
}
