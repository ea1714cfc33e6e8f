#pragma once
// The browse manager: one process-wide object that the root publisher, the graphical resource
// manager and the developer web server hold so that it lives while the program runs. Its
// operations have no meaning yet; each accepts any arguments and does nothing, and all but
// Reserved11 answer S_OK.

#include "XBase/QEL.h"
#include "XBase/QelObject.h"
#include "XBase/QelSingletonClass.h"

#include <cstdint>

inline constexpr GUID CLSID_XBrowseManager = QelMakeGuid("{16A6BC96-1E3A-4673-94C0-A42D89B36AC3}");
inline constexpr GUID IID_IXBrowseManager = QelMakeGuid("{D0DD7A73-163C-4B99-9D2E-F60E2ADD0935}");

class IXBrowseManager : public IXUnknown
{
public:
    virtual HRESULT Reserved4(uintptr_t nA, uintptr_t nB, uintptr_t nC) = 0;
    virtual HRESULT Reserved5(uintptr_t nA) = 0;
    virtual HRESULT Reserved6(uintptr_t nA, uintptr_t nB) = 0;
    virtual HRESULT Reserved7() = 0;
    virtual HRESULT Reserved8(uintptr_t nA, uintptr_t nB, uintptr_t nC) = 0;
    virtual HRESULT Reserved9(uintptr_t nA, uintptr_t nB) = 0;
    virtual HRESULT Reserved10(uintptr_t nA) = 0;
    // E_FAIL.
    virtual HRESULT Reserved11(uintptr_t nA, uintptr_t nB) = 0;
    virtual HRESULT Reserved12() = 0;
    virtual HRESULT Reserved13(uintptr_t nA, uintptr_t nB) = 0;
    virtual HRESULT Reserved14() = 0;
    virtual QelClass* GetClass() = 0;
};

class XBrowseManager : public QelObject<IXBrowseManager, QEL::OnHeap>
{
    QEL_DECLARE_SINGLETON_CLASS()

    QEL_BEGIN_INTERFACE_MAP(XBrowseManager)
        QEL_INTERFACE_ENTRY(IXBrowseManager)
    QEL_END_INTERFACE_MAP()

    HRESULT Reserved4(uintptr_t, uintptr_t, uintptr_t) override { return S_OK; }
    HRESULT Reserved5(uintptr_t) override { return S_OK; }
    HRESULT Reserved6(uintptr_t, uintptr_t) override { return S_OK; }
    HRESULT Reserved7() override { return S_OK; }
    HRESULT Reserved8(uintptr_t, uintptr_t, uintptr_t) override { return S_OK; }
    HRESULT Reserved9(uintptr_t, uintptr_t) override { return S_OK; }
    HRESULT Reserved10(uintptr_t) override { return S_OK; }
    HRESULT Reserved11(uintptr_t, uintptr_t) override { return E_FAIL; }
    HRESULT Reserved12() override { return S_OK; }
    HRESULT Reserved13(uintptr_t, uintptr_t) override { return S_OK; }
    HRESULT Reserved14() override { return S_OK; }

protected:
    void FinalRelease() override { QelSingleton<XBrowseManager>::Forget(this); }
};
