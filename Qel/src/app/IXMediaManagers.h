#pragma once
// The engine's audio manager with its sound instances, music instances and listener; what the
// application base uses of the movie manager (start-up and the per-frame update); what the game's
// in-game time uses of the live particle effects. The media library implements them; the
// application's own tests, which cannot link it, register doubles under the class identifiers.

#include "XBase/IXSerializable.h"
#include "XMath/XMatrix4.h"
#include "XMath/XVector3.h"

#include <cstdint>

inline constexpr GUID CLSID_XAudioManager = QelMakeGuid("{4D84B9A9-5D99-468C-A5CF-CE0344A0128F}");
inline constexpr GUID CLSID_XMovieManager = QelMakeGuid("{43969D97-60AA-4C5E-B2F6-A9F30C82A944}");
// The live particle effects: the media library registers their one instance under it.
inline constexpr GUID CLSID_XParticleEffects = QelMakeGuid("{F57CA60C-35A7-49C4-B075-3D3B80304C83}");

inline constexpr GUID IID_IXAudioManager = QelMakeGuid("{D340ABE8-0D19-457D-85BE-26FFB4DE1DBC}");
inline constexpr GUID IID_IXSoundInstance = QelMakeGuid("{2217CF25-CF9B-41CA-85BF-E741702B0A01}");
inline constexpr GUID IID_IXMusicInstance = QelMakeGuid("{B174330D-C7B0-4123-B08D-C237B9382213}");
inline constexpr GUID IID_IXListener = QelMakeGuid("{3858A289-E80B-412D-8755-7168DAC79B0E}");
inline constexpr GUID IID_IXMovieManager = QelMakeGuid("{FB7ACA12-27D5-47EC-A1FE-9334B3F9FC3C}");
inline constexpr GUID IID_IXParticleEffects = QelMakeGuid("{9E2053FC-FEE3-4DC1-8ECB-28EC5F2D5F07}");

// The sound categories of the event description, by index. "master" scales all the others.
enum AudioCategory : uint32_t
{
    kAudioCategory_SFX = 0,
    kAudioCategory_AmbientEffect = 1,
    kAudioCategory_Music = 2,
    kAudioCategory_Speech = 3,
    kAudioCategory_Custom = 4,
    kAudioCategory_Master = 5,
    kAudioCategory_Frontend = 6,
    kAudioCategory_SampleSpeech = 7,
    kAudioCategoryCount = 8,
};

// Called while a group loads, so that a loading screen keeps moving.
using AudioLoadPump = void (*)();

class IXSoundInstance;
class IXMusicInstance;
class IXListener;

// The engine's one gateway to sound: the event description and its groups, sound and music
// instances made from events by name, fire-and-forget events, category volumes and pauses, the
// listener, reverb, the lip-sync tables of the loaded groups and the voices of voice chat.
// Results are 0 for success and negative for failure unless an operation says otherwise.
// Before StartUp nothing plays: the operations that say so answer as stated, the others fail.
class IXAudioManager : public IXTypedObject
{
public:
    // Makes the listener, frees every group slot, sets every category volume to 1 and every
    // voice slot free.
    virtual HRESULT Initialise() = 0;
    // Unloads every group, closes every voice, detaches every live sound and music instance (they
    // answer as instances without an event from then on) and stops the output.
    virtual HRESULT Shutdown() = 0;
    // Advances every playing event by the step and mixes exactly the step's frames into the
    // output; hands the listener to the mixer first. Does nothing once shutdown has begun.
    virtual HRESULT Update(uint32_t uStepMs) = 0;

    // Category operations take an AudioCategory; an index outside it names no category.
    virtual HRESULT StopCategory(uint32_t uCategory) = 0;
    // Every live sound instance, oldest first.
    virtual HRESULT StopAllSounds() = 0;
    virtual HRESULT PauseCategory(uint32_t uCategory) = 0;
    virtual HRESULT PauseAllSounds() = 0;
    virtual HRESULT ResumeCategory(uint32_t uCategory) = 0;
    virtual HRESULT ResumeAllSounds() = 0;

    // A new instance of the event by its full path ("Fracas/Weapons/Explosion"), replacing what
    // *ppInstance held. E_FAIL and a null output for an unknown event or one whose group is not
    // loaded; before StartUp 0 with the output untouched.
    virtual HRESULT CreateSoundInstance(const char* pszEvent, IXSoundInstance** ppInstance) = 0;
    // Starts a new instance of the event at the position with the named parameters set (unknown
    // names skipped) and lets it go; it is freed when it ends. The volume has no effect. Answers
    // whether the event started; the length in ms (-1 endless, 0 unknown) when asked for.
    virtual HRESULT PlayEvent(const char* pszEvent, const XVector3f& position, float fVolume, uint32_t uParameterCount,
                              const char* const* ppszNames, const float* pfValues, int32_t* pnLengthMs) = 0;
    // Stops every playing instance of the event with its fade-out; E_FAIL for an unknown event.
    virtual HRESULT StopEvent(const char* pszEvent) = 0;
    // The instance's Stop; E_FAIL for null.
    virtual HRESULT StopInstance(IXSoundInstance* pInstance) = 0;
    // A new instance of the music cue, replacing what *ppInstance held. The instance is handed
    // out even for an unknown cue, with E_FAIL. Before StartUp 0 with the output untouched.
    virtual HRESULT CreateMusicInstance(uint32_t uCueId, IXMusicInstance** ppInstance) = 0;
    // No reference added.
    virtual IXListener* GetListener() = 0;

    // Volumes 0 to 1. A change of 0.01 or less is neither applied nor stored; before StartUp the
    // volume is only stored. E_INVALIDARG for an index outside the categories.
    virtual HRESULT SetCategoryVolume(uint32_t uCategory, float fVolume) = 0;
    // The stored volume; 0 outside the categories.
    virtual float GetCategoryVolume(uint32_t uCategory) = 0;

    // Loads the group's sounds (blocking; the load pump runs meanwhile) into one of 16 slots.
    // 0 when loaded or already loaded, 1 when the description has no such group, E_FAIL before
    // StartUp, with every slot taken or when the load does not end. The priority is not used.
    virtual HRESULT LoadGroup(const char* pszGroup, uint32_t uPriority) = 0;
    virtual HRESULT UnloadGroup(const char* pszGroup) = 0;
    // False before StartUp.
    virtual bool IsGroupLoaded(const char* pszGroup) = 0;
    virtual HRESULT UnloadAllGroups() = 0;
    // Whether an instance of the event can be made now: the event is known and its group loaded.
    virtual bool EventExists(const char* pszEvent) = 0;

    // Opens the output and starts the event system. Succeeds with the null output when no other
    // can be opened.
    virtual HRESULT StartUp() = 0;
    // Reads the event description (its name under the media path); an unreadable one leaves the
    // project empty.
    virtual HRESULT LoadProject(const char* pszFileName) = 0;
    // Whether the description that was read names this project ("Fracas").
    virtual bool IsProjectLoaded(const char* pszProject) = 0;
    // Where the description and the sound files are opened ("audio:/PC/"). Lip-sync tables are
    // looked up in the folder above. Does nothing before StartUp.
    virtual HRESULT SetMediaPath(const char* pszPath) = 0;
    // Bytes of decoded sound held now and at most so far.
    virtual HRESULT GetMemoryStats(uint64_t* pnCurrent, uint64_t* pnMaximum, bool bBlocking) = 0;

    // The lip-sync id of a variation of the instance's event, from the table of the group that
    // holds it: 0 found, 1 when the instance has no event, E_FAIL otherwise (the id is then -1).
    virtual HRESULT GetLipSyncId(IXSoundInstance* pInstance, uint32_t uVariation, int32_t* pnId) = 0;

    // Voice chat: one voice per remote talker (8 at most), fed 16-bit mono PCM as it arrives.
    virtual HRESULT OpenVoice(int32_t nTalker, int32_t nHead, uint32_t uSampleRate) = 0;
    virtual void SetVoiceMuted(int32_t nTalker, bool bMuted) = 0;
    virtual void SetVoiceRouting(int32_t nSourceTalker, int32_t nTargetTalker, bool bAudible) = 0;
    // 0 when every byte fitted; a positive value when no voice has the talker.
    virtual HRESULT WriteVoice(int32_t nTalker, const void* pData, uint32_t uBytes) = 0;
    virtual void SetVoiceVolume(int32_t nTalker, float fVolume) = 0;
    virtual void SetVoiceMasterVolume(float fVolume) = 0;
    virtual void CloseVoice(int32_t nTalker) = 0;

    virtual void SetAudioAsserts(bool bEnabled) = 0;
    virtual bool GetAudioAsserts() = 0;
    // Selects a reverb preset of the description for the surroundings; the empty name switches
    // reverb off. E_FAIL (and reverb off) for an unknown preset or before StartUp.
    virtual HRESULT SetReverb(const char* pszPreset) = 0;
    virtual void SetLoadPump(AudioLoadPump pfnPump) = 0;

    // Places the listener: its position, the direction it faces and its up vector.
    virtual void SetListener(const XVector3f& position, const XVector3f& forward, const XVector3f& up) = 0;
};

// One playable event. Without an event (an instance made by class id, or one that outlived the
// manager's shutdown) every operation answers E_FAIL, 0, false or -1 as it says, and changes
// nothing.
class IXSoundInstance : public IXTypedObject
{
public:
    // Starts the event; picks a variation of a multi-variation event and looks up its lip-sync id.
    virtual HRESULT Play() = 0;
    // Stops at once.
    virtual HRESULT StopNow() = 0;
    // Stops with the event's fade-out.
    virtual HRESULT Stop() = 0;
    virtual HRESULT Pause() = 0;
    virtual HRESULT Resume() = 0;
    virtual bool IsPlaying() = 0;
    // True without an event.
    virtual bool IsPaused() = 0;
    // Whether the event plays until it is stopped.
    virtual bool IsLooping() = 0;
    // The id Play found, -1 before; E_FAIL when it is -1.
    virtual HRESULT GetLipSyncId(int32_t* pnId) = 0;
    // bThisInstance false sets the event's own value, for every instance of it.
    virtual HRESULT SetVolume(float fVolume, bool bThisInstance) = 0;
    virtual float GetVolume(bool bThisInstance) = 0;
    // The flag is not used.
    virtual HRESULT SetPosition(const XVector3f& position, bool bThisInstance) = 0;
    virtual XVector3f GetPosition() = 0;
    // Pitch is a factor on the playback rate, 1 as recorded.
    virtual HRESULT SetPitch(float fPitch, bool bThisInstance) = 0;
    virtual float GetPitch(bool bThisInstance) = 0;
    // The length in ms of what Play plays; -1 for an event of endless length, 0 when unknown.
    virtual int32_t GetLengthMs() = 0;
    // The index of the event parameter of that name (byte-wise), -1 when none.
    virtual int32_t FindParameter(const char* pszName) = 0;
    virtual HRESULT SetParameterByIndex(int32_t nIndex, float fValue) = 0;
    virtual HRESULT SetParameter(const char* pszName, float fValue) = 0;
    // 0 when the parameter is missing.
    virtual float GetParameterByIndex(int32_t nIndex) = 0;
    virtual float GetParameter(const char* pszName) = 0;
    virtual bool Is3D() = 0;
    // Lets the event's primary parameter past its key-off point: a sustained sound plays on to
    // its end.
    virtual HRESULT KeyOff() = 0;
};

// One prepared cue of the music: Play begins it, Stop ends it and lets the cue go, so a stopped
// instance answers E_FAIL from then on.
class IXMusicInstance : public IXTypedObject
{
public:
    virtual HRESULT Play() = 0;
    virtual HRESULT Stop() = 0;
    virtual bool IsPlaying() = 0;
};

// The 3-D ear, with an engine camera that looks from its position along its forward vector.
// The set operations, GetOrientation and GetVelocity answer E_FAIL after doing their work.
class IXListener : public IXTypedObject
{
public:
    virtual HRESULT SetPosition(const XVector3f& position) = 0;
    virtual HRESULT SetOrientation(const XVector3f& forward, const XVector3f& up) = 0;
    // Stored only: the mixer has no use for it.
    virtual HRESULT SetVelocity(const XVector3f& velocity) = 0;
    virtual HRESULT GetPosition(XVector3f* pPosition) = 0;
    virtual HRESULT GetOrientation(XVector3f* pForward, XVector3f* pUp) = 0;
    virtual HRESULT GetVelocity(XVector3f* pVelocity) = 0;
    // The camera's view matrix.
    virtual const XMatrix4f& GetViewMatrix() = 0;
};

// One movie program-wide, shown in a render instance the manager is given at start.
class IXMovieManager : public IXUnknown
{
public:
    virtual HRESULT Initialise(uint32_t uArgument) = 0;
    // Starts the manager on the render instance that shows the frames.
    virtual HRESULT Initialise(IXUnknown* pRenderInstance) = 0;
    virtual HRESULT Update(uint32_t uStepMs) = 0;
    // Two option flags for the next play; a looping list starts again after its last movie.
    virtual void SetOptions(uint8_t uSecondOption, uint8_t uLoop) = 0;
    // Plays one movie (the player appends the file extension) and marks the manager playing.
    virtual HRESULT Play(const char* pszPath, uint32_t uFrameWidth, uint32_t uFrameHeight, float fVolume) = 0;
    // Plays the paths one after the other.
    virtual HRESULT PlayList(uint32_t uCount, const char* const* ppszPaths, uint32_t uFrameWidth, uint32_t uFrameHeight,
                             float fVolume) = 0;
    // Stops the player and clears the playing mark.
    virtual void Stop() = 0;
    // Whether a movie still plays, and whether the one playing may be cut short by the player.
    virtual bool IsPlaying() = 0;
    virtual bool CanSkip() = 0;
};

// Every live particle effect keeps a pause count; an effect with a count above 0 stands still.
class IXParticleEffects : public IXUnknown
{
public:
    // Every live effect's count rises by one.
    virtual void RaisePauseCounts() = 0;
    // Every live effect's count that is above 0 drops by one.
    virtual void LowerPauseCounts() = 0;
};
