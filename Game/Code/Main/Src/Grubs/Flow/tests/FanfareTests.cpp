// The fanfare: its eight fireworks and sound, launches placed from the graphical generator only,
// the launch gap, and a full pool that launches nothing.

#include "Grubs/tests/ParticleEffectTestSupport.h"
#include "Grubs/tests/SoundTestSupport.h"

#include "Grubs/Flow/Fanfare.h"
#include "Grubs/Game/BaseParticleEffect.h"

#include "XBase/RandomGenerator.h"
#include "app/TaskManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace GrubsTest {
namespace {

using Log = std::vector<std::string>;

// Compares the state itself instead of a drawn number, so the check takes nothing from either
// generator. Two equal states give the same draws from here on.
bool SameState(const RandomGenerator& a, const RandomGenerator& b)
{
    for (int i = 0; i < 4; ++i)
        if (a.GetWord(i) != b.GetWord(i)) return false;
    return a.GetIndex() == b.GetIndex() && a.GetStirCountdown() == b.GetStirCountdown();
}

// The five firework resources (timed effects of 10 s), the effect and sound classes the fanfare
// makes by identifier, and an engine task manager for the generators.
class FanfareTest : public ParticleEffectResourceTest
{
protected:
    void SetUp() override
    {
        ParticleEffectResourceTest::SetUp();
        std::vector<QelPtr<XMeshDescriptor>> descriptors;
        // Each effect lasts 10 s, which is what makes a launch at 99 ms end at 10099 ms in the
        // placement test.
        for (const char* pszName :
             {"FireworksFX", "FireworksBang0FX", "FireworksBang1FX", "FireworksBang2FX", "FireworksBang3FX"})
            descriptors.push_back(Describe(pszName, CurrentEffect(10.0f, {{false, 10.0f}})));
        LoadBundle("Fireworks", descriptors);
        Qelmo::Get()->RegisterClass(&BaseParticleEffect::c_class);
        sound = std::make_unique<GrubsTest::SoundTestScope>(
            std::vector<GrubsTest::SoundTestEvent>{{"Fracas/Weapons/Fireworks", 0, true}});
        tasks = new TaskManager();
        // Fixed seeds make the launches repeatable. The two generators are seeded apart so that a
        // draw from the wrong one shows up as a changed state.
        tasks->SeedGraphicalRandom(77);
        tasks->SeedLogicalRandom(5);
        root = MakeRoot();
    }

    void TearDown() override
    {
        // The fanfare is static and would outlive the test, so it goes first, while the parent,
        // the task manager and the sound scope that its objects use still exist.
        Fanfare::Release();
        root = nullptr;
        tasks = nullptr;
        sound.reset();
        Qelmo::Get()->UnregisterClass(&BaseParticleEffect::c_class);
        ParticleEffectResourceTest::TearDown();
    }

    // Steps the game until its clock reaches or passes uMs, so it can overshoot by part of a step.
    // A request for 99 lands exactly on 99, as the start time checked below shows.
    void RunTo(uint32_t uMs)
    {
        while (taskMan->GetGameClock() < uMs) taskMan->LogicalUpdate(0);
    }

    // The launch the fanfare makes next, drawn from a copy of the graphical generator.
    struct Launch
    {
        // fTilt is compared with the third orientation value, in radians. uGap is the time in
        // milliseconds from this launch to the next launch time.
        float fX, fY, fTilt;
        uint32_t uGap;
    };
    // Works on a copy, so the real generator stays where it is. Call it before the Update that
    // launches, because that Update moves the generator on. The draws must come in the fanfare's
    // own order: x, y, tilt, a rocket's height, then the gap.
    Launch Expected(bool bRocket) const
    {
        RandomGenerator generator = tasks->GetGraphicalRandomState();
        const auto unit = [&generator] { return TaskManager::ToUnitFloat(generator.Next()); };
        Launch launch{};
        // A draw of 0 gives -130, 0.5 gives 0, and the span ends at 130. The height below runs
        // from -75 to 75 in the same way.
        launch.fX = unit() * 260.0f - 130.0f;
        launch.fY = unit() * 150.0f - 75.0f;
        // The tilt spans 27 degrees to either side. It is drawn for a bang too, although a bang
        // stays upright; without this draw the gap would be computed from the wrong number.
        launch.fTilt = unit() * 0.9424779f - 0.47123894f;
        // A rocket's height replaces the one drawn above and lies between 50 and 100. The earlier
        // draw still counts as used.
        if (bRocket) launch.fY = unit() * 50.0f + 50.0f;
        // The gap is 250 ms plus a share of 400 ms set by the last draw.
        launch.uGap = TaskManager::ScaleBelow(unit(), 400) + 250;
        return launch;
    }

    std::unique_ptr<GrubsTest::SoundTestScope> sound;
    QelPtr<TaskManager> tasks;
    QelPtr<Recorder> root;
};

TEST_F(FanfareTest, StartMakesEightFireworksUnderTheParentAndTheSoundPlaysOnce)
{
    Fanfare::Start(root);
    EXPECT_TRUE(Fanfare::IsActive());
    // Eight effects share five resources in turn: effect 5 is FireworksFX again and effect 7 is
    // FireworksBang1FX. The rockets are the two that use FireworksFX, 0 and 5.
    const char* const kNames[] = {"FireworksFX",      "FireworksBang0FX", "FireworksBang1FX", "FireworksBang2FX",
                                  "FireworksBang3FX", "FireworksFX",      "FireworksBang0FX", "FireworksBang1FX"};
    TaskObject* pChild = root->GetFirstChild();
    for (uint32_t i = 0; i < Fanfare::kEffectCount; ++i) {
        BaseParticleEffect* pEffect = Fanfare::GetEffect(i);
        ASSERT_NE(pEffect, nullptr) << i;
        EXPECT_STREQ(pEffect->GetLive().m_Name, kNames[i]) << i;
        EXPECT_TRUE(pEffect->IsFlagSet(BaseParticleEffect::kFlag_Enabled)) << i;
        EXPECT_EQ(Fanfare::IsRocket(i), i == 0 || i == 5) << i;
        EXPECT_EQ(pChild, pEffect) << "in the tree under the parent, in order";
        pChild = pChild ? pChild->GetNextSibling() : nullptr;
    }
    BaseSound* pSound = Fanfare::GetSound();
    ASSERT_NE(pSound, nullptr);
    EXPECT_STREQ(pSound->GetSoundId(), "Fracas/Weapons/Fireworks");

    Fanfare::Update();
    EXPECT_FALSE(pSound->IsPlaying()) << "nothing before it is enabled";
    Fanfare::Enable(true);
    // The second Update would start the sound again if the fanfare did not remember having played
    // it; the count must stay at 1.
    Fanfare::Update();
    Fanfare::Update();
    EXPECT_TRUE(pSound->IsPlaying());
    EXPECT_EQ(sound->Count("Fracas/Weapons/Fireworks"), 1u) << "once";
    Fanfare::Stop();
    EXPECT_FALSE(Fanfare::IsEnabled());
    EXPECT_FALSE(pSound->IsPlaying());
    EXPECT_EQ(sound->Count("Fracas/Weapons/Fireworks"), 0u) << "stopped at once, the instance let go";
}

TEST_F(FanfareTest, LaunchesArePlacedFromTheGraphicalGeneratorOnly)
{
    Fanfare::Start(root);
    Fanfare::Enable(true);
    RunTo(99);
    // Taken before the first launch, so the comparison at the end covers both launches.
    const RandomGenerator logical = tasks->GetLogicalRandomState();

    // Effect 0 is a rocket: its height is a fourth draw and it is tilted.
    const Launch rocket = Expected(true);
    Fanfare::Update();
    const BaseParticleEffectLive& first = Fanfare::GetEffect(0)->GetLive();
    EXPECT_FLOAT_EQ(first.m_Position[0], rocket.fX);
    EXPECT_FLOAT_EQ(first.m_Position[1], rocket.fY);
    EXPECT_FLOAT_EQ(first.m_Orientation[2], rocket.fTilt);
    EXPECT_EQ(first.m_StartTime, 99);
    EXPECT_EQ(first.m_EndTime, 10099);
    EXPECT_EQ(Fanfare::GetNextLaunchTime(), 99 + rocket.uGap);

    // Nothing before the next launch time; then effect 1, a bang, upright.
    Fanfare::Update();
    EXPECT_EQ(Fanfare::GetEffect(1)->GetLive().m_StartTime, -1);
    RunTo(Fanfare::GetNextLaunchTime());
    // Drawn from the state the rocket left behind, so it also proves that the rocket used exactly
    // five draws.
    const Launch bang = Expected(false);
    Fanfare::Update();
    const BaseParticleEffectLive& second = Fanfare::GetEffect(1)->GetLive();
    EXPECT_FLOAT_EQ(second.m_Position[0], bang.fX);
    EXPECT_FLOAT_EQ(second.m_Position[1], bang.fY);
    EXPECT_FLOAT_EQ(second.m_Orientation[2], 0.0f);

    EXPECT_TRUE(SameState(tasks->GetLogicalRandomState(), logical)) << "the logical generator is never drawn from";
}

TEST_F(FanfareTest, WithEveryFireworkBurningNothingLaunchesAndTheNextTimeStays)
{
    Fanfare::Start(root);
    Fanfare::Enable(true);
    // Seven gaps of at most about 650 ms come to roughly 4.6 s, plus the rounding to whole steps,
    // so the first firework is still burning when the eighth starts.
    for (uint32_t i = 0; i < Fanfare::kEffectCount; ++i) {
        RunTo(Fanfare::GetNextLaunchTime());
        Fanfare::Update();
    }
    for (uint32_t i = 0; i < Fanfare::kEffectCount; ++i)
        ASSERT_GT(Fanfare::GetEffect(i)->GetLive().m_EndTime, static_cast<int32_t>(taskMan->GetGameClock()))
            << "all burning: eight launches fit in 10 s";
    // Brings the clock to a time when a launch is due, so that only the full pool can hold it
    // back.
    RunTo(Fanfare::GetNextLaunchTime());
    const uint32_t uNext = Fanfare::GetNextLaunchTime();
    const RandomGenerator graphical = tasks->GetGraphicalRandomState();
    Fanfare::Update();
    EXPECT_EQ(Fanfare::GetNextLaunchTime(), uNext);
    EXPECT_TRUE(SameState(tasks->GetGraphicalRandomState(), graphical)) << "nothing drawn either";

    Fanfare::Release();
    EXPECT_FALSE(Fanfare::IsActive());
    EXPECT_EQ(Fanfare::GetEffect(0), nullptr);
}

}  // namespace
}  // namespace GrubsTest
