#pragma once
// A launch-offset cache file of the tests' own for one creature class: every item launches from a
// fixed muzzle along the aim, whose direction at aim value a = i / 90 turns from straight down
// (a = 0) through level (0.5) to straight up (1), as the shipped cache does.

#include "Grubs/tests/EquipDataTestSupport.h"

#include "Grubs/Creatures/GadgetLaunchPointCache.h"
#include "Grubs/Creatures/GrubStats.h"

#include "QelScript/QelScript.h"
#include "XBase/XMemStorage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <string>

namespace GadgetTest {

// The unit direction of an aim angle (0 down, 90 level, 180 up) as the cache gives it.
inline XVector2f CacheAimDirection(float fDegrees)
{
    const double a = (fDegrees / 180.0 - 0.5) * 3.14159265358979;
    return {static_cast<float>(std::cos(a)), static_cast<float>(std::sin(a))};
}

// "WeaponCache.aim" in the drive's folder (the search path takes no writes): the class's items
// launch from vMuzzle, the grenade from the body's centre; the unnamed items have the entry of an
// item the class does not name (one point at the centre, no direction).
inline void WriteArcLaunchCache(const GrubsTest::ScriptsDriveScope& drive, const char* pszClass, XVector2f vMuzzle,
                                std::initializer_list<uint32_t> unnamed = {})
{
    GadgetLaunchPointCache cache;
    cache.SetMaxEquips(GrubStats::kLaunchEquipmentCount);
    LaunchClassRecord& record = cache.FindOrAddClass(QelScript::HashName(pszClass));
    LaunchSampleList arc(GadgetLaunchPointCache::kAimSamples);
    for (uint32_t i = 0; i < arc.size(); ++i) arc[i] = {CacheAimDirection(static_cast<float>(i) * 2.0f), vMuzzle};
    record.m_Lists.assign(GrubStats::kLaunchEquipmentCount, arc);
    for (LaunchSample& sample : record.m_Lists[kEquip_Grenade]) sample.m_vOffset = {0.0f, 0.0f};
    for (uint32_t uEquip : unnamed) record.m_Lists[uEquip] = LaunchSampleList(1);

    const QelPtr<XMemoryStream> pStream = XMemoryStream::Create();
    ASSERT_EQ(cache.WriteTo(pStream), S_OK);
    XStreamStats stats{};
    XStreamMapping mapping{};
    ASSERT_EQ(pStream->Stat(&stats), S_OK);
    ASSERT_EQ(pStream->GetMapping(&mapping), S_OK);
    drive.Write("WeaponCache.aim", std::string(reinterpret_cast<const char*>(mapping.pData), stats.nSize));
}

}  // namespace GadgetTest
