/*
 * Skips redundant render state by comparing object pointers: one pair of tables, per attribute
 * index, holds what was last sent and what to fall back to, and a second pair does the same per
 * texture stage. Init has to run first, since it binds the action that Send dispatches through and
 * sizes the tables. Null in a sent table means unknown, so the next apply sends. The tables take
 * no references. All live managers hang on one linked list, through which the singleton pushes new
 * defaults.
 */
#include "XS/XStateManager.h"

#include "XS/XAttribute.h"
#include "XS/XStateManagerSingleton.h"

#include "XCtr/XAction.h"
#include "XCtr/XActionDispatchTable.h"

#include "XBase/QelAssert.h"
#include "XBase/QelmoImpl.h"

#include <algorithm>

QEL_IMPLEMENT_SINGLETON_CLASS(XStateManager, XStateManager, &CLSID_XStateManager);

namespace {

// Every live manager, the newest first.
XStateManager* g_pFirstStateManager = nullptr;

// The range test comes first because GetDefault asserts on an index it does not have; without a
// singleton no index has a default.
XAttribute* SingletonDefault(uint32_t nAttrId)
{
    XStateManagerSingleton* pSingleton = XStateManagerSingleton::GetInstance();
    return pSingleton && nAttrId < pSingleton->GetDefaultCount() ? pSingleton->GetDefault(nAttrId) : nullptr;
}

XContainer* SingletonDefaultStage()
{
    XStateManagerSingleton* pSingleton = XStateManagerSingleton::GetInstance();
    return pSingleton ? pSingleton->GetDefaultTextureStage() : nullptr;
}

}  // namespace

XStateManager::XStateManager()
    : m_pAction(nullptr), m_pRenderContext(nullptr), m_pActionClass(nullptr), m_pNext(g_pFirstStateManager)
{
    g_pFirstStateManager = this;
}

XStateManager::~XStateManager()
{
    // Walks the links rather than the nodes, so unlinking the head and unlinking a middle entry
    // are the same assignment.
    XStateManager** ppLink = &g_pFirstStateManager;
    while (*ppLink && *ppLink != this) ppLink = &(*ppLink)->m_pNext;
    XStateManager* pMgr = *ppLink;
    QELASSERT(pMgr != 0);
    if (pMgr) *ppLink = m_pNext;
    m_pAction = nullptr;
}

XStateManager* XStateManager::GetInstance()
{
    IXUnknown* pInstance = Qelmo::Get()->GetInstance(CLSID_XStateManager);
    return static_cast<XStateManager*>(pInstance);
}

void XStateManager::Init(IXAction* pAction, XActionBase* pRenderContext)
{
    m_pAction = pAction;
    m_pRenderContext = pRenderContext;
    m_pActionClass = pAction ? pAction->GetClass() : nullptr;
    m_ApiState.assign(XStateManagerSingleton::c_nAttributeCount, nullptr);
    m_DefaultState.resize(XStateManagerSingleton::c_nAttributeCount);
    // Fills only the slots that exist, so the resize has to come first.
    ResetDefaults();
    SetStageCount(1);
}

void XStateManager::ResetDefaults()
{
    for (uint32_t nAttrId = 0; nAttrId < m_DefaultState.size(); ++nAttrId) m_DefaultState[nAttrId] = SingletonDefault(nAttrId);
}

void XStateManager::SetDefaultAttributes(XAttribute* const* ppAttributes, uint32_t nCount)
{
    // Starting from the class defaults drops what an earlier call put in. When two given
    // attributes share an index, the later one stays.
    ResetDefaults();
    for (uint32_t i = 0; i < nCount; ++i) {
        XAttribute* pAttribute = ppAttributes[i];
        if (!pAttribute) continue;
        const uint32_t nAttrId = pAttribute->GetAttributeIndex();
        if (!(nAttrId < m_DefaultState.size())) {
            QelAssertFailed(__FILE__, __LINE__, "nAttrId < m_DefaultState.size()");
            continue;
        }
        m_DefaultState[nAttrId] = pAttribute;
    }
}

HRESULT XStateManager::ApplyAttributes(XAttribute* const* ppAttributes, uint32_t nCount)
{
    if (!(XStateManagerSingleton::c_nAttributeCount <= XStateManagerSingleton::kMaxAttributeCount))
        QelAssertFailed(__FILE__, __LINE__, "XStateManagerSingleton::c_nAttributeCount <= kMaxAttributeCount");
    // Indices beyond the record, or beyond the mask, belong to no slot: such an attribute is passed over.
    const uint32_t nSlots = static_cast<uint32_t>(
        std::min<size_t>({m_ApiState.size(), m_DefaultState.size(), XStateManagerSingleton::kMaxAttributeCount}));

    // Bit n records that the list supplied index n. Indices 2 and 5 give 0x24, so the second loop
    // passes over those two and looks at the rest. An inactive attribute sets no bit, so its index
    // falls back to the default.
    uint32_t uListed = 0;
    for (uint32_t i = 0; i < nCount; ++i) {
        XAttribute* pAttribute = ppAttributes[i];
        if (!pAttribute || pAttribute->IsInactive()) continue;
        const uint32_t nAttrId = pAttribute->GetAttributeIndex();
        if (nAttrId >= nSlots) continue;
        if (m_ApiState[nAttrId] != pAttribute || pAttribute->IsChanged()) {
            // Cleared before the send, so a change marked while the handler runs still counts for
            // the next list.
            pAttribute->ClearChanged();
            Send(pAttribute);
            m_ApiState[nAttrId] = pAttribute;
        }
        uListed |= 1u << nAttrId;
    }

    // Starts at 1 because the singleton numbers attribute classes from 1; 0 stands for a class
    // without an index.
    for (uint32_t nAttrId = 1; nAttrId < nSlots; ++nAttrId) {
        XAttribute* pDefault = m_DefaultState[nAttrId];
        if ((uListed & (1u << nAttrId)) || !pDefault) continue;
        if (m_ApiState[nAttrId] != pDefault || pDefault->IsChanged()) {
            pDefault->ClearChanged();
            Send(pDefault);
            m_ApiState[nAttrId] = pDefault;
        }
    }
    return S_OK;
}

void XStateManager::InvalidateAttribute(const XContainerClass& cls)
{
    if (!cls.IsInitialised()) return;
    const uint32_t nAttrId = XStateManagerSingleton::GetAttributeIndex(cls.GetClassIndex());
    if (nAttrId < m_ApiState.size()) m_ApiState[nAttrId] = nullptr;
}

void XStateManager::InvalidateAll()
{
    std::fill(m_ApiState.begin(), m_ApiState.end(), nullptr);
}

HRESULT XStateManager::RestoreDefaults()
{
    QELASSERT(m_ApiState.size() == m_DefaultState.size());
    const size_t nSlots = std::min(m_ApiState.size(), m_DefaultState.size());
    // The record is updated only after a send that did not fail, so a call repeated after a
    // failure skips the defaults already in place and resumes at the one that failed.
    for (size_t nAttrId = 0; nAttrId < nSlots; ++nAttrId) {
        XAttribute* pDefault = m_DefaultState[nAttrId];
        if (!pDefault || m_ApiState[nAttrId] == pDefault) continue;
        const HRESULT hr = Send(pDefault);
        if (XFAILED(hr)) return hr;
        m_ApiState[nAttrId] = pDefault;
    }
    return S_OK;
}

XAttribute* const* XStateManager::GetDefaultStates(uint32_t* pnCount) const
{
    if (pnCount) *pnCount = static_cast<uint32_t>(m_DefaultState.size());
    // Points into the manager's own table, so it holds only until that table is resized, by Init
    // or by a newly added attribute class.
    return m_DefaultState.data();
}

void XStateManager::SetStageCount(uint32_t nStages)
{
    // The default may still be null if the texture stage class is not set up yet;
    // OnDefaultStageChanged runs this again once it is.
    m_DefaultStageState.assign(nStages, SingletonDefaultStage());
    m_ApiStageState.assign(nStages, nullptr);
}

HRESULT XStateManager::ApplyStage(uint32_t nStage, XContainer* pStage)
{
    if (!(nStage < m_ApiStageState.size()) || !pStage || m_ApiStageState[nStage] == pStage) return S_OK;
    m_ApiStageState[nStage] = pStage;
    return Send(pStage);
}

HRESULT XStateManager::ApplyDefaultStage(uint32_t nStage)
{
    return ApplyStage(nStage, nStage < m_DefaultStageState.size() ? m_DefaultStageState[nStage] : nullptr);
}

void XStateManager::InvalidateFirstStage()
{
    if (!m_ApiStageState.empty()) m_ApiStageState[0] = nullptr;
}

HRESULT XStateManager::Send(XContainer* pObject)
{
    // Callers filter out null objects, as the class index is read from the object without a test.
    QELASSERT(m_pAction != 0);
    if (!m_pAction) return E_FAIL;
    auto* pTable = static_cast<XActionDispatchTable*>(m_pAction->GetDispatchTable());
    QelActionMethod_t* pMethods = pTable->GetMethodTable();
    const uint32_t nCtrId = pObject->GetClassIndex();
    if (!(nCtrId < pTable->GetMethodCount())) {
        QelAssertFailed(__FILE__, __LINE__, "nCtrId < m_MethodTable.size()");
        return E_FAIL;
    }
    return pMethods[nCtrId](m_pRenderContext, pObject);
}

void XStateManager::OnAttributeAdded(uint32_t nAttrId, XAttribute* pDefault)
{
    for (XStateManager* pMgr = g_pFirstStateManager; pMgr; pMgr = pMgr->m_pNext) {
        const uint32_t nCount = XStateManagerSingleton::c_nAttributeCount;
        // Tables only grow here, so records of other indices survive. Clearing the sent entry
        // makes the next list send this index again, and the new default replaces one given
        // through SetDefaultAttributes.
        if (pMgr->m_ApiState.size() < nCount) pMgr->m_ApiState.resize(nCount, nullptr);
        if (pMgr->m_DefaultState.size() < nCount) pMgr->m_DefaultState.resize(nCount, nullptr);
        if (nAttrId < nCount) {
            pMgr->m_DefaultState[nAttrId] = pDefault;
            pMgr->m_ApiState[nAttrId] = nullptr;
        }
    }
}

void XStateManager::OnDefaultStageChanged()
{
    for (XStateManager* pMgr = g_pFirstStateManager; pMgr; pMgr = pMgr->m_pNext) pMgr->SetStageCount(1);
}
