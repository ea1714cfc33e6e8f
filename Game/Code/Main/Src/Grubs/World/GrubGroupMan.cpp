/*
 * Turns game events into spoken lines and director scenes. Each event method settles who reacts
 * (the grub concerned, the one whose turn it is, or the nearest enemy) and passes a name to
 * PlaySpeech or PlayScene, which stay silent during a simulation. The remaining events need
 * memory: the live record holds whether damage was done, whether first blood is still to be shown,
 * the weapon's two phrases and the number of weapon swaps. Start resets that record and must come
 * before the first event of a round.
 */
#include "Grubs/World/GrubGroupMan.h"

#include "Grubs/Cameras/DirectorService.h"
#include "Grubs/Creatures/GrubTracker.h"
#include "Grubs/Flow/BaseTurnStats.h"
#include "Grubs/Flow/TeamLogic.h"
#include "Grubs/Game/Dictionary.h"
#include "Grubs/Game/GameServices.h"
#include "Grubs/Match/MatchSpec.h"
#include "Grubs/Physics/PhysicsDefs.h"
#include "Grubs/Sound/SoundMan.h"

#include "XBase/QelAssert.h"
#include "XBase/StandardWrappers.h"

GRUBS_IMPLEMENT_TASK_CLASS(GrubGroupMan, BaseManager, XEntityClass, &CLSID_GrubGroupMan);

namespace {

// Indexed by bucket; "Crate" and "Friendly" appear twice, and 36 and 37 say nothing.
constexpr const char* kBucketNames[GrubGroupMan::kSpeechBuckets] = {
    "Jump",          "ThrownIntoAir",   "GrubBounce",       "FireWeapon",         "UseRope",       "TimedWeapon",
    "HighDamageWeaponA", "WeaponSwap",  "DamageInflicted",  "Traitor",            "Mistake",       "FireDamage",
    "BigDamage",     "Friendly",        "GrubDeath",        "Crate",              "HealthCrate",   "Crate",
    "Skip",          "NoDamage",        "WeaponMissed",     "BazookaMiss",        "WaterDeath",    "ShortOnTime",
    "NoAction",      "FiveSecondsLeft", "TurnStart",        "EnemyProximity",     "Mercy",         "Friendly",
    "FriendlyScout", "FriendlyHeavy",   "FriendlyScientist", "FriendlySoldier",   "NeedHelp",      "NearPObject",
    "",              "",                "PobjectImpact",    "Poison",             "TouchDWater",   "DWaterDeath",
    "LowHealth",     "HigherRank",      "Dominating",       "WeaponDrop",         "FirstBlood",    "WeaponAvailable",
    "Victory",       "ObjectIntervention", "RevengeHit",    "HomingWeapon",       "GrenadeLanded", "OnTarget",
    "HighDamageWeaponB", "ShakeFist",   "Cheer",            "Titter",             "ClutchChest",   "Disbelief",
    "Gasp",          "PointAndLaugh",   "PullGrappleRope",  "SadSigh",            "ShallowDrown",  "Shriek",
    "Startled",      "Taunt",           "WipeBrow",         "Yawn",               "Sneeze",
};

constexpr uint32_t kQuietBucket = 36;
constexpr uint32_t kQuietBucket2 = 37;

TrackableHandle ActorOf(int32_t nGrub)
{
    // The null handle stands for no actor: a negative index or no tracker leaves it in place.
    TrackableHandle actor = g_NullTrackable;
    if (const GrubTracker* pTracker = GrubTracker::GetInstance(); pTracker && nGrub >= 0) pTracker->GetGrubActorId(nGrub, actor);
    return actor;
}

}  // namespace

GrubGroupMan::GrubGroupMan()
{
    if (c_pTheInstance != nullptr) QelAssertFailed(__FILE__, __LINE__, "c_pTheInstance == 0");
    c_pTheInstance = this;
    m_live.m_WeaponSpeech = -1;
    m_live.m_ReplySpeech = -1;
}

GrubGroupMan::~GrubGroupMan()
{
    if (c_pTheInstance == this) c_pTheInstance = nullptr;
}

void GrubGroupMan::Start()
{
    m_live = GrubGroupManLive{};
    // -1 means no phrase, and the speaking methods test for exactly that; any other value would be
    // looked up in the dictionary.
    m_live.m_WeaponSpeech = -1;
    m_live.m_ReplySpeech = -1;
    // Armed here and used up by OnFirstBloodCheck.
    m_live.m_FirstBloodPending = 1;
}

const char* GrubGroupMan::GetBucketName(uint32_t uIndex)
{
    if (uIndex < kSpeechBuckets) return kBucketNames[uIndex];
    QelAssertFailed(__FILE__, __LINE__, "!\"Speech Bucket overrun\"");
    // A printable text, not null, so the caller can use the answer without a check.
    return "[Unknown SpeechBucket]";
}

int32_t GrubGroupMan::FindBucket(const char* pszName)
{
    for (uint32_t i = 0; pszName && i < kSpeechBuckets; ++i) {
        // Ignores case and takes the first match, so a name that appears twice gives its lower
        // index: "Crate" gives 15, not 17, and "Friendly" 13, not 29. A null name ends the loop at
        // once and gives -1.
        if (QelStricmp(kBucketNames[i], pszName) == 0) return static_cast<int32_t>(i);
    }
    return -1;
}

// ---- Speakers -------------------------------------------------------------------------------

bool GrubGroupMan::CheckSlot(int32_t nGrub)
{
    if (nGrub >= 0 && nGrub < static_cast<int32_t>(kMaxGrubsPerRound)) return true;
    QelAssertFailed(__FILE__, __LINE__, "GrubIndex < kMaxGrubsPerRound");
    return false;
}

int32_t GrubGroupMan::CurrentGrub()
{
    const BaseTurnStats* pTurn = BaseTurnStats::GetInstance();
    // PlaySpeech and ActorOf both accept the -1, so callers pass it on unchecked.
    return pTurn ? static_cast<int32_t>(pTurn->GetCurrentGrub()) : -1;
}

void GrubGroupMan::PlaySpeech(int32_t nGrub, const char* pszSpeech)
{
    if (IsSimulating() || !pszSpeech || pszSpeech[0] == '\0') return;
    const GrubTracker* pTracker = GrubTracker::GetInstance();
    // The index must be within the tracker's count before it is used to ask for the team.
    if (!pTracker || nGrub < 0 || static_cast<uint32_t>(nGrub) >= pTracker->GetCount()) return;
    const int32_t nTeam = pTracker->GetGrubTeam(nGrub);
    if (nTeam < 0) return;
    SoundMan* pSounds = SoundMan::GetInstance();
    if (!pSounds) return;
    // The voice bank belongs to the team, so the same line name sounds different from team to
    // team. The named string keeps the pointer valid for the length of the call.
    const XString bank = MatchSpec::GetSpeechBank(static_cast<uint32_t>(nTeam));
    pSounds->QueueSpeech(nGrub, bank.CStr(), pszSpeech);
}

void GrubGroupMan::PlayScene(const char* pszScene, int32_t nActor, int32_t nTarget, const char* pszArgument)
{
    if (IsSimulating()) return;
    DirectorService* pDirector = DirectorService::GetInstance();
    if (!pDirector) return;
    // A victory's dance names its scene; the target is the second actor.
    const TrackableHandle target = nTarget >= 0 ? ActorOf(nTarget) : g_NullTrackable;
    // Must come before PlayScene. An argument without a target passes the null handle on purpose,
    // so a victory does not keep the partner of an earlier greeting. With neither, the second
    // actor is not touched.
    if (pszArgument || target != g_NullTrackable) pDirector->SetSecondActor(target);
    pDirector->PlayScene(pszScene, ActorOf(nActor), pszArgument);
}

void GrubGroupMan::SayAsNearestEnemy(int32_t nGrub, const char* pszSpeech)
{
    const GrubTracker* pTracker = GrubTracker::GetInstance();
    if (IsSimulating() || !pTracker) return;
    const int32_t nEnemy = pTracker->FindNearestEnemyOf(nGrub);
    // With no enemy found, nobody speaks.
    if (nEnemy >= 0) PlaySpeech(nEnemy, pszSpeech);
}

void GrubGroupMan::SayAsCurrent(const char* pszSpeech)
{
    PlaySpeech(CurrentGrub(), pszSpeech);
}

// ---- Events ---------------------------------------------------------------------------------

void GrubGroupMan::OnPoisoned(int32_t nGrub) { PlaySpeech(nGrub, "Poison"); }
void GrubGroupMan::OnShallowDrown(int32_t nGrub) { PlaySpeech(nGrub, "ShallowDrown"); }
void GrubGroupMan::OnDeepWaterDeath(int32_t nGrub) { PlaySpeech(nGrub, "DWaterDeath"); }
void GrubGroupMan::OnTouchDeepWater(int32_t nGrub) { PlaySpeech(nGrub, "TouchDWater"); }
void GrubGroupMan::OnWeaponAvailable() { SayAsCurrent("WeaponAvailable"); }
void GrubGroupMan::OnFireDamage(int32_t nGrub) { PlaySpeech(nGrub, "FireDamage"); }
void GrubGroupMan::OnRevengeHit(int32_t nGrub) { PlaySpeech(nGrub, "RevengeHit"); }
void GrubGroupMan::OnDeath(int32_t nGrub) { PlaySpeech(nGrub, "GrubDeath"); }
void GrubGroupMan::OnJump(int32_t nGrub) { PlaySpeech(nGrub, "Jump"); }
void GrubGroupMan::OnObjectImpact(int32_t nGrub) { PlaySpeech(nGrub, "PobjectImpact"); }
void GrubGroupMan::OnNearObject(int32_t nGrub) { PlaySpeech(nGrub, "NearPObject"); }
void GrubGroupMan::OnBounce() { SayAsCurrent("GrubBounce"); }
void GrubGroupMan::OnFiveSecondsLeft() { SayAsCurrent("FiveSecondsLeft"); }
void GrubGroupMan::OnShortOnTime() { SayAsCurrent("ShortOnTime"); }
void GrubGroupMan::OnLowHealth() { SayAsCurrent("LowHealth"); }
// The index names the grub that skipped; the line comes from its nearest enemy.
void GrubGroupMan::OnSkip(int32_t nGrub) { SayAsNearestEnemy(nGrub, "Skip"); }
void GrubGroupMan::OnHomingWeapon(int32_t nGrub) { SayAsNearestEnemy(nGrub, "HomingWeapon"); }
void GrubGroupMan::OnCrateCollected(int32_t nGrub) { PlaySpeech(nGrub, "Crate"); }
void GrubGroupMan::OnWeaponCrateCollected(int32_t nGrub) { PlaySpeech(nGrub, "Crate"); }
void GrubGroupMan::OnHealthCrateCollected(int32_t nGrub) { PlaySpeech(nGrub, "HealthCrate"); }
void GrubGroupMan::OnQuietEvent(int32_t nGrub) { PlaySpeech(nGrub, GetBucketName(kQuietBucket2)); }
void GrubGroupMan::OnQuietEvent2(int32_t nGrub) { PlaySpeech(nGrub, GetBucketName(kQuietBucket)); }
void GrubGroupMan::OnBored() { PlayScene("Bored", CurrentGrub(), -1); }

void GrubGroupMan::OnWaterDeath(int32_t nGrub)
{
    const GrubTracker* pTracker = GrubTracker::GetInstance();
    const BaseTurnStats* pTurn = BaseTurnStats::GetInstance();
    if (!pTracker || !pTurn) return;
    // Teams are compared, not alliances, so an ally from another team that drowns also draws the
    // remark. A loss in the current team passes in silence.
    if (pTracker->GetGrubTeam(nGrub) != static_cast<int32_t>(pTurn->GetCurrentTeam())) SayAsCurrent("WaterDeath");
}

void GrubGroupMan::OnWeaponDrop(int32_t nGrub)
{
    // The index is only checked for range; the line is spoken by the current grub.
    if (!CheckSlot(nGrub)) return;
    SayAsCurrent("WeaponDrop");
}

void GrubGroupMan::OnDamage(int32_t nVictim, int32_t nDamage)
{
    // The tracker keeps no damage offset yet, so the damage counts whole.
    if (nDamage <= 0) return;
    // Noted before the reaction is chosen, since OnFirstBloodCheck branches on it.
    m_live.m_Damaged = 1;
    const int32_t nCurrent = CurrentGrub();
    const GrubTracker* pTracker = GrubTracker::GetInstance();
    const BaseTurnStats* pTurn = BaseTurnStats::GetInstance();
    // Has to be tested first: a grub that hurts itself is also in the current team and would
    // otherwise pass for a betrayed team mate.
    if (nVictim == nCurrent) {
        PlayScene("Mistake", nCurrent, -1);
    } else if (pTracker && pTurn && pTracker->GetGrubTeam(nVictim) == static_cast<int32_t>(pTurn->GetCurrentTeam())) {
        // The victim itself complains here: 50 damage still gives "Traitor", 51 gives "Friendly".
        PlaySpeech(nVictim, nDamage < 51 ? "Traitor" : "Friendly");
    } else {
        // The current grub reacts to its own hit: 75 damage gives "DamageInflicted", 76
        // "BigDamage". Victims also end up here when the tracker or the turn is not there to tell
        // their team.
        PlayScene(nDamage < 76 ? "DamageInflicted" : "BigDamage", nCurrent, -1);
    }
}

void GrubGroupMan::OnGreeting(int32_t nGrub, int32_t nOther)
{
    if (!CheckSlot(nGrub) || !CheckSlot(nOther)) return;
    PlayScene("Greeting", nGrub, nOther);
}

void GrubGroupMan::OnVictory(uint32_t uSide)
{
    const BaseTurnStats* pTurn = BaseTurnStats::GetInstance();
    const TeamLogic* pTeams = TeamLogic::GetInstance();
    if (uSide >= MatchSpec::GetNumAlliances() || !pTurn || !pTeams) {
        QelAssertFailed(__FILE__, __LINE__, "!\"GrubGroupMan::OnVictory failed\"");
        return;
    }
    const uint32_t uTeams = MatchSpec::GetNumAllianceTeams(uSide);
    int32_t nSpeaker = -1;
    int32_t nSpeakerTeam = -1;
    // The grub whose turn it is speaks first if its team is on the winning side. A speaker of 0 or
    // more ends this loop and keeps the search below from starting.
    for (uint32_t i = 0; i < uTeams && nSpeaker < 0; ++i) {
        if (MatchSpec::GetAllianceTeam(uSide, i) == pTurn->GetCurrentTeam()) {
            nSpeaker = CurrentGrub();
            nSpeakerTeam = static_cast<int32_t>(pTurn->GetCurrentTeam());
        }
    }
    // Otherwise the first living grub speaks, by team order and then by place in the team. If the
    // side's first team is dead and grub 0 of its second team too, grub 1 of that second team is
    // chosen.
    for (uint32_t i = 0; i < uTeams && nSpeaker < 0; ++i) {
        const int32_t nTeam = static_cast<int32_t>(MatchSpec::GetAllianceTeam(uSide, i));
        const uint32_t uGrubs = MatchSpec::GetNumTeamGrubs(static_cast<uint32_t>(nTeam));
        for (uint32_t g = 0; g < uGrubs && g < kMaxGrubsPerRound && nSpeaker < 0; ++g) {
            if (!pTeams->IsGrubAlive(nTeam, static_cast<int32_t>(g))) continue;
            // g counts within the team; speech and scenes need the id that GetGrubId gives for it.
            nSpeaker = pTeams->GetGrubId(nTeam, static_cast<int32_t>(g));
            nSpeakerTeam = nTeam;
        }
    }
    // A winning side without survivors celebrates in silence.
    if (nSpeaker < 0) return;
    PlaySpeech(nSpeaker, "Victory");
    if (!GrubTracker::GetInstance()) return;
    // The dance is that of the speaker's team, which need not be the side's first.
    const XString dance = MatchSpec::GetVictoryDanceAnim(static_cast<uint32_t>(nSpeakerTeam));
    PlayScene("Victory", nSpeaker, -1, dance.CStr());
}

void GrubGroupMan::OnFirstBloodCheck()
{
    // Without damage the nearest enemy of the current grub answers with the weapon's reply phrase,
    // if one is set; with damage the first blood scene may follow.
    if (m_live.m_Damaged == 0) {
        if (m_live.m_ReplySpeech == -1) return;
        XString reply;
        Dictionary::GetString(m_live.m_ReplySpeech, reply);
        SayAsNearestEnemy(CurrentGrub(), reply.CStr());
        return;
    }
    // A simulated shot leaves without using up the pending mark, so the scene is still there for
    // the real one.
    if (m_live.m_FirstBloodPending == 0 || IsSimulating()) return;
    PlayScene("FirstBlood", CurrentGrub(), -1);
    m_live.m_FirstBloodPending = 0;
}

void GrubGroupMan::SetWeaponSpeech(const char* pszWeaponSpeech, const char* pszReplySpeech)
{
    // A null argument keeps the phrase already stored, so either one can be changed alone. The
    // record holds dictionary ids, not pointers to the caller's text.
    if (pszWeaponSpeech) m_live.m_WeaponSpeech = Dictionary::Intern(pszWeaponSpeech);
    if (pszReplySpeech) m_live.m_ReplySpeech = Dictionary::Intern(pszReplySpeech);
}

void GrubGroupMan::SpeakWeaponSpeech()
{
    if (m_live.m_WeaponSpeech == -1) return;
    XString speech;
    Dictionary::GetString(m_live.m_WeaponSpeech, speech);
    SayAsCurrent(speech.CStr());
}

void GrubGroupMan::SpeakWeaponSpeechAndReset()
{
    SpeakWeaponSpeech();
    // Reset even when no phrase was set, so the swaps that follow are counted afresh.
    m_live.m_WeaponSwapCount = 0;
}

void GrubGroupMan::OnWeaponSwap()
{
    ++m_live.m_WeaponSwapCount;
    // The first two swaps pass without a word; the third and each later one draws the remark until
    // the count is reset.
    if (m_live.m_WeaponSwapCount > 2) SayAsCurrent("WeaponSwap");
}
