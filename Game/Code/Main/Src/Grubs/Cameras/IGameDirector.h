#pragma once
// What game code asks of the director before the director is in the game: the director service
// implements it and files itself with the object manager under CLSID_GameDirector while it runs;
// callers find it with FindGameService (Grubs/Game/GameServices.h). Without a director the call
// is skipped, and while the AI simulates a shot it is never made. There is one such seam: later
// callers extend it.
//
// Actors are named by their entities' trackable handles.

#include "Grubs/Cameras/PeekPokeData.h"

#include "XBase/IXUnknown.h"

#include <cstdint>

inline constexpr GUID CLSID_GameDirector = QelMakeGuid("{2C61DD46-CD22-4325-AD63-B8EB7AB213E2}");
inline constexpr GUID IID_IGameDirector = QelMakeGuid("{E09CA98D-011A-42FC-B9E6-D251245F3202}");

class IGameDirector : public IXUnknown
{
public:
    // Plays the named scene with its actor and, when not g_NullTrackable, a second actor.
    virtual void PlayScene(const char* pszScene, TrackableHandle actor, TrackableHandle secondActor) = 0;
    // The actor table: an entity in play is listed; one that leaves play is removed.
    virtual void AddActor(TrackableHandle actor) = 0;
    virtual void RemoveActor(TrackableHandle actor) = 0;
    // The actor's entry of the scenes that hold it (-1 for none), and its release from them.
    virtual int32_t FindEntry(TrackableHandle actor) = 0;
    virtual void ReleaseActor(int32_t nEntry) = 0;
    // A creature that is not the active one came to rest.
    virtual void OnActorAtRest(TrackableHandle actor) = 0;
    // Plays the named scene with its actor, a target (g_NullTrackable: none) and an argument text
    // the scene reads (a victory scene's dance).
    virtual void PlaySceneWithArgument(const char* pszScene, TrackableHandle actor, TrackableHandle target,
                                       const char* pszArgument) = 0;
};
