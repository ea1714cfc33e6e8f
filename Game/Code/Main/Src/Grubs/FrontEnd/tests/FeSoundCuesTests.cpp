// The front end's interface cues.

#include "Grubs/FrontEnd/tests/FeTestSupport.h"

#include "Grubs/FrontEnd/FeSoundCues.h"

namespace FeTest {
namespace {

using FeSoundCuesTest = FrontEndTest;

TEST_F(FeSoundCuesTest, TheTablePlaysItsCuesByIndexAndAnIndexBeyondItNothing)
{
    const std::pair<uint32_t, const char*> cues[] = {
        {kFeCue_ScreenIn, "Fracas/Frontend/FE_ScreenIn"}, {kFeCue_Back, "Fracas/Frontend/FE_Back"},
        {kFeCue_Reject, "Fracas/Frontend/FE_Reject"},     {kFeCue_WeaponPanelShift, "Fracas/HUD/WP_Shift"},
        {kFeCue_Back2, "Fracas/Frontend/FE_Back"},
    };
    for (const auto& [uCue, pszName] : cues) {
        CallLog().clear();
        FePlaySoundCue(uCue);
        EXPECT_EQ(CallLog(), std::vector<std::string>{std::string("turn sound ") + pszName}) << uCue;
    }
    CallLog().clear();
    FePlaySoundCue(kFeCueCount);
    EXPECT_TRUE(CallLog().empty());
    EXPECT_EQ(TakeConditions(), std::vector<std::string>{"uCue < kFeCueCount"});
    EXPECT_EQ(FeGetSoundCueName(kFeCueCount), nullptr);

    // Without a sound manager nothing plays, and nothing is reported.
    Qelmo::Get()->RevokeInstance(IID_IGameSoundMan, static_cast<IGameSoundMan*>(sounds));
    FePlaySoundCue(kFeCue_Select);
    Qelmo::Get()->RegisterInstance(IID_IGameSoundMan, static_cast<IGameSoundMan*>(sounds));
    EXPECT_TRUE(CallLog().empty());
    EXPECT_TRUE(TakeConditions().empty());
}

}  // namespace
}  // namespace FeTest
