#include "XS/XUpdateAction.h"

#include "XS/XCore.h"

#include "XBase/ComponentRegistry.h"

XACTION_IMPLEMENT_CLASS(XUpdateAction, XAction, &CLSID_XUpdateAction);

void RegisterUpdateMethods()
{
    // Every class does nothing but the transforms, whose strong standard methods rebuild their
    // matrix and then call the do-nothing method of XMatrix.
    static const XActionMethodBinding s_rows[] = {
        {&CLSID_XContainer, &QelActionDefaultMethod, kActionBindIndex_Own, 0},
        {&CLSID_XCore, &QelActionDefaultMethod, kActionBindIndex_Own, 0},
        {nullptr, nullptr, 0, 0},
    };
    static XActionMethodList s_methods(&CLSID_XUpdateAction, "XUpdateAction_Methods", s_rows);
    ComponentRegistry::AddPending(&s_methods);
}
