#pragma once
// The director: it plays the reaction scenes and cut-scenes of a match. Game code asks for a scene
// by category with the actor it is about; the director picks a scene of the category from the
// scene library (SceneLibrary.h), casts a registered actor for each of its tracks (casting:
// DirectorCasting.cpp) and runs the tracks' timed events on its logical update (DirectorEvents.cpp):
// pokes into the actors, camera requests, fades, narration, sounds, HUD commentary and subtitles,
// input holds. It talks to actors only through trackable peeks and pokes; it is itself an actor of
// type 7.
//
// Live run (5268 bytes, then the task flag): the held shake, lock and zoom request ids (-1 none),
// the registered actors (512), 20 play slots and the play counter. The library, the pools and
// the interview record are outside it: every peer loads the same library. A restored run is
// refused whole unless every index in it names something of the loaded library.
//
// Casting reads only state that is equal on every peer and in a replay: no graphical answer (the
// on-screen bit counts as passed; the turn's camera position is no comment to casting), pools in
// registration order and then the logical shuffle, slot time in 33 ms steps.

#include "Grubs/Cameras/ActorList.h"
#include "Grubs/Cameras/ActorState.h"
#include "Grubs/Cameras/SceneLibrary.h"
#include "Grubs/Flow/RoundClassIds.h"
#include "Grubs/Game/TaskObject.h"
#include "Grubs/Game/Trackable.h"

#include "XBase/QelLiveLevel.h"

#include <cstddef>
#include <cstdint>

namespace QelScript {
class Datum;
class Stack;
class Store;
}  // namespace QelScript

// One playing scene.
struct SceneSlot
{
    static constexpr uint32_t kTracks = 16;

    int32_t m_nScene;                // index under "SceneData"; -1: free
    uint32_t m_uFirstTrack;          // child position of the first "Track"
    uint32_t m_uTrackCount;
    int32_t m_anCursor[kTracks];     // child position of each track's next event; -1 done
    uint32_t m_uTime;                // ms since the start, in 33 ms steps
    uint32_t m_uPriority;
    uint32_t m_uCategory;            // 1: a cut-scene
    uint8_t m_bSkip;
    uint8_t m_bSkippable;
    uint8_t m_Pad[2];                // always 0
    ActorList<kTracks> m_Cast;       // by track; g_NullTrackable for a track that found nobody
};

static_assert(sizeof(SceneSlot) == 160 && offsetof(SceneSlot, m_anCursor) == 12 && offsetof(SceneSlot, m_uTime) == 76 &&
                  offsetof(SceneSlot, m_bSkip) == 88 && offsetof(SceneSlot, m_Pad) == 90 && offsetof(SceneSlot, m_Cast) == 92,
              "a play slot keeps its field order");

struct DirectorLive
{
    static constexpr uint32_t kSlots = 20;
    static constexpr uint32_t kActors = 512;

    int32_t m_nShakeRequest;
    int32_t m_nLockRequest;
    int32_t m_nZoomRequest;
    ActorList<kActors> m_Actors;
    SceneSlot m_Slots[kSlots];
    uint32_t m_uPlayCounter;
};

static_assert(sizeof(DirectorLive) == 5268 && offsetof(DirectorLive, m_Actors) == 12 &&
                  offsetof(DirectorLive, m_Slots) == 2064 && offsetof(DirectorLive, m_uPlayCounter) == 5264,
              "the director's run keeps its field order");

class DirectorService : public QelLiveLevel<TaskObject, DirectorLive, 5268>, public Trackable
{
    using LiveLevel = QelLiveLevel<TaskObject, DirectorLive, 5268>;

    QEL_DECLARE_TASK_CLASS(XEntityClass)

    static constexpr uint32_t kSlots = DirectorLive::kSlots;
    static constexpr uint32_t kPoolSize = 64;
    static constexpr uint32_t kCutscenePriority = 1000;
    static constexpr uint32_t kUpdateMs = 33;
    static constexpr uint32_t kMaxNameLength = 63;
    static inline const char* const kLibraryPath = "scripts:/Efmv/SceneLibrary.txt";
    // The library's path holds at most this many characters.
    static constexpr size_t kMaxLibraryPath = 31;

    // A second director reports "c_pTheInstance == NULL" and leaves the instance to the first.
    DirectorService();
    ~DirectorService() override;

    static DirectorService* GetInstance() { return c_pTheInstance; }

    // Type 7, no requests, counter 0, every slot free; the library loaded from the library path.
    void Start() override;
    // Runs every playing slot; answers 33.
    uint32_t LogicalUpdate(uint32_t uGameClock) override;
    uint32_t RestoreLiveData(const uint8_t* pIn) override;

    // Loads the library: every slot stopped first. A library that does not load leaves none.
    HRESULT LoadLibrary(const char* pszPath);
    // The same from a tree already read (tests and the lint).
    HRESULT LoadLibrary(const QelPtr<QelScript::Datum>& pLibrary);
    // The path the next director's start loads its library from (kLibraryPath until a campaign
    // mission names its own). A longer path than kMaxLibraryPath is refused and changes nothing.
    static bool SetLibraryPath(const char* pszPath);
    static const char* GetLibraryPath();
    const SceneLibrary& GetLibrary() const { return m_Library; }

    // ---- Requests (casting: DirectorCasting.cpp) ------------------------------------------
    // The slot (0-19) of a scene of the category cast and started, or -1: while the AI
    // simulates, for no such category, no castable scene or no free slot. The play counter moves
    // on every call that is not refused for the simulation. With a scene name only references to
    // that scene are tried. Names are data, at most 63 characters (longer ones find nothing).
    int32_t PlayScene(const char* pszCategory, TrackableHandle principal, const char* pszSceneName = nullptr);
    // The second actor of the next requests (bumps, greetings); PlayScene never clears it.
    void SetSecondActor(TrackableHandle actor) { m_SecondActor = actor; }
    TrackableHandle GetSecondActor() const { return m_SecondActor; }

    void AddActor(TrackableHandle actor);
    // Out of the list, then out of every scene below cut-scene priority that holds it.
    void RemoveActor(TrackableHandle actor);
    // Stops every slot below cut-scene priority in which the actor is cast: with bAnyTrack on
    // any track, else only where its track is not passive.
    void StopScenesOf(TrackableHandle actor, bool bAnyTrack);
    bool IsScenePlaying(const char* pszName) const;
    // Every skippable cut-scene ends at its next update, running only its unlock events.
    void SkipCutscenes();
    void StopAllSlots();

    // ---- Script hooks ("PlayScene", "PlayUnskippableScene"): "SceneCategory", "SceneName" in,
    // "SceneFound" out.
    HRESULT ScriptPlaySceneHook(QelScript::Stack& stack);
    HRESULT ScriptPlayUnskippableScene(QelScript::Stack& stack);
    static HRESULT ScriptPlaySceneHookThunk(QelScript::Stack& stack);
    static HRESULT ScriptPlayUnskippableSceneThunk(QelScript::Stack& stack);
    static HRESULT RegisterScriptHooks(QelScript::Store& store);
    static void UnregisterScriptHooks(QelScript::Store& store);

    // ---- Trackable: "GrP3" the turn's camera position (no comment without turn statistics),
    // "Pos3" no comment, the rest the director's own actor record.
    void Peek(uint32_t uFourCC, PeekPokeData& data, uint8_t uSubId) override;
    void Poke(uint32_t uFourCC, PeekPokeData& data, uint8_t uSubId) override;

    // ---- Reading the run.
    const SceneSlot& GetSlot(uint32_t uSlot) const { return m_live.m_Slots[uSlot]; }
    const ActorList<DirectorLive::kActors>& GetActors() const { return m_live.m_Actors; }
    int32_t GetShakeRequest() const { return m_live.m_nShakeRequest; }
    int32_t GetLockRequest() const { return m_live.m_nLockRequest; }
    int32_t GetZoomRequest() const { return m_live.m_nZoomRequest; }
    uint32_t GetPlayCounter() const { return m_live.m_uPlayCounter; }
    const ActorState& GetActorState() const { return m_Actor; }
    const ActorList<kPoolSize>& GetLeadPool() const { return m_LeadPool; }
    const ActorList<kPoolSize>& GetSupportPool() const { return m_SupportPool; }

private:
    using CastList = ActorList<SceneSlot::kTracks>;
    using Pool = ActorList<kPoolSize>;

    void BlankRun();
    static void BlankSlot(SceneSlot& slot);
    bool IsRunSound(const DirectorLive& run) const;

    // Slots (DirectorService.cpp).
    int32_t StartSlot(int32_t nScene, const CastList& cast, uint32_t uPriority, uint32_t uCategory);
    void StopSlot(uint32_t uSlot);
    // Runs the slot's due events; false when the scene is over.
    bool UpdateSlot(uint32_t uSlot, bool& bShakeRan);
    void EndSlot(uint32_t uSlot, bool bShakeRan);
    void RunSkippedUnlocks(const SceneSlot& slot);
    void FinishCutscene(const SceneSlot& slot) const;
    const TrackCriteria* FindCriteria(const SceneSlot& slot, uint32_t uTrack) const;

    // Casting (DirectorCasting.cpp).
    void FillPools(uint32_t uCategory, TrackableHandle principal);
    bool CastScene(const SceneLibrary::Scene& scene, CastList& cast);
    TrackableHandle SelectFromPool(const Pool& pool, uint32_t uMode, const TrackCriteria& criteria, const CastList& cast);
    uint32_t Interview(uint32_t uMode, TrackableHandle actor, const TrackCriteria& criteria, const CastList& cast,
                       TrackableHandle choice);
    uint32_t InterviewCriteria(TrackableHandle actor, const TrackCriteria& criteria, const CastList& cast);
    bool IsBusy(TrackableHandle actor);
    void IdleAction(TrackableHandle actor);

    // Events (DirectorEvents.cpp).
    void RunEvent(const QelScript::Datum& event, uint32_t uType, TrackableHandle actor, const CastList& cast);
    void RunCameraEvent(const QelScript::Datum& event, uint32_t uType);
    void RunInputEvent(const QelScript::Datum& event, uint32_t uType);
    void EndHeldRequest(int32_t& nRequest);
    bool IsActorHeldBack(TrackableHandle actor);

    static inline DirectorService* c_pTheInstance = nullptr;

    SceneLibrary m_Library;
    TrackableHandle m_Principal = g_NullTrackable;
    TrackableHandle m_SecondActor = g_NullTrackable;
    uint32_t m_uCastPriority = 0;
    Pool m_LeadPool{};
    Pool m_SupportPool{};
    Pool m_LeadWork{};
    Pool m_SupportWork{};
    float m_fBestDistance = 0.0f;
    ActorState m_Actor{};
    PeekPokeData m_Interview;
};
