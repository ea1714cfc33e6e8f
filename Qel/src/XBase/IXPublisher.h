#pragma once
// Publishers hand a request with two arguments (a path and a stream that receives the answer,
// as the developer web server uses them) to whoever answers it. Class records are publishers
// that refuse every request; a callback publisher forwards requests to one plain function.

#include "XBase/IXUnknown.h"

class IXStream;

namespace XBase {
struct TypeDescription;
}

using QelPublishCallback = HRESULT (*)(const char* pszPath, IXStream* pPage);

inline constexpr GUID IID_IXPublisher = QelMakeGuid("{5EF5B956-E301-425E-BFFA-022D813FF76D}");
inline constexpr GUID IID_IXCallbackPublisher = QelMakeGuid("{ACD268C2-A92E-40CE-A86C-EE359C3FEFA1}");

class IXPublisher : public IXUnknown
{
public:
    virtual HRESULT Publish(const char* pszPath, IXStream* pPage) = 0;
    // The publisher's constant description, or null.
    virtual const XBase::TypeDescription* GetPublisherInfo() = 0;
};

class IXCallbackPublisher : public IXPublisher
{
public:
    // Null is allowed.
    virtual HRESULT SetCallback(QelPublishCallback pfnCallback) = 0;
};
