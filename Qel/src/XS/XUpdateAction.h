#pragma once
// Brings one transform node up to date and does nothing else: applied to a transform whose
// components changed, it rebuilds the transform's Matrix (the transforms' strong standard
// methods); applied to any other node, a group included, it answers 0 and visits nothing. The
// scene record applies one to each transform on a path before it multiplies their matrices.

#include "XCtr/XAction.h"

inline constexpr GUID CLSID_XUpdateAction = QelMakeGuid("{4FA3D4D6-E7C0-4B40-BFCB-F2022C511B18}");
inline constexpr GUID IID_IXUpdateAction = QelMakeGuid("{9A4C1E07-3D85-4B62-A1F9-5C8E20D7B3E4}");

class IXUpdateAction : public IXAction
{
};

class XUpdateAction : public QelActionImpl<IXUpdateAction>
{
    XACTION_DECLARE_CLASS()

public:
    QEL_BEGIN_INTERFACE_MAP(XUpdateAction)
        QEL_INTERFACE_ENTRY(IXTypedObject)
        QEL_INTERFACE_ENTRY(IXAction)
        QEL_INTERFACE_ENTRY(IXUpdateAction)
    QEL_END_INTERFACE_MAP()

    XUpdateAction() : QelActionImpl(c_class) {}

protected:
    ~XUpdateAction() override = default;
};

// Hands "XUpdateAction_Methods" to the component registry; once, before the engine starts.
void RegisterUpdateMethods();
