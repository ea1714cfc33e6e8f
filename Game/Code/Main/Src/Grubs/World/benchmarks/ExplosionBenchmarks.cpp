// One explosion end to end through the explosion manager: the story's values, the record and its
// activity, the cut into a hilly 2048 x 1024 landscape and the push of 32 bodies in reach. No
// water, effects or sound. The land, the records and the bodies' damage are put back outside the
// timing after each explosion.

#include "Grubs/Physics/PhysicalEntity.h"
#include "Grubs/Physics/PhysicsMan.h"
#include "Grubs/Physics/Postmaster.h"
#include "Grubs/World/ActivityMan.h"
#include "Grubs/World/ExplosionMan.h"

#include "Landscape/BaseLandscape.h"
#include "Landscape/SpanArray.h"
#include "QelScript/Datum.h"
#include "QelScript/StoryArchive.h"
#include "QelScript/StoryAtomPool.h"
#include "QelScript/StoryCompiler.h"
#include "QelScript/StoryFunctions.h"
#include "QelScript/StoryGrammar.h"
#include "QelScript/StoryHelper.h"
#include "QelScript/StoryLexicon.h"
#include "QelScript/StoryReader.h"
#include "XMath/QelMath.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

// The bazooka round's values, with a cut of 30 units.
struct BazookaStories
{
    BazookaStories()
    {
        static const char kGrammar[] =
            "StoryGrammar { Version = 1;"
            " Rule { When = \"Payload BazookaRound\"; Exp-Range = 60; Exp-Timer = 1000; Exp-Shake = 0.6;"
            "  Exp-Event = 0; Exp-Style = 0; Land-Gouge-Radius = 30; Push-Range-Max = 70; Exp-Shock = 50;"
            "  Exp-Push = 70; Exp-Sound = \"@BazookaBlast\"; }"
            " Rule { Shock-Damage = \"max(0, Exp-Shock * (1 - story(Shock-Range) / Exp-Range))\";"
            "  Push-Strength = \"max(0, Exp-Push * (1 - story(Push-Range) / Exp-Range))\";"
            "  Push-Delta-x = \"story(Push-Delta-x) * Push-Strength\";"
            "  Push-Delta-y = \"story(Push-Delta-y) * Push-Strength\"; } }";
        QelScript::Datum::AddPoolRef();
        {
            const QelPtr<QelScript::Datum> pRoot = QelScript::Datum::Parse(kGrammar, sizeof kGrammar - 1, "bench");
            StoryCompiler compiler;
            compiler.Compile(pRoot, grammar);
        }
        QelScript::Datum::ReleasePoolRef();
        RegisterStoryFunctions(grammar);
        reader = std::make_unique<StoryReader>(&archive, &grammar);
        StoryHelper::GetInstance().Set(&archive, reader.get());
    }
    ~BazookaStories() { StoryHelper::GetInstance().Set(nullptr, nullptr); }

    StoryAtomPool pool;
    StoryLexicon lexicon{&pool};
    StoryArchive archive{&lexicon};
    StoryGrammar grammar{&lexicon};
    std::unique_ptr<StoryReader> reader;
};

// Hills of 2048 x 1024 pixels at half a unit a pixel: the ground line rises and falls by 120
// pixels around row 700.
void BuildHills(BaseLandscape& landscape)
{
    landscape.SetScale(0.5f);
    landscape.CreateLandscape(0, 2048, 1024, false, false, false);
    SpanArray& spans = landscape.GetSpanArray();
    spans.Reset(1024);
    for (uint32_t x = 0; x < 2048; ++x) {
        float fSine = 0.0f;
        float fCosine = 0.0f;
        QelSinCos(static_cast<float>(x) * 0.01f, fSine, fCosine);
        const int32_t nTop = 700 + static_cast<int32_t>(120.0f * fSine);
        spans.StartLine(x);
        spans.StartSpan(nTop);
        spans.EndSpan(1023);
    }
}

void ExplosionMan_Explode(benchmark::State& state)
{
    BazookaStories stories;
    BaseLandscape landscape;
    BuildHills(landscape);
    SpanArray hills;
    landscape.GetSpanArray().CopyTo(&hills);

    QelPtr<IXUnknown> pPostmaster = Postmaster::c_class.CreateInstance();
    QelPtr<Postmaster> postmaster = static_cast<Postmaster*>(static_cast<IXSerializable*>(pPostmaster.operator->()));
    postmaster->Start();
    QelPtr<IXUnknown> pPhysics = PhysicsMan::c_class.CreateInstance();
    QelPtr<PhysicsMan> physics = static_cast<PhysicsMan*>(static_cast<IXSerializable*>(pPhysics.operator->()));
    physics->Start();
    // An id no catalogue registers; bodies show it -1, as they show every registered sensor.
    constexpr uint32_t kBenchExplosionSensor = 40;
    PhysicsMan::RegisterExplosionSensor(kBenchExplosionSensor);
    QelPtr<ActivityMan> activities = new ActivityMan();
    activities->Start();
    QelPtr<ExplosionMan> explosions = new ExplosionMan();

    // The point on the hillside at x 512 (pixel 1024), the bodies around it within the reach.
    const XVector2f point = {512.0f, 190.0f};
    std::vector<QelPtr<PhysicalEntity>> bodies;
    for (int i = 0; i < 32; ++i) {
        PhysicalEntity& body = *bodies.emplace_back(new PhysicalEntity());
        body.CreateAvatar(kAS_Circle);
        body.GetAvatar().SetRadius(2.0f);
        body.GetAvatar().SetMass(1.0f);
        body.GetAvatar().SetPosition({point.x - 14.0f + static_cast<float>(i % 8) * 4.0f,
                                      point.y + 10.0f + static_cast<float>(i / 8) * 4.0f});
        physics->GetBody(body.GetAvatar().GetIdent())->m_Responses[kBenchExplosionSensor] = -1;
    }

    const uint32_t uStory = stories.archive.EnterAddLeave(StoryArchive::kNone, "Payload BazookaRound");
    for (auto _ : state) {
        explosions->Explode(point, uStory, "", true, true);
        state.PauseTiming();
        explosions->ClearExplosions();
        for (QelPtr<PhysicalEntity>& body : bodies) body->ClearPendingDamage();
        hills.CopyTo(&landscape.GetSpanArray());
        state.ResumeTiming();
    }
    int pushed = 0;
    for (QelPtr<PhysicalEntity>& body : bodies) pushed += body->GetAvatar().GetImpulse().x != 0.0f ? 1 : 0;
    state.counters["pushed"] = pushed;
    stories.archive.Release(uStory);
    bodies.clear();
}
BENCHMARK(ExplosionMan_Explode)->Unit(benchmark::kMicrosecond);

}  // namespace
