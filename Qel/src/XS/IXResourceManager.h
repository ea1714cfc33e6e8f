#pragma once
// The scene resource cache: images and graph sets asked for by name and kept under that name,
// and a pool through which equal render attributes are shared. Names compare without regard to
// letter case; the same name may be held twice, and a lookup finds the earlier entry.
//
// Every object handed out through an output carries a new reference for the caller, except the
// attribute that ShareContainer answers. The class identifier is CLSID_XResourceManager
// (app/IXResourceManagers.h); the object manager's instance lookup makes the one cache.

#include "XBase/IXUnknown.h"

class IXGraphSet;
class IXResourceRequestHandler;
class XAttribute;
class XContainer;

inline constexpr GUID IID_IXResourceManager = QelMakeGuid("{4DC8A0E5-12B0-4EB8-8CEF-A57DBC9CC957}");

class IXResourceManager : public IXUnknown
{
public:
    // References the new handler (null allowed) and releases the old one.
    virtual HRESULT SetRequestHandler(IXResourceRequestHandler* pHandler) = 0;
    // Appends the name and the object, with a reference; no check for a name held already. A null
    // name or object is reported and answers E_INVALIDARG.
    virtual HRESULT AddImage(const char* pszName, XContainer* pImage) = 0;
    virtual HRESULT AddGraphSet(const char* pszName, IXGraphSet* pGraphSet) = 0;
    // The cached object of that name, else what the request handler loads, which is then cached
    // under the name asked for. E_FAIL without a handler; the handler's failure unchanged.
    virtual HRESULT GetImage(const char* pszName, XContainer** ppImage) = 0;
    virtual HRESULT GetGraphSet(const char* pszName, IXGraphSet** ppGraphSet) = 0;
    // A cached image or graph set of that name, else by extension: "TGA", "TIF", "TIFF" through
    // GetImage, "RTG" through GetGraphSet, "QEL" from the object file (an image root is cached as
    // an image, a graph-set root as a graph set, any other root fails with E_FAIL). A name without
    // a '.' answers E_FAIL, any other extension E_INVALIDARG.
    virtual HRESULT GetContainer(const char* pszName, IXUnknown** ppCtr) = 0;
    // The first pooled attribute equal to the candidate, else the candidate, which joins the pool.
    // No reference is added for the caller, who replaces its attribute by the answer and takes
    // its own reference.
    virtual XAttribute* ShareContainer(XAttribute* pAttribute) = 0;
    // Drops every image, graph set and pooled attribute that only the cache holds, until a pass
    // drops nothing. With bAll, first empties the image and graph-set lists (not the pool).
    virtual HRESULT ReleaseUnused(bool bAll) = 0;
};
