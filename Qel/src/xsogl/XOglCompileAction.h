#pragma once
// The compile action: walked over a graph, it records every geometry into a GL display list once
// (later walks skip geometry that has one) and has programs compiled, all through the OpenGL
// draw action, which it runs between glNewList and glEndList. The lists belong to their geometry
// through the GL resource manager, which deletes them when the geometry goes. Sprite sets and
// skin shapes are never compiled: they change every frame.
//
// Main thread, with the render context current.

#include "xsogl/IXOglCompileAction.h"
#include "xsogl/IXOglDrawAction.h"

#include "app/IXRenderManager.h"

#include "XBase/QelPtr.h"

class XOglCompileAction : public QelGraphFilterActionImpl<IXOglCompileAction>
{
    XACTION_DECLARE_CLASS()

public:
    QEL_BEGIN_INTERFACE_MAP(XOglCompileAction)
        QEL_INTERFACE_ENTRY(IXTypedObject)
        QEL_INTERFACE_ENTRY(IXAction)
        QEL_INTERFACE_ENTRY(IXGraphFilterAction)
        QEL_INTERFACE_ENTRY(IXCompileAction)
        QEL_INTERFACE_ENTRY(IXOglCompileAction)
    QEL_END_INTERFACE_MAP()

    XOglCompileAction();

    // Reports "m_pDraw && \"Must set draw action first\"" and answers E_FAIL without one.
    HRESULT Apply(XContainer* pRoot) override;
    HRESULT BeginApply(XContainer* pRoot) override;

    HRESULT SetCompileShapes(bool bCompile) override;
    bool GetCompileShapes() override { return m_bCompileShapes; }
    HRESULT SetAuxiliaryFlag(bool bFlag) override;
    bool GetAuxiliaryFlag() override { return m_bAuxiliaryFlag; }
    HRESULT SetDrawAction(IXOglDrawAction* pDraw) override;
    IXOglDrawAction* GetDrawAction() override { return m_pDraw; }

protected:
    ~XOglCompileAction() override = default;

private:
    static HRESULT CompileShape(XActionBase* pAction, XContainer* pContainer);
    static HRESULT CompileGeometry(XActionBase* pAction, XContainer* pContainer);
    static HRESULT CompilePsProg(XActionBase* pAction, XContainer* pContainer);
    static HRESULT NotCompiled(XActionBase* pAction, XContainer* pContainer);

    friend void RegisterOglCompileActionMethods();

    QelPtr<IXOglApiResourceManager> m_pResourceManager;
    QelPtr<IXOglDrawAction> m_pDraw;
    bool m_bAuxiliaryFlag;
    bool m_bCompileShapes;
};

// Hands "XOglCompileAction_Methods" to the component registry; once, before the engine starts.
void RegisterOglCompileActionMethods();
