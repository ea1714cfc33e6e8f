/*
 * Finds the current theme's script tree, answers questions about its keys, and loads and unloads
 * the bundles, music and sounds it names. FindTheme chooses the theme by the editor hook's hash or
 * the land generator's and caches the tree until the resource groups change. g_Loaded holds, for
 * each loaded part, the hash of the theme that filled it: LoadResources skips a part that already
 * holds the wanted theme and otherwise unloads the old one first. Unloading reads the names again
 * from the theme and the match, so both must still be as they were at the load. Preview, fort,
 * intro and campaign bundles can also be loaded by themselves, outside those slots.
 */
#include "Grubs/Game/ThemeMan.h"
#include "Grubs/Sound/SoundResourceMan.h"

#include "Grubs/Game/GameHooks.h"
#include "Grubs/Game/GameRendering.h"
#include "Grubs/Game/GameServices.h"
#include "Grubs/Game/GameUnit.h"
#include "Grubs/Landscape/LandGen.h"
#include "Grubs/Match/MatchSpec.h"
#include "Grubs/Game/ResourceGroupMan.h"
#include "Grubs/Match/UserTeamData.h"

#include "QelScript/QelScript.h"
#include "QelScript/Token.h"
#include "QelScript/Utils.h"
#include "XBase/QelAssert.h"
#include "app/IXResourceManagers.h"
#include "app/TaskManager.h"

#include <algorithm>
#include <vector>

using QelScript::Datum;

namespace {

// QelScript::HashName(""): the slot value that means nothing of that type is loaded.
constexpr uint32_t kThemeNothingLoaded = 5381;

// The cached current theme: its tree, its hash, and the resource-group generation it was found
// in (a later generation may have freed the tree).
const Datum* g_pTheme = nullptr;
// The hash g_pTheme was cached under; FindTheme needs it to look the same theme up again once the
// generation has moved on.
uint32_t g_uThemeHash = 0;
uint32_t g_uThemeGeneration = 0;

// Indexed by the kLoadedType_ values. Every element is written out because one left out would
// start at 0, which is not the empty value the load and unload tests compare with.
uint32_t g_Loaded[ThemeMan::kLoadedTypeCount] = {kThemeNothingLoaded, kThemeNothingLoaded, kThemeNothingLoaded, kThemeNothingLoaded,
                                                 kThemeNothingLoaded};

// The holders of the preview bundles: the round that opens the landscape screen holds them from
// its set-up to its teardown, the screen from its opening to its end. The resource manager
// refuses a bundle loaded twice, so the first hold loads them and the last one's end unloads them.
uint32_t g_uPreviewHolds = 0;

// Stamps the entry with the present generation, so FindTheme uses the pointer without a new lookup
// until the resource groups next change.
void CacheTheme(const Datum* pTheme, uint32_t uHash)
{
    g_pTheme = pTheme;
    g_uThemeHash = uHash;
    g_uThemeGeneration = ResourceGroupMan::GetGeneration();
}

uint32_t CurrentThemeHash()
{
    // The editor hook is optional and may also decline by answering false; the land generator's
    // theme then counts. FindTheme takes an answer of 0 as no theme chosen.
    const GameHooks& hooks = GetGameHooks();
    uint32_t uHash = 0;
    if (hooks.pfnGetEditorThemeHash && hooks.pfnGetEditorThemeHash(&uHash)) return uHash;
    return LandGen::GetThemeHash();
}

// ---- What the theme manager reads of the match -------------------------------------------------

constexpr uint32_t kLandscapeType_PlayableIntro = 4;

uint32_t ThemeMatchLandscapeType()
{
    // The play mode is what the bundle code compares with kLandscapeType_PlayableIntro, at the
    // load and again at the unload.
    return MatchSpec::GetCurrentRoundPlayMode();
}

// ---- Keys --------------------------------------------------------------------------------------

// A text key; false (after the tree's report) when it is missing.
bool ReadThemeString(const Datum* pTheme, const char* pszPath, XString& out)
{
    return XSUCCEEDED(QelScript::ToString(pszPath, pTheme, out));
}

// A required text key: "" after the reports when it is missing.
XString RequiredThemeText(const Datum* pTheme, const char* pszPath)
{
    XString out;
    const HRESULT hRes = QelScript::ToString(pszPath, pTheme, out);
    if (XFAILED(hRes)) QelAssertFailed(__FILE__, __LINE__, "XSUCCEEDED(hRes)");
    return out;
}

// An optional number of the current theme, found child by child rather than by a dotted path, so
// that the readers called every frame allocate nothing. False, quietly, when the key is missing.
template <class T>
bool ReadOptionalThemeNumber(const char* pszKey, T& out)
{
    const Datum* pTheme = ThemeMan::FindTheme();
    const Datum* pBlock = pTheme ? pTheme->FindNext("Theme") : nullptr;
    const Datum* pKey = pBlock ? pBlock->FindNext(pszKey) : nullptr;
    // When the theme, its block or the key is missing, out is not touched, so the default the
    // caller put there stands.
    return pKey && XSUCCEEDED(QelScript::Token::ToNumber(pKey->GetValue().CStr(), out));
}

XColor4ub RequiredThemeColour(const Datum* pTheme, const char* pszPath, const char* pszCheck)
{
    // Preset to transparent black, so the bytes are defined even when the key cannot be read.
    // pszCheck is only the text of the report, which differs between callers.
    uint8_t rgba[4] = {0, 0, 0, 0};
    if (XFAILED(QelScript::ToColour(pszPath, pTheme, rgba))) QelAssertFailed(__FILE__, __LINE__, pszCheck);
    return XColor4ub{rgba[0], rgba[1], rgba[2], rgba[3]};
}

XColor4f ThemeColourToFloats(XColor4ub colour)
{
    // Maps 0..255 onto 0..1: a byte of 255 gives 1.0, and 51 gives 0.2.
    return XColor4f{colour.r / 255.0f, colour.g / 255.0f, colour.b / 255.0f, colour.a / 255.0f};
}

XColor4f RequiredThemeFloatColour(const Datum* pTheme, const char* pszPath)
{
    return ThemeColourToFloats(RequiredThemeColour(pTheme, pszPath, "XSUCCEEDED(hRes)"));
}

// ---- Resource manager, render context and sound --------------------------------------------------

QelPtr<IXGraphicalResourceManager> FindThemeResourceManager()
{
    return FindGameService<IXGraphicalResourceManager>(CLSID_XGraphicalResourceManager,
                                                       IID_IXGraphicalResourceManager);
}

void SetThemeColourUniform(const char* pszUniform, float r, float g, float b, float a)
{
    // Does nothing without a render context or before the uniform exists: a colour set too early
    // is dropped, not kept for later.
    const QelPtr<IGameRenderContext> pContext = FindGameRenderContext();
    const QelPtr<IXUniformVector4f> pValue = pContext ? pContext->FindGlobalUniformVector4f(pszUniform) : nullptr;
    if (pValue) pValue->SetValue(r, g, b, a);
}

void CreateThemeColourUniform(const char* pszUniform, float r, float g, float b, float a)
{
    const QelPtr<IGameRenderContext> pContext = FindGameRenderContext();
    if (pContext) pContext->AddGlobalUniformVector4f("NoName", pszUniform, 2, r, g, b, a);
}

// The bundles one load has loaded, so that a failed load can unload them again.
class ThemeBundleLoad
{
public:
    // The manager is looked up once and held for the whole load. It may be null, and then every
    // Load fails.
    ThemeBundleLoad() : m_pManager(FindThemeResourceManager()) {}

    HRESULT Load(const XString& name)
    {
        const HRESULT hr = m_pManager ? m_pManager->LoadBundleByName(name.CStr()) : E_FAIL;
        // Only a bundle that did load is noted, so UndoAll does not unload one the manager
        // refused.
        if (XSUCCEEDED(hr)) m_Loaded.push_back(name);
        return hr;
    }

    // Unloads in the reverse order of loading. The destructor does not do this: a caller whose
    // load failed part way must call it, while after a success the bundles simply stay loaded when
    // this object goes. With nothing noted the loop never reaches m_pManager, which may then be
    // null.
    void UndoAll()
    {
        for (auto it = m_Loaded.rbegin(); it != m_Loaded.rend(); ++it) m_pManager->UnloadBundleByName(it->CStr());
        m_Loaded.clear();
    }

private:
    QelPtr<IXGraphicalResourceManager> m_pManager;
    std::vector<XString> m_Loaded;
};

void UnloadThemeBundle(const XString& name)
{
    if (const QelPtr<IXGraphicalResourceManager> pManager = FindThemeResourceManager())
        pManager->UnloadBundleByName(name.CStr());
}

const char* const kFortGeneralBundle = "bundles:/FortGeneral.bdl";
const char* const kPlayableIntroBundle = "bundles:/PlayableIntro.bdl";
const char* const kCommonPreviewBundle = "bundles:/CommonPreview.bdl";

// One bundle per alliance: the fort of its lowest team, the left half for the side of team 0.
std::vector<XString> FortSideBundles()
{
    // Example: four teams in alliances 0, 1, 0, 1. Alliance 0 finds team 0 and gets the plain
    // bundle name of its fort; alliance 1 finds team 1 and gets the name ending in _R. Teams 2 and
    // 3 add nothing, as only the lowest team of each alliance is used.
    const uint32_t uTeams = MatchSpec::GetNumTeams();
    const uint32_t uAlliances = MatchSpec::GetNumAlliances();
    std::vector<XString> bundles;
    for (uint32_t uAlliance = 0; uAlliance < uAlliances; ++uAlliance) {
        uint32_t uTeam = 0;
        while (uTeam < uTeams && MatchSpec::GetAllianceOfTeam(uTeam) != uAlliance) ++uTeam;
        // The search ran past the last team, so there is no fort to name. The alliance is reported
        // and skipped, and the others still get their bundles.
        if (uTeam == uTeams) {
            QelAssertFailed(__FILE__, __LINE__, "false && \"the fort match has an alliance without a team\"");
            continue;
        }
        XString gameName;
        ResourceGroupMan::GetFortGameName(MatchSpec::GetFortGID(uTeam).CStr(), gameName);
        XString bundle;
        bundle.Format(uTeam == 0 ? "bundles:/%s.bdl" : "bundles:/%s_R.bdl", gameName.CStr());
        bundles.push_back(bundle);
    }
    return bundles;
}

HRESULT LoadFortBundlesWith(ThemeBundleLoad& load)
{
    // Stops at the first failure and leaves the undoing to the caller, whose load object has noted
    // the bundles that are already in.
    for (const XString& bundle : FortSideBundles())
        if (XFAILED(load.Load(bundle))) return E_FAIL;
    return load.Load(kFortGeneralBundle);
}

// The match's campaign mission's landscape-texture bundle; "" when there is none.
XString CampaignBundleName()
{
    const XString campaign = MatchSpec::GetCampaignName();
    const XString mission = MatchSpec::GetMissionName();
    // Both names must be set for a campaign match. An unknown mission, or one that names no
    // landscape textures, ends the same way, so callers only have to test for an empty name.
    if (campaign.IsEmpty() || mission.IsEmpty()) return XString();
    CampaignInfo info;
    if (XFAILED(ResourceGroupMan::GetCampaignInfoByMission(info, campaign.CStr(), mission.CStr())) ||
        !info.LandscapeTextures)
        return XString();
    return XString(info.LandscapeTextures);
}

bool IsThemeMatchFort()
{
    return MatchSpec::GetLandFlag1();
}

// The bundles of the landscape part; E_FAIL at the first failed load that counts.
HRESULT LoadLandscapeBundles(const Datum* pTheme, ThemeBundleLoad& load)
{
    // The theme's own bundle and its extras are needed in every match. One of three sets follows:
    // the intro bundle, the fort bundles, or the campaign bundle (if there is one) with the
    // theme's landscape bundle. The intro is tested before the fort flag, and
    // UnloadLandscapeBundles must test in the same order. What was loaded before a failure stays
    // noted in load for the caller to undo.
    XString bundle;
    if (!ReadThemeString(pTheme, "Theme.BundleName", bundle) || XFAILED(load.Load(bundle))) return E_FAIL;
    if (!ReadThemeString(pTheme, "Theme.ExtrasBundleName", bundle) || XFAILED(load.Load(bundle))) return E_FAIL;
    if (ThemeMatchLandscapeType() == kLandscapeType_PlayableIntro) return load.Load(kPlayableIntroBundle);
    if (IsThemeMatchFort()) return LoadFortBundlesWith(load);
    const XString campaignBundle = CampaignBundleName();
    // The result is ignored on purpose of the flow: a campaign bundle that fails to load does not
    // fail the landscape.
    if (!campaignBundle.IsEmpty()) load.Load(campaignBundle);
    const XString landscapeBundle = RequiredThemeText(pTheme, "Theme.LandscapeBundleName");
    if (landscapeBundle.IsEmpty()) return E_FAIL;
    return load.Load(landscapeBundle);
}

void UnloadLandscapeBundles(const Datum* pTheme)
{
    // Works out the names afresh instead of keeping a record of what was loaded. The match's play
    // mode, fort flag, teams and campaign must therefore still be those of the load, or other
    // bundles would be named here and the loaded ones would stay.
    XString bundle;
    if (ReadThemeString(pTheme, "Theme.BundleName", bundle)) UnloadThemeBundle(bundle);
    if (ReadThemeString(pTheme, "Theme.ExtrasBundleName", bundle)) UnloadThemeBundle(bundle);
    if (ThemeMatchLandscapeType() == kLandscapeType_PlayableIntro) {
        UnloadThemeBundle(kPlayableIntroBundle);
    } else if (IsThemeMatchFort()) {
        ThemeMan::UnloadFortBundles();
    } else {
        ThemeMan::UnloadCampaignBundle();
        const XString landscapeBundle = RequiredThemeText(pTheme, "Theme.LandscapeBundleName");
        if (!landscapeBundle.IsEmpty()) UnloadThemeBundle(landscapeBundle);
    }
}

void PointThemeTextures(const Datum* pTheme)
{
    // Must follow the unload of the old part, which points the skylight and the colour grid back
    // at their neutral images and would overwrite what is set here. LoadLandscapePart also has the
    // theme's bundles in by this time.
    XString image;
    const HRESULT hSkylight = QelScript::ToString("Theme.Skylight", pTheme, image);
    if (XSUCCEEDED(hSkylight))
        ThemeMan::LoadTexture("ThemeSkylight", image);
    else
        QelAssertFailed(__FILE__, __LINE__, "XSUCCEEDED(hRes)");

    const bool bCavern = MatchSpec::GetLandFlag5();
    ThemeMan::LoadTexture("WaterRefection",
                          RequiredThemeText(pTheme, bCavern ? "Theme.WaterReflectionCavern" : "Theme.WaterReflection"));

    // The value is used as the name of an image, not as a colour. When it is empty the ripple
    // texture keeps the image it had.
    const XString ripples = RequiredThemeText(pTheme, "Theme.RippleColour");
    if (!ripples.IsEmpty()) ThemeMan::LoadTexture("ThemeRipplesColour", ripples);

    if (XSUCCEEDED(QelScript::ToString("Theme.ColourAdjustGrid", pTheme, image)))
        ThemeMan::LoadTexture("ColourAdjustGrid", image);
    else
        QelAssertFailed(__FILE__, __LINE__, "XSUCCEEDED(hRes)");
}

// The load of a part first unloads what that slot holds, under the names of the theme that
// loaded it; an empty slot is unloaded under the new theme, which does nothing.
void UnloadSlotBefore(uint32_t uLoadedType, uint32_t uMask, uint32_t uThemeHash)
{
    const uint32_t uHeld = g_Loaded[uLoadedType];
    ThemeMan::UnloadResources(uHeld == kThemeNothingLoaded ? uThemeHash : uHeld, uMask);
}

HRESULT LoadLandscapePart(const Datum* pTheme, uint32_t uThemeHash)
{
    // The old part goes before the new one is tried, so a failed load leaves the slot empty and
    // does not bring the previous theme back.
    UnloadSlotBefore(ThemeMan::kLoadedType_Landscape, ThemeMan::kMask_Landscape, uThemeHash);
    ThemeBundleLoad load;
    if (XFAILED(LoadLandscapeBundles(pTheme, load))) {
        load.UndoAll();
        return E_FAIL;
    }
    // Marked only once every bundle that counts is in; UnloadResources skips the landscape while
    // the slot is empty, which is why a failed attempt has to undo its own bundles above.
    g_Loaded[ThemeMan::kLoadedType_Landscape] = uThemeHash;
    PointThemeTextures(pTheme);
    return S_OK;
}

void LoadMusicPart(const Datum* pTheme, uint32_t uThemeHash)
{
    const XString track = RequiredThemeText(pTheme, "Theme.MusicTrack");
    const XString group = RequiredThemeText(pTheme, "Theme.MusicSoundGroup");
    UnloadSlotBefore(ThemeMan::kLoadedType_Music, ThemeMan::kMask_Music, uThemeHash);
    if (SoundResourceMan* pSounds = SoundResourceMan::GetInstance()) pSounds->CreateMusicTrack(0, group.CStr(), track.CStr());
    // Marked even when there is no sound manager, so a later load of the same theme does not try
    // the music again.
    g_Loaded[ThemeMan::kLoadedType_Music] = uThemeHash;
}

void LoadSoundPart(const Datum* pTheme, uint32_t uThemeHash)
{
    // Called only for its report of a missing key. The text is dropped here, and GetAmbientTrack
    // reads it again when it is wanted.
    RequiredThemeText(pTheme, "Theme.AmbientTrack");
    const XString reverb = RequiredThemeText(pTheme, "Theme.AmbientReverb");
    UnloadSlotBefore(ThemeMan::kLoadedType_Sound, ThemeMan::kMask_Sound, uThemeHash);
    const XString ambient = RequiredThemeText(pTheme, "Theme.AmbientSoundGroup");
    const XString physics = RequiredThemeText(pTheme, "Theme.PhysicsSoundGroup");
    if (SoundResourceMan* pSounds = SoundResourceMan::GetInstance()) {
        pSounds->LoadThemeGroups(ambient.CStr(), physics.CStr());
        // The reverb is set after the theme's groups are loaded, and only when there is an event
        // system.
        if (pSounds->HasEventSystem()) pSounds->SetReverb(reverb.CStr());
    }
    g_Loaded[ThemeMan::kLoadedType_Sound] = uThemeHash;
}

XString PreviewBundleOf(uint32_t uThemeIndex)
{
    // The index must be below the number of theme groups; the callers keep to that by counting up
    // to GetGroupCount.
    return RequiredThemeText(ResourceGroupMan::GetGroup(kResourceType_Theme, uThemeIndex), "Theme.PreviewBundle");
}

void LogThemeUnload(uint32_t uMask, uint32_t uThemeHash)
{
    IXSequentialStream* pLog = GetGameUnitContext().GetInfoStream();
    // The log is optional: without an info stream no line is even formatted.
    if (!pLog) return;
    XString line;
    line.Format("ThemeMan::UnloadResources: %u %u\n", uMask, uThemeHash);
    pLog->Write(line.CStr(), line.GetLength(), nullptr);
}

}  // namespace

namespace ThemeMan {

// ---- Lookup ----------------------------------------------------------------------------------

const Datum* FindTheme()
{
    // Tries the cached tree, then a lookup by the current hash, then the first theme group if that
    // hash is unknown. With a hash of 0, or with no theme groups, a theme cached earlier is still
    // answered. The result points into the resource groups' tree, so a caller should ask again
    // rather than keep it across a change of those groups.
    const uint32_t uHash = CurrentThemeHash();
    // Done before the pointer is used at all: the old tree may be gone, so the same hash is looked
    // up in the new groups. This may cache null, which the steps below deal with.
    if (g_uThemeGeneration != ResourceGroupMan::GetGeneration())
        CacheTheme(ResourceGroupMan::GetThemeGroup(g_uThemeHash), g_uThemeHash);
    if (g_pTheme && g_uThemeHash == uHash) return g_pTheme;

    if (uHash != 0 && ResourceGroupMan::GetGroupCount(kResourceType_Theme) != 0) {
        const Datum* pTheme = ResourceGroupMan::GetThemeGroup(uHash);
        if (!pTheme) {
            QelAssertFailed(__FILE__, __LINE__, "Could not find the theme group");
            pTheme = ResourceGroupMan::GetGroup(kResourceType_Theme, 0);
        }
        // Stored under the group's own name hash. For the fallback that is not uHash, so the next
        // call searches again and finds the right theme if it has been loaded by then.
        CacheTheme(pTheme, pTheme->GetName().GetHash());
    }
    if (!g_pTheme) {
        QelAssertFailed(__FILE__, __LINE__, "g_pTheme != 0 && \"No Theme Descriptions have been loaded!\"");
        return nullptr;
    }
    return g_pTheme;
}

const char* GetThemeName()
{
    // Answers an empty text, never null, when there is no theme. Otherwise the text belongs to the
    // theme's tree and lives no longer than it.
    const Datum* pTheme = FindTheme();
    return pTheme ? pTheme->GetName().CStr() : "";
}

uint32_t PickRandomTheme()
{
    const uint32_t uCount = ResourceGroupMan::GetGroupCount(kResourceType_Theme);
    TaskManager* pTaskManager = TaskManager::GetInstance();
    // FindTheme treats a hash of 0 as no theme chosen, so this answer names no theme by accident.
    if (uCount == 0 || !pTaskManager) return 0;
    // The min keeps the index inside the list should the draw answer uCount itself: with 5 themes,
    // a draw of 5 becomes index 4.
    const uint32_t uIndex = std::min(pTaskManager->GraphicalRandomBelow(uCount), uCount - 1);
    return ResourceGroupMan::GetGroup(kResourceType_Theme, uIndex)->GetName().GetHash();
}

void AddAllThemes(UserTeamData& team)
{
    const uint32_t uCount = ResourceGroupMan::GetGroupCount(kResourceType_Theme);
    for (uint32_t i = 0; i < uCount; ++i)
        team.AddThemeHash(ResourceGroupMan::GetGroup(kResourceType_Theme, i)->GetName().GetHash());
}

HRESULT GetThemeInfo(ThemeInfo& info, uint32_t uGroupIndex)
{
    // Cleared first, so that after a failure the caller holds nothing of an earlier theme. Only a
    // missing group or Theme block fails; the results of the text reads are not checked, so those
    // keys are optional.
    info = ThemeInfo();
    const Datum* pGroup = ResourceGroupMan::GetGroup(kResourceType_Theme, uGroupIndex);
    const Datum* pBlock = pGroup ? pGroup->GetChild("Theme") : nullptr;
    if (!pBlock) return E_FAIL;
    info.GroupName = pGroup->GetName().CStr();
    info.NameHash = pGroup->GetName().GetHash();
    QelScript::AsText("FrontendResource", pBlock, info.FrontendResource);
    QelScript::AsText("MappedPath", pBlock, info.MappedPath);
    QelScript::AsText("DrawingResource", pBlock, info.DrawingResource);
    QelScript::AsText("PreviewBorder", pBlock, info.PreviewBorder);
    info.GroupIndex = uGroupIndex;
    QelScript::AsText("Title", pBlock, info.Title);
    return S_OK;
}

HRESULT GetThemeInfoByName(const char* pszName, ThemeInfo& info)
{
    return GetThemeInfoByHash(QelScript::HashName(pszName), info);
}

HRESULT GetThemeInfoByHash(uint32_t uThemeHash, ThemeInfo& info)
{
    info = ThemeInfo();
    uint32_t uIndex = 0;
    // GetThemeInfo works by group index, so the hash is turned into one first. An unknown hash
    // fails with info already cleared.
    if (XFAILED(ResourceGroupMan::FindEntry(kResourceType_Theme, uThemeHash, &uIndex))) return E_FAIL;
    return GetThemeInfo(info, uIndex);
}

// ---- Keys of the current theme ---------------------------------------------------------------

const Datum* GetPhysicsObjects()
{
    // A missing theme and a missing block are both reported and both answer null, so the caller
    // has to test the result. GetDofTweaks works in the same way.
    const Datum* pTheme = FindTheme();
    if (!pTheme) {
        QelAssertFailed(__FILE__, __LINE__, "pTheme");
        return nullptr;
    }
    const Datum* pPhysics = pTheme->FindPath("Theme.Physics.Objects");
    if (!pPhysics) QelAssertFailed(__FILE__, __LINE__, "pPhysics");
    return pPhysics;
}

const Datum* GetDofTweaks()
{
    const Datum* pTheme = FindTheme();
    if (!pTheme) {
        QelAssertFailed(__FILE__, __LINE__, "pTheme");
        return nullptr;
    }
    const Datum* pDof = pTheme->FindPath("Theme.Dof");
    if (!pDof) QelAssertFailed(__FILE__, __LINE__, "Theme does not contain a DOF block");
    return pDof;
}

XString GetLandscapeDrownParticle()
{
    // As in the other text getters below, an empty answer can mean that there is no theme or that
    // the key is missing; the missing key is reported.
    const Datum* pTheme = FindTheme();
    return pTheme ? RequiredThemeText(pTheme, "Theme.LandscapeDrownParticle") : XString();
}

XString GetCrustMappedPath()
{
    const Datum* pTheme = FindTheme();
    return pTheme ? RequiredThemeText(pTheme, "Theme.CrustMappedPath") : XString();
}

XString GetBarrierType()
{
    const Datum* pTheme = FindTheme();
    return pTheme ? RequiredThemeText(pTheme, "Theme.BarrierType") : XString();
}

XString GetIntroTrack()
{
    const Datum* pTheme = FindTheme();
    // This only reports. The track name comes from the theme's keys, not from the loaded sounds,
    // so it is answered all the same.
    if (g_Loaded[kLoadedType_Sound] == kThemeNothingLoaded)
        QelAssertFailed(__FILE__, __LINE__, "g_Loaded[kLoadedType_Sound] != QelScript::HashName(\"\")");
    return pTheme ? RequiredThemeText(pTheme, "Theme.IntroTrack") : XString();
}

XString GetAmbientTrack()
{
    const Datum* pTheme = FindTheme();
    if (g_Loaded[kLoadedType_Sound] == kThemeNothingLoaded)
        QelAssertFailed(__FILE__, __LINE__, "g_Loaded[kLoadedType_Sound] != QelScript::HashName(\"\")");
    return pTheme ? RequiredThemeText(pTheme, "Theme.AmbientTrack") : XString();
}

bool IsCloudBarrier()
{
    static const char* const kBarrierNames[] = {"Water", "Lava", "Cloud"};
    const Datum* pTheme = FindTheme();
    if (!pTheme) return false;
    uint32_t uBarrier = 0;
    // Gives the position of the theme's word in kBarrierNames, so Cloud gives 2. The order of the
    // names and the comparison below must be changed together.
    const HRESULT hRes = QelScript::ToIndex("Theme.BarrierType", pTheme, kBarrierNames, 3, uBarrier);
    if (XFAILED(hRes)) {
        QelAssertFailed(__FILE__, __LINE__, "XSUCCEEDED(hRes)");
        return false;
    }
    return uBarrier == 2;
}

float GetForegroundUniform()
{
    const Datum* pTheme = FindTheme();
    float fValue = 0.0f;
    if (pTheme && XFAILED(QelScript::ToNumber("Theme.ForegroundUniform", pTheme, fValue))) {
        QelAssertFailed(__FILE__, __LINE__, "XSUCCEEDED(hRes)");
        // Set back to 0 in case the failed read has changed it.
        fValue = 0.0f;
    }
    return fValue;
}

float GetFastShaderColourScale()
{
    // Used as it stands when there is no theme. A failed read is not reported here, unlike that of
    // the foreground uniform.
    float fScale = 1.7f;
    if (const Datum* pTheme = FindTheme()) QelScript::ToNumber("Theme.FastShaderColourScale", pTheme, fScale);
    return fScale;
}

float GetWindParticleTilt()
{
    float fTilt = 1.0f;
    ReadOptionalThemeNumber("WindParticleTilt", fTilt);
    return fTilt;
}

uint32_t GetNativeWidth()
{
    // The width used when no theme can be found. A theme without the key is reported as well.
    // GetNativeHeight does the same with 1024.
    uint32_t uWidth = 2048;
    const Datum* pTheme = FindTheme();
    if (pTheme && XFAILED(QelScript::ToNumber("Theme.NativeWidth", pTheme, uWidth)))
        QelAssertFailed(__FILE__, __LINE__, "XSUCCEEDED(hRes)");
    return uWidth;
}

uint32_t GetNativeHeight()
{
    uint32_t uHeight = 1024;
    const Datum* pTheme = FindTheme();
    if (pTheme && XFAILED(QelScript::ToNumber("Theme.NativeHeight", pTheme, uHeight)))
        QelAssertFailed(__FILE__, __LINE__, "XSUCCEEDED(hRes)");
    return uHeight;
}

uint32_t GetWindParticleGap()
{
    uint32_t uGap = 7000;
    ReadOptionalThemeNumber("WindParticleGap", uGap);
    // Holds the gap within 1000..7000: a theme's 500 becomes 1000 and 9000 becomes 7000. A missing
    // key gives 7000, the widest gap.
    return std::clamp<uint32_t>(uGap, 1000, 7000);
}

uint32_t GetMaxWindParticles()
{
    uint32_t uMax = 3;
    ReadOptionalThemeNumber("MaxWindParticles", uMax);
    // A theme can ask for at most 20: 50 becomes 20, while 0 is let through. A missing key gives
    // 3.
    return std::min<uint32_t>(uMax, 20);
}

bool GetWindParticleSolid()
{
    uint32_t uSolid = 1;
    ReadOptionalThemeNumber("WindParticleSolid", uSolid);
    // Any number but 0 counts as solid, and so does a missing key.
    return uSolid != 0;
}

XColor4ub GetDynamicWaterColour()
{
    const Datum* pTheme = FindTheme();
    return pTheme ? RequiredThemeColour(pTheme, "Theme.DynamicWaterColour", "XSUCCEEDED(hRet)") : XColor4ub{};
}

XColor4ub GetBackgroundColour()
{
    const Datum* pTheme = FindTheme();
    return pTheme ? RequiredThemeColour(pTheme, "Theme.BackgroundColour", "XSUCCEEDED(hRes)") : XColor4ub{};
}

XColor4ub GetThemeColour()
{
    const Datum* pTheme = FindTheme();
    return pTheme ? RequiredThemeColour(pTheme, "Theme.ThemeColour", "XSUCCEEDED(hRes)") : XColor4ub{};
}

XColor4f GetWaterColour()
{
    const Datum* pTheme = FindTheme();
    return pTheme ? RequiredThemeFloatColour(pTheme, "Theme.WaterColour") : XColor4f{};
}

XColor4f GetShadowColour()
{
    const Datum* pTheme = FindTheme();
    return pTheme ? RequiredThemeFloatColour(pTheme, "Theme.ShadowColor") : XColor4f{};
}

void GetLandscapeColours(XColor4f& top, XColor4f& bottom)
{
    const Datum* pTheme = FindTheme();
    // Both outputs are written on every path, so the caller need not preset them.
    top = pTheme ? RequiredThemeFloatColour(pTheme, "Theme.LandscapeColourTop") : XColor4f{};
    bottom = pTheme ? RequiredThemeFloatColour(pTheme, "Theme.LandscapeColourBottom") : XColor4f{};
}

// ---- Resources -------------------------------------------------------------------------------

HRESULT LoadResources(uint32_t uMask, uint32_t uThemeHash)
{
    const Datum* pTheme = ResourceGroupMan::GetThemeGroup(uThemeHash);
    if (!pTheme) return E_FAIL;
    // Cached before any part is loaded, so this theme stays the cached one even if the landscape
    // then fails. FindTheme still changes to another theme if the current hash names one.
    CacheTheme(pTheme, uThemeHash);

    // A slot that already holds this theme is skipped, so asking for it again reloads nothing. A
    // failed landscape ends the call before the music and the sound are touched.
    if ((uMask & kMask_Landscape) && g_Loaded[kLoadedType_Landscape] != uThemeHash &&
        XFAILED(LoadLandscapePart(pTheme, uThemeHash)))
        return E_FAIL;
    if ((uMask & kMask_Music) && g_Loaded[kLoadedType_Music] != uThemeHash) LoadMusicPart(pTheme, uThemeHash);
    if ((uMask & kMask_Sound) && g_Loaded[kLoadedType_Sound] != uThemeHash) LoadSoundPart(pTheme, uThemeHash);

    // The colours come from the current theme, which need not be the one just loaded. They are set
    // after the parts because replacing a landscape first puts the shadow colour back to its
    // neutral value.
    if (const Datum* pCurrent = FindTheme()) {
        const XColor4f shadow = RequiredThemeFloatColour(pCurrent, "Theme.ShadowColor");
        const XColor4f water = RequiredThemeFloatColour(pCurrent, "Theme.WaterColour");
        SetShadowColourUniform(shadow.r, shadow.g, shadow.b, shadow.a);
        SetWaterColourUniform(water.r, water.g, water.b, water.a);
    }
    return S_OK;
}

void UnloadResources(uint32_t uThemeHash, uint32_t uMask)
{
    // A part is unloaded only if its bit is in uMask and its slot is filled, so a repeated call
    // unloads nothing more. The names are read from the theme of uThemeHash, so the caller must
    // pass the theme that filled the slots, as UnloadSlotBefore does.
    LogThemeUnload(uMask, uThemeHash);
    const Datum* pTheme = ResourceGroupMan::GetThemeGroup(uThemeHash);
    if (!pTheme) {
        QelAssertFailed(__FILE__, __LINE__, "Could not find group uThemeHash");
        if (ResourceGroupMan::GetGroupCount(kResourceType_Theme) != 0)
            pTheme = ResourceGroupMan::GetGroup(kResourceType_Theme, 0);
    }

    if ((uMask & kMask_Landscape) && g_Loaded[kLoadedType_Landscape] != kThemeNothingLoaded) {
        UnloadLandscapeBundles(pTheme);
        // Takes the skylight, the colour grid and the shadow colour off the theme whose bundles
        // have just gone. The water reflection, the ripples and the water colour are not reset
        // here.
        ResetSkylight();
        SetShadowColourUniform(0.6f, 0.6f, 0.6f, 0.0f);
        ResetColourAdjustGrid();
        g_Loaded[kLoadedType_Landscape] = kThemeNothingLoaded;
    }
    if ((uMask & kMask_Music) && g_Loaded[kLoadedType_Music] != kThemeNothingLoaded) {
        // Track 0 is the one LoadMusicPart creates. It is faded out, and the slot counts as empty
        // at once.
        if (SoundResourceMan* pSounds = SoundResourceMan::GetInstance()) pSounds->FadeOutTrack(0);
        g_Loaded[kLoadedType_Music] = kThemeNothingLoaded;
    }
    if ((uMask & kMask_Sound) && g_Loaded[kLoadedType_Sound] != kThemeNothingLoaded) {
        const XString ambient = RequiredThemeText(pTheme, "Theme.AmbientSoundGroup");
        const XString physics = RequiredThemeText(pTheme, "Theme.PhysicsSoundGroup");
        SoundResourceMan* pSounds = SoundResourceMan::GetInstance();
        if (pSounds && pSounds->HasEventSystem()) pSounds->UnloadThemeGroups(ambient.CStr(), physics.CStr());
        // Emptied even when there was no event system to unload from, so the next load of any
        // theme starts afresh.
        g_Loaded[kLoadedType_Sound] = kThemeNothingLoaded;
    }
}

HRESULT LoadCurrentTheme(uint32_t uMask)
{
    const Datum* pTheme = FindTheme();
    // Without a theme the hash passed is 0, and LoadResources fails if no theme group answers to
    // it.
    return LoadResources(uMask, pTheme ? pTheme->GetName().GetHash() : 0);
}

void UnloadCurrentTheme()
{
    const Datum* pTheme = FindTheme();
    UnloadResources(pTheme ? pTheme->GetName().GetHash() : 0, kMask_All);
}

uint32_t GetLoadedTheme(uint32_t uLoadedType)
{
    // A type out of range answers as an empty slot does, so the array is never read past its end.
    return uLoadedType < kLoadedTypeCount ? g_Loaded[uLoadedType] : kThemeNothingLoaded;
}

HRESULT LoadPreviewBundles()
{
    // Example: the round's hold loads the bundles and makes the count 1, and the screen's makes it
    // 2. The first release brings it to 1 and unloads nothing; the second brings it to 0 and
    // unloads them.
    if (g_uPreviewHolds > 0) {
        ++g_uPreviewHolds;
        return S_OK;
    }
    if (!FindThemeResourceManager()) return E_FAIL;
    ThemeBundleLoad load;
    const uint32_t uCount = ResourceGroupMan::GetGroupCount(kResourceType_Theme);
    HRESULT hr = S_OK;
    for (uint32_t i = 0; i < uCount && XSUCCEEDED(hr); ++i) hr = load.Load(PreviewBundleOf(i));
    if (XSUCCEEDED(hr)) hr = load.Load(kCommonPreviewBundle);
    // The hold count is still 0 here, so after a failure nothing is held and the next call tries
    // the whole load again.
    if (XFAILED(hr)) {
        load.UndoAll();
        return E_FAIL;
    }
    g_uPreviewHolds = 1;
    // Only the first hold points the water reflection at this image. The unload does not put it
    // back; the next landscape load gives it the theme's own.
    LoadTexture("WaterRefection", "Reflection_RandomLandscape");
    return S_OK;
}

void UnloadPreviewBundles()
{
    if (g_uPreviewHolds > 0 && --g_uPreviewHolds > 0) return;
    const uint32_t uCount = ResourceGroupMan::GetGroupCount(kResourceType_Theme);
    // The names are read again from the theme groups, which must therefore be the same ones as at
    // the load.
    for (uint32_t i = 0; i < uCount; ++i) UnloadThemeBundle(PreviewBundleOf(i));
    UnloadThemeBundle(kCommonPreviewBundle);
}

HRESULT LoadFortBundles()
{
    // Leaves g_Loaded alone, so UnloadResources knows nothing of these bundles and the caller must
    // pair this with UnloadFortBundles. Either all of them stay loaded or, after a failure, none.
    ThemeBundleLoad load;
    const HRESULT hr = LoadFortBundlesWith(load);
    if (XFAILED(hr)) load.UndoAll();
    return hr;
}

void UnloadFortBundles()
{
    // The list is built again from the match, so the teams, alliances and forts must not have
    // changed since the load.
    for (const XString& bundle : FortSideBundles()) UnloadThemeBundle(bundle);
    UnloadThemeBundle(kFortGeneralBundle);
}

HRESULT LoadPlayableIntroBundle()
{
    ThemeBundleLoad load;
    // With a single bundle there is nothing to undo: a load that fails is never noted.
    return load.Load(kPlayableIntroBundle);
}

void UnloadPlayableIntroBundle()
{
    UnloadThemeBundle(kPlayableIntroBundle);
}

HRESULT LoadCampaignBundle()
{
    const XString bundle = CampaignBundleName();
    // Having no campaign bundle counts as success. A bundle that fails to load is answered to the
    // caller here, whereas LoadLandscapeBundles passes over it.
    if (bundle.IsEmpty()) return S_OK;
    ThemeBundleLoad load;
    return load.Load(bundle);
}

void UnloadCampaignBundle()
{
    const XString bundle = CampaignBundleName();
    if (!bundle.IsEmpty()) UnloadThemeBundle(bundle);
}

// ---- Textures and uniforms -------------------------------------------------------------------

void LoadTexture(const XString& texture, const XString& image)
{
    // The texture resource stays the same and only its image gets a new name. A resource that
    // cannot be found is passed over quietly; one that is not a bitmap, or has no texture or
    // image, is reported and left as it was.
    const QelPtr<IGameResourceDescriptor> pDescriptor = FindGameResourceDescriptor(texture.CStr());
    if (!pDescriptor) return;
    if (pDescriptor->GetType() != IGameResourceDescriptor::kType_Bitmap) {
        QelAssertFailed(__FILE__, __LINE__, "RequiredDescriptor::GetStaticType() == pOriginalDescriptor->GetType()");
        return;
    }
    IGameTexture* pTexture = pDescriptor->GetTexture();
    if (!pTexture) {
        QelAssertFailed(__FILE__, __LINE__, "pTexture");
        return;
    }
    IGameImage* pImage = pTexture->GetImage();
    if (!pImage) {
        QelAssertFailed(__FILE__, __LINE__, "pImage");
        return;
    }
    pImage->SetName(image.CStr());
    // The context keeps surfaces by image name: the texture is handed over again, and every proxy
    // texture takes its surface anew before it is next drawn.
    if (const QelPtr<IGameRenderContext> pContext = FindGameRenderContext()) {
        pContext->AddOrReplaceSurface(pTexture);
        pContext->MarkProxyTexturesChanged();
    }
}

void ResetSkylight()
{
    LoadTexture("ThemeSkylight", "Skylight_RandomLandscape");
}

void ResetColourAdjustGrid()
{
    LoadTexture("ColourAdjustGrid", "ColourAdjustGrid_Frontend");
}

void CreateWaterColourUniform(float r, float g, float b, float a)
{
    // The name must match the one in SetWaterColourUniform, which finds the uniform by it and has
    // no effect until it exists. The shadow colour's pair depends on its own name in the same way.
    CreateThemeColourUniform("ThemeWaterColour", r, g, b, a);
}

void CreateShadowColourUniform(float r, float g, float b, float a)
{
    CreateThemeColourUniform("Themeshadowcolour", r, g, b, a);
}

void SetWaterColourUniform(float r, float g, float b, float a)
{
    SetThemeColourUniform("ThemeWaterColour", r, g, b, a);
}

void SetShadowColourUniform(float r, float g, float b, float a)
{
    SetThemeColourUniform("Themeshadowcolour", r, g, b, a);
}

void ResetState()
{
    // Only forgets: no bundle is unloaded and no texture or uniform is reset. Anything still
    // loaded should be unloaded before this, because UnloadResources passes over a part whose slot
    // is empty.
    CacheTheme(nullptr, 0);
    for (uint32_t& uSlot : g_Loaded) uSlot = kThemeNothingLoaded;
    g_uPreviewHolds = 0;
}

}  // namespace ThemeMan
