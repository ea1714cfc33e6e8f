/*
 * Turns the readable weapon cache source into a binary table of launch samples, and checks the
 * staged result. The producer parses the whole source into a tree, fills one record per shipped
 * class, serializes the cache in memory and only then opens the output file, so a bad source
 * leaves an earlier file untouched. Errors travel up as text: the row names itself and the
 * producer puts the source path in front. The check loads the table afresh through the cache's own
 * reader and shares only the class list with the producer.
 */
#include "Content/WeaponCacheContent.h"

#include "Grubs/Creatures/GadgetLaunchPointCache.h"
#include "Grubs/Match/EquipTable.h"
#include "Grubs/Payloads/EquipData.h"

#include "QelScript/Datum.h"
#include "QelScript/QelScript.h"
#include "QelScript/Utils.h"
#include "XBase/QelAssert.h"
#include "XBase/XMemStorage.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>

using QelScript::Datum;

namespace {

// The creature classes the game ships, as named in the class groups.
constexpr const char* const kWeaponCacheClasses[] = {"Soldier", "Heavy", "Scout", "Scientist"};

// Holds one reference on the Datum pool for a scope. Copying is deleted because a copy's
// destructor would release a reference that no constructor took.
class WeaponCachePool
{
public:
    WeaponCachePool() { Datum::AddPoolRef(); }
    ~WeaponCachePool() { Datum::ReleasePoolRef(); }
    WeaponCachePool(const WeaponCachePool&) = delete;
    WeaponCachePool& operator=(const WeaponCachePool&) = delete;
};

// An aim arc: sample i belongs to the aim value a = i / 90, which turns the launch direction from
// straight down (a = 0) through level (a = 0.5) to straight up (a = 1) on the side the creature
// faces; the launch point is the muzzle, Length along that direction from the pivot.
LaunchSampleList WeaponCacheArc(float fPivotX, float fPivotY, float fLength)
{
    LaunchSampleList list(GadgetLaunchPointCache::kAimSamples);
    const float fPi = 3.14159265358979f;
    for (uint32_t i = 0; i < GadgetLaunchPointCache::kAimSamples; ++i) {
        // The divisor 90 is tied to kAimSamples being 91: i = 0 gives -pi/2, i = 45 gives 0 and i
        // = 90 gives pi/2. With the pivot at (0.5, 1) and length 2, sample 45 has direction (1, 0)
        // and point (2.5, 1). Change the count and the divisor together, or the arc no longer ends
        // at straight up.
        const float fAngle = (static_cast<float>(i) / 90.0f - 0.5f) * fPi;
        const XVector2f vDirection = {std::cos(fAngle), std::sin(fAngle)};
        list[i] = {vDirection, {fPivotX + fLength * vDirection.x, fPivotY + fLength * vDirection.y}};
    }
    return list;
}

// One row of a class: "Aim { PivotX; PivotY; Length; }" or "Fixed { x; y; }".
bool WeaponCacheRow(const Datum& row, LaunchSampleList& list, std::string& error)
{
    float afValues[3] = {};
    // Aim wins when a row has both blocks, and an incomplete Aim fails the row without trying
    // Fixed.
    if (const Datum* pAim = row.FindNext("Aim")) {
        const char* const apszKeys[] = {"PivotX", "PivotY", "Length"};
        for (int i = 0; i < 3; ++i) {
            if (XFAILED(QelScript::ToNumber(apszKeys[i], pAim, afValues[i]))) {
                error = std::string(row.GetName().CStr()) + ": Aim needs " + apszKeys[i];
                return false;
            }
        }
        list = WeaponCacheArc(afValues[0], afValues[1], afValues[2]);
        return true;
    }
    if (const Datum* pFixed = row.FindNext("Fixed")) {
        if (XFAILED(QelScript::ToNumber("x", pFixed, afValues[0])) || XFAILED(QelScript::ToNumber("y", pFixed, afValues[1]))) {
            error = std::string(row.GetName().CStr()) + ": Fixed needs x and y";
            return false;
        }
        list.assign(1, {{0.0f, 1.0f}, {afValues[0], afValues[1]}});
        return true;
    }
    error = std::string(row.GetName().CStr()) + ": neither Aim nor Fixed";
    return false;
}

bool WeaponCacheClass(const Datum& group, GadgetLaunchPointCache& cache, std::string& error)
{
    LaunchClassRecord& record = cache.FindOrAddClass(QelScript::HashName(group.GetName().CStr()));
    // Each equipment id gets a one-sample list first, so ids the source leaves out still have an
    // entry. A row given twice replaces its earlier list.
    record.m_Lists.assign(GadgetLaunchPointCache::kMaxEquips, LaunchSampleList(1));
    for (uint32_t i = 0; i < group.GetCount(); ++i) {
        const Datum& row = *group.GetAt(i);
        const int32_t nEquip = EquipIdFromName(row.GetName().CStr());
        // Id 0 is refused along with negative ids. The id then indexes m_Lists, so kEquip_Max must
        // not exceed kMaxEquips.
        if (nEquip <= 0 || nEquip >= static_cast<int32_t>(kEquip_Max)) {
            error = std::string(group.GetName().CStr()) + ": '" + row.GetName().CStr() + "' is no equipment";
            return false;
        }
        if (!WeaponCacheRow(row, record.m_Lists[static_cast<size_t>(nEquip)], error)) return false;
    }
    return true;
}

}  // namespace

bool ProduceWeaponCache(const std::string& source, const std::string& folder, std::string& error,
                        std::vector<std::string>&)
{
    // Declared first so that it is destroyed last, after the tree that is loaded below.
    const WeaponCachePool pool;
    std::ifstream in(source, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    QelPtr<XMemoryStream> pSource = XMemoryStream::Create();
    pSource->SetData(text.data(), static_cast<uint32_t>(text.size()));
    // The iterators above read the stream's buffer directly and leave its state alone, so this
    // test still tells whether the file opened.
    const QelPtr<Datum> pTree = in ? Datum::Load(pSource, source.c_str()) : nullptr;
    if (!pTree) {
        error = source + ": cannot be read as a configuration tree";
        return false;
    }
    // The file's one top-level entry is the tree itself.
    const Datum* pClasses = std::string(pTree->GetName().CStr()) == "WeaponCache" ? pTree.operator->() : nullptr;
    if (!pClasses) {
        error = source + ": no WeaponCache";
        return false;
    }
    GadgetLaunchPointCache cache;
    cache.SetMaxEquips(GadgetLaunchPointCache::kMaxEquips);
    // A missing class fails the whole build, while a group outside the list is passed over
    // silently.
    for (const char* pszClass : kWeaponCacheClasses) {
        const Datum* pGroup = pClasses->FindNext(pszClass);
        if (!pGroup) {
            error = source + ": no class " + pszClass;
            return false;
        }
        if (!WeaponCacheClass(*pGroup, cache, error)) {
            error = source + ": " + error;
            return false;
        }
    }
    QelPtr<XMemoryStream> pOut = XMemoryStream::Create();
    XStreamMapping mapping{};
    XStreamStats stats{};
    // The order matters: the mapping and the size must be taken after WriteTo has filled the
    // stream.
    if (XFAILED(cache.WriteTo(pOut)) || XFAILED(pOut->GetMapping(&mapping)) || XFAILED(pOut->Stat(&stats))) {
        error = source + ": the cache cannot be written";
        return false;
    }
    std::ofstream out(std::filesystem::path(folder) / "WeaponCache.aim", std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(mapping.pData), stats.nSize);
    if (out) return true;
    error = "WeaponCache.aim: cannot be written";
    return false;
}

void CheckWeaponCache(const char*)
{
    GadgetLaunchPointCache cache;
    cache.SetMaxEquips(GadgetLaunchPointCache::kMaxEquips);
    QELASSERT(XSUCCEEDED(cache.Read()));
    QELASSERT(cache.GetMaxEquips() == GadgetLaunchPointCache::kMaxEquips);
    for (const char* pszClass : kWeaponCacheClasses) {
        const int32_t nClass = cache.FindClass(QelScript::HashName(pszClass));
        if (nClass < 0) {
            QelScript::ReportFailure("ContentCheck::WeaponCache : *** FAILURE ***\n\t...no launch points of '%s'\n", pszClass);
            continue;
        }
        // The items whose gadgets aim by an angle and launch from the cache.
        for (const char* pszEquip : {"Bazooka", "Grenade", "HomingMissile", "MegaMortar", "ClusterBomb", "PodBomb", "Shotgun",
                                     "Uzi", "WaterPistol"}) {
            const LaunchSampleList& list =
                cache.GetClasses()[static_cast<size_t>(nClass)].m_Lists[static_cast<size_t>(EquipIdFromName(pszEquip))];
            // A fixed or unnamed row holds one sample, not 91, and is reported here. The loop goes
            // on, so one run names every such item.
            if (list.size() != GadgetLaunchPointCache::kAimSamples)
                QelScript::ReportFailure("ContentCheck::WeaponCache : *** FAILURE ***\n\t...'%s' of '%s' does not aim\n",
                                         pszEquip, pszClass);
        }
    }
}
