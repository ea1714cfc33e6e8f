#pragma once
// The platform-neutral draw action. It cannot draw (Apply, BeginApply and EndApply answer
// E_NOTIMPL); its methods, "XDrawAction_Methods", are what every graphics-library draw action
// inherits: the display list's matrix entries played into the action's matrices (projections
// straight to the render context), the current font, proxy textures and uniforms resolved by name
// through the render context, and the texture-size and shadow-matrix uniforms filled in.
//
// Lookups retry while nothing is resolved or the node is marked changed. A name not found is
// reported (quietly failed under g_bUnattended) and answers E_FAIL, leaving the node as it was.

#include "XS/XDrawActionImpl.h"

inline constexpr GUID CLSID_XDrawAction = QelMakeGuid("{B58EC014-7B7E-43B3-9EA8-8F84F703F5F4}");

class XDrawAction : public IXDrawActionImpl<IXDrawAction, IXRenderContext, IID_IXRenderContext>
{
    XACTION_DECLARE_CLASS()

public:
    QEL_BEGIN_INTERFACE_MAP(XDrawAction)
        QEL_INTERFACE_ENTRY(IXTypedObject)
        QEL_INTERFACE_ENTRY(IXAction)
        QEL_INTERFACE_ENTRY(IXDrawAction)
    QEL_END_INTERFACE_MAP()

    XDrawAction() : IXDrawActionImpl(c_class) {}

    HRESULT Apply(XContainer*) override { return E_NOTIMPL; }
    HRESULT BeginApply(XContainer*) override { return E_NOTIMPL; }
    HRESULT EndApply(XContainer*) override { return E_NOTIMPL; }

    // A platform action that binds a base class of these (the texture reference, the two-
    // and sixteen-float uniforms, the programmable instance) binds them again after it, since a
    // row also binds the subclasses.
    static HRESULT PsTexFontMethod(XActionBase* pAction, XContainer* pContainer);
    static HRESULT ProxyTextureMethod(XActionBase* pAction, XContainer* pContainer);
    static HRESULT TextureSizeMethod(XActionBase* pAction, XContainer* pContainer);
    static HRESULT ShadowMatrixMethod(XActionBase* pAction, XContainer* pContainer);

protected:
    explicit XDrawAction(XActionClass& cls) : IXDrawActionImpl(cls) {}
    ~XDrawAction() override = default;

private:
    static HRESULT MatrixEntryMethod(XActionBase* pAction, XContainer* pContainer);
    static HRESULT ProjectionMatrixEntryMethod(XActionBase* pAction, XContainer* pContainer);
    static HRESULT ViewMatrixEntryMethod(XActionBase* pAction, XContainer* pContainer);
    static HRESULT ShapeMethod(XActionBase* pAction, XContainer* pContainer);
    static HRESULT TexFontMethod(XActionBase* pAction, XContainer* pContainer);
    static HRESULT UniformProxyMethod(XActionBase* pAction, XContainer* pContainer);

    friend void RegisterDrawActionMethods();
};

// Hands "XDrawAction_Methods" to the component registry; once, before the engine starts.
void RegisterDrawActionMethods();
