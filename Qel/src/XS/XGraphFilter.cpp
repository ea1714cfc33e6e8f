/*
 * Keeps an ordered list of actions and runs them over one container root. Entries join through
 * InsertAction, which turns null away, so Apply and the class searches call through each entry
 * without a test. The methods that take an index compare it with the list size before they touch
 * the list.
 */
#include "XS/XGraphFilter.h"

#include "XS/StdActionMethods.h"

#include "XBase/QelAssert.h"

#include <cstring>

XACTION_IMPLEMENT_CLASS(XGraphFilter, XAction, &CLSID_XGraphFilter);

HRESULT XGraphFilter::Apply(XContainer* pRoot)
{
    // Filters that list each other would apply each other without end: each application is one
    // level of the thread's nested walks.
    const TraversalLevel level;
    // The level taken above lasts until Apply returns, so nested filters add up.
    if (!level.IsEntered()) return E_FAIL;
    HRESULT hr = S_OK;
    // A failed BeginApply or Apply also skips that action's own EndApply. The loop walks m_Actions
    // itself, so no action may change this filter's list while it runs.
    for (const QelPtr<IXGraphFilterAction>& pAction : m_Actions) {
        hr = pAction->BeginApply(pRoot);
        if (XFAILED(hr)) break;
        hr = pAction->Apply(pRoot);
        if (XFAILED(hr)) break;
        hr = pAction->EndApply(pRoot);
        if (XFAILED(hr)) break;
    }
    return hr;
}

HRESULT XGraphFilter::AddAction(IXGraphFilterAction* pAction)
{
    return InsertAction(static_cast<uint32_t>(m_Actions.size()), pAction);
}

HRESULT XGraphFilter::InsertAction(uint32_t nIndex, IXGraphFilterAction* pAction)
{
    // An index equal to the size is valid and appends, which AddAction relies on.
    if (nIndex > m_Actions.size()) {
        QelAssertFailed(__FILE__, __LINE__, "nIndex <= m_Actions.size()");
        return E_INVALIDARG;
    }
    // This catches direct self-listing; longer cycles are left to the depth limit in Apply.
    if (!pAction || pAction == static_cast<IXGraphFilterAction*>(this)) return E_INVALIDARG;
    m_Actions.insert(m_Actions.begin() + nIndex, QelPtr<IXGraphFilterAction>(pAction));
    return S_OK;
}

HRESULT XGraphFilter::RemoveAction(uint32_t nIndex)
{
    if (nIndex >= m_Actions.size()) {
        QelAssertFailed(__FILE__, __LINE__, "nIndex < m_Actions.size()");
        return E_INVALIDARG;
    }
    m_Actions.erase(m_Actions.begin() + nIndex);
    return S_OK;
}

IXGraphFilterAction* XGraphFilter::GetAction(uint32_t nIndex)
{
    if (nIndex >= m_Actions.size()) {
        QelAssertFailed(__FILE__, __LINE__, "nIndex < m_Actions.size()");
        return nullptr;
    }
    return m_Actions[nIndex];
}

template <class Test>
int32_t XGraphFilter::FindAction(Test&& test) const
{
    for (size_t n = 0; n < m_Actions.size(); ++n)
        if (test(*m_Actions[n]->GetClass())) return static_cast<int32_t>(n);
    return -1;
}

int32_t XGraphFilter::FindActionByClassName(const char* pszName)
{
    if (!pszName) return -1;
    return FindAction([&](QelClass& cls) { return std::strcmp(cls.GetName(), pszName) == 0; });
}

int32_t XGraphFilter::FindActionByClassId(const GUID& clsid)
{
    // A class without an id never matches.
    return FindAction([&](QelClass& cls) { return cls.GetGuid() && QelIsEqualGUID(*cls.GetGuid(), clsid); });
}

HRESULT XGraphFilter::SetFilterFlag(bool bFlag)
{
    m_bFilterFlag = bFlag;
    return S_OK;
}
