#pragma once
// The kinds of round and of sudden death that a scheme chooses. The numbers are stored in match
// specifications.

#include <cstdint>

enum eRoundType : uint32_t
{
    kRoundType_Deathmatch = 0,
    kRoundType_Vuzoz = 1,
    kRoundType_Racing = 2,
    kRoundType_Classic = 3,
    kRoundTypeMax = 4,  // also "no type"
};

enum eSuddenDeathType : uint32_t
{
    kSuddenDeath_Both = 0,  // the water rises and health falls
    kSuddenDeath_Water = 1,
    kSuddenDeath_Health = 2,
    kSuddenDeath_None = 3,
};
