#pragma once
// A publisher that hands every request to one plain function; without a function it refuses.

#include "XBase/IXPublisher.h"
#include "XBase/QEL.h"
#include "XBase/QelClass.h"
#include "XBase/QelObject.h"

inline constexpr GUID CLSID_XCallbackPublisher = QelMakeGuid("{557ABA73-27A7-44A3-9EC5-83AF890755EA}");

class XCallbackPublisher : public QelObject<IXCallbackPublisher, QEL::OnHeap>
{
    QEL_DECLARE_CLASS()

public:
    QEL_BEGIN_INTERFACE_MAP(XCallbackPublisher)
        QEL_INTERFACE_ENTRY(IXPublisher)
        QEL_INTERFACE_ENTRY(IXCallbackPublisher)
    QEL_END_INTERFACE_MAP()

    // The function's result; E_FAIL without one.
    HRESULT Publish(const char* pszPath, IXStream* pPage) override;
    // The class's own description.
    const XBase::TypeDescription* GetPublisherInfo() override { return &c_info; }
    HRESULT SetCallback(QelPublishCallback pfnCallback) override;

private:
    QelPublishCallback m_pfnCallback = nullptr;
};
