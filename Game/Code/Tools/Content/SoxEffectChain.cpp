/*
 * Runs float samples through a chain of libsox effects in memory. RunSoxEffects builds the chain
 * from a source that hands out the sound, the named effects, a step to the wanted channel count
 * and a sink that gathers the result, then lets libsox pull the samples through. libsox reports
 * trouble through a message handler, which leaves the first failure in a global that each run
 * clears at its start and reads at its end. That global and libsox's noise seed are shared, so
 * runs must not overlap.
 */
#include "Content/SoxEffectChain.h"

#include <sox.h>

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstring>

namespace {

// libsox's reports of the chain being run; the first failure becomes the error.
std::string g_soxFailure;

void CollectSoxMessage(unsigned uLevel, const char*, const char* pszFormat, va_list args)
{
    // Level 1 is libsox's level for failures. The first one is kept, as later ones may only follow
    // from it.
    if (uLevel != 1 || !g_soxFailure.empty()) return;
    char text[512];
    vsnprintf(text, sizeof(text), pszFormat, args);
    g_soxFailure = text;
}

void StartSox()
{
    static bool s_bStarted = false;
    if (s_bStarted) return;
    sox_init();
    sox_get_globals()->verbosity = 1;
    sox_get_globals()->output_message_handler = CollectSoxMessage;
    s_bStarted = true;
}

// The chain's two ends: a source handing out our samples and a sink collecting the chain's.
struct SoxSourceState
{
    // Points at the caller's samples, which must stay unchanged until the chain has run.
    const std::vector<float>* pSamples;
    size_t uAt;
};
struct SoxSinkState
{
    std::vector<float>* pSamples;
};

int DrainSoxSource(sox_effect_t* pEffect, sox_sample_t* pOut, size_t* pCount)
{
    // The effect's private memory holds only a pointer to the state, hence the double dereference.
    SoxSourceState& state = **static_cast<SoxSourceState**>(pEffect->priv);
    const size_t uCount = std::min(*pCount, state.pSamples->size() - state.uAt);
    for (size_t u = 0; u < uCount; ++u) {
        // Without the clamp, a sample beyond full scale, such as 1.2 from a loud mix, would not
        // fit libsox's 32-bit samples.
        const double f = std::clamp(static_cast<double>((*state.pSamples)[state.uAt + u]), -1.0, 1.0);
        pOut[u] = static_cast<sox_sample_t>(std::lrint(f * 2147483647.0));
    }
    state.uAt += uCount;
    *pCount = uCount;
    // *pCount comes in as the room in pOut and goes out as the samples written; none left ends the
    // chain's input.
    return uCount ? SOX_SUCCESS : SOX_EOF;
}

int FlowSoxSink(sox_effect_t* pEffect, const sox_sample_t* pIn, sox_sample_t*, size_t* pInCount, size_t* pOutCount)
{
    SoxSinkState& state = **static_cast<SoxSinkState**>(pEffect->priv);
    // *pInCount stays as it came, which tells libsox that the whole block was taken.
    for (size_t u = 0; u < *pInCount; ++u) state.pSamples->push_back(static_cast<float>(pIn[u] * (1.0 / 2147483648.0)));
    *pOutCount = 0;
    return SOX_SUCCESS;
}

// SOX_EFF_MCHAN gives one instance the interleaved channels together; otherwise libsox would run
// one per channel, each with the same state.
const sox_effect_handler_t c_soxSource = {"salvo_source", nullptr, SOX_EFF_MCHAN, nullptr, nullptr, nullptr,
                                          DrainSoxSource, nullptr, nullptr, sizeof(void*)};
const sox_effect_handler_t c_soxSink = {"salvo_sink", nullptr, SOX_EFF_MCHAN, nullptr, nullptr, FlowSoxSink,
                                        nullptr, nullptr, nullptr, sizeof(void*)};

// Adds one effect; the chain owns it from then on.
bool AddSoxEffect(sox_effects_chain_t* pChain, sox_effect_t* pEffect, sox_signalinfo_t& signal,
                  const sox_signalinfo_t& output)
{
    const bool bAdded = sox_add_effect(pChain, pEffect, &signal, &output) == SOX_SUCCESS;
    // libsox copies the effect into the chain, so this outer block is freed whether or not adding
    // worked.
    free(pEffect);
    return bAdded;
}

}  // namespace

bool RunSoxEffects(SoundSamples& sound, const std::vector<SoxEffect>& effects, uint32_t uChannels,
                   uint32_t uNoiseSeed, std::string& error)
{
    StartSox();
    g_soxFailure.clear();
    // Noise moves the generator on, so the seed is set anew for each run; otherwise a sound would
    // depend on those made before it.
    sox_get_globals()->ranqd1 = static_cast<sox_int32_t>(uNoiseSeed);

    std::vector<SoxEffect> steps = effects;
    steps.push_back({"channels", {std::to_string(uChannels)}});
    // libsox counts a signal's length in samples over all channels, not in frames.
    sox_signalinfo_t signal = {static_cast<sox_rate_t>(sound.uRate), sound.uChannels, 32, sound.samples.size(), nullptr};
    const sox_signalinfo_t output = {static_cast<sox_rate_t>(sound.uRate), uChannels, 32, SOX_UNKNOWN_LEN, nullptr};
    const sox_encodinginfo_t encoding = {SOX_ENCODING_FLOAT, 32, 0, sox_option_default, sox_option_default,
                                         sox_option_default, sox_false};
    sox_effects_chain_t* pChain = sox_create_effects_chain(&encoding, &encoding);

    SoxSourceState source{&sound.samples, 0};
    SoxSourceState* pSource = &source;
    sox_effect_t* pEffect = sox_create_effect(&c_soxSource);
    std::memcpy(pEffect->priv, &pSource, sizeof(pSource));
    bool bBuilt = AddSoxEffect(pChain, pEffect, signal, output);

    for (const SoxEffect& step : steps) {
        if (!bBuilt) break;
        const sox_effect_handler_t* pHandler = sox_find_effect(step.name.c_str());
        if (!pHandler) {
            error = step.name + ": libsox has no such effect";
            sox_delete_effects_chain(pChain);
            return false;
        }
        pEffect = sox_create_effect(pHandler);
        // libsox takes its options as writable text, so it gets pointers into a copy that must not
        // be resized while they are used.
        std::vector<std::string> args = step.args;
        std::vector<char*> argv;
        for (std::string& arg : args) argv.push_back(arg.data());
        if (sox_effect_options(pEffect, static_cast<int>(argv.size()), argv.data()) != SOX_SUCCESS) {
            free(pEffect);
            error = step.name + ": " + (g_soxFailure.empty() ? "libsox refuses its options" : g_soxFailure);
            sox_delete_effects_chain(pChain);
            return false;
        }
        bBuilt = AddSoxEffect(pChain, pEffect, signal, output);
        if (!bBuilt) error = step.name + ": " + (g_soxFailure.empty() ? "libsox cannot start it" : g_soxFailure);
    }

    std::vector<float> result;
    result.reserve(sound.samples.size());
    SoxSinkState sink{&result};
    SoxSinkState* pSink = &sink;
    if (bBuilt) {
        pEffect = sox_create_effect(&c_soxSink);
        std::memcpy(pEffect->priv, &pSink, sizeof(pSink));
        bBuilt = AddSoxEffect(pChain, pEffect, signal, output);
        if (!bBuilt) error = "the chain's end: libsox cannot start it";
    }
    // The result of the flow is not read here; a failure during it is noticed through the message
    // collected below.
    if (bBuilt) sox_flow_effects(pChain, nullptr, nullptr);
    sox_delete_effects_chain(pChain);
    if (!bBuilt) return false;
    if (!g_soxFailure.empty()) {
        error = "libsox: " + g_soxFailure;
        return false;
    }
    // The sound is replaced only now, so a failed run leaves it as it was. The channel count must
    // be set first, because Frames() divides by it to drop an incomplete last frame.
    sound.uChannels = uChannels;
    sound.samples = std::move(result);
    sound.samples.resize(sound.Frames() * uChannels);
    return true;
}
