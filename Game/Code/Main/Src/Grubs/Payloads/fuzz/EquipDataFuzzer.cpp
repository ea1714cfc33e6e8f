// Equipment and standalone payload files are outside input: shipped, changed by players. The input
// is two texts, a defaults file and an item's file, split at the first line "====" (without one,
// all of it is the item's). Each is parsed, the item merged over the defaults and keyed in the
// tweak cache as the loader does, and a payload launched from the merged tree flies a few updates
// over a landscape, detonates and ends. No input may crash, hang, leak or put a payload at a
// place that is not finite.

#include "PayloadFuzzWorld.h"

#include "Grubs/Gadgets/TweakCache.h"
#include "Grubs/Payloads/PayloadData.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace {

constexpr std::string_view kEquipFuzzSplit = "\n====\n";

QelPtr<QelScript::Datum> ParseEquipFuzzText(std::string_view text, const char* pszSource)
{
    if (text.empty()) return nullptr;
    return QelScript::Datum::Parse(text.data(), static_cast<uint32_t>(text.size()), pszSource);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    static PayloadFuzzWorld* s_pWorld = new PayloadFuzzWorld();
    PayloadFuzzWorld& world = *s_pWorld;

    const std::string_view input(reinterpret_cast<const char*>(pData), nSize);
    const size_t nSplit = input.find(kEquipFuzzSplit);
    const std::string_view defaults = nSplit == std::string_view::npos ? std::string_view() : input.substr(0, nSplit);
    const std::string_view item =
        nSplit == std::string_view::npos ? input : input.substr(nSplit + kEquipFuzzSplit.size());

    const QelPtr<QelScript::Datum> pDefaults = ParseEquipFuzzText(defaults, "defaults.txt");
    const QelPtr<QelScript::Datum> pItem = ParseEquipFuzzText(item, "Item.txt");
    if (!pItem) return 0;
    MergeDefaults(pItem, pDefaults);
    TweakCache::Clear();
    TweakCache::Add(pItem);

    const uint32_t uStories = world.archive.GetStoryCount();
    const uint32_t uBodies = world.BodiesInUse();
    {
        const QelPtr<BasePayload> pPayload = new BasePayload();
        pPayload->SetPayloadID(kPayload_Bazooka);
        pPayload->SetHandle(kPayload_Bazooka * 43);
        pPayload->Start();
        if (pPayload->Launch(world.Record(pItem))) {
            for (uint32_t uTime = 1033; uTime < 1033 + 12 * 33; uTime += 33) {
                world.man->Update();
                pPayload->LogicalUpdate(uTime);
                PayloadFuzzWorld::RequireFinite(*pPayload);
            }
            if (pPayload->IsInPlay()) pPayload->Detonate();
            pPayload->End();
        }
    }
    QelFuzzRequire(world.archive.GetStoryCount() == uStories, "a payload gives back every story it took");
    QelFuzzRequire(world.BodiesInUse() == uBodies, "a payload gives back its body");
    TweakCache::Clear();
    return 0;
}
