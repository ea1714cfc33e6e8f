// The shot scores: what the simulation of a candidate reached, weighed by the level's CPU
// character, term by term into the candidate's score parts, and the damage hook that records
// what the candidate's explosions do to each entity.

#include "Grubs/AI/AIShotMan.h"

#include "Grubs/AI/AIEquipPriorityList.h"
#include "Grubs/AI/AIInfluenceMap.h"
#include "Grubs/AI/AIMan.h"
#include "Grubs/AI/AIMeasures.h"
#include "Grubs/AI/AIPayloadMan.h"
#include "Grubs/AI/AIVicinityExplorer.h"
#include "Grubs/Creatures/Grub.h"
#include "Grubs/Creatures/GrubMan.h"
#include "Grubs/Flow/BaseRoundStats.h"
#include "Grubs/Flow/BaseTurnStats.h"
#include "Grubs/Flow/TeamLogic.h"
#include "Grubs/Game/BaseEntity.h"
#include "Grubs/Game/Trackable.h"
#include "Grubs/Match/EquipTable.h"
#include "Grubs/Match/MatchSpec.h"
#include "Grubs/Payloads/BasePayload.h"
#include "Grubs/Payloads/EquipData.h"
#include "Grubs/Payloads/SentryGunPayload.h"
#include "Grubs/Physics/PhysicalEntity.h"
#include "Grubs/Physics/SensorCatalogue.h"
#include "Grubs/World/BackgroundMan.h"

#include "Landscape/BaseLandscape.h"
#include "QelScript/Utils.h"
#include "XBase/QelAssert.h"
#include "XMath/QelMath.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace {

constexpr float kScoreDegreesToRadians = kQelPi / 180.0f;
// Squared distance under which a homing missile's end counts as its own start.
constexpr float kHomingMinRangeSq = 122500.0f;
// The aim accuracy counts a hit within this of the target.
constexpr float kAimReach = 40.0f;
// A shot that met land this near its source gets a flat aim accuracy of -1, because a direction
// taken over so short a path says little about the aim.
constexpr float kTooCloseToAim = 15.0f;
// Radius of the circle tested for land around the end point, so a shot that stopped just short of
// the surface still counts as having met land.
constexpr float kProbeRadius = 10.0f;
// The long shot term starts past this flight length and grows over kLongShotSpan to its full
// weight at 1000. A flight of 600 gives (600 - 200) / 800, half the weight.
constexpr float kLongShot = 200.0f;
constexpr float kLongShotSpan = 800.0f;
// Scaled by the square of the power before use: at power 0.8 the first contact must lie within
// 0.64 * 120 = 76.8 of the source.
constexpr float kIllegalArcReach = 120.0f;
constexpr float kCloseExplosion = 50.0f;
// An enemy this far from the end point was hurt indirectly.
constexpr float kIndirectDistance = 50.0f;
// Measured from the shooter to the aimed target, not to the end point.
constexpr float kCloseGrub = 60.0f;
// The constants ending in Sq are compared with squared distances, which spares the root: this one
// is a reach of 100, kCharmReachSq 50 and kWaterBombReachSq 40. Change them as squares.
constexpr float kMagnetReachSq = 10000.0f;
constexpr float kMagnetProbe = 120.0f;
constexpr float kCharmProbe = 200.0f;
constexpr float kCharmReachSq = 2500.0f;
constexpr float kWaterBombReachSq = 1600.0f;
// A sentry gun counts as hit only when its damage is above this, so exactly 5 is ignored.
constexpr float kSentryDamage = 5.0f;
constexpr float kNapalmWindDrift = 35.0f;

bool ScoreIsOneOf(uint32_t uEquip, std::initializer_list<uint32_t> equips)
{
    return std::find(equips.begin(), equips.end(), uEquip) != equips.end();
}

float ScoreLength(const XVector2f& v)
{
    return QelSqrt(v.x * v.x + v.y * v.y);
}

float ScoreDistance(const XVector2f& a, const XVector2f& b)
{
    return ScoreLength({a.x - b.x, a.y - b.y});
}

float ScoreDistanceSq(const XVector2f& a, const XVector2f& b)
{
    const float dx = a.x - b.x;
    const float dy = a.y - b.y;
    return dx * dx + dy * dy;
}

XVector2f ScoreUnit(const XVector2f& v)
{
    // A zero vector stays zero instead of dividing by zero, so a dot product with it is 0, the
    // same as for a right angle.
    const float fLength = ScoreLength(v);
    return fLength > 0.0f ? XVector2f{v.x / fLength, v.y / fLength} : XVector2f{0.0f, 0.0f};
}

float ScoreDot(const XVector2f& a, const XVector2f& b)
{
    return a.x * b.x + a.y * b.y;
}

// A tuning value of the item's "Gadget" or first "Payload" child, the default when it has none.
float ScoreTuning(uint32_t uEquip, const char* pszPath, float fDefault)
{
    return AIShotMan::ReadTuning(EquipData::Get(static_cast<int32_t>(uEquip)), pszPath, fDefault);
}

uint32_t AllianceOf(int32_t nTeam)
{
    // ~0u stands for no team. It is also the shooter's alliance in ScoreWeapon when there is no
    // current creature.
    return nTeam >= 0 ? MatchSpec::GetAllianceOfTeam(static_cast<uint32_t>(nTeam)) : ~0u;
}

AISensorMask ScoreToken(const PhysicalEntity& entity)
{
    const AvatarHandle& avatar = entity.GetAvatar();
    return avatar.IsValid() ? static_cast<AISensorMask>(avatar.GetResponse(g_uAISensor)) : kAI_Nothing;
}

float TeamStrength(int32_t nTeam)
{
    const BaseRoundStats* pRound = BaseRoundStats::GetInstance();
    // Strength is the team's health total. Teams outside 0 to 3 and a round without statistics
    // give 0, so callers that divide by a strength must test it first.
    return pRound && nTeam >= 0 && nTeam < 4 ? static_cast<float>(pRound->GetTeamHealth(static_cast<uint32_t>(nTeam))) : 0.0f;
}

// The summed strength of every other team of the match.
float OtherTeamsStrength(int32_t nTeam)
{
    float fSum = 0.0f;
    for (uint32_t t = 0; t < MatchSpec::GetNumTeams() && t < 4; ++t)
        if (static_cast<int32_t>(t) != nTeam) fSum += TeamStrength(static_cast<int32_t>(t));
    return fSum;
}

// The team with the largest health total, the lower index on a tie; -1 without round statistics.
int32_t StrongestTeam()
{
    if (!BaseRoundStats::GetInstance()) return -1;
    int32_t nBest = -1;
    for (uint32_t t = 0; t < MatchSpec::GetNumTeams() && t < 4; ++t)
        if (nBest < 0 || TeamStrength(static_cast<int32_t>(t)) > TeamStrength(nBest)) nBest = static_cast<int32_t>(t);
    return nBest;
}

uint32_t ProbeVicinityBox(const XVector2f& at, float fHalfSize)
{
    AIMan* pAI = AIMan::GetInstance();
    // The result is a set of kVicinity flags. Without an AIMan it is 0, which the callers read as
    // nothing found nearby.
    return pAI ? pAI->GetProcessor().GetNodeMan().ProbeVicinityBox(at.x, at.y, fHalfSize) : 0;
}

float WaterLevel()
{
    const BaseTurnStats* pTurn = BaseTurnStats::GetInstance();
    // Without turn statistics the level lies far below the world, so the tests for a point under
    // water fail and nothing counts as drowned.
    return pTurn ? pTurn->GetWaterLevel() : -1e30f;
}

// The per-enemy terms: each weighs the value of every enemy the shot hurts.
struct EnemyTerms
{
    // The terms are factors on the value of a hurt enemy, not points. One left at zero adds
    // nothing, so ScoreWeapon fills in only those that fit the equipment.
    float fLongShot = 0.0f;
    float fOverTheShoulder = 0.0f;
    float fBendy = 0.0f;
    float fIllegalArc = 0.0f;
    float fRange = 0.0f;
};

}  // namespace

// ---- The damage hook ----------------------------------------------------------------------------

void AIShotMan::OnPrediction(TrackableHandle entity, const StoryPrediction& record)
{
    // A record without damage, second value or push must not take a slot, since ScoreWeapon treats
    // a touched creature with zero damage as a near miss.
    if (record.m_fShockDamage == 0.0f && record.m_fReserved == 0.0f && record.m_fPushX == 0.0f && record.m_fPushY == 0.0f)
        return;
    const AIPayloadMan* pPools = AIPayloadMan::GetInstance();
    const auto* pPayload = dynamic_cast<const BasePayload*>(Trackable::Find(entity));
    // Payloads owned by the AI's own pool are left out, so the simulated projectiles do not show
    // up among the entities the shot touched.
    if (pPools && pPayload && pPools->OwnsPayload(pPayload)) return;

    AISimData& sim = m_SimData;
    uint32_t uEntry = 0;
    while (uEntry < sim.m_uNumTouched && sim.m_aTouched[uEntry] != entity) ++uEntry;
    if (uEntry == sim.m_uNumTouched) {
        // When the list is full, further entities are dropped, while those already listed go on
        // collecting damage.
        if (sim.m_uNumTouched == AISimData::kMaxTouched) return;
        sim.m_aTouched[sim.m_uNumTouched++] = entity;
    }
    // Several explosions can reach one entity, so the values add up: hits of 20 and 15 leave 35 in
    // the slot. The slot has to be zero when an entity claims it.
    sim.m_afDamage[uEntry] += record.m_fShockDamage;
    sim.m_afSecondValue[uEntry] += record.m_fReserved;
    sim.m_avImpulse[uEntry].x += record.m_fPushX;
    sim.m_avImpulse[uEntry].y += record.m_fPushY;
}

PhysicalEntity* AIShotMan::GetTouchedEntity(uint32_t uEntry) const
{
    if (uEntry >= m_SimData.m_uNumTouched) return nullptr;
    // The result is null for a tracked object that is not a PhysicalEntity as well as for an index
    // past the count, so callers have to test it.
    return dynamic_cast<PhysicalEntity*>(Trackable::Find(m_SimData.m_aTouched[uEntry]));
}

// ---- The score ----------------------------------------------------------------------------------

bool AIShotMan::ScoreEquipmentTerms(const Grub* pShooter, uint32_t uShooterAlliance)
{
    ShotRecord& shot = m_CurrentShot;
    WeaponScoreDetails& d = shot.WeaponScoreDetails;
    const CpuScore& w = GetCpuScore(shot.uSkillLevel);
    const XVector2f src = shot.vSource;
    const XVector2f end = shot.vEndPosition;
    const GrubMan* pGrubs = GrubMan::GetInstance();
    // Without a GrubMan the count is 0. The loops and target lookups below check against it before
    // they call grubAt, which itself does not test the pointer.
    const uint32_t uCount = pGrubs ? pGrubs->GetNumGrubs() : 0;
    const auto grubAt = [pGrubs](uint32_t n) { return pGrubs->GetGrubByIndex(n); };

    // Returning false drops the candidate: ScoreWeapon then leaves without writing a total or
    // calling ConsiderShot. A break with a value of 0 keeps it in the running on its other terms.
    // The cases read shot.uSkillLevel through the weights, so the level must be set before the
    // call.
    switch (shot.EquipID) {
        case kEquip_SentryGun: {
            const int32_t nTeam = pShooter ? pShooter->GetTeam() : -1;
            for (uint32_t n = 0; n < uCount; ++n) {
                const Grub* pGrub = grubAt(n);
                if (!pGrub || pGrub->GetHealth() <= 0 || AllianceOf(pGrub->GetTeam()) == uShooterAlliance) continue;
                const XVector2f at = pGrub->GetAvatar().GetPosition();
                if (!SentryGunPayload::CanFireAt(nTeam, src, at)) continue;
                // Each living enemy the gun could fire at from the source adds the full score, so
                // three of them count three times.
                d.fSentryGun += w.SentryGunScore;
                d.fDamageSubtotal += w.SentryGunScore;
                // Facing 1 is towards larger x and 0 towards smaller x. The last enemy that passes
                // the tests decides it.
                shot.uFacing = src.x < at.x ? 1 : 0;
            }
            break;
        }
        case kEquip_BunkerBuster: {
            const BaseLandscape* pLand = BaseLandscape::GetInstance();
            const float fDepth = pLand ? pLand->SolidDepthAbove(shot.vTarget.x, pLand->GetWorldHeight(), shot.vTarget.y) : 0.0f;
            const float fBurrow = ScoreTuning(shot.EquipID, "Payload.AI_PredictedBurrowDistance", 0.0f);
            // The test also guards the division. With a burrow distance of 100, a depth of 150 is
            // worth 1.5 times the bonus; the ratio has no upper limit.
            if (fBurrow > 0.0f) {
                const float fValue = fDepth / fBurrow * w.BunkerBusterLandCarveBonus;
                d.fModifierSubtotal += fValue;
            }
            break;
        }
        case kEquip_Electromagnet: {
            float fAllies = 0.0f;
            float fEnemies = 0.0f;
            for (uint32_t n = 0; n < uCount; ++n) {
                const Grub* pGrub = grubAt(n);
                if (!pGrub || pGrub->GetHealth() <= 0) continue;
                const float fDistanceSq = ScoreDistanceSq(pGrub->GetAvatar().GetPosition(), end);
                // The weight falls with the squared distance: 1 at the magnet, 0.75 at 50 units
                // and 0 from 100 units on.
                const float fWeight = fDistanceSq < kMagnetReachSq ? 1.0f - fDistanceSq / kMagnetReachSq : 0.0f;
                (AllianceOf(pGrub->GetTeam()) == uShooterAlliance ? fAllies : fEnemies) += fWeight * w.ElectromagnetScore;
            }
            float fValue = 0.0f;
            // A magnet has value only with one side in reach, and uMagnetSide records which: 0 for
            // enemies, 1 for allies. With both sides in reach the value stays 0.
            if (fAllies == 0.0f) {
                fValue = fEnemies;
                shot.uMagnetSide = 0;
            } else if (fEnemies == 0.0f) {
                fValue = fAllies;
                shot.uMagnetSide = 1;
            }
            // Below the water, or with another magnet in the box, the value is cancelled but the
            // candidate is kept, unlike the charm further down, which is refused.
            if (end.y < WaterLevel() || (ProbeVicinityBox(end, kMagnetProbe) & (kVicinity_MagnetMode | kVicinity_Magnet))) fValue = 0.0f;
            d.fElectromagnet += fValue;
            d.fModifierSubtotal += fValue;
            break;
        }
        case kEquip_LightningStrike: {
            const TeamLogic* pTeams = TeamLogic::GetInstance();
            const float fFallen = pTeams && pShooter ? static_cast<float>(pTeams->CountDeadGrubs(pShooter->GetTeam())) : 0.0f;
            // The score grows by a third for each dead creature of the shooter's team and is full
            // from three on, so two dead give two thirds.
            const float fValue = w.LightningStrikeScore * std::clamp(fFallen / 3.0f, 0.0f, 1.0f);
            d.fLightningStrike += fValue;
            d.fModifierSubtotal += fValue;
            break;
        }
        case kEquip_WaterBomb:
        case kEquip_WaterStrike: {
            const Grub* pTarget = shot.nTargetGrub >= 0 && static_cast<uint32_t>(shot.nTargetGrub) < uCount ? grubAt(static_cast<uint32_t>(shot.nTargetGrub)) : nullptr;
            // These two need a target creature that is not below its avatar mark; otherwise the
            // candidate is dropped.
            if (!pTarget || pTarget->IsBelowAvatarMark()) return false;
            if (ScoreDistanceSq(end, pTarget->GetAvatar().GetPosition()) < kWaterBombReachSq) {
                d.fWaterBomb += w.WaterBombScore;
                d.fModifierSubtotal += w.WaterBombScore;
            }
            break;
        }
        case kEquip_HealthSplitter: {
            const Grub* pTarget = shot.nTargetGrub >= 0 && static_cast<uint32_t>(shot.nTargetGrub) < uCount ? grubAt(static_cast<uint32_t>(shot.nTargetGrub)) : nullptr;
            if (!pTarget) {
                QelAssertFailed(__FILE__, __LINE__, "m_CurrentShot.pTarget");
                break;
            }
            // The splitter's weights are always the first level's.
            const CpuScore& first = GetCpuScore(0);
            const float ht = static_cast<float>(pTarget->GetHealth());
            const float hs = pShooter ? static_cast<float>(pShooter->GetHealth()) : 0.0f;
            // Only a shooter with less health than the target gains from the splitter, so equal
            // health adds nothing.
            if (!(hs < ht)) break;
            float fValue = 0.0f;
            const float fTargetX = pTarget->GetAvatar().GetPosition().x;
            // Facing the target adds a flat 10, which no weight scales.
            if ((shot.uFacing == 1 && fTargetX > src.x) || (shot.uFacing == 0 && fTargetX < src.x)) fValue += 10.0f;
            // Half the health difference counts: with 40 against 100 the bonus is 30 times
            // HealthSplitter_HpBonus.
            float fBonus = (ht - hs) * 0.5f * first.HealthSplitter_HpBonus;
            // The threshold is cut to a whole number first, so 30.9 acts as 30 and a shooter with
            // exactly 30 health does not get the multiplier.
            if (hs < std::trunc(first.HealthSplitter_LowHpThreshold)) fBonus *= first.HealthSplitter_LowHpMultiplier;
            fValue += fBonus;
            d.fModifierSubtotal += fValue;
            break;
        }
        case kEquip_GrubCharm: {
            if (ProbeVicinityBox(end, kCharmProbe) & kVicinity_GrubCharm) return false;
            uint32_t uAllies = 0;
            uint32_t uEnemies = 0;
            for (uint32_t n = 0; n < uCount; ++n) {
                const Grub* pGrub = grubAt(n);
                if (!pGrub || pGrub->GetHealth() <= 0 || ScoreDistanceSq(pGrub->GetAvatar().GetPosition(), end) >= kCharmReachSq) continue;
                ++(AllianceOf(pGrub->GetTeam()) == uShooterAlliance ? uAllies : uEnemies);
            }
            float fValue = 0.0f;
            // As with the magnet, a mix of allies and enemies is worth nothing. Here each creature
            // in reach counts fully, whatever its distance, and the charm must end above the
            // water.
            if (end.y > WaterLevel()) {
                if (uAllies == 0) {
                    fValue = static_cast<float>(uEnemies) * w.GrubCharm_GrubInRangeBonus;
                    shot.uMagnetSide = 0;
                } else if (uEnemies == 0) {
                    fValue = static_cast<float>(uAllies) * w.GrubCharm_GrubInRangeBonus;
                    shot.uMagnetSide = 1;
                }
            }
            d.fModifierSubtotal += fValue;
            break;
        }
        case kEquip_GraveDigger: {
            float fValue = w.GraveDigger_Bonus;
            const float fShooterX = pShooter ? pShooter->GetAvatar().GetPosition().x : src.x;
            // A source that lies behind the shooter, seen along its facing, costs a flat 10.
            if ((shot.uFacing == 0 && src.x > fShooterX) || (shot.uFacing == 1 && src.x < fShooterX)) fValue -= 10.0f;
            d.fModifierSubtotal += fValue;
            break;
        }
        default: break;
    }
    return true;
}

// Weighs the value of one creature by who it is. For an enemy each matching trait adds its own
// share of the plain value, so 40 with weights 0.5 and 0.25 becomes 40 + 20 + 10 = 70. The skill
// level and target come from m_CurrentShot, so ScoreWeapon must fill the record before it calls
// this.
float AIShotMan::GetScoreBonus(float fValue, bool bAlly, const Grub& creature, const Grub* pBullyTarget)
{
    const CpuScore& w = GetCpuScore(m_CurrentShot.uSkillLevel);
    WeaponScoreDetails& d = m_CurrentShot.WeaponScoreDetails;
    const int32_t nTeam = creature.GetTeam();
    if (bAlly) {
        ++m_CurrentShot.uAlliesHurt;
        const float S = TeamStrength(nTeam);
        const float T = OtherTeamsStrength(nTeam);
        if (!(S > 0.0f && T > 0.0f)) {
            // Without both strengths the ratio would be endless or no number: the term is left out.
            QelAssertFailed(__FILE__, __LINE__, "AIShotMan::GetScoreBonus() - Team strength error!");
            return d.fFriendly;
        }
        // Hurting an ally weighs more the stronger its team is against all others together: 200
        // against 400 halves the penalty, 200 against 100 doubles it. FriendlyGrubPenalty is
        // expected to be zero or negative, which the check below relies on.
        const float fPenalty = (S / T) * w.FriendlyGrubPenalty * fValue;
        if (fPenalty > 0.0f) QelAssertFailed(__FILE__, __LINE__, "Penalty <= 0");
        d.fFriendly += fPenalty;
        return d.fFriendly;
    }

    float fResult = fValue;
    const auto add = [&](float& fPart, float fWeight) {
        // The share is taken from fValue and not from the growing fResult, so the bonuses do not
        // compound and their order does not matter.
        const float fAdded = fValue * fWeight;
        fPart += fAdded;
        fResult += fAdded;
    };
    if (nTeam >= 0 && !MatchSpec::GetIsAI(static_cast<uint32_t>(nTeam))) add(d.fHuman, w.HumanGrubBonus);
    if (nTeam >= 0 && nTeam == StrongestTeam()) add(d.fStrongestTeam, w.StrongestTeamBonus);
    if (&creature == pBullyTarget) add(d.fBully, w.BullyBonus);
    const GrubMan* pGrubs = GrubMan::GetInstance();
    const Grub* pShooter = pGrubs ? pGrubs->GetCurrentGrub() : nullptr;
    // This looks at the aimed target, so every enemy hurt by such a shot shares the answer. The
    // next and last creature bonuses sit inside this branch and need a close target too.
    const bool bClose = pShooter && ScoreDistance(m_CurrentShot.vTarget, pShooter->GetAvatar().GetPosition()) < kCloseGrub;
    if (bClose && m_CurrentShot.EquipID != kEquip_PetrolBomb) {
        add(d.fCloseGrub, w.CloseGrubBonus);
        const TeamLogic* pTeams = TeamLogic::GetInstance();
        uint32_t uAlliance = 0;
        uint32_t uTeam = 0;
        int32_t nGrubId = -1;
        uint32_t uIndex = 0;
        if (pTeams && pTeams->FindNextGrub(uAlliance, uTeam, nGrubId, uIndex) && nGrubId == creature.GetGrubIndex()) {
            add(d.fNextGrub, w.NextGrubBonus);
            // Reached only for the creature whose turn comes next, so the last living creature of
            // a team earns this on top of the next creature bonus.
            if (pTeams->CountLiveGrubs(nTeam) == 1) add(d.fLastGrub, w.LastGrubBonus);
        }
    }
    if (fResult < 0.0f) QelAssertFailed(__FILE__, __LINE__, "fTotalModifiedScore >= 0");
    return fResult;
}

// Turns the finished simulation in m_SimData into a score for m_CurrentShot. The parts collect in
// four subtotals, for danger, damage, the blasted creature and modifiers, which are summed at the
// end. An early return means the shot is not offered to ConsiderShot. With bRecordOnly the record
// is filled in but not offered either.
void AIShotMan::ScoreWeapon(bool bRecordOnly)
{
    ShotRecord& shot = m_CurrentShot;
    const AISimData& sim = m_SimData;
    const uint32_t uEquip = shot.EquipID;
    const XVector2f src = shot.vSource;
    // A copy, because step 17 moves shot.vTarget while its own height factor still needs the aimed
    // point.
    const XVector2f tgt = shot.vTarget;
    const XVector2f end = shot.vEndPosition;
    const BaseLandscape* pLand = BaseLandscape::GetInstance();
    const GrubMan* pGrubs = GrubMan::GetInstance();
    const Grub* pShooter = pGrubs ? pGrubs->GetCurrentGrub() : nullptr;
    const int32_t nShooterTeam = pShooter ? pShooter->GetTeam() : -1;
    const uint32_t uShooterAlliance = AllianceOf(nShooterTeam);

    // 1. Shots that say nothing.
    const bool bThrown = ScoreIsOneOf(uEquip, {kEquip_Grenade, kEquip_ClusterBomb, kEquip_PodBomb, kEquip_BellCharge, kEquip_PetrolBomb});
    // A thrown payload that ended inside land is dropped before the record is touched.
    if (bThrown && pLand && pLand->IsPointInLand(end.x, end.y)) return;
    if (uEquip == kEquip_Prod && sim.m_uNumTouched == 0) return;
    // A side effect outside the record: the end point is marked as dangerous even when the shot is
    // dropped later or bRecordOnly is set.
    if (uEquip == kEquip_Grenade || uEquip == kEquip_BellCharge)
        if (AIInfluenceMap* pMap = AIInfluenceMap::GetInstance()) pMap->AddDanger(end.x, end.y);

    // 2. The record.
    if (!BackgroundMan::GetInstance()) QelAssertFailed(__FILE__, __LINE__, "pBackgroundMan != 0");
    const uint32_t L = CurrentLevel();
    const CpuScore& w = GetCpuScore(L);
    // Must come before steps 7 to 11, since ScoreEquipmentTerms and GetScoreBonus choose their
    // weights by this level.
    shot.uSkillLevel = L;
    shot.uAlliesHurt = 0;
    // Most parts are added to rather than set, so they have to start from zero for each candidate.
    shot.WeaponScoreDetails = WeaponScoreDetails{};
    WeaponScoreDetails& d = shot.WeaponScoreDetails;
    const Grub* pBully = nullptr;
    // The bully target is the first enemy in play by index, so it stays the same from shot to shot
    // until that creature is out.
    for (uint32_t n = 0; pGrubs && n < pGrubs->GetNumGrubs() && !pBully; ++n) {
        const Grub* pGrub = pGrubs->GetGrubByIndex(n);
        if (pGrub && pGrub->IsInPlay() && AllianceOf(pGrub->GetTeam()) != uShooterAlliance) pBully = pGrub;
    }

    // 3. How near the aim came, where the shot met land.
    if (ScoreIsOneOf(uEquip, {kEquip_Bazooka, kEquip_Shotgun, kEquip_BunkerBuster, kEquip_AirStrike}) && pLand &&
        !pLand->IsCircleClear(end.x, end.y, kProbeRadius)) {
        if (ScoreDistance(end, src) < kTooCloseToAim) {
            d.fAimAccuracy = -1.0f;
            d.fModifierSubtotal = -1.0f;
        } else {
            // 1 means the shot ended straight along the line to the target, 0 at a right angle to
            // it and -1 on the opposite side.
            const float fDot = ScoreDot(ScoreUnit({end.x - src.x, end.y - src.y}), ScoreUnit({tgt.x - src.x, tgt.y - src.y}));
            const float fMiss = ScoreDistance(tgt, end);
            // A miss by 10 gives (40 - 10) / 40 = 0.75, and from 40 on nothing.
            const float fCloseness = fMiss < kAimReach ? (kAimReach - fMiss) / kAimReach : 0.0f;
            d.fAimAccuracy = fDot + fCloseness;
            // Only the direction enters the subtotal here. The closeness stays in fAimAccuracy and
            // counts when a barrel is touched in step 9.
            d.fModifierSubtotal += fDot;
        }
    }

    // 4. A homing missile that came back to its start.
    if (uEquip == kEquip_HomingMissile && ScoreDistanceSq(src, end) < kHomingMinRangeSq) return;

    // 5. What makes a hit on an enemy unreliable.
    EnemyTerms terms;
    const float F = shot.fFlightLength;
    if (ScoreIsOneOf(uEquip, {kEquip_Bazooka, kEquip_HomingMissile}) || bThrown)
        if (F > kLongShot) terms.fLongShot = w.LongshotPenalty * std::min((F - kLongShot) / kLongShotSpan, 1.0f);
    if (ScoreIsOneOf(uEquip, {kEquip_Bazooka, kEquip_Goat}) || bThrown)
        if ((shot.uFacing == 0 && end.x > src.x) || (shot.uFacing == 1 && end.x < src.x))
            terms.fOverTheShoulder = w.OverTheShoulderPenalty;
    // 1 means aimed straight at the target, so equipment that skips the block below gets neither
    // the bendy nor the illegal arc term.
    float fAimDot = 1.0f;
    if (uEquip == kEquip_Bazooka || bThrown) {
        float fSin = 0.0f;
        float fCos = 0.0f;
        // With sine as x and cosine as y, an aim angle of 0 points straight up and 90 degrees
        // towards larger x.
        QelSinCos(shot.fAimAngle * kScoreDegreesToRadians, fSin, fCos);
        fAimDot = ScoreDot({fSin, fCos}, ScoreUnit({tgt.x - src.x, tgt.y - src.y}));
    }
    // Maps the dot product to a share of the penalty: none when aimed at the target, half at a
    // right angle, all when aimed away from it.
    if (uEquip == kEquip_Bazooka) terms.fBendy = w.BendyPenalty * (1.0f - (fAimDot + 1.0f) * 0.5f);
    // A dot product below 0.5 means aimed more than 60 degrees off the target. Together with high
    // power and an early first contact it marks a throw that struck something soon after it left.
    if (bThrown && fAimDot < 0.5f && shot.fPower > 0.5f &&
        ScoreDistance(src, shot.vFirstContact) < shot.fPower * shot.fPower * kIllegalArcReach)
        terms.fIllegalArc = w.IllegalArcPenalty;
    if (uEquip == kEquip_Uzi) {
        const float fMaxRange = ScoreTuning(uEquip, "Gadget.DirectFireMaxRange", 0.0f);
        // The penalty grows in proportion to the distance, so half the maximum range costs half of
        // it. A range of 0 leaves the term out and avoids the division.
        if (fMaxRange > 0.0f) terms.fRange = w.RangePenalty * ScoreDistance(tgt, src) / fMaxRange;
    }

    // 6. An explosion close to the shooter.
    float fCloseExplosion = 0.0f;
    // Worked out here but added only in step 14. Equipment without its own AICloseRangeDanger
    // takes the penalty unscaled.
    if (ScoreDistance(end, src) < kCloseExplosion)
        fCloseExplosion = w.CloseExplosionPenalty * ScoreTuning(uEquip, "Gadget.AICloseRangeDanger", 1.0f);

    // 7. What the equipment itself is worth.
    if (!ScoreEquipmentTerms(pShooter, uShooterAlliance)) return;

    // 8. Damage the simulation cannot foresee well.
    const float fIndirect = ScoreTuning(uEquip, "Gadget.AIUnpredictabilityMultiplier", 1.0f);

    // 9. Whom the shot touched.
    uint32_t uEnemiesHurt = 0;
    // Counts only the allies hurt in step 9, for the net figure of step 10. shot.uAlliesHurt is a
    // separate count kept by GetScoreBonus, which step 11 also calls.
    uint32_t uAlliesHurt = 0;
    uint32_t uCrateHits = 0;
    uint32_t uBarrelHits = 0;
    uint32_t uEnemySentryHits = 0;
    uint32_t uOwnSentryHits = 0;
    for (uint32_t n = 0; n < sim.m_uNumTouched; ++n) {
        PhysicalEntity* pEntity = GetTouchedEntity(n);
        if (!pEntity) continue;
        const float fDamage = sim.m_afDamage[n];
        const AISensorMask eToken = ScoreToken(*pEntity);
        // Cast for every entity, because the gravestone branch needs the creature's team as well.
        Grub* pGrub = dynamic_cast<Grub*>(pEntity);
        if ((eToken == kAI_Grub || eToken == kAI_ActiveGrub) && pGrub) {
            // A shooter reached by its own mine or dynamite is left out altogether, with neither a
            // penalty nor a near miss.
            if (pGrub == pShooter && (uEquip == kEquip_Mine || uEquip == kEquip_Dynamite)) continue;
            const bool bAlly = pGrub == pShooter || AllianceOf(pGrub->GetTeam()) == uShooterAlliance;
            // Touched without damage, for example only pushed: a near miss, which counts for an
            // enemy and against an ally. The melee items get nothing for it.
            if (fDamage == 0.0f) {
                const bool bMelee = ScoreIsOneOf(uEquip, {kEquip_RisingPunch, kEquip_BaseballBat, kEquip_Prod});
                const float fNear = (bMelee ? 0.0f : w.NearMissScore) * (bAlly ? -1.0f : 1.0f);
                d.fNearMiss += fNear;
                d.fDamageSubtotal += fNear;
                continue;
            }
            float fTaken = fDamage;
            // Only enemies are discounted, since damage to an ally should not be played down. With
            // a multiplier of 0.5, a hit of 40 far from the end point counts as 20 and no longer
            // kills a creature with 30 health.
            if (!bAlly && fIndirect > 0.0f && ScoreDistance(pGrub->GetAvatar().GetPosition(), end) >= kIndirectDistance)
                fTaken *= fIndirect;
            float fValue = 0.0f;
            if (fTaken >= static_cast<float>(pGrub->GetHealth())) {
                fValue = w.GrubDiedScore;
                // With a single target in the search, killing an enemy counts three times.
                if (!bAlly && m_NumTargets == 1) fValue *= 3.0f;
                d.fKills += fValue;
            } else {
                fValue = fTaken;
                d.fDamage += fValue;
            }
            // Added before the enemy terms and GetScoreBonus, so both scale the flame bonus along
            // with the damage.
            if (uEquip == kEquip_PetrolBomb) {
                fValue += w.FlameBonus;
                d.fFlame += w.FlameBonus;
            }
            if (uEquip == kEquip_ChargingBison) {
                fValue += w.BisonBonus;
                d.fBison += w.BisonBonus;
            }
            if (bAlly) {
                ++uAlliesHurt;
            } else {
                ++uEnemiesHurt;
                const std::pair<float*, float> weighed[] = {{&d.fLongShot, terms.fLongShot},
                                                            {&d.fOverTheShoulder, terms.fOverTheShoulder},
                                                            {&d.fBendy, terms.fBendy},
                                                            {&d.fIllegalArc, terms.fIllegalArc},
                                                            {&d.fRange, terms.fRange}};
                for (const auto& [pPart, fTerm] : weighed) {
                    *pPart += fValue * fTerm;
                    // The reduction goes to the modifier subtotal and fValue stays whole for
                    // GetScoreBonus. A value of 40 with a long shot term of -0.25 gives -10 here.
                    d.fModifierSubtotal += fValue * fTerm;
                }
            }
            d.fDamageSubtotal += GetScoreBonus(fValue, bAlly, *pGrub, pBully);
        } else if (eToken == kAI_Gravestone) {
            // A gravestone matters only through its second value: good for an ally's stone, bad
            // for all others, including one that is not a Grub.
            if (sim.m_afSecondValue[n] > 0.0f) {
                const bool bAllyStone = pGrub && AllianceOf(pGrub->GetTeam()) == uShooterAlliance;
                const float fRegen = bAllyStone ? w.GrubHealthRegenScore : -w.GrubHealthRegenScore;
                d.fHealthRegen += fRegen;
                d.fDamageSubtotal += fRegen;
            }
        } else if (eToken == kAI_CrateCollectionBot) {
            if (fDamage > 0.0f) ++uCrateHits;
        } else if (eToken == kAI_Barrel) {
            if (fDamage > 0.0f) ++uBarrelHits;
            d.fAimAccuracy *= 2.0f;
            // Only the equipment of step 3 has an aim accuracy other than 0, so for the rest a
            // barrel adds nothing here.
            d.fModifierSubtotal += d.fAimAccuracy;
        } else if (eToken == kAI_SentryGun) {
            if (fDamage > kSentryDamage) {
                const auto* pSentry = dynamic_cast<const SentryGunPayload*>(pEntity);
                const bool bOwn = pSentry && static_cast<uint32_t>(pSentry->GetAlliance()) == uShooterAlliance;
                ++(bOwn ? uOwnSentryHits : uEnemySentryHits);
            }
        }
    }

    // 10. Barrels, crates and sentry guns, weighed by the creatures the shot hurt.
    const float fNetHurt = static_cast<float>(uEnemiesHurt) - static_cast<float>(uAlliesHurt);
    // Two enemies and one ally hurt with two barrels give 1 * 2 * BarrelHitBonus. With nobody hurt
    // the product is 0, and with more allies than enemies it turns against the shot.
    d.fBarrels = fNetHurt * static_cast<float>(uBarrelHits) * w.BarrelHitBonus;
    d.fCrates = static_cast<float>(uCrateHits) * w.CrateHitBonus * fNetHurt;
    // Sentry guns count by themselves, without fNetHurt: destroying an ally's gun cancels an
    // enemy's.
    d.fSentryGunHits = (static_cast<float>(uEnemySentryHits) - static_cast<float>(uOwnSentryHits)) * w.SentryGunHitBonus;
    d.fDamageSubtotal += d.fBarrels + d.fCrates + d.fSentryGunHits;

    // 11. The creature the blast threw.
    const Grub* pBlasted = sim.m_nBlastedGrub >= 0 && pGrubs && static_cast<uint32_t>(sim.m_nBlastedGrub) < pGrubs->GetNumGrubs()
                               ? pGrubs->GetGrubByIndex(static_cast<uint32_t>(sim.m_nBlastedGrub))
                               : nullptr;
    const TeamLogic* pTeams = TeamLogic::GetInstance();
    if (pBlasted && pTeams && pTeams->IsTeamInPlay(pBlasted->GetTeam())) {
        float fValue = 0.0f;
        // Drowning and dropping exclude each other. Above the water, a fall of 150 units is worth
        // 1.5 times DropEnemyDownBonus, while coming to rest higher adds nothing.
        if (sim.m_vBlastedRestPosition.y < WaterLevel()) {
            fValue = w.GrubDrownedScore;
            d.fDrowned += fValue;
        } else if (sim.m_vBlastedRestPosition.y < sim.m_vBlastedLastPosition.y) {
            fValue = (sim.m_vBlastedLastPosition.y - sim.m_vBlastedRestPosition.y) * 0.01f * w.DropEnemyDownBonus;
            d.fBlastedDrop += fValue;
        }
        // The mine's own trigger radius sets the size of the box, so the bonus follows the tuning
        // of the mine.
        const float fTrigger = ScoreTuning(kEquip_Mine, "Payload.TriggerRadius", 15.0f);
        if (ProbeVicinityBox(sim.m_vBlastedRestPosition, fTrigger) & kVicinity_Mine) {
            fValue += w.MinefieldScore;
            d.fMinefield += w.MinefieldScore;
        }
        const bool bAlly = pBlasted == pShooter || AllianceOf(pBlasted->GetTeam()) == uShooterAlliance;
        d.fBlastedSubtotal += GetScoreBonus(fValue, bAlly, *pBlasted, pBully);
    }

    // 12. A place near danger.
    AIMan* pAI = AIMan::GetInstance();
    if (pAI) {
        const AINodeMan& nodes = pAI->GetProcessor().GetNodeMan();
        const int32_t nNode = static_cast<int32_t>(shot.uNode);
        // The index is checked at both ends before the node is read, so a shot without a usable
        // node just gets no danger penalty.
        if (nNode >= 0 && nNode < nodes.GetNumNodes() && (nodes.GetNode(nNode).uFlags & kVicinity_Barrel)) {
            d.fDanger += w.DangerPenalty;
            d.fDangerSubtotal += w.DangerPenalty;
        }
    }

    // 13, 14. Scarce equipment, then the explosion near the shooter.
    const float S = TeamStrength(nShooterTeam);
    if (!(S > 0.0f)) QelAssertFailed(__FILE__, __LINE__, "AIShotMan::ScoreWeapon() - Team strength error!");
    // 255 stands in as the ammunition count when there is no TeamLogic or no shooter team.
    const uint32_t uAmmo = pTeams && nShooterTeam >= 0 ? pTeams->GetAmmo(nShooterTeam, uEquip) : 255;
    // The penalty depends on the ammunition left, the sudden death risk at the source's height and
    // both strengths. The product is expected to be zero or negative.
    const float fLowAmmo = AIEquipPriorityList::GetLowAmmoPenalty(uAmmo, GetSuddenDeathRisk(src.y), S, OtherTeamsStrength(nShooterTeam)) *
                           w.LowAmmoPenalty;
    if (fLowAmmo > 0.0f) QelAssertFailed(__FILE__, __LINE__, "m_CurrentShot.WeaponScoreDetails.LowAmmoPenalty <= 0");
    d.fLowAmmo += fLowAmmo;
    d.fModifierSubtotal += fLowAmmo;
    d.fCloseExplosion += fCloseExplosion;
    d.fModifierSubtotal += fCloseExplosion;

    // 15. Strikes aimed at one creature that hurt only others.
    if (ScoreIsOneOf(uEquip, {kEquip_HomingMissile, kEquip_NapalmStrike, kEquip_BunkerBuster, kEquip_AirStrike, kEquip_LightningStrike}) &&
        sim.m_uNumTouched > 0 && d.fDamageSubtotal > 0.0f) {
        // A strike that scored damage without touching its chosen creature is dropped. One that
        // touched nothing, or has no positive damage subtotal, passes on to the total.
        bool bTargetTouched = false;
        for (uint32_t n = 0; n < sim.m_uNumTouched && !bTargetTouched; ++n) {
            const Grub* pGrub = dynamic_cast<const Grub*>(GetTouchedEntity(n));
            bTargetTouched = pGrub && pGrub->GetGrubIndex() == shot.nTargetGrub && shot.nTargetGrub >= 0;
        }
        if (!bTargetTouched) return;
    }

    // 16, 17.
    if (uEquip == kEquip_Marshy) d.fDamageSubtotal *= w.MarshyMultiplier;
    if (uEquip == kEquip_NapalmStrike) {
        const float f = pLand ? std::min((pLand->GetWorldHeight() - tgt.y) * 0.01f, 1.0f) : 1.0f;
        const BaseTurnStats* pTurn = BaseTurnStats::GetInstance();
        // Moves the target against the wind after all scoring that reads it, and before
        // ConsiderShot receives the record. A target 50 units below the world's top with a wind of
        // 1 shifts by 0.5 * 35 = 17.5; from 100 units down the shift is full.
        shot.vTarget.x -= f * kNapalmWindDrift * (pTurn ? pTurn->GetWind() : 0.0f);
    }

    // 18.
    shot.fTotalScore = d.fDangerSubtotal + d.fDamageSubtotal + d.fBlastedSubtotal + d.fModifierSubtotal;
    if (!bRecordOnly) ConsiderShot(shot);
}
