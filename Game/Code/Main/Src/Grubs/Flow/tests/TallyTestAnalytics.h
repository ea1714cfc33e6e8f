#pragma once
// The analytics manager as the flow tests see it: every metric logged as one line of the shared
// call log, "<kind> <gamer> <names and group> <value> <storage>" ("-" for gamer 0). Made by the
// object manager under CLSID_XAnalyticsManager once a test provides its class (a task application
// must exist for the game to ask for it).

#include "Grubs/tests/CallLog.h"

#include "XBase/QEL.h"
#include "XBase/QelClass.h"
#include "XBase/QelObject.h"
#include "app/IXOnlineManagers.h"

#include <string>

namespace FlowTest {

using GrubsTest::CallLog;

inline std::string TallyGamerCode(uint64_t uGamerCode)
{
    return uGamerCode ? std::to_string(uGamerCode) : "-";
}

// Logs every metric as one line: "<kind> <gamer> <names and group> <value> <storage>".
class TallyTestAnalytics : public QelObject<IXAnalyticsManager, QEL::OnHeap>
{
    QEL_DECLARE_CLASS()

public:
    QEL_BEGIN_INTERFACE_MAP(TallyTestAnalytics)
        QEL_INTERFACE_ENTRY(IXAnalyticsManager)
    QEL_END_INTERFACE_MAP()

    HRESULT Initialise(const QelScript::Datum*) override { return S_OK; }
    HRESULT Shutdown() override { return S_OK; }
    HRESULT Update(uint32_t) override { return S_OK; }
    HRESULT Count(uint64_t uGamerCode, const char* pszStat, const char* pszGroup) override
    {
        return Log("count " + TallyGamerCode(uGamerCode) + " " + pszStat + " " + pszGroup);
    }
    HRESULT Value(uint64_t uGamerCode, const char* pszStat, const char* pszGroup, int32_t nValue, uint32_t uStorage) override
    {
        return Log("value " + TallyGamerCode(uGamerCode) + " " + pszStat + " " + pszGroup + " " + std::to_string(nValue) +
                   " " + std::to_string(uStorage));
    }
    HRESULT WeaponValue(uint64_t uGamerCode, const char* pszWeapon, const char* pszStat, const char* pszGroup, int32_t nValue,
                        uint32_t uStorage) override
    {
        return Log("weapon " + TallyGamerCode(uGamerCode) + " " + pszWeapon + " " + pszStat + " " + pszGroup + " " +
                   std::to_string(nValue) + " " + std::to_string(uStorage));
    }
    HRESULT MissionValue(uint64_t uGamerCode, const char* pszMission, const char* pszStat, const char* pszGroup,
                         int32_t nValue, uint32_t uStorage) override
    {
        return Log("mission " + TallyGamerCode(uGamerCode) + " " + pszMission + " " + pszStat + " " + pszGroup + " " +
                   std::to_string(nValue) + " " + std::to_string(uStorage));
    }
    HRESULT GroupText(const char* pszText, const char* pszGroup, uint32_t) override
    {
        return Log(std::string("text ") + pszText + " " + pszGroup);
    }
    HRESULT GameStarted() override { return S_OK; }
    HRESULT MatchEnded() override { return S_OK; }
    HRESULT Send() override { return S_OK; }
    bool IsBusy() override { return false; }
    HRESULT Metric(uint64_t, const char*, const char*, uint32_t, uint32_t) override { return S_OK; }

private:
    static HRESULT Log(const std::string& line)
    {
        CallLog().push_back(line);
        return S_OK;
    }
};

}  // namespace FlowTest
