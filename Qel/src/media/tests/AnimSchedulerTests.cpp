/*
 * Plays short clips through an XAnimScheduler and checks what reaches the animated transform, the
 * clip weights and the schedule itself. Each test builds a Schedule, which joins a transform
 * graph, a clip library, an instance attached to the graph and a scheduler set to that instance.
 * Play returns a handle, or -1 when it refuses, and changes the schedule at once; SetTime followed
 * by Update then carries weights and positions to the new time. The clock is whatever the test
 * sets, so nothing waits on real time.
 */
#include "AnimRuntimeSupport.h"

#include <gtest/gtest.h>

namespace {

using namespace MediaTest;

// Clips on A's Translate: C0, C1 and C2 hold x at 1, 2 and 3; C3 holds y at 4 (no conflict with
// the others); C4 moves x from 0 to 10 over its second; C5 lasts no time.
struct Schedule
{
    // The values double as clip indices, so they must keep the order in which the clips are given
    // to BuildClipLibrary.
    enum Clip : uint32_t { C0, C1, C2, C3, C4, C5 };

    TransformGraph g;
    QelPtr<XAnimClipLibrary> library;
    QelPtr<XAnimInstance> instance = NewAnimInstance();
    QelPtr<XAnimScheduler> scheduler = NewAnimScheduler();

    Schedule()
    {
        // Curves match attributes by position, x first and y second. The lambda leaves a default
        // curve in the y place and C3 does the reverse, so C3 shares no channel with the others.
        const auto x = [](XAnimCurve curve) { return std::vector<XAnimCurve>{curve, XAnimCurve{}}; };
        library = BuildClipLibrary("", {{"A", g.uTranslate, 0, kAnimAttrGroupCore}, {"A", g.uTranslate, 1, kAnimAttrGroupCore}},
                                   {{"C0", 1.0f, x(LinearCurve({{0.0f, 1.0f}, {1.0f, 1.0f}}))},
                                    {"C1", 1.0f, x(LinearCurve({{0.0f, 2.0f}, {1.0f, 2.0f}}))},
                                    {"C2", 1.0f, x(LinearCurve({{0.0f, 3.0f}, {1.0f, 3.0f}}))},
                                    {"C3", 1.0f, {XAnimCurve{}, LinearCurve({{0.0f, 4.0f}, {1.0f, 4.0f}})}},
                                    {"C4", 1.0f, x(LinearCurve({{0.0f, 0.0f}, {1.0f, 10.0f}}))},
                                    {"C5", 0.0f, x(LinearCurve({{0.0f, 5.0f}, {1.0f, 5.0f}}))}});
        library->Optimise();
        instance->SetClipLibrary(library);
        EXPECT_EQ(instance->Attach(g.root), S_OK);
        EXPECT_EQ(scheduler->SetInstance(instance), S_OK);
    }

    int Play(uint32_t uClip, bool bLoop, float fFadeIn = 0.0f, float fDelay = 0.0f)
    {
        return scheduler->Play(uClip, bLoop, false, fDelay, 1.0f, fFadeIn, false);
    }
    void At(float fTime) { ASSERT_EQ(scheduler->SetTime(fTime)->Update(), S_OK); }
    float Weight(uint32_t uClip) { return instance->GetClipState(uClip)->weight; }
    float X() const { return g.ta->GetTranslate().x; }
};

// Without a fade Play itself drops the conflicting clip: C0 has stopped and weighs 0 before any
// further Update. The Update that follows shows C1 at full weight and x at 2.
TEST(AnimScheduler, ConflictWithoutFadeReplacesAtOnce)
{
    Schedule s;
    const int nOld = s.Play(Schedule::C0, true);
    s.At(0.5f);
    EXPECT_EQ(s.X(), 1.0f);
    s.scheduler->SetTime(0.5f);
    const int nNew = s.Play(Schedule::C1, true);
    EXPECT_FALSE(s.scheduler->IsPlaying(nOld));
    EXPECT_EQ(s.Weight(Schedule::C0), 0.0f);
    s.At(0.5f);
    EXPECT_TRUE(s.scheduler->IsPlaying(nNew));
    EXPECT_EQ(s.Weight(Schedule::C1), 1.0f);
    EXPECT_EQ(s.X(), 2.0f);
}

// The times and fades are exact in binary, so floats can be compared with EXPECT_EQ. Half-way
// through the first fade x is 0.5 * 1 + 0.5 * 2 = 1.5.
TEST(AnimScheduler, CrossFadesKeepTheSharedWeightAtOne)
{
    Schedule s;
    s.scheduler->SetTime(10.0f);
    const int nA = s.Play(Schedule::C0, true);
    s.At(10.0f);
    const int nB = s.Play(Schedule::C1, true, 0.5f);
    s.At(10.25f);
    EXPECT_EQ(s.Weight(Schedule::C0), 0.5f);
    EXPECT_EQ(s.Weight(Schedule::C1), 0.5f);
    EXPECT_EQ(s.X(), 1.5f);

    // A third conflicting play half-way: B fades out from where it stands, ending with C's fade-in.
    const int nC = s.Play(Schedule::C2, true, 0.5f);
    s.At(10.25f);
    EXPECT_EQ(s.Weight(Schedule::C1), 0.5f);
    EXPECT_EQ(s.Weight(Schedule::C2), 0.0f);
    s.At(10.5f);
    EXPECT_FALSE(s.scheduler->IsPlaying(nA));
    // A's fade has ended, so B and C share the weight; the sum is checked, not the split.
    EXPECT_EQ(s.Weight(Schedule::C1) + s.Weight(Schedule::C2), 1.0f);
    s.At(10.75f);
    EXPECT_FALSE(s.scheduler->IsPlaying(nB));
    EXPECT_EQ(s.Weight(Schedule::C2), 1.0f);
    EXPECT_TRUE(s.scheduler->IsPlaying(nC));
    EXPECT_EQ(s.X(), 3.0f);
}

TEST(AnimScheduler, PlainCrossFadeEndsWithTheNewClipAlone)
{
    Schedule s;
    s.scheduler->SetTime(10.0f);
    const int nA = s.Play(Schedule::C0, true);
    s.At(10.0f);
    s.Play(Schedule::C1, true, 0.5f);
    s.At(10.5f);
    EXPECT_FALSE(s.scheduler->IsScheduled(nA));
    EXPECT_EQ(s.Weight(Schedule::C0), 0.0f);
    EXPECT_EQ(s.Weight(Schedule::C1), 1.0f);
}

TEST(AnimScheduler, EndsAndLoopsFollowTheClock)
{
    Schedule s;
    // A clip that ends while the clock jumps past it is left on its last keys.
    const int nOnce = s.Play(Schedule::C4, false);
    s.At(0.1f);
    s.At(5.0f);
    EXPECT_FALSE(s.scheduler->IsScheduled(nOnce));
    EXPECT_EQ(s.X(), 10.0f);
    EXPECT_EQ(s.Weight(Schedule::C4), 0.0f);

    // A loop moves on by whole periods however long the pause.
    s.Play(Schedule::C4, true);
    // Played with the clock at 5, the loop has run 995.25 s here. Dropping 995 whole periods
    // leaves 0.25 s, where C4's x is 2.5; the state's offset must absorb those periods to keep the
    // clip time below 1.
    s.At(1000.25f);
    EXPECT_FLOAT_EQ(s.X(), 2.5f);
    const AnimClipState* pState = s.instance->GetClipState(Schedule::C4);
    const float fLocal = pState->rate * 1000.25f + pState->offset;
    EXPECT_GE(fLocal, 0.0f);
    EXPECT_LT(fLocal, 1.0f);
}

// C0 moves x and C3 moves y, so neither has anything to fade against and the fade-in is skipped:
// both weigh 1 at 0.1 s, where a 0.5 s fade would stand at 0.2.
TEST(AnimScheduler, DisjointClipsPlayTogetherAtFullWeight)
{
    Schedule s;
    s.Play(Schedule::C0, true, 0.5f);
    s.Play(Schedule::C3, true, 0.5f);
    s.At(0.1f);
    EXPECT_EQ(s.Weight(Schedule::C0), 1.0f);
    EXPECT_EQ(s.Weight(Schedule::C3), 1.0f);
    EXPECT_EQ(s.X(), 1.0f);
    EXPECT_EQ(s.g.ta->GetTranslate().y, 4.0f);
}

TEST(AnimScheduler, RemainingTimeQueueAndStop)
{
    Schedule s;
    float fLeft = -1.0f;
    EXPECT_TRUE(s.scheduler->GetRemainingTime(&fLeft));
    EXPECT_EQ(fLeft, 0.0f);
    s.Play(Schedule::C0, false);
    const int nQueued = s.Play(Schedule::C3, false, 0.0f, 2.0f);
    EXPECT_TRUE(s.scheduler->IsScheduled(nQueued));
    EXPECT_FALSE(s.scheduler->IsPlaying(nQueued));
    EXPECT_TRUE(s.scheduler->GetRemainingTime(&fLeft));
    // C0 ends at 1, but C3 waits 2 s and then lasts 1 s, so the schedule runs to 3.
    EXPECT_EQ(fLeft, 3.0f);
    // After everything scheduled: starts at 3.
    const int nAfter = s.Play(Schedule::C1, false, 0.0f, -1.0f);
    EXPECT_EQ(s.scheduler->FindAnim(nAfter)->fStart, 3.0f);

    const int nLoop = s.Play(Schedule::C2, true, 0.0f, 5.0f);
    // A loop has no end, so there is no remaining time to give, and a play queued after everything
    // (delay -1) is refused.
    EXPECT_FALSE(s.scheduler->GetRemainingTime(&fLeft));
    EXPECT_EQ(s.Play(Schedule::C1, false, 0.0f, -1.0f), -1);
    EXPECT_FALSE(s.scheduler->GetAnimRemainingTime(nLoop, &fLeft));

    s.At(0.5f);
    EXPECT_EQ(s.Weight(Schedule::C0), 1.0f);
    EXPECT_FALSE(s.scheduler->Stop(-1));
    for (uint32_t c = Schedule::C0; c <= Schedule::C5; ++c) EXPECT_EQ(s.Weight(c), 0.0f);
    EXPECT_FALSE(s.scheduler->IsScheduled(nQueued));
    EXPECT_TRUE(s.scheduler->GetRemainingTime(&fLeft));
}

TEST(AnimScheduler, HandlesWrapAfter65535)
{
    Schedule s;
    // Handles count up from 0, so these plays use 0 to 65534 and the next two get 65535 and 0. The
    // Stop(-2) calls on the way do not set the count back.
    for (int n = 0; n < 65535; ++n) {
        s.Play(Schedule::C0, false, 0.0f, 1.0f);
        if (n % 1024 == 0) s.scheduler->Stop(-2);
    }
    EXPECT_EQ(s.Play(Schedule::C0, false, 0.0f, 1.0f), 65535);
    EXPECT_EQ(s.Play(Schedule::C0, false, 0.0f, 1.0f), 0);
}

// The library holds clips 0 to 5, so 6 is the first index beyond it, and 1024 is the first number
// that needs an eleventh bit. A speed of 0 or a clip of no length leaves a loop without a usable
// period.
TEST(AnimScheduler, RefusesPlaysItCannotTime)
{
    Schedule s;
    const struct
    {
        const char* pszCase;
        uint32_t uClip;
        float fSpeed;
    } cases[] = {
        {"clip beyond the library", 6, 1.0f},
        {"clip id beyond ten bits", 1024, 1.0f},
        {"speed 0", Schedule::C0, 0.0f},
        {"negative speed", Schedule::C0, -2.0f},
        {"clip of no length", Schedule::C5, 1.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszCase);
        EXPECT_EQ(s.scheduler->Play(c.uClip, true, false, 0.0f, c.fSpeed, 0.0f, false), -1);
    }
    EXPECT_EQ(s.scheduler->SetInstance(nullptr), E_INVALIDARG);
    QelPtr<XAnimScheduler> pLone = NewAnimScheduler();
    EXPECT_EQ(pLone->Update(), E_FAIL);
    EXPECT_EQ(pLone->Play(0, false, false, 0.0f, 1.0f, 0.0f, false), -1);
}

}  // namespace
