/*
 * Plays scenes in a fixed set of slots and tells the actors cast in them which slot they belong
 * to. StartSlot takes a free slot, points one cursor per track at its first event and pokes the
 * slot number into the cast. LogicalUpdate then steps the playing slots through UpdateSlot, and a
 * slot that is over goes to EndSlot, which cleans up and frees it through StopSlot. The slots hold
 * indices into m_Library, so a library change stops them first and RestoreLiveData checks a run
 * against the library.
 */
#include "Grubs/Cameras/DirectorService.h"

#include "Grubs/Cameras/CameraRequest.h"
#include "Grubs/Cameras/PeekPoke.h"
#include "Grubs/Flow/BaseTurnStats.h"
#include "Grubs/Game/FadeMan.h"
#include "Grubs/Hud/HudComponents.h"
#include "Grubs/Hud/HudMan.h"
#include "Grubs/Hud/HudSubtitle.h"
#include "Grubs/Physics/PhysicsDefs.h"
#include "Grubs/Sound/SoundMan.h"

#include "QelScript/QelScript.h"
#include "QelScript/Runtime.h"
#include "QelScript/Store.h"
#include "QelScript/Value.h"
#include "XBase/QelAssert.h"

#include <array>
#include <cstring>

GRUBS_IMPLEMENT_TASK_CLASS(DirectorService, TaskObject, XEntityClass, &CLSID_DirectorService);

namespace {

constexpr uint32_t kSkipFadeMs = 1000;

}  // namespace

DirectorService::DirectorService()
{
    if (c_pTheInstance != nullptr) QelAssertFailed(__FILE__, __LINE__, "c_pTheInstance == NULL");
    else c_pTheInstance = this;
    m_Actor.Reset();
    m_Actor.m_uType = ActorState::kType_Director;
    BlankRun();
}

DirectorService::~DirectorService()
{
    m_Library.Clear();
    // Only the registered instance clears the pointer, so destroying a second director leaves the
    // first one reachable.
    if (c_pTheInstance == this) c_pTheInstance = nullptr;
}

void DirectorService::BlankSlot(SceneSlot& slot)
{
    // Zero is a usable scene index and cursor, so the zeroed slot still needs its -1 marks to
    // count as free. The memset also clears the padding, which IsRunSound requires to be 0 in a
    // playing slot.
    std::memset(&slot, 0, sizeof slot);
    slot.m_nScene = -1;
    for (int32_t& nCursor : slot.m_anCursor) nCursor = -1;
    slot.m_bSkippable = 1;
    for (TrackableHandle& handle : slot.m_Cast.m_Entries) handle = g_NullTrackable;
}

void DirectorService::BlankRun()
{
    std::memset(&m_live, 0, sizeof m_live);
    // Request id 0 is valid, so "none" has to be written explicitly after the memset.
    m_live.m_nShakeRequest = m_live.m_nLockRequest = m_live.m_nZoomRequest = kInvalidCameraRequestId;
    for (TrackableHandle& handle : m_live.m_Actors.m_Entries) handle = g_NullTrackable;
    for (SceneSlot& slot : m_live.m_Slots) BlankSlot(slot);
}

void DirectorService::Start()
{
    m_Actor.m_uType = ActorState::kType_Director;
    m_live.m_nShakeRequest = m_live.m_nLockRequest = m_live.m_nZoomRequest = kInvalidCameraRequestId;
    m_live.m_uPlayCounter = 0;
    // Slots are not blanked here directly: LoadLibrary stops those still playing before it reads
    // the new library.
    LoadLibrary(GetLibraryPath());
}

namespace {

// The library path is a module text of fixed size, kept from one match to the next.
std::array<char, DirectorService::kMaxLibraryPath + 1>& LibraryPath()
{
    static std::array<char, DirectorService::kMaxLibraryPath + 1> path = [] {
        std::array<char, DirectorService::kMaxLibraryPath + 1> text{};
        // The array is one longer than the copy limit and starts zeroed, so even a 31-character
        // path keeps its terminator.
        std::strncpy(text.data(), DirectorService::kLibraryPath, DirectorService::kMaxLibraryPath);
        return text;
    }();
    return path;
}

}  // namespace

bool DirectorService::SetLibraryPath(const char* pszPath)
{
    // A path of 31 characters is accepted and one of 32 is refused, before the stored text is
    // touched.
    if (!pszPath || std::strlen(pszPath) > kMaxLibraryPath) return false;
    std::array<char, kMaxLibraryPath + 1>& path = LibraryPath();
    // The copy below leaves out the terminator, so this fill supplies it and removes the tail of a
    // longer earlier path.
    path.fill('\0');
    std::memcpy(path.data(), pszPath, std::strlen(pszPath));
    return true;
}

const char* DirectorService::GetLibraryPath()
{
    return LibraryPath().data();
}

HRESULT DirectorService::LoadLibrary(const char* pszPath)
{
    // Playing slots keep a scene index and child positions of the old library, which would point
    // at the wrong scenes and events once the tree is replaced.
    StopAllSlots();
    return m_Library.Load(pszPath);
}

HRESULT DirectorService::LoadLibrary(const QelPtr<QelScript::Datum>& pLibrary)
{
    StopAllSlots();
    return m_Library.Build(pLibrary);
}

// ---- Actors ----------------------------------------------------------------------------------

void DirectorService::AddActor(TrackableHandle actor)
{
    m_live.m_Actors.Add(actor);
}

void DirectorService::RemoveActor(TrackableHandle actor)
{
    m_live.m_Actors.Remove(actor);
    // With true, passive roles count as well, so the actor stays cast only in scenes of cut-scene
    // priority.
    StopScenesOf(actor, true);
}

void DirectorService::StopScenesOf(TrackableHandle actor, bool bAnyTrack)
{
    for (uint32_t i = 0; i < kSlots; ++i) {
        const SceneSlot& slot = m_live.m_Slots[i];
        // A scene of priority 1000 or more goes on even though the actor is in its cast; one of
        // 999 can be stopped.
        if (slot.m_nScene < 0 || slot.m_uPriority >= kCutscenePriority) continue;
        const int32_t nTrack = slot.m_Cast.Find(actor);
        if (nTrack < 0) continue;
        const TrackCriteria* pCriteria = FindCriteria(slot, static_cast<uint32_t>(nTrack));
        // A track without criteria counts as not passive, so its scene is stopped even when
        // bAnyTrack is false.
        if (bAnyTrack || !pCriteria || !pCriteria->Has(TrackCriteria::kPassive)) StopSlot(i);
    }
}

bool DirectorService::IsScenePlaying(const char* pszName) const
{
    if (!pszName) return false;
    for (const SceneSlot& slot : m_live.m_Slots) {
        // GetScene is reached only for a playable index, which keeps free slots out of the name
        // comparison.
        if (!m_Library.IsPlayable(slot.m_nScene)) continue;
        if (std::strcmp(m_Library.GetScene(slot.m_nScene).pEntry->GetName().CStr(), pszName) == 0) return true;
    }
    return false;
}

void DirectorService::SkipCutscenes()
{
    // This only marks the slots. UpdateSlot sees the mark on the next update and answers false,
    // and EndSlot then does the skip clean-up, so nothing is stopped inside the caller's call.
    for (SceneSlot& slot : m_live.m_Slots)
        if (slot.m_nScene >= 0 && slot.m_uCategory == kSC_Cutscene && slot.m_bSkippable) slot.m_bSkip = 1;
}

void DirectorService::StopAllSlots()
{
    for (uint32_t i = 0; i < kSlots; ++i)
        if (m_live.m_Slots[i].m_nScene >= 0) StopSlot(i);
}

const TrackCriteria* DirectorService::FindCriteria(const SceneSlot& slot, uint32_t uTrack) const
{
    if (!m_Library.IsPlayable(slot.m_nScene)) return nullptr;
    const SceneLibrary::Scene& scene = m_Library.GetScene(slot.m_nScene);
    return uTrack < scene.criteria.size() ? &scene.criteria[uTrack] : nullptr;
}

// ---- Slots -----------------------------------------------------------------------------------

int32_t DirectorService::StartSlot(int32_t nScene, const CastList& cast, uint32_t uPriority, uint32_t uCategory)
{
    // The lowest free slot is chosen before any other scene is stopped. With all 20 taken the
    // request fails and disturbs nobody, even if stopping a scene of the same cast would have made
    // room.
    int32_t nSlot = -1;
    for (uint32_t i = 0; i < kSlots && nSlot < 0; ++i)
        if (m_live.m_Slots[i].m_nScene < 0) nSlot = static_cast<int32_t>(i);
    if (nSlot < 0) return -1;

    for (uint32_t t = 0; t < cast.GetCount(); ++t) {
        const TrackableHandle actor = cast.m_Entries[t];
        if (actor == g_NullTrackable) continue;
        // This must come before the poke below: StopSlot pokes -1 into the actors of the scene it
        // ends, which would otherwise overwrite the new slot number. Scenes where the actor is
        // merely passive go on.
        StopScenesOf(actor, false);
        if (Trackable::Find(actor)) {
            Trackable::WriteInt32(m_Interview, nSlot);
            Trackable::Poke(m_Interview, actor, kFourCC_Scen);
        }
    }

    const SceneLibrary::Scene& scene = m_Library.GetScene(static_cast<uint32_t>(nScene));
    SceneSlot& slot = m_live.m_Slots[nSlot];
    BlankSlot(slot);
    slot.m_nScene = nScene;
    slot.m_uFirstTrack = scene.uFirstTrack;
    slot.m_uTrackCount = scene.uTrackEntries;
    for (uint32_t t = 0; t < slot.m_uTrackCount; ++t) {
        const QelScript::Datum* pTrack = m_Library.GetTrack(scene, t);
        const uint32_t uFirst = pTrack ? SceneLibrary::GetFirstEvent(*pTrack) : 0;
        const bool bEvents = pTrack && uFirst < SceneLibrary::GetTrackEnd(*pTrack);
        // A track with no events starts as done. With the first event at child 3 and the end at 7
        // the cursor starts at 3; with both at 3 it starts at -1.
        slot.m_anCursor[t] = bEvents ? static_cast<int32_t>(uFirst) : -1;
    }
    slot.m_uTime = 0;
    slot.m_uPriority = uPriority;
    slot.m_uCategory = uCategory;
    slot.m_Cast = cast;
    return nSlot;
}

void DirectorService::StopSlot(uint32_t uSlot)
{
    SceneSlot& slot = m_live.m_Slots[uSlot];
    // The cast is copied because BlankSlot wipes it. The slot is already free when the pokes go
    // out, so anything a poke sets off finds it free.
    const CastList cast = slot.m_Cast;
    BlankSlot(slot);
    for (uint32_t t = 0; t < cast.GetCount() && t < SceneSlot::kTracks; ++t) {
        const TrackableHandle actor = cast.m_Entries[t];
        if (actor == g_NullTrackable || !Trackable::Find(actor)) continue;
        // -1 tells the actor that it is in no slot; StartSlot sends the slot number under the same
        // code.
        Trackable::WriteInt32(m_Interview, -1);
        Trackable::Poke(m_Interview, actor, kFourCC_Scen);
    }
}

uint32_t DirectorService::LogicalUpdate(uint32_t /*uGameClock*/)
{
    for (uint32_t i = 0; i < kSlots; ++i) {
        if (m_live.m_Slots[i].m_nScene < 0) continue;
        bool bShakeRan = false;
        if (UpdateSlot(i, bShakeRan)) {
            // Time moves on after the events have run, so the first update sees time 0. An event
            // at 50 ms waits through 0 and 33 and runs on the third update, at 66.
            m_live.m_Slots[i].m_uTime += kUpdateMs;
            continue;
        }
        EndSlot(i, bShakeRan);
    }
    return kUpdateMs;
}

bool DirectorService::UpdateSlot(uint32_t uSlot, bool& bShakeRan)
{
    SceneSlot& slot = m_live.m_Slots[uSlot];
    if (slot.m_bSkip || !m_Library.IsPlayable(slot.m_nScene)) return false;
    const SceneLibrary::Scene& scene = m_Library.GetScene(static_cast<uint32_t>(slot.m_nScene));
    bool bRunning = false;
    for (uint32_t t = 0; t < slot.m_uTrackCount && t < SceneSlot::kTracks; ++t) {
        const int32_t nCursor = slot.m_anCursor[t];
        const QelScript::Datum* pTrack = m_Library.GetTrack(scene, t);
        if (nCursor < 0 || !pTrack) continue;
        // Passive tracks run no events here and do not keep the scene alive, whatever their cursor
        // says.
        if (t < scene.criteria.size() && scene.criteria[t].Has(TrackCriteria::kPassive)) continue;
        const QelScript::Datum* pEvent = pTrack->GetAt(static_cast<uint32_t>(nCursor));
        if (!pEvent) continue;
        const uint32_t uWord = pEvent->GetUserData();
        if (slot.m_uTime < SceneEventTime(uWord)) {
            bRunning = true;
            continue;
        }
        // The cursor moves before the event runs, and each track runs at most one event per
        // update. Two events of one track both set at 0 ms therefore run at 0 and 33.
        const uint32_t uNext = static_cast<uint32_t>(nCursor) + 1;
        if (uNext >= SceneLibrary::GetTrackEnd(*pTrack)) {
            // A track that has just reached its last event no longer holds the scene open. If no
            // other track has events left, the scene ends in this same update.
            slot.m_anCursor[t] = -1;
        } else {
            slot.m_anCursor[t] = static_cast<int32_t>(uNext);
            bRunning = true;
        }
        const uint32_t uType = SceneEventType(uWord);
        if (uType == kEvent_CameraShake) bShakeRan = true;
        // The event may start or stop slots: the cast is copied first.
        const CastList cast = slot.m_Cast;
        RunEvent(*pEvent, uType, t < cast.GetCount() ? cast.m_Entries[t] : g_NullTrackable, cast);
        // The event may have stopped this very slot, and its fields are then blank. Leaving here
        // keeps the loop from going on with them.
        if (m_live.m_Slots[uSlot].m_nScene < 0) return false;
    }
    return bRunning;
}

void DirectorService::EndSlot(uint32_t uSlot, bool bShakeRan)
{
    // StopSlot blanks the live slot, but the cast is still needed below, so the work is done on a
    // copy. If an event already freed the slot, the copy is blank too and the cut-scene steps are
    // passed over.
    const SceneSlot slot = m_live.m_Slots[uSlot];
    // bShakeRan covers only the update that ended the scene, so a shake started in an earlier
    // update is not ended here.
    if (bShakeRan) EndHeldRequest(m_live.m_nShakeRequest);
    if (slot.m_nScene >= 0 && slot.m_bSkip) {
        // Of the events left over by a skip only the camera unlocks are run. Narration, bars,
        // subtitle and fade are therefore reset by hand below, since the events that would have
        // ended them no longer come.
        RunSkippedUnlocks(slot);
        if (SoundMan* pSound = SoundMan::GetInstance()) pSound->StopNarration();
        if (HudMan* pHud = HudMan::GetInstance()) {
            if (!IsSimulating()) pHud->ShowComponent(kHudComponent_EfmvBars, false, false);
            if (HudSubtitle* pSubtitle = dynamic_cast<HudSubtitle*>(pHud->GetElement(kHudComponent_Subtitle)))
                pSubtitle->Clear(0);
        }
        if (FadeMan* pFades = FadeMan::GetInstance()) {
            pFades->StopFade();
            // Both at once: a fade started alone would finish the other.
            pFades->StartColourAndVolumeFade({0.0f, 0.0f, 0.0f, 1.0f}, {0.0f, 0.0f, 0.0f, 0.0f}, kSkipFadeMs,
                                             "PostProcess:Fade", 0.5f, 1.0f);
        }
    }
    // Skipped cut-scenes and those that ran out both report their end here. One ended by StopSlot
    // alone, as on a library change, reports nothing.
    if (slot.m_nScene >= 0 && slot.m_uCategory == kSC_Cutscene) FinishCutscene(slot);
    // The slot is tested again because the scripts run by FinishCutscene may have stopped it
    // already.
    if (m_live.m_Slots[uSlot].m_nScene >= 0) StopSlot(uSlot);
    // The slot is free by now. Only actors that still exist and answer as grubs are sent back to
    // idling.
    for (uint32_t t = 0; t < slot.m_Cast.GetCount() && t < SceneSlot::kTracks; ++t) {
        const TrackableHandle actor = slot.m_Cast.m_Entries[t];
        if (actor != g_NullTrackable && Trackable::Find(actor) &&
            PeekPoke::PeekUint32(actor, kFourCC_Type, m_Interview) == ActorState::kType_Grub)
            IdleAction(actor);
    }
}

void DirectorService::RunSkippedUnlocks(const SceneSlot& slot)
{
    if (!m_Library.IsPlayable(slot.m_nScene)) return;
    const SceneLibrary::Scene& scene = m_Library.GetScene(static_cast<uint32_t>(slot.m_nScene));
    for (uint32_t t = 0; t < slot.m_uTrackCount && t < SceneSlot::kTracks; ++t) {
        const QelScript::Datum* pTrack = m_Library.GetTrack(scene, t);
        if (slot.m_anCursor[t] < 0 || !pTrack) continue;
        // The walk starts at the cursor, so unlocks that have already run are not repeated, and
        // event times are ignored. With the cursor at 5 and the end at 9, children 5 to 8 are
        // looked at.
        for (uint32_t i = static_cast<uint32_t>(slot.m_anCursor[t]); i < SceneLibrary::GetTrackEnd(*pTrack); ++i) {
            const QelScript::Datum* pEvent = pTrack->GetAt(i);
            if (pEvent && SceneEventType(pEvent->GetUserData()) == kEvent_UnlockCamera)
                RunEvent(*pEvent, kEvent_UnlockCamera, t < slot.m_Cast.GetCount() ? slot.m_Cast.m_Entries[t] : g_NullTrackable,
                         slot.m_Cast);
        }
    }
}

void DirectorService::FinishCutscene(const SceneSlot& slot) const
{
    if (!QelScript::IsInitialised() || !m_Library.IsPlayable(slot.m_nScene)) return;
    static const uint32_t c_uLastCutscene = QelScript::HashName("LastCutscene");
    static const uint32_t c_uFinished = QelScript::HashName("OnCutsceneFinished");
    const char* pszName = m_Library.GetScene(static_cast<uint32_t>(slot.m_nScene)).pEntry->GetName().CStr();
    // The name is stored before the fibres start, so a handler of OnCutsceneFinished can read
    // which scene ended. Without such a value in the store the fibres run all the same.
    if (QelScript::Value* pValue = QelScript::GetStore()->Find(c_uLastCutscene)) pValue->SetText(pszName);
    QelScript::RunFibres(c_uFinished);
}

// ---- Live state ------------------------------------------------------------------------------

bool DirectorService::IsRunSound(const DirectorLive& run) const
{
    // Ids from 0 to 19 and -1 for none pass; -2 or 20 refuses the whole run.
    for (const int32_t nRequest : {run.m_nShakeRequest, run.m_nLockRequest, run.m_nZoomRequest})
        if (nRequest < -1 || nRequest >= 20) return false;
    if (run.m_Actors.m_Count > DirectorLive::kActors) return false;
    for (const SceneSlot& slot : run.m_Slots) {
        if (slot.m_nScene == -1) continue;
        if (!m_Library.IsPlayable(slot.m_nScene)) return false;
        const SceneLibrary::Scene& scene = m_Library.GetScene(static_cast<uint32_t>(slot.m_nScene));
        // A different first track means that the run was made with another library. The counts are
        // held to 16 because they bound the loops over the cursor and cast arrays.
        if (slot.m_uFirstTrack != scene.uFirstTrack || slot.m_uTrackCount > SceneSlot::kTracks ||
            slot.m_uTrackCount > scene.uTrackEntries || slot.m_Cast.m_Count > SceneSlot::kTracks ||
            slot.m_bSkip > 1 || slot.m_bSkippable > 1 || slot.m_Pad[0] != 0 || slot.m_Pad[1] != 0)
            return false;
        // All 16 cursors are checked, not just those in use: past the slot's track count only -1
        // passes.
        for (uint32_t t = 0; t < SceneSlot::kTracks; ++t) {
            const int32_t nCursor = slot.m_anCursor[t];
            if (nCursor == -1) continue;
            const QelScript::Datum* pTrack = t < slot.m_uTrackCount ? m_Library.GetTrack(scene, t) : nullptr;
            // The signed comparison comes first, so a cursor such as -2 is refused before the cast
            // to unsigned could turn it into a huge number.
            if (!pTrack || nCursor < static_cast<int32_t>(SceneLibrary::GetFirstEvent(*pTrack)) ||
                static_cast<uint32_t>(nCursor) >= SceneLibrary::GetTrackEnd(*pTrack))
                return false;
        }
    }
    return true;
}

uint32_t DirectorService::RestoreLiveData(const uint8_t* pIn)
{
    if (pIn) {
        DirectorLive run;
        // The bytes go into a local copy first, so a refused run leaves the current one untouched
        // and the caller gets 0. A null pointer skips the check and goes straight to the base
        // class.
        std::memcpy(&run, pIn, sizeof run);
        if (!IsRunSound(run)) {
            QelAssertFailed(__FILE__, __LINE__, "\"the director's run names nothing of its library\" && IsRunSound(run)");
            return 0;
        }
    }
    return LiveLevel::RestoreLiveData(pIn);
}

// ---- Trackable -------------------------------------------------------------------------------

void DirectorService::Peek(uint32_t uFourCC, PeekPokeData& data, uint8_t /*uSubId*/)
{
    // A question that already has an answer is left as it is.
    if (data.m_eType != PeekPokeData::kt_Unset) return;
    if (uFourCC == kFourCC_GrP3) {
        if (const BaseTurnStats* pTurn = BaseTurnStats::GetInstance()) {
            Trackable::WriteVector3(data, pTurn->GetSecondPosition());
            Trackable::MarkComplete(data);
        } else {
            Trackable::AnswerNoComment(data);
        }
        return;
    }
    // Caught here so that the position is never taken from the director's own actor record, which
    // answers the remaining codes.
    if (uFourCC == kFourCC_Pos3) {
        Trackable::AnswerNoComment(data);
        return;
    }
    m_Actor.Peek(uFourCC, data);
}

void DirectorService::Poke(uint32_t uFourCC, PeekPokeData& data, uint8_t /*uSubId*/)
{
    m_Actor.Poke(uFourCC, data);
}
