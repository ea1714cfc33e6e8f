#pragma once
// The graph-filter action registered for texture optimisation. It optimises nothing: it binds
// no method of its own, so applying it runs the root action's standard methods (a class without
// one is left alone), and its one operation answers E_NOTIMPL. Nothing in the engine makes it;
// it exists so that pipelines naming it by class id find a class.

#include "XCtr/IXGraphFilterAction.h"

inline constexpr GUID CLSID_XOptimizeTexturesAction = QelMakeGuid("{4BBC5F05-8D3D-43B7-94C6-9E7C50B07E17}");
inline constexpr GUID IID_IXOptimizeTexturesAction = QelMakeGuid("{6E7BBE09-B10A-4DD0-A558-4CEBAA0D4571}");

class IXOptimizeTexturesAction : public IXGraphFilterAction
{
public:
    // Does nothing and answers E_NOTIMPL, whatever the value.
    virtual HRESULT SetOptimization(uint32_t uValue) = 0;
};

class XOptimizeTexturesAction : public QelGraphFilterActionImpl<IXOptimizeTexturesAction>
{
    XACTION_DECLARE_CLASS()

public:
    QEL_BEGIN_INTERFACE_MAP(XOptimizeTexturesAction)
        QEL_INTERFACE_ENTRY(IXTypedObject)
        QEL_INTERFACE_ENTRY(IXAction)
        QEL_INTERFACE_ENTRY(IXGraphFilterAction)
        QEL_INTERFACE_ENTRY(IXOptimizeTexturesAction)
    QEL_END_INTERFACE_MAP()

    XOptimizeTexturesAction();

    HRESULT SetOptimization(uint32_t uValue) override;

protected:
    ~XOptimizeTexturesAction() override = default;
};

// Hands the empty "XOptimizeTexturesAction_Methods" to the component registry; once, before the
// engine starts.
void RegisterOptimizeTexturesMethods();
