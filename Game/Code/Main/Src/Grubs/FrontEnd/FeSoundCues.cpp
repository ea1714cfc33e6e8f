#include "Grubs/FrontEnd/FeSoundCues.h"

#include "Grubs/Game/GameHooks.h"
#include "Grubs/Sound/IGameSound.h"

#include "XBase/QelAssert.h"

namespace {

constexpr const char* kFeCueNames[kFeCueCount] = {
    "Fracas/Frontend/FE_ScreenIn",  "Fracas/Frontend/FE_ScreenOut",      "Fracas/Frontend/FE_MenuIn",
    "Fracas/Frontend/FE_MenuOut",   "Fracas/Frontend/FE_Select",         "Fracas/Frontend/FE_Back",
    "Fracas/Frontend/FE_Shift",     "Fracas/Frontend/FE_HighlightShift", "Fracas/Frontend/FE_Reject",
    "Fracas/HUD/WP_Open",           "Fracas/HUD/WP_Close",               "Fracas/HUD/WP_Shift",
    "Fracas/Frontend/FE_MapIn",     "Fracas/Frontend/FE_MapOut",         "Fracas/Frontend/FE_Back",
};

constexpr const char* kFeSoundGroups[kFeSoundGroupCount] = {"Fracas/Frontend", "Fracas/Narrator/MenuText",
                                                            "Fracas/Narrator/Barrage/Briefs"};

// The sound resource manager's load mode for groups that stay while the front end runs.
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
    if (const QelPtr<IGameSoundMan> pSounds = FindGameSoundMan()) pSounds->PlayAtTurnPosition(kFeCueNames[uCue]);
}

const char* FeGetSoundGroupName(uint32_t uGroup)
{
    return uGroup < kFeSoundGroupCount ? kFeSoundGroups[uGroup] : nullptr;
}

void FeLoadSoundGroups()
{
    const auto pfnLoad = GetGameHooks().pfnLoadSoundGroup;
    if (!pfnLoad) return;
    for (const char* pszGroup : kFeSoundGroups) pfnLoad(pszGroup, kFeGroupLoadMode);
}

void FeUnloadSoundGroups()
{
    const auto pfnUnload = GetGameHooks().pfnUnloadSoundGroup;
    if (!pfnUnload) return;
    for (const char* pszGroup : kFeSoundGroups) pfnUnload(pszGroup);
}
