#include "XRm/XNullDescriptor.h"

#include "XBase/QelAssert.h"

QEL_IMPLEMENT_CLASS(XNullDescriptor, XBaseResourceDescriptor, &CLSID_XNullDescriptor);

HRESULT XNullDescriptor::Load()
{
    SetLoaded(true);
    return S_OK;
}

HRESULT XNullDescriptor::PostLoad()
{
    if (IsLoaded()) return S_OK;
    QELASSERT(false);
    return E_FAIL;
}

HRESULT XNullDescriptor::Unload()
{
    SetLoaded(false);
    return S_OK;
}

HRESULT XNullDescriptor::CopyFrom(IXBaseResourceDescriptor* pSource)
{
    QELASSERT(pSource && pSource->GetType() == GetType());
    SetLoaded(true);
    return S_OK;
}
