#include "Grubs/Game/DofTweaks.h"

#include <cstring>

// The record is copied as one run of floats, so it must have no padding.
static_assert(sizeof(DofTweaks) == DofTweaks::kFloatCount * sizeof(float));

DofTweaks g_DofTweaks;
bool g_bFrontEndDofActive = false;

std::array<float, DofTweaks::kFloatCount> DofTweaks::ToArray() const
{
    std::array<float, kFloatCount> values{};
    std::memcpy(values.data(), this, sizeof(*this));
    return values;
}

void DofTweaks::Assign(const std::array<float, kFloatCount>& values)
{
    std::memcpy(static_cast<void*>(this), values.data(), sizeof(*this));
}
