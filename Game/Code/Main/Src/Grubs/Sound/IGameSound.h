#pragma once
// How game code reaches the game's sound side before it is in the program: the sound entity
// (one playing event that follows a point, made by class identifier) and the sound manager's
// service (one-shot events and speech lines). The sound library implements both: its sound
// entity class registers under CLSID_BaseSound, and its sound manager files itself with the object
// manager under IID_IGameSoundMan while it runs (RegisterInstance when made, RevokeInstance when
// it stops). Until then there is no sound: CreateGameSound answers null and FindGameSoundMan null,
// and callers hold null sounds and play nothing.
//
// Nothing here is simulation: no sound call may change what a match does.

#include "Grubs/Game/GameServices.h"

#include "XBase/IXUnknown.h"
#include "XBase/QelPtr.h"
#include "XMath/XVector3.h"

#include <cstdint>

inline constexpr GUID CLSID_BaseSound = QelMakeGuid("{C39F5B8C-C3FA-4C9B-ABD6-E482FE5340F5}");
inline constexpr GUID IID_IGameSound = QelMakeGuid("{1E050C42-C5BB-49EE-A163-55469857C72C}");
inline constexpr GUID IID_IGameSoundMan = QelMakeGuid("{CDC411E2-DA39-4C5A-8048-0AE883353566}");

class IGameSound : public IXUnknown
{
public:
    // Stop modes: at once (the instance released), through the instance's own stop (it may fade
    // out), or only when the instance reports that it may stop.
    static constexpr uint32_t kStop_Now = 0;
    static constexpr uint32_t kStop_Fade = 1;
    static constexpr uint32_t kStop_WhenAllowed = 2;

    // Starts the new entity, adds it under the task tree's root and sets its event ("" allowed).
    virtual void Launch(const char* pszEvent) = 0;
    // Takes the entity out of the task tree; the owner then drops its reference.
    virtual void Destroy() = 0;
    // Stops the sound and stores the event name (at most 63 characters).
    virtual void SetSoundId(const char* pszEvent) = 0;
    // Starts the event at the point; with bFollow the sound keeps to the point it is moved to.
    virtual void PlayAt(const XVector3f& position, bool bFollow) = 0;
    // Moves a playing sound.
    virtual void SetPosition(const XVector3f& position) = 0;
    virtual void Stop(uint32_t uMode) = 0;
    virtual bool IsPlaying() = 0;
};

class IGameSoundMan : public IXUnknown
{
public:
    // Plays an event once at a point with named parameters; nothing while the AI simulates.
    virtual void PlaySound(const char* pszEvent, const XVector3f& position, uint32_t uParameters,
                           const char* const* ppszNames, const float* pfValues) = 0;
    // Plays a line of a team's speech bank, spoken by the round's creature nGrub.
    virtual void PlaySpeech(const char* pszSpeechBank, const char* pszLine, int32_t nGrub) = 0;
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
