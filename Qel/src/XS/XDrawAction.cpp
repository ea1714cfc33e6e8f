/*
 * Plays display-list items and the nodes below them into the state of the current draw action. A
 * shape dispatches its shader and then its geometry; matrix entries change what later shapes are
 * drawn with. Proxies look up their target by name through the render context, keep it in the node
 * and dispatch it on later visits without a new search. Computed uniforms set their value first
 * and then let the base class's method handle it. RegisterDrawActionMethods binds all of this to
 * class ids.
 */
#include "XS/XDrawAction.h"

#include "XS/XGeometry.h"
#include "XS/XImage.h"
#include "XS/XMatrixEntry.h"
#include "XS/XPsTexFont.h"
#include "XS/XPsTextureReference.h"
#include "XS/XShape.h"
#include "XS/XTexFont.h"
#include "XS/XShader.h"
#include "XS/XTextureMap.h"
#include "XS/XUniform.h"

#include "XBase/ComponentRegistry.h"
#include "XBase/QelAssert.h"
#include "XBase/QelEngine.h"

XACTION_IMPLEMENT_CLASS(XDrawAction, XAction, &CLSID_XDrawAction);

namespace {

// The cast is unchecked: it holds because these methods are bound for draw actions, which derive
// from XDrawActionBase.
XDrawActionBase* DrawAction(XActionBase* pAction)
{
    return static_cast<XDrawActionBase*>(pAction);
}

// The render context's surface of that name (or its fallback); null without a context.
XTextureMap* FindSurface(XActionBase* pAction, const XString& name)
{
    IXRenderContext* pContext = DrawAction(pAction)->GetRenderContext();
    return pContext ? pContext->FindSurface(name.CStr()) : nullptr;
}

void CopySampling(const XTextureStage& from, XTextureMap& to)
{
    to.SetAddressModeS(from.GetAddressModeS());
    to.SetAddressModeT(from.GetAddressModeT());
    to.SetMagFilter(from.GetMagFilter());
    to.SetMinFilter(from.GetMinFilter());
    to.SetMipFilter(from.GetMipFilter());
}

}  // namespace

HRESULT XDrawAction::MatrixEntryMethod(XActionBase* pAction, XContainer* pContainer)
{
    // This only stores the matrix and marks it changed; the platform sees it at the next
    // FlushMatrices.
    return DrawAction(pAction)->SetWorldMatrix(static_cast<XMatrixEntry*>(pContainer)->GetMatrix());
}

HRESULT XDrawAction::ProjectionMatrixEntryMethod(XActionBase* pAction, XContainer* pContainer)
{
    IXRenderContext* pContext = DrawAction(pAction)->GetRenderContext();
    // The context takes a pointer to the first element of the matrix. Without a context the entry
    // is skipped and still answers S_OK.
    if (pContext) pContext->SetProjectionMatrix(&static_cast<XMatrixEntry*>(pContainer)->GetMatrix().m[0][0]);
    return S_OK;
}

HRESULT XDrawAction::ViewMatrixEntryMethod(XActionBase* pAction, XContainer* pContainer)
{
    return DrawAction(pAction)->SetViewMatrix(static_cast<XMatrixEntry*>(pContainer)->GetMatrix());
}

HRESULT XDrawAction::ShapeMethod(XActionBase* pAction, XContainer* pContainer)
{
    XShape* pShape = static_cast<XShape*>(pContainer);
    HRESULT hr = S_OK;
    // The shader goes first so that its state is in place when the geometry is dispatched. Either
    // may be absent, and a shape with neither answers S_OK.
    if (XShader* pShader = pShape->GetShader()) hr = Dispatch(pAction, pShader);
    if (XGeometry* pGeometry = pShape->GetGeometry()) hr = Dispatch(pAction, pGeometry);
    return hr;
}

HRESULT XDrawAction::TexFontMethod(XActionBase* pAction, XContainer* pContainer)
{
    // Set before the base method runs, so that anything it dispatches can already ask the action
    // for the current font.
    DrawAction(pAction)->SetCurrentFont(pContainer);
    return CallBaseClassMethod(&XTexFont::c_class, pAction, pContainer);
}

HRESULT XDrawAction::PsTexFontMethod(XActionBase* pAction, XContainer* pContainer)
{
    DrawAction(pAction)->SetCurrentFont(pContainer);
    return CallBaseClassMethod(&XPsTexFont::c_class, pAction, pContainer);
}

HRESULT XDrawAction::ProxyTextureMethod(XActionBase* pAction, XContainer* pContainer)
{
    XPsProxyTexture* pProxy = static_cast<XPsProxyTexture*>(pContainer);
    // A failed lookup leaves the changed flag set, so the next visit searches again. A changed
    // proxy that fails keeps its earlier map but does not dispatch it this time.
    if (!pProxy->GetTextureMap() || pProxy->IsChanged())
    {
        XTextureMap* pTexture = FindSurface(pAction, pProxy->GetRenderCanvasBufferName());
        if (!pTexture)
        {
            if (!g_bUnattended) QELASSERT(pTexture && "Proxy texture not found - see log for details");
            return E_FAIL;
        }
        pProxy->SetTextureMap(pTexture);
        pProxy->ClearChanged();
        // The sampling settings are optional. They are written to the found map itself, not to a
        // copy, and only on a visit that resolves the name.
        if (const XTextureStage* pSampling = pProxy->GetSamplingSettings()) CopySampling(*pSampling, *pTexture);
    }
    // The map's own result is not the proxy's.
    Dispatch(pAction, pProxy->GetTextureMap());
    return S_OK;
}

HRESULT XDrawAction::TextureSizeMethod(XActionBase* pAction, XContainer* pContainer)
{
    XUniformTextureSize* pUniform = static_cast<XUniformTextureSize*>(pContainer);
    // With an empty name no lookup is made, and a map set directly on the uniform is used as it
    // stands.
    if ((!pUniform->GetTextureMap() || pUniform->IsChanged()) && !pUniform->GetRenderCanvasBufferName().IsEmpty())
    {
        XTextureMap* pTexture = FindSurface(pAction, pUniform->GetRenderCanvasBufferName());
        if (!pTexture)
        {
            if (!g_bUnattended)
                QELASSERT(pTexture && "XUniformTextureSize: Proxy texture not found - see log for details");
            return E_FAIL;
        }
        pUniform->SetTextureMap(pTexture);
        pUniform->ClearChanged();
    }
    XTextureMap* pTexture = pUniform->GetTextureMap();
    const XImage* pImage = pTexture ? pTexture->GetTexture() : nullptr;
    // Covers both a missing map and a map without an image. The uniform keeps its previous value.
    if (!pImage)
    {
        if (!g_bUnattended) QELASSERT(false && "XUniformTextureSize: Proxy texture has no image - see log for details");
        return E_FAIL;
    }
    // The size is read again on every visit, not only after a lookup, so a change of image is
    // picked up. A 1024 by 512 image gives (1024.0, 512.0).
    pUniform->SetValue(XVector2f{static_cast<float>(pImage->GetWidth()), static_cast<float>(pImage->GetHeight())});
    return CallBaseClassMethod(&XUniformTextureSize::c_class, pAction, pContainer);
}

HRESULT XDrawAction::ShadowMatrixMethod(XActionBase* pAction, XContainer* pContainer)
{
    XDrawActionBase* pDraw = DrawAction(pAction);
    XMatrix4f toShadowView;
    XMatrix4f value;
    // Matrices apply from left to right to row vectors: world, then shadow view, then the shadow
    // projection with its bias already folded in. The product is formed on each visit because
    // matrix entries change the world matrix between shapes.
    XMatrix4f::Multiply(pDraw->GetWorldMatrix(), pDraw->GetShadowViewMatrix(), toShadowView);
    XMatrix4f::Multiply(toShadowView, pDraw->GetShadowTextureMatrix(), value);
    static_cast<XUniformShadowMatrix*>(pContainer)->SetValue(value);
    return CallBaseClassMethod(&XUniformShadowMatrix::c_class, pAction, pContainer);
}

HRESULT XDrawAction::UniformProxyMethod(XActionBase* pAction, XContainer* pContainer)
{
    XUniformProxy* pUniformProxy = static_cast<XUniformProxy*>(pContainer);
    if (!pUniformProxy->GetUniform() || pUniformProxy->IsChanged())
    {
        IXRenderContext* pContext = DrawAction(pAction)->GetRenderContext();
        XUniformProxy* pProxy = pContext ? pContext->FindUniformProxy(pUniformProxy->GetProxyName().CStr()) : nullptr;
        if (!pProxy)
        {
            if (!g_bUnattended) QELASSERT(pProxy && "XUniformProxy: Proxy uniform not found - see log for details");
            return E_FAIL;
        }
        // The context answers with another proxy, and it is that proxy's uniform which is kept. It
        // may be null; the call then ends in E_FAIL below, and the next visit looks it up again.
        pUniformProxy->SetUniform(pProxy->GetUniform());
        pUniformProxy->ClearChanged();
    }
    XUniform* pUniform = pUniformProxy->GetUniform();
    return pUniform ? Dispatch(pAction, pUniform) : E_FAIL;
}

void RegisterDrawActionMethods()
{
    // Both this table and the method list are static because the registry is handed an address
    // that must outlive this call. The row of nulls closes the table, so new bindings go above it.
    static const XActionMethodBinding s_rows[] = {
        {&CLSID_XMatrixEntry, &XDrawAction::MatrixEntryMethod, kActionBindIndex_Own, 0},
        {&CLSID_XProjectionMatrixEntry, &XDrawAction::ProjectionMatrixEntryMethod, kActionBindIndex_Own, 0},
        {&CLSID_XViewMatrixEntry, &XDrawAction::ViewMatrixEntryMethod, kActionBindIndex_Own, 0},
        {&CLSID_XShape, &XDrawAction::ShapeMethod, kActionBindIndex_Own, 0},
        {&CLSID_XTexFont, &XDrawAction::TexFontMethod, kActionBindIndex_Own, 0},
        {&CLSID_XPsTexFont, &XDrawAction::PsTexFontMethod, kActionBindIndex_Own, 0},
        {&CLSID_XPsProxyTexture, &XDrawAction::ProxyTextureMethod, kActionBindIndex_Own, 0},
        {&CLSID_XUniformTextureSize, &XDrawAction::TextureSizeMethod, kActionBindIndex_Own, 0},
        {&CLSID_XUniformShadowMatrix, &XDrawAction::ShadowMatrixMethod, kActionBindIndex_Own, 0},
        {&CLSID_XUniformProxy, &XDrawAction::UniformProxyMethod, kActionBindIndex_Own, 0},
        {nullptr, nullptr, 0, 0},
    };
    static XActionMethodList s_methods(&CLSID_XDrawAction, "XDrawAction_Methods", s_rows);
    ComponentRegistry::AddPending(&s_methods);
}
