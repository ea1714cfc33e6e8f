/*
 * Forwards plain function calls to the one graphical resource manager, so callers need neither its
 * class id nor a pointer to it. Nothing is cached here: GrmManager asks the object manager again
 * on each call, and each function uses the answer only for that call. Without a manager, the
 * functions that return an HRESULT answer E_FAIL and the others null, false or 0.
 */
#include "XRm/GrmFunctions.h"

#include "XRm/XGraphicalResourceManager.h"

#include "XBase/QelmoImpl.h"

#include <string>

namespace {

// The manager the object manager holds under its class id; no reference added (the object
// manager keeps one).
XGraphicalResourceManager* GrmManager()
{
    IXUnknown* pUnknown = Qelmo::Get()->GetInstance(CLSID_XGraphicalResourceManager);
    IXGraphicalResourceManager* pManager = nullptr;
    if (!pUnknown || XFAILED(pUnknown->QueryInterface(IID_IXGraphicalResourceManager, reinterpret_cast<void**>(&pManager))))
        return nullptr;
    // QueryInterface added a reference. Giving it back here leaves the object manager's own
    // reference to keep the pointer alive, so callers use the result at once and must not release
    // it.
    pManager->Release();
    // An object of another class may answer the same interface; the cast then gives null and
    // callers take their path for no manager.
    return QelDynamicCast<XGraphicalResourceManager>(pManager);
}

}  // namespace

SceneScript* GrmGetSceneScript()
{
    XGraphicalResourceManager* pManager = GrmManager();
    return pManager ? pManager->GetSceneScript() : nullptr;
}

IXBaseResourceDescriptor* GrmFindResource(XString name)
{
    XGraphicalResourceManager* pManager = GrmManager();
    return pManager ? pManager->GetDescriptor(name.CStr()) : nullptr;
}

IXBaseResourceDescriptor* GrmFindDescriptor(XString name)
{
    XGraphicalResourceManager* pManager = GrmManager();
    return pManager ? pManager->GetDescriptor(name.CStr()) : nullptr;
}

bool GrmHasResource(XString name)
{
    XGraphicalResourceManager* pManager = GrmManager();
    // Only S_OK counts as found; any other success code gives false.
    return pManager && pManager->FindDescriptor(name.CStr()) == S_OK;
}

uint32_t GrmGetResourceValue()
{
    XGraphicalResourceManager* pManager = GrmManager();
    return pManager ? pManager->GetNumResources() : 0;
}

HRESULT GrmLoadBundle(XString name, IXStream* pStream, uint32_t uSize)
{
    XGraphicalResourceManager* pManager = GrmManager();
    return pManager ? pManager->LoadBundleByName(name.CStr(), pStream, uSize) : E_FAIL;
}

HRESULT GrmLoadBundleByPath(XString name)
{
    XGraphicalResourceManager* pManager = GrmManager();
    return pManager ? pManager->LoadBundleLive(name.CStr()) : E_FAIL;
}

HRESULT GrmLoadResource(XString folder, XString name)
{
    XGraphicalResourceManager* pManager = GrmManager();
    return pManager ? pManager->LoadResource(folder.CStr(), name.CStr()) : E_FAIL;
}

// "ui/menu/button" becomes folder "ui/menu/" and name "button": the separator stays with the
// folder because LoadResource joins the two without adding one. "button" alone gives an empty
// folder, and a path that ends in a separator gives an empty name.
HRESULT GrmLoadResourceByPath(XString path)
{
    const std::string text(path.CStr());
    const size_t nSeparator = text.find_last_of("/\\:");
    const size_t nName = nSeparator == std::string::npos ? 0 : nSeparator + 1;
    return GrmLoadResource(XString(text.substr(0, nName).c_str()), XString(text.substr(nName).c_str()));
}

HRESULT GrmLoadSection(uint8_t uSectionId)
{
    XGraphicalResourceManager* pManager = GrmManager();
    return pManager ? pManager->LoadSection(uSectionId) : E_FAIL;
}

HRESULT GrmUnloadSection(uint8_t uSectionId)
{
    XGraphicalResourceManager* pManager = GrmManager();
    return pManager ? pManager->UnloadSection(uSectionId) : E_FAIL;
}

bool GrmNextResource(uint32_t& ruCursor, IXBaseResourceDescriptor** ppDescriptor)
{
    XGraphicalResourceManager* pManager = GrmManager();
    // With no manager the call is skipped, so the cursor and ppDescriptor keep what they held;
    // read the descriptor only after true.
    return pManager && pManager->GetNextResource(ruCursor, ppDescriptor);
}

uint32_t GrmGetBundleValue(XString name)
{
    XGraphicalResourceManager* pManager = GrmManager();
    return pManager ? pManager->GetBundleResourceCount(name.CStr()) : 0;
}

uint32_t GrmCountInstancesOfType(uint32_t uKind)
{
    XGraphicalResourceManager* pManager = GrmManager();
    return pManager ? pManager->CountBundleResourcesOfType(uKind) : 0;
}

bool GrmGetInstanceOfType(uint32_t uKind, uint32_t n, IXBaseResourceDescriptor** ppDescriptor)
{
    XGraphicalResourceManager* pManager = GrmManager();
    return pManager && pManager->GetBundleResourceOfType(uKind, n, ppDescriptor);
}

HRESULT GrmCreateResourceInstance(XString name, QelPtr<IXResourceInstance>& rpInstance, XString layers, bool bUserFlag)
{
    XGraphicalResourceManager* pManager = GrmManager();
    return pManager ? pManager->CreateInstance(name.CStr(), rpInstance, layers, bUserFlag) : E_FAIL;
}
