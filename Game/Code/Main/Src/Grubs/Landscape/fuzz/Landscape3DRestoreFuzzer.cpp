// Match snapshots of the landscape with its 3-D renderer, as replays and peers hand them over:
// the input is laid over a saved state of a small landscape, restored through the base landscape,
// and the renderer then runs a few frames of jobs and takes a crater.

#include "Grubs/Landscape/Landscape3D.h"

#include "Landscape/BaseLandscape.h"
#include "Landscape/SpanArray.h"
#include "XBase/fuzz/FuzzSupport.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr uint32_t kRestoreFuzzSize = 128;

std::unique_ptr<BaseLandscape> g_pRestoreFuzzLandscape;
std::vector<uint8_t> g_restoreFuzzState;

// A 128 x 128 landscape, land in its lower half, with the renderer built from it.
void MakeRestoreFuzzLandscape()
{
    SetLandscape3DFactory(&Landscape3D::Create);
    g_pRestoreFuzzLandscape = std::make_unique<BaseLandscape>();
    BaseLandscape& landscape = *g_pRestoreFuzzLandscape;
    landscape.SetScale(0.5f);
    landscape.CreateLandscape(0, kRestoreFuzzSize, kRestoreFuzzSize, false, false, false);
    SpanArray& spans = landscape.GetSpanArray();
    spans.Reset(kRestoreFuzzSize);
    for (uint32_t x = 0; x < kRestoreFuzzSize; ++x) {
        spans.StartLine(x);
        spans.StartSpan(static_cast<uint16_t>(64 + x % 9));
        spans.EndSpan(kRestoreFuzzSize - 1);
    }
    g_pLodLand->BuildFromLandscape(&landscape);
    landscape.Gouge(30.0f, 30.0f, 6.0f);
    g_restoreFuzzState.resize(landscape.GetStateSize());
    landscape.SaveState(g_restoreFuzzState.data(), static_cast<uint32_t>(g_restoreFuzzState.size()));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    QelFuzzSilenceChecks();
    MakeRestoreFuzzLandscape();
    const std::string state(g_restoreFuzzState.begin(), g_restoreFuzzState.end());
    QelFuzzWriteSeed("state", state);
    QelFuzzWriteSeed("short", state.substr(0, state.size() - 40));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t size)
{
    std::vector<uint8_t> state = g_restoreFuzzState;
    if (size > state.size()) state.resize(size, 0);
    std::copy(pData, pData + size, state.begin());
    BaseLandscape& landscape = *g_pRestoreFuzzLandscape;
    landscape.RestoreState(state.data(), static_cast<uint32_t>(state.size()));
    for (int frame = 0; frame < 3; ++frame) g_pLodLand->Update(nullptr, nullptr, 0.0f);
    landscape.Gouge(40.0f, 20.0f, 5.0f);
    g_pLodLand->Update(nullptr, nullptr, 0.0f);
    QelFuzzRequire(g_pLodLand->GetHeightMapWidth() == kRestoreFuzzSize, "a restore keeps the renderer's size");
    return 0;
}
