#pragma once
// The record of the cameras, lights and proxies found in one or more graphs, each kept with the
// chain of matrix cores from the root of its graph down to it, so that its world matrix can be
// made on demand. The gather-scene action fills it; the render manager clears and refills it when
// it gathers its scenes, and the resource side finds a named node's world matrix through a proxy.
//
// An entry's key is (root, object): the address of the node the gather was applied to (not held)
// and the object (held). Entries are in key order, which follows addresses: the n-th entry is an
// enumeration, not a ranking. The path's cores are held while the entry lives. A matrix query
// first brings each core of the path up to date (a transform whose components changed since the
// gather is rebuilt), then composes them so that a point goes through the innermost core first.

#include "XBase/IXSerializable.h"
#include "XBase/QEL.h"
#include "XBase/QelClass.h"
#include "XBase/QelObject.h"
#include "XBase/QelPtr.h"

#include "XMath/XMatrix43.h"

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

class XContainer;
class XUpdateAction;

inline constexpr GUID CLSID_XScene = QelMakeGuid("{E0842F1F-1E3E-42DE-A308-676950672FB2}");
inline constexpr GUID IID_IXScene = QelMakeGuid("{D41B7C63-08E5-4F2A-B96D-3E15A8C2F074}");

class IXScene : public IXTypedObject
{
public:
    // Takes the nCount cores of ppPath (null with a count of 0) as the path of (object, root),
    // making the entry when it is new; 0.
    virtual HRESULT AddCamera(XContainer* pObject, uintptr_t uRoot, XContainer* const* ppPath, uint32_t nCount) = 0;
    // That entry (E_FAIL without one); with a null object every entry of the root (0).
    virtual HRESULT RemoveCamera(XContainer* pObject, uintptr_t uRoot) = 0;
    virtual uint32_t GetCameraCount() = 0;
    // The n-th entry in key order (no reference added); beyond the entries E_INVALIDARG (reported)
    // with null outputs.
    virtual HRESULT GetCamera(uint32_t n, XContainer** ppObject, uintptr_t* puRoot) = 0;
    // The entry's world matrix, valid while the entry lives; without the entry null and E_FAIL.
    virtual HRESULT GetCameraMatrix(XContainer* pObject, uintptr_t uRoot, const XMatrix43f** ppMatrix) = 0;

    virtual HRESULT AddLight(XContainer* pObject, uintptr_t uRoot, XContainer* const* ppPath, uint32_t nCount) = 0;
    virtual HRESULT RemoveLight(XContainer* pObject, uintptr_t uRoot) = 0;
    virtual uint32_t GetLightCount() = 0;
    virtual HRESULT GetLight(uint32_t n, XContainer** ppObject, uintptr_t* puRoot) = 0;
    virtual HRESULT GetLightMatrix(XContainer* pObject, uintptr_t uRoot, const XMatrix43f** ppMatrix) = 0;

    virtual HRESULT AddProxy(XContainer* pObject, uintptr_t uRoot, XContainer* const* ppPath, uint32_t nCount) = 0;
    virtual HRESULT RemoveProxy(XContainer* pObject, uintptr_t uRoot) = 0;
    virtual uint32_t GetProxyCount() = 0;
    virtual HRESULT GetProxy(uint32_t n, XContainer** ppObject, uintptr_t* puRoot) = 0;
    virtual HRESULT GetProxyMatrix(XContainer* pObject, uintptr_t uRoot, const XMatrix43f** ppMatrix) = 0;

    // Empties all three lists; 0.
    virtual HRESULT Clear() = 0;
};

class XScene : public QelObject<IXScene, QEL::OnHeap>
{
    QEL_DECLARE_CLASS()

public:
    XScene();

    QEL_BEGIN_INTERFACE_MAP(XScene)
        QEL_INTERFACE_ENTRY(IXScene)
        QEL_INTERFACE_ENTRY(IXTypedObject)
    QEL_END_INTERFACE_MAP()

    HRESULT AddCamera(XContainer* pObject, uintptr_t uRoot, XContainer* const* ppPath, uint32_t nCount) override;
    HRESULT RemoveCamera(XContainer* pObject, uintptr_t uRoot) override;
    uint32_t GetCameraCount() override;
    HRESULT GetCamera(uint32_t n, XContainer** ppObject, uintptr_t* puRoot) override;
    HRESULT GetCameraMatrix(XContainer* pObject, uintptr_t uRoot, const XMatrix43f** ppMatrix) override;

    HRESULT AddLight(XContainer* pObject, uintptr_t uRoot, XContainer* const* ppPath, uint32_t nCount) override;
    HRESULT RemoveLight(XContainer* pObject, uintptr_t uRoot) override;
    uint32_t GetLightCount() override;
    HRESULT GetLight(uint32_t n, XContainer** ppObject, uintptr_t* puRoot) override;
    HRESULT GetLightMatrix(XContainer* pObject, uintptr_t uRoot, const XMatrix43f** ppMatrix) override;

    HRESULT AddProxy(XContainer* pObject, uintptr_t uRoot, XContainer* const* ppPath, uint32_t nCount) override;
    HRESULT RemoveProxy(XContainer* pObject, uintptr_t uRoot) override;
    uint32_t GetProxyCount() override;
    HRESULT GetProxy(uint32_t n, XContainer** ppObject, uintptr_t* puRoot) override;
    HRESULT GetProxyMatrix(XContainer* pObject, uintptr_t uRoot, const XMatrix43f** ppMatrix) override;

    HRESULT Clear() override;

protected:
    ~XScene() override;

private:
    struct Entry
    {
        QelPtr<XContainer> pObject;
        std::vector<QelPtr<XContainer>> path;
        XMatrix43f world = XMatrix43f::Identity;
    };
    // Keyed by (root, object address).
    using EntryMap = std::map<std::pair<uintptr_t, uintptr_t>, Entry>;

    static HRESULT Add(EntryMap& map, XContainer* pObject, uintptr_t uRoot, XContainer* const* ppPath, uint32_t nCount);
    static HRESULT Remove(EntryMap& map, XContainer* pObject, uintptr_t uRoot);
    static HRESULT Get(const EntryMap& map, uint32_t n, XContainer** ppObject, uintptr_t* puRoot, const char* pszCheck);
    HRESULT GetMatrix(EntryMap& map, XContainer* pObject, uintptr_t uRoot, const XMatrix43f** ppMatrix);

    EntryMap m_LightList;
    EntryMap m_CameraList;
    EntryMap m_ProxyList;
    QelPtr<XUpdateAction> m_pUpdateAction;
};
