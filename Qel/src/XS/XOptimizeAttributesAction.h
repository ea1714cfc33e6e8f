#pragma once
// Slims the render-attribute lists of simple shaders: attributes of an excluded class (or one
// derived from it) go, attributes equal to a reference attribute go, and the rest that carry the
// shared mark (0x01) are swapped for the scene resource cache's shared instance of an equal
// attribute, so that equal attributes end as one object. With "mark shared" every visited
// attribute gets the mark first. Every other class is walked as the root action walks it.
//
// The reference attributes take part in every application after they are added and are emptied
// when an application ends. The cache and the comparer are taken for one application.

#include "XCtr/IXGraphFilterAction.h"

#include "XBase/QEL.h"
#include "XBase/QelPtr.h"

#include <cstdint>
#include <vector>

class IXCompareGraphsAction;
class IXResourceManager;
class QelClass;
class XAttribute;

inline constexpr GUID CLSID_XOptimizeAttributesAction = QelMakeGuid("{0A903028-CB3E-4FF9-ABFB-BE2B24DE56EE}");
inline constexpr GUID IID_IXOptimizeAttributesAction = QelMakeGuid("{3F1B7A26-8C54-4E0D-9A63-B27E5C1D8F40}");

class IXOptimizeAttributesAction : public IXGraphFilterAction
{
public:
    virtual HRESULT SetMarkShared(bool bMark) = 0;
    virtual HRESULT AddExcludedClass(QelClass* pClass) = 0;
    // E_INVALIDARG for null.
    virtual HRESULT AddReferenceAttribute(XAttribute* pAttribute) = 0;
};

class XOptimizeAttributesAction : public QelGraphFilterActionImpl<IXOptimizeAttributesAction>
{
    XACTION_DECLARE_CLASS()

public:
    QEL_BEGIN_INTERFACE_MAP(XOptimizeAttributesAction)
        QEL_INTERFACE_ENTRY(IXTypedObject)
        QEL_INTERFACE_ENTRY(IXAction)
        QEL_INTERFACE_ENTRY(IXGraphFilterAction)
        QEL_INTERFACE_ENTRY(IXOptimizeAttributesAction)
    QEL_END_INTERFACE_MAP()

    XOptimizeAttributesAction();

    HRESULT SetMarkShared(bool bMark) override;
    HRESULT AddExcludedClass(QelClass* pClass) override;
    HRESULT AddReferenceAttribute(XAttribute* pAttribute) override;
    HRESULT BeginApply(XContainer* pRoot) override;
    HRESULT EndApply(XContainer* pRoot) override;

    static HRESULT OptimizeShaderMethod(XActionBase* pAction, XContainer* pContainer);

protected:
    ~XOptimizeAttributesAction() override;

private:
    bool IsExcluded(const XAttribute* pAttribute) const;
    bool EqualsReference(XAttribute* pAttribute);

    std::vector<QelClass*> m_ExcludedClasses;
    std::vector<QelPtr<XAttribute>> m_References;
    QelPtr<IXResourceManager> m_pCache;
    QelPtr<IXCompareGraphsAction> m_pComparer;
    bool m_bMarkShared = false;
};

// Hands "XOptimizeAttributesAction_Methods" to the component registry; once, before the engine
// starts.
void RegisterOptimizeAttributesMethods();
