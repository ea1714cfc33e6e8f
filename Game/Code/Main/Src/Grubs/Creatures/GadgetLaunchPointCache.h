#pragma once
// Where a gadget held by a creature launches its payload: for every creature class and every
// equipment row, the launch point (relative to the creature's body, facing right) and the launch
// direction, either at 91 aim steps (sample i belongs to the aim value i / 90) or as one fixed
// point. The tables come from "common:/WeaponCache.aim", made by the content build.
//
// The file, all values little-endian 32-bit, nothing else:
//   u32 equipment rows E, u32 class count C, then C times:
//     u32 class key (QelScript::HashName of the class name), u32 list count (= E), then per
//     equipment id: u32 sample count S (1 or 91), S times f32 direction x, y, offset x, y.
// The file comes from disk and may be damaged: a reader that finds E above 71, C above 64, a
// class whose list count is not E, a list of another length than 1 or 91, a value that is not
// finite, or fewer bytes than the counts announce reports it and leaves the cache empty.

#include "XBase/QelTypes.h"
#include "XMath/XVector2.h"

#include <cstdint>
#include <vector>

class IXStream;

struct LaunchSample
{
    XVector2f m_vDirection = {0.0f, 0.0f};
    XVector2f m_vOffset = {0.0f, 0.0f};
};

using LaunchSampleList = std::vector<LaunchSample>;

struct LaunchClassRecord
{
    uint32_t m_uClassKey = 0;
    // One list per equipment id.
    std::vector<LaunchSampleList> m_Lists;
};

class GadgetLaunchPointCache
{
public:
    static constexpr const char* kFileName = "common:/WeaponCache.aim";
    // The equipment rows of the shipped table.
    static constexpr uint32_t kMaxEquips = 71;
    // A list with an aim animation: the aim values 0, 1/90 .. 1.
    static constexpr uint32_t kAimSamples = 91;
    // More classes than any game can name.
    static constexpr uint32_t kMaxClasses = 64;

    // No rows, no classes.
    void Clear();
    // The rows each class record covers; the file's own count replaces it when it is read.
    void SetMaxEquips(uint32_t uCount) { m_uMaxEquips = uCount; }
    uint32_t GetMaxEquips() const { return m_uMaxEquips; }

    // Reads kFileName through the default storage. A file that cannot be opened leaves the cache
    // as it is and answers the open error; a damaged one is reported and leaves it empty.
    HRESULT Read();
    HRESULT ReadFrom(IXStream* pStream);
    // Writes the cache in the layout above (the content build's path).
    HRESULT Write() const;
    HRESULT WriteTo(IXStream* pStream) const;

    // The index of the class record with this key; -1 for none.
    int32_t FindClass(uint32_t uClassKey) const;
    // The record with this key, appended (with no lists) when there is none.
    LaunchClassRecord& FindOrAddClass(uint32_t uClassKey);
    const std::vector<LaunchClassRecord>& GetClasses() const { return m_Classes; }

    // The launch point of equipment e for class record c at aim value a (|a| counts): a one-sample
    // list gives its offset and a zero direction; otherwise the samples either side of |a| x 90
    // are blended (the direction is not normalised again). An equipment id not below the rows
    // ("Need to rebuild"), a class index outside the records and a missing offset are reported
    // and answer zeros; so does an empty list.
    void GetLaunchPoint(uint32_t uEquipIndex, int32_t nClass, float a, XVector2f* pLaunchOffset,
                        XVector2f* pLaunchDirection) const;

private:
    uint32_t m_uMaxEquips = 0;
    std::vector<LaunchClassRecord> m_Classes;
};
