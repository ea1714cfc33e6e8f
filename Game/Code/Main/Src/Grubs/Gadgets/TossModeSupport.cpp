/*
 * Gives the two-mode toss its input and pose data. Messages are applied to the record through one
 * shared channel table, releases are read back from its latches, and the two pose hashes are
 * filled from the item's data at load and checked again after a restore.
 */
#include "Grubs/Gadgets/TossModeSupport.h"

#include "Grubs/Gadgets/TweakCache.h"

#include "XBase/QelAssert.h"

#include <utility>

namespace {

constexpr const char* kModeChannels[] = {"FuseNext"};

HelperChannels& ModeChannels()
{
    static HelperChannels s_Channels(kModeChannels);
    return s_Channels;
}

}  // namespace

void LoadTossModePosers(const QelScript::Datum* pEquipData, TossModeLive& live)
{
    live.m_PoserHashMode1 = 0;
    live.m_PoserHashMode0 = 0;
    uint32_t uCursor = 0;
    const QelScript::Datum* pFirst = pEquipData ? pEquipData->FindNext("Poser", &uCursor) : nullptr;
    // The shared cursor makes this search go on after the first child; without a first child there
    // is no second search.
    const QelScript::Datum* pSecond = pFirst ? pEquipData->FindNext("Poser", &uCursor) : nullptr;
    for (const auto& [pPoser, pHash] : {std::pair{pFirst, &live.m_PoserHashMode1}, std::pair{pSecond, &live.m_PoserHashMode0}}) {
        if (pPoser) {
            TweakCache::Hash(pPoser, *pHash);
        } else {
            QelAssertFailed(__FILE__, __LINE__, "Result == D2hMap::kResult_Success");
        }
    }
}

void ApplyTossModeInput(TossModeLive& live, const HelperEvent& event)
{
    ApplyHelperEvent(live.m_Input, ModeChannels(), event);
}

bool IsTossModeReleased(const TossModeLive& live)
{
    return (live.m_Input.GetState(0) & kLatch_ReleasedEither) != 0;
}

bool IsSoundTossModeRun(const TossModeLive& live)
{
    bool bSound = true;
    // The non-short-circuit "&=" looks up the second hash even when the first is unknown, so both
    // get reported.
    for (const uint32_t uHash : {live.m_PoserHashMode1, live.m_PoserHashMode0})
        bSound &= uHash == 0 || TweakCache::Find(uHash) != nullptr;
    return bSound;
}
