/*
 * Turns a parsed script tree into a scene library that can be searched by name and read by index.
 * Build checks the tree and walks it once: categories get their numbers, scenes their track
 * criteria, and events a packed time and type, stored in the tree's own user data. Scenes and
 * categories point into that tree, so they are valid only as long as the library holds it. A
 * faulty scene is recorded and marked unplayable, while the rest of the library still loads.
 */
#include "Grubs/Cameras/SceneLibrary.h"

#include "QelScript/Utils.h"

#include "XBase/QelAssert.h"

#include <cstring>
#include <iterator>
#include <string>

// Indexed by category number, so the order must match the enumeration. The first entry's empty
// name stands for no category.
const SceneCategoryInfo g_SceneCategories[kSC_Count] = {
    {"", 0, kPool_AllActors},
    {"Cutscene", 1000, kPool_AllActors},
    {"IdleFiller", 0, kPool_Principal},
    {"IdleAction", 1, kPool_Principal},
    {"IdleGroupAction", 1, kPool_Principal},
    {"BlastSplatFront", 6, kPool_Principal},
    {"BlastSplatBack", 6, kPool_Principal},
    {"BlastSplatBuried", 6, kPool_Principal},
    {"Bored", 2, kPool_ByTurn},
    {"Collect", 3, kPool_Principal},
    {"CrateDrop", 2, kPool_ByTurn},
    {"DamageInflicted", 3, kPool_Principal},
    {"BigDamage", 3, kPool_Principal},
    {"FallSplat", 6, kPool_Principal},
    {"FirstBlood", 3, kPool_ByTurn},
    {"MaxDamage", 3, kPool_ByTurn},
    {"Missed", 2, kPool_ByTurn},
    {"Mistake", 2, kPool_ByTurn},
    {"ShortOnTime", 2, kPool_ByTurn},
    {"PassTurn", 2, kPool_ByTurn},
    {"StartTurn", 6, kPool_ByTurn},
    {"Targeted", 3, kPool_ByTurn},
    {"TimedPayload1", 6, kPool_Payload},
    {"TimedPayload2", 6, kPool_Payload},
    {"TimedPayload3", 6, kPool_Payload},
    {"TimedPayload4", 6, kPool_Payload},
    {"TimedPayload5", 6, kPool_Payload},
    {"HitLeft", 4, kPool_Pair},
    {"HitTop", 4, kPool_Pair},
    {"HitRight", 4, kPool_Pair},
    {"BumpLeft", 4, kPool_Pair},
    {"BumpTop", 4, kPool_Pair},
    {"BumpRight", 4, kPool_Pair},
    {"Victory", 4, kPool_ByTurn},
    {"Waiting", 2, kPool_ByTurn},
    {"Retreat", 2, kPool_ByTurn},
    {"Greeting", 3, kPool_Greeting},
    {"PayloadBounce", 5, kPool_Payload},
};

// Repeats the numbers in the second column of g_SceneCategories, index for index; a change to one
// table needs the same change in the other.
const uint32_t g_uSceneCategoryPriority[kSC_Count] = {
    0, 1000, 0, 1, 1, 6, 6, 6, 2, 3, 2, 3, 3, 6, 3, 3, 2, 2, 2,
    2, 6,    3, 6, 6, 6, 6, 6, 4, 4, 4, 4, 4, 4, 4, 2, 2, 3, 5,
};

// An event's type is the index of its name here, so the order must match the event enumeration.
const char* const g_SceneEventNames[kEvent_Count] = {
    "ChangeEmote",  "LookAt",       "LookAtCamera",     "GestureAt",        "GestureAtCamera",     "PlayAnim",
    "StopAnim",     "TriggerSpeech", "SpawnAccessory",  "ClearAccessory",   "SpawnParticle",       "Threaten",
    "Recast",       "TriggerScene", "CameraLookAt",     "LockCamera",       "UnlockCamera",        "CommentaryText",
    "CameraShake",  "PlayNarration", "PlaySound",       "CameraSnapTo",     "CameraLookAtGrub",    "CameraSnapToGrub",
    "ColourFade",   "VolumeFade",   "ColourAndVolumeFade", "StopFade",      "SubtitleText",
};

namespace {

using QelScript::Datum;

// The time is stored above an 8-bit type in a 32-bit value, which leaves 24 bits for it.
constexpr uint32_t kSceneMaxEventTime = 1u << 24;

// The true/false keys and the bit each sets when true; the class keys set theirs when false.
struct CriteriaFlagKey
{
    const char* pszKey;
    uint32_t uBit;
    // The value the key must have for its bit to be set; the opposite value sets nothing and
    // clears nothing.
    bool bSetWhen;
};

constexpr CriteriaFlagKey kCriteriaFlagKeys[] = {
    {"Critical", TrackCriteria::kCritical, true},     {"Lead", TrackCriteria::kLead, true},
    {"Passive", TrackCriteria::kPassive, true},       {"ActiveGrub", TrackCriteria::kActiveGrub, true},
    {"InactiveGrub", TrackCriteria::kInactiveGrub, true}, {"Payload", TrackCriteria::kPayload, true},
    {"Director", TrackCriteria::kDirector, true},     {"Sick", TrackCriteria::kSick, true},
    {"NotSick", TrackCriteria::kNotSick, true},       {"KnockedOut", TrackCriteria::kKnockedOut, true},
    {"OnScreen", TrackCriteria::kOnScreen, true},     {"Targeted", TrackCriteria::kTargeted, true},
    {"Safe", TrackCriteria::kSafe, true},             {"Threat", TrackCriteria::kThreat, true},
    {"Heavy", TrackCriteria::kNotHeavy, false},       {"Soldier", TrackCriteria::kNotSoldier, false},
    {"Scout", TrackCriteria::kNotScout, false},       {"Scientist", TrackCriteria::kNotScientist, false},
    {"Trinket1Locator", TrackCriteria::kTrinket1, true}, {"Trinket2Locator", TrackCriteria::kTrinket2, true},
    {"Hurt", TrackCriteria::kHurt, true},             {"Unhurt", TrackCriteria::kUnhurt, true},
    {"Sleeping", TrackCriteria::kSleeping, true},
};

// The keys naming an earlier track, the field each fills and its report.
struct CriteriaTrackKey
{
    const char* pszKey;
    uint32_t uBit;
    // A pointer to member lets one loop fill different fields. Keys that share a field, such as
    // Friend and Foe, overwrite one another there, and the later row of the table wins.
    int8_t TrackCriteria::*pField;
    const char* pszReport;
};

const CriteriaTrackKey kCriteriaTrackKeys[] = {
    {"Friend", TrackCriteria::kFriend, &TrackCriteria::m_uLoyaltyTrack,
     "\"Relative track MUST be before this one!\" && (qti.m_uLoyaltyTrack < j)"},
    {"Foe", TrackCriteria::kFoe, &TrackCriteria::m_uLoyaltyTrack,
     "\"Relative track MUST be before this one!\" && (qti.m_uLoyaltyTrack < j)"},
    {"See", TrackCriteria::kSee, &TrackCriteria::m_uSeeTrack,
     "\"Relative track MUST be before this one!\" && (qti.m_uSeeTrack < j)"},
    {"Blind", TrackCriteria::kBlind, &TrackCriteria::m_uBlindTrack,
     "\"Relative track MUST be before this one!\" && (qti.m_uBlindTrack < j)"},
    {"Near", TrackCriteria::kNear, &TrackCriteria::m_uNearTrack,
     "\"Relative track MUST be before this one!\" && (qti.m_uNearTrack < j)"},
    {"InFront", TrackCriteria::kInFront, &TrackCriteria::m_uRelativeTrack,
     "\"Relative track MUST be before this one!\" && (qti.m_uRelativeTrack < j)"},
    {"Behind", TrackCriteria::kBehind, &TrackCriteria::m_uRelativeTrack,
     "\"Relative track MUST be before this one!\" && (qti.m_uRelativeTrack < j)"},
};

}  // namespace

uint32_t FindSceneCategory(const char* pszName)
{
    // Null, empty and unknown names all give kSC_None; the search itself starts at 1, past the
    // empty name.
    if (!pszName || !*pszName) return kSC_None;
    uint32_t uFound = kSC_None;
    for (uint32_t i = 1; i < kSC_Count; ++i)
        if (std::strcmp(pszName, g_SceneCategories[i].pszName) == 0) uFound = i;
    return uFound;
}

SceneLibrary::~SceneLibrary()
{
    Clear();
}

void SceneLibrary::Clear()
{
    // The scenes and the raw pointers go before the library does, since they point into its tree.
    m_Scenes.clear();
    m_pCategoryList = m_pSceneData = nullptr;
    for (const Datum*& pCategory : m_apCategories) pCategory = nullptr;
    // A held library stands for one pool reference taken in Build, so testing it keeps the
    // releases balanced when Clear runs twice or on an empty library. The tree is let go before
    // the pool reference.
    if (m_pLibrary) {
        m_pLibrary = nullptr;
        Datum::ReleasePoolRef();
    }
}

HRESULT SceneLibrary::Load(const char* pszPath)
{
    // Loading needs the pool before Build has taken the library's own reference. Build also begins
    // by giving back the old library's reference, and this one keeps the pool held across the
    // exchange.
    Datum::AddPoolRef();
    const QelPtr<Datum> pLibrary = Datum::Load(pszPath);
    const HRESULT hr = Build(pLibrary);
    Datum::ReleasePoolRef();
    return hr;
}

HRESULT SceneLibrary::Build(const QelPtr<Datum>& pLibrary)
{
    // Clearing comes before the checks, so a failed build leaves an empty library and not the
    // previous one. The fault list is emptied separately, because Clear leaves it alone.
    Clear();
    m_Faults.clear();
    Datum* pCategories = pLibrary ? pLibrary->FindNext("CategoryList") : nullptr;
    Datum* pScenes = pLibrary ? pLibrary->FindNext("SceneData") : nullptr;
    if (!pCategories || !pScenes) {
        QelAssertFailed(__FILE__, __LINE__, "m_Library && \"failed to load scene library (check for syntax errors)\"");
        return E_FAIL;
    }
    Datum::AddPoolRef();
    m_pLibrary = pLibrary;
    m_pCategoryList = pCategories;
    m_pSceneData = pScenes;

    for (uint32_t i = 0; i < pCategories->GetCount(); ++i) {
        Datum* pCategory = pCategories->GetAt(i);
        const uint32_t uNumber = FindSceneCategory(pCategory->GetName().CStr());
        // A category with an unknown name is numbered kSC_None and gets no slot. When a name
        // occurs twice, the later entry takes the slot.
        pCategory->SetUserData(uNumber);
        if (uNumber != kSC_None) m_apCategories[uNumber] = pCategory;
    }

    // Sized once and in step with the entries, so an index into the scene data is also the index
    // of the scene.
    m_Scenes.resize(pScenes->GetCount());
    for (uint32_t i = 0; i < pScenes->GetCount(); ++i) {
        Datum* pEntry = pScenes->GetAt(i);
        pEntry->SetUserData(i);
        BuildScene(*pEntry, m_Scenes[i]);
    }
    // Faults in single scenes do not fail the build; callers learn of them from the scene's
    // playable mark and the fault list.
    return S_OK;
}

void SceneLibrary::Fault(const char* pszCondition, const Datum& where)
{
    QelAssertFailed(__FILE__, __LINE__, pszCondition);
    m_Faults.push_back(std::string(where.GetName().CStr()) + " (line " + std::to_string(where.GetLine()) +
                       "): " + pszCondition);
}

void SceneLibrary::BuildScene(Datum& entry, Scene& scene)
{
    scene.pEntry = &entry;
    scene.bPlayable = true;
    uint32_t uTrackCount = 0;
    // An unreadable count makes the scene unplayable, but the walk goes on so that its tracks and
    // events are still checked.
    if (XFAILED(QelScript::ToNumber("TrackCount", &entry, uTrackCount))) scene.bPlayable = false;
    if (uTrackCount > kTracks_Max) {
        Fault("uTrackCount <= kTracks_Max", entry);
        scene.bPlayable = false;
        // Counting no tracks keeps the excessive number from sizing the criteria below.
        uTrackCount = 0;
    }
    scene.criteria.assign(uTrackCount, TrackCriteria());

    uint32_t uCursor = 0;
    uint32_t uLastTrack = 0;
    uint32_t j = 0;
    while (Datum* pTrack = entry.FindNext("Track", &uCursor)) {
        // FindNext leaves the cursor one past the entry it found, so the entry's own index is one
        // less.
        const uint32_t uAt = uCursor - 1;
        if (j == 0) scene.uFirstTrack = uAt;
        else if (uAt != uLastTrack + 1) {
            // GetTrack reaches a track by adding its number to the first track's index, which
            // works only when nothing lies between them.
            Fault("\"Track entries must follow one another\"", entry);
            scene.bPlayable = false;
        }
        uLastTrack = uAt;
        if (j >= uTrackCount) {
            // Reported only while the scene is still playable, so surplus tracks give one report
            // and an earlier fault gives none here.
            if (scene.bPlayable) Fault("\"more Track entries than TrackCount\" && (j < uTrackCount)", entry);
            scene.bPlayable = false;
        } else {
            // Only this track's record is reset. Earlier records must stay as they are, because
            // later criteria add flags to them.
            scene.criteria[j] = TrackCriteria();
            if (const Datum* pCriteria = pTrack->FindNext("Criteria"))
                if (!ReadCriteria(*pCriteria, j, scene.criteria)) scene.bPlayable = false;
        }
        uint32_t uEnd = 0;
        bool bContiguous = true;
        PackEvents(*pTrack, uEnd, bContiguous);
        if (!bContiguous) {
            Fault("\"Event entries must follow one another\"", *pTrack);
            scene.bPlayable = false;
        }
        // The track keeps the index just past its last event, or 0 when it has none; GetFirstEvent
        // relies on it for a track without events.
        pTrack->SetUserData(uEnd);
        ++j;
    }
    // Counts the entries found, which can differ from TrackCount and so from the number of
    // criteria; GetTrack checks against this one.
    scene.uTrackEntries = j;
}

bool SceneLibrary::ReadCriteria(const Datum& criteria, uint32_t j, std::vector<TrackCriteria>& records)
{
    TrackCriteria& qti = records[j];
    for (const CriteriaFlagKey& key : kCriteriaFlagKeys) {
        if (!criteria.FindNext(key.pszKey)) continue;
        bool bValue = false;
        // "Heavy" false sets kNotHeavy, while "Heavy" true or an unreadable value leaves the flags
        // as they were.
        if (XSUCCEEDED(QelScript::ToBool(key.pszKey, &criteria, bValue)) && bValue == key.bSetWhen) qti.m_uFlags |= key.uBit;
    }
    bool bSound = true;
    for (const CriteriaTrackKey& key : kCriteriaTrackKeys) {
        if (!criteria.FindNext(key.pszKey)) continue;
        int32_t nTrack = -1;
        if (XFAILED(QelScript::ToNumber(key.pszKey, &criteria, nTrack))) continue;
        qti.m_uFlags |= key.uBit;
        // Only the loyalty keys may name no track (-1: the alliance of the turn).
        const bool bNoTrack = nTrack == -1 && key.pField == &TrackCriteria::m_uLoyaltyTrack;
        // For track 2 the valid references are 0 and 1; a track cannot refer to itself or to a
        // later one. Testing for negative first keeps the cast from turning -1 into a large index.
        if (!bNoTrack && (nTrack < 0 || static_cast<uint32_t>(nTrack) >= j)) {
            Fault(key.pszReport, criteria);
            bSound = false;
            continue;
        }
        qti.*key.pField = static_cast<int8_t>(nTrack);
        // The track referred to becomes critical, because this one's condition cannot be judged
        // without it.
        if (nTrack >= 0) records[nTrack].m_uFlags |= TrackCriteria::kCritical;
    }
    // The flag is set only after the number has been read, so it always comes with a valid
    // reading.
    if (criteria.FindNext("ForceUnitIndex") && XSUCCEEDED(QelScript::ToNumber("ForceUnitIndex", &criteria, qti.m_nForcedUnit)))
        qti.m_uFlags |= TrackCriteria::kForceUnit;
    if (criteria.FindNext("ForceTeamIndex") && XSUCCEEDED(QelScript::ToNumber("ForceTeamIndex", &criteria, qti.m_nForcedTeam)))
        qti.m_uFlags |= TrackCriteria::kForceTeam;
    return bSound;
}

void SceneLibrary::PackEvents(Datum& track, uint32_t& uEnd, bool& bContiguous)
{
    uint32_t uCursor = 0;
    uint32_t uLast = 0;
    uint32_t uPreviousTime = 0;
    bool bFirst = true;
    while (Datum* pEvent = track.FindNext("Event", &uCursor)) {
        const uint32_t uAt = uCursor - 1;
        // A gap is only noted here; the caller reports it once for the track, however many gaps
        // there are.
        if (!bFirst && uAt != uLast + 1) bContiguous = false;
        bFirst = false;
        uLast = uAt;
        uEnd = uAt + 1;

        int32_t nTime = 0;
        const bool bTime = XSUCCEEDED(QelScript::ToNumber("Time", pEvent, nTime));
        uint32_t uType = kEvent_Invalid;
        if (const Datum* pType = pEvent->GetChild("Type")) {
            // The comparison is exact, including case, and a name that matches nothing leaves the
            // type invalid.
            for (uint32_t i = 0; i < kEvent_Count; ++i)
                if (std::strcmp(pType->GetValue().CStr(), g_SceneEventNames[i]) == 0) uType = i;
            if (uType == kEvent_Invalid) Fault("\"unknown event type\"", *pEvent);
        } else {
            Fault("\"event without a Type\"", *pEvent);
        }
        // A rejected time keeps the track's last one, so the event holds nothing up.
        uint32_t uTime = uPreviousTime;
        if (!bTime) {
            Fault("\"event without a Time\"", *pEvent);
            // Without a usable time the event loses its type too, even when the type itself was
            // known.
            uType = kEvent_Invalid;
        } else if (nTime < 0 || static_cast<uint32_t>(nTime) >= kSceneMaxEventTime) {
            Fault("\"event time MUST be below 2^24 ms\" && (0 <= Time && Time < 0x1000000)", *pEvent);
            uType = kEvent_Invalid;
        } else {
            uTime = static_cast<uint32_t>(nTime);
        }
        // Carried on even from a rejected event: after 500, a bad time and 800, the three events
        // hold 500, 500 and 800.
        uPreviousTime = uTime;
        // A time of 1500 with type 5 is stored as 1500 * 256 + 5 = 384005. The largest accepted
        // time still fits once shifted.
        pEvent->SetUserData((uTime << 8) + uType);
    }
}

int32_t SceneLibrary::FindScene(const char* pszName) const
{
    // -1 covers an empty library, a missing name and an unknown one, so the result must be tested
    // before it is used as an index.
    if (!m_pSceneData || !pszName || !*pszName) return -1;
    const uint32_t uIndex = m_pSceneData->IndexOfChild(pszName);
    return uIndex == Datum::kNotFound ? -1 : static_cast<int32_t>(uIndex);
}

const Datum* SceneLibrary::GetTrack(const Scene& scene, uint32_t uTrack) const
{
    if (!scene.pEntry || uTrack >= scene.uTrackEntries) return nullptr;
    // With the first track at child 2, track 1 is child 3. The range check above counts tracks,
    // not children, so the sum is right only for tracks without gaps.
    return scene.pEntry->GetAt(scene.uFirstTrack + uTrack);
}

uint32_t SceneLibrary::GetFirstEvent(const Datum& track)
{
    const uint32_t uIndex = track.IndexOfChild("Event");
    // Without events the first index equals the end, so a walk from first to end has nothing to
    // visit.
    return uIndex == Datum::kNotFound ? GetTrackEnd(track) : uIndex;
}
