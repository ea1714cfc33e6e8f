/*
 * Holds the matrices, lights, attribute overrides and shadow state that draw methods share.
 * Setters store a matrix and raise flags; the products are worked out when asked for, and
 * FlushMatrices calls the platform's ApplyMatrices only after a change. Overrides and the render
 * context are counted by hand, while the light list belongs to the caller.
 */
#include "XS/XDrawActionBase.h"

#include "XS/IXRenderContext.h"
#include "XS/XAttribute.h"
#include "XS/XPsLight.h"
#include "XS/XStateManager.h"

#include "XBase/QelAssert.h"
#include "XBase/StandardWrappers.h"
#include "XMath/QelMath.h"

#include <algorithm>

// The offsets sit in the last row, for row vectors. Clip x = 2 with w = 4 becomes 0.5 * 2 + 0.5 *
// 4 = 3, which after the divide is 0.75, just as 0.5 in [-1, 1] maps to 0.75 in [0, 1].
const XMatrix4f XDrawActionBase::c_ShadowBias = {{
    {0.5f, 0.0f, 0.0f, 0.0f},
    {0.0f, 0.5f, 0.0f, 0.0f},
    {0.0f, 0.0f, 0.5f, 0.0f},
    {0.5f, 0.5f, 0.5f, 1.0f},
}};

XDrawActionBase::XDrawActionBase(XActionClass& cls)
    : XActionBase(cls),
      m_fTime(0.0f),
      m_pRenderContext(nullptr),
      m_pLights(nullptr),
      m_uPassTag(0),
      m_uCurrentPageIndex(0),
      m_bWorldViewDirty(true),
      m_bMatricesChanged(true),
      m_bInverseViewDirty(true),
      m_bShadowPass(false)
{
    m_ViewMatrix.SetIdentity();
    m_WorldMatrix.SetIdentity();
    m_WorldViewMatrix.SetIdentity();
    m_InverseViewMatrix.SetIdentity();
    m_ShadowViewMatrix.SetIdentity();
    // Equals an identity projection followed by the bias, matching what SetShadowMatrices would
    // store.
    m_ShadowTextureMatrix = c_ShadowBias;
}

XDrawActionBase::~XDrawActionBase()
{
    // The font and state manager are held by QelPtr and need no release here.
    for (XAttribute* pAttribute : m_Overrides) pAttribute->Release();
    if (m_pRenderContext) m_pRenderContext->Release();
}

void XDrawActionBase::StoreRenderContext(IXRenderContext* pContext)
{
    // The new reference is taken before the old one is dropped, so storing the same context again
    // cannot destroy it.
    if (pContext) pContext->AddRef();
    if (m_pRenderContext) m_pRenderContext->Release();
    m_pRenderContext = pContext;
}

const XMatrix4f& XDrawActionBase::GetWorldViewMatrix()
{
    // The reference returned is to the cache itself, so its contents change when this is called
    // again after a new world or view matrix.
    if (m_bWorldViewDirty)
    {
        XMatrix4f::Multiply(m_WorldMatrix, m_ViewMatrix, m_WorldViewMatrix);
        m_bWorldViewDirty = false;
    }
    return m_WorldViewMatrix;
}

const XMatrix4f& XDrawActionBase::GetInverseViewMatrix()
{
    if (m_bInverseViewDirty)
    {
        // A singular view leaves its adjugate in the cache, unscaled.
        XMatrix4f::Invert(m_InverseViewMatrix, m_ViewMatrix);
        m_bInverseViewDirty = false;
    }
    return m_InverseViewMatrix;
}

HRESULT XDrawActionBase::SetWorldMatrix(const XMatrix4f& matrix)
{
    m_WorldMatrix = matrix;
    m_bWorldViewDirty = true;
    m_bMatricesChanged = true;
    return S_OK;
}

HRESULT XDrawActionBase::SetViewMatrix(const XMatrix4f& matrix)
{
    m_ViewMatrix = matrix;
    m_bInverseViewDirty = true;
    m_bWorldViewDirty = true;
    m_bMatricesChanged = true;
    // A view position stored under the old view must not outlive it. World changes leave the
    // records alone.
    if (m_pLights)
        for (XLightRecord& record : *m_pLights) record.ViewPosition = XVector4f{};
    return S_OK;
}

HRESULT XDrawActionBase::FlushMatrices()
{
    // Three world matrices set between two flushes cost one ApplyMatrices call, made with the last
    // of them.
    if (m_bMatricesChanged)
    {
        ApplyMatrices();
        m_bMatricesChanged = false;
    }
    return S_OK;
}

HRESULT XDrawActionBase::ApplyMatrices()
{
    QELASSERT(false && "You must overide this function with the functionality required by the target platform");
    return E_NOTIMPL;
}

HRESULT XDrawActionBase::SetCurrentFont(XContainer* pFont)
{
    m_pCurrentFont = pFont;
    return S_OK;
}

HRESULT XDrawActionBase::AddAttribute(XAttribute* pAttr)
{
    QELASSERT(pAttr != 0);
    if (!pAttr) return E_INVALIDARG;
    // Taken before the search, so adding an attribute that is already in the list nets out: one
    // AddRef here, one Release in the replacement.
    pAttr->AddRef();
    const uint16_t uIndex = pAttr->GetAttributeIndex();
    auto it = std::find_if(m_Overrides.begin(), m_Overrides.end(),
                           [uIndex](const XAttribute* p) { return p->GetAttributeIndex() == uIndex; });
    if (it != m_Overrides.end())
    {
        (*it)->Release();
        *it = pAttr;
    }
    else
    {
        m_Overrides.push_back(pAttr);
    }
    if (m_pStateManager)
        m_pStateManager->SetDefaultAttributes(m_Overrides.data(), static_cast<uint32_t>(m_Overrides.size()));
    return S_OK;
}

HRESULT XDrawActionBase::RemoveAttribute(XContainerClass* pClass)
{
    QELASSERT(pClass != 0);
    if (!pClass) return E_INVALIDARG;
    QELASSERT(pClass->GetCategory() == XAttribute::kCategory);
    if (pClass->GetCategory() != XAttribute::kCategory) return E_INVALIDARG;
    // The match is by class index, not by the attribute index that AddAttribute goes by.
    const uint32_t nClassIndex = pClass->GetClassIndex();
    auto it = std::find_if(m_Overrides.begin(), m_Overrides.end(),
                           [nClassIndex](const XAttribute* p) { return p->GetClassIndex() == nClassIndex; });
    if (it == m_Overrides.end()) return E_FAIL;
    (*it)->Release();
    m_Overrides.erase(it);
    return S_OK;
}

XAttribute* const* XDrawActionBase::GetAttributes(uint32_t* pnCount) const
{
    // Points into the vector with no references added, so it holds only until the next
    // AddAttribute or RemoveAttribute.
    if (pnCount) *pnCount = static_cast<uint32_t>(m_Overrides.size());
    return m_Overrides.data();
}

XAttribute* const* XDrawActionBase::GetDefaultStates(uint32_t* pnCount) const
{
    uint32_t nCount = 0;
    XAttribute* const* ppStates = m_pStateManager ? m_pStateManager->GetDefaultStates(&nCount) : nullptr;
    // No manager and an empty set end alike: a report, a null result and a count of 0.
    if (nCount == 0)
    {
        QelAssertFailed(__FILE__, __LINE__, "__n < size()");
        ppStates = nullptr;
    }
    if (pnCount) *pnCount = nCount;
    return ppStates;
}

void XDrawActionBase::BindRenderStateManager(IXAction* pSelf)
{
    m_pStateManager = XStateManager::GetInstance();
    // The interface and this state part are passed separately, since the interface is put on by a
    // derived layer.
    if (m_pStateManager) m_pStateManager->Init(pSelf, this);
}

XLightRecord* XDrawActionBase::GetLight(uint32_t nIndex) const
{
    if (!m_pLights) return nullptr;
    // The index counts in-scope lights only. With A in scope, B out and C in, index 1 passes A,
    // skips B and returns C, so a light's index can shift as scopes change.
    for (XLightRecord& record : *m_pLights)
    {
        if (!record.pLight || !record.pLight->GetInScope()) continue;
        if (nIndex == 0) return &record;
        --nIndex;
    }
    return nullptr;
}

XLightRecord* XDrawActionBase::FindLight(const char* pszName) const
{
    if (!m_pLights || !pszName) return nullptr;
    // The first in-scope match wins, and the result points into the caller's list.
    for (XLightRecord& record : *m_pLights)
        if (record.pLight && record.pLight->GetInScope() && QelStricmp(record.pLight->GetName().CStr(), pszName) == 0)
            return &record;
    return nullptr;
}

void XDrawActionBase::SetShadowMatrices(const XMatrix4f& shadowView, const XMatrix4f& shadowProjection)
{
    m_ShadowViewMatrix = shadowView;
    // Folding the bias in once here spares the shadow-matrix uniform a third multiplication on
    // each visit.
    XMatrix4f::Multiply(shadowProjection, c_ShadowBias, m_ShadowTextureMatrix);
}

HRESULT XDrawActionBase::SetShadowPass(bool bShadowPass)
{
    m_bShadowPass = bShadowPass;
    return S_OK;
}
