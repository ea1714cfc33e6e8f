#pragma once
// The name filter: checks the creature names of a team that another player of an online match
// brought, through the platform's text check ("PortalTextVerify"), and gives each refused creature
// a harmless display name from the string table ("Gui.Common.NaughtyGrubName<slot>"). Only the
// display name (UserGrubEntry::m_SafeName) changes, so Forget can clear it again. One check is in
// flight at a time; the screens poll it every frame.
//
// Entries are kept by the owner's 64-bit gamer code and the team is found in the online team
// cache (FeOnlineCache::FindTeam) each time it is written: the cache's records move as teams come
// and go, so no pointer to one is ever kept. A team gone meanwhile takes its entry with it.
// Main thread only; module state.

#include "QelPlatform/DataPage.h"
#include "QelPlatform/Gamer.h"

#include "XBase/Result.h"

#include <cstdint>
#include <vector>

class UserTeamData;

namespace FeBowdleriser {

// Starts a check of the team's creature names (the display name where one is set, else the
// name). While another is in flight it reports "FeBowdleriser is busy. Come back later" and does
// nothing else.
void Request(const QelPlatform::Gamer& owner, const UserTeamData& team);
// kResult_Failure with no check in flight; else the check's state, kResult_Success once its
// answer is applied and the owner's entry kept (one per owner).
QelResult Poll();
// Clears the display names the owner's check set and drops the owner's entry; an owner without
// one changes nothing.
void Forget(const QelPlatform::Gamer& owner);
bool IsBusy();
bool HasEntries();
// The slots the answer's "TextVerify" pages refuse ("Pass" false), within both counts and the
// eight slots of a team.
std::vector<uint32_t> RefusedSlots(const std::vector<QelPlatform::DataPage>& answer, uint32_t uChecked);
// No check and no entries (tests).
void Reset();

}  // namespace FeBowdleriser
