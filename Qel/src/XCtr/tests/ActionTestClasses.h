#pragma once
// The hierarchy the action tests dispatch over: container classes A > B > C and A > D, a
// container class E that is never set up, and three action classes, TestAction (derived from
// XAction), TestSubAction (derived from TestAction) and OwnInterfaceAction (an action over an
// interface of its own, with XAction as the base of its record).

#include "XCtr/XAction.h"
#include "XCtr/XContainer.h"

#include <string>

namespace XActionTest {

#define XACTION_TEST_CONTAINER(Name, Base, Guid)                                       \
    inline constexpr GUID CLSID_##Name = QelMakeGuid(Guid);                            \
    class Name : public Base                                                           \
    {                                                                                  \
        XCTR_DECLARE_CLASS()                                                           \
    public:                                                                            \
        explicit Name(XContainerClass& cls = c_class) : Base(cls) {}                   \
        static HRESULT Setup(QelClass*)                                                \
        {                                                                              \
            XContainerClass::CompleteSetup(&c_class);                                  \
            return S_OK;                                                               \
        }                                                                              \
    }

XACTION_TEST_CONTAINER(CtrA, XContainer, "{7B3F0A10-2C4D-4E5F-8061-7283940A1B01}");
XACTION_TEST_CONTAINER(CtrB, CtrA, "{7B3F0A10-2C4D-4E5F-8061-7283940A1B02}");
XACTION_TEST_CONTAINER(CtrC, CtrB, "{7B3F0A10-2C4D-4E5F-8061-7283940A1B03}");
XACTION_TEST_CONTAINER(CtrD, CtrA, "{7B3F0A10-2C4D-4E5F-8061-7283940A1B04}");
XACTION_TEST_CONTAINER(CtrE, CtrA, "{7B3F0A10-2C4D-4E5F-8061-7283940A1B05}");

inline constexpr GUID CLSID_TestAction = QelMakeGuid("{7B3F0A10-2C4D-4E5F-8061-7283940A1C01}");
inline constexpr GUID CLSID_TestSubAction = QelMakeGuid("{7B3F0A10-2C4D-4E5F-8061-7283940A1C02}");
inline constexpr GUID CLSID_OwnInterfaceAction = QelMakeGuid("{7B3F0A10-2C4D-4E5F-8061-7283940A1C03}");
inline constexpr GUID IID_IXOwnInterfaceAction = QelMakeGuid("{7B3F0A10-2C4D-4E5F-8061-7283940A1D01}");

// Notes its hooks in a log; BeginApply answers m_hrBegin.
class TestAction : public XAction
{
    XACTION_DECLARE_CLASS()

public:
    explicit TestAction(XActionClass& cls = c_class) : XAction(cls) {}

    HRESULT BeginApply(XContainer*) override
    {
        m_log += "begin ";
        return m_hrBegin;
    }
    HRESULT EndApply(XContainer*) override
    {
        m_log += "end ";
        return S_OK;
    }

    std::string m_log;
    HRESULT m_hrBegin = S_OK;
};

class TestSubAction : public TestAction
{
    XACTION_DECLARE_CLASS()

public:
    TestSubAction() : TestAction(c_class) {}
};

class IXOwnInterfaceAction : public IXAction
{
public:
    virtual uint32_t GetVisits() = 0;
};

// Counts what its methods visit; its interface adds one operation to IXAction's.
class OwnInterfaceAction : public QelActionImpl<IXOwnInterfaceAction>
{
    XACTION_DECLARE_CLASS()

public:
    QEL_BEGIN_INTERFACE_MAP(OwnInterfaceAction)
        QEL_INTERFACE_ENTRY(IXTypedObject)
        QEL_INTERFACE_ENTRY(IXAction)
        QEL_INTERFACE_ENTRY(IXOwnInterfaceAction)
    QEL_END_INTERFACE_MAP()

    OwnInterfaceAction() : QelActionImpl(c_class) {}

    uint32_t GetVisits() override { return m_nVisits; }
    static HRESULT Visit(XActionBase* pAction, XContainer*)
    {
        ++static_cast<OwnInterfaceAction*>(pAction)->m_nVisits;
        return S_OK;
    }

    uint32_t m_nVisits = 0;
};

// Each answers its own number, so a result tells which method ran; each notes itself in the
// action's log when the action is a TestAction.
template <int N>
HRESULT Method(XActionBase* pAction, XContainer*)
{
    static_cast<TestAction*>(pAction)->m_log += "m" + std::to_string(N) + " ";
    return N;
}

// The container classes set up afresh (A to D; E stays without an index), the given binding
// lists registered, and every action class set up again with verification as given.
void SetUpActionTest(std::initializer_list<XActionMethodList*> lists, bool bVerify);
void TearDownActionTest();

}  // namespace XActionTest
