#pragma once
// What the application base uses of the analytics and HTTP managers: start-up with a
// configuration tree, shut-down and the per-frame update. The online library implements them;
// until it is in the program, tests register doubles under the class identifiers.

#include "XBase/IXUnknown.h"

#include <cstdint>

namespace QelScript {
class Datum;
}

inline constexpr GUID CLSID_XAnalyticsManager = QelMakeGuid("{A11CDB2A-F28D-41AB-B8D7-7C91243B2444}");
// The makers' own analytics service, beside the general one.
inline constexpr GUID CLSID_XCorvidAnalyticsManager = QelMakeGuid("{10A7325E-349A-4C98-BE7F-399E87775480}");
inline constexpr GUID CLSID_XHttpManager = QelMakeGuid("{73EB6731-20FE-4FCB-8CDC-752C5F72C266}");

inline constexpr GUID IID_IXAnalyticsManager = QelMakeGuid("{8E3B9FAE-EA08-4638-AA45-C06AF2A1A1E3}");
inline constexpr GUID IID_IXHttpManager = QelMakeGuid("{A6AB9BA6-364F-4E4E-8AEC-7927A0D21104}");

// The configuration is a tree loaded from the manager's configuration file, or null; the caller
// lets go of it after the call, so a manager that keeps it takes its own reference.
//
// The game's metrics name the gamer first, by its platform code (0 for none). A group text with
// a "/" is sent as a group and a sub-group; storage is how a value meets the stored one.
class IXAnalyticsManager : public IXUnknown
{
public:
    enum eStorage : uint32_t
    {
        kStorage_Increment = 0,
        kStorage_KeepHighest = 1,
        kStorage_KeepLowest = 2,
        kStorage_Replace = 3,
    };

    virtual HRESULT Initialise(const QelScript::Datum* pSettings) = 0;
    virtual HRESULT Shutdown() = 0;
    virtual HRESULT Update(uint32_t uStepMs) = 0;

    // Adds 1 to the gamer's counter.
    virtual HRESULT Count(uint64_t uGamerCode, const char* pszStat, const char* pszGroup) = 0;
    virtual HRESULT Value(uint64_t uGamerCode, const char* pszStat, const char* pszGroup, int32_t nValue,
                          uint32_t uStorage) = 0;
    virtual HRESULT WeaponValue(uint64_t uGamerCode, const char* pszWeapon, const char* pszStat, const char* pszGroup,
                                int32_t nValue, uint32_t uStorage) = 0;
    virtual HRESULT MissionValue(uint64_t uGamerCode, const char* pszMission, const char* pszStat, const char* pszGroup,
                                 int32_t nValue, uint32_t uStorage) = 0;
    // A text of no gamer (the scheme of a round); uZero is 0.
    virtual HRESULT GroupText(const char* pszText, const char* pszGroup, uint32_t uZero) = 0;

    // The game flow's reports: the game has started, a match has ended; send what is held, and
    // whether a send is still under way; a metric of the gamer in a category with its flag (0 a
    // total, 1 a maximum).
    virtual HRESULT GameStarted() = 0;
    virtual HRESULT MatchEnded() = 0;
    virtual HRESULT Send() = 0;
    virtual bool IsBusy() = 0;
    virtual HRESULT Metric(uint64_t uGamerCode, const char* pszMetric, const char* pszCategory, uint32_t uValue,
                           uint32_t uFlag) = 0;
    // An event of no gamer with its value text and two counts (an earned achievement is
    // ("Achievement", name, 1, 1)). A manager that does not send events answers E_NOTIMPL.
    virtual HRESULT Event(const char* /*pszEvent*/, const char* /*pszValue*/, uint32_t /*uFirst*/,
                          uint32_t /*uSecond*/)
    {
        return E_NOTIMPL;
    }
};

class IXHttpManager : public IXUnknown
{
public:
    virtual HRESULT Init(const QelScript::Datum* pSettings) = 0;
    virtual HRESULT Shutdown() = 0;
    virtual HRESULT Update(uint32_t uStepMs) = 0;
};
