#pragma once
// A unit's log context, the hook of every engine unit: while the unit is started it holds the
// unit's own four log streams, which put "<unit name padded to 10> | " in front of each line and
// write into the engine channel (engine units) or the unit channel (the others), so a unit's lines
// carry the channel's prefix and then the unit's.

#include "XBase/QelLoggingHooks.h"
#include "XBase/XAutoInit.h"
#include "XBase/XTempString.h"

class XUnitContext : public IXUnitHook
{
public:
    XUnitContext() = default;
    ~XUnitContext() override;
    XUnitContext(const XUnitContext&) = delete;
    XUnitContext& operator=(const XUnitContext&) = delete;

    // Makes the four streams (a unit started again after a failed start replaces its streams).
    HRESULT OnUnitStart(XUnit* pUnit) override;
    // Deletes the four streams.
    HRESULT OnUnitStop(XUnit* pUnit) override;

    // The unit's own stream of the output while it is started, else the engine channel's.
    IXSequentialStream* GetStream(XLogOutput output) const;
    IXSequentialStream* GetInfoStream() const { return GetStream(kLogOutput_Information); }
    IXSequentialStream* GetConsoleStream() const { return GetStream(kLogOutput_Console); }
    IXSequentialStream* GetWarningStream() const { return GetStream(kLogOutput_Warning); }
    IXSequentialStream* GetErrorStream() const { return GetStream(kLogOutput_Error); }

    // "%-10s | ": "XBase" gives "XBase      | ", a longer name is not cut.
    static XTempString<64> FormatPrefix(const char* pszUnitName);

private:
    void DeleteStreams();

    IXSequentialStream* m_apStreams[kLogOutputCount] = {};
};
