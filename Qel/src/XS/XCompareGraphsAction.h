#pragma once
// The graph comparison: applied to a root, it answers 0 when the graph under the root equals the
// graph under the compare root field by field, 1 when it differs, a negative code on failure.
// Mode 0 compares referenced containers deeply, mode 1 requires them to be the same objects.
// Fields marked run-time (0x04) or obsolete (0x20) never make two graphs differ; two disabled
// depth or stencil tests of one class are equal, and two disabled alpha tests when both also carry
// the shared mark (0x01).
//
// Graphs from archives may hold reference cycles: nesting deeper than kMaxDepth is reported and
// answers E_FAIL.

#include "XS/IXCompareGraphsAction.h"

#include "XCtr/XAction.h"

#include "XBase/QEL.h"
#include "XBase/QelPtr.h"

#include <cstdint>
#include <vector>

class XCompareGraphsAction : public QelActionImpl<IXCompareGraphsAction>
{
    XACTION_DECLARE_CLASS()

public:
    static constexpr uint32_t kMaxDepth = 1024;

    QEL_BEGIN_INTERFACE_MAP(XCompareGraphsAction)
        QEL_INTERFACE_ENTRY(IXTypedObject)
        QEL_INTERFACE_ENTRY(IXAction)
        QEL_INTERFACE_ENTRY(IXCompareGraphsAction)
    QEL_END_INTERFACE_MAP()

    XCompareGraphsAction();

    HRESULT SetCompareRoot(XContainer* pRoot) override;
    HRESULT SetCompareMode(uint32_t uMode) override;
    uint32_t GetCompareMode() override { return m_uMode; }
    HRESULT BeginApply(XContainer* pRoot) override;
    HRESULT EndApply(XContainer* pRoot) override;

    static HRESULT CompareFieldsMethod(XActionBase* pAction, XContainer* pContainer);
    static HRESULT CompareAlphaTestMethod(XActionBase* pAction, XContainer* pContainer);
    static HRESULT CompareDepthTestMethod(XActionBase* pAction, XContainer* pContainer);
    static HRESULT CompareStencilTestMethod(XActionBase* pAction, XContainer* pContainer);

protected:
    ~XCompareGraphsAction() override;

private:
    XContainer* Counterpart() const { return m_Counterparts.empty() ? nullptr : m_Counterparts.back(); }
    HRESULT CompareFields(XContainer* pContainer);
    // Compares the pair one level down.
    HRESULT CompareNested(XContainer* pMine, XContainer* pTheirs);

    QelPtr<XContainer> m_pOtherRoot;
    uint32_t m_uMode = 0;
    std::vector<XContainer*> m_Counterparts;
    std::vector<XContainer*> m_Visits;
};

// Hands "XCompareGraphsAction_Methods" to the component registry; once, before the engine starts.
void RegisterCompareGraphsMethods();
