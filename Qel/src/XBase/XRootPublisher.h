#pragma once
// The process-wide root publisher. It refuses every request, so a server asking it falls back to
// its own answers; while it lives it keeps the browse manager alive.

#include "XBase/IXPublisher.h"
#include "XBase/QEL.h"
#include "XBase/QelObject.h"
#include "XBase/QelPtr.h"
#include "XBase/QelSingletonClass.h"

inline constexpr GUID CLSID_XRootPublisher = QelMakeGuid("{E37D96DE-04B5-434E-852C-B0FE65295AD9}");

class XRootPublisher : public QelObject<IXPublisher, QEL::OnHeap>
{
    QEL_DECLARE_SINGLETON_CLASS()

    // Takes a reference to the browse manager singleton (made when missing).
    XRootPublisher();

    QEL_BEGIN_INTERFACE_MAP(XRootPublisher)
        QEL_INTERFACE_ENTRY(IXPublisher)
    QEL_END_INTERFACE_MAP()

    HRESULT Publish(const char*, IXStream*) override { return E_FAIL; }
    const XBase::TypeDescription* GetPublisherInfo() override { return nullptr; }

protected:
    void FinalRelease() override { QelSingleton<XRootPublisher>::Forget(this); }

private:
    QelPtr<IXUnknown> m_pBrowseManager;
};
