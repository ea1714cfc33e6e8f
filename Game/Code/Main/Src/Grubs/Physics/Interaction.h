#pragma once
// The lasting record of a contact that an avatar's owner wants to hear about after the step: the
// handlers append one per avatar pair to the chain of the avatar that cares
// (PhysicsMan::AppendInteraction), the owner takes them off with PhysicsMan::PopInteraction. The
// physics manager holds 3000, handed out in order and emptied by the next overlap rebuild.

#include "Grubs/Physics/AvatarHandle.h"

#include "XMath/XVector2.h"

#include <cstdint>

struct Penetration;

struct Interaction
{
    XVector2f m_vPoint = {0.0f, 0.0f};
    // Unit normal from the first avatar towards the second.
    XVector2f m_vNormal = {0.0f, 0.0f};
    // Relative normal speed, positive when approaching.
    float m_fSpeed = 0.0f;
    // The appender's value, unchanged.
    int32_t m_nValue = 0;
    // Next interaction of the same chain; -1 ends it.
    int32_t m_nNext = -1;
    // The record's subject and partner, with the keys current when appended.
    AvatarHandle m_First;
    AvatarHandle m_Second;
    // Second ident << 16 | first ident.
    uint32_t m_uPairKey = 0;
};

// How a new contact meets an interaction of the same pair: 0 overwrites it, 1 keeps it and drops
// the contact, anything else looks further along the chain.
using InteractionMergeFn = int32_t (*)(const Penetration& record, const Interaction& existing);

// The latest contact of a pair wins.
int32_t ReplaceInteraction(const Penetration& record, const Interaction& existing);
// The fastest contact of the step stays; the first on a tie.
int32_t KeepStrongerInteraction(const Penetration& record, const Interaction& existing);
