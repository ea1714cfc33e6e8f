#pragma once
// What the scene resource cache asks when a name is not cached: load the image or graph set of
// that name. Images are containers of the class registered under CLSID_XImage; callers that
// know that class cast with QelCast. Every object handed out carries a new reference.

#include "XBase/IXUnknown.h"

class IXGraphSet;
class XContainer;

inline constexpr GUID IID_IXResourceRequestHandler = QelMakeGuid("{4216712C-7989-4F11-B65B-1F06EDE0B641}");

class IXResourceRequestHandler : public IXUnknown
{
public:
    // S_OK with the image, or a failure with the output null.
    virtual HRESULT LoadImage(const char* pszName, XContainer** ppImage) = 0;
    // S_OK with the graph set, or a failure with the output null.
    virtual HRESULT LoadGraphSet(const char* pszName, IXGraphSet** ppGraphSet) = 0;
    // Loads nothing: E_NOTIMPL with the output null.
    virtual HRESULT LoadContainer(const char* pszName, XContainer** ppContainer) = 0;
};
