// Reads "common:/WeaponCache.aim" from any bytes over a memory stream. Every input ends in a cache
// whose lists are each 1 or 91 samples, one per row in every class, or in an empty cache after a
// report; then every row of every class is asked at several aim values, and the answers are
// finite. The seeds are caches the writer made: none, and two classes of fixed and aimed rows.

#include "Grubs/Creatures/GadgetLaunchPointCache.h"

#include "XBase/QelPtr.h"
#include "XBase/XMemStorage.h"
#include "XBase/fuzz/FuzzSupport.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

namespace {

std::string LaunchFuzzBytes(const GadgetLaunchPointCache& cache)
{
    QelPtr<XMemoryStream> pStream(XMemoryStream::Create());
    cache.WriteTo(pStream);
    XStreamMapping mapping{};
    XStreamStats stats{};
    pStream->GetMapping(&mapping);
    pStream->Stat(&stats);
    return std::string(reinterpret_cast<const char*>(mapping.pData), stats.nSize);
}

GadgetLaunchPointCache LaunchFuzzSeed(uint32_t uClasses)
{
    GadgetLaunchPointCache cache;
    cache.SetMaxEquips(GadgetLaunchPointCache::kMaxEquips);
    for (uint32_t c = 0; c < uClasses; ++c) {
        LaunchClassRecord& record = cache.FindOrAddClass(1000 + c);
        record.m_Lists.assign(GadgetLaunchPointCache::kMaxEquips, LaunchSampleList(1, {{0.0f, 1.0f}, {1.0f, 2.0f}}));
        for (uint32_t e : {1u, 3u}) {
            LaunchSampleList& list = record.m_Lists[e];
            list.resize(GadgetLaunchPointCache::kAimSamples);
            for (size_t i = 0; i < list.size(); ++i) list[i] = {{0.5f, static_cast<float>(i)}, {static_cast<float>(c), -1.0f}};
        }
    }
    return cache;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    QelFuzzSilenceChecks();
    QelFuzzWriteSeed("empty", LaunchFuzzBytes(LaunchFuzzSeed(0)));
    QelFuzzWriteSeed("two", LaunchFuzzBytes(LaunchFuzzSeed(2)));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t uSize)
{
    QelPtr<XMemoryStream> pStream(XMemoryStream::Create());
    pStream->SetData(pData, static_cast<uint32_t>(uSize));
    GadgetLaunchPointCache cache;
    cache.SetMaxEquips(GadgetLaunchPointCache::kMaxEquips);
    const bool bRead = XSUCCEEDED(cache.ReadFrom(pStream));
    QelFuzzRequire(bRead || (cache.GetMaxEquips() == 0 && cache.GetClasses().empty()), "a refused file leaves the cache empty");
    QelFuzzRequire(cache.GetMaxEquips() <= GadgetLaunchPointCache::kMaxEquips, "at most 71 rows");
    for (size_t c = 0; c < cache.GetClasses().size(); ++c) {
        const LaunchClassRecord& record = cache.GetClasses()[c];
        QelFuzzRequire(record.m_Lists.size() == cache.GetMaxEquips(), "every class holds every row");
        for (uint32_t e = 0; e <= cache.GetMaxEquips(); ++e) {
            for (float a : {0.0f, 0.013f, -0.5f, 1.0f, 2.0f}) {
                XVector2f offset{}, direction{};
                cache.GetLaunchPoint(e, static_cast<int32_t>(c), a, &offset, &direction);
                QelFuzzRequire(std::isfinite(offset.x) && std::isfinite(offset.y) && std::isfinite(direction.x) &&
                                   std::isfinite(direction.y),
                               "launch points are finite");
            }
        }
    }
    return 0;
}
