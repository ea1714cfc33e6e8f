// The effects' part of a frame: the logical updates of 200 playing particle effects without
// drawing (each follows its position and checks its end time).

#include "Grubs/Game/BaseParticleEffect.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

void BM_EffectsFrame_ParticleEffectUpdates(benchmark::State& state)
{
    std::vector<QelPtr<BaseParticleEffect>> effects;
    for (int i = 0; i < 200; ++i) {
        QelPtr<BaseParticleEffect> pEffect = new BaseParticleEffect();
        pEffect->Start();
        pEffect->Init("Sparks");
        pEffect->SetPosition({static_cast<float>(i), 10.0f, 0.0f});
        pEffect->SetFlag(BaseParticleEffect::kFlag_Active, true);
        pEffect->SetEndless();
        effects.push_back(pEffect);
    }
    uint32_t uClock = 0;
    for (auto _ : state) {
        uClock += 33;
        for (const QelPtr<BaseParticleEffect>& pEffect : effects) benchmark::DoNotOptimize(pEffect->LogicalUpdate(uClock));
    }
    state.SetItemsProcessed(state.iterations() * 200);
}
BENCHMARK(BM_EffectsFrame_ParticleEffectUpdates);

}  // namespace
