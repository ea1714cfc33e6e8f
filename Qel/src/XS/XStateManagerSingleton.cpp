/*
 * Numbers the attribute classes and keeps a default object for each, plus a default texture stage,
 * for the state managers to fall back on. Class events drive it: an added attribute class gets the
 * next index in the map from class index to attribute index, MakeDefault creates its default, and
 * the live managers are told. When class indices are renumbered, the map is rebuilt from the
 * defaults. The map and the count are static, so StopModule resets them itself after deleting the
 * instance.
 */
#include "XS/XStateManagerSingleton.h"

#include "XS/IXResourceManager.h"
#include "XS/XAttribute.h"
#include "XS/XSClassIds.h"
#include "XS/XStateManager.h"

#include "app/IXResourceManagers.h"

#include "XCtr/XContainerClass.h"

#include "XBase/QelAssert.h"
#include "XBase/QelClassManager.h"
#include "XBase/QelGuid.h"
#include "XBase/QelPtr.h"
#include "XBase/QelmoImpl.h"

#include <algorithm>

std::vector<uint8_t> XStateManagerSingleton::c_AttributeIdMap;
// One more than the highest attribute index handed out. Index 0 means no attribute index, hence 1
// while there are no attribute classes.
uint32_t XStateManagerSingleton::c_nAttributeCount = 1;

namespace {

XStateManagerSingleton* l_pTheInstance = nullptr;

// An object made by a container class's factory, as the container it is.
XContainer* MadeContainer(IXUnknown* pNew)
{
    return static_cast<XContainer*>(static_cast<IXSerializable*>(pNew));
}

// Hands a new default to the scene resource cache's pool; the default stays the singleton's own
// whatever the pool answers.
void ShareDefault(XAttribute* pDefault)
{
    IXUnknown* pCache = Qelmo::Get()->GetInstance(CLSID_XResourceManager);
    IXResourceManager* pManager = nullptr;
    if (!pCache || XFAILED(pCache->QueryInterface(IID_IXResourceManager, reinterpret_cast<void**>(&pManager)))) return;
    pManager->ShareContainer(pDefault);
    pManager->Release();
}

}  // namespace

HRESULT XStateManagerSingleton::StartModule()
{
    // The constructor stores the object in l_pTheInstance, from where StopModule deletes it.
    new XStateManagerSingleton;
    return S_OK;
}

HRESULT XStateManagerSingleton::StopModule()
{
    // Deleted first: the destructor disconnects from class events, so none can refill the map once
    // it is emptied.
    delete l_pTheInstance;
    // The classes are set up again at the next start, and indexed again.
    c_AttributeIdMap.clear();
    c_AttributeIdMap.shrink_to_fit();
    c_nAttributeCount = 1;
    return S_OK;
}

XStateManagerSingleton* XStateManagerSingleton::GetInstance()
{
    return l_pTheInstance;
}

uint8_t XStateManagerSingleton::GetAttributeIndex(uint32_t nCtrId)
{
    if (!(nCtrId < c_AttributeIdMap.size())) {
        QelAssertFailed(__FILE__, __LINE__, "nCtrId < c_AttributeIdMap.size()");
        return 0;
    }
    return c_AttributeIdMap[nCtrId];
}

XStateManagerSingleton::XStateManagerSingleton() : m_Default(1, nullptr), m_pDefaultStage(nullptr)
{
    QELASSERT(l_pTheInstance == 0);
    // Set before the adoption below, which can reach back through GetInstance: a new default stage
    // makes each live manager fetch it from there.
    l_pTheInstance = this;
    QelClassManager::AddObserver(this);
    XContainerClass::ConnectClassAdded(this, &ClassAddedReceiver);
    XContainerClass::ConnectIndicesChanged(this, &IndicesChangedReceiver);
    AdoptClassesSetUpEarlier();
}

XStateManagerSingleton::~XStateManagerSingleton()
{
    ReleaseDefaults();
    XContainerClass::Disconnect(this);
    QelClassManager::RemoveObserver(this);
    if (l_pTheInstance == this) l_pTheInstance = nullptr;
}

void XStateManagerSingleton::ClassAddedReceiver(void* pReceiver, uint32_t uClassIndex)
{
    static_cast<XStateManagerSingleton*>(pReceiver)->OnContainerClassAdded(uClassIndex);
}

void XStateManagerSingleton::IndicesChangedReceiver(void* pReceiver)
{
    static_cast<XStateManagerSingleton*>(pReceiver)->RebuildAttributeIdMap();
}

void XStateManagerSingleton::AdoptClassesSetUpEarlier()
{
    // Two passes, because attribute defaults are made per container class index and the default
    // stage per class object. A class also reported through the receiver is not numbered twice, as
    // OnContainerClassAdded passes over one whose map entry is set.
    const uint32_t nClasses = XContainerClass::GetMaxIndex() + 1;
    for (uint32_t nCtrId = 0; nCtrId < nClasses; ++nCtrId) {
        XContainerClass* pClass = XContainerClass::GetByIndex(nCtrId);
        if (pClass && pClass->IsInitialised()) OnContainerClassAdded(nCtrId);
    }
    for (XContainerClass* pClass = XContainerClass::GetFirstContainerClass(); pClass;
         pClass = pClass->GetNextContainerClass()) {
        if (pClass->IsInitialised()) OnClassInitialised(pClass);
    }
}

void XStateManagerSingleton::OnContainerClassAdded(uint32_t nCtrId)
{
    XContainerClass* pClass = XContainerClass::GetByIndex(nCtrId);
    if (!pClass) return;
    const uint32_t uCategory = pClass->GetCategory();
    if (uCategory != XContainerClass::kCategory && uCategory != XAttribute::kCategory) return;
    const uint32_t nClasses = XContainerClass::GetMaxIndex() + 1;
    // A maximum index of 0xFFFFFFFF wraps to 0 classes and leaves the map as it is.
    if (nClasses != 0) c_AttributeIdMap.resize(nClasses, 0);

    if (uCategory != XAttribute::kCategory || pClass == &XAttribute::c_class) return;
    if (!pClass->IsKindOf(&XAttribute::c_class) || !(nCtrId < c_AttributeIdMap.size())) return;
    if (c_AttributeIdMap[nCtrId] != 0) return;

    // With map entries 0, 1, 0, 2 the new class gets 3. Counting goes from the highest entry still
    // present, so if the class holding that one was removed, its index is handed out again.
    const uint32_t nNewId = *std::max_element(c_AttributeIdMap.begin(), c_AttributeIdMap.end()) + 1u;
    // One list's attribute indices share one 32-bit mask.
    if (!(nNewId + 1 <= kMaxAttributeCount)) {
        QelAssertFailed(__FILE__, __LINE__, "XStateManagerSingleton::c_nAttributeCount <= kMaxAttributeCount");
        return;
    }
    c_AttributeIdMap[nCtrId] = static_cast<uint8_t>(nNewId);
    MakeDefault(nCtrId, static_cast<uint8_t>(nNewId));
}

void XStateManagerSingleton::MakeDefault(uint32_t nCtrId, uint8_t uAttrId)
{
    if (m_Default.size() < uAttrId + 1u) m_Default.resize(uAttrId + 1u, nullptr);
    IXUnknown* pNew = XContainerClass::GetByIndex(nCtrId)->CreateInstance();
    XAttribute* pDefault = pNew ? static_cast<XAttribute*>(MadeContainer(pNew)) : nullptr;
    if (pDefault) {
        pDefault->AddRef();
        pDefault->SetFlags(static_cast<uint8_t>(pDefault->GetFlags() | XAttribute::kFlagDefault));
    }
    // The slot is already filled when its index is reused after a class removal; this gives back
    // the reference taken when the old default was made.
    if (XAttribute* pOld = m_Default[uAttrId]) pOld->Release();
    m_Default[uAttrId] = pDefault;
    // Raised before the managers are told, because OnAttributeAdded sizes their tables by this
    // count.
    c_nAttributeCount = std::max<uint32_t>(c_nAttributeCount, uAttrId + 1u);

    XStateManager::OnAttributeAdded(uAttrId, pDefault);
    if (pDefault) ShareDefault(pDefault);
}

void XStateManagerSingleton::RebuildAttributeIdMap()
{
    // The class table may have grown with the renumbering: the map follows it first, so that no
    // class moved beyond the old length loses its attribute index.
    const uint32_t nClasses = XContainerClass::GetMaxIndex() + 1;
    if (nClasses != 0 && nClasses > c_AttributeIdMap.size()) c_AttributeIdMap.resize(nClasses, 0);

    // If a class moves from index 7 to 9, entry 7 must not keep its number; entry 9 gets it from
    // the default, whose class reports the new index.
    std::fill(c_AttributeIdMap.begin(), c_AttributeIdMap.end(), uint8_t{0});
    for (XAttribute* pDefault : m_Default) {
        if (!pDefault) continue;
        const uint32_t nCtrId = pDefault->GetContainerClass()->GetClassIndex();
        if (nCtrId < c_AttributeIdMap.size()) c_AttributeIdMap[nCtrId] = static_cast<uint8_t>(pDefault->GetAttributeIndex());
    }
}

void XStateManagerSingleton::OnClassInitialised(QelClass* pClass)
{
    const GUID* pGuid = pClass->GetGuid();
    // The class must be a container as well as match the GUID, because its instance is then cast
    // to one.
    if (!pGuid || !QelIsEqualGUID(*pGuid, CLSID_XTextureStage) || !pClass->IsKindOf(&XContainer::c_class)) return;
    IXUnknown* pNew = pClass->CreateInstance();
    XContainer* pStage = pNew ? MadeContainer(pNew) : nullptr;
    if (pStage) pStage->AddRef();
    XContainer* pOld = m_pDefaultStage;
    m_pDefaultStage = pStage;
    if (pOld) pOld->Release();
    // Comes after the new stage is stored, since managers read it back through the singleton. Each
    // drops to one stage with nothing recorded as sent.
    XStateManager::OnDefaultStageChanged();
}

void XStateManagerSingleton::OnClassRemoved(QelClass* pClass)
{
    if (pClass->GetCategory() != XAttribute::kCategory) return;
    const uint32_t n = pClass->GetClassIndex();
    if (!(n < c_AttributeIdMap.size())) {
        QelAssertFailed(__FILE__, __LINE__, "n < c_AttributeIdMap.size()");
        return;
    }
    c_AttributeIdMap[n] = 0;
}

XAttribute* XStateManagerSingleton::GetDefault(uint32_t nAttrId)
{
    if (!(nAttrId < m_Default.size())) {
        QelAssertFailed(__FILE__, __LINE__, "nAttrId < m_Default.size()");
        return nullptr;
    }
    return m_Default[nAttrId];
}

void XStateManagerSingleton::ReleaseDefaults()
{
    // The table is cut down to its null slot 0 before the first release, so code run by a release
    // finds no default that is on its way out.
    std::vector<XAttribute*> defaults(1, nullptr);
    defaults.swap(m_Default);
    for (XAttribute* pDefault : defaults)
        if (pDefault) pDefault->Release();
    if (XContainer* pStage = m_pDefaultStage) {
        m_pDefaultStage = nullptr;
        pStage->Release();
    }
}
