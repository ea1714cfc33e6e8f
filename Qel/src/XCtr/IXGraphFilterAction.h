#pragma once
// Actions that can sit in a graph filter's pipeline carry a slot for the filter that runs them:
// a counted reference to any object (the filter's own interface comes with the filter class),
// which the action only holds. Interfaces of such actions derive from IXGraphFilterAction in
// place of IXAction, and their classes from QelGraphFilterActionImpl in place of QelActionImpl.

#include "XCtr/XAction.h"

inline constexpr GUID IID_IXGraphFilterAction = QelMakeGuid("{3C8E5A71-94D2-4B0F-A6E3-71B25D0C9F14}");

class IXGraphFilterAction : public IXAction
{
public:
    // Holds pFilter (null allowed), releasing the filter held before; 0.
    virtual HRESULT SetGraphFilter(IXUnknown* pFilter) = 0;
    // The filter held (no reference added).
    virtual IXUnknown* GetGraphFilter() = 0;
};

template <class I>
class QelGraphFilterActionImpl : public QelActionImpl<I>
{
    static_assert(std::is_base_of_v<IXGraphFilterAction, I>, "a graph-filter action implements its interface");

public:
    HRESULT SetGraphFilter(IXUnknown* pFilter) override
    {
        if (pFilter) pFilter->AddRef();
        if (m_pGraphFilter) m_pGraphFilter->Release();
        m_pGraphFilter = pFilter;
        return S_OK;
    }
    IXUnknown* GetGraphFilter() override { return m_pGraphFilter; }

protected:
    explicit QelGraphFilterActionImpl(XActionClass& cls) : QelActionImpl<I>(cls), m_pGraphFilter(nullptr) {}
    ~QelGraphFilterActionImpl() override
    {
        if (m_pGraphFilter) m_pGraphFilter->Release();
    }

private:
    IXUnknown* m_pGraphFilter;
};
