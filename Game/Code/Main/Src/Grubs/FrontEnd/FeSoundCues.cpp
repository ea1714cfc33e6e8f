/*
 * Maps cue and group indices onto fixed tables of sound paths and hands those paths to the sound
 * managers. The name lookups answer null for an index beyond their table, while playing reports
 * it. Loading and unloading walk the same group table, so each group loaded here has a matching
 * release.
 */
#include "Grubs/FrontEnd/FeSoundCues.h"

#include "Grubs/Sound/SoundMan.h"
#include "Grubs/Sound/SoundResourceMan.h"

#include "XBase/QelAssert.h"

namespace {

// The position is the cue's index, so the order must follow FeSoundCue: index 8, the last of the
// third row, is kFeCue_Reject. An initialiser list that is too short still compiles and leaves
// null names at the end.
constexpr const char* kFeCueNames[kFeCueCount] = {
    "Fracas/Frontend/FE_ScreenIn",  "Fracas/Frontend/FE_ScreenOut",      "Fracas/Frontend/FE_MenuIn",
    "Fracas/Frontend/FE_MenuOut",   "Fracas/Frontend/FE_Select",         "Fracas/Frontend/FE_Back",
    "Fracas/Frontend/FE_Shift",     "Fracas/Frontend/FE_HighlightShift", "Fracas/Frontend/FE_Reject",
    "Fracas/HUD/WP_Open",           "Fracas/HUD/WP_Close",               "Fracas/HUD/WP_Shift",
    "Fracas/Frontend/FE_MapIn",     "Fracas/Frontend/FE_MapOut",         "Fracas/Frontend/FE_Back",
};

constexpr const char* kFeSoundGroups[kFeSoundGroupCount] = {"Fracas/Frontend", "Fracas/Narrator/MenuText",
                                                            "Fracas/Narrator/Barrage/Briefs"};

// The sound resource manager's load priority for groups that stay while the front end runs.
constexpr uint32_t kFeGroupLoadMode = 6;

}  // namespace

const char* FeGetSoundCueName(uint32_t uCue)
{
    return uCue < kFeCueCount ? kFeCueNames[uCue] : nullptr;
}

void FePlaySoundCue(uint32_t uCue)
{
    if (!(uCue < kFeCueCount)) {
        QelAssertFailed(__FILE__, __LINE__, "uCue < kFeCueCount");
        return;
    }
    SoundMan::PlayAtTurnPosition(kFeCueNames[uCue]);
}

const char* FeGetSoundGroupName(uint32_t uGroup)
{
    return uGroup < kFeSoundGroupCount ? kFeSoundGroups[uGroup] : nullptr;
}

void FeLoadSoundGroups()
{
    SoundResourceMan* pResources = SoundResourceMan::GetInstance();
    if (!pResources) return;
    for (const char* pszGroup : kFeSoundGroups) pResources->LoadGroup(pszGroup, kFeGroupLoadMode);
}

void FeUnloadSoundGroups()
{
    SoundResourceMan* pResources = SoundResourceMan::GetInstance();
    if (!pResources) return;
    for (const char* pszGroup : kFeSoundGroups) pResources->UnloadGroup(pszGroup);
}
