#pragma once
// What the match's tallies use of the achievements: running the check of one achievement for a
// gamer (the checks read the tally manager's team queries). The progress library implements it as
// the class CLSID_Achievements; without it no check runs.

#include "Grubs/Online/PlatformGamer.h"

#include "XBase/IXUnknown.h"

#include <cstdint>

inline constexpr GUID CLSID_Achievements = QelMakeGuid("{0E02FD63-43BB-43E4-8166-EC0D7B4F98EC}");
inline constexpr GUID IID_IAchievements = QelMakeGuid("{DE6C35EE-2246-48B5-968F-9DA7668FCE54}");

class IAchievements : public IXUnknown
{
public:
    virtual void CheckAchievement(const QelPlatform::Gamer& pGamer, uint32_t uAchievement) = 0;
};
