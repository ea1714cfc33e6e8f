#pragma once
// The theme manager: everything about the look, sound and physical flavour of the current
// landscape. Themes are resource groups of the kind Theme, passed everywhere as the
// QelScript::HashName of their group name (0: no theme); their keys lie in the group's "Theme"
// block. ThemeMan has no object: its operations work on the resource groups and a small module
// state, the cached current theme and the hash of the theme whose resources of each type (the
// landscape's bundles and textures, the music, the sounds) are loaded.
//
// The current theme is the landscape editor's while an editor is enabled, else the current land
// data's (GameHooks). Every key reader finds it first and re-reads its key from the tree; with no
// theme each reader answers its default (after the report "No Theme Descriptions have been
// loaded!"). A required key that is missing is reported and gives the default.
//
// Main thread only.

#include "QelScript/Datum.h"
#include "XBase/QelTypes.h"
#include "XBase/XString.h"
#include "XMath/XColor.h"

#include <cstdint>

class UserTeamData;

// A theme as the front end and the editors show it. Texts point into the group's tree.
struct ThemeInfo
{
    const char* GroupName = nullptr;
    uint32_t NameHash = 0;
    const char* FrontendResource = nullptr;
    const char* MappedPath = nullptr;
    const char* DrawingResource = nullptr;
    const char* PreviewBorder = nullptr;
    uint32_t GroupIndex = 0;
    const char* Title = nullptr;
};

namespace ThemeMan {

// The loaded-resource slots, and their bits in a resource mask (0x2 has no effect).
enum eLoadedType : uint32_t
{
    kLoadedType_Landscape = 0,  // mask 0x1: bundles, landscape textures, textures and uniforms
    kLoadedType_Music = 2,      // mask 0x4
    kLoadedType_Sound = 3,      // mask 0x8: ambient and physics sound groups
    kLoadedTypeCount = 5,
};
inline constexpr uint32_t kMask_Landscape = 0x1;
inline constexpr uint32_t kMask_Music = 0x4;
inline constexpr uint32_t kMask_Sound = 0x8;
inline constexpr uint32_t kMask_All = 0xFFFFFFFF;

// ---- Lookup ----------------------------------------------------------------------------------
// The current theme's group, or null.
const QelScript::Datum* FindTheme();
// The current theme's group name ("" without a theme).
const char* GetThemeName();
// The hash of a theme drawn with the graphical generator; 0 without themes.
uint32_t PickRandomTheme();
// Appends every theme's hash, in table order, to the team set-up's theme list.
void AddAllThemes(UserTeamData& team);
// E_FAIL (after the table's report) for an index beyond the themes.
HRESULT GetThemeInfo(ThemeInfo& info, uint32_t uGroupIndex);
// E_FAIL with the record cleared for an unknown theme.
HRESULT GetThemeInfoByName(const char* pszName, ThemeInfo& info);
HRESULT GetThemeInfoByHash(uint32_t uThemeHash, ThemeInfo& info);

// ---- Keys of the current theme ---------------------------------------------------------------
const QelScript::Datum* GetPhysicsObjects();  // "Physics.Objects"
const QelScript::Datum* GetDofTweaks();       // "Dof"
XString GetLandscapeDrownParticle();
XString GetCrustMappedPath();
XString GetBarrierType();
// Both require the theme's sounds to be loaded (reported otherwise; the text is still given).
XString GetIntroTrack();
XString GetAmbientTrack();
bool IsCloudBarrier();
float GetForegroundUniform();
float GetFastShaderColourScale();  // 1.7 when missing or without a theme
float GetWindParticleTilt();       // 1.0 when missing
uint32_t GetNativeWidth();         // 2048 when missing
uint32_t GetNativeHeight();        // 1024 when missing
uint32_t GetWindParticleGap();     // 7000 when missing; kept within 1000 to 7000
uint32_t GetMaxWindParticles();    // 3 when missing; at most 20
bool GetWindParticleSolid();       // true when missing
XColor4ub GetDynamicWaterColour();
XColor4ub GetBackgroundColour();
XColor4ub GetThemeColour();
// Components divided by 255.
XColor4f GetWaterColour();
XColor4f GetShadowColour();
void GetLandscapeColours(XColor4f& top, XColor4f& bottom);

// ---- Resources -------------------------------------------------------------------------------
// Loads the parts of the mask for the theme and makes it the cached theme; a part already loaded
// for that theme is left alone. A part loaded for another theme is unloaded under that theme's
// names first. The colour uniforms are refreshed from the current theme whatever the mask.
// E_FAIL for an unknown theme (nothing changes) or a failed bundle load (what this call loaded
// is unloaded again and the slot stays empty).
HRESULT LoadResources(uint32_t uMask, uint32_t uThemeHash);
// Unloads the parts of the mask that are loaded, with the names of the given theme.
void UnloadResources(uint32_t uThemeHash, uint32_t uMask);
HRESULT LoadCurrentTheme(uint32_t uMask);
void UnloadCurrentTheme();
// The hash of the theme whose resources of that type are loaded; HashName("") when none are.
uint32_t GetLoadedTheme(uint32_t uLoadedType);

// Every theme's preview bundle and "bundles:/CommonPreview.bdl", held by each caller until its
// unload: the first hold loads them (a failed load unloads what it loaded and holds nothing), the
// last hold's unload unloads them; an unload without a hold unloads them all the same.
HRESULT LoadPreviewBundles();
void UnloadPreviewBundles();
// "bundles:/<game name>.bdl" for the side that holds team 0, "..._R.bdl" for the others, then
// "bundles:/FortGeneral.bdl".
HRESULT LoadFortBundles();
void UnloadFortBundles();
HRESULT LoadPlayableIntroBundle();
void UnloadPlayableIntroBundle();
// The match's campaign mission's "LandscapeTextures" bundle; 0 when there is none.
HRESULT LoadCampaignBundle();
void UnloadCampaignBundle();

// ---- Textures and uniforms -------------------------------------------------------------------
// Points the named texture at the image and has the render context take it again.
void LoadTexture(const XString& texture, const XString& image);
void ResetSkylight();
void ResetColourAdjustGrid();
void CreateWaterColourUniform(float r, float g, float b, float a);
void CreateShadowColourUniform(float r, float g, float b, float a);
void SetWaterColourUniform(float r, float g, float b, float a);
void SetShadowColourUniform(float r, float g, float b, float a);

// Back to the start: no cached theme, nothing loaded (a restart of the game's content).
void ResetState();

}  // namespace ThemeMan
