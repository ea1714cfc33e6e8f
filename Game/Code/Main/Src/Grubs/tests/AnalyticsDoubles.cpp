/*
 * Defines the analytics double's class record under CLSID_XAnalyticsManager, once, outside the
 * shared header.
 */
#include "Grubs/tests/AnalyticsDoubles.h"

namespace GrubsTest {

QEL_IMPLEMENT_CLASS(FakeAnalytics, FakeAnalytics, &CLSID_XAnalyticsManager);

}  // namespace GrubsTest
