/*
 * Routes the engine base's log calls through a replaceable table of function pointers that starts
 * as the log's own operations. Each call reads the current table, and a null entry yields S_OK, a
 * null stream or no action.
 */
#include "XBase/QelLoggingHooks.h"

#include "XBase/Logging.h"
#include "XBase/XLogStream.h"

namespace {

XLogChannel ChannelOf(bool bEngineChannel)
{
    return bEngineChannel ? XLogChannel::kEngine : XLogChannel::kUnit;
}

// The outputs run in the severities' order: information, console, warning, error.
XLogSeverity SeverityOf(XLogOutput output)
{
    // The cast needs both enums to keep the same numbering: kLogOutput_Warning is 2 and becomes
    // severity 2.
    return static_cast<XLogSeverity>(output);
}

IXSequentialStream* CreateLogStream(bool bEngineChannel, XLogOutput output, const char* pszPrefix)
{
    XEventLogStream* pChannelStream = GetLogStream(ChannelOf(bEngineChannel), SeverityOf(output));
    if (!pChannelStream) return nullptr;
    auto* pStream = new XEventLogStream(pChannelStream);
    pStream->SetPrefix(pszPrefix);
    return pStream;
}

void DeleteLogStream(IXSequentialStream* pStream)
{
    // The downcast holds only for an XEventLogStream, so a stream must be deleted under the same
    // table that created it.
    delete static_cast<XEventLogStream*>(pStream);
}

IXSequentialStream* GetEngineStream(XLogOutput output)
{
    return GetLogStream(XLogChannel::kEngine, SeverityOf(output));
}

const QelLoggingHooks kLogHooks = {&StartLogging, &StopLogging, &CreateLogStream, &DeleteLogStream, &GetEngineStream};

const QelLoggingHooks* g_pHooks = &kLogHooks;

}  // namespace

const QelLoggingHooks* QelSetLoggingHooks(const QelLoggingHooks* pHooks)
{
    const QelLoggingHooks* pOld = g_pHooks;
    // The pointer is never null, so the calls below test only the entries. Passing the returned
    // table back in restores the previous one.
    g_pHooks = pHooks ? pHooks : &kLogHooks;
    return pOld;
}

HRESULT QelStartLogging()
{
    return g_pHooks->pfnStart ? g_pHooks->pfnStart() : S_OK;
}

HRESULT QelStopLogging()
{
    return g_pHooks->pfnStop ? g_pHooks->pfnStop() : S_OK;
}

IXSequentialStream* QelCreateLogStream(bool bEngineChannel, XLogOutput output, const char* pszPrefix)
{
    return g_pHooks->pfnCreateStream ? g_pHooks->pfnCreateStream(bEngineChannel, output, pszPrefix) : nullptr;
}

void QelDeleteLogStream(IXSequentialStream* pStream)
{
    if (pStream && g_pHooks->pfnDeleteStream) g_pHooks->pfnDeleteStream(pStream);
}

IXSequentialStream* QelGetEngineLogStream(XLogOutput output)
{
    return g_pHooks->pfnGetEngineStream ? g_pHooks->pfnGetEngineStream(output) : nullptr;
}
