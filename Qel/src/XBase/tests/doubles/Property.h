#pragma once
// Test double of the property registry's live-data registration: it records the ranges.

#include <vector>

namespace QelTest::Property {

enum Mode { kMode_Game, kMode_Simulation };
extern Mode g_Mode;

struct Range
{
    const void* pFirst;
    const void* pBehind;
    bool operator==(const Range&) const = default;
};

// Registers [pFirst, pBehind); only in simulation mode.
void Register(const void* pFirst, const void* pBehind);
std::vector<Range>& Registered();

}  // namespace QelTest::Property
