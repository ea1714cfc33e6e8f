/*
 * Turns a walk over a graph into GL display lists. The method table at the end sends each
 * container class to a static method: shapes pass on to their geometry, geometry is drawn into a
 * new list, and programs go to the draw action. SetDrawAction has to come before Apply, and
 * BeginApply fetches the resource manager that will own the lists.
 */
#include "xsogl/XOglCompileAction.h"

#include "xsogl/XSOglClassIds.h"

#include "port/gl/GlFunctions.h"

#include "XS/StdActionMethods.h"
#include "XS/XCore.h"
#include "XS/XGeometry.h"
#include "XS/XPsProg.h"
#include "XS/XShape.h"
#include "XS/XSkinShape.h"
#include "XS/XSpriteSets.h"

#include "XBase/ComponentRegistry.h"
#include "XBase/QelAssert.h"
#include "XBase/QelmoImpl.h"

XACTION_IMPLEMENT_CLASS(XOglCompileAction, XAction, &CLSID_XOglCompileAction);

XOglCompileAction::XOglCompileAction()
    : QelGraphFilterActionImpl(c_class), m_bAuxiliaryFlag(false), m_bCompileShapes(true)
{
}

HRESULT XOglCompileAction::Apply(XContainer* pRoot)
{
    // CompileGeometry and CompilePsProg use m_pDraw without a test of their own, so they rely on
    // this one.
    if (!m_pDraw) {
        QelAssertFailed(__FILE__, __LINE__, "m_pDraw && \"Must set draw action first\"");
        return E_FAIL;
    }
    return QelGraphFilterActionImpl::Apply(pRoot);
}

HRESULT XOglCompileAction::BeginApply(XContainer*)
{
    IXOglApiResourceManager* pManager = nullptr;
    if (XSUCCEEDED(Qelmo::Get()->CreateInstance(CLSID_XOglApiResourceManager, IID_IXOglApiResourceManager,
                                                reinterpret_cast<void**>(&pManager))))
        m_pResourceManager.Attach(pManager);
    // The walk goes on even without a manager, which is why CompileGeometry tests the pointer at
    // each use.
    return S_OK;
}

HRESULT XOglCompileAction::SetCompileShapes(bool bCompile)
{
    m_bCompileShapes = bCompile;
    return S_OK;
}

HRESULT XOglCompileAction::SetAuxiliaryFlag(bool bFlag)
{
    m_bAuxiliaryFlag = bFlag;
    return S_OK;
}

HRESULT XOglCompileAction::SetDrawAction(IXOglDrawAction* pDraw)
{
    m_pDraw = pDraw;
    return S_OK;
}

HRESULT XOglCompileAction::CompileShape(XActionBase* pAction, XContainer* pContainer)
{
    auto* pThis = static_cast<XOglCompileAction*>(pAction);
    XGeometry* pGeometry = static_cast<XShape*>(pContainer)->GetGeometry();
    // The switch only stops geometry that is reached through a shape; geometry dispatched directly
    // is still compiled.
    if (!pThis->m_bCompileShapes || !pGeometry) return S_OK;
    // Goes through the method table again instead of calling CompileGeometry, so a class with its
    // own row gets its own method.
    return Dispatch(pAction, pGeometry);
}

// A draw that fails leaves no list behind: the list is deleted and the failure answered, so the
// geometry is drawn (and compiled again) the ordinary way.
HRESULT XOglCompileAction::CompileGeometry(XActionBase* pAction, XContainer* pContainer)
{
    auto* pThis = static_cast<XOglCompileAction*>(pAction);
    auto* pGeometry = static_cast<XGeometry*>(pContainer);
    if (pGeometry->GetDisplayList() != 0) return S_OK;
    // An owner has one record, so adding a list to geometry that already carries a handle would
    // destroy that handle.
    if (pThis->m_pResourceManager && pThis->m_pResourceManager->GetHandle(pGeometry) != 0) return S_OK;
    const port::gl::GlFunctions& gl = port::gl::Gl();
    const GLuint uList = gl.glGenLists(1);
    // glGenLists answers 0 when it could not reserve a name.
    if (uList == 0) return E_FAIL;
    // GL_COMPILE records the calls without executing them.
    gl.glNewList(uList, GL_COMPILE);
    const HRESULT hr = pThis->m_pDraw->Apply(pGeometry);
    // Closed before the result is looked at: after a failed draw, an open list would go on
    // swallowing later GL calls.
    gl.glEndList();
    if (XFAILED(hr)) {
        gl.glDeleteLists(uList, 1);
        return hr;
    }
    // Set only once the list is complete, so nobody can reach a half-recorded list through the
    // geometry.
    pGeometry->SetDisplayList(uList);
    if (pThis->m_pResourceManager) pThis->m_pResourceManager->AddDisplayListHandle(pGeometry, uList);
    return S_OK;
}

HRESULT XOglCompileAction::CompilePsProg(XActionBase* pAction, XContainer* pContainer)
{
    // The draw's result is not passed on, so a program that fails to compile does not count as a
    // failure of this method.
    static_cast<XOglCompileAction*>(pAction)->m_pDraw->Apply(pContainer);
    return S_OK;
}

HRESULT XOglCompileAction::NotCompiled(XActionBase*, XContainer*)
{
    return S_OK;
}

void RegisterOglCompileActionMethods()
{
    static const XActionMethodBinding s_rows[] = {
        {&CLSID_XCore, &StdCoreMethod, kActionBindIndex_Inherit, 0},
        {&CLSID_XShape, &XOglCompileAction::CompileShape, kActionBindIndex_Inherit, 0},
        {&CLSID_XGeometry, &XOglCompileAction::CompileGeometry, kActionBindIndex_Inherit, 0},
        {&CLSID_XSpriteSet, &XOglCompileAction::NotCompiled, kActionBindIndex_Inherit, 0},
        {&CLSID_XPsProg, &XOglCompileAction::CompilePsProg, kActionBindIndex_Inherit, 0},
        {&CLSID_XSkinShape, &XOglCompileAction::NotCompiled, kActionBindIndex_Inherit, 0},
        {nullptr, nullptr, 0, 0},
    };
    // Static, because the registry is given its address and the function returns.
    static XActionMethodList s_methods(&CLSID_XOglCompileAction, "XOglCompileAction_Methods", s_rows);
    ComponentRegistry::AddPending(&s_methods);
}
