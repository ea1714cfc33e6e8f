/*
 * Registers a graph-filter action class with an empty method table and a single setter that is not
 * implemented.
 */
#include "XS/XOptimizeTexturesAction.h"

#include "XBase/ComponentRegistry.h"

XACTION_IMPLEMENT_CLASS(XOptimizeTexturesAction, XAction, &CLSID_XOptimizeTexturesAction);

XOptimizeTexturesAction::XOptimizeTexturesAction() : QelGraphFilterActionImpl(c_class) {}

HRESULT XOptimizeTexturesAction::SetOptimization(uint32_t)
{
    return E_NOTIMPL;
}

void RegisterOptimizeTexturesMethods()
{
    // Static, so that the rows and the list handed over by address outlive this call.
    static const XActionMethodBinding s_rows[] = {
        {nullptr, nullptr, 0, 0},
    };
    static XActionMethodList s_methods(&CLSID_XOptimizeTexturesAction, "XOptimizeTexturesAction_Methods", s_rows);
    ComponentRegistry::AddPending(&s_methods);
}
