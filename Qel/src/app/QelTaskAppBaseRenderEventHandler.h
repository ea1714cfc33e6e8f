#pragma once
// The task application's render event handler: when the render manager has made its devices
// again, the application's window-message callback is installed on the new window.
//
// The render manager holds the handler while it is registered there; the application holds it
// too and takes it out of the render manager before it lets the render manager go (Detach), so
// the handler never calls a render manager that has gone.

#include "app/IXRenderManager.h"

#include <cstdint>

namespace QelHelp {

class QelTaskAppBase;

class QelTaskAppBaseRenderEventHandler : public IXRenderEventHandler
{
public:
    QelTaskAppBaseRenderEventHandler(QelTaskAppBase& app, IXRenderManager* pRenderManager);

    // Answers E_NOTIMPL: the handler is only ever used through this interface.
    HRESULT QueryInterface(const GUID& riid, void** ppv) override;
    uint32_t AddRef() override;
    uint32_t Release() override;

    HRESULT OnPreReset(const XDisplayMode*) override { return 0; }
    // Installs the window-message callback on the render manager's new window.
    HRESULT OnPostReset(const XDisplayMode* pCurrent) override;
    HRESULT OnDevicesReleased() override { return 0; }

    // Takes the handler out of its render manager; it calls the manager no more.
    void Detach();

protected:
    // Takes itself out of the render manager it is still attached to.
    ~QelTaskAppBaseRenderEventHandler() override;

private:
    QelTaskAppBase& m_app;
    IXRenderManager* m_pRenderManager;
    uint32_t m_uRefs = 0;
};

}  // namespace QelHelp
