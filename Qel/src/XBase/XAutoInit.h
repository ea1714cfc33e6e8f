#pragma once
// Units and modules. Each engine library is a unit: a static record that owns the library's type
// records and a list of modules, each with an optional start and stop callback. The libraries'
// registration functions put their units and modules in the lists (in the program's fixed order,
// before the engine starts); the engine base start runs every module's start callback, the stop
// runs the stop callbacks in the reverse order. Nothing is allocated for the lists: they run
// through the records. Main thread only.

#include "XBase/QelTypes.h"

#include <cstdint>

struct XUnit;

// Told when its unit starts and stops.
class IXUnitHook
{
public:
    virtual ~IXUnitHook() = default;
    virtual HRESULT OnUnitStart(XUnit* pUnit) = 0;
    virtual HRESULT OnUnitStop(XUnit* pUnit) = 0;
};

using XModuleFn = HRESULT (*)();

struct XModule;

struct XUnit
{
    const char* m_pszName;
    XModule* m_pModules;  // highest priority first
    XUnit* m_pNext;
    const GUID* m_pGuid;
    int8_t m_nPriority;  // higher first
    IXUnitHook* m_pHook;
    uint8_t m_bStarted;
    uint8_t m_bEngineUnit;  // 1: the unit logs to the engine channel, 0: to the unit channel
};

struct XModule
{
    XModule(const char* pszName, XModuleFn pfnStart, XModuleFn pfnStop, int32_t nPriority, XUnit* pUnit);
    // A module leaves its unit when it goes.
    ~XModule();
    XModule(const XModule&) = delete;
    XModule& operator=(const XModule&) = delete;

    XModule* m_pNext;
    const char* m_pszName;
    XModuleFn m_pfnStart;
    XModuleFn m_pfnStop;
    int32_t m_nPriority;  // higher first
    XUnit* m_pUnit;
};

class XAutoInit
{
public:
    // Inserts the unit behind the last unit of greater or equal priority. A unit already listed,
    // or a listed unit linked to itself, is reported and the unit list is left as it was.
    static void RegisterUnit(XUnit* pUnit);
    // Unlinks the unit and stops it as ShutdownUnits does (when it is started); answers the
    // hook's result when it has a hook, else its modules'.
    static HRESULT UnregisterUnit(XUnit* pUnit);

    // Inserts the module into its unit's list behind the last module of greater or equal
    // priority; a module already listed stays where it is.
    static void RegisterModule(XModule* pModule);
    // Takes the module out of its unit's list; nothing happens when it is not there.
    static void UnregisterModule(XModule* pModule);

    // Starts every unit not yet started, in list order: its hook, then its modules in list order.
    // The first failing start callback is answered at once; its unit and every later one stay
    // not started, so a later call starts only those.
    static HRESULT InitialiseUnits();
    // Stops pUnit (the list head when null) and every unit behind it, the last first: modules
    // last first, then the hook. Answers the failure of pUnit's first module's stop callback.
    static HRESULT ShutdownUnits(XUnit* pUnit = nullptr);

    static XUnit* GetFirstUnit();

private:
    // Runs the stop callbacks of pModule and the modules behind it, the last first.
    static HRESULT StopModules(XModule* pModule);
};
