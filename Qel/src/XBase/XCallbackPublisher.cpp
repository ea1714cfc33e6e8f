/*
 * Forwards each publish request to the stored function pointer; setting a null callback makes
 * Publish fail again.
 */
#include "XBase/XCallbackPublisher.h"

QEL_IMPLEMENT_CLASS(XCallbackPublisher, XCallbackPublisher, &CLSID_XCallbackPublisher);

HRESULT XCallbackPublisher::Publish(const char* pszPath, IXStream* pPage)
{
    return m_pfnCallback ? m_pfnCallback(pszPath, pPage) : E_FAIL;
}

HRESULT XCallbackPublisher::SetCallback(QelPublishCallback pfnCallback)
{
    m_pfnCallback = pfnCallback;
    return S_OK;
}
