#pragma once
// The game's sound entity, as gadgets and creatures use it: one sound event that it plays and
// stops. The sound library implements it as the class CLSID_BaseSound; a caller makes a sound
// with CreateGameObject (Grubs/Game/GameServices.h) and holds it. Without the class there is no
// sound, and callers skip what they would have played.

#include "XBase/IXUnknown.h"

#include <cstdint>

class AvatarHandle;

inline constexpr GUID CLSID_BaseSound = QelMakeGuid("{C39F5B8C-C3FA-4C9B-ABD6-E482FE5340F5}");
inline constexpr GUID IID_IGameSound = QelMakeGuid("{65C21B4B-C559-4C00-8F23-DC050BE0A92E}");

class IGameSound : public IXUnknown
{
public:
    // Ways to stop: 0 ends the event with its key-off and lets the event go, 1 stops it at once, 2
    // ends it with its key-off when the event has one.
    static constexpr uint32_t kStop_Release = 0;
    static constexpr uint32_t kStop_Now = 1;
    static constexpr uint32_t kStop_KeyOff = 2;

    // The event by name ("Fracas/Weapons/UziFireStop"; at most 63 characters), the sound stopped
    // first. An empty name leaves the sound without a cue.
    virtual void SetEvent(const char* pszEvent) = 0;
    virtual bool HasCue() = 0;
    // Plays the event at the avatar's position.
    virtual void PlayAtAvatar(const AvatarHandle& avatar) = 0;
    // Acts only while the event plays.
    virtual void Stop(uint32_t uMode) = 0;
    virtual bool IsPlaying() = 0;
};
