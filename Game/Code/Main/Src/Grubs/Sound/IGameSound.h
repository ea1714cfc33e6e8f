#pragma once
// How game code reaches the game's sound side before it is in the program: the sound entity
// (one sound event that it plays, moves and stops, made by class identifier) and the sound
// manager's service (one-shot events and speech lines). The sound library implements both: its
// sound entity class registers under CLSID_BaseSound, and its sound manager files itself with the
// object manager under IID_IGameSoundMan while it runs (RegisterInstance when made,
// RevokeInstance when it stops). Until then there is no sound: CreateGameSound answers null and
// FindGameSoundMan null, and callers hold null sounds and skip what they would have played.
//
// Nothing here is simulation: no sound call may change what a match does.

#include "Grubs/Game/GameServices.h"

#include "XBase/IXUnknown.h"
#include "XBase/QelPtr.h"
#include "XMath/XVector3.h"

#include <cstdint>

class AvatarHandle;

inline constexpr GUID CLSID_BaseSound = QelMakeGuid("{C39F5B8C-C3FA-4C9B-ABD6-E482FE5340F5}");
inline constexpr GUID IID_IGameSound = QelMakeGuid("{65C21B4B-C559-4C00-8F23-DC050BE0A92E}");
inline constexpr GUID IID_IGameSoundMan = QelMakeGuid("{CDC411E2-DA39-4C5A-8048-0AE883353566}");

class IGameSound : public IXUnknown
{
public:
    // Ways to stop, each acting only while the event plays: at once, the event instance released;
    // through the instance's own stop, which may fade out; with the event's key-off (at once when
    // the event has none).
    static constexpr uint32_t kStop_Now = 0;
    static constexpr uint32_t kStop_Fade = 1;
    static constexpr uint32_t kStop_KeyOff = 2;

    // Starts the new entity, adds it under the task tree's root and sets its event ("" allowed).
    virtual void Launch(const char* pszEvent) = 0;
    // Takes the entity out of the task tree; the owner then drops its reference.
    virtual void Destroy() = 0;
    // Stops the sound and stores the event name ("Fracas/Weapons/UziFireStop"; at most 63
    // characters). An empty name leaves the sound without a cue.
    virtual void SetSoundId(const char* pszEvent) = 0;
    virtual bool HasCue() = 0;
    // Starts the event at the point; with bFollow the sound keeps to the point it is moved to.
    virtual void PlayAt(const XVector3f& position, bool bFollow) = 0;
    // Starts the event at the avatar's position.
    virtual void PlayAtAvatar(const AvatarHandle& avatar) = 0;
    // Moves a playing sound.
    virtual void SetPosition(const XVector3f& position) = 0;
    virtual void Stop(uint32_t uMode) = 0;
    virtual bool IsPlaying() = 0;
    // The index of a parameter of the event (-1 when it has none of that name), and a value for
    // it; an index below 0 changes nothing.
    virtual int32_t GetParameterIndex(const char* pszName) = 0;
    virtual void SetParameter(int32_t nIndex, float fValue) = 0;
};

class IGameSoundMan : public IXUnknown
{
public:
    // Plays an event once at a point with named parameters; nothing while the AI simulates.
    virtual void PlaySound(const char* pszEvent, const XVector3f& position, uint32_t uParameters,
                           const char* const* ppszNames, const float* pfValues) = 0;
    // Plays a line of a team's speech bank, spoken by the round's creature nGrub.
    virtual void PlaySpeech(const char* pszSpeechBank, const char* pszLine, int32_t nGrub) = 0;
    // Plays a sound-bank sound once where the turn's camera looks.
    virtual void PlayAtTurnPosition(const char* pszEvent) = 0;
};

// A new sound entity with its event, launched; null while no sound entity class is registered.
inline QelPtr<IGameSound> CreateGameSound(const char* pszEvent)
{
    QelPtr<IGameSound> pSound = CreateGameObject<IGameSound>(CLSID_BaseSound, IID_IGameSound);
    if (pSound) pSound->Launch(pszEvent);
    return pSound;
}

// The running sound manager's service, or null.
inline QelPtr<IGameSoundMan> FindGameSoundMan()
{
    return FindGameService<IGameSoundMan>(IID_IGameSoundMan, IID_IGameSoundMan);
}
