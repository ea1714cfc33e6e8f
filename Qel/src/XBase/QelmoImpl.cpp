#include "XBase/QelmoImpl.h"

#include "XBase/QelAssert.h"
#include "XBase/QelClass.h"
#include "XBase/QelClassManager.h"

#include <iterator>

Qelmo* Qelmo::c_pQelmo = nullptr;

Qelmo* Qelmo::Get()
{
    if (!c_pQelmo) new Qelmo();
    return c_pQelmo;
}

bool Qelmo::Exists()
{
    return c_pQelmo != nullptr;
}

Qelmo::Qelmo() : m_hostName("localhost")
{
    QELASSERT(c_pQelmo == 0);
    c_pQelmo = this;
}

Qelmo::~Qelmo()
{
    if (c_pQelmo == this) c_pQelmo = nullptr;
}

void Qelmo::FinalRelease()
{
    InstanceMap instances;
    instances.swap(m_instances);
    for (const auto& [id, pUnk] : instances) pUnk->Release();
}

// ---- Types and classes --------------------------------------------------------------------------

HRESULT Qelmo::RegisterType(XBase::TypeInfo* pType)
{
    if (!pType || !pType->GetGuid()) return E_INVALIDARG;
    m_types[*pType->GetGuid()] = pType;
    return S_OK;
}

HRESULT Qelmo::UnregisterType(XBase::TypeInfo* pType)
{
    if (!pType || !pType->GetGuid()) return E_INVALIDARG;
    return m_types.erase(*pType->GetGuid()) ? S_OK : E_FAIL;
}

XBase::TypeInfo* Qelmo::FindType(const GUID& id)
{
    const auto it = m_types.find(id);
    return it != m_types.end() ? it->second : nullptr;
}

XBase::TypeInfo* Qelmo::GetTypeAt(uint32_t uIndex)
{
    if (uIndex >= m_types.size()) return nullptr;
    return std::next(m_types.begin(), uIndex)->second;
}

HRESULT Qelmo::RegisterClass(QelClass* pClass)
{
    if (!pClass || !pClass->GetGuid()) return E_INVALIDARG;
    m_classes[*pClass->GetGuid()] = pClass;
    const uint32_t uCategory = pClass->GetCategory();
    QELASSERT(uCategory < kCategoryCount);
    if (uCategory < kCategoryCount) m_categories[uCategory].PushBack(pClass);
    return RegisterType(pClass);
}

HRESULT Qelmo::UnregisterClass(QelClass* pClass)
{
    if (!pClass || !pClass->GetGuid()) return E_INVALIDARG;
    m_classes.erase(*pClass->GetGuid());
    return UnregisterType(pClass);
}

QelClass* Qelmo::FindClass(const GUID& clsid)
{
    const auto it = m_classes.find(clsid);
    return it != m_classes.end() ? it->second : nullptr;
}

QelClass* Qelmo::GetClassAt(uint32_t uIndex)
{
    if (uIndex >= m_classes.size()) return nullptr;
    return std::next(m_classes.begin(), uIndex)->second;
}

QelClass* Qelmo::FindClassByName(const char* pszName)
{
    return QelClassManager::FindClass(pszName);
}

const XtsVector<QelClass*>* Qelmo::GetCategoryClasses(uint32_t uCategory) const
{
    return uCategory < kCategoryCount ? &m_categories[uCategory] : nullptr;
}

// ---- Names --------------------------------------------------------------------------------------

HRESULT Qelmo::SetHostName(const XString& name)
{
    m_hostName = name;
    return S_OK;
}

HRESULT Qelmo::GetHostName(XString& name)
{
    name = m_hostName;
    return S_OK;
}

HRESULT Qelmo::SetUserName(const XString& name)
{
    m_userName = name;
    return S_OK;
}

HRESULT Qelmo::GetUserName(XString& name)
{
    name = m_userName;
    return S_OK;
}

HRESULT Qelmo::SetAppName(const XString& name)
{
    m_appName = name;
    return S_OK;
}

HRESULT Qelmo::GetAppName(XString& name)
{
    name = m_appName;
    return S_OK;
}

// ---- Objects ------------------------------------------------------------------------------------

HRESULT Qelmo::CreateInstance(const GUID& clsid, const GUID& riid, void** ppv)
{
    IXUnknown* pUnk = CreateObject(clsid);
    if (!pUnk) {
        if (ppv) *ppv = nullptr;
        return E_FAIL;
    }
    const HRESULT hr = pUnk->QueryInterface(riid, ppv);
    if (XFAILED(hr)) {
        // Nobody holds the new object: one reference taken and given back ends it.
        pUnk->AddRef();
        pUnk->Release();
    }
    return hr;
}

IXUnknown* Qelmo::CreateObject(const GUID& clsid)
{
    QelClass* pClass = FindClass(clsid);
    return pClass ? pClass->CreateInstance() : nullptr;
}

// ---- Instances ----------------------------------------------------------------------------------

uint32_t Qelmo::ProbeCount(IXUnknown* pUnk)
{
    const uint32_t uBefore = pUnk->AddRef();
    pUnk->Release();
    return uBefore;
}

IXUnknown* Qelmo::GetInstance(const GUID& id)
{
    const auto it = m_instances.find(id);
    if (it != m_instances.end()) return it->second;
    return CreateObject(id);
}

IXUnknown* Qelmo::FindInstance(const GUID& id) const
{
    const auto it = m_instances.find(id);
    return it != m_instances.end() ? it->second : nullptr;
}

HRESULT Qelmo::RegisterInstance(const GUID& id, IXUnknown* pUnk)
{
    if (!pUnk) return E_POINTER;
    pUnk->AddRef();
    IXUnknown*& pSlot = m_instances[id];
    IXUnknown* pOld = pSlot;
    pSlot = pUnk;
    if (pOld) pOld->Release();
    return S_OK;
}

HRESULT Qelmo::RevokeInstance(const GUID& id, IXUnknown* pUnk)
{
    QELASSERT(pUnk != 0);
    if (!pUnk) return E_POINTER;
    const auto it = m_instances.find(id);
    if (it == m_instances.end() || it->second != pUnk) return E_FAIL;
    m_instances.erase(it);
    pUnk->Release();
    return S_OK;
}

HRESULT Qelmo::RemoveInstance(const GUID& id)
{
    const auto it = m_instances.find(id);
    if (it == m_instances.end()) return E_FAIL;
    IXUnknown* pUnk = it->second;
    if (ProbeCount(pUnk) != 1) return S_FALSE;
    // Forgotten before it is freed, so that its destructor finds the map consistent.
    m_instances.erase(it);
    pUnk->Release();
    return S_OK;
}

HRESULT Qelmo::ReleaseInstances()
{
    bool bFreed = true;
    while (bFreed) {
        bFreed = false;
        // The pass works on its own map: objects freed during it may register or revoke
        // instances of their own.
        InstanceMap pass;
        pass.swap(m_instances);
        for (const auto& [id, pUnk] : pass) {
            if (ProbeCount(pUnk) == 1) {
                pUnk->Release();
                bFreed = true;
            } else if (!m_instances.emplace(id, pUnk).second) {
                // Registered anew during the pass: the new instance replaced this one.
                pUnk->Release();
            }
        }
    }
    return S_OK;
}
