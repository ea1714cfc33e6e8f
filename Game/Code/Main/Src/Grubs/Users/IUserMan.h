#pragma once
// What match set-up uses of the local users: the seven user slots (peeps), each with its gamer,
// the saved team (sibling) it plays and the GUI user it is mapped to. The users library
// implements it as the class CLSID_UserMan; without it every question answers "no peep".

#include "Grubs/Users/Sibling.h"
#include "Grubs/Users/UserMan.h"

#include "XBase/IXUnknown.h"

#include <cstdint>
#include <vector>

inline constexpr GUID CLSID_UserMan = QelMakeGuid("{09571CF3-D8A2-4913-AD7D-B78609D54455}");
inline constexpr GUID IID_IUserMan = QelMakeGuid("{60A926B5-8862-4E9E-9502-675A6EFC07FA}");

// The peep index that names no local user.
inline constexpr uint32_t kNoPeep = 100;

class IUserMan : public IXUnknown
{
public:
    // Sets or clears the block flag of the players' game input actions (camera, movement, aiming,
    // fuse, target, jump, equipment panel, firing, gadget toggles, pointer and chat): a blocked
    // action reads as 0 for every user. A script's camera lock holds them.
    virtual void BlockGameActions() = 0;
    virtual void UnblockGameActions() = 0;
    // The gamer of a peep; null for an unused slot or an index of kMaxPeeps or more.
    virtual PlatformRef GetPeepGamer(uint32_t uPeepIndex) = 0;
    // The peep's gamer and the sibling slot it currently plays; invalid when it has none.
    virtual Sibling GetPeepSibling(uint32_t uPeepIndex) = 0;
    // The peep whose gamer (by code) and sibling slot are the sibling's; kNoPeep when none.
    virtual uint32_t PeepOfSibling(const Sibling& sibling) = 0;
    // The gamer and sibling slot of the peep whose gamer has this gamer's code; invalid when none.
    virtual Sibling SiblingOfGamer(IPlatformGamer* pGamer) = 0;
    // Points the peep that plays OldSibling at NewSibling.
    virtual void SetPeepSibling(const Sibling& OldSibling, const Sibling& NewSibling) = 0;
    // The gamer and sibling slot of the peep mapped to the GUI user; slot -1 when none.
    virtual Sibling GuiUserToGamerAndSlot(uint32_t uGuiUser) = 0;

    // ---- Peeps and the teams of a match ----------------------------------------------------
    // The peeps mapped to GUI users, in GUI-user order.
    virtual void GetGuiUsers(std::vector<uint32_t>& Peeps) = 0;
    // The team a peep plays; ~0u for none.
    virtual uint32_t MapUserToTeam(uint32_t uPeepIndex) = 0;
    // Gives the peep a team (~0u: none); the input id of a peep is its team.
    virtual void SetPeepTeam(uint32_t uPeepIndex, uint32_t uTeamIndex) = 0;
    // Makes the users' input follow the peeps' teams.
    virtual void ApplyTeamMapping() = 0;
    // A guest peep in the first free slot (itself a GUI user); kNoPeep when every slot is taken.
    virtual uint32_t AddGuestPeep() = 0;
    virtual void RemovePeep(uint32_t uPeepIndex) = 0;
    // The peep whose input id is the value; kNoPeep when none.
    virtual uint32_t FindPeepByInput(uint32_t uInputId) = 0;
    // The gamer (rival record) of the peep whose input id is the value; null when none.
    virtual PlatformRef FindGamerByInput(uint32_t uInputId) = 0;
    // The primary peep; -1 while unset.
    virtual int32_t GetPrimaryPeep() = 0;
};
