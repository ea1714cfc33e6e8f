#pragma once
// The state of every draw action and what it does without a graphics library: the part its
// methods receive. The draw action's bindings (XDrawAction_Methods) are inherited by the
// graphics-library actions, which derive over other interfaces; keeping the state here, in the
// XActionBase part, lets those methods reach it from any of them. IXDrawActionImpl
// (XS/XDrawActionImpl.h) puts the interface over it.
//
// Render thread only.

#include "XS/XLightRecord.h"

#include "XCtr/XAction.h"

#include "XBase/QelPtr.h"
#include "XMath/XMatrix4.h"

#include <cstdint>
#include <vector>

class IXRenderContext;
class XAttribute;
class XContainerClass;
class XStateManager;

class XDrawActionBase : public XActionBase
{
public:
    // The bias that takes clip coordinates to texture coordinates, [-1, 1] to [0, 1].
    static const XMatrix4f c_ShadowBias;

    IXRenderContext* GetRenderContext() const { return m_pRenderContext; }

    const XMatrix4f& GetWorldMatrix() const { return m_WorldMatrix; }
    const XMatrix4f& GetViewMatrix() const { return m_ViewMatrix; }
    const XMatrix4f& GetWorldViewMatrix();
    const XMatrix4f& GetInverseViewMatrix();
    HRESULT SetWorldMatrix(const XMatrix4f& matrix);
    HRESULT SetViewMatrix(const XMatrix4f& matrix);
    HRESULT FlushMatrices();
    // The platform's push of world x view; here only a report.
    virtual HRESULT ApplyMatrices();

    HRESULT SetCurrentFont(XContainer* pFont);
    XContainer* GetCurrentFont() const { return m_pCurrentFont; }
    uint8_t GetCurrentPageIndex() const { return m_uCurrentPageIndex; }
    void SetCurrentPageIndex(uint8_t uIndex) { m_uCurrentPageIndex = uIndex; }

    HRESULT AddAttribute(XAttribute* pAttribute);
    HRESULT RemoveAttribute(XContainerClass* pClass);
    XAttribute* const* GetAttributes(uint32_t* pnCount) const;
    XAttribute* const* GetDefaultStates(uint32_t* pnCount) const;
    XStateManager* GetRenderStateManager() const { return m_pStateManager; }
    // Binds the engine's shared render-state manager to this action, so the attributes and
    // stages it applies reach this action's methods. self is the action's own interface.
    void BindRenderStateManager(IXAction* pSelf);

    void SetTime(float fSeconds) { m_fTime = fSeconds; }
    float GetTime() const { return m_fTime; }
    void SetPassTag(const uint32_t* pTag) { m_uPassTag = pTag ? *pTag : 0; }
    const uint32_t* GetPassTag() const { return &m_uPassTag; }

    void SetLightList(XLightRecordList* pLights) { m_pLights = pLights; }
    XLightRecord* GetLight(uint32_t nIndex) const;
    XLightRecord* FindLight(const char* pszName) const;

    void SetShadowMatrices(const XMatrix4f& shadowView, const XMatrix4f& shadowProjection);
    const XMatrix4f& GetShadowViewMatrix() const { return m_ShadowViewMatrix; }
    const XMatrix4f& GetShadowTextureMatrix() const { return m_ShadowTextureMatrix; }
    // The platform sets up the shadow map's sampling as well.
    virtual HRESULT SetShadowPass(bool bShadowPass);
    bool GetShadowPass() const { return m_bShadowPass; }

protected:
    explicit XDrawActionBase(XActionClass& cls);
    ~XDrawActionBase();

    // Holds the context (null allowed); the interface layer decides what a context must answer.
    void StoreRenderContext(IXRenderContext* pContext);

    float m_fTime;
    XMatrix4f m_ViewMatrix;
    XMatrix4f m_WorldMatrix;
    QelPtr<XContainer> m_pCurrentFont;
    QelPtr<XStateManager> m_pStateManager;
    IXRenderContext* m_pRenderContext;  // held counted
    std::vector<XAttribute*> m_Overrides;  // held counted, at most one per attribute index
    XLightRecordList* m_pLights;  // the caller's
    XMatrix4f m_WorldViewMatrix;
    XMatrix4f m_InverseViewMatrix;
    XMatrix4f m_ShadowViewMatrix;
    XMatrix4f m_ShadowTextureMatrix;
    uint32_t m_uPassTag;
    uint8_t m_uCurrentPageIndex;
    bool m_bWorldViewDirty;
    bool m_bMatricesChanged;
    bool m_bInverseViewDirty;
    bool m_bShadowPass;
};
