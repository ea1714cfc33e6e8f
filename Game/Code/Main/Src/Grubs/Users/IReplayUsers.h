#pragma once
// What the replay manager needs of the local users: the peep that plays a team, its GUI user,
// its input targets and binders, and the users' per-channel record flags. The user manager
// implements it under CLSID_UserMan; without it no team has a local user, so a recording keeps
// its frame marks and events but no channel changes, and a playback binds nothing.

#include "XBase/IXUnknown.h"

#include <cstdint>

class InputDevice;
class InputTarget;

// The user manager's class id, under which the replay manager looks this interface up.
inline constexpr GUID CLSID_UserMan = QelMakeGuid("{09571CF3-D8A2-4913-AD7D-B78609D54455}");
inline constexpr GUID IID_IReplayUsers = QelMakeGuid("{ACEAA8CB-C956-4294-AB5C-E904F93A3E3B}");

class IReplayUsers : public IXUnknown
{
public:
    // The peep whose input id is this (a team's index); kInvalidPeep (UserMan.h) when none.
    virtual uint32_t FindPeepByInput(uint32_t uInputId) = 0;
    // The peep's GUI user index (0 to 4), -1 when it has none.
    virtual int32_t GetPeepGuiUser(uint32_t uPeep) = 0;
    // The peep's current value of a logical channel.
    virtual float GetChannelValue(uint32_t uPeep, uint32_t uChannel) = 0;
    // Adds or removes one of the targets the peep hands every channel change to.
    virtual void AddInputTarget(uint32_t uPeep, InputTarget* pTarget) = 0;
    virtual void RemoveInputTarget(uint32_t uPeep, InputTarget* pTarget) = 0;
    // Whether the channel's record flag is set.
    virtual bool IsChannelRecorded(uint32_t uChannel) = 0;
    // Pushes a binder on the peep's stack that binds each recorded channel to the action of the
    // same name on the device; PopBinder gives the peep its own bindings back.
    virtual void PushReplayBinder(uint32_t uPeep, InputDevice* pDevice) = 0;
    virtual void PopBinder(uint32_t uPeep) = 0;
};
