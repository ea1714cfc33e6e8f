/*
 * Looks settings up in one constant table, scanning from the first row with letter case ignored.
 * GetStaticSettingText returns the matching row's text as it stands, while GetStaticSetting
 * converts it through QelAtoi. Both walk from GetStaticSettings() and share no changing state, so
 * calls need no order.
 */
#include "XBase/StaticSettings.h"

#include "XBase/QelAssert.h"
#include "XBase/StandardWrappers.h"

namespace {

// The null-named last row stops both lookup loops, so new rows go above it. The first match wins:
// a later row whose name differs only in letter case would never be found.
constexpr StaticSetting c_aSettings[] = {
    {"DRM.MaxInstances", "6050"},
    {"DRM.MaxHooks", "128"},
    {"MRS.MaxMessages", "128"},
    {"MRS.MaxInterests", "128"},
    {"GRM.MaxBitmaps", "50"},
    {"GRM.MaxMeshes", "1024"},
    {"GRM.MaxCustom", "100"},
    {"GRM.MaxSpriteSets", "120"},
    {"GRM.MaxParticleSet", "0"},
    {"GRM.MaxText", "500"},
    {"GRM.MaxNulls", "10"},
    {"Core.MessageBufferSize", "16384"},
    {"Core.MaxTasks", "128"},
    {"Core.MaxLogicTasks", "64"},
    {"Core.MaxServiceTasks", "32"},
    {"QEL.QelClass.InstanceIdTag", "0"},
    {"QEL.QelClass.StacktraceTag", "0"},
    {"QEL.LogFile", "1"},
    {"QEL.FileBuffering", "1"},
    // The developer HTTP server starts only when asked for, on an unprivileged port.
    {"QEL.HttpServer", "0"},
    {"QEL.HttpPort", "18080"},
    // The key of the game's enciphered script package.
    {"Game.ScriptPackagePassPhrase", "holdTheLanternNearOurGardenGate"},
    {nullptr, nullptr},
};

}  // namespace

const StaticSetting* GetStaticSettings()
{
    return c_aSettings;
}

const char* GetStaticSettingText(const char* pszName)
{
    if (!pszName) return nullptr;
    for (const StaticSetting* pRow = GetStaticSettings(); pRow->pszName; ++pRow)
        if (QelStricmp(pRow->pszName, pszName) == 0) return pRow->pszValue;
    return nullptr;
}

HRESULT GetStaticSetting(const char* pszName, int32_t* pnValue)
{
    QELASSERT(pszName && pnValue && "GetStaticSetting needs a name and an output");
    if (!pszName || !pnValue) return E_FAIL;
    for (const StaticSetting* pRow = GetStaticSettings(); pRow->pszName; ++pRow) {
        // Text that starts with no digits converts to 0 and still answers S_OK; only the result
        // code tells a missing name from a zero.
        if (QelStricmp(pRow->pszName, pszName) == 0) {
            *pnValue = QelAtoi(pRow->pszValue);
            return S_OK;
        }
    }
    return E_FAIL;
}
