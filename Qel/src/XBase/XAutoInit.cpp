/*
 * Keeps a linked list of units, each with its own linked list of modules, both ordered from high
 * to low priority. InitialiseUnits walks the lists forwards, while shutdown recurses to the end
 * first and so stops in the reverse order. The links live inside the units and modules themselves;
 * the lists own nothing, so an object must stay alive while it is linked.
 */
#include "XBase/XAutoInit.h"

#include "XBase/QelAssert.h"

namespace {

XUnit* g_pFirstUnit = nullptr;

}  // namespace

XModule::XModule(const char* pszName, XModuleFn pfnStart, XModuleFn pfnStop, int32_t nPriority, XUnit* pUnit)
    : m_pNext(nullptr), m_pszName(pszName), m_pfnStart(pfnStart), m_pfnStop(pfnStop), m_nPriority(nPriority),
      m_pUnit(pUnit)
{
}

XModule::~XModule()
{
    // Only unlinks the module and does not call its stop function. The unit is accessed here, so
    // it must outlive its modules.
    XAutoInit::UnregisterModule(this);
}

void XAutoInit::RegisterUnit(XUnit* pUnit)
{
    if (!pUnit) return;
    XUnit** ppLink = &g_pFirstUnit;
    for (XUnit* pIt = g_pFirstUnit; pIt; pIt = pIt->m_pNext) {
        QELASSERT(pIt != pUnit);
        QELASSERT(pIt != pIt->m_pNext);
        // Linking it again, or walking on past a self-link, would close the list into a loop.
        if (pIt == pUnit || pIt == pIt->m_pNext) return;
        // The link moves past units of equal priority, so equals keep their order of registration.
        // With 10 and 5 in the list, a new 5 goes last and a 7 goes between them. The walk
        // continues after the place is found, to catch a duplicate further on.
        if (pIt->m_nPriority >= pUnit->m_nPriority) ppLink = &pIt->m_pNext;
    }
    pUnit->m_pNext = *ppLink;
    *ppLink = pUnit;
}

HRESULT XAutoInit::UnregisterUnit(XUnit* pUnit)
{
    if (!pUnit) return E_POINTER;
    for (XUnit** ppLink = &g_pFirstUnit; *ppLink; ppLink = &(*ppLink)->m_pNext) {
        if (*ppLink == pUnit) {
            *ppLink = pUnit->m_pNext;
            break;
        }
    }
    // Runs even if the unit was not in the list; its modules and hook are stopped all the same.
    pUnit->m_pNext = nullptr;
    const HRESULT hrModules = StopModules(pUnit->m_pModules);
    // Modules stop before the hook, and a hook's result replaces theirs.
    const HRESULT hrHook = pUnit->m_pHook ? pUnit->m_pHook->OnUnitStop(pUnit) : hrModules;
    pUnit->m_bStarted = 0;
    return hrHook;
}

void XAutoInit::RegisterModule(XModule* pModule)
{
    QELASSERT(pModule);
    if (!pModule) return;
    QELASSERT(pModule->m_pUnit);
    if (!pModule->m_pUnit) return;

    XModule** ppLink = &pModule->m_pUnit->m_pModules;
    for (XModule* pIt = *ppLink; pIt; pIt = pIt->m_pNext) {
        if (pIt == pModule) return;
        if (pIt->m_nPriority >= pModule->m_nPriority) ppLink = &pIt->m_pNext;
    }
    pModule->m_pNext = *ppLink;
    *ppLink = pModule;
}

void XAutoInit::UnregisterModule(XModule* pModule)
{
    QELASSERT(pModule);
    if (!pModule || !pModule->m_pUnit) return;
    for (XModule** ppLink = &pModule->m_pUnit->m_pModules; *ppLink; ppLink = &(*ppLink)->m_pNext) {
        if (*ppLink == pModule) {
            *ppLink = pModule->m_pNext;
            pModule->m_pNext = nullptr;
            return;
        }
    }
}

HRESULT XAutoInit::InitialiseUnits()
{
    for (XUnit* pUnit = g_pFirstUnit; pUnit; pUnit = pUnit->m_pNext) {
        // Allows repeated calls to start units registered since the last one. A module added to a
        // unit already started is skipped along with it.
        if (pUnit->m_bStarted) continue;
        if (pUnit->m_pHook) pUnit->m_pHook->OnUnitStart(pUnit);
        for (XModule* pModule = pUnit->m_pModules; pModule; pModule = pModule->m_pNext) {
            if (!pModule->m_pfnStart) continue;
            const HRESULT hr = pModule->m_pfnStart();
            // The unit stays marked as not started, so the next call runs its hook and its modules
            // again from the first. Units before it remain started.
            if (XFAILED(hr)) return hr;
        }
        pUnit->m_bStarted = 1;
    }
    return S_OK;
}

HRESULT XAutoInit::ShutdownUnits(XUnit* pUnit)
{
    if (!pUnit) pUnit = g_pFirstUnit;
    if (!pUnit) return S_OK;
    // Units further down stop first and their results are dropped; the caller gets only the result
    // of this unit's first module. Passing a unit stops it and those after it, passing null the
    // whole list.
    if (pUnit->m_pNext) ShutdownUnits(pUnit->m_pNext);
    const HRESULT hr = StopModules(pUnit->m_pModules);
    if (pUnit->m_pHook) pUnit->m_pHook->OnUnitStop(pUnit);
    pUnit->m_bStarted = 0;
    return hr;
}

HRESULT XAutoInit::StopModules(XModule* pModule)
{
    if (!pModule) return S_OK;
    // The later modules stop first; the answer is this module's own.
    StopModules(pModule->m_pNext);
    return pModule->m_pfnStop ? pModule->m_pfnStop() : S_OK;
}

XUnit* XAutoInit::GetFirstUnit()
{
    return g_pFirstUnit;
}
