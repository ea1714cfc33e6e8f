#include "XRm/GrmFunctions.h"

#include "XRm/XGraphicalResourceManager.h"

#include "XBase/QelmoImpl.h"

namespace {

// The manager the object manager holds under its class id; no reference added (the object
// manager keeps one).
XGraphicalResourceManager* GrmManager()
{
    IXUnknown* pUnknown = Qelmo::Get()->GetInstance(CLSID_XGraphicalResourceManager);
    IXGraphicalResourceManager* pManager = nullptr;
    if (!pUnknown || XFAILED(pUnknown->QueryInterface(IID_IXGraphicalResourceManager, reinterpret_cast<void**>(&pManager))))
        return nullptr;
    pManager->Release();
    return QelDynamicCast<XGraphicalResourceManager>(pManager);
}

}  // namespace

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
    return pManager && pManager->FindDescriptor(name.CStr()) == S_OK;
}

uint32_t GrmGetResourceValue()
{
    XGraphicalResourceManager* pManager = GrmManager();
    return pManager ? pManager->GetNumResources() : 0;
}
