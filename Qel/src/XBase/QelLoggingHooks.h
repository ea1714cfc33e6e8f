#pragma once
// The engine base's way to the log (Logging.h): starting and stopping it, making a unit's own
// line-prefixed stream over an output of the engine or unit channel, and the engine channel's stream
// of an output. The log's own operations are installed from the start; tests install a table of
// their own to watch what the engine base asks of the log.

#include "XBase/QelTypes.h"

#include <cstdint>

class IXSequentialStream;

// The four outputs of a log channel.
enum XLogOutput : uint32_t
{
    kLogOutput_Information,
    kLogOutput_Console,
    kLogOutput_Warning,
    kLogOutput_Error,
    kLogOutputCount
};

struct QelLoggingHooks
{
    HRESULT (*pfnStart)();
    HRESULT (*pfnStop)();
    // A new stream that puts pszPrefix in front of each line and writes to the output of the engine
    // channel (bEngineChannel) or the unit channel; null while the log is stopped. The stream is
    // handed back to pfnDeleteStream.
    IXSequentialStream* (*pfnCreateStream)(bool bEngineChannel, XLogOutput output, const char* pszPrefix);
    void (*pfnDeleteStream)(IXSequentialStream* pStream);
    // The engine channel's stream of the output; null while logging is stopped.
    IXSequentialStream* (*pfnGetEngineStream)(XLogOutput output);
};

// Installs the operations (null: the log's own) and answers the previous ones. The table must
// outlive its installation.
const QelLoggingHooks* QelSetLoggingHooks(const QelLoggingHooks* pHooks);

HRESULT QelStartLogging();
HRESULT QelStopLogging();
IXSequentialStream* QelCreateLogStream(bool bEngineChannel, XLogOutput output, const char* pszPrefix);
void QelDeleteLogStream(IXSequentialStream* pStream);
IXSequentialStream* QelGetEngineLogStream(XLogOutput output);
