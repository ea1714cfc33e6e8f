/*
 * Chooses the land data in use and builds the landscape from it, out of level files, two fort
 * halves or the random generator. g_LandData is the shared state: Generate sets it before anything
 * else, and the helpers compare it with g_LandGenData to tell the match's land from a preview's.
 * For a match, the current round's settings are first copied into the round record, because the
 * later choices of flags and source read them there. UpdatePreview rebuilds only when theme or
 * land differ, and IsGenerating reports whether the generator or, on request, the water still has
 * work.
 */
#include "Grubs/Landscape/LandGen.h"

#include "Grubs/Game/GameOptions.h"
#include "Grubs/Game/ResourceGroupMan.h"
#include "Grubs/Game/ThemeMan.h"
#include "Grubs/Landscape/LandGenData.h"
#include "Grubs/Landscape/LandscapeMan.h"
#include "Grubs/Landscape/PreviewLandData.h"
#include "Grubs/Landscape/RandomLandscape.h"
#include "Grubs/Match/MatchSpec.h"
#include "Grubs/World/DynamicWaterMan.h"
#include "Grubs/World/RandomLandObjectMan.h"

#include "Landscape/ILandscape3D.h"
#include "XBase/QelAssert.h"
#include "app/TaskManager.h"

#include <algorithm>

namespace {

// A level name of this length or more names a level whose spans the generator loads.
constexpr uint32_t kMinLevelNameLength = 4;
// The mask types that make a cavern.
constexpr uint32_t kLandType_FirstCavern = 2;
constexpr uint32_t kLandType_LastCavern = 3;

// Decides by address alone, so a null pointer answers false just as a preview does.
bool IsMatchLand()
{
    return g_LandData == &g_LandGenData;
}

// The current round's creature starts into the round record: a stored position, or none for
// the placer or a teleport.
void CopyRoundPlacements()
{
    const uint32_t uRound = static_cast<uint32_t>(MatchSpec::GetCurrentRoundIndex());
    const uint32_t uTeams = MatchSpec::GetNumTeams();
    MatchSpec::SetNumPlacedTeams(uTeams);
    for (uint32_t t = 0; t < std::min(uTeams, kMaxTeamsPerRound); ++t) {
        const uint32_t uGrubs = MatchSpec::GetNumRoundTeamGrubs(uRound, t);
        MatchSpec::SetNumPlacedGrubs(t, uGrubs);
        for (uint32_t u = 0; u < std::min(uGrubs, kMaxGrubsPerRound); ++u) {
            const uint32_t uKind = MatchSpec::GetPlacementMode(uRound, t, u);
            switch (uKind) {
            case 0:
                MatchSpec::SetPlacedGrubPosition(t, u, MatchSpec::GetGrubPosition(uRound, t, u));
                MatchSpec::SetGrubPlacementMode(t, u, 0);
                break;
            case 1:
            case 2:
                // Only the mode is written here; a position already in the record stays, so the
                // mode has to be read before the position.
                MatchSpec::SetGrubPlacementMode(t, u, uKind);
                break;
            default:
                QELASSERT(false);
                break;
            }
        }
    }
}

// The landscape block of the current round into the round record. The cavern flag is decided
// later, with the source.
void CopyRoundLandscape()
{
    MatchSpec::SetLandSeed(MatchSpec::GetCurrentRoundLandSeed());
    MatchSpec::SetLandKind(MatchSpec::GetCurrentRoundLandKind());
    MatchSpec::SetThemeHash(MatchSpec::GetCurrentRoundThemeHash());
    MatchSpec::SetLandFlag2(MatchSpec::GetCurrentRoundRoundFlag25());
    MatchSpec::SetLandFlag3(MatchSpec::GetCurrentRoundRoundFlag26());
    MatchSpec::SetLandFlag4(MatchSpec::GetCurrentRoundRoundFlag27());
    MatchSpec::SetLandFloat(MatchSpec::GetCurrentRoundLandFloat());
    MatchSpec::SetLandMagnets(MatchSpec::GetCurrentRoundMagnets());
    MatchSpec::SetLandMines(MatchSpec::GetCurrentRoundMines());
    MatchSpec::SetLandBarrels(MatchSpec::GetCurrentRoundBarrels());
    MatchSpec::SetLandDynamicWater(MatchSpec::GetCurrentRoundDynamicWater());
    MatchSpec::SetLandMask(MatchSpec::GetCurrentRoundLandMask());
    MatchSpec::SetLandPhysicsObjects(MatchSpec::GetCurrentRoundPhysicsObjects());
    MatchSpec::SetLandText(MatchSpec::GetCurrentRoundRoundText1().CStr());
    MatchSpec::SetLandIndestructible(MatchSpec::GetCurrentRoundIndestructibleTerrain());
    // SetLandscapeFlags and Generate test this flag for the fort case, so the copy has to be
    // finished before either reads it.
    MatchSpec::SetLandFlag1(MatchSpec::GetCurrentRoundRoundFlag24());
    CopyRoundPlacements();
}

// A named level is always large. Otherwise a fort match is always small and only other lands ask
// the option, so g_LandData must be set before this call.
void CreateLandscapeFor(LandscapeMan& man, bool bNoLevelName)
{
    if (!bNoLevelName) {
        man.CreateLandscape(LandGen::kLargeWidth, LandGen::kLargeHeight);
        return;
    }
    bool bSmall = g_LandData->IsFortMatch();
    if (!bSmall) GameOptions::GetBool("?UseSmallLandscape", bSmall);
    if (bSmall)
        man.CreateLandscape(LandGen::kSmallWidth, LandGen::kSmallHeight);
    else
        man.CreateLandscape(LandGen::kLargeWidth, LandGen::kLargeHeight);
}

// Land other than the match's own gets a non-solid outside and destructible ground, and the early
// return leaves the round record untouched.
void SetLandscapeFlags(LandscapeMan& man, bool bNoLevelName)
{
    BaseLandscape& landscape = man.GetLandscape();
    if (!IsMatchLand()) {
        man.SetOutsideSolid(false);
        landscape.SetIndestructible(false);
        return;
    }
    // The round's flag stands for named levels and forts. Other lands go by their kind: 1 is no
    // cavern, 2 and 3 are. The outcome goes both into the record and to the landscape's outside.
    bool bCavern = MatchSpec::GetCurrentRoundRoundFlag28();
    if (bNoLevelName && !MatchSpec::GetLandFlag1()) {
        const uint32_t uKind = MatchSpec::GetLandKind();
        bCavern = uKind >= kLandType_FirstCavern && uKind <= kLandType_LastCavern;
    }
    MatchSpec::SetLandFlag5(bCavern);
    landscape.SetIndestructible(MatchSpec::GetLandIndestructible());
    man.SetOutsideSolid(bCavern);
}

// One fort half per alliance: the lowest team of the alliance names the fort, and the alliance
// that holds team 0 gets the left half. Only the first two alliances have a half; an alliance
// without a team has none.
void LoadFortHalves(LandscapeMan& man)
{
    const uint32_t uAlliances = MatchSpec::GetNumAlliances();
    QELASSERT(MatchSpec::GetNumAlliances() == 2);
    for (uint32_t a = 0; a < std::min(uAlliances, 2u); ++a) {
        // UINT32_MAX marks an alliance without teams. Teams 3 and 1 give 1, hence a right half;
        // teams 2 and 0 give 0, hence the left.
        uint32_t uTeam = UINT32_MAX;
        for (uint32_t slot = 0; slot < MatchSpec::GetNumAllianceTeams(a); ++slot)
            uTeam = std::min(uTeam, MatchSpec::GetAllianceTeam(a, slot));
        if (uTeam == UINT32_MAX) {
            QelAssertFailed(__FILE__, __LINE__, "Something is wrong with the vuzoz teams alliance setup");
            continue;
        }
        XString name;
        ResourceGroupMan::GetFortGameName(MatchSpec::GetFortGID(uTeam).CStr(), name);
        XString path;
        path.Format(uTeam == 0 ? "common:/Vuzoz/%s_L.bin" : "common:/Vuzoz/%s_R.bin", name.CStr());
        man.LoadFortBin(path.CStr(), uTeam == 0);
    }
    man.FinishFortLandscape();
}

// A campaign mission whose record names a level height map.
bool LoadCampaignLevel(LandscapeMan& man)
{
    const XString campaign = MatchSpec::GetCampaignName();
    const XString mission = MatchSpec::GetMissionName();
    // Both refusals in this function come before the landscape is touched, so the caller can still
    // start the generator.
    if (campaign.IsEmpty() || mission.IsEmpty()) return false;
    CampaignInfo info;
    ResourceGroupMan::GetCampaignInfoByMission(info, campaign.CStr(), mission.CStr());
    if (!info.LevelBin || info.LevelBin[0] == '\0') return false;
    man.LoadLevelBin(info.LevelBin);
    const RandomLandscape* pGenerator = RandomLandscape::GetInstance();
    // The path read back here is the one Generate stored earlier in the same run, which is why it
    // is set before the source is chosen.
    man.LoadLevelSpans(pGenerator ? pGenerator->GetSpanFilePath().CStr() : nullptr);
    return true;
}

void StartGenerator(bool bNoLevelName)
{
    RandomLandscape* pGenerator = RandomLandscape::GetInstance();
    QELASSERT(pGenerator != 0);
    if (!pGenerator) return;
    // Seeding comes before Generate, so draws from the logical random start from the land's own
    // seed.
    if (TaskManager* pTasks = TaskManager::GetInstance()) pTasks->SeedLogicalRandom(g_LandData->GetSeed());
    pGenerator->m_bIsLoadingLevel = !bNoLevelName;
    pGenerator->Generate(!IsMatchLand(), g_LandData, false);
}

}  // namespace

namespace LandGen {

void Generate(LandData* pLandData, bool bCreate)
{
    // Set first because IsMatchLand and the helpers below read it. Null selects the match's own
    // data and refreshes the round record; passing a preview leaves that record alone.
    g_LandData = pLandData;
    if (!pLandData) {
        g_LandData = &g_LandGenData;
        CopyRoundLandscape();
    }
    LandscapeMan* pMan = LandscapeMan::GetInstance();
    QELASSERT(pMan != 0);
    if (!pMan) return;
    if (!pMan->IsActive()) pMan->Start();

    // Only match land can name a level: a text of 3 characters still counts as no name, one of 4
    // as a name.
    const bool bNoLevelName = !IsMatchLand() || MatchSpec::GetLandText().GetLength() < kMinLevelNameLength;
    // A level's spans come from the level drive; any other run draws its mask, whatever an
    // earlier run loaded.
    if (RandomLandscape* pGenerator = RandomLandscape::GetInstance())
        pGenerator->SetSpanFilePath(bNoLevelName ? "" : kLevelSpanFile);
    if (bCreate) CreateLandscapeFor(*pMan, bNoLevelName);
    SetLandscapeFlags(*pMan, bNoLevelName);

    // The order sets the precedence: the intro wins over everything, then a match's fort, then a
    // campaign level, and the generator takes what is left.
    if (MatchSpec::GetCurrentRoundGameType() == kGameType_PlayableIntro) {
        if (RandomLandscape* pGenerator = RandomLandscape::GetInstance()) pGenerator->SetSpanFilePath("");
        pMan->LoadLevelBin(kPlayableIntroBin);
        pMan->LoadLevelSpans(kPlayableIntroSpans);
    } else if (IsMatchLand() && MatchSpec::GetLandFlag1()) {
        LoadFortHalves(*pMan);
    } else if (!LoadCampaignLevel(*pMan)) {
        StartGenerator(bNoLevelName);
    }

    // The fort scale needs both match land and the fort flag; a preview always takes the theme's
    // scale. Without the fast shader the landscape's scale is not changed.
    if (g_pLodLand) {
        const float fScale =
            IsMatchLand() && MatchSpec::GetLandFlag1() ? kFortColourScale : ThemeMan::GetFastShaderColourScale();
        if (g_pLodLand->UsesFastShader()) g_pLodLand->SetColourScale(fScale);
    }
    pMan->UpdateViewTarget();
    RandomLandObjectMan::SetLandData(g_LandData);
}

// Sorts the change into three cases. A new theme reloads textures and regenerates, also when the
// old data had m_bKeepLandscape set. A new seed, type, mask variant or water setting only
// regenerates. Otherwise, as when just the mine quantity differs, only the pointer moves.
void UpdatePreview(PreviewLandData* pNewLandData, PreviewLandData* pOldLandData)
{
    QELASSERT(pNewLandData != 0 && pOldLandData != 0);
    if (!pNewLandData || !pOldLandData) return;
    const PreviewLandData& newData = *pNewLandData;
    const PreviewLandData& oldData = *pOldLandData;
    const bool bThemeChanged = !newData.m_bKeepLandscape &&
                               (oldData.m_bKeepLandscape || newData.GetThemeHash() != oldData.GetThemeHash());
    const bool bLandChanged = !newData.m_bKeepLandscape &&
                              !(newData.GetSeed() == oldData.GetSeed() && newData.GetLandType() == oldData.GetLandType() &&
                                newData.GetMaskVariant() == oldData.GetMaskVariant() &&
                                newData.HasWater() == oldData.HasWater());
    if (bThemeChanged) {
        // Set ahead of the theme calls so that GetThemeHash already answers for the new preview
        // while they run.
        g_LandData = pNewLandData;
        if (RandomLandObjectMan* pObjects = RandomLandObjectMan::GetInstance()) pObjects->ApplyTheme();
        ThemeMan::FindTheme();
        if (g_pLodLand) g_pLodLand->LoadPreviewTextures(ThemeMan::GetThemeName());
        // False keeps the landscape object at its present size; only its content is made again.
        Generate(pNewLandData, false);
    } else if (bLandChanged) {
        Generate(pNewLandData, false);
    } else {
        // Only the object quantities may differ: nothing is built again.
        g_LandData = pNewLandData;
    }
}

// For the match the hash comes from the round record, so it is current only after
// CopyRoundLandscape has run.
uint32_t GetThemeHash()
{
    QELASSERT(g_LandData != 0);
    if (!g_LandData) return 0;
    return IsMatchLand() ? MatchSpec::GetThemeHash() : g_LandData->GetThemeHash();
}

bool HasLandData()
{
    return g_LandData != nullptr;
}

// Takes over the landscape as the preview built it, without generating. The pointer must change
// first, or SetLandscapeFlags would treat the land as a preview, and the copy must precede the
// flags, which read the land kind from the record. Passing true takes the cavern from that kind
// unless the fort flag is set.
void KeepPreviewForMatch()
{
    g_LandData = &g_LandGenData;
    CopyRoundLandscape();
    if (LandscapeMan* pMan = LandscapeMan::GetInstance()) SetLandscapeFlags(*pMan, true);
}

void UsePreviewLandData()
{
    g_LandData = &g_PreviewLandData;
}

// Moves the pointer only: the round record is not refreshed and nothing is built.
void ResetLandData()
{
    g_LandData = &g_LandGenData;
}

bool IsUsingCustomLandData()
{
    return !IsMatchLand();
}

// Pending water requests count only when asked for; a busy generator always does. A manager that
// does not exist counts as idle.
bool IsGenerating(bool bCheckWater)
{
    const DynamicWaterMan* pWater = DynamicWaterMan::GetInstance();
    if (bCheckWater && pWater && pWater->HasPendingRequests()) return true;
    const RandomLandscape* pGenerator = RandomLandscape::GetInstance();
    return pGenerator && pGenerator->IsBusy();
}

}  // namespace LandGen
