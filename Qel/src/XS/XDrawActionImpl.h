/*
 * Joins a draw interface to the state in XDrawActionBase, so that a concrete action inherits both.
 * Calls made through the interface end in the base: setters forward to it and report an HRESULT,
 * getters read a base member or ask the base for the value. The render context gets more care,
 * since its type depends on the template arguments: it is asked for its own interface before it is
 * stored, and that is what lets GetContext cast without a check.
 */
#pragma once
// The draw action template: IXDrawAction (or an interface derived from it, I) over the state of
// XDrawActionBase. IContext is the render context interface the action keeps (IID its
// identifier): the platform-neutral action keeps any IXRenderContext as given; a platform action
// keeps only a context that answers its own interface.

#include "XS/IXDrawAction.h"
#include "XS/IXRenderContext.h"
#include "XS/XDrawActionBase.h"

#include <type_traits>

template <class I, class IContext, const GUID& IID>
class IXDrawActionImpl : public QelActionImpl<I, XDrawActionBase>
{
    static_assert(std::is_base_of_v<IXDrawAction, I>, "a draw action implements IXDrawAction");
    static_assert(std::is_base_of_v<IXRenderContext, IContext>, "a draw action's context is a render context");

public:
    // The result is read back from the stored pointer, not from the argument. A null context, or
    // one that does not answer IID, goes to the base as null, and E_INVALIDARG follows when the
    // action holds no context afterwards.
    HRESULT SetRenderContext(IXRenderContext* pContext) override
    {
        if constexpr (std::is_same_v<IContext, IXRenderContext>)
        {
            this->StoreRenderContext(pContext);
        }
        else
        {
            IContext* pTyped = nullptr;
            if (pContext) pContext->QueryInterface(IID, reinterpret_cast<void**>(&pTyped));
            this->StoreRenderContext(pTyped);
            // QueryInterface gave out a reference of its own. It is returned only after
            // StoreRenderContext has run, so the context stays alive during the hand-over.
            if (pTyped) pTyped->Release();
        }
        return this->m_pRenderContext ? S_OK : E_INVALIDARG;
    }
    // Hands out the stored pointer without adding a reference; a caller that keeps it must take
    // its own.
    IXRenderContext* GetRenderContext() override { return this->m_pRenderContext; }
    // The context as the action's own interface (SetRenderContext keeps nothing else).
    IContext* GetContext() const { return static_cast<IContext*>(this->m_pRenderContext); }

    // The XDrawActionBase:: prefix is needed in these forwarders: an unqualified call would find
    // the override itself and recurse.
    const XMatrix4f& GetWorldViewMatrix() override { return XDrawActionBase::GetWorldViewMatrix(); }
    HRESULT SetWorldMatrix(const XMatrix4f& m) override { return XDrawActionBase::SetWorldMatrix(m); }
    HRESULT SetViewMatrix(const XMatrix4f& m) override { return XDrawActionBase::SetViewMatrix(m); }
    const XMatrix4f& GetWorldMatrix() override { return this->m_WorldMatrix; }
    const XMatrix4f& GetViewMatrix() override { return this->m_ViewMatrix; }
    HRESULT SetCurrentFont(XContainer* pFont) override { return XDrawActionBase::SetCurrentFont(pFont); }
    XContainer* GetCurrentFont() override { return this->m_pCurrentFont; }
    HRESULT AddAttribute(XAttribute* pAttribute) override { return XDrawActionBase::AddAttribute(pAttribute); }
    HRESULT RemoveAttribute(XContainerClass* pClass) override { return XDrawActionBase::RemoveAttribute(pClass); }
    XAttribute* const* GetAttributes(uint32_t* pn) override { return XDrawActionBase::GetAttributes(pn); }
    XAttribute* const* GetDefaultStates(uint32_t* pn) override { return XDrawActionBase::GetDefaultStates(pn); }
    HRESULT SetTime(float fSeconds) override
    {
        // No result of the base call is passed on, so a setter written this way reports success
        // whatever it is given.
        XDrawActionBase::SetTime(fSeconds);
        return S_OK;
    }
    float GetTime() override { return this->m_fTime; }
    XStateManager* GetRenderStateManager() override { return this->m_pStateManager; }
    HRESULT SetPassTag(const uint32_t* pTag) override
    {
        XDrawActionBase::SetPassTag(pTag);
        return S_OK;
    }
    // The result is the address of the action's own member: it is never null, and what it points
    // to follows later changes of the tag.
    const uint32_t* GetPassTag() override { return &this->m_uPassTag; }
    HRESULT SetLightList(XLightRecordList* pLights) override
    {
        XDrawActionBase::SetLightList(pLights);
        return S_OK;
    }
    XLightRecord* GetLight(uint32_t nIndex) override { return XDrawActionBase::GetLight(nIndex); }
    XLightRecord* FindLight(const char* pszName) override { return XDrawActionBase::FindLight(pszName); }
    HRESULT SetShadowMatrices(const XMatrix4f& view, const XMatrix4f& projection) override
    {
        XDrawActionBase::SetShadowMatrices(view, projection);
        return S_OK;
    }
    const XMatrix4f& GetShadowViewMatrix() override { return this->m_ShadowViewMatrix; }
    const XMatrix4f& GetShadowTextureMatrix() override { return this->m_ShadowTextureMatrix; }
    HRESULT SetShadowPass(bool bShadowPass) override { return XDrawActionBase::SetShadowPass(bShadowPass); }
    bool GetShadowPass() override { return this->m_bShadowPass; }
    const XMatrix4f& GetInverseViewMatrix() override { return XDrawActionBase::GetInverseViewMatrix(); }
    HRESULT FlushMatrices() override { return XDrawActionBase::FlushMatrices(); }
    HRESULT ApplyMatrices() override { return XDrawActionBase::ApplyMatrices(); }

protected:
    // Protected like the destructor, so an action exists only as part of a derived class, which
    // passes in its class object.
    explicit IXDrawActionImpl(XActionClass& cls) : QelActionImpl<I, XDrawActionBase>(cls) {}
    ~IXDrawActionImpl() override = default;
};
