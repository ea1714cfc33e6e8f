/*
 * Collects enemy creatures as targets, files scored shots and picks the one to take. FindTargets
 * fills the target list that the index-based target methods read, so it has to run before them in
 * a turn. Scored records then go through ConsiderShot, which sorts them into a table of good
 * shots, one sacrificial shot and one bad shot, and ChooseShot later selects from those. The
 * filled slots of the good table lie together from slot 0, and both the filing and the sorting
 * depend on that. The aiming functions are static arithmetic apart from ApplyPowerError, which
 * spoils a shot's power by the CPU level.
 */
#include "Grubs/AI/AIShotMan.h"

#include "Grubs/AI/AIDebug.h"
#include "Grubs/AI/AIInfluenceMap.h"
#include "Grubs/AI/AIMan.h"
#include "Grubs/Creatures/Grub.h"
#include "Grubs/Creatures/GrubMan.h"
#include "Grubs/Flow/BaseTurnStats.h"
#include "Grubs/Flow/TeamLogic.h"
#include "Grubs/Match/EquipTable.h"
#include "Grubs/Match/MatchSpec.h"

#include "Landscape/BaseLandscape.h"
#include "QelScript/Utils.h"
#include "XBase/QelAssert.h"
#include "XMath/QelMath.h"

#include <algorithm>
#include <cmath>

namespace {

// The wind of the turn statistics is scaled by this for a payload of wind factor 1.
constexpr float kWindScale = 150.0f;
// Shots whose flight is at most this long miss by a share of the level's power error.
constexpr float kShortFlight = 300.0f;

// The round's gravity, used with its sign; 0 outside a round.
float RoundGravity()
{
    const int32_t nRound = MatchSpec::GetCurrentRoundIndex();
    // The index is signed, so a negative one is ruled out before it is cast and compared with the
    // number of rounds.
    return nRound >= 0 && static_cast<uint32_t>(nRound) < MatchSpec::GetNumRounds()
               ? MatchSpec::GetGravityFactor(static_cast<uint32_t>(nRound))
               : 0.0f;
}

bool IsPassTurn(const ShotRecord& shot)
{
    return shot.EquipID == kEquip_PassTurn;
}

bool MissesNothingByPower(uint32_t uEquip)
{
    return uEquip == kEquip_Shotgun || uEquip == kEquip_Kamikaze || uEquip == kEquip_GrappleRope ||
           uEquip == kEquip_WaterBomb;
}

}  // namespace

AIShotMan::AIShotMan()
{
    if (c_pTheInstance) QelAssertFailed(__FILE__, __LINE__, "c_pTheInstance == 0");
    // A second instance is reported but still takes over the pointer, so GetInstance gives the
    // newest one.
    c_pTheInstance = this;
    ResetShotTables();
    CpuCharacterFile characters;
    // When the file does not load, the levels keep the values they were constructed with.
    if (characters.Load()) LoadCpuCharacters(characters);
}

AIShotMan::~AIShotMan()
{
    EndCandidate();
    // The pointer is cleared only if it still names this object, so destroying an older instance
    // leaves a newer one registered.
    if (c_pTheInstance == this) c_pTheInstance = nullptr;
}

// ---- The levels ---------------------------------------------------------------------------------

void AIShotMan::LoadCpuCharacters(const CpuCharacterFile& characters)
{
    ReadCpuScores(characters, m_CPUScore);
}

const CpuScore& AIShotMan::GetCpuScore(uint32_t uLevel) const
{
    // A level outside the table falls back to the default level instead of indexing past the
    // array.
    return m_CPUScore[uLevel < CpuCharacterFile::kAILOD_NumDifficultyLevels ? uLevel : CpuCharacterFile::kDefaultLevel];
}

uint32_t AIShotMan::CurrentLevel()
{
    AIMan* pAI = AIMan::GetInstance();
    return pAI ? static_cast<uint32_t>(pAI->GetSkillLevel()) : CpuCharacterFile::kDefaultLevel;
}

// Each call moves the shared generator on, so adding, dropping or reordering calls changes every
// later draw. Without a map it gives 0: ChooseShot then uses MinShotScoreRange alone, and
// ApplyPowerError takes the error as negative.
float AIShotMan::RandomUnit()
{
    AIInfluenceMap* pMap = AIInfluenceMap::GetInstance();
    return pMap ? pMap->RandomUnit() : 0.0f;
}

// ---- Targets ------------------------------------------------------------------------------------

bool AIShotMan::FindTargets(const Grub& shooter)
{
    // Cleared before the first possible return, so a failed search leaves no targets from an
    // earlier turn.
    m_NumTargets = 0;
    const TeamLogic* pTeams = TeamLogic::GetInstance();
    if (!pTeams) {
        QelAssertFailed(__FILE__, __LINE__, "AIShotMan::FindTargets() - No team logic!");
        return false;
    }
    const GrubMan* pGrubs = GrubMan::GetInstance();
    const uint32_t uShooterAlliance = MatchSpec::GetAllianceOfTeam(static_cast<uint32_t>(shooter.GetTeam()));
    const uint32_t uCount = pGrubs ? pGrubs->GetNumGrubs() : 0;
    for (uint32_t uGrub = 0; uGrub < uCount && m_NumTargets < kMaxTargets; ++uGrub) {
        Grub* pGrub = pGrubs->GetGrubByIndex(uGrub);
        if (!pGrub) {
            QelAssertFailed(__FILE__, __LINE__, "AIShotMan::FindTargets() - No grub!");
            continue;
        }
        const int32_t nTeam = pGrub->GetTeam();
        // The negative team has to be ruled out first, because the number is used as a team index
        // here and cast to unsigned below.
        if (nTeam < 0 || !pTeams->IsTeamInPlay(nTeam) || !pGrub->IsInPlay() || pGrub->GetHealth() <= 0 ||
            pGrub->IsIntangible())
            continue;
        // This also drops the shooter and its team mates, since one team always gives one
        // alliance.
        if (MatchSpec::GetAllianceOfTeam(static_cast<uint32_t>(nTeam)) == uShooterAlliance) continue;
        Target& target = m_Targets[m_NumTargets++];
        // The creature is kept by index and looked up again by GetTargetGrub, while the position
        // is a copy taken now. GetTargetPosition therefore gives the place at the time of the
        // search, even if the creature has moved since.
        target.nGrub = static_cast<int32_t>(uGrub);
        target.vPosition = pGrub->GetAvatar().GetPosition();
        // Slots are reused from search to search, so an old mark has to go. MarkTarget only has an
        // effect after this search.
        target.bMarked = 0;
    }
    return m_NumTargets > 0;
}

Grub* AIShotMan::GetTargetGrub(uint32_t uTarget) const
{
    const GrubMan* pGrubs = GrubMan::GetInstance();
    if (uTarget >= m_NumTargets || !pGrubs) return nullptr;
    return pGrubs->GetGrubByIndex(static_cast<uint32_t>(m_Targets[uTarget].nGrub));
}

XVector2f AIShotMan::GetTargetPosition(uint32_t uTarget) const
{
    if (uTarget >= m_NumTargets) {
        QelAssertFailed(__FILE__, __LINE__, "AIShotMan::GetTargetPosition() - Invalid Target Id!");
        return {0.0f, 0.0f};
    }
    return m_Targets[uTarget].vPosition;
}

bool AIShotMan::IsTargetBelowAvatarMark(uint32_t uTarget) const
{
    const Grub* pGrub = GetTargetGrub(uTarget);
    return pGrub && pGrub->IsBelowAvatarMark();
}

void AIShotMan::MarkTarget(uint32_t uTarget)
{
    if (uTarget < m_NumTargets) m_Targets[uTarget].bMarked = 1;
}

int32_t AIShotMan::FindTargetInSight(const XVector2f& vFrom, float& fDistance) const
{
    const BaseLandscape* pLand = BaseLandscape::GetInstance();
    for (uint32_t n = 0; n < m_NumTargets; ++n) {
        const XVector2f& vTo = m_Targets[n].vPosition;
        XVector3f to = {vTo.x, vTo.y, 0.0f};
        // Without a landscape nothing blocks the line, so the first target counts as in sight.
        if (pLand && pLand->CastLine({vFrom.x, vFrom.y, 0.0f}, to)) continue;
        const float dx = vTo.x - vFrom.x;
        const float dy = vTo.y - vFrom.y;
        // Written only when a target is found; on -1 the caller's distance is left as it was.
        fDistance = QelSqrt(dx * dx + dy * dy);
        return static_cast<int32_t>(n);
    }
    return -1;
}

// ---- The shot tables ----------------------------------------------------------------------------

void AIShotMan::ResetShotTables()
{
    std::fill(std::begin(m_GoodShots), std::end(m_GoodShots), ShotRecord{});
    m_BestSacrificialShot = ShotRecord{};
    // This score is the sign of an empty record that ConsiderShot looks for, so that the first
    // sacrificial shot is accepted whatever its friendly part.
    m_BestSacrificialShot.fTotalScore = kEmptyScore;
    m_BestBadShot = ShotRecord{};
    m_uLowestGoodIndex = 0;
    m_uHighestGoodIndex = 0;
    m_uNumGoodShots = 0;
    m_uSelectedIndex = 0;
    // The pointer leads into the good table that has just been cleared, so it must not outlive the
    // reset.
    m_pSelectedShot = nullptr;
    std::fill(std::begin(m_auSortIndex), std::end(m_auSortIndex), 0u);
}

void AIShotMan::NewCandidate(uint32_t uEquip)
{
    m_CurrentShot = ShotRecord{};
    // The counter is static and is not reset with the tables, so ids run on from turn to turn, the
    // first being 1.
    m_CurrentShot.uShotId = ++c_uNextShotId;
    m_CurrentShot.EquipID = uEquip;
}

// Until the table is full the index names the next empty slot, so this is normally an empty
// record's score. With only a pass-turn shot filed it is that shot's score.
float AIShotMan::GetLowestGoodScore() const
{
    return m_GoodShots[m_uLowestGoodIndex < kMaxGoodShots ? m_uLowestGoodIndex : 0].fTotalScore;
}

bool AIShotMan::HasNoShot() const
{
    // A filed pass-turn shot counts as a good shot here, so passing alone makes this false.
    return m_uNumGoodShots == 0 && m_BestSacrificialShot.IsEmpty() && m_BestBadShot.IsEmpty();
}

void AIShotMan::UpdateGoodIndices()
{
    m_uLowestGoodIndex = 0;
    m_uHighestGoodIndex = 0;
    bool bAny = false;
    for (uint32_t n = 0; n < kMaxGoodShots; ++n) {
        if (m_GoodShots[n].IsEmpty()) continue;
        // The first filled slot seeds both indices through bAny. The comparisons are strict, so
        // among equal scores the lower slot is kept.
        if (!bAny || m_GoodShots[n].fTotalScore < m_GoodShots[m_uLowestGoodIndex].fTotalScore) m_uLowestGoodIndex = n;
        if (!bAny || m_GoodShots[n].fTotalScore > m_GoodShots[m_uHighestGoodIndex].fTotalScore) m_uHighestGoodIndex = n;
        bAny = true;
    }
    // Until the table is full the next shot goes into the next empty slot.
    if (m_uNumGoodShots < kMaxGoodShots) m_uLowestGoodIndex = m_uNumGoodShots;
}

bool AIShotMan::ConsiderShot(const ShotRecord& shot)
{
    // A score that is no number would break the table's order.
    if (!std::isfinite(shot.fTotalScore)) return false;

    if (IsPassTurn(shot)) {
        ShotRecord& first = m_GoodShots[0];
        if (!first.IsEmpty() && !(IsPassTurn(first) && first.fTotalScore < shot.fTotalScore)) return false;
        first = shot;
        // UpdateGoodIndices is left out on purpose: with one shot it would move the lowest index
        // to slot 1, and the pass would stay in the table beside real shots.
        m_uNumGoodShots = 1;
        // Slot 0 stays the lowest: the first real good shot takes the place of passing.
        m_uLowestGoodIndex = 0;
        m_uHighestGoodIndex = 0;
        return true;
    }

    if (shot.fTotalScore > kGoodShotScore) {
        const float fFriendly = shot.WeaponScoreDetails.fFriendly;
        // Both conditions are needed: a shot with a friendly part of exactly -20, or one with no
        // ally hurt, goes on to the good table.
        if (shot.uAlliesHurt > 0 && fFriendly < kSacrificialFriendly) {
            const ShotRecord& kept = m_BestSacrificialShot;
            if (!(fFriendly < kept.WeaponScoreDetails.fFriendly || kept.fTotalScore == kEmptyScore)) return false;
            m_BestSacrificialShot = shot;
            return true;
        }
        ShotRecord& lowest = m_GoodShots[m_uLowestGoodIndex];
        // Read before the assignment below, because lowest refers to the slot itself and is no
        // longer empty afterwards.
        const bool bFree = lowest.IsEmpty();
        // While there is room the slot is empty and the shot is taken at once. In a full table it
        // must beat the weakest shot, and an equal score keeps the earlier one.
        if (!(bFree || IsPassTurn(lowest) || shot.fTotalScore > lowest.fTotalScore)) return false;
        lowest = shot;
        // Replacing a pass or a weaker shot leaves the count alone; only filling an empty slot
        // raises it.
        if (bFree && m_uNumGoodShots < kMaxGoodShots) ++m_uNumGoodShots;
        UpdateGoodIndices();
        return true;
    }

    // In second shot mode 1 a shotgun shot is kept even at a score of 0 or less, so ChooseShot has
    // something to fall back on.
    const bool bSecondShotgun = m_uSecondShotMode == 1 && shot.EquipID == kEquip_Shotgun;
    if (!(shot.fTotalScore > 0.0f || bSecondShotgun)) return false;
    if (!(m_BestBadShot.IsEmpty() || shot.fTotalScore > m_BestBadShot.fTotalScore)) return false;
    m_BestBadShot = shot;
    return true;
}

// ChooseShot calls this only when the table is empty or holds just a pass, so no real good shot is
// overwritten. The selected pointer is set afterwards by the caller.
void AIShotMan::PromoteToFirst(const ShotRecord& shot)
{
    m_GoodShots[0] = shot;
    m_uNumGoodShots = 1;
    m_uSelectedIndex = 0;
    UpdateGoodIndices();
}

void AIShotMan::ChooseShot(uint32_t uMode)
{
    if (HasNoShot())
        QelAssertFailed(__FILE__, __LINE__,
                        "m_uNumGoodShots != 0 || m_BestSacrificialShot.EquipID != kEquip_Nothing || "
                        "m_BestBadShot.EquipID != kEquip_Nothing");

    // Passing is the last resort: a sacrificial shot, then a bad one, is taken before it, and the
    // pass in slot 0 stands only when there is neither.
    const bool bOnlyPassing = m_uNumGoodShots == 1 && IsPassTurn(m_GoodShots[0]);
    if (m_uNumGoodShots == 0 || bOnlyPassing) {
        if (!m_BestSacrificialShot.IsEmpty()) {
            PromoteToFirst(m_BestSacrificialShot);
        } else if (!m_BestBadShot.IsEmpty()) {
            PromoteToFirst(m_BestBadShot);
        } else {
            m_uSelectedIndex = 0;
        }
    } else if (uMode == 1) {
        m_uSelectedIndex = m_uHighestGoodIndex;
    } else {
        const uint32_t uCount = m_uNumGoodShots;
        // Only the indices are sorted, so the shots stay in their slots and the lowest and highest
        // indices remain valid.
        for (uint32_t n = 0; n < kMaxGoodShots; ++n) m_auSortIndex[n] = n;
        // A total order, so that every machine makes the same choice: score, then table index.
        std::sort(m_auSortIndex, m_auSortIndex + uCount, [this](uint32_t a, uint32_t b) {
            const float fa = m_GoodShots[a].fTotalScore;
            const float fb = m_GoodShots[b].fTotalScore;
            return fa != fb ? fa > fb : a < b;
        });
        const CpuScore& level = GetCpuScore(CurrentLevel());
        const float r = RandomUnit();
        // The drawn range value is turned round, so 1 means the best shot and 0 the last. With a
        // range of 0.8 to 1.0, a draw of 0.5 and 16 shots, the reach is 0.1, times 15 is 1.5, cut
        // to 1: the second best shot.
        const float fReach = 1.0f - (level.MinShotScoreRange + (level.MaxShotScoreRange - level.MinShotScoreRange) * r);
        const float fIndex = std::trunc(fReach * static_cast<float>(uCount - 1));
        if (!(fIndex >= 0.0f && fIndex < static_cast<float>(uCount)))
            QelAssertFailed(__FILE__, __LINE__, "uChosenIndex>=0 && uChosenIndex<m_uNumGoodShots");
        // A range outside 0..1 would reach past the table.
        const float fClamped = std::clamp(std::isfinite(fIndex) ? fIndex : 0.0f, 0.0f, static_cast<float>(uCount - 1));
        m_uSelectedIndex = m_auSortIndex[static_cast<uint32_t>(fClamped)];
    }

    // This points into the table, not at a copy, so filing another shot into that slot would
    // change the selected shot.
    m_pSelectedShot = &m_GoodShots[m_uSelectedIndex];
    if (m_pSelectedShot->IsEmpty()) QelAssertFailed(__FILE__, __LINE__, "m_pSelectedShot->EquipID!=kEquip_Nothing");
    if (AIDebug* pOverlay = AIDebug::GetInstance()) {
        pOverlay->AddDot(m_pSelectedShot->vSource.x, m_pSelectedShot->vSource.y, 255, 255, 255, 4.0f);
        pOverlay->AddDot(m_pSelectedShot->vTarget.x, m_pSelectedShot->vTarget.y, 0, 0, 0, 4.0f);
    }
}

float AIShotMan::GetSearchConfidence() const
{
    if (m_uNumGoodShots != kMaxGoodShots) return 0.0f;
    float fSum = 0.0f;
    for (const ShotRecord& shot : m_GoodShots) {
        // Written as a negated comparison so that a score that is no number also ends in 0.
        if (!(shot.fTotalScore >= kConfidentScore)) return 0.0f;
        fSum += shot.fTotalScore;
    }
    const ShotRecord& first = m_GoodShots[0];
    // The level is the one stored in the shot, not the current team's, which may differ by now.
    const float fSkill = GetCpuScore(first.uSkillLevel).Skill;
    if (!(fSkill > 0.0f)) {
        QelAssertFailed(__FILE__, __LINE__, "Skill > 0");
        return 0.0f;
    }
    if (first.IsEmpty() || fSkill > 1.0f) return 0.0f;
    const float fAverage = fSum / static_cast<float>(kMaxGoodShots);
    // With an average of 300 and a Skill of 0.5 this is 300 / 500 = 0.6; an average of 500 would
    // give 1.0 and is held at 0.9.
    return std::min(fAverage / (fSkill * 1000.0f), kMaxConfidence);
}

// ---- Aiming -------------------------------------------------------------------------------------

float AIShotMan::ReadTuning(const QelScript::Datum* pTree, const char* pszPath, float fDefault)
{
    float fValue = fDefault;
    // The path is looked up first, so a missing value quietly gives the default and ToNumber is
    // asked only for one that exists.
    if (pTree && pTree->FindPath(pszPath)) QelScript::ToNumber(pszPath, pTree, fValue);
    return fValue;
}

float AIShotMan::AimToElevation(float fAimAngle)
{
    return 90.0f - std::fabs(fAimAngle);
}

float AIShotMan::ElevationToAim(float fElevation, uint32_t uFacing)
{
    const float fAim = 90.0f - fElevation;
    // An elevation of 60 gives the aim 30, or -30 for facing 0.
    return uFacing == 0 ? -fAim : fAim;
}

float AIShotMan::AimToHelperAngle(float fAimAngle)
{
    return 180.0f - std::fabs(fAimAngle);
}

float AIShotMan::HelperAngleToAim(float fHelperAngle)
{
    // An aim of 30 is 150 for the helper and comes back as 30. The sign is lost on the way, so a
    // caller that needs the side must keep it separately.
    return std::fabs(180.0f - std::fabs(fHelperAngle));
}

XVector2f AIShotMan::AimDirection(float fAimAngle, uint32_t uFacing)
{
    // The elevation above the horizontal; a negative aim counts from straight down.
    const float fPhi = fAimAngle >= 0.0f ? 90.0f - fAimAngle : -90.0f - fAimAngle;
    float fSin = 0.0f;
    float fCos = 0.0f;
    // For facing 1, an aim of 30 has the elevation 60 and gives about (0.5, 0.87), while -30 has
    // the elevation -60 and gives about (0.5, -0.87).
    QelSinCos(fPhi * kQelDegreesToRadians, fSin, fCos);
    float ux = fCos;
    if (uFacing == 0) ux = -ux;
    if (uFacing > 1) ux = 0.0f;
    return {ux, fSin};
}

bool AIShotMan::SolvePower(const XVector2f& vSource, const XVector2f& vTarget, float fAimAngle, uint32_t uFacing,
                           const QelScript::Datum* pPayload, const QelScript::Datum* pGadget, PowerSolution& out)
{
    const BaseTurnStats* pTurn = BaseTurnStats::GetInstance();
    const float fWind = pTurn ? pTurn->GetWind() : 0.0f;
    // A factor missing from the payload's tuning reads as 0, so such a payload is solved without
    // drift or without fall.
    const XVector2f vAcceleration = {fWind * kWindScale * ReadTuning(pPayload, "WindFactor"),
                                     RoundGravity() * ReadTuning(pPayload, "GravityFactor")};
    return SolvePower(vSource, vTarget, fAimAngle, uFacing, vAcceleration, ReadTuning(pGadget, "MinShotPower"),
                      ReadTuning(pGadget, "MaxShotPower"), out);
}

bool AIShotMan::SolvePower(const XVector2f& vSource, const XVector2f& vTarget, float fAimAngle, uint32_t uFacing,
                           const XVector2f& vAcceleration, float fMinPower, float fMaxPower, PowerSolution& out)
{
    const float w = vAcceleration.x;
    const float G = vAcceleration.y;
    const XVector2f u = AimDirection(fAimAngle, uFacing);
    const float dx = vTarget.x - vSource.x;
    const float dy = vTarget.y - vSource.y;
    float vx = 0.0f;
    float vy = 0.0f;
    if (u.x != 0.0f) {
        const float k = u.y / u.x;
        const float fDenominator = G - k * w;
        if (fDenominator == 0.0f) return false;
        // The path gives dx = vx t + w t2 / 2 and dy = vy t + G t2 / 2. Putting vy = k vx removes
        // the speed and leaves the squared flight time. For a target 300 to the right and level,
        // aim 45, no wind and G = -150, k is 1, t2 is -600 / -150 = 4, t is 2, and vx and vy are
        // both 150.
        const float t2 = 2.0f * (dy - k * dx) / fDenominator;
        // A time of zero or less, or one that is no number, means the target is not on this line
        // of flight. It also keeps the division by t below from being one by zero.
        if (!(t2 > 0.0f)) return false;
        const float t = QelSqrt(t2);
        vx = (dx - w * t2 * 0.5f) / t;
        vy = k * vx;
    } else {
        if (w == 0.0f) return false;
        const float t2 = 2.0f * dx / w;
        if (t2 < 0.0f) return false;
        const float t = QelSqrt(t2);
        vx = 0.0f;
        vy = t > 0.0f ? (dx - w * t2 * 0.5f) / t : 0.0f;
    }

    uint32_t uSolvedFacing = uFacing;
    // Only the slope was fixed above, so the speed along it may come out negative. The shot then
    // leaves the other way, and the facing has to follow it.
    if ((u.x > 0.0f && vx < 0.0f) || (u.x < 0.0f && vx > 0.0f)) uSolvedFacing = uFacing == 0 ? 1 : 0;
    // A solution against the aim's rise or fall runs along the aim's opposite: its elevation is the
    // aim's negated, which counts from up as 90 + elevation (a downward aim lies beyond 90, as the
    // launch and the aim helper read it).
    float fSolvedAim = fAimAngle;
    // An aim of 30 (60 degrees upwards) flown downwards becomes 150, and an aim of -30 (60 degrees
    // downwards) flown upwards becomes 30.
    if ((u.y > 0.0f && vy < 0.0f) || (u.y < 0.0f && vy > 0.0f)) fSolvedAim = fAimAngle >= 0.0f ? 180.0f - fAimAngle : -fAimAngle;

    const float fSpeed = QelSqrt(vx * vx + vy * vy);
    if (!(fSpeed >= fMinPower && fSpeed <= fMaxPower)) return false;
    const float fRange = fMaxPower - fMinPower;
    // The power is the speed's place between the gadget's limits, from 0 to 1. The speed of about
    // 212 from velocity (150, 150) with limits 0 and 500 gives about 0.42. Equal limits give 0
    // instead of a division by zero.
    out.fPower = fRange > 0.0f ? (fSpeed - fMinPower) / fRange : 0.0f;
    out.vVelocity = {vx, vy};
    out.uFacing = uSolvedFacing;
    out.fAimAngle = fSolvedAim;
    return true;
}

void AIShotMan::ApplyPowerError(ShotRecord& shot) const
{
    const CpuScore& level = GetCpuScore(CurrentLevel());
    // A power below the largest error is left alone, so that taking the error off cannot bring it
    // below 0.
    if (!(shot.fPower >= level.MaxPowerError) || MissesNothingByPower(shot.EquipID)) return;
    if (!(level.MinPowerError >= 0.0f))
        QelAssertFailed(__FILE__, __LINE__, "m_CPUScore[uCPUCharacter].MinPowerError >= 0");
    if (!(level.MaxPowerError >= 0.0f))
        QelAssertFailed(__FILE__, __LINE__, "m_CPUScore[uCPUCharacter].MaxPowerError >= 0");
    if (!(level.MaxPowerError >= level.MinPowerError))
        QelAssertFailed(__FILE__, __LINE__,
                        "m_CPUScore[uCPUCharacter].MaxPowerError >= m_CPUScore[uCPUCharacter].MinPowerError");

    // Drawn before the flight length is looked at, so a long flight uses up the draw as well,
    // although it takes the full MaxPowerError.
    const float r = RandomUnit();
    float fError = level.MaxPowerError;
    if (shot.fFlightLength <= kShortFlight) {
        // With errors of 0.02 to 0.1, a draw of 0.5 and a flight of 150, this is 0.5 x 0.06 =
        // 0.03. A flight of 30 would give 0.006 and is raised to 0.02 by the next line.
        fError = (shot.fFlightLength / kShortFlight) * (level.MinPowerError + (level.MaxPowerError - level.MinPowerError) * r);
        fError = std::max(fError, level.MinPowerError);
    }
    const BaseLandscape* pLand = BaseLandscape::GetInstance();
    // The draw stands first in the condition so that it is made whatever the landscape says. Where
    // the outside is solid the error always shortens the shot.
    if (RandomUnit() < 0.5f || (pLand && pLand->IsOutsideSolid())) fError = -fError;
    shot.fPower += fError;
}
