#include "XBase/QelLoggingHooks.h"

namespace {

const QelLoggingHooks* g_pHooks = nullptr;

}  // namespace

const QelLoggingHooks* QelSetLoggingHooks(const QelLoggingHooks* pHooks)
{
    const QelLoggingHooks* pOld = g_pHooks;
    g_pHooks = pHooks;
    return pOld;
}

HRESULT QelStartLogging()
{
    return g_pHooks && g_pHooks->pfnStart ? g_pHooks->pfnStart() : S_OK;
}

HRESULT QelStopLogging()
{
    return g_pHooks && g_pHooks->pfnStop ? g_pHooks->pfnStop() : S_OK;
}

IXSequentialStream* QelCreateLogStream(bool bEngineChannel, XLogOutput output, const char* pszPrefix)
{
    return g_pHooks && g_pHooks->pfnCreateStream ? g_pHooks->pfnCreateStream(bEngineChannel, output, pszPrefix)
                                                 : nullptr;
}

void QelDeleteLogStream(IXSequentialStream* pStream)
{
    if (pStream && g_pHooks && g_pHooks->pfnDeleteStream) g_pHooks->pfnDeleteStream(pStream);
}

IXSequentialStream* QelGetEngineLogStream(XLogOutput output)
{
    return g_pHooks && g_pHooks->pfnGetEngineStream ? g_pHooks->pfnGetEngineStream(output) : nullptr;
}
