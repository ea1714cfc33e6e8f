// The front end's interface cues.

#include "Grubs/FrontEnd/tests/FeTestSupport.h"

#include "Grubs/FrontEnd/FeSoundCues.h"

namespace FeTest {
namespace {

using FeSoundCuesTest = FrontEndTest;

TEST_F(FeSoundCuesTest, TheTablePlaysItsCuesByIndexAndAnIndexBeyondItNothing)
{
    FeLoadSoundGroups();
    // Two indices may share one sound: kFeCue_Back and kFeCue_Back2 both play FE_Back.
    const std::pair<uint32_t, const char*> cues[] = {
        {kFeCue_ScreenIn, "Fracas/Frontend/FE_ScreenIn"}, {kFeCue_Back, "Fracas/Frontend/FE_Back"},
        {kFeCue_Reject, "Fracas/Frontend/FE_Reject"},     {kFeCue_WeaponPanelShift, "Fracas/HUD/WP_Shift"},
        {kFeCue_Back2, "Fracas/Frontend/FE_Back"},
    };
    for (const auto& [uCue, pszName] : cues) {
        FePlaySoundCue(uCue);
        // Reading the sounds also empties them, so each cue is compared alone.
        EXPECT_EQ(Sounds(), std::vector<std::string>{pszName}) << uCue;
    }
    // The count is the first index past the table. It is reported and plays nothing.
    FePlaySoundCue(kFeCueCount);
    EXPECT_TRUE(Sounds().empty());
    EXPECT_EQ(TakeConditions(), std::vector<std::string>{"uCue < kFeCueCount"});
    // Asked after the conditions were taken, so the empty check at the end covers this call too: a
    // name lookup past the table gives null without a report.
    EXPECT_EQ(FeGetSoundCueName(kFeCueCount), nullptr);

    // Without the game's sound nothing plays or loads, and nothing is reported.
    sound.reset();
    FeLoadSoundGroups();
    FePlaySoundCue(kFeCue_Select);
    FeUnloadSoundGroups();
    EXPECT_TRUE(TakeConditions().empty());
}

}  // namespace
}  // namespace FeTest
