#pragma once
// A pipeline of graph-filter actions that is itself an action: Apply runs each listed action's
// BeginApply, Apply and EndApply in list order on the same root and stops at the first failure,
// which it answers (0 for an empty list). The filter dispatches nothing itself: its own hooks,
// options and method array take no part.
//
// The filter holds a reference to each listed action. It refuses to list itself, and an
// application nested deeper than kMaxTraversalDepth (filters that list each other) is reported
// and answers E_FAIL. An index beyond the list is reported and changes nothing.

#include "XCtr/IXGraphFilterAction.h"

#include "XBase/QelPtr.h"

#include <vector>

inline constexpr GUID CLSID_XGraphFilter = QelMakeGuid("{8B86F646-74C1-4B4C-8697-09FA2F683930}");
inline constexpr GUID IID_IXGraphFilter = QelMakeGuid("{6B8A7642-2832-4799-B46E-1CCEADA10680}");

class IXGraphFilter : public IXGraphFilterAction
{
public:
    // Appends, taking a reference; a null action or the filter itself answers E_INVALIDARG.
    virtual HRESULT AddAction(IXGraphFilterAction* pAction) = 0;
    // Inserts before index nIndex (at most the count).
    virtual HRESULT InsertAction(uint32_t nIndex, IXGraphFilterAction* pAction) = 0;
    virtual HRESULT RemoveAction(uint32_t nIndex) = 0;
    // No reference added; null beyond the list.
    virtual IXGraphFilterAction* GetAction(uint32_t nIndex) = 0;
    virtual uint32_t GetActionCount() = 0;
    // The index of the first action whose class has exactly this name, or -1.
    virtual int32_t FindActionByClassName(const char* pszName) = 0;
    // The index of the first action whose class has this id, or -1.
    virtual int32_t FindActionByClassId(const GUID& clsid) = 0;
    // Stored for the filter's users; the filter does not read it (true at first).
    virtual HRESULT SetFilterFlag(bool bFlag) = 0;
    virtual bool GetFilterFlag() = 0;
};

class XGraphFilter : public QelGraphFilterActionImpl<IXGraphFilter>
{
    XACTION_DECLARE_CLASS()

public:
    QEL_BEGIN_INTERFACE_MAP(XGraphFilter)
        QEL_INTERFACE_ENTRY(IXTypedObject)
        QEL_INTERFACE_ENTRY(IXAction)
        QEL_INTERFACE_ENTRY(IXGraphFilterAction)
        QEL_INTERFACE_ENTRY(IXGraphFilter)
    QEL_END_INTERFACE_MAP()

    XGraphFilter() : QelGraphFilterActionImpl(c_class) {}

    HRESULT Apply(XContainer* pRoot) override;

    HRESULT AddAction(IXGraphFilterAction* pAction) override;
    HRESULT InsertAction(uint32_t nIndex, IXGraphFilterAction* pAction) override;
    HRESULT RemoveAction(uint32_t nIndex) override;
    IXGraphFilterAction* GetAction(uint32_t nIndex) override;
    uint32_t GetActionCount() override { return static_cast<uint32_t>(m_Actions.size()); }
    int32_t FindActionByClassName(const char* pszName) override;
    int32_t FindActionByClassId(const GUID& clsid) override;
    HRESULT SetFilterFlag(bool bFlag) override;
    bool GetFilterFlag() override { return m_bFilterFlag; }

protected:
    ~XGraphFilter() override = default;

private:
    // The first index whose action's class passes the test, or -1.
    template <class Test>
    int32_t FindAction(Test&& test) const;

    std::vector<QelPtr<IXGraphFilterAction>> m_Actions;
    bool m_bFilterFlag = true;
};
