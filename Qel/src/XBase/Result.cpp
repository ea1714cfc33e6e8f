#include "XBase/Result.h"

#include "XBase/QelAssert.h"
#include "XBase/StandardWrappers.h"
#include "XBase/XString.h"

#include <iterator>

static_assert(std::size(kResultNames) <= kResultSlotCount, "the fixed names fit the registry");
static_assert(kResult_Expired == 0x01000005 && kResult_ResyncFailure == 0x02000032, "fixed codes");

namespace {

struct Entry
{
    bool bUsed = false;
    XString name;  // a copy: the registry outlives the callers' texts
    uint8_t uGroup = 0;
};

// Made on first use, with the fixed names in their slots.
Entry* Registry()
{
    static Entry* s_pEntries = [] {
        static Entry s_entries[kResultSlotCount];
        for (uint32_t k = 0; k < std::size(kResultNames); ++k)
            s_entries[k] = Entry{true, kResultNames[k].pszName, kResultNames[k].uGroup};
        return s_entries;
    }();
    return s_pEntries;
}

}  // namespace

QelResult RegisterResult(const char* pszName, uint8_t uGroup)
{
    QELASSERT(pszName);
    if (!pszName) return kResult_Failure;

    Entry* pEntries = Registry();
    for (uint32_t k = 0; k < kResultSlotCount; ++k)
        if (pEntries[k].bUsed && QelStrcmp(pEntries[k].name.CStr(), pszName) == 0)
            return QelMakeResult(pEntries[k].uGroup, k);
    for (uint32_t k = 0; k < kResultSlotCount; ++k) {
        if (pEntries[k].bUsed) continue;
        pEntries[k] = Entry{true, pszName, uGroup};
        return QelMakeResult(uGroup, k);
    }
    QelAssertFailed(__FILE__, __LINE__, "false");
    return kResult_Failure;
}

const char* ResultName(QelResult code, uint8_t* pGroup)
{
    const uint32_t uSlot = code & 0x00FFFFFF;
    const uint8_t uGroup = static_cast<uint8_t>(code >> 24);
    const Entry* pEntries = Registry();
    const bool bKnown = uSlot < kResultSlotCount && pEntries[uSlot].bUsed && pEntries[uSlot].uGroup == uGroup;
    if (pGroup) *pGroup = bKnown ? uGroup : 0;
    return bKnown ? pEntries[uSlot].name.CStr() : "[Invalid Result]";
}
