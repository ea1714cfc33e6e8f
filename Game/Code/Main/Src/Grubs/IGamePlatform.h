#pragma once
// What match set-up uses of the game's side of the platform layer: the gamers of the current
// online session, in session order. The platform library implements it as the class
// CLSID_GamePlatform; without it there is no session.

#include "Grubs/IPlatformGamer.h"

#include "XBase/IXUnknown.h"

#include <vector>

inline constexpr GUID CLSID_GamePlatform = QelMakeGuid("{14F204D4-29EB-423D-9AFF-0895CE02EB60}");
inline constexpr GUID IID_IGamePlatform = QelMakeGuid("{400BF4CD-9123-407F-9E79-911A1A2585AB}");

class IGamePlatform : public IXUnknown
{
public:
    // False, with the list left alone, when there is no current session.
    virtual bool CollectSessionGamers(std::vector<PlatformRef>& Gamers) = 0;
};
