#pragma once
// Actions of the traversal tests. RecordingTraversal is an action over an interface of its own
// whose class binds nothing: it walks the graph with the standard methods, and a test binds its
// recorder to the classes whose visits it wants to see (on the action's own table, which goes
// with the action). ResetTraversal's class binds the do-nothing method to XContainer, as an
// action that handles only the classes it names does.

#include "XCtr/XAction.h"

#include <map>
#include <vector>

namespace XSTest {

inline constexpr GUID IID_IXRecordingTraversal = QelMakeGuid("{6A1D3E2B-5C47-4F80-9B16-2E7D0C9A4B01}");
inline constexpr GUID CLSID_RecordingTraversal = QelMakeGuid("{6A1D3E2B-5C47-4F80-9B16-2E7D0C9A4B02}");
inline constexpr GUID CLSID_ResetTraversal = QelMakeGuid("{6A1D3E2B-5C47-4F80-9B16-2E7D0C9A4B03}");

class IXRecordingTraversal : public IXAction
{
public:
    // The containers the recorder saw, in order.
    virtual const std::vector<XContainer*>& GetVisits() = 0;
};

class RecordingTraversal : public QelActionImpl<IXRecordingTraversal>
{
    XACTION_DECLARE_CLASS()

public:
    QEL_BEGIN_INTERFACE_MAP(RecordingTraversal)
    QEL_INTERFACE_ENTRY(IXTypedObject)
    QEL_INTERFACE_ENTRY(IXAction)
    QEL_INTERFACE_ENTRY(IXRecordingTraversal)
    QEL_END_INTERFACE_MAP()

    RecordingTraversal() : RecordingTraversal(c_class) {}

    const std::vector<XContainer*>& GetVisits() override { return m_visits; }

    // The recorder handles cls (and its subclasses, for a kind that covers them) on this action.
    void Record(XContainerClass& cls, uint16_t uKind = kActionBind_Inherit);
    // What the recorder answers for pObject (0 unless set).
    void AnswerFor(XContainer* pObject, HRESULT hr) { m_results[pObject] = hr; }

    static HRESULT Recorder(XActionBase* pAction, XContainer* pContainer);

protected:
    explicit RecordingTraversal(XActionClass& cls);

private:
    std::vector<XContainer*> m_visits;
    std::map<XContainer*, HRESULT> m_results;
};

class ResetTraversal : public RecordingTraversal
{
    XACTION_DECLARE_CLASS()

public:
    ResetTraversal();
};

// Hands ResetTraversal's method list to the component registry; before the engine starts.
void RegisterTraversalTestMethods();

}  // namespace XSTest
