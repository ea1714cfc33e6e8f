#pragma once
// A gamer of the platform layer, as match set-up sees it: the 64-bit code that names the gamer on
// every peer, whether the gamer is signed in on this machine, the display name and the crew. The platform
// layer implements it; PlatformRef is the counted reference that team records and schemes keep.

#include "XBase/IXUnknown.h"
#include "XBase/QelPtr.h"
#include "XBase/XString.h"

#include <cstdint>

inline constexpr GUID IID_IPlatformGamer = QelMakeGuid("{77CC0682-3C0E-45D7-89AD-F98359CC08F6}");

class IPlatformGamer : public IXUnknown
{
public:
    virtual uint64_t GetGamerCode() = 0;
    virtual bool IsLocal() = 0;
    virtual XString GetName() = 0;
    // The code of the gamer's crew; 0 for none.
    virtual uint64_t GetCrewCode() = 0;
    // The platform's flag word of the gamer; bit 6 restricts the names shown in a network match
    // to generic ones.
    virtual uint32_t GetFlagWord() = 0;
    // The gamer's session state: 0 while the gamer is current in the session, anything else once
    // the gamer's place in it has gone stale (the player has left).
    virtual uint32_t GetStateValue() = 0;
};

using PlatformRef = QelPtr<IPlatformGamer>;

// Two references name the same gamer when both are present and their codes are equal: peers and
// local users hold different objects for one gamer.
inline bool IsSameGamer(IPlatformGamer* pA, IPlatformGamer* pB)
{
    return pA && pB && pA->GetGamerCode() == pB->GetGamerCode();
}

// The display name; "[Invalid Gamer]" without a gamer.
inline XString GetGamerName(IPlatformGamer* pGamer)
{
    return pGamer ? pGamer->GetName() : XString("[Invalid Gamer]");
}
