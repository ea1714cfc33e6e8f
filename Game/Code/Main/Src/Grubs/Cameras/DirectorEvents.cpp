// The director's events: what one event of a playing track does to its actor, the camera, the
// HUD, the fades, the sound and the players' input.

#include "Grubs/Cameras/DirectorService.h"

#include "Grubs/Cameras/CameraMan.h"
#include "Grubs/Cameras/CameraRequest.h"
#include "Grubs/Cameras/PeekPoke.h"
#include "Grubs/Creatures/Grub.h"
#include "Grubs/Creatures/GrubMan.h"
#include "Grubs/Flow/TeamLogic.h"
#include "Grubs/Game/Dictionary.h"
#include "Grubs/Game/FadeMan.h"
#include "Grubs/Hud/HudComponents.h"
#include "Grubs/Hud/HudMan.h"
#include "Grubs/Match/MatchSpec.h"
#include "Grubs/Physics/PhysicsDefs.h"
#include "Grubs/Sound/SoundMan.h"
#include "Grubs/Users/UserMan.h"
#include "Grubs/World/EffectsMan.h"

#include "QelScript/Utils.h"
#include "XBase/XString.h"
#include "XMath/XColor.h"

#include <cmath>
#include <iterator>

namespace {

using QelScript::Datum;

// The input groups of the lock and unlock flags, in flag order.
constexpr const char* kDirectorInputGroups[] = {"walking",  "jumping", "aiming",      "deployment",
                                        "fuse_time", "camera",  "equip_panel", "health_toggle"};
// The entry at an index belongs to the input group at the same index, so the three lists must keep
// one order. The assertion below compares only their lengths and would not notice swapped entries.
constexpr const char* kDirectorDisableKeys[] = {"DisableInput_Walking",    "DisableInput_Jumping",   "DisableInput_Aiming",
                                        "DisableInput_Deployment", "DisableInput_FuseTime",  "DisableInput_Camera",
                                        "DisableInput_EquipPanel", "DisableInput_HealthToggle"};
constexpr const char* kDirectorEnableKeys[] = {"EnableInput_Walking",    "EnableInput_Jumping",   "EnableInput_Aiming",
                                       "EnableInput_Deployment", "EnableInput_FuseTime",  "EnableInput_Camera",
                                       "EnableInput_EquipPanel", "EnableInput_HealthToggle"};
static_assert(std::size(kDirectorInputGroups) == std::size(kDirectorDisableKeys) && std::size(kDirectorInputGroups) == std::size(kDirectorEnableKeys));

// Bounds for the indices an event may name: teams 0 to 3 and units 0 to 15.
constexpr uint32_t kDirectorTeams = 4;
constexpr uint32_t kDirectorUnits = 16;

// Readers of an event's keys: a missing key is reported by the reader and reads as the default.
float EventNumber(const Datum& event, const char* pszKey)
{
    float fValue = 0.0f;
    QelScript::ToNumber(pszKey, &event, fValue);
    // Infinity and NaN become 0, so callers can calculate with the result without testing it.
    return std::isfinite(fValue) ? fValue : 0.0f;
}

int32_t EventWhole(const Datum& event, const char* pszKey)
{
    int32_t nValue = 0;
    QelScript::ToNumber(pszKey, &event, nValue);
    return nValue;
}

bool EventFlag(const Datum& event, const char* pszKey)
{
    bool bValue = false;
    QelScript::ToBool(pszKey, &event, bValue);
    return bValue;
}

XString EventText(const Datum& event, const char* pszKey)
{
    XString text;
    QelScript::ToString(pszKey, &event, text);
    return text;
}

uint32_t EventFadeMs(const Datum& event)
{
    // Seconds become milliseconds: 1.5 gives 1500. The product can still overflow to infinity,
    // which the cap below catches.
    const float fMs = EventNumber(event, "FadeTime") * 1000.0f;
    if (!(fMs > 0.0f)) return 0;
    // 4294967040 is the largest float below 2^32. Converting anything above the range of uint32_t
    // would be undefined, so longer fades stop at this value.
    return fMs >= 4294967040.0f ? 0xFFFFFF00u : static_cast<uint32_t>(fMs);
}

XColor4f EventFadeColour(const Datum& event, const char* pszPrefix)
{
    const XString prefix(pszPrefix);
    // The prefix completes the key names: "Start_" reads Start_R, Start_G, Start_B and Start_A.
    return {EventNumber(event, (prefix + "R").CStr()), EventNumber(event, (prefix + "G").CStr()), EventNumber(event, (prefix + "B").CStr()),
            EventNumber(event, (prefix + "A").CStr())};
}

void DirectorPoke(PeekPokeData& data, TrackableHandle actor, uint32_t uFourCC)
{
    // An actor that has gone in the meantime is skipped, and the value written to data goes
    // nowhere.
    if (Trackable::Find(actor)) Trackable::Poke(data, actor, uFourCC);
}

void DirectorPokeFloat(PeekPokeData& data, TrackableHandle actor, uint32_t uFourCC, float fValue)
{
    Trackable::WriteFloat32(data, fValue);
    DirectorPoke(data, actor, uFourCC);
}

// The emote keys shared by "ChangeEmote" and "PlayAnim".
void DirectorPokeEmote(PeekPokeData& data, TrackableHandle actor, const Datum& event)
{
    // All values pass through the same data object, so each must be poked before the next one is
    // written.
    Trackable::WriteUint32(data, static_cast<uint32_t>(Dictionary::Intern(EventText(event, "Emote"))));
    DirectorPoke(data, actor, kFourCC_Emot);
    DirectorPokeFloat(data, actor, kFourCC_Coyn, EventNumber(event, "Coyness"));
    DirectorPokeFloat(data, actor, kFourCC_IZon, EventNumber(event, "EyeZone"));
    DirectorPokeFloat(data, actor, kFourCC_PBln, EventNumber(event, "BlendRate"));
    Trackable::WriteBool(data, EventFlag(event, "AllowBlinking"));
    DirectorPoke(data, actor, kFourCC_Blin);
}

// The creature of the creature camera events: by team and unit of the round, else the current
// one when the event says so; none when it is not in play.
Grub* FindEventGrub(const Datum& event)
{
    GrubMan* pGrubs = GrubMan::GetInstance();
    if (!pGrubs) return nullptr;
    const int32_t nTeam = EventWhole(event, "TeamIndex");
    const int32_t nUnit = EventWhole(event, "UnitIndex");
    Grub* pGrub = nullptr;
    const TeamLogic* pTeams = TeamLogic::GetInstance();
    // The current creature is considered only if the indices are out of range, such as -1, or
    // there is no team logic. A valid pair that leads to no creature yields none and does not fall
    // back.
    if (pTeams && nTeam >= 0 && nUnit >= 0 && static_cast<uint32_t>(nTeam) < kDirectorTeams &&
        static_cast<uint32_t>(nUnit) < kDirectorUnits) {
        const int32_t nId = pTeams->GetGrubId(nTeam, nUnit);
        if (nId >= 0) pGrub = pGrubs->GetGrubByIndex(static_cast<uint32_t>(nId));
    } else if (EventFlag(event, "UseCurrentGrub")) {
        pGrub = pGrubs->GetCurrentGrub();
    }
    return pGrub && pGrub->IsInPlay() ? pGrub : nullptr;
}

}  // namespace

// Takes the id by reference and clears it, so a second call does nothing. It is cleared even
// without a camera manager, which leaves no stale id to block a later request.
void DirectorService::EndHeldRequest(int32_t& nRequest)
{
    if (nRequest == kInvalidCameraRequestId) return;
    if (CameraMan* pCameras = CameraMan::GetInstance()) pCameras->EndRequest(nRequest);
    nRequest = kInvalidCameraRequestId;
}

// Decides whether an actor's events are dropped. An actor that no longer exists is held back, the
// director itself is not, and of the rest only a Grub below its avatar mark is.
bool DirectorService::IsActorHeldBack(TrackableHandle actor)
{
    const Trackable* pActor = Trackable::Find(actor);
    if (!pActor) return true;
    if (actor == GetHandle()) return false;
    const Grub* pGrub = dynamic_cast<const Grub*>(pActor);
    return pGrub && pGrub->IsBelowAvatarMark();
}

// Carries out one event for the actor of its track. The check on the actor covers every kind of
// event, so a track nobody was cast for triggers no camera, sound or fade events either.
void DirectorService::RunEvent(const Datum& event, uint32_t uType, TrackableHandle actor, const CastList& cast)
{
    if (actor == g_NullTrackable || IsActorHeldBack(actor)) return;
    // The peek buffer of the casting doubles as the poke buffer here; each case writes its value
    // immediately before it pokes.
    PeekPokeData& data = m_Interview;
    switch (uType) {
    case kEvent_ChangeEmote: DirectorPokeEmote(data, actor, event); break;
    case kEvent_PlayAnim:
        Trackable::WriteUint32(data, static_cast<uint32_t>(Dictionary::Intern(EventText(event, "Anim"))));
        DirectorPoke(data, actor, kFourCC_Anim);
        DirectorPokeEmote(data, actor, event);
        break;
    case kEvent_LookAt:
    case kEvent_GestureAt: {
        // A target outside the cast names nobody.
        const int32_t nTarget = EventWhole(event, "Target");
        // The target is a track number within this scene's cast. An invalid one still pokes the
        // null handle, so the actor is told of a target of nobody and does not simply keep the old
        // one.
        const bool bCast = nTarget >= 0 && static_cast<uint32_t>(nTarget) < cast.GetCount() &&
                           static_cast<uint32_t>(nTarget) < SceneSlot::kTracks;
        Trackable::WriteTrackableHandle(data, bCast ? cast.m_Entries[nTarget] : g_NullTrackable);
        DirectorPoke(data, actor, uType == kEvent_LookAt ? kFourCC_Focu : kFourCC_Gest);
        break;
    }
    case kEvent_LookAtCamera:
    case kEvent_GestureAtCamera:
        // The director's own handle stands in for the camera as the target.
        Trackable::WriteTrackableHandle(data, GetHandle());
        DirectorPoke(data, actor, uType == kEvent_LookAtCamera ? kFourCC_Focu : kFourCC_Gest);
        break;
    case kEvent_StopAnim: DirectorPokeFloat(data, actor, kFourCC_Stop, EventNumber(event, "Time")); break;
    case kEvent_TriggerSpeech: {
        const bool bFull = EventFlag(event, "FullVolume");
        Trackable::WriteUint32(data, static_cast<uint32_t>(Dictionary::Intern(EventText(event, "SpeechId"))));
        // The speech id is the same either way; the volume flag only selects which message carries
        // it.
        DirectorPoke(data, actor, bFull ? kFourCC_FVSp : kFourCC_Spee);
        break;
    }
    case kEvent_SpawnParticle:
        if (EffectsMan* pEffects = EffectsMan::GetInstance())
            pEffects->PlayEffect2D(EventNumber(event, "X"), EventNumber(event, "Y"), EventText(event, "Particle").CStr());
        break;
    case kEvent_Threaten:
        Trackable::WriteBool(data, EventFlag(event, "Value"));
        DirectorPoke(data, actor, kFourCC_Thre);
        break;
    // Passes no principal, so categories whose pool rule needs one get empty pools. PlayScene also
    // peeks through m_Interview, so data must not be relied on after this call.
    case kEvent_TriggerScene: PlayScene(EventText(event, "Category").CStr(), g_NullTrackable); break;
    case kEvent_CommentaryText:
        if (HudMan* pHud = HudMan::GetInstance())
            pHud->QueueCommentaryEx(EventText(event, "EventText").CStr(), static_cast<uint32_t>(EventWhole(event, "DisplayTime")),
                                    EventFlag(event, "Flush"), EventFlag(event, "QuickDisplay"));
        break;
    case kEvent_SubtitleText:
        if (HudMan* pHud = HudMan::GetInstance())
            pHud->ShowSubtitle(EventText(event, "EventText").CStr(), static_cast<uint32_t>(EventWhole(event, "DisplayTime")),
                               EventFlag(event, "Top"), EventFlag(event, "Flush"), EventFlag(event, "QuickDisplay"));
        break;
    case kEvent_PlayNarration:
        if (SoundMan* pSound = SoundMan::GetInstance()) {
            // The bank is that of team 0, asked for only if the match has a team; otherwise the
            // bank name is empty.
            const XString bank = MatchSpec::GetNumTeams() > 0 ? MatchSpec::GetSpeechBank(0) : XString();
            pSound->PlayNarration(bank.CStr(), EventText(event, "SoundName").CStr());
        }
        break;
    case kEvent_PlaySound: SoundMan::PlayAtTurnPosition(EventText(event, "SoundName").CStr()); break;
    case kEvent_ColourFade:
    case kEvent_VolumeFade:
    case kEvent_ColourAndVolumeFade:
    case kEvent_StopFade:
        if (FadeMan* pFades = FadeMan::GetInstance()) {
            // The last branch catches whatever is not named before it, so a fade type added to the
            // labels above needs a branch of its own or it would stop the fade.
            if (uType == kEvent_ColourFade)
                pFades->StartColourFade(EventFadeColour(event, "Start_"), EventFadeColour(event, "End_"), EventFadeMs(event),
                                        "PostProcess:Fade");
            else if (uType == kEvent_VolumeFade)
                pFades->StartVolumeFade(EventNumber(event, "StartVolume"), EventNumber(event, "EndVolume"), EventFadeMs(event));
            else if (uType == kEvent_ColourAndVolumeFade)
                pFades->StartColourAndVolumeFade(EventFadeColour(event, "Start_"), EventFadeColour(event, "End_"), EventFadeMs(event),
                                                 "PostProcess:Fade", EventNumber(event, "StartVolume"),
                                                 EventNumber(event, "EndVolume"));
            else
                pFades->StopFade();
        }
        break;
    case kEvent_LockCamera:
    case kEvent_UnlockCamera: RunInputEvent(event, uType); break;
    case kEvent_CameraLookAt:
    case kEvent_CameraLookAtGrub:
    case kEvent_CameraSnapTo:
    case kEvent_CameraSnapToGrub:
    case kEvent_CameraShake: RunCameraEvent(event, uType); break;
    default: break;  // accessories, "Recast" and rejected events do nothing
    }
}

// Blocks or frees the input groups the event names and takes or releases the camera. Groups
// without a set flag keep their state, so a group blocked by one event stays blocked here until an
// unlock event names it.
void DirectorService::RunInputEvent(const Datum& event, uint32_t uType)
{
    const bool bLock = uType == kEvent_LockCamera;
    for (uint32_t i = 0; i < std::size(kDirectorInputGroups); ++i)
        if (EventFlag(event, bLock ? kDirectorDisableKeys[i] : kDirectorEnableKeys[i])) UserMan::SetSelectionBlocked(kDirectorInputGroups[i], bLock ? 1 : 0);
    HudMan* pHud = HudMan::GetInstance();
    // Only the bars depend on IsSimulating; the input groups and the camera requests are handled
    // in either case.
    if (pHud && !IsSimulating()) pHud->ShowComponent(kHudComponent_EfmvBars, bLock, false);
    CameraMan* pCameras = CameraMan::GetInstance();
    if (bLock) {
        // One lock request is held at a time: a second lock event keeps the first, whose id would
        // otherwise be lost and could not be ended.
        if (pCameras && m_live.m_nLockRequest == kInvalidCameraRequestId)
            m_live.m_nLockRequest = pCameras->RequestCamera(kRequestTypeCamera_Target);
    } else {
        // A zoom belongs to the lock and ends with it. A shake is left running, since it is
        // requested without a lock.
        EndHeldRequest(m_live.m_nZoomRequest);
        EndHeldRequest(m_live.m_nLockRequest);
    }
}

void DirectorService::RunCameraEvent(const Datum& event, uint32_t uType)
{
    CameraMan* pCameras = CameraMan::GetInstance();
    if (!pCameras) return;
    if (uType == kEvent_CameraShake) {
        // The previous shake ends first, because the field holds a single id.
        EndHeldRequest(m_live.m_nShakeRequest);
        m_live.m_nShakeRequest = pCameras->RequestShake(EventNumber(event, "Power"));
        return;
    }
    const int32_t nLock = m_live.m_nLockRequest;
    // Look-at and snap events steer the request made by a lock event, so without one they do
    // nothing.
    if (nLock == kInvalidCameraRequestId) return;

    XVector2f point{};
    const bool bGrub = uType == kEvent_CameraLookAtGrub || uType == kEvent_CameraSnapToGrub;
    if (bGrub) {
        const Grub* pGrub = FindEventGrub(event);
        // With no creature in play or no position the event is dropped and the camera keeps its
        // present target.
        if (!pGrub || !PeekPoke::TryPeekPosition2(pGrub->GetHandle(), point)) return;
    } else {
        point = {EventNumber(event, "X"), EventNumber(event, "Y")};
    }
    const XVector2f offset{EventNumber(event, "XLookAtOffset"), EventNumber(event, "YLookAtOffset")};

    if (uType == kEvent_CameraSnapTo || uType == kEvent_CameraSnapToGrub) {
        // A snap takes its distance from the event's own Z and leaves a held zoom request alone.
        pCameras->RequestSnapTo(nLock, {point.x, point.y, EventNumber(event, "Z")}, offset);
        return;
    }
    // Two flags packed into one number: ease in adds 1 and ease out adds 2, so both together give
    // 3.
    const int32_t nSmoothing = (EventFlag(event, "CamSmoothingEaseIn") ? 1 : 0) + (EventFlag(event, "CamSmoothingEaseOut") ? 2 : 0);
    pCameras->RequestLookAtPositionWithOffset(nLock, point, offset, nSmoothing, EventNumber(event, "Duration"));
    const int32_t nZoom = EventWhole(event, "Zoom");
    // A negative zoom keeps the present one and values above 2 count as 2. A missing key reads as
    // 0 and therefore does request zoom 0.
    if (nZoom >= 0) {
        EndHeldRequest(m_live.m_nZoomRequest);
        m_live.m_nZoomRequest = pCameras->RequestZoom(nZoom > 2 ? 2 : nZoom);
    }
}
