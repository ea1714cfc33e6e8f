#include "XBase/StaticSettings.h"

#include "XBase/QelAssert.h"
#include "XBase/StandardWrappers.h"

namespace {

struct StaticSetting
{
    const char* pszName;
    const char* pszValue;
};

constexpr StaticSetting c_aSettings[] = {
    {"QEL.FileBuffering", "1"},
};

}  // namespace

HRESULT GetStaticSetting(const char* pszName, int32_t* pnValue)
{
    QELASSERT(pszName && pnValue && "GetStaticSetting needs a name and an output");
    if (!pszName || !pnValue) return E_FAIL;
    for (const StaticSetting& setting : c_aSettings) {
        if (QelStricmp(setting.pszName, pszName) == 0) {
            *pnValue = QelAtoi(setting.pszValue);
            return S_OK;
        }
    }
    return E_FAIL;
}
