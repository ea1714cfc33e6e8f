#pragma once
// A reference to one of the teams saved by a local gamer: the gamer and the team's index in the
// gamer's sibling list. Team records remember the sibling they were made from, guests the sibling
// of the person who brought them, and the user data cache finds the local user (peep) that
// currently uses one. A copy holds its own reference to the gamer.

#include "Grubs/Online/PlatformGamer.h"

#include <cstdint>

class Sibling
{
public:
    // No gamer, index -1: invalid.
    Sibling() = default;
    Sibling(const QelPlatform::Gamer& pGamer, int32_t nIndex);

    bool IsValid() const { return m_Gamer && m_Index != -1; }

    // The same team: both have gamers with equal codes, and the indices are equal. Two invalid
    // siblings are therefore never the same team.
    bool operator==(const Sibling& other) const;

    // Lets the gamer go; index -1.
    void Reset();

    // 0 resets the sibling; any other value is reported ("Val == 0") and changes nothing.
    Sibling& operator=(int32_t Val);

    const QelPlatform::Gamer& GetGamer() const { return m_Gamer; }
    int32_t GetIndex() const { return m_Index; }

private:
    QelPlatform::Gamer m_Gamer;
    int32_t m_Index = -1;
};
