/*
 * Turns resource names into instances or descriptors by asking the graphical resource manager,
 * which is looked up afresh on each call. Both lookups clear the output first, then separate a
 * missing manager, a missing resource and a wrong interface, so the output is set only with kMade.
 * Only the wrong interface is reported here.
 */
#include "Grubs/Gui/GuiRenderAccess.h"

#include "Grubs/Gui/GuiScreenImpl.h"

#include "Grubs/Game/GameServices.h"

#include "XBase/QelAssert.h"

namespace Gui {

QelPtr<IXGraphicalResourceManager> RenderAccess::FindManager()
{
    return FindGameService<IXGraphicalResourceManager>(CLSID_XGraphicalResourceManager, IID_IXGraphicalResourceManager);
}

RenderResult RenderAccess::CreateInstance(const char* pszName, const GUID& iid, void** ppInstance)
{
    return CreateInstanceIn(pszName, ScreenImpl::GetMode().LayerName, iid, ppInstance);
}

RenderResult RenderAccess::CreateInstanceIn(const char* pszName, const char* pszLayers, const GUID& iid,
                                            void** ppInstance)
{
    *ppInstance = nullptr;
    const QelPtr<IXGraphicalResourceManager> pManager = FindManager();
    if (!pManager) return RenderResult::kHeadless;
    IXUnknown* pRaw = nullptr;
    const HRESULT hr = pManager->CreateResourceInstance(pszName, &pRaw, pszLayers, 0);
    // Attach takes over the reference the manager returned, so each return below releases it.
    QelPtr<IXUnknown> pInstance;
    pInstance.Attach(pRaw);
    // A success code with a null pointer also counts as not made.
    if (XFAILED(hr) || !pInstance) return RenderResult::kNotMade;
    // The queried interface carries its own reference, which passes to the caller and keeps the
    // instance alive after pInstance lets go.
    if (XFAILED(pInstance->QueryInterface(iid, ppInstance)) || !*ppInstance) {
        *ppInstance = nullptr;
        QelAssertFailed(__FILE__, __LINE__, "RequiredInterface::GetStaticResourceType() == pOriginalInstance->GetResourceType()");
        return RenderResult::kWrongKind;
    }
    return RenderResult::kMade;
}

RenderResult RenderAccess::FindTextDescriptor(const char* pszName, QelPtr<IXTextDescriptor>& pOut)
{
    pOut = nullptr;
    const QelPtr<IXGraphicalResourceManager> pManager = FindManager();
    if (!pManager) return RenderResult::kHeadless;
    IXUnknown* pDescriptor = pManager->GetDescriptor(pszName);
    if (!pDescriptor) return RenderResult::kNotMade;
    pOut = QueryGameObject<IXTextDescriptor>(pDescriptor, IID_IXTextDescriptor);
    if (pOut) return RenderResult::kMade;
    QelAssertFailed(__FILE__, __LINE__, "RequiredDescriptor::GetStaticType() == pOriginalDescriptor->GetType()");
    return RenderResult::kWrongKind;
}

XMatrix43f RenderAccess::ToMatrix(const Transform3D& Transform)
{
    XMatrix43f Matrix;
    // The indices swap: Transform.m[0][1] lands in Matrix.m[1][0], as the target multiplies row
    // vectors, with the translation in row 3.
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) Matrix.m[c][r] = Transform.m[r][c];
    Matrix.m[3][0] = Transform.t.x;
    Matrix.m[3][1] = Transform.t.y;
    Matrix.m[3][2] = Transform.t.z;
    return Matrix;
}

}  // namespace Gui
