// Key-frame curves as files may hold them: the input's bytes become the curve's flags and
// infinities, its keys (six floats each) and a list of times, and each time is evaluated. Every
// evaluation ends (no rule recursing, no search or root finder running away) and reads nothing
// outside the keys. Seeds: written by LLVMFuzzerInitialize (Hermite keys cycling, weighted keys
// oscillating with a handle past the segment, a step with linear ends).

#include "media/XAnimCurve.h"

#include "XBase/fuzz/FuzzSupport.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>

namespace {

void WriteCurveSeed(const char* pszName, uint8_t uFlags, uint8_t ePre, uint8_t ePost,
                    std::initializer_list<XAnimKey> keys, std::initializer_list<float> times)
{
    std::string bytes{static_cast<char>(uFlags), static_cast<char>(ePre), static_cast<char>(ePost),
                      static_cast<char>(keys.size())};
    for (const XAnimKey& key : keys) {
        const float afKey[6] = {key.fTime, key.fValue, key.fInTanX, key.fInTanY, key.fOutTanX, key.fOutTanY};
        bytes.append(reinterpret_cast<const char*>(afKey), sizeof afKey);
    }
    for (float t : times) bytes.append(reinterpret_cast<const char*>(&t), sizeof t);
    QelFuzzWriteSeed(pszName, bytes);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    QelFuzzSilenceChecks();
    if (!QelFuzzSeedsWanted()) return 0;
    WriteCurveSeed("hermite-cycle", 0, kInfinityCycle, kInfinityCycleRelative,
                   {{1, 0, 1, 3, 1, 3}, {3, 2, 1, -1, 1, -1}, {4, 7, 1, 1, 1, 1}}, {0.5f, 2.0f, 3.5f, 9.0f, -4.0f});
    WriteCurveSeed("weighted-oscillate", XAnimCurve::kIsWeighted, kInfinityOscillate, kInfinityOscillate,
                   {{0, 0, 1, 0, 4.5f, 6}, {1, 1, 1, 0, 1, 0}, {3, -2, 3, 1, 3, 1}}, {0.5f, 1.5f, 5.0f, -2.5f});
    WriteCurveSeed("step-linear", 0, kInfinityLinear, kInfinityLinear, {{0, 5, 1, 1, 0, 0}, {2, 9, 1, 2, 1, 2}},
                   {1.0f, -3.0f, 7.0f});
    return 0;
}

// Layout: flags, pre-infinity, post-infinity, key count (one byte each), then the keys' floats,
// then as many times as the rest holds.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t uSize)
{
    if (uSize < 4) return 0;
    XAnimCurve curve;
    curve.uFlags = pData[0];
    curve.ePreInfinity = pData[1] & 7;
    curve.ePostInfinity = pData[2] & 7;
    const size_t nKeys = pData[3];
    size_t uAt = 4;
    for (size_t k = 0; k < nKeys && uAt + sizeof(XAnimKey) <= uSize; ++k, uAt += sizeof(XAnimKey)) {
        float afKey[6];
        std::memcpy(afKey, pData + uAt, sizeof afKey);
        curve.keys.push_back({afKey[0], afKey[1], afKey[2], afKey[3], afKey[4], afKey[5]});
    }
    XAnimSegmentCache cache;
    for (; uAt + sizeof(float) <= uSize; uAt += sizeof(float)) {
        float t;
        std::memcpy(&t, pData + uAt, sizeof t);
        EvaluateAnimCurve(&curve, t, cache);
    }
    return 0;
}
