/*
 * Puts the window callback back after a device reset and counts its own references, deleting
 * itself when the last holder releases it.
 */
#include "app/QelTaskAppBaseRenderEventHandler.h"

#include "app/QelTaskAppBase.h"

namespace QelHelp {

QelTaskAppBaseRenderEventHandler::QelTaskAppBaseRenderEventHandler(QelTaskAppBase& app, IXRenderManager* pRenderManager)
    : m_app(app), m_pRenderManager(pRenderManager)
{
}

QelTaskAppBaseRenderEventHandler::~QelTaskAppBaseRenderEventHandler()
{
    Detach();
}

HRESULT QelTaskAppBaseRenderEventHandler::QueryInterface(const GUID&, void** ppv)
{
    if (ppv) *ppv = nullptr;
    return E_NOTIMPL;
}

uint32_t QelTaskAppBaseRenderEventHandler::AddRef()
{
    return m_uRefs++;
}

uint32_t QelTaskAppBaseRenderEventHandler::Release()
{
    const uint32_t uLeft = --m_uRefs;
    if (uLeft == 0) delete this;
    return uLeft;
}

HRESULT QelTaskAppBaseRenderEventHandler::OnPostReset(const XDisplayMode*)
{
    m_app.InstallWindowCallback();
    return 0;
}

void QelTaskAppBaseRenderEventHandler::Detach()
{
    // The member is cleared before the call because RemoveEventHandler may drop the last
    // reference; the destructor then calls Detach again and must find null.
    IXRenderManager* pRenderManager = m_pRenderManager;
    m_pRenderManager = nullptr;
    if (pRenderManager) pRenderManager->RemoveEventHandler(this);
}

}  // namespace QelHelp
