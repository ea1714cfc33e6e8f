#pragma once
// Stores in every detail switch core (XDetailSwitch Center) where its level-of-detail content
// lies relative to the switch's world position: the world centre of the bounding sphere of the
// last shape visited below it (or before it, when it has none), less the translation of the
// switch's world matrix; the rotation does not enter. Each application first brings the graph's
// bounds up to date with a bound action, which it makes by class id.

#include "XCtr/XAction.h"

#include "XMath/XMatrix43.h"
#include "XMath/XVector3.h"

inline constexpr GUID CLSID_XUpdateDetailCentersAction = QelMakeGuid("{D8C7BCD8-0326-4F43-B06D-5083158C5259}");
inline constexpr GUID IID_IXUpdateDetailCenters = QelMakeGuid("{8DEBE55F-6C8A-4B02-96BE-890FB6ECC3C6}");

class IXUpdateDetailCenters : public IXAction
{
};

class XUpdateDetailCentersAction : public QelActionImpl<IXUpdateDetailCenters>
{
    XACTION_DECLARE_CLASS()

public:
    QEL_BEGIN_INTERFACE_MAP(XUpdateDetailCentersAction)
        QEL_INTERFACE_ENTRY(IXTypedObject)
        QEL_INTERFACE_ENTRY(IXAction)
        QEL_INTERFACE_ENTRY(IXUpdateDetailCenters)
    QEL_END_INTERFACE_MAP()

    XUpdateDetailCentersAction() : QelActionImpl(c_class) {}

    // Bounds the graph below pRoot, then starts from the identity world; the bound action's
    // failure (or its absence) is answered.
    HRESULT BeginApply(XContainer* pRoot) override;

protected:
    ~XUpdateDetailCentersAction() override = default;

private:
    static HRESULT MatrixMethod(XActionBase* pAction, XContainer* pContainer);
    static HRESULT ShapeMethod(XActionBase* pAction, XContainer* pContainer);
    static HRESULT DetailSwitchMethod(XActionBase* pAction, XContainer* pContainer);
    friend void RegisterUpdateDetailCentersMethods();

    // From the node being visited to the root's coordinates.
    XMatrix43f m_World = XMatrix43f::Identity;
    // The world centre of the last shape's sphere; kept from one application to the next, as a
    // switch with no shape before it takes what the action last saw.
    XVector3f m_LastCenter = {0.0f, 0.0f, 0.0f};
};

// Hands "XUpdateDetailCentersAction_Methods" to the component registry; once, before the engine
// starts.
void RegisterUpdateDetailCentersMethods();
