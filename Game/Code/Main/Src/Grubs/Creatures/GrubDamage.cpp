// How a creature is hurt, healed, dies, drowns and comes back. Health changes only through the
// two pending counters of the physical entity (first: shock, second: plain), which the creature
// manager applies at the moments the turn logic chooses; stories, periodic damage and falls only
// add to them. Grammar values become whole amounts held to the int range and sums saturate.

#include "Grubs/Creatures/Grub.h"

#include "Grubs/Cameras/DirectorService.h"
#include "Grubs/Creatures/GrubMan.h"
#include "Grubs/Creatures/GrubPoser.h"
#include "Grubs/Creatures/GrubStats.h"
#include "Grubs/Flow/BaseTurnEnder.h"
#include "Grubs/Flow/BaseTurnStats.h"
#include "Grubs/Flow/FlowSignals.h"
#include "Grubs/Flow/ReplayMan.h"
#include "Grubs/Flow/ReplaySeg.h"
#include "Grubs/Flow/TallyMan.h"
#include "Grubs/Flow/TeamLogic.h"
#include "Grubs/Gadgets/GadgetMan.h"
#include "Grubs/Game/GameOptions.h"
#include "Grubs/Game/TaskMan.h"
#include "Grubs/Match/MatchSpec.h"
#include "Grubs/Payloads/EquipData.h"
#include "Grubs/World/BackgroundMan.h"
#include "Grubs/World/EffectsMan.h"
#include "Grubs/World/ExplosionMan.h"
#include "Grubs/World/GrubGroupMan.h"

#include "QelScript/StoryArchive.h"
#include "QelScript/StoryAtom.h"
#include "QelScript/StoryHelper.h"
#include "QelScript/StoryReader.h"
#include "XBase/QelAssert.h"
#include "app/TaskManager.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <strings.h>

namespace {

// ReadDamageValues multiplies a story's push by this before Blast hands it to the body as an
// impulse, so a push of 100 arrives as 16.5.
constexpr float kGrubPushScale = 0.165f;
// Compared with the fire already taken, before the new dose is added, so the total may pass it.
// With doses of 4, the first two are taken (0 and 4 are below 6) and the third is refused at 8.
constexpr float kGrubFireLimit = 6.0f;
// The total must exceed this value: 28 leaves no grudge and 29 does.
constexpr int32_t kGrubHatredDamage = 28;
// Stands under the square root in ImpactSpeedForDrop, so it scales the resulting speed by 0.033.
constexpr float kGrubStepSq = 0.033f * 0.033f;
constexpr uint32_t kDamageTeams = 4;
constexpr uint32_t kMaxGrubs = 16;
// Replay kill details and tally death causes.
constexpr uint32_t kKill_Death = 0;
// The replay and the tallies number deaths separately: drowning is 4 here and 0 in the tallies.
// RecordDeath picks one value from each set, and they must not be swapped.
constexpr uint32_t kKill_Drowned = 4;
constexpr uint32_t kDeath_Drowned = 0;
constexpr uint32_t kDeath_Killed = 2;
// An intangible creature's splash is this much lower.
constexpr float kGrubIntangibleSplashDrop = 25.0f;

bool ReadStory(StoryReader& reader, const char* pszName, float& fOut)
{
    return XSUCCEEDED(reader.Query(pszName, fOut));
}

// A missing option tree or a failed read counts as false, so poison, charm and drowning leave the
// last point of health unless an option plainly allows the kill.
bool GameOptionTrue(const char* pszName)
{
    bool bValue = false;
    return GameOptions::GetTree() && XSUCCEEDED(GameOptions::GetBool(pszName, bValue)) && bValue;
}

// Gives -1 for a round outside the match's list, which callers must test before the cast to
// unsigned. The fall code then uses zero gravity and a zero multiplier, which means no fall
// damage.
int32_t CurrentRound()
{
    const int32_t nRound = MatchSpec::GetCurrentRoundIndex();
    return nRound >= 0 && static_cast<uint32_t>(nRound) < MatchSpec::GetNumRounds() ? nRound : -1;
}

// A whole number in decimal text, or -1.
int32_t AtomNumber(const StoryAtom* pAtom)
{
    if (!pAtom) return -1;
    const char* pszText = pAtom->GetText();
    if (!pszText || !*pszText) return -1;
    char* pEnd = nullptr;
    const long nValue = std::strtol(pszText, &pEnd, 10);
    // The whole text must be consumed and lie in 0 to 65535: "12" gives 12, while "12a", "-3" and
    // "65536" give -1. A number too long for strtol comes back at the limit of long and fails the
    // same range test.
    return *pEnd == '\0' && nValue >= 0 && nValue < 65536 ? static_cast<int32_t>(nValue) : -1;
}

// Null atoms and null texts simply do not match. The comparison is exact in case, unlike the class
// name test in IsOfClass.
bool AtomIs(const StoryAtom* pAtom, const char* pszWord)
{
    return pAtom && pAtom->GetText() && std::strcmp(pAtom->GetText(), pszWord) == 0;
}

}  // namespace

// ---- Pending damage ------------------------------------------------------------------------------

void Grub::AddDamage(int32_t nAmount, bool bFirst)
{
    // The guard stops healing as well as damage, because it comes before the sign is looked at.
    // ApplyStory therefore has to resurrect a dead creature before it can add a heal.
    if (IsInState(kGrubState_Dead) || IsFrozen() || IsDamageImmune() || IsIntangible()) return;
    // An amount of zero counts as a hit here and ends the active creature's turn; only healing
    // leaves the turn running.
    if (!IsSimulating() && nAmount >= 0 && !HasFlag(kGF_Phantom) && IsActive()) EndActiveTurnOnDamage();
    if (nAmount < 0) {
        if (IsPoisoned()) {
            // Healing cures poison. The archive reference that TakePoison took is given back while
            // the story id is still known, and only then is the id set to -1; the other order
            // would lose the reference.
            if (StoryArchive* pArchive = StoryHelper::GetInstance().GetArchive())
                pArchive->Release(static_cast<uint32_t>(m_live.m_PoisonStory));
            m_live.m_PoisonStory = -1;
            PokeBool("Sick", false);
        }
    } else if (IsAsleep()) {
        SetAsleep(false);
    }
    ReplayMan* pReplay = IsSimulating() ? nullptr : ReplayMan::GetInstance();
    if (pReplay && m_live.m_GrubIndex >= 0) {
        const XVector2f vPos = GetAvatar().GetPosition();
        pReplay->AddDamageEvent(static_cast<uint32_t>(m_live.m_GrubIndex), static_cast<uint32_t>(nAmount), vPos.x, vPos.y);
    }
    PhysicalEntity::AddPendingDamage(nAmount, bFirst);
}

// Replaces a counter instead of adding to it. Healing still cures and anything else still wakes a
// sleeper, but there is none of AddDamage's guard, turn ending or replay event.
void Grub::SetPendingDamage(int32_t nAmount, bool bShock)
{
    if (nAmount < 0 && IsPoisoned()) {
        if (StoryArchive* pArchive = StoryHelper::GetInstance().GetArchive())
            pArchive->Release(static_cast<uint32_t>(m_live.m_PoisonStory));
        m_live.m_PoisonStory = -1;
        PokeBool("Sick", false);
    } else if (nAmount >= 0 && IsAsleep()) {
        SetAsleep(false);
    }
    PhysicalEntity::SetPendingDamage(nAmount, bShock);
}

void Grub::ApplyPendingDamage()
{
    // The total is taken before the base class applies the counters, because the grudge test and
    // the escaped death event below both judge this one sum.
    const int32_t nTotal = AddSaturated(GetPendingDamage(true), GetPendingDamage(false));
    if (nTotal > 0) PokeBool("Slee", false);
    if (GrubGroupMan* pGroup = GrubGroupMan::GetInstance()) pGroup->OnDamage(m_live.m_GrubIndex, nTotal);

    const BaseTurnStats* pTurn = BaseTurnStats::GetInstance();
    // Only a hit during another team's turn leaves a grudge, and it replaces an earlier one.
    // ReadDamageValues looks for it when this creature later strikes back.
    if (nTotal > kGrubHatredDamage && pTurn && static_cast<int32_t>(pTurn->GetCurrentTeam()) != m_live.m_Team)
        m_live.m_HatedGrub = static_cast<int32_t>(pTurn->GetCurrentGrub());

    PhysicalEntity::ApplyPendingDamage();

    int32_t nEscape = 0;
    const bool bEscapeOption = GameOptions::GetTree() && XSUCCEEDED(GameOptions::GetInt32("?Replay_EscapeDeathDamage", nEscape));
    ReplayMan* pReplay = IsSimulating() ? nullptr : ReplayMan::GetInstance();
    // An escape means exactly 1 health left after a total at or above the option's value. With the
    // option at 25, a creature of 30 health that takes 29 is recorded. If the option cannot be
    // read, no event is written.
    if (GetHealth() == 1 && bEscapeOption && nTotal >= nEscape && pReplay && m_live.m_GrubIndex >= 0) {
        const XVector2f vPos = GetAvatar().GetPosition();
        pReplay->AddEvent(ReplaySeg::kType_EscapedDeath, static_cast<uint32_t>(m_live.m_GrubIndex), 0, vPos.x, vPos.y);
    }
    PokeUint("Heal", static_cast<uint32_t>(GetHealth()));
    SetFlag(kGF_NewlyPoisoned, false);
}

// ---- Stories -------------------------------------------------------------------------------------

void Grub::ReadDamageValues(StoryReader& reader, DamageValues& out)
{
    // Despite its name this does more than read: the grudge part at the end informs the group
    // manager and clears the grudge. Calling it twice for one story would find the grudge gone the
    // second time.
    out = DamageValues();
    if (ReadStory(reader, "Shock-Damage", out.fDamage) && out.fDamage != 0.0f) {
        // The creature whose turn it is tempers the damage by its charm.
        const BaseTurnStats* pTurn = BaseTurnStats::GetInstance();
        const GrubMan* pGrubs = GrubMan::GetInstance();
        const Grub* pTurnGrub = pTurn && pGrubs ? pGrubs->GetGrubByIndex(pTurn->GetCurrentGrub()) : nullptr;
        float fCharmMax = 0.0f;
        if (pTurnGrub && ReadStory(reader, "CharmMod-Damage-Max", fCharmMax))
            out.fDamage -= pTurnGrub->GetCharmWeight() * fCharmMax;
        float fLimit = 0.0f;
        // The limit caps the sum of shocks still pending, after charm has been taken off. With a
        // limit of 50 and 30 held, a shock of 35 is cut to 20; with 60 held it becomes 0, never a
        // negative amount that would heal.
        if (ReadStory(reader, "Shock-Limit", fLimit) && fLimit != 0.0f) {
            const float fHeld = static_cast<float>(GetPendingDamage(true));
            if (fHeld + out.fDamage > fLimit) out.fDamage = std::max(fLimit - fHeld, 0.0f);
        }
    }
    ReadStory(reader, "Health-Regen", out.fRegeneration);

    XVector2f vPush = {0.0f, 0.0f};
    // Both parts must be present; a story with only one of them gives no push.
    if (ReadStory(reader, "Push-Delta-x", vPush.x) && ReadStory(reader, "Push-Delta-y", vPush.y)) {
        float fArtificial = 0.0f;
        float fLift = 0.0f;
        const float fLength = std::sqrt(vPush.x * vPush.x + vPush.y * vPush.y);
        if (ReadStory(reader, "ArtificialExplosionPush", fArtificial) && fArtificial > 0.0f &&
            ReadStory(reader, "Grub-Explosion-Push", fLift) && fLength > 0.0f) {
            // The lift tilts the direction upward and the result is brought back to the old
            // length, so only the angle changes. A push of (6, 0) with lift 0.75 has direction (1,
            // 0.75) of length 1.25 and becomes (4.8, 3.6), still 6 long.
            XVector2f vDir = {vPush.x / fLength, vPush.y / fLength + fLift};
            const float fDirLength = std::sqrt(vDir.x * vDir.x + vDir.y * vDir.y);
            if (fDirLength > 0.0f) vPush = {vDir.x / fDirLength * fLength, vDir.y / fDirLength * fLength};
        }
        float fPushLimit = 0.0f;
        const XVector2f vVel = GetAvatar().IsValid() ? GetAvatar().GetVelocity() : XVector2f{0.0f, 0.0f};
        // A body already moving faster than the limit loses the whole push; it is not trimmed to
        // fit.
        if (ReadStory(reader, "Push-Limit", fPushLimit) && std::sqrt(vVel.x * vVel.x + vVel.y * vVel.y) > fPushLimit)
            vPush = {0.0f, 0.0f};
        out.vPush = {vPush.x * kGrubPushScale, vPush.y * kGrubPushScale};
    }

    float fHates = 0.0f;
    // The read must succeed before the value is compared, otherwise the starting 0 would match
    // creature 0. The revenge also needs the turn's creature to hold its grudge against this one,
    // and clearing it afterwards makes each grudge count once.
    if (ReadStory(reader, "Hates", fHates) && static_cast<int32_t>(fHates) == m_live.m_GrubIndex) {
        const BaseTurnStats* pTurn = BaseTurnStats::GetInstance();
        GrubMan* pGrubs = GrubMan::GetInstance();
        const Grub* pTurnGrub = pTurn && pGrubs ? pGrubs->GetGrubByIndex(pTurn->GetCurrentGrub()) : nullptr;
        if (pTurnGrub && pTurnGrub->GetHatedGrub() == m_live.m_GrubIndex) {
            if (GrubGroupMan* pGroup = GrubGroupMan::GetInstance()) pGroup->OnRevengeHit(m_live.m_GrubIndex);
            pGrubs->ClearHatedGrub(pTurn->GetCurrentGrub());
        }
    }
}

// Applies one story to this creature in a fixed order: poison, reading of values, revival, damage
// and push, charm, then tallies. It returns false only without a reader; an immune creature still
// returns true. Each exit after the setup must reset the shared reader and clear the base id,
// since both outlive the call.
bool Grub::ApplyStory(uint32_t uStoryId)
{
    StoryHelper& context = StoryHelper::GetInstance();
    StoryReader* pReader = context.GetReader();
    if (!pReader) {
        QelAssertFailed(__FILE__, __LINE__, "pReader != 0");
        return false;
    }
    // The base id on entry is the source story that TakePoison keeps, so it must be fetched before
    // the creature's own story replaces it.
    const int32_t nSource = context.GetBaseId();
    StoryReader& reader = *pReader;
    context.SetBaseId(static_cast<int32_t>(uStoryId));
    reader.Setup(uStoryId);

    // Cleared ahead of the immunity test, so the flag tells only whether the latest story burned
    // the creature.
    m_live.m_bBurning = 0;
    if (IsDamageImmune() || IsIntangible()) {
        reader.Reset();
        context.ClearBaseId();
        return true;
    }
    // Runs before any damage is added, while a sleeper is still asleep. Poison is refused to
    // sleepers, so a hit that wakes a creature does not also poison it.
    if (nSource >= 0) TakePoison(static_cast<uint32_t>(nSource), reader);

    DamageValues values;
    ReadDamageValues(reader, values);

    if (IsInState(kGrubState_Dead)) {
        const int32_t nRound = CurrentRound();
        const BaseTurnStats* pTurn = BaseTurnStats::GetInstance();
        const bool bGravestone = nRound >= 0 && CheckedTeam() >= 0 && m_live.m_IndexInTeam >= 0 &&
                                 MatchSpec::GetGrubLeavesGravestone(static_cast<uint32_t>(nRound),
                                                                    static_cast<uint32_t>(m_live.m_Team),
                                                                    static_cast<uint32_t>(m_live.m_IndexInTeam));
        const bool bAllied = pTurn && CheckedTeam() >= 0 && pTurn->GetCurrentTeam() < MatchSpec::GetNumTeams() &&
                             MatchSpec::GetAllianceOfTeam(static_cast<uint32_t>(m_live.m_Team)) ==
                                 MatchSpec::GetAllianceOfTeam(pTurn->GetCurrentTeam());
        // Revival needs a heal in the story, a creature set to leave a gravestone, and a turn
        // belonging to its own alliance. Health-Regen has no effect on a creature that is not
        // dead.
        if (values.fRegeneration != 0.0f && bGravestone && bAllied) {
            const int32_t nRegen = ToWholeAmount(values.fRegeneration);
            Resurrect();
            AddDamage(-nRegen, false);
            CountDamage(5, -values.fRegeneration);
            SetInPlay(true, true);
            const XVector2f vPos = GetAvatar().GetPosition();
            SetPosition(false, vPos.x, vPos.y);
            // The revived creature stands at 0 health, with its heal waiting in the plain pending
            // counter. A regeneration of 40 is held there as -40 until the counters are applied.
            SetHealth(0);
            UpdateSensorTags();
        }
    }

    bool bHurt = false;
    // Freezing blocks damage, lightning and push, but the charm and the attribution below still
    // run.
    if (!IsFrozen()) {
        // A shock shakes the creature's rope loose.
        if (values.fDamage != 0.0f && HasFlag(kGF_GadgetArmed)) {
            if (GadgetMan* pGadgets = GadgetMan::GetInstance()) pGadgets->OnHolderShock(reader);
        }
        if (values.fDamage != 0.0f) {
            float fLimit = 0.0f;
            // The shock counter is used only when the story carries a limit, and it is the same
            // counter that ReadDamageValues measured that limit against. Shocks without a limit go
            // to the plain counter and do not use up the allowance of limited ones.
            AddDamage(ToWholeAmount(values.fDamage), ReadStory(reader, "Shock-Limit", fLimit) && fLimit != 0.0f);
            CountDamage(0, values.fDamage);
            bHurt = values.fDamage > 0.0f;
        }
        float fFire = 0.0f;
        bool bPushDropped = false;
        if (ReadStory(reader, "Damage-Fire", fFire) && fFire != 0.0f) {
            if (m_live.m_fFireThisFrame < kGrubFireLimit) {
                m_live.m_bBurning = 1;
                if (GrubGroupMan* pGroup = GrubGroupMan::GetInstance()) pGroup->OnFireDamage(m_live.m_GrubIndex);
                AddDamage(ToWholeAmount(fFire), false);
                CountDamage(2, fFire);
                m_live.m_fFireThisFrame += fFire;
                bHurt = bHurt || fFire > 0.0f;
            }
            // Tested after the dose is added, so the dose that reaches the limit still hurts but
            // its push is dropped. With two doses of 4, the first may push (4) and the second may
            // not (8).
            bPushDropped = m_live.m_fFireThisFrame >= kGrubFireLimit;
        }
        float fFall = 0.0f;
        // A fall below 1 is dropped entirely, not rounded.
        if (ReadStory(reader, "Damage-Fall", fFall) && fFall >= 1.0f) {
            AddDamage(ToWholeAmount(fFall), false);
            CountDamage(1, fFall);
            bHurt = true;
        }
        float fHealth = 0.0f;
        if (ReadStory(reader, "Damage-Health", fHealth) && fHealth != 0.0f) {
            AddDamage(ToWholeAmount(fHealth), false);
            // This value takes effect at once, and it takes with it everything else pending,
            // including the shock and fire added above from the same story.
            ApplyPendingDamage();
            CountDamage(5, fHealth);
        }
        if (XSUCCEEDED(reader.Has("Lightning"))) {
            Electrocute();
            // Lightning replaces the flight. Clearing the push here also keeps it from counting as
            // a hit in the attribution below.
            values.vPush = {0.0f, 0.0f};
        }
        if (!bPushDropped && (values.vPush.x != 0.0f || values.vPush.y != 0.0f)) Blast(values.vPush);
    }

    if (XSUCCEEDED(reader.Has("Charm"))) {
        float fTime = 0.0f;
        float fWeight = 0.0f;
        ReadStory(reader, "CharmTime", fTime);
        ReadStory(reader, "CharmWeight", fWeight);
        // Weights add up only while the time stays the same. Weights 2 and 3 at time 4 make 5; a
        // later weight 1 at time 6 starts again and leaves 1.
        if (fTime != m_live.m_fCharmTime) {
            m_live.m_fCharmTime = fTime;
            m_live.m_fCharmWeight = 0.0f;
        }
        m_live.m_fCharmWeight += fWeight;
    }

    if (!IsSimulating() && TallyMan::GetInstance())
        Attribute(reader, bHurt || values.vPush.x != 0.0f || values.vPush.y != 0.0f);

    reader.Reset();
    context.ClearBaseId();
    return true;
}

// Poisoned by a story whose words say so; the source story is kept while the poison lasts.
void Grub::TakePoison(uint32_t uSourceStory, StoryReader& reader)
{
    // A creature already poisoned keeps its first story, so there is one archive reference to give
    // back when a heal cures it.
    if (!HasFlag(kGF_Poisonable) || IsFrozen() || IsAsleep() || IsPoisoned()) return;
    if (XFAILED(reader.Has("Poisonous"))) return;
    StoryArchive* pArchive = StoryHelper::GetInstance().GetArchive();
    if (!pArchive) return;
    // TakePoisonDamage queries this story again later, so it must be held beyond the current call.
    pArchive->AddRef(uSourceStory);
    m_live.m_PoisonStory = static_cast<int32_t>(uSourceStory);
    SetFlag(kGF_NewlyPoisoned, true);
    PokeBool("Sick", true);
    if (GrubGroupMan* pGroup = GrubGroupMan::GetInstance()) pGroup->OnPoisoned(m_live.m_GrubIndex);
}

// The creature and gadget a story names as its source, for the tallies. A team outside 0-3 or a
// unit outside 0-15 names nobody.
void Grub::Attribute(StoryReader& reader, bool bHurt)
{
    TallyMan* pTallies = TallyMan::GetInstance();
    const TeamLogic* pTeams = TeamLogic::GetInstance();
    const std::span<const StoryAtom* const> atoms = reader.GetAtoms();
    const size_t uCount = atoms.size();
    if (!pTallies || uCount == 0) return;

    // Stopping four atoms before the end leaves room for the expected pattern, such as Source Team
    // 1 Grub 2, where the numbers stand two and four places after Source.
    const size_t uSearchEnd = uCount > 4 ? uCount - 4 : 0;
    size_t uSource = uCount;
    for (size_t i = 0; i < uSearchEnd; ++i) {
        if (AtomIs(atoms[i], "Source")) {
            uSource = i;
            break;
        }
    }
    int32_t nSourceGrub = -1;
    if (uSource + 4 < uCount && AtomIs(atoms[uSource + 1], "Team") && AtomIs(atoms[uSource + 3], "Grub")) {
        const int32_t nTeam = AtomNumber(atoms[uSource + 2]);
        const int32_t nUnit = AtomNumber(atoms[uSource + 4]);
        if (pTeams && nTeam >= 0 && nTeam < static_cast<int32_t>(kDamageTeams) && nUnit >= 0 &&
            nUnit < static_cast<int32_t>(kMaxGrubs))
            nSourceGrub = pTeams->GetGrubId(nTeam, nUnit);
    }
    int32_t nEquip = 0;
    // The search starts at Source so that a gadget named earlier in the story is not taken for the
    // attacker's. The first Gadget word decides, and an equip id out of range becomes 0, meaning
    // none.
    for (size_t i = uSource < uCount ? uSource : (uCount >= 4 ? uCount - 4 : 0); i + 1 < uCount; ++i) {
        if (!AtomIs(atoms[i], "Gadget")) continue;
        nEquip = EquipIdFromName(atoms[i + 1]->GetText());
        if (nEquip >= kEquip_Max) nEquip = 0;
        break;
    }
    if (nSourceGrub < 0 || !bHurt) return;
    // This is the creature's running total for cause 0, not the share of this story alone. The
    // gadget is credited only when it is known and the total is at least 1.
    const float fDamage = m_live.m_DamageTotals[0];
    pTallies->SetDamageSourceByEquip(nSourceGrub, m_live.m_GrubIndex, nEquip);
    if (fDamage >= 1.0f && nEquip != 0)
        pTallies->OnDamageDealtByEquip(nSourceGrub, m_live.m_GrubIndex, ToWholeAmount(fDamage), nEquip);
}

// The causes used here are 0 shock and crush, 1 fall, 2 fire, 3 poison, 4 drowning, 5 direct
// health change and revival, 6 charm, so the totals need at least seven places. Negative amounts
// lower the total but are not reported, and a simulation changes the totals without touching the
// tallies.
void Grub::CountDamage(uint32_t uCause, float fAmount)
{
    m_live.m_DamageTotals[uCause] += fAmount;
    TallyMan* pTallies = IsSimulating() ? nullptr : TallyMan::GetInstance();
    if (pTallies && fAmount > 0.0f) pTallies->OnDamageTaken(m_live.m_GrubIndex, ToWholeAmount(fAmount), uCause);
}

// Does not check whose turn it is; callers test IsActive first, or a hit on a bystander would end
// someone else's turn.
void Grub::EndActiveTurnOnDamage()
{
    if (BaseTurnEnder* pEnder = BaseTurnEnder::GetInstance()) pEnder->Signal(kSignal_Done);
}

// ---- Periodic damage -----------------------------------------------------------------------------

float Grub::LimitPeriodicDamage(float fDamage, bool bCanDie) const
{
    // Widened to 64 bits so the subtractions cannot overflow. Pending heals are negative and so
    // raise what remains.
    const int64_t nRemaining = static_cast<int64_t>(GetHealth()) - GetPendingDamage(true) - GetPendingDamage(false);
    if (nRemaining <= 0) return 0.0f;
    const float fRemaining = static_cast<float>(nRemaining);
    // With 10 health and 4 pending, 6 remain: a dose of 8 becomes 6 if it may kill and 5 if not.
    // With 1 remaining, a dose that may not kill becomes 0.
    if (fDamage >= fRemaining) return bCanDie ? fRemaining : fRemaining - 1.0f;
    return fDamage;
}

// Builds a short-lived story on top of the base, describes this creature as its target, and looks
// up one value in it. Once Enter succeeds, Leave must follow, and the new story is released only
// after the lookup. Callers start the value at 0, so a failure means no damage.
bool Grub::QueryAsTarget(uint32_t uBase, const char* pszWords, const char* pszValue, float& fOut)
{
    StoryHelper& context = StoryHelper::GetInstance();
    StoryArchive* pArchive = context.GetArchive();
    StoryReader* pReader = context.GetReader();
    if (!pArchive || !pReader) return false;
    if (pArchive->Enter(uBase) == StoryArchive::kNone) return false;
    if (pszWords) pArchive->AddWords(pszWords);
    DescribeAsTarget(context);
    const uint32_t uOwn = pArchive->Leave();
    if (uOwn == StoryArchive::kNone) return false;
    const bool bRead = pReader->Lookup(uOwn, pszValue, fOut);
    pArchive->Release(uOwn);
    return bRead;
}

void Grub::TakePoisonDamage()
{
    if (!IsPoisoned()) return;
    float fDamage = 0.0f;
    QueryAsTarget(static_cast<uint32_t>(m_live.m_PoisonStory), nullptr, "Poison-Damage", fDamage);
    fDamage = LimitPeriodicDamage(fDamage, GameOptionTrue("?CanDieOfPoisoning"));
    if (fDamage > 0.0f) {
        // Calls the base class directly, so poison does not wake a sleeper, end the turn, or write
        // a replay damage event as AddDamage would.
        PhysicalEntity::AddPendingDamage(ToWholeAmount(fDamage), false);
        CountDamage(3, fDamage);
    }
    // The sign goes off when the limit leaves no damage, for instance at 1 remaining health when
    // poison may not kill, although the poison story is still held.
    PokeBool("Sick", fDamage > 0.0f);
}

void Grub::TakeCharmDamage()
{
    if (m_live.m_fCharmTime == 0.0f || m_live.m_fCharmWeight == 0.0f) return;
    const float fDamage = LimitPeriodicDamage(m_live.m_fCharmWeight, GameOptionTrue("?CanDieOfPoisoning"));
    if (fDamage > 0.0f) {
        PhysicalEntity::AddPendingDamage(ToWholeAmount(fDamage), false);
        CountDamage(6, fDamage);
    }
    // Cleared even when the limit allowed no damage, so a charm is settled once and not carried
    // over. The early return above leaves a charm with a zero time or weight as it is.
    m_live.m_fCharmTime = 0.0f;
    m_live.m_fCharmWeight = 0.0f;
}

void Grub::TakeDrowningDamage()
{
    if (IsInState(kGrubState_Dying | kGrubState_Dead) || IsFrozen() || IsAsleep() || !IsBelowAvatarMark()) return;
    const BaseTurnStats* pTurn = BaseTurnStats::GetInstance();
    const int32_t nTurnStory = pTurn ? pTurn->GetTurnStory() : -1;
    float fDamage = 0.0f;
    // Without a turn story the query starts from an empty base, and the words given here supply
    // the dose of 5.
    QueryAsTarget(nTurnStory >= 0 ? static_cast<uint32_t>(nTurnStory) : StoryArchive::kNone,
                  "Source System Drowning Drowning-Damage 5.0", "Drowning-Damage", fDamage);
    const int64_t nRemaining = static_cast<int64_t>(GetHealth()) - GetPendingDamage(true) - GetPendingDamage(false);
    if (nRemaining <= 0) return;
    // A dose that would take the rest of the health is the deep-water line, whether or not the
    // options let it kill.
    if (GrubGroupMan* pGroup = GrubGroupMan::GetInstance()) {
        if (fDamage >= static_cast<float>(nRemaining)) pGroup->OnDeepWaterDeath(m_live.m_GrubIndex);
        else pGroup->OnShallowDrown(m_live.m_GrubIndex);
    }
    // Comes after the message above, which must see the full dose. With 4 remaining and a dose of
    // 5, the deep-water line is given while the creature loses only 3 if drowning may not kill.
    fDamage = LimitPeriodicDamage(fDamage, GameOptionTrue("?CanDieOfDrowning"));
    if (fDamage <= 0.0f) return;
    PhysicalEntity::AddPendingDamage(ToWholeAmount(fDamage), false);
    CountDamage(4, fDamage);
    TallyMan* pTallies = IsSimulating() ? nullptr : TallyMan::GetInstance();
    if (pTallies) pTallies->OnDrowningTurn(m_live.m_GrubIndex);
}

void Grub::TakeCrushDamage()
{
    const float fImpulse = m_live.m_fCrushImpulse;
    // Used up before the tests, so an impulse ignored while the fall damage flag is off is not
    // charged later.
    m_live.m_fCrushImpulse = 0.0f;
    if (fImpulse <= 0.0f || !HasFlag(kGF_FallDamage)) return;
    // With threshold 10, scale 2 and cap 30, an impulse of 18 costs 16 and one of 40 is held to
    // 30. Below the threshold the result is negative and ends at the test for 1.
    const float fDamage = std::min(Stat(kGrubStat_CrushDamageCap), (fImpulse - Stat(kGrubStat_CrushThreshold)) * Stat(kGrubStat_CrushScale));
    const int32_t nDamage = ToWholeAmount(fDamage);
    if (nDamage < 1) return;
    AddDamage(nDamage, false);
    CountDamage(0, static_cast<float>(nDamage));
}

float Grub::ImpactSpeedForDrop(float fDrop) const
{
    // Written as a negated comparison so that a drop that is not a number also gives 0, as an
    // upward move does.
    if (!(fDrop >= 0.0f)) return 0.0f;
    const int32_t nRound = CurrentRound();
    const float fGravity = nRound >= 0 ? MatchSpec::GetGravityFactor(static_cast<uint32_t>(nRound)) : 0.0f;
    // Gravity must be negative to give a speed. With gravity -1000 and a drop of 50 the square is
    // 108.9 and the speed about 10.4; zero or positive gravity gives 0.
    const float fSquare = -fGravity * kGrubStepSq * 2.0f * fDrop;
    return fSquare > 0.0f ? std::sqrt(fSquare) : 0.0f;
}

void Grub::TakeFallDamage(float fImpactSpeed)
{
    if (IsSimulating() || IsInState(kGrubState_Dead) || IsFrozen() || !HasFlag(kGF_FallDamage)) return;
    float fSpeed = ImpactSpeedForDrop(m_live.m_fFallHeightMark - GetAvatar().GetPosition().y);
    // The speed is normally worked out from the drop alone. The measured impact speed counts only
    // below the avatar mark, where it can lower the result but not raise it.
    if (IsBelowAvatarMark()) fSpeed = std::min(fSpeed, fImpactSpeed);
    const int32_t nRound = CurrentRound();
    const float fMultiplier = nRound >= 0 ? MatchSpec::GetFallDamageMultiplier(static_cast<uint32_t>(nRound)) : 0.0f;
    const float fMin = Stat(kGrubStat_MinImpactDamageVelocity);
    if (fSpeed < fMin || fMultiplier <= 0.00001f) return;
    // A class whose impact velocities span no range takes no fall damage.
    const float fRange = Stat(kGrubStat_MaxImpactDamageVelocity) - fMin;
    if (!(fRange > 0.00001f)) {
        QelAssertFailed(__FILE__, __LINE__, "fRange > X_EPS");
        return;
    }
    // With velocities from 5 to 15, a speed of 10 is half the range; a maximum of 40 and a
    // multiplier of 1 then give 20. A speed exactly at the minimum gives 0, but still plays the
    // landing effect.
    const float fShare = std::min(1.0f, (fSpeed - fMin) / fRange);
    const float fDamage = fMultiplier * Stat(kGrubStat_MaxFallDamageAmount) * fShare;

    StoryHelper& context = StoryHelper::GetInstance();
    StoryArchive* pArchive = context.GetArchive();
    const BaseTurnStats* pTurn = BaseTurnStats::GetInstance();
    const int32_t nTurnStory = pTurn ? pTurn->GetTurnStory() : -1;
    if (pArchive && pArchive->Enter(nTurnStory >= 0 ? static_cast<uint32_t>(nTurnStory) : StoryArchive::kNone) !=
                        StoryArchive::kNone) {
        // The damage travels as a story so that ApplyStory handles it like any other hit. The own
        // story must stay referenced until ApplyStory has returned.
        DescribeAsTarget(context);
        pArchive->AddNumber("Damage-Fall", fDamage);
        const uint32_t uOwn = pArchive->Leave();
        if (uOwn != StoryArchive::kNone) {
            ApplyStory(uOwn);
            pArchive->Release(uOwn);
        }
    }
    if (EffectsMan* pEffects = EffectsMan::GetInstance()) {
        const XVector2f at = GetAvatar().GetPosition();
        pEffects->PlayEffect("GrubLandsFX", {at.x, at.y, 0.0f});
    }
    if (fDamage >= 1.0f && IsActive()) EndActiveTurnOnDamage();
}

// ---- Death ---------------------------------------------------------------------------------------

bool Grub::Kill()
{
    // Refusing a creature that is already dying keeps a second call from recording the same death
    // twice.
    if (!IsInPlay() || IsInState(kGrubState_Dying)) return false;
    ChangeState(kGrubState_Dying);
    if (GrubGroupMan* pGroup = GrubGroupMan::GetInstance()) pGroup->OnDeath(m_live.m_GrubIndex);
    if (!IsSimulating() && m_pPoser) {
        PokeHandle("Focu", g_ClearTrackable);
        PokeHandle("Gest", g_ClearTrackable);
        SetBodyState(kBodyState_Die);
    }
    if (DirectorService* pDirector = FindDirector()) pDirector->RemoveActor(GetHandle());
    // Recorded last, so the creature is already in the dying state when the team's live creatures
    // are counted for the team-out event.
    RecordDeath(false);
    return true;
}

// Takes the creature straight to zero health without Kill, and refuses one that is already dying,
// so one death is not recorded both ways.
void Grub::Drown()
{
    if (IsInState(kGrubState_Dead | kGrubState_Dying | kGrubState_Drowning) || !HasFlag(kGF_CanDrown)) return;
    if (!IsSimulating()) {
        if (GrubGroupMan* pGroup = GrubGroupMan::GetInstance()) pGroup->OnWaterDeath(m_live.m_GrubIndex);
        m_live.m_bFrozen = 0;
        SpawnSplash(BackgroundMan::kSplash_Small, IsIntangible() ? -kGrubIntangibleSplashDrop : 0.0f);
    }
    SetHealth(0);
    // Both counters are emptied so that nothing left over changes the health later. The base class
    // is called because this class's own version would wake a sleeper even for 0.
    PhysicalEntity::SetPendingDamage(0, true);
    PhysicalEntity::SetPendingDamage(0, false);
    if (IsActive() && !IsSimulating()) EndActiveTurnOnDamage();
    ChangeState(kGrubState_Drowning);
    RecordDeath(true);
}

// The replay's death (and team-out) events and the tallies' death; without a team logic or a
// replay manager those records are skipped.
void Grub::RecordDeath(bool bDrowned)
{
    if (IsSimulating()) return;
    const int32_t nGrub = CheckedGrubIndex();
    const TeamLogic* pTeams = TeamLogic::GetInstance();
    ReplayMan* pReplay = ReplayMan::GetInstance();
    if (!pTeams) QelAssertFailed(__FILE__, __LINE__, "pTL != 0");
    if (!pReplay) QelAssertFailed(__FILE__, __LINE__, "pRM != 0");
    if (pTeams && pReplay && nGrub >= 0 && !IsIntangible()) {
        const XVector2f vPos = GetAvatar().GetPosition();
        const BaseTurnStats* pTurn = BaseTurnStats::GetInstance();
        const bool bCurrent = pTurn && static_cast<int32_t>(pTurn->GetCurrentGrub()) == nGrub;
        pReplay->AddKillEvent(static_cast<uint32_t>(nGrub), bDrowned ? kKill_Drowned : kKill_Death, bCurrent, vPos.x, vPos.y);
        if (CheckedTeam() >= 0 && pTeams->CountLiveGrubs(m_live.m_Team) == 0)
            pReplay->AddEvent(ReplaySeg::kType_TeamOut, static_cast<uint32_t>(nGrub), 0, vPos.x, vPos.y);
    }
    // Stands outside the test above, so an intangible creature's death reaches the tallies though
    // it gets no replay event.
    if (TallyMan* pTallies = TallyMan::GetInstance()) pTallies->OnGrubDied(nGrub, bDrowned ? kDeath_Drowned : kDeath_Killed);
}

void Grub::Blast(const XVector2f& vPush)
{
    if (!IsSimulating()) SetActive(false);
    ChangeState(kGrubState_Blasted);
    // State and impulse are changed in a simulation too; only the deactivation and the clip are
    // left out there.
    if (GetAvatar().IsValid()) GetAvatar().AddImpulse(vPush);
    // The flight clip is presentation: drawing for it while the AI simulates would move the
    // logical sequence on this machine only.
    if (IsSimulating()) return;
    TaskManager* pTaskManager = TaskManager::GetInstance();
    // Drawn from the shared logical sequence, so it must happen on each machine for the same
    // blast. Without a task manager the 0 selects the third clip.
    const float r = pTaskManager ? pTaskManager->LogicalRandomFloat() : 0.0f;
    const int32_t nFacing = GetFacing();
    if (r < 0.25f) {
        SetBodyState(kBodyState_BlastFlight3);
    } else if ((vPush.x > 0.0f && nFacing == 1) || (vPush.x < 0.0f && nFacing == 0)) {
        // One draw in four takes the third clip; otherwise a push the way the creature faces gives
        // the first and anything else the second. A push straight up has x of 0 and so gets the
        // second.
        SetBodyState(kBodyState_BlastFlight);
    } else {
        SetBodyState(kBodyState_BlastFlight2);
    }
}

void Grub::SetFrozen(bool bOn)
{
    m_live.m_bFrozen = bOn ? 1 : 0;
    if (m_pPoser && !IsSimulating()) m_pPoser->SetShieldEffect(GetAvatar(), bOn);
}

void Grub::SetAsleep(bool bOn)
{
    const bool bWasAsleep = IsAsleep();
    m_live.m_bAsleep = bOn ? 1 : 0;
    // Only waking sends the sign; putting a creature to sleep here changes the flag alone.
    if (bWasAsleep && !bOn) PokeBool("Slee", false);
}

void Grub::LockMovement()
{
    // The low health line is given at 9 or less, and the lock follows either way.
    if (GetHealth() <= 9)
        if (GrubGroupMan* pGroup = GrubGroupMan::GetInstance()) pGroup->OnLowHealth();
    SetFlag(kGF_MovementLocked, true);
}

void Grub::SpawnSplash(uint32_t uSizeClass, float fRise) const
{
    BackgroundMan* pBackground = BackgroundMan::GetInstance();
    if (!pBackground || !GetAvatar().IsValid()) return;
    const XVector2f vPos = GetAvatar().GetPosition();
    // A negative rise lowers the splash, which is how Drown places the one for an intangible
    // creature.
    pBackground->SpawnSplash(uSizeClass, {vPos.x, vPos.y + fRise, 0.0f});
}

// The blast that ends a death: the turn's story told by the creature about its own end, exploded
// at the body; a Heavy goes with the large blast.
void Grub::DeathBlast()
{
    StoryHelper& context = StoryHelper::GetInstance();
    StoryArchive* pArchive = context.GetArchive();
    ExplosionMan* pExplosions = ExplosionMan::GetInstance();
    if (!pArchive || !pExplosions || !GetAvatar().IsValid()) return;
    const BaseTurnStats* pTurn = BaseTurnStats::GetInstance();
    const int32_t nTurnStory = pTurn ? pTurn->GetTurnStory() : -1;
    if (pArchive->Enter(nTurnStory >= 0 ? static_cast<uint32_t>(nTurnStory) : StoryArchive::kNone) == StoryArchive::kNone)
        return;
    // Describing the creature as the source lets Attribute credit it with the damage its blast
    // does to others.
    DescribeAsSource(context);
    pArchive->AddWords("Gadget NullGadget Payload GrubDeathBlast");
    const uint32_t uStory = pArchive->Leave();
    if (uStory == StoryArchive::kNone) return;
    pExplosions->Explode(GetAvatar().GetPosition(), uStory, IsOfClass("Heavy") ? "BlastLargeFX" : "MineExplosionFX", true,
                         true);
    pArchive->Release(uStory);
}

bool Grub::IsOfClass(const char* pszClass) const
{
    const GrubStats* pStats = GrubStats::GetInstance();
    const int32_t n = m_live.m_GrubIndex;
    if (!pStats || n < 0 || n >= static_cast<int32_t>(kMaxGrubs)) return false;
    const GrubClassRecord& record = pStats->GetClassRecord(n);
    // One byte longer than the record's text and filled with zeros, so a name that fills the whole
    // field still ends properly for the comparison.
    char szName[sizeof record.m_Text + 1] = {};
    std::memcpy(szName, record.m_Text, sizeof record.m_Text);
    return strcasecmp(szName, pszClass) == 0;
}
