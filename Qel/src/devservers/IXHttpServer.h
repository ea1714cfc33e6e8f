#pragma once
// The developer web server as other libraries see it: found through the object manager under
// CLSID_XHttpServer (one instance, made on first demand) and driven through this interface.

#include "XBase/IXUnknown.h"

#include <cstdint>

class IXPublisher;

inline constexpr GUID CLSID_XHttpServer = QelMakeGuid("{EE4396E3-A8DB-4276-AF6E-64655E9A23C7}");
inline constexpr GUID IID_IXHttpServer = QelMakeGuid("{9C5D5719-07B1-4A83-92E4-D1A7E5FF2C64}");

class IXHttpServer : public IXUnknown
{
public:
    // Port 0 is the default port (the "http" service, else 80); a null root is "/WebPages".
    virtual HRESULT Start(uint16_t uPort, const char* pszRoot) = 0;
    // The port given to Start and the document root; E_FAIL when the root does not fit uSize.
    virtual HRESULT GetRoot(uint16_t* puPort, char* pszBuffer, uint32_t uSize) = 0;
    virtual HRESULT Stop() = 0;
    // Pages are asked of the publisher first. It is called on the server's client threads,
    // several at once when requests arrive together, so it must be thread-safe.
    virtual HRESULT SetPublisher(IXPublisher* pPublisher) = 0;
    // No reference added.
    virtual IXPublisher* GetPublisher() = 0;
};
