// The director's casting: the candidate pools of a request, the order in which a category's scene
// references are tried, and the interviews that judge each candidate against a track's criteria.
// Candidates answer only logical peeks ("Type", "Flag", "Alli", "Pos3", "LDir", "Unit", "Team",
// "Scen", "Pos2", "TRad"): the on-screen bit counts as passed, so every peer and every replay
// casts alike.

#include "Grubs/Cameras/DirectorService.h"

#include "Grubs/Cameras/PeekPoke.h"
#include "Grubs/Flow/TeamLogic.h"
#include "Grubs/Match/MatchSpec.h"
#include "Grubs/Physics/PhysicsDefs.h"

#include "app/TaskManager.h"

#include "XBase/QelAssert.h"
#include "XBase/XString.h"

#include <cmath>
#include <cstring>

namespace {

// Both limits are compared with squared distances, so the cap of 10000 means 100 units. The start
// value lies above the cap, which leaves the cap as the only limit for the first candidate.
constexpr float kDirectorStartDistance = 1000000.0f;
constexpr float kDirectorNearCap = 10000.0f;
// The cone of an actor's sight: the cosine of 70 degrees.
constexpr float kDirectorConeCosine = 0.34202012f;

enum eInterview : uint32_t
{
    kInterview_Payload = 0,
    kInterview_ForcedUnit = 1,
    kInterview_ForcedTeam = 2,
    kInterview_Criteria = 3,
};

// A match ends the search at once. An acceptable candidate is kept while the search goes on, and a
// later acceptable one replaces it.
enum eJudgement : uint32_t
{
    kJudge_Refuse = 0,
    kJudge_Acceptable = 1,
    kJudge_Match = 2,
};

bool IsDirectorCreatureType(uint32_t uType)
{
    return uType == ActorState::kType_TurnGrub || uType == ActorState::kType_Grub;
}

// A name given by a script or a library compares as data: at most 63 characters.
bool IsDirectorName(const char* pszName)
{
    // Null is refused, while an empty name passes.
    return pszName && std::strlen(pszName) <= DirectorService::kMaxNameLength;
}

// A peek that answers: false (without a report) for a handle that finds nothing, and for no
// comment or an answer of another type.
bool TryPeekActor(TrackableHandle actor, uint32_t uFourCC, PeekPokeData& data, uint32_t uType)
{
    if (!Trackable::Find(actor)) return false;
    // The callers reuse one data object for many peeks. Without this reset an actor that does not
    // answer could seem to give the previous actor's reply.
    data.m_uFlags = 0;
    data.m_eType = PeekPokeData::kt_Unset;
    Trackable* pActor = Trackable::Find(actor);
    // Bits 24 to 31 of the handle go along as a separate argument: for 0x05001234 that is 5.
    pActor->Peek(uFourCC, data, static_cast<uint8_t>(actor >> 24));
    return data.IsComplete() && !data.IsNoComment() && data.m_eType == uType;
}

// On failure uOut keeps its value, so callers preset the default they want to read back.
bool TryPeekActorUint32(TrackableHandle actor, uint32_t uFourCC, PeekPokeData& data, uint32_t& uOut)
{
    if (!TryPeekActor(actor, uFourCC, data, PeekPokeData::kt_Uint32)) return false;
    uOut = data.m_Scalar;
    return true;
}

bool TryPeekActorVector3(TrackableHandle actor, uint32_t uFourCC, PeekPokeData& data, XVector3f& out)
{
    if (!TryPeekActor(actor, uFourCC, data, PeekPokeData::kt_Vector3)) return false;
    // Written before the finite test, so after a false result the output may hold unusable numbers
    // and must not be read.
    out = data.m_Vector3;
    return std::isfinite(out.x) && std::isfinite(out.y) && std::isfinite(out.z);
}

// Whether the point lies inside the cone of sight of an actor at the eye looking along the
// direction.
bool IsInSightCone(const XVector3f& eye, const XVector3f& direction, const XVector3f& point)
{
    const float x = point.x - eye.x, y = point.y - eye.y, z = point.z - eye.z;
    const float fLength = std::sqrt(x * x + y * y + z * z);
    // Equal points have no direction between them and count as out of sight; the negated test also
    // catches a NaN length.
    if (!(fLength > 0.0f)) return false;
    // Only the offset is normalised, so the direction must have length 1. Looking along (1, 0, 0)
    // from the origin, the point (3, 4, 0) gives 3 / 5 = 0.6 and is inside, while (1, 4, 0) gives
    // about 0.24 and is outside.
    return (x * direction.x + y * direction.y + z * direction.z) / fLength >= kDirectorConeCosine;
}

}  // namespace

// Starts the first scene of the category that is playable and can be cast, and returns what
// StartSlot gives, or -1 when none qualifies. The pools are filled once per request, and each
// scene is then cast from copies of them.
int32_t DirectorService::PlayScene(const char* pszCategory, TrackableHandle principal, const char* pszSceneName)
{
    if (IsSimulating()) return -1;
    // Counted before the names are checked, so a refused request still moves the rotation on. A
    // simulating run returns earlier and leaves the rotation alone.
    ++m_live.m_uPlayCounter;
    // An empty scene name means the same as none: any scene of the category will do.
    if (pszSceneName && !*pszSceneName) pszSceneName = nullptr;
    if (!IsDirectorName(pszCategory) || (pszSceneName && !IsDirectorName(pszSceneName))) return -1;
    const uint32_t uCategory = FindSceneCategory(pszCategory);
    const QelScript::Datum* pCategory = m_Library.GetCategory(uCategory);
    m_Principal = principal;
    if (!pCategory) return -1;

    FillPools(uCategory, principal);
    // Must be set before CastScene, because IsBusy weighs it against the priority of the scene an
    // actor is already in.
    m_uCastPriority = g_uSceneCategoryPriority[uCategory];
    const uint32_t uCounter = m_live.m_uPlayCounter;
    for (uint32_t g = 0; g < pCategory->GetCount(); ++g) {
        const QelScript::Datum* pGroup = pCategory->GetAt(g);
        const uint32_t n = pGroup->GetCount();
        for (uint32_t j = 0; j < n; ++j) {
            // Groups are tried in order, but the start within a group rotates with the counter:
            // with a counter of 7 and 3 references the order is 1, 2, 0. An empty group never
            // reaches the modulo.
            const QelScript::Datum* pReference = pGroup->GetAt((uCounter + j) % n);
            if (!pReference) continue;
            const char* pszScene = pReference->GetValue().CStr();
            if (pszSceneName && std::strcmp(pszScene, pszSceneName) != 0) continue;
            const int32_t nScene = m_Library.FindScene(pszScene);
            if (!m_Library.IsPlayable(nScene)) continue;
            CastList cast{};
            if (!CastScene(m_Library.GetScene(static_cast<uint32_t>(nScene)), cast)) continue;
            // The search ends here whatever StartSlot returns; no further reference is tried.
            return StartSlot(nScene, cast, m_uCastPriority, uCategory);
        }
    }
    return -1;
}

// Sorts the candidates into leads and supports by the category's rule. An early return leaves both
// pools empty, and then only tracks cast with the director itself can be filled.
void DirectorService::FillPools(uint32_t uCategory, TrackableHandle principal)
{
    m_LeadPool.Clear();
    m_SupportPool.Clear();
    const eScenePoolRule eRule = g_SceneCategories[uCategory].ePool;
    const ActorList<DirectorLive::kActors>& actors = m_live.m_Actors;
    const uint32_t uActors = actors.GetCount() < DirectorLive::kActors ? actors.GetCount() : DirectorLive::kActors;
    const auto addTo = [](Pool& pool, TrackableHandle actor) {
        // Duplicates and actors beyond the pool's size are dropped silently. The test covers one
        // pool, so keeping an actor out of the other one is up to the caller.
        if (!pool.IsFull() && !pool.Contains(actor)) pool.Add(actor);
    };
    const auto typeOf = [this](TrackableHandle actor) {
        uint32_t uType = ActorState::kType_None;
        // An actor that gives no type stays at kType_None and so fails the creature test.
        TryPeekActorUint32(actor, kFourCC_Type, m_Interview, uType);
        return uType;
    };
    const bool bNeedsPrincipal = eRule == kPool_Principal || eRule == kPool_Pair || eRule == kPool_Payload ||
                                 eRule == kPool_Greeting;
    if (bNeedsPrincipal && (principal == g_NullTrackable || !Trackable::Find(principal))) return;

    switch (eRule) {
    case kPool_AllActors:
        // The lead pool stays empty under this rule, so a track that asks for a lead finds nobody.
        for (uint32_t i = 0; i < uActors; ++i) addTo(m_SupportPool, actors.m_Entries[i]);
        break;
    case kPool_Principal:
    case kPool_Pair:
        addTo(m_LeadPool, principal);
        // The second actor joins without a creature test and ahead of the others, so a full pool
        // cannot shut it out.
        if (eRule == kPool_Pair && m_SecondActor != g_NullTrackable && m_SecondActor != principal)
            addTo(m_SupportPool, m_SecondActor);
        for (uint32_t i = 0; i < uActors; ++i) {
            const TrackableHandle actor = actors.m_Entries[i];
            if (actor != principal && IsDirectorCreatureType(typeOf(actor))) addTo(m_SupportPool, actor);
        }
        break;
    case kPool_Payload: {
        XVector2f centre{};
        float fRadius = 0.0f;
        if (!TryPeekActor(principal, kFourCC_Pos2, m_Interview, PeekPokeData::kt_Vector2)) return;
        // Copied out at once, since the next peek overwrites m_Interview.
        centre = m_Interview.m_Vector2;
        if (!TryPeekActor(principal, kFourCC_TRad, m_Interview, PeekPokeData::kt_Float32)) return;
        // The answer carries the float's raw bits in an integer: 0x3F800000 has to become 1.0,
        // which a copy of the bytes gives and a numeric cast would not.
        std::memcpy(&fRadius, &m_Interview.m_Scalar, sizeof fRadius);
        if (!std::isfinite(centre.x) || !std::isfinite(centre.y) || !std::isfinite(fRadius)) return;
        // The principal goes to the supports because CastScene looks there for a payload track.
        addTo(m_SupportPool, principal);
        for (uint32_t i = 0; i < uActors; ++i) {
            const TrackableHandle actor = actors.m_Entries[i];
            if (actor == principal || !IsDirectorCreatureType(typeOf(actor))) continue;
            bool bInside = false;
            if (TryPeekActor(actor, kFourCC_Pos2, m_Interview, PeekPokeData::kt_Vector2)) {
                const float x = m_Interview.m_Vector2.x - centre.x, y = m_Interview.m_Vector2.y - centre.y;
                // Strictly inside: with a radius of 10 an offset of (6, 8) gives 100 < 100, which
                // is false, so that creature becomes a support. One that gives no position ends up
                // there too.
                bInside = x * x + y * y < fRadius * fRadius;
            }
            addTo(bInside ? m_LeadPool : m_SupportPool, actor);
        }
        break;
    }
    case kPool_ByTurn:
        for (uint32_t i = 0; i < uActors; ++i) {
            const TrackableHandle actor = actors.m_Entries[i];
            const uint32_t uType = typeOf(actor);
            // Actors of other types enter neither pool.
            if (uType == ActorState::kType_TurnGrub) addTo(m_LeadPool, actor);
            else if (uType == ActorState::kType_Grub) addTo(m_SupportPool, actor);
        }
        break;
    case kPool_Greeting:
        addTo(m_LeadPool, principal);
        if (m_SecondActor != g_NullTrackable && m_SecondActor != principal) addTo(m_SupportPool, m_SecondActor);
        break;
    }
    // SelectFromPool walks the pools from the front and stops at a match, so this order decides
    // between equally suitable candidates.
    m_LeadPool.Shuffle();
    m_SupportPool.Shuffle();
}

// Fills one cast entry per criteria record, in order, so that an entry's index is its track
// number. Returns false as soon as a critical track finds nobody, and the cast is then incomplete.
bool DirectorService::CastScene(const SceneLibrary::Scene& scene, CastList& cast)
{
    // Work copies: a scene that fails halfway must not use up candidates for the next one.
    m_LeadWork = m_LeadPool;
    m_SupportWork = m_SupportPool;
    cast.Clear();
    for (const TrackCriteria& criteria : scene.criteria) {
        TrackableHandle choice = g_NullTrackable;
        // The first flag that applies decides: director, payload, forced team, then lead or
        // support. A forced unit counts only together with a forced team.
        if (criteria.Has(TrackCriteria::kDirector)) {
            choice = GetHandle();
        } else if (criteria.Has(TrackCriteria::kPayload)) {
            choice = SelectFromPool(m_SupportWork, kInterview_Payload, criteria, cast);
        } else if (criteria.Has(TrackCriteria::kForceTeam)) {
            const uint32_t uMode = criteria.Has(TrackCriteria::kForceUnit) ? kInterview_ForcedUnit : kInterview_ForcedTeam;
            choice = SelectFromPool(m_LeadWork, uMode, criteria, cast);
            // Forced tracks try the leads first and fall back on the supports; the plain criteria
            // below search one pool.
            if (choice == g_NullTrackable) choice = SelectFromPool(m_SupportWork, uMode, criteria, cast);
        } else {
            choice = SelectFromPool(criteria.Has(TrackCriteria::kLead) ? m_LeadWork : m_SupportWork, kInterview_Criteria,
                                    criteria, cast);
        }
        if (choice == g_NullTrackable) {
            if (criteria.Has(TrackCriteria::kCritical)) return false;
        } else {
            // Removed from both copies so that no pool member plays two tracks. The director does
            // not come from a pool and can fill several.
            m_LeadWork.Remove(choice);
            m_SupportWork.Remove(choice);
        }
        // An unfilled track is added as the null handle; skipping it would shift the numbers of
        // all later tracks.
        cast.Add(choice);
    }
    return true;
}

TrackableHandle DirectorService::SelectFromPool(const Pool& pool, uint32_t uMode, const TrackCriteria& criteria,
                                                const CastList& cast)
{
    // Reset for each search, because InterviewCriteria lowers it as nearer candidates turn up.
    m_fBestDistance = kDirectorStartDistance;
    TrackableHandle acceptable = g_NullTrackable;
    for (uint32_t i = 0; i < pool.GetCount(); ++i) {
        const TrackableHandle actor = pool.m_Entries[i];
        const uint32_t uJudgement = Interview(uMode, actor, criteria, cast, acceptable);
        if (uJudgement == kJudge_Match) return actor;
        // The last acceptable candidate wins, which works because an interview accepts one only if
        // it beats the choice so far. Squared distances of 900, 400 and 2500 end with the actor at
        // 400.
        if (uJudgement == kJudge_Acceptable) acceptable = actor;
    }
    return acceptable;
}

// Judges one actor in the given mode; choice is the best acceptable candidate so far. The payload
// and forced modes do not ask IsBusy, so they can pick an actor that is already in a scene.
uint32_t DirectorService::Interview(uint32_t uMode, TrackableHandle actor, const TrackCriteria& criteria,
                                    const CastList& cast, TrackableHandle choice)
{
    uint32_t uType = ActorState::kType_None;
    if (!TryPeekActorUint32(actor, kFourCC_Type, m_Interview, uType)) return kJudge_Refuse;
    switch (uMode) {
    case kInterview_Payload: return uType == ActorState::kType_Payload ? kJudge_Match : kJudge_Refuse;
    case kInterview_ForcedUnit:
    case kInterview_ForcedTeam: {
        uint32_t uTeam = ActorState::kNone, uUnit = ActorState::kNone;
        if (!IsDirectorCreatureType(uType) || !TryPeekActorUint32(actor, kFourCC_Team, m_Interview, uTeam) ||
            !TryPeekActorUint32(actor, kFourCC_Unit, m_Interview, uUnit))
            return kJudge_Refuse;
        if (uTeam == ActorState::kNone || uUnit == ActorState::kNone ||
            uTeam != static_cast<uint32_t>(criteria.m_nForcedTeam))
            return kJudge_Refuse;
        if (uMode == kInterview_ForcedUnit) return uUnit == static_cast<uint32_t>(criteria.m_nForcedUnit) ? kJudge_Match : kJudge_Refuse;
        if (choice == g_NullTrackable) return kJudge_Acceptable;
        uint32_t uChosen = ActorState::kNone;
        if (!TryPeekActorUint32(choice, kFourCC_Unit, m_Interview, uChosen) || uChosen == ActorState::kNone) return kJudge_Refuse;
        // Without a forced unit the lowest unit number of the team wins: of units 5, 2 and 3, 5 is
        // accepted, 2 replaces it and 3 is refused.
        return uUnit < uChosen ? kJudge_Acceptable : kJudge_Refuse;
    }
    case kInterview_Criteria: return InterviewCriteria(actor, criteria, cast);
    default:
        QelAssertFailed(__FILE__, __LINE__, "!\"unknown interview type encountered\"");
        return kJudge_Refuse;
    }
}

// Tells whether a running scene keeps the actor from this request. The slot number comes from the
// actor and is believed only if that slot has a scene whose cast contains the actor; otherwise the
// actor counts as free.
bool DirectorService::IsBusy(TrackableHandle actor)
{
    if (!TryPeekActor(actor, kFourCC_Scen, m_Interview, PeekPokeData::kt_Int32)) return false;
    const int32_t nSlot = static_cast<int32_t>(m_Interview.m_Scalar);
    if (nSlot < 0 || static_cast<uint32_t>(nSlot) >= kSlots) return false;
    const SceneSlot& slot = m_live.m_Slots[nSlot];
    const int32_t nTrack = slot.m_nScene >= 0 ? slot.m_Cast.Find(actor) : -1;
    if (nTrack < 0) return false;
    const TrackCriteria* pCriteria = FindCriteria(slot, static_cast<uint32_t>(nTrack));
    // A passive track does not hold its actor, whatever the priorities.
    if (pCriteria && pCriteria->Has(TrackCriteria::kPassive)) return false;
    // Equal priority does not take an actor away: against a slot of priority 3, a request of 3
    // finds it busy and one of 4 finds it free.
    return m_uCastPriority <= slot.m_uPriority;
}

uint32_t DirectorService::InterviewCriteria(TrackableHandle actor, const TrackCriteria& c, const CastList& cast)
{
    if (IsBusy(actor)) return kJudge_Refuse;

    uint32_t uType = ActorState::kType_None;
    if (!TryPeekActorUint32(actor, kFourCC_Type, m_Interview, uType)) return kJudge_Refuse;
    if (uType == ActorState::kType_None || uType == ActorState::kType_Payload || uType == ActorState::kType_Director)
        return kJudge_Refuse;
    if (c.Has(TrackCriteria::kActiveGrub) && uType != ActorState::kType_TurnGrub) return kJudge_Refuse;
    if (c.Has(TrackCriteria::kInactiveGrub) && uType == ActorState::kType_TurnGrub) return kJudge_Refuse;
    // Works both ways: a threat track takes only threats, and a track without the flag refuses
    // them. The sleeping, targeted and knocked-out tests below work alike, whereas the others test
    // only when their flag is set.
    if (c.Has(TrackCriteria::kThreat) != (uType == ActorState::kType_Threat)) return kJudge_Refuse;

    uint32_t uFlags = 0;
    if (!TryPeekActorUint32(actor, kFourCC_Flag, m_Interview, uFlags)) return kJudge_Refuse;
    const auto has = [uFlags](uint32_t uBit) { return (uFlags & uBit) != 0; };
    if (c.Has(TrackCriteria::kSafe) && has(ActorState::kFlag_Threatened)) return kJudge_Refuse;
    if (c.Has(TrackCriteria::kSleeping) != has(ActorState::kFlag_Sleeping)) return kJudge_Refuse;
    if (c.Has(TrackCriteria::kTargeted) != has(ActorState::kFlag_Targeted)) return kJudge_Refuse;
    if (c.Has(TrackCriteria::kKnockedOut) != has(ActorState::kFlag_KnockedOut)) return kJudge_Refuse;
    if (c.Has(TrackCriteria::kSick) && !has(ActorState::kFlag_Sick)) return kJudge_Refuse;
    if (c.Has(TrackCriteria::kNotSick) && has(ActorState::kFlag_Sick)) return kJudge_Refuse;
    if (c.Has(TrackCriteria::kHurt) && !has(ActorState::kFlag_Hurt)) return kJudge_Refuse;
    if (c.Has(TrackCriteria::kUnhurt) && has(ActorState::kFlag_Hurt)) return kJudge_Refuse;
    // "OnScreen" is passed: the bit is drawing state and differs between peers.

    const auto castAt = [&cast](int8_t nTrack) {
        return nTrack >= 0 && static_cast<uint32_t>(nTrack) < cast.GetCount() ? cast.m_Entries[nTrack] : g_NullTrackable;
    };
    if (c.Has(TrackCriteria::kFriend) || c.Has(TrackCriteria::kFoe)) {
        uint32_t uAlliance = 0, uOther = 0;
        if (!TryPeekActorUint32(actor, kFourCC_Alli, m_Interview, uAlliance)) return kJudge_Refuse;
        // A loyalty track compares with the alliance of the actor cast there; a negative number
        // compares with the alliance whose turn it is.
        if (c.m_uLoyaltyTrack >= 0) {
            if (!TryPeekActorUint32(castAt(c.m_uLoyaltyTrack), kFourCC_Alli, m_Interview, uOther)) return kJudge_Refuse;
        } else if (const TeamLogic* pTeams = TeamLogic::GetInstance()) {
            uOther = pTeams->GetCurrentAlliance();
        } else {
            return kJudge_Refuse;
        }
        if (c.Has(TrackCriteria::kFriend) && uAlliance != uOther) return kJudge_Refuse;
        if (c.Has(TrackCriteria::kFoe) && uAlliance == uOther) return kJudge_Refuse;
    }

    const uint32_t uPlaceRules = TrackCriteria::kSee | TrackCriteria::kBlind | TrackCriteria::kInFront |
                                 TrackCriteria::kBehind | TrackCriteria::kNear;
    XVector3f position{}, direction{};
    // Peeked only if a rule needs it, so an actor without a position can still fill a track that
    // has no place rule.
    if ((c.m_uFlags & uPlaceRules) && !TryPeekActorVector3(actor, kFourCC_Pos3, m_Interview, position)) return kJudge_Refuse;
    if ((c.Has(TrackCriteria::kSee) || c.Has(TrackCriteria::kBlind)) &&
        !TryPeekActorVector3(actor, kFourCC_LDir, m_Interview, direction))
        return kJudge_Refuse;
    XVector3f other{};
    if (c.Has(TrackCriteria::kSee)) {
        if (!TryPeekActorVector3(castAt(c.m_uSeeTrack), kFourCC_Pos3, m_Interview, other) || !IsInSightCone(position, direction, other))
            return kJudge_Refuse;
    }
    if (c.Has(TrackCriteria::kBlind)) {
        // If the other actor's position is unknown the candidate is refused, not taken as blind to
        // it.
        if (!TryPeekActorVector3(castAt(c.m_uBlindTrack), kFourCC_Pos3, m_Interview, other) || IsInSightCone(position, direction, other))
            return kJudge_Refuse;
    }
    if (c.Has(TrackCriteria::kInFront) || c.Has(TrackCriteria::kBehind)) {
        const TrackableHandle relative = castAt(c.m_uRelativeTrack);
        XVector3f relativeDirection{};
        if (!TryPeekActorVector3(relative, kFourCC_Pos3, m_Interview, other) ||
            !TryPeekActorVector3(relative, kFourCC_LDir, m_Interview, relativeDirection))
            return kJudge_Refuse;
        // The roles are swapped here: the other actor looks and the candidate is the point. Behind
        // means outside the cone, so a candidate straight to the side, with a cosine of 0, counts
        // as behind.
        const bool bInside = IsInSightCone(other, relativeDirection, position);
        if (c.Has(TrackCriteria::kInFront) && !bInside) return kJudge_Refuse;
        if (c.Has(TrackCriteria::kBehind) && bInside) return kJudge_Refuse;
    }

    if (IsDirectorCreatureType(uType) && (c.m_uFlags & (TrackCriteria::kNotHeavy | TrackCriteria::kNotSoldier |
                                                TrackCriteria::kNotScout | TrackCriteria::kNotScientist))) {
        uint32_t uTeam = ActorState::kNone, uUnit = ActorState::kNone;
        // The indices are checked before the name is looked up. A creature without a valid team
        // and unit is not excluded by these flags.
        if (TryPeekActorUint32(actor, kFourCC_Team, m_Interview, uTeam) && TryPeekActorUint32(actor, kFourCC_Unit, m_Interview, uUnit) &&
            uTeam < MatchSpec::GetNumTeams() && uUnit < MatchSpec::GetNumGrubs(uTeam)) {
            const XString name = MatchSpec::GetGrubName(uTeam, uUnit);
            const struct
            {
                uint32_t uBit;
                const char* pszName;
            } classes[] = {{TrackCriteria::kNotHeavy, "Heavy"},
                           {TrackCriteria::kNotSoldier, "Soldier"},
                           {TrackCriteria::kNotScout, "Scout"},
                           {TrackCriteria::kNotScientist, "Scientist"}};
            for (const auto& entry : classes)
                if (c.Has(entry.uBit) && std::strcmp(name.CStr(), entry.pszName) == 0) return kJudge_Refuse;
        }
    }

    if (c.Has(TrackCriteria::kTrinket1) && !has(ActorState::kFlag_Trinket1)) return kJudge_Refuse;
    if (c.Has(TrackCriteria::kTrinket2) && !has(ActorState::kFlag_Trinket2)) return kJudge_Refuse;

    // Without a distance rule the first candidate to get this far ends the search.
    if (!c.Has(TrackCriteria::kNear)) return kJudge_Match;
    if (!TryPeekActorVector3(castAt(c.m_uNearTrack), kFourCC_Pos3, m_Interview, other)) return kJudge_Refuse;
    const float fDistance = PeekPoke::DistanceSquared(position, other);
    // This has to stay the last test: if a candidate refused later on had lowered the best
    // distance, it would shut out farther ones that qualify.
    if (fDistance < m_fBestDistance && fDistance < kDirectorNearCap) {
        m_fBestDistance = fDistance;
        return kJudge_Acceptable;
    }
    return kJudge_Refuse;
}

// Tries a group scene on one draw in five, then a filler on one in two, and otherwise the plain
// idle action. If every scene can start and the draws are even, the shares are 20, 40 and 40
// percent. A scene that cannot start falls through to the next choice.
void DirectorService::IdleAction(TrackableHandle actor)
{
    TaskManager* pTasks = TaskManager::GetInstance();
    if (!pTasks) return;
    if (pTasks->LogicalRandomBelow(5) == 0 && PlayScene("IdleGroupAction", actor) >= 0) return;
    if (pTasks->LogicalRandomBelow(2) == 0 && PlayScene("IdleFiller", actor) >= 0) return;
    PlayScene("IdleAction", actor);
}
