#pragma once
// Qelmo, the object manager: one per process, made by the first Qelmo::Get. Its maps order
// identifiers by their 16 bytes in memory (QelGuidLess), which is not the order of their text
// forms; positions in the type and class maps follow that order. Used on the main thread only.

#include "XBase/IQelmo.h"
#include "XBase/IXTypeResolver.h"
#include "XBase/QEL.h"
#include "XBase/QelGuid.h"
#include "XBase/QelObject.h"
#include "XBase/QelPtr.h"
#include "XBase/XString.h"
#include "XBase/XtsVector.h"

#include <map>

class Qelmo : public QelObject<IQelmo, QEL::OnHeap>, public IXTypeResolver
{
public:
    // Classes are filed in one list per category, 0 to 12.
    static constexpr uint32_t kCategoryCount = 13;

    // The object manager; made, with count 0, when there is none.
    static Qelmo* Get();
    static bool Exists();

    // Becomes the object manager; one that exists already is reported ("c_pQelmo == 0").
    Qelmo();

    QEL_BEGIN_INTERFACE_MAP(Qelmo)
        QEL_INTERFACE_ENTRY(IQelmo)
        QEL_INTERFACE_ENTRY(IXTypeResolver)
    QEL_END_INTERFACE_MAP()

    uint32_t AddRef() override { return QelObject::AddRef(); }
    uint32_t Release() override { return QelObject::Release(); }
    // The object manager has no class record of its own.
    QelClass* GetClass() override { return nullptr; }

    HRESULT RegisterType(XBase::TypeInfo* pType) override;
    HRESULT UnregisterType(XBase::TypeInfo* pType) override;
    XBase::TypeInfo* FindType(const GUID& id) override;
    uint32_t GetTypeCount() override { return static_cast<uint32_t>(m_types.size()); }
    XBase::TypeInfo* GetTypeAt(uint32_t uIndex) override;

    HRESULT RegisterClass(QelClass* pClass) override;
    HRESULT UnregisterClass(QelClass* pClass) override;
    QelClass* FindClass(const GUID& clsid) override;
    uint32_t GetClassCount() override { return static_cast<uint32_t>(m_classes.size()); }
    QelClass* GetClassAt(uint32_t uIndex) override;

    HRESULT SetHostName(const XString& name) override;
    HRESULT GetHostName(XString& name) override;
    HRESULT SetUserName(const XString& name) override;
    HRESULT GetUserName(XString& name) override;
    HRESULT SetAppName(const XString& name) override;
    HRESULT GetAppName(XString& name) override;

    HRESULT CreateInstance(const GUID& clsid, const GUID& riid, void** ppv) override;
    IXUnknown* CreateObject(const GUID& clsid) override;

    IXUnknown* GetInstance(const GUID& id) override;
    // The registered instance without a reference added, or null: unlike GetInstance it never
    // makes one (for callers that only use a service when the program has started it).
    IXUnknown* FindInstance(const GUID& id) const;
    HRESULT RegisterInstance(const GUID& id, IXUnknown* pUnk) override;
    HRESULT RevokeInstance(const GUID& id, IXUnknown* pUnk) override;
    HRESULT RemoveInstance(const GUID& id) override;
    HRESULT ReleaseInstances() override;

    // Through the class registry.
    QelClass* FindClassByName(const char* pszName) override;

    // The classes filed under a category, in registration order; null beyond category 12.
    const XtsVector<QelClass*>* GetCategoryClasses(uint32_t uCategory) const;

protected:
    ~Qelmo() override;
    // The last reference releases every registered instance, in identifier order.
    void FinalRelease() override;

private:
    // Identifiers are copied into the maps: a caller's identifier need not outlive its entry.
    using TypeMap = std::map<GUID, XBase::TypeInfo*, QelGuidLess>;
    using ClassMap = std::map<GUID, QelClass*, QelGuidLess>;
    using InstanceMap = std::map<GUID, IXUnknown*, QelGuidLess>;

    // The count before a probe: 1 when the registry's reference is the only one.
    static uint32_t ProbeCount(IXUnknown* pUnk);

    static Qelmo* c_pQelmo;

    XString m_hostName;
    XString m_userName;
    XString m_appName;
    TypeMap m_types;
    ClassMap m_classes;
    XtsVector<QelClass*> m_categories[kCategoryCount];
    InstanceMap m_instances;  // each holds one reference
};

// A new object made by class id through the object manager, as the interface asked for; null when
// the class is unknown or does not answer the interface.
template <class I>
QelPtr<I> QelCreateInstance(const GUID& clsid, const GUID& iid)
{
    I* pObject = nullptr;
    if (XFAILED(Qelmo::Get()->CreateInstance(clsid, iid, reinterpret_cast<void**>(&pObject)))) return nullptr;
    QelPtr<I> pResult;
    pResult.Attach(pObject);
    return pResult;
}
