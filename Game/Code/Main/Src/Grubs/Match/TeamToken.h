#pragma once
// The key of a team in the user data cache: the local user slot (peep) whose working team it is,
// or the index of a computer team in the AI stable. Both words are compared together.
//
//   person:  (peep, -1)           computer team:  (0xFFFFFFFF, AI index)
//
// The checked accessors are part of the cache (UserDataCache.cpp) and report under its name.

#include "Grubs/Online/PlatformGamer.h"
#include "Grubs/Users/UserMan.h"

#include <cstdint>

struct TeamToken
{
    TeamToken() = default;
    TeamToken(uint32_t uPeepIndex, int32_t nAIIndex) : m_PeepIndex(uPeepIndex), m_AIIndex(nAIIndex) {}

    bool IsAI() const { return m_AIIndex != -1; }

    // The peep; an AI token is reported ("!IsAI()") and answers its word all the same.
    uint32_t GetPeep() const;
    // The peep's gamer (null without one); an AI token is reported as by GetPeep.
    QelPlatform::Gamer GetGamer() const;

    // The peep in the high word, the AI index in the low one.
    uint64_t GetPacked() const
    {
        return (uint64_t{m_PeepIndex} << 32) | static_cast<uint32_t>(m_AIIndex);
    }

    bool operator==(const TeamToken& other) const = default;

    uint32_t m_PeepIndex = kInvalidPeep;
    int32_t m_AIIndex = -1;
};
