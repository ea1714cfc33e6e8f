#pragma once
// What the two-mode toss kinds (the mole, the magnet and the creature charm) keep in front of the
// toss block: an input record fed with "FuseNext", the key of their handler in the input linker,
// and the tweak-cache hashes of the item's two "Poser" children, one per mode.

#include "Grubs/Gadgets/HelperSupport.h"
#include "Grubs/Game/PropertyInput.h"

#include "QelScript/Datum.h"

#include <cstddef>
#include <cstdint>

struct TossModeLive
{
    PropertyInput<1> m_Input;
    uint32_t m_InputNodeId;
    // The first "Poser" child is mode 1's, the second mode 0's.
    uint32_t m_PoserHashMode1;
    uint32_t m_PoserHashMode0;
};

static_assert(sizeof(TossModeLive) == 24, "the two-mode toss kinds' run is 24 bytes");
static_assert(offsetof(TossModeLive, m_InputNodeId) == 12, "the input record takes 12 bytes");

// The hashes of the first and the second "Poser" child; a child that is missing or not in the
// tweak cache is reported ("Result == D2hMap::kResult_Success") and leaves its hash 0.
void LoadTossModePosers(const QelScript::Datum* pEquipData, TossModeLive& live);

// One message of the routing into the record: only "FuseNext" maps to its input.
void ApplyTossModeInput(TossModeLive& live, const HelperEvent& event);

// Whether "FuseNext" was let go since the latches were last stripped (taken as none while the
// record does not listen).
bool IsTossModeReleased(const TossModeLive& live);

// Whether a restored run can be used: both hashes 0 or known to the tweak cache (the cache
// reports a hash it does not know).
bool IsSoundTossModeRun(const TossModeLive& live);
