#pragma once
// What a body's entity tells others about itself as a crate: whether it is restricted to a team,
// and that team. Creatures ask it of what stands in their way when they step: a crate of their
// own team (or of none) never blocks a step.

#include "XBase/IXUnknown.h"

#include <cstdint>

inline constexpr GUID IID_ICratePayload = QelMakeGuid("{B4E1F0C2-6A7D-4E59-9C38-2F5D0A81C7E4}");

class ICratePayload : public IXUnknown
{
public:
    // Not 0 while only one team may collect the crate.
    virtual uint8_t GetTeamRestriction() = 0;
    // The team the crate belongs to; -1 for none.
    virtual int32_t GetOwningTeam() = 0;
};
