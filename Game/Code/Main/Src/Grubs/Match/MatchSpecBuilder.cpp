/*
 * Fills in the shared MatchSpec from the teams and scheme held in UserMatchParameters. A new
 * versus match takes one path: seed the random sources, open the specification, reset the
 * match-wide fields, build the rounds, build the teams, then lock it. A specification that is
 * already loaded gets only the team step, and a mission gets just the player's looks and creature
 * names laid over its team 0. Later steps read back what earlier ones stored, such as the network
 * flag and the team count, so the order matters. Random choices come from a seeded sequence, so
 * the order of the draws matters as well.
 */
#include "Grubs/Match/MatchSpecBuilder.h"

#include "Grubs/Match/EquipTable.h"
#include "Grubs/Match/FeOnlineCache.h"
#include "Grubs/Game/GameServices.h"
#include "Grubs/Payloads/EquipData.h"
#include "Grubs/Online/IGamePlatform.h"
#include "Grubs/Creatures/GrubNameGenerator.h"
#include "Grubs/Landscape/RandomLandscape.h"
#include "Grubs/Flow/MatchFlowClassIds.h"
#include "Grubs/Match/MatchSpec.h"
#include "Grubs/Game/ResourceGroupMan.h"
#include "Grubs/Match/UserDataCache.h"
#include "Grubs/Match/UserMatchParameters.h"

#include "QelScript/Utils.h"
#include "XBase/QelAssert.h"
#include "XBase/StandardWrappers.h"
#include "XBase/Win32Timer.h"
#include "app/TaskManager.h"

#include <string>

namespace MatchSpecBuilder {

namespace {

namespace Ump = UserMatchParameters;

// The builder runs outside the logical pass, where the checked draws would report.
uint32_t DrawRaw()
{
    // Without a task manager each draw is 0, so building still completes but its random choices no
    // longer vary.
    TaskManager* pTaskManager = TaskManager::GetInstance();
    return pTaskManager ? pTaskManager->GraphicalRandomUnchecked() : 0;
}

float DrawFraction()
{
    return TaskManager::ToUnitFloat(DrawRaw());
}

// Takes exactly one raw draw whatever n is, even 0, so the calls that follow stay at the same
// place in the random sequence.
uint32_t DrawBelow(uint32_t n)
{
    return TaskManager::ScaleBelow(DrawFraction(), n);
}

bool IsOnlineNetworkGame()
{
    // The service lookup may find no platform; that counts as not being online.
    const QelPtr<IGamePlatform> pPlatform = FindGameService<IGamePlatform>(CLSID_GamePlatform, IID_IGamePlatform);
    return pPlatform && pPlatform->IsOnlineSession();
}

// Asks whether the gamers of a session can be collected. The list itself is thrown away; only the
// success of the call is used.
bool HasSession()
{
    const QelPtr<IGamePlatform> pPlatform = FindGameService<IGamePlatform>(CLSID_GamePlatform, IID_IGamePlatform);
    std::vector<QelPlatform::Gamer> gamers;
    return pPlatform && pPlatform->CollectSessionGamers(gamers);
}

// Reads the network flag from the specification and not from the platform, so ResetMatchFields
// must have stored it before this gives a meaningful answer for a new match.
bool IsRankedOnline()
{
    return MatchSpec::GetIsNetworkGame() && Ump::GetOnlineMatchType() == Ump::kOnlineMatch_Ranked;
}

// Reads an unsigned byte of an equipment's option tree; a failed read keeps the value.
void ReadEquipByte(const QelScript::Datum* pOptions, const char* pszKey, uint8_t& Value)
{
    const HRESULT Result = QelScript::ToNumber(pszKey, pOptions, Value);
    QELASSERT(((HRESULT)(Result) >= 0));
}

// Writes one round's equipment, giving every team the same values. The team count comes from the
// specification, so SetNumTeams has to run first; with a count of 0 only the retreat times would
// be stored.
void BuildEquipment(uint32_t uRound, const Scheme& scheme, uint8_t uRetreatTime)
{
    const uint32_t uNumTeams = MatchSpec::GetNumTeams();
    MatchSpec::SetRetreatTime(uRound, kEquip_Nothing, 0);
    // The "nothing" entry gets fixed values here and takes no part in the scheme lookup; the loop
    // below starts at 1.
    for (uint32_t t = 0; t < uNumTeams; ++t) MatchSpec::SetEquipment(uRound, t, kEquip_Nothing, 255, 0, 0, 0);

    for (uint32_t k = 1; k < kEquip_Max; ++k) {
        const char* pEquipName = EquipTable::GetName(static_cast<int32_t>(k));
        QELASSERT(pEquipName);
        if (!pEquipName) pEquipName = "";
        // Equipment the scheme doesn't mention, or any equipment when the scheme is invalid, gets
        // no options and so ends up with 0 ammo, 0 delay and the round's general retreat time.
        const QelScript::Datum* pOptions = scheme.IsValid() ? scheme.FindDatum(pEquipName) : nullptr;

        uint8_t uAmmo = 0;
        uint8_t uDelay = 0;
        uint8_t uRetreat = uRetreatTime;
        if (pOptions) {
            ReadEquipByte(pOptions, "ammo", uAmmo);
            ReadEquipByte(pOptions, "delay", uDelay);
            // An own retreat time is optional, so its presence is tested before reading. With a
            // general time of 5 and no "retreat" key, 5 is kept and the assertion in ReadEquipByte
            // isn't reached.
            if (pOptions->FindNext("retreat")) ReadEquipByte(pOptions, "retreat", uRetreat);
        }
        const bool bEnabled = EquipData::IsEquipEnabled(pEquipName);
        // Being disabled overrides the scheme: ammo 3 and delay 2 both become 0, and the two
        // trailing flags passed to SetEquipment are 0 too. The retreat time is still stored.
        if (!bEnabled) {
            uAmmo = 0;
            uDelay = 0;
        }
        MatchSpec::SetRetreatTime(uRound, k, uRetreat);
        for (uint32_t t = 0; t < uNumTeams; ++t)
            MatchSpec::SetEquipment(uRound, t, k, uAmmo, uDelay, bEnabled ? 1 : 0, bEnabled ? 1 : 0);
    }
}

// A team's looks that both the versus build and the mission builders copy.
void CopyTeamLook(uint32_t uTeam, const UserTeamData& team)
{
    const UserTeamNames& look = team.GetAppearance();
    MatchSpec::SetFortGID(uTeam, look.FortGID.CStr());
    MatchSpec::SetSpeechBank(uTeam, look.SpeechBank.CStr());
    MatchSpec::SetHealthBarGID(uTeam, look.HealthBarGID.CStr());
    MatchSpec::SetGravestoneGID(uTeam, look.GravestoneGID.CStr());

    // The stored look names a victory dance that has to be translated to an animation name. A
    // failed lookup and an empty result are treated alike, so the team still gets an animation,
    // "Victory1".
    XString dance;
    if (XFAILED(ResourceGroupMan::GetVictoryDanceAnimName(look.VictoryDanceAnim.CStr(), dance)) || dance.IsEmpty())
        dance = "Victory1";
    MatchSpec::SetVictoryDanceAnim(uTeam, dance.CStr());

    MatchSpec::SetCrewName(uTeam, look.CrewName.CStr());
    XString title;
    ResourceGroupMan::GetCrewTitleString(title, look.CrewTitleGID.CStr());
    MatchSpec::SetCrewTitle(uTeam, title.CStr());
    MatchSpec::SetCrewInsigniaGID(uTeam, look.CrewInsigniaGID.CStr());

    MatchSpec::SetHeadAttachmentGID(uTeam, look.HeadAttachmentGID.CStr());
    MatchSpec::SetEyesAttachmentGID(uTeam, look.EyesAttachmentGID.CStr());
    MatchSpec::SetMouthAttachmentGID(uTeam, look.MouthAttachmentGID.CStr());
    MatchSpec::SetTrinketAttachmentGID(uTeam, look.TrinketAttachmentGID.CStr());
}

// Puts the first user team's name, panel type and looks on team 0 of the mission. Creature names
// and classes are left to the two callers, which treat them differently.
void CopyPlayerLookToMission()
{
    const UserTeamData& team = Ump::g_MatchTeamData.Teams[0];
    MatchSpec::SetName(0, team.GetName().CStr());
    MatchSpec::SetEquipPanelType(0, team.GetEquipPanelType());
    CopyTeamLook(0, team);
}

// The creatures each slot brings. A round holds at most kMaxGrubsPerRound: when the slots bring
// more, each team gets at most an equal share, as the set-up screens allow.
uint32_t GrubShare(uint8_t uNumTeams)
{
    // The total is taken over all the teams, because one large team beside small ones may still
    // fit.
    uint32_t uTotal = 0;
    for (uint8_t t = 0; t < uNumTeams; ++t) uTotal += Ump::g_MatchTeamData.Teams[t].GetNumGrubs();
    const bool bFits = uTotal <= kMaxGrubsPerRound;
    QELASSERT(bFits && "the teams bring more creatures than a round holds");
    // Returns an upper limit for each team, not a count; BuildTeams takes the smaller of this and
    // the team's own number. The division rounds down: were the round limit 16 with three teams,
    // each could bring at most 5 and one place would stay free. The test for zero teams keeps the
    // division from dividing by 0.
    return bFits || uNumTeams == 0 ? kMaxVersusGameGrubs : kMaxGrubsPerRound / uNumTeams;
}

}  // namespace

// Uses the elapsed time as the seed, so matches started at different moments differ. A caller that
// needs to repeat a match passes its own seed to BuildMatchSpecWithSeed.
void BuildMatchSpec(bool Networked, bool IsRivalMatch)
{
    BuildMatchSpecWithSeed(Win32Timer::GetElapsedMilliseconds(), Networked, IsRivalMatch);
}

// Seeding comes before any draw, and the alliance recount before BuildRounds, because the number
// of rounds is worked out from NumAlliances. ResetMatchFields precedes BuildRounds since the
// ranked test there reads the network flag it stores. Locking comes last, once all fields are
// written.
void BuildMatchSpecWithSeed(uint32_t uSeed, bool Networked, bool IsRivalMatch)
{
    if (TaskManager* pTaskManager = TaskManager::GetInstance()) pTaskManager->SeedGraphicalRandom(uSeed);
    // Creatures named from the generator end up in the specification: the same seed, the same names.
    GrubNameGenerator::Reseed(uSeed);
    MatchSpec::Begin();
    MatchSpec::OpenMatch();
    Ump::RecountAlliances();
    ResetMatchFields(IsRivalMatch);
    BuildRounds(Networked, IsRivalMatch);
    BuildTeams(false);
    MatchSpec::LockMatch();
}

// Lays the current teams over a specification that already has its rounds. Nothing is reseeded,
// reset or locked here, and passing true makes BuildTeams leave the stored creature positions
// alone.
void ApplyTeamsToLoadedSpec()
{
    Ump::RecountAlliances();
    BuildTeams(true);
}

// Gives the number of rounds after which some alliance must have enough wins, provided each round
// has a winner. With 2 alliances and 3 wins needed, four rounds can end 2 to 2, so the count is 2
// * (3 - 1) + 1 = 5. One win needed gives 1 round for any number of alliances. The result never
// exceeds kMaxRounds.
uint32_t ComputeNumRounds()
{
    // An unreadable "RoundsToWin" reads as 0, which would make the count wrap.
    uint32_t uRoundsToWin = Ump::GetScheme().GetRoundsToWin();
    QELASSERT(uRoundsToWin >= 1);
    if (uRoundsToWin < 1) uRoundsToWin = 1;
    const uint32_t uNumRounds = Ump::g_MatchTeamData.NumAlliances * (uRoundsToWin - 1) + 1;
    QELASSERT(uNumRounds <= kMaxRounds);
    return uNumRounds <= kMaxRounds ? uNumRounds : kMaxRounds;
}

// Gives the match-wide fields their versus values, so that nothing from an earlier mission, such
// as its name, texts or logic classes, carries over. Run it before BuildRounds.
void ResetMatchFields(bool IsRivalMatch)
{
    // BuildRound depends on this through IsRankedOnline, which picks a round value and decides
    // whether the land kind is drawn.
    MatchSpec::SetIsNetworkGame(IsOnlineNetworkGame());
    MatchSpec::SetMatchMode(0);
    MatchSpec::SetIsRivalMatch(IsRivalMatch);
    MatchSpec::SetFlowLogicClass(CLSID_BaseMatchLogic);
    MatchSpec::SetFlowEnderClass(CLSID_BaseMatchEnder);
    MatchSpec::SetMatchTextA("");
    MatchSpec::SetMatchTextB("");
    MatchSpec::SetCampaignName("");
    MatchSpec::SetMissionName("");
    MatchSpec::SetLeaderboardName("");
    MatchSpec::SetCrewBattleId(FeOnlineCache::GetCrewBattleId().CStr());
    for (uint32_t i = 0; i < 11; ++i) MatchSpec::SetByteListEntry(i, 0);
    // A mission read before leaves its scripts behind; a versus match runs none.
    MatchSpec::ClearStringList();
    MatchSpec::SetIsBuilt(true);
    MatchSpec::SetStoryLexicon("common:/StoryLexicon.lef");
    MatchSpec::SetStoryGrammar("common:/StoryGrammar.lef");
}

void BuildRounds(bool Networked, bool IsRivalMatch)
{
    const Scheme& scheme = Ump::GetScheme();
    const bool bValid = scheme.IsValid();
    // An online match is always built from a scheme; without one the defaults below apply.
    if (!bValid && HasSession()) QelAssertFailed(__FILE__, __LINE__, "g_Scheme.IsValid()");

    const uint32_t uNumRounds = ComputeNumRounds();
    const uint8_t uNumTeams = Ump::g_MatchTeamData.NumTeams;
    // BuildEquipment reads this count back for its team loops, so it must be stored before the
    // round loop starts.
    MatchSpec::SetNumTeams(uNumTeams);
    MatchSpec::SetNumRounds(uNumRounds);
    const uint8_t uRoundsToWin = scheme.GetRoundsToWin();
    // Raised to at least 1, as in ComputeNumRounds, so the stored target and the stored number of
    // rounds agree.
    MatchSpec::SetRoundsToWin(uRoundsToWin < 1 ? 1 : uRoundsToWin);
    // Replays need a valid scheme that asks for them and a match that isn't networked, going by
    // the caller's argument and not by the stored network flag.
    MatchSpec::SetReplays(bValid && scheme.GetReplays() && !Networked);
    MatchSpec::SetExtraValue(0);

    // Scheme values are the same for every round, so they are read once before the loop. What
    // differs between rounds comes from the draws in BuildRound. The flags tested together with
    // bValid are false without a valid scheme.
    const uint8_t uTurnTime = scheme.GetTurnTime();
    const uint8_t uRoundTime = scheme.GetRoundTime();
    const uint8_t uHotSeatTime = scheme.GetHotSeatTime();
    const uint8_t uRetreatTime = scheme.GetRetreatTime();
    const uint32_t uGameType = scheme.GetGameType();
    const uint32_t uSuddenDeath = scheme.GetSuddenDeathType();
    const float fWaterRiseRate = scheme.GetWaterRiseRate();
    const uint8_t uRopeSwings = scheme.GetNumRopeSwings();
    const uint8_t uTeleSwings = scheme.GetNumTeleportGunSwings();
    const uint8_t uJetpackFuel = scheme.GetJetpackFuel();
    const bool bIndestructible = bValid && scheme.GetIndestructibleTerrain();
    const bool bDudMines = bValid && scheme.GetDudMines();
    const bool bShowRoundTime = bValid && scheme.GetShowRoundTime();
    const bool bRestrictedGirders = bValid && scheme.GetRestrictedGirders();
    const float fFallDamage = scheme.GetFallDamageFactor();
    const uint8_t uCratesPerTurn = scheme.GetCratesPerTurn();
    const uint8_t uWeaponChance = scheme.GetWeaponCrateChance();
    const uint8_t uUtilityChance = scheme.GetUtilityCrateChance();
    const uint8_t uHealthChance = scheme.GetHealthCrateChance();
    const uint8_t uCoinChance = scheme.GetCoinChance();
    const uint8_t uHealthInCrate = scheme.GetHealthInCrate();
    const uint8_t uMines = scheme.GetMines();
    const uint8_t uBarrels = scheme.GetBarrels();
    const uint8_t uSentryGuns = scheme.GetSentryGuns();
    const uint8_t uMagnets = scheme.GetMagnets();
    const uint8_t uPhysicsObjects = scheme.GetPhysicsObjects();
    const bool bDynamicWater = scheme.GetDynamicWater();
    const uint8_t uMineFuse = scheme.GetMineFuse();

    for (uint32_t r = 0; r < uNumRounds; ++r) {
        BuildRound(r, IsRivalMatch);
        MatchSpec::SetGameType(r, uGameType);
        MatchSpec::SetTurnTime(r, uTurnTime);
        MatchSpec::SetRoundTime(r, uRoundTime);
        MatchSpec::SetRoundTimerVisible(r, bShowRoundTime);
        MatchSpec::SetHotSeatTime(r, uHotSeatTime);

        // Flag B stands for rising water and flag A for health: the water type sets only B, the
        // health type only A. An unknown type asserts and leaves both flags as they were.
        switch (uSuddenDeath) {
        case kSuddenDeath_Both:
            MatchSpec::SetSuddenDeathFlagB(r, true);
            MatchSpec::SetSuddenDeathFlagA(r, true);
            break;
        case kSuddenDeath_Water:
            MatchSpec::SetSuddenDeathFlagB(r, true);
            MatchSpec::SetSuddenDeathFlagA(r, false);
            break;
        case kSuddenDeath_Health:
            MatchSpec::SetSuddenDeathFlagB(r, false);
            MatchSpec::SetSuddenDeathFlagA(r, true);
            break;
        case kSuddenDeath_None:
            MatchSpec::SetSuddenDeathFlagB(r, false);
            MatchSpec::SetSuddenDeathFlagA(r, false);
            break;
        default:
            QELASSERT(!"unhandled sudden death type");
            break;
        }

        MatchSpec::SetWaterRiseRate(r, fWaterRiseRate);
        MatchSpec::SetIndestructibleTerrain(r, bIndestructible);
        MatchSpec::SetAreDudMinesEnabled(r, bDudMines);
        MatchSpec::SetAreGirdersRestricted(r, bRestrictedGirders);
        MatchSpec::SetFallDamageMultiplier(r, fFallDamage);

        MatchSpec::SetNumCratesPerTurn(r, uCratesPerTurn);
        MatchSpec::SetCrateWeaponChance(r, uWeaponChance);
        MatchSpec::SetCrateUtilityChance(r, uUtilityChance);
        MatchSpec::SetCrateHealthChance(r, uHealthChance);
        MatchSpec::SetCoinChance(r, uCoinChance);
        MatchSpec::SetCrateHealthValue(r, uHealthInCrate);
        MatchSpec::SetMineFuse(r, uMineFuse);

        // In the scheme 255 means unlimited for swings and jetpack fuel. It is split into a flag
        // and a count: 255 becomes true with 1, while 5 becomes false with 5, and 0 stays a real
        // 0. Code reading the count must look at the flag first.
        MatchSpec::SetInfiniteRopeSwings(r, uRopeSwings == 255);
        MatchSpec::SetNumRopeSwings(r, uRopeSwings == 255 ? 1 : uRopeSwings);
        MatchSpec::SetInfiniteTeleSwings(r, uTeleSwings == 255);
        MatchSpec::SetNumTeleSwings(r, uTeleSwings == 255 ? 1 : uTeleSwings);
        MatchSpec::SetJetPackInfiniteFuel(r, uJetpackFuel == 255);
        MatchSpec::SetJetPackFuel(r, uJetpackFuel == 255 ? 1 : uJetpackFuel);

        MatchSpec::SetMines(r, uMines);
        MatchSpec::SetBarrels(r, uBarrels);
        MatchSpec::SetSentryGuns(r, uSentryGuns);
        MatchSpec::SetMagnets(r, uMagnets);
        MatchSpec::SetPhysicsObjects(r, uPhysicsObjects);
        MatchSpec::SetDynamicWater(r, bDynamicWater);

        BuildEquipment(r, scheme, uRetreatTime);
    }
}

// Fills in what is particular to one round: theme, seeds, time of day, land and physics. The draws
// run in a fixed order: theme, round seed, time of day, land kind where it applies, land seed,
// mask. Adding, removing or moving one changes all later results for the same seed, including
// those of the following rounds.
void BuildRound(uint32_t uRound, bool IsRivalMatch)
{
    const uint32_t r = uRound;
    // Drawn before the themes are counted, so the sequence advances by one even when there are
    // none.
    const float f = DrawFraction();
    const uint32_t uNumThemes = ResourceGroupMan::GetGroupCount(kResourceType_Theme);
    // Without a theme group the round keeps no theme and its physics values stay as they were.
    QELASSERT(uNumThemes > 0);
    const QelScript::Datum* pThemeGroup = nullptr;
    if (uNumThemes > 0) {
        // Scales the fraction to an index: 0.5 with 5 themes gives 2.5, cut to 2. Should the
        // fraction or the rounding reach 1.0, the product would be 5, one past the end, and the
        // next line brings it back to 4.
        uint32_t uIndex = static_cast<uint32_t>(f * static_cast<float>(uNumThemes));
        if (uIndex >= uNumThemes) uIndex = uNumThemes - 1;
        pThemeGroup = ResourceGroupMan::GetGroup(kResourceType_Theme, uIndex);
        if (pThemeGroup) pThemeGroup->GetChild("Theme");  // reports a group without its theme
    }

    MatchSpec::SetPlayMode(r, Ump::GetPlayMode());
    MatchSpec::SetRoundLogicClass(r, CLSID_BaseRoundLogic);
    MatchSpec::SetRoundEnderClass(r, CLSID_BaseRoundEnder);
    // Ranked online rounds store 0 here, all others 2.
    MatchSpec::SetRoundValue1(r, IsRankedOnline() ? 0 : 2);
    MatchSpec::SetTurnLogicClass(r, CLSID_TurnLogic);
    MatchSpec::SetTurnEnderClass(r, CLSID_BaseTurnEnder);
    MatchSpec::ClearRoundStringList(r);
    MatchSpec::SetBriefLogicClass(r, CLSID_BaseBriefLogic);
    MatchSpec::SetRoundEndScreenClass(r, CLSID_RoundEndScreenWithTally);
    MatchSpec::SetPlacerLogicClass(r, CLSID_BaseGrubPlacerLogic);

    MatchSpec::SetRoundSeed(r, DrawRaw());
    MatchSpec::SetRoundFlag1(r, true);
    MatchSpec::SetRoundFlag2(r, false);
    MatchSpec::SetRoundBytes(r, MatchSpecTypes::RoundBytes4{0xFF, 0xFF, 0xFF, 0xFF});
    MatchSpec::SetRoundFlag34(r, false);
    MatchSpec::SetWindEnabled(r, true);
    MatchSpec::SetWindDirection(r, 0);
    MatchSpec::SetWindPower(r, 0);

    MatchSpec::SetTimeOfDay(r, DrawFraction());
    MatchSpec::SetDayNightDuration(r, 300.0f);
    MatchSpec::SetRoundText2(r, "");

    const RandomLandscape* pLand = RandomLandscape::GetInstance();
    MatchSpec::SetRoundFlag33(r, true);
    // The centre is half the extent on each axis, so 1000 by 600 gives 500, 300. Without a
    // landscape it is the origin.
    MatchSpec::SetLandCentre(r, pLand ? XVector2f{pLand->GetExtentX() * 0.5f, pLand->GetExtentY() * 0.5f}
                                      : XVector2f{0.0f, 0.0f});
    MatchSpec::SetRoundValue6(r, 0);
    MatchSpec::SetRoundText3(r, "");
    MatchSpec::SetRoundText4(r, "");

    MatchSpec::SetRoundFlag3(r, !Ump::GetLandGenDisabled());
    // The setters in this list must share one signature for the loop to compile. SetRoundFlag19
    // isn't among them and gets its 0 separately below.
    for (auto pfnSet : {&MatchSpec::SetRoundFlag4,  &MatchSpec::SetRoundFlag5,  &MatchSpec::SetRoundFlag6,
                        &MatchSpec::SetRoundFlag7,  &MatchSpec::SetRoundFlag8,  &MatchSpec::SetRoundFlag9,
                        &MatchSpec::SetRoundFlag10, &MatchSpec::SetRoundFlag11, &MatchSpec::SetRoundFlag12,
                        &MatchSpec::SetRoundFlag13, &MatchSpec::SetRoundFlag14, &MatchSpec::SetRoundFlag15,
                        &MatchSpec::SetRoundFlag16, &MatchSpec::SetRoundFlag17, &MatchSpec::SetRoundFlag18,
                        &MatchSpec::SetRoundFlag20, &MatchSpec::SetRoundFlag21, &MatchSpec::SetRoundFlag22,
                        &MatchSpec::SetRoundFlag23})
        pfnSet(r, false);
    MatchSpec::SetRoundFlag19(r, 0);

    // Only rival and ranked online matches vary the land kind: the lowest two bits of a draw give
    // 0 to 3, so a raw 14 gives 2. Other matches use 0 and take no draw, which means the same seed
    // leads to different land seeds in the two cases.
    const uint32_t uLandKind = IsRivalMatch || IsRankedOnline() ? (DrawRaw() & 3) : 0;
    MatchSpec::SetLandSeed(r, DrawRaw());
    MatchSpec::SetLandKind(r, uLandKind);
    MatchSpec::SetRoundText1(r, "");

    // A hash of 0 marks a round for which no theme group was found.
    MatchSpec::SetThemeHash(r, pThemeGroup ? pThemeGroup->GetName().GetHash() : 0);

    MatchSpec::SetRoundFlag24(r, Ump::GetGameType() == 1);
    for (auto pfnSet : {&MatchSpec::SetRoundFlag25, &MatchSpec::SetRoundFlag26, &MatchSpec::SetRoundFlag27,
                        &MatchSpec::SetRoundFlag28})
        pfnSet(r, false);
    MatchSpec::SetLandFloat(r, 0.0f);

    // The number of masks depends on the land kind, so the kind has to be settled first. Without a
    // landscape the count is 0, yet DrawBelow still uses up a draw.
    const uint32_t uNumMasks = pLand ? RandomLandscape::CountMaskVariants(uLandKind) : 0;
    MatchSpec::SetLandMask(r, static_cast<uint8_t>(DrawBelow(uNumMasks)));
    MatchSpec::SetRoundText5(r, "");

    if (pThemeGroup) {
        const struct
        {
            const char* pszPath;
            float (*pfnGet)(uint32_t);
            void (*pfnSet)(uint32_t, float);
        } physics[] = {
            {"Theme.Physics.Friction", &MatchSpec::GetFriction, &MatchSpec::SetFriction},
            {"Theme.Physics.GravityFactor", &MatchSpec::GetGravityFactor, &MatchSpec::SetGravityFactor},
            {"Theme.Physics.Restitution", &MatchSpec::GetRestitution, &MatchSpec::SetRestitution},
        };
        // Each value starts from what the round already holds, so a theme that lacks one of the
        // paths writes the old number back after the assertion.
        for (const auto& value : physics) {
            float fValue = value.pfnGet(r);
            const HRESULT hRes = QelScript::ToNumber(value.pszPath, pThemeGroup, fValue);
            QELASSERT(XSUCCEEDED(hRes));
            value.pfnSet(r, fValue);
        }
    }
    MatchSpec::ClearRoundStringList2(r);
}

// Writes alliances, then each team's match-wide data, then its creatures for every round. Loaded
// tells whether the specification came with creature positions to keep. The number of rounds is
// worked out again from the scheme and alliances and not read from the specification.
void BuildTeams(bool Loaded)
{
    const uint32_t uNumRounds = ComputeNumRounds();
    BuildAlliances();

    const Scheme& scheme = Ump::GetScheme();
    const bool bValid = scheme.IsValid();
    const bool bArtillery = bValid && scheme.GetArtilleryMode();
    const bool bSelectGrub = bValid && scheme.GetSelectGrub();
    const bool bTeleportIn = bValid && scheme.GetTeleportIn();
    const uint32_t uHealth = scheme.GetGrubHealth();

    const uint8_t uNumTeams = Ump::g_MatchTeamData.NumTeams;
    // Worked out once for all teams, since the limit depends on what they bring together.
    const uint32_t uShare = GrubShare(uNumTeams);
    for (uint8_t t = 0; t < uNumTeams && t < kMaxTeamsPerRound; ++t) {
        const UserTeamData& team = Ump::g_MatchTeamData.Teams[t];
        // An empty computer-player name is stored for a team that isn't run by the computer,
        // replacing whatever name the slot held.
        MatchSpec::SetAIName(t, team.IsAI() ? team.GetAIName() : "");
        MatchSpec::SetSelectGrub(t, bSelectGrub);
        MatchSpec::SetIsShownInHud(t, true);
        MatchSpec::SetColourIndex(t, team.GetColourIndex());
        MatchSpec::SetName(t, team.GetName().CStr());
        MatchSpec::SetEquipPanelType(t, team.GetEquipPanelType());
        CopyTeamLook(t, team);

        // Creatures past the limit are dropped from the end of the team: with 6 creatures and a
        // share of 5, the sixth is left out. The same number is used for the match-wide count and
        // for each round, which keeps the two in step.
        const uint32_t uNumGrubs = team.GetNumGrubs() < uShare ? team.GetNumGrubs() : uShare;
        MatchSpec::SetNumGrubs(t, uNumGrubs);
        for (uint32_t c = 0; c < uNumGrubs; ++c) {
            const UserGrubEntry& grub = team.GetGrub(static_cast<uint8_t>(c));
            // A computer team's creature without a name of its own is named from the reseeded
            // generator, team by team and creature by creature.
            const XString& name = grub.GetDisplayName();
            MatchSpec::SetGrubName(t, c, name.IsEmpty() ? GrubNameGenerator::GetRandomName().CStr() : name.CStr());
            // Game type 3 makes every creature a "Soldier", whatever class the player chose; names
            // are unaffected.
            MatchSpec::SetGrubClass(t, c, Ump::GetGameType() == 3 ? "Soldier" : grub.Class.CStr());
        }

        for (uint32_t r = 0; r < uNumRounds; ++r) {
            MatchSpec::SetNumRoundTeamGrubs(r, t, uNumGrubs);
            for (uint32_t c = 0; c < uNumGrubs; ++c) {
                // Stored inverted: artillery mode turns this flag off.
                MatchSpec::SetGrubFlag4(r, t, c, !bArtillery);
                MatchSpec::SetGrubFlag1(r, t, c, true);
                MatchSpec::SetGrubFlag2(r, t, c, false);
                MatchSpec::SetGrubFlag3(r, t, c, false);
                MatchSpec::SetGrubFlag6(r, t, c, false);
                MatchSpec::SetGrubValue1(r, t, c, 0);
                MatchSpec::SetHealth(r, t, c, uHealth);
                MatchSpec::SetGrubFlag5(r, t, c, true);
                // A loaded specification keeps its positions and gets mode 0. For a new one the
                // old position is cleared, and the mode is 2 when the scheme has creatures
                // teleport in, otherwise 1.
                if (Loaded) {
                    MatchSpec::SetPlacementMode(r, t, c, 0);
                } else {
                    MatchSpec::ClearGrubPosition(r, t, c);
                    MatchSpec::SetPlacementMode(r, t, c, bTeleportIn ? 2 : 1);
                }
            }
        }
    }
}

// Groups teams by colour, numbering alliances in the order their colours first appear. Colours 2,
// 0, 2, 1 give alliance 0 with teams 0 and 2, alliance 1 with team 1 and alliance 2 with team 3.
// The stored alliance count comes from NumAlliances and not from this grouping, so the two agree
// only when that number equals the count of distinct colours.
void BuildAlliances()
{
    const uint8_t uNumTeams = Ump::g_MatchTeamData.NumTeams;
    MatchSpec::SetNumAlliances(Ump::g_MatchTeamData.NumAlliances);

    bool Placed[kMaxTeamsPerRound] = {};
    uint32_t uAlliance = 0;
    for (uint8_t s = 0; s < uNumTeams && s < kMaxTeamsPerRound; ++s) {
        // This team was already taken in by an earlier team of the same colour. For the same
        // reason the inner loops can start at s: no team before it shares its colour.
        if (Placed[s]) continue;
        const uint8_t uColour = Ump::g_MatchTeamData.Teams[s].GetColourIndex();
        uint32_t uCount = 0;
        for (uint8_t o = s; o < uNumTeams && o < kMaxTeamsPerRound; ++o)
            uCount += Ump::g_MatchTeamData.Teams[o].GetColourIndex() == uColour ? 1 : 0;
        MatchSpec::SetNumAllianceTeams(uAlliance, uCount);
        // The text key follows the colour and not the alliance number: colour 2 gives
        // "Gui.Alliance3" even for alliance 0.
        const std::string name = "Gui.Alliance" + std::to_string(uColour + 1);
        MatchSpec::SetAllianceName(uAlliance, name.c_str());
        uint32_t uSlot = 0;
        for (uint8_t o = s; o < uNumTeams && o < kMaxTeamsPerRound; ++o) {
            if (Ump::g_MatchTeamData.Teams[o].GetColourIndex() != uColour) continue;
            MatchSpec::SetAllianceTeam(uAlliance, uSlot++, o);
            Placed[o] = true;
        }
        ++uAlliance;
    }
}

// Replaces names and classes in order, creature by creature, so the mission's own classes on team
// 0 give way to the player's. Any mission creatures beyond the player's number keep what they had.
void ApplyPlayerTeamToMission()
{
    TeamGrubClasses classes;
    MatchSpec::GetTeamGrubClasses(classes);
    CopyPlayerLookToMission();
    const UserTeamData& team = Ump::g_MatchTeamData.Teams[0];
    for (uint32_t c = 0; c < classes.NumGrubs && c < team.GetNumGrubs() && c < kMaxVersusGameGrubs; ++c) {
        const UserGrubEntry& grub = team.GetGrub(static_cast<uint8_t>(c));
        MatchSpec::SetGrubName(0, c, grub.GetDisplayName().CStr());
        MatchSpec::SetGrubClass(0, c, grub.Class.CStr());
    }
}

// Keeps the mission's classes and only hands out names, choosing for each creature one of the
// player's own that fits. The looks come from the first match team, while the creatures come from
// the cached team of the given person.
void ApplyPlayerTeamToMissionByClass(uint32_t uPeepIndex)
{
    TeamGrubClasses classes;
    MatchSpec::GetTeamGrubClasses(classes);
    CopyPlayerLookToMission();

    const UserTeamData* pPlayer = UserDataCache::FindTeam(UserDataCache::MakePersonToken(uPeepIndex));
    // With no cached team the count is 0, so the search below never touches the null pointer and
    // names come from the generator.
    const uint32_t uPlayerGrubs = pPlayer ? pPlayer->GetNumGrubs() : 0;
    bool Used[kMaxVersusGameGrubs] = {};
    // Finds the first creature of the given class not yet handed out and marks it as used, so no
    // creature of the player's lends its name twice. Null means none is left.
    const auto take = [&](const char* pszClass) -> const UserGrubEntry* {
        for (uint32_t i = 0; i < uPlayerGrubs && i < kMaxVersusGameGrubs; ++i) {
            const UserGrubEntry& grub = pPlayer->GetGrub(static_cast<uint8_t>(i));
            if (Used[i] || QelStrcmp(grub.Class.CStr(), pszClass) != 0) continue;
            Used[i] = true;
            return &grub;
        }
        return nullptr;
    };

    for (uint32_t c = 0; c < classes.NumGrubs && c < kMaxGrubsPerRound; ++c) {
        // Creatures with this flag set in round 0 keep their mission name and use up none of the
        // player's.
        if (MatchSpec::GetGrubFlag2(0, 0, c)) continue;
        // Tries the exact class, then a spare "Soldier", then a random name. Mission creatures are
        // served in order: if it has Scout, Scout, Soldier and the player has one Scout and one
        // Soldier, the second Scout takes the Soldier's name and the mission's Soldier gets a
        // random one.
        const UserGrubEntry* pGrub = take(classes.Classes[c].CStr());
        if (!pGrub) pGrub = take("Soldier");
        if (pGrub) {
            MatchSpec::SetGrubName(0, c, pGrub->GetDisplayName().CStr());
            continue;
        }
        MatchSpec::SetGrubName(0, c, GrubNameGenerator::GetRandomName().CStr());
    }
}

}  // namespace MatchSpecBuilder
