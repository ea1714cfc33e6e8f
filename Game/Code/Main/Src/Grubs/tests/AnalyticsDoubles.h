#pragma once
// A recording analytics manager: the application makes it by class identifier
// (CLSID_XAnalyticsManager) while a test registers its class record. It writes to the shared call
// log "analytics <operation>" for the flow's operations and each metric as "metric <gamer code>
// <name> <category> <value> <storage method>" (gamer code 0 for none) and each event as "event
// <name> <value> <first> <second>"; it is busy while a test says so.

#include "Grubs/tests/CallLog.h"

#include "Grubs/Game/GameServices.h"
#include "Grubs/Online/PlatformGamer.h"

#include "app/IXOnlineManagers.h"

#include "XBase/QEL.h"
#include "XBase/QelClass.h"
#include "XBase/QelObject.h"

#include <string>

namespace GrubsTest {

class FakeAnalytics : public QelObject<IXAnalyticsManager, QEL::OnHeap>
{
    QEL_DECLARE_CLASS()

public:
    QEL_BEGIN_INTERFACE_MAP(FakeAnalytics)
        QEL_INTERFACE_ENTRY(IXAnalyticsManager)
    QEL_END_INTERFACE_MAP()
    HRESULT Initialise(const QelScript::Datum*) override { return S_OK; }
    HRESULT Shutdown() override { return S_OK; }
    HRESULT Update(uint32_t) override { return S_OK; }
    HRESULT Count(uint64_t, const char*, const char*) override { return S_OK; }
    HRESULT Value(uint64_t, const char*, const char*, int32_t, uint32_t) override { return S_OK; }
    HRESULT WeaponValue(uint64_t, const char*, const char*, const char*, int32_t, uint32_t) override { return S_OK; }
    HRESULT MissionValue(uint64_t, const char*, const char*, const char*, int32_t, uint32_t) override { return S_OK; }
    HRESULT GroupText(const char*, const char*, uint32_t) override { return S_OK; }
    HRESULT GameStarted() override { return Log("analytics GameStarted"); }
    HRESULT MatchEnded() override { return Log("analytics MatchEnded"); }
    HRESULT Send() override { return Log("analytics Send"); }
    bool IsBusy() override { return bBusy; }
    HRESULT Metric(uint64_t uGamerCode, const char* pszMetric, const char* pszCategory, uint32_t uValue,
                   uint32_t uFlag) override
    {
        return Log("metric " + std::to_string(uGamerCode) + " " + pszMetric +
                   " " + pszCategory + " " + std::to_string(uValue) + " " + std::to_string(uFlag));
    }
    HRESULT Event(const char* pszEvent, const char* pszValue, uint32_t uFirst, uint32_t uSecond) override
    {
        return Log(std::string("event ") + pszEvent + " " + pszValue + " " + std::to_string(uFirst) + " " +
                   std::to_string(uSecond));
    }

    static inline bool bBusy = false;

private:
    static HRESULT Log(const std::string& line)
    {
        LogCall(line);
        return S_OK;
    }
};

}  // namespace GrubsTest
