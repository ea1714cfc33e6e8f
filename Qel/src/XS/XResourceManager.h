#pragma once
// The scene resource cache (IXResourceManager.h). One instance at a time: the object manager's
// instance lookup for CLSID_XResourceManager makes it, and once its last reference goes the next
// lookup makes a new one. It makes its request handler (CLSID_XResourceRequestHandler) and its
// compare action (CLSID_XCompareGraphsAction) by class id; the shared pool is searched with the
// compare action (a cache made without it shares nothing, after a report).
//
// Before an object file is opened by name, the name passes the request handler's check (no host
// root, no ".."). Main thread only; lookups are linear walks of the name lists.

#include "XS/IXCompareGraphsAction.h"
#include "XS/IXGraphSet.h"
#include "XS/IXResourceManager.h"
#include "XS/IXResourceRequestHandler.h"
#include "XS/XAttribute.h"

#include "app/IXResourceManagers.h"

#include "XBase/QEL.h"
#include "XBase/QelObject.h"
#include "XBase/QelPtr.h"
#include "XBase/QelSingletonClass.h"
#include "XBase/XString.h"

#include <vector>

class XResourceManager : public QelObject<IXResourceManager, QEL::OnHeap>
{
    QEL_DECLARE_SINGLETON_CLASS()

public:
    XResourceManager();

    QEL_BEGIN_INTERFACE_MAP(XResourceManager)
        QEL_INTERFACE_ENTRY(IXResourceManager)
    QEL_END_INTERFACE_MAP()

    HRESULT SetRequestHandler(IXResourceRequestHandler* pHandler) override;
    HRESULT AddImage(const char* pszName, XContainer* pImage) override;
    HRESULT AddGraphSet(const char* pszName, IXGraphSet* pGraphSet) override;
    HRESULT GetImage(const char* pszName, XContainer** ppImage) override;
    HRESULT GetGraphSet(const char* pszName, IXGraphSet** ppGraphSet) override;
    HRESULT GetContainer(const char* pszName, IXUnknown** ppCtr) override;
    XAttribute* ShareContainer(XAttribute* pAttribute) override;
    HRESULT ReleaseUnused(bool bAll) override;

protected:
    ~XResourceManager() override;
    void FinalRelease() override { QelSingleton<XResourceManager>::Forget(this); }

private:
    template <class T>
    struct Entry
    {
        XString Name;
        QelPtr<T> Object;
    };
    using ImageEntry = Entry<XContainer>;
    using GraphSetEntry = Entry<IXGraphSet>;

    // The position of the first entry whose name equals pszName without regard to case, or -1.
    template <class T>
    static int32_t Find(const std::vector<Entry<T>>& entries, const char* pszName);

    // The object file's root, cached as an image or a graph set; anything else is E_FAIL.
    HRESULT LoadObjectFile(const char* pszName, IXUnknown** ppObject);

    template <class T>
    static IXUnknown* HeldObject(const Entry<T>& entry) { return entry.Object; }
    static IXUnknown* HeldObject(const QelPtr<XAttribute>& pAttribute) { return static_cast<XAttribute*>(pAttribute); }

    // One scan of ReleaseUnused over a list: drops what only the cache holds, starting again from
    // the first entry after each drop. True when anything was dropped.
    template <class E>
    static bool DropUnreferenced(std::vector<E>& entries);

    QelPtr<IXResourceRequestHandler> m_pRequestHandler;
    QelPtr<IXCompareGraphsAction> m_pCompareAction;
    std::vector<ImageEntry> m_Images;
    std::vector<GraphSetEntry> m_GraphSets;
    std::vector<QelPtr<XAttribute>> m_SharedPool;
};
