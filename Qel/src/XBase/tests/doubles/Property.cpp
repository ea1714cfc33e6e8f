/*
 * Registration appends address ranges to one process-wide list and asserts that the mode is
 * simulation.
 */
#include "XBase/tests/doubles/Property.h"

#include "XBase/QelAssert.h"

namespace QelTest::Property {

Mode g_Mode = kMode_Simulation;

void Register(const void* pFirst, const void* pBehind)
{
    QELASSERT(g_Mode == kMode_Simulation);
    Registered().push_back({pFirst, pBehind});
}

std::vector<Range>& Registered()
{
    // Built on the first call and shared by all callers, so ranges stay until someone clears the
    // list.
    static std::vector<Range> ranges;
    return ranges;
}

}  // namespace QelTest::Property
