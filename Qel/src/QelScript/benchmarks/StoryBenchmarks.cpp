// Speed of the rule grammar on the game's own grammar: the statistics of one creature, one
// explosion with its pushes, and the building of stories word by word.

#include "QelScript/Datum.h"
#include "QelScript/StoryArchive.h"
#include "QelScript/StoryAtomPool.h"
#include "QelScript/StoryCompiler.h"
#include "QelScript/StoryFunctions.h"
#include "QelScript/StoryGrammar.h"
#include "QelScript/StoryLexicon.h"
#include "QelScript/StoryReader.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

namespace {

// The size is repeated in BM_CreatureStatistics as the length of its array and its loop bound. A
// list shorter than 70 would still compile, but would end in null names that the loop passes to
// Query.
const char* const kCreatureKeywords[70] = {
    "GrubScale", "WalkSpeed", "Mass", "DefaultHealthMultiplier", "DefaultResurrectedHealth", "RetreatTimeModifier",
    "JumpX", "JumpY", "BackflipXCap", "BackflipX", "BackflipY", "MaxFallDamageAmount", "MinImpactDamageVelocity",
    "MaxImpactDamageVelocity", "JetpackFuelMultiplier", "CollisionBoxWidth", "CollisionBoxHeight", "TurnDelay",
    "JumpDelay", "GrubJumpingRestitution", "GrubRestitution", "StepUpHeight", "StepUpHeightLookAheadMultiplier",
    "JumpAfterTouch", "BackflipAfterTouch", "Elasticity", "GrubPushY", "Max-Walkable-Slope", "Friction", "Drag",
    "GrubInteractionRadius", "UnderwaterFriction", "MinWaterDislodgeFlow", "WaterFlowCoefficient", "WaterPushForceCap",
    "PushWaterCoefficient", "NumGrappleRopeSwings", "GrappleRopeAutoHopX", "GrappleRopeAutoHopY",
    "GrappleRopeAutoHopAfterTouch", "GrappleRopeAutoHopDelay", "JetPackManoeuverabilityMultiplier",
    "ParachuteManoeuverabilityMultiplier", "BlowtorchDurationMultiplier", "DrillDurationMultiplier",
    "RecoverMaxVerticalAngle", "RecoverMinImpactSpeed", "StableThresholdSpeed", "SlideMaxSlideableSlope",
    "SlideMinDeceleration", "SlideMaxDeceleration", "SlideMaxSlopeForSlowDown", "SlideMaxSlideDuration",
    "SlideMinSlideSpeed", "SlideMaxSlideSpeed", "SlideInitialSpeedMultiplier", "SlideInitialSpeedMultiplierFromRope",
    "SlideMinImpactSpeedFromRope", "SlideMaxImpactSpeed", "SlideMaxImpactAngle", "SlidingFriction", "SlidingDrag",
    "SlidingMass", "SlidingFrictionRampUpTime", "GrubAngle", "WalkAnimSpeedTweak", "WalkAnimThrustTweak",
    "CrushThreshold", "CrushScale", "CrushDamageCap",
};

// What a body's response to a push reads.
const char* const kPushValues[] = {"Shock-Damage", "Shock-Limit", "Damage-Fire",  "Damage-Fall", "Damage-Health",
                                   "Push-Delta-x", "Push-Delta-y", "Torque",       "Push-Limit",  "Health-Buff"};

// The game's grammar, compiled once, with the objects of a round over it.
struct StoryBench
{
    // The order of these members matters: each one after the pool is built from the addresses of
    // members above it, and destruction runs the other way, so none outlives what it was given.
    StoryAtomPool pool;
    StoryLexicon lexicon{&pool};
    StoryArchive archive{&lexicon};
    StoryGrammar grammar{&lexicon};
    StoryReader reader{&archive, &grammar};

    StoryBench()
    {
        // The pool reference is taken before Load makes the tree, and the inner braces end the
        // tree's life before the reference is given back.
        QelScript::Datum::AddPoolRef();
        {
            const QelPtr<QelScript::Datum> pRoot = QelScript::Datum::Load(QEL_CONTENT_DIR "/common/StoryGrammar.txt");
            StoryCompiler compiler;
            // The null test comes first, so Compile is not called without a tree. Either failure
            // ends the process, as there would be no grammar to time.
            if (!pRoot || XFAILED(compiler.Compile(pRoot, grammar))) {
                std::fprintf(stderr, "the game grammar does not compile: %s\n", compiler.GetError().CStr());
                std::abort();
            }
        }
        QelScript::Datum::ReleasePoolRef();
        RegisterStoryFunctions(grammar);
    }
};

void BM_CreatureStatistics(benchmark::State& state)
{
    StoryBench bench;
    // Both stories are built once, outside the timed loop. The creature's story goes under the
    // match's, whose handle it is given.
    const uint32_t uMatch = bench.archive.EnterAddLeave(StoryArchive::kNone, "Match DeathMatch", "Round 1");
    const uint32_t uCreature = bench.archive.EnterAddLeave(uMatch, "Turn-Start Source Team 0 Grub 3 Soldier");
    float values[70];
    for (auto _ : state) {
        // Setup and Reset are inside the loop so that each round pays for the evaluation again.
        bench.reader.Setup(uCreature);
        for (int k = 0; k < 70; ++k) bench.reader.Query(kCreatureKeywords[k], values[k]);
        bench.reader.Reset();
        benchmark::DoNotOptimize(values);
    }
    state.SetLabel("one creature's 70 statistics from a fresh evaluation");
}
BENCHMARK(BM_CreatureStatistics)->Unit(benchmark::kMicrosecond);

void BM_Explosion(benchmark::State& state)
{
    StoryBench bench;
    const uint32_t uExplosion =
        bench.archive.EnterAddLeave(StoryArchive::kNone, "Source Team 0 Grub 1 Gadget Bazooka Payload BazookaRound");
    float fValue = 0;
    XString sound;
    for (auto _ : state) {
        bench.reader.Setup(uExplosion);
        // These six, the sound and Push-Range-Max are the eight reads of the label.
        for (const char* pszName : {"Exp-Range", "Exp-Timer", "Exp-Shake", "Exp-Event", "Exp-Style", "Land-Gouge-Radius"})
            bench.reader.Query(pszName, fValue);
        bench.reader.QuerySound(sound);
        bench.reader.Query("Push-Range-Max", fValue);
        // The same reader serves the explosion and then each push, so it is reset before it is set
        // up on another story.
        bench.reader.Reset();
        for (int i = 0; i < 16; ++i) {
            // Everything added from here to Leave goes into a new story under the explosion's. The
            // 16 distances run from 0 to 60 in steps of 4.
            bench.archive.Enter(uExplosion);
            const float fDistance = 4.0f * i;
            bench.archive.AddPair("Shock-Range", fDistance, "Push-Range", fDistance);
            // A direction of length 1: 0.36 + 0.64 = 1.
            bench.archive.AddPair("Push-Delta-x", 0.6f, "Push-Delta-y", 0.8f);
            bench.archive.AddWords("Torque");
            bench.archive.AddNumber(0.25f);
            bench.archive.AddWords("Target Team 1 Grub 2 Active On-Ground");
            const uint32_t uPush = bench.archive.Leave();
            bench.reader.Setup(uPush);
            // Ten names for each of 16 pushes make 160 queries a round, besides the eight reads
            // above.
            for (const char* pszName : kPushValues) bench.reader.Query(pszName, fValue);
            bench.reader.Reset();
            // Released only after Reset, when the reader is done with the story. Without this each
            // round would leave 16 more stories in the archive, and later rounds would not measure
            // the same thing as earlier ones.
            bench.archive.Release(uPush);
        }
        benchmark::DoNotOptimize(fValue);
    }
    state.SetLabel("eight reads, then 16 push stories with their queries");
}
BENCHMARK(BM_Explosion)->Unit(benchmark::kMicrosecond);

void BM_AddWords(benchmark::State& state)
{
    StoryBench bench;
    constexpr int kWords = 8;
    for (auto _ : state) {
        // The handle is taken from Enter, and the story is released in the same round so that
        // stories do not pile up over the run.
        const uint32_t uStory = bench.archive.Enter();
        bench.archive.AddWords("Source Team 0 Grub 1 Gadget Bazooka");
        bench.archive.Leave();
        bench.archive.Release(uStory);
    }
    // Unlike kIsIterationInvariantRate above, kIsRate does not multiply by the iterations, so they
    // are multiplied in here, after the loop has ended.
    state.counters["per_word"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kWords, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_AddWords);

}  // namespace
