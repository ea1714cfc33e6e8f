#pragma once
// The API-neutral half of a render context: the render textures ("surfaces") found by the name of
// their image, the canvases found by name, the current canvas, the uniform proxies found by their
// ProxyName, and the fallbacks answered for names not found. The API part is the template's
// argument: an empty class that names the interface the context implements.
//
// Containers are made through the object manager; the lists hold counted references.

#include "XS/IXRenderContext.h"
#include "XS/XCubeTextureMap.h"
#include "XS/XImage.h"
#include "media/XPfxEmissionEmitterGeom.h"
#include "media/XPfxEmitterGeom.h"
#include "XS/XPsProg.h"
#include "XS/XPsShape.h"
#include "XS/XPsTextureReference.h"
#include "XS/XRenderCanvas.h"
#include "XS/XSClassSetup.h"
#include "XS/XTextureMap.h"
#include "XS/XUniform.h"

#include "XBase/QEL.h"
#include "XBase/QelAssert.h"
#include "XBase/QelObject.h"
#include "XBase/QelPtr.h"
#include "XBase/QelRefArray.h"
#include "XBase/QelmoImpl.h"

#include <cstring>

// A container of class T made through the object manager, or null.
template <class T>
QelPtr<T> NewContextContainer()
{
    QelPtr<IXUnknown> pUnknown(Qelmo::Get()->CreateObject(*T::c_class.GetGuid()));
    if (!pUnknown) return nullptr;
    return static_cast<T*>(static_cast<IXSerializable*>(static_cast<IXUnknown*>(pUnknown)));
}

// The container a list slot holds.
template <class T>
T* ContextListElement(const QelRefArray::Slot& slot)
{
    return static_cast<T*>(static_cast<IXSerializable*>(static_cast<IXUnknown*>(slot)));
}

template <class TApi>
class XContextImpl : public QelObject<typename TApi::Interface, QEL::OnHeap>, public TApi
{
public:
    HRESULT CreateSurface(const char* pszName, uint32_t uWidth, uint32_t uHeight, uint32_t eFormat) override
    {
        if (!pszName || FindSurfaceSlot(pszName)) return E_FAIL;
        QelPtr<XTextureMap> pMap = NewContextContainer<XTextureMap>();
        QelPtr<XImage> pImage = NewContextContainer<XImage>();
        if (!pMap || !pImage) return E_FAIL;
        pImage->SetImageName(pszName);
        pImage->SetFormat(static_cast<ImageFormat>(eFormat));
        pImage->SetWidth(static_cast<uint16_t>(uWidth));
        pImage->SetHeight(static_cast<uint16_t>(uHeight));
        pMap->SetTexture(pImage);
        pMap->SetAddressModeS(kAddressModeClamp);
        pMap->SetAddressModeT(kAddressModeClamp);
        const FilterMode eFilter = IsDepthFormat(eFormat) ? kFilterModeNearest : kFilterModeLinear;
        pMap->SetMinFilter(eFilter);
        pMap->SetMagFilter(eFilter);
        pMap->SetMipFilter(kFilterModeNone);
        pMap->SetMaxAnisotropy(1.0f);
        return m_Surfaces.Insert(m_Surfaces.End(), AsUnknown(pMap)) ? S_OK : E_FAIL;
    }

    HRESULT AddSurface(XTextureMap* pTexture) override
    {
        if (!pTexture) {
            QelAssertFailed(__FILE__, __LINE__, "false && \"Invalid surface specified\"");
            return E_INVALIDARG;
        }
        if (!pTexture->GetTexture()) {
            QelAssertFailed(__FILE__, __LINE__, "false && \"Surface has no image\"");
            return E_INVALIDARG;
        }
        if (QelRefArray::Slot* pSlot = FindSurfaceSlot(pTexture->GetTexture()->GetImageName().CStr())) {
            *pSlot = AsUnknown(pTexture);
            return S_OK;
        }
        return m_Surfaces.Insert(m_Surfaces.End(), AsUnknown(pTexture)) ? S_OK : E_FAIL;
    }

    HRESULT CreateCanvas(const char* pszName, const char* pszColourSurface, bool bResolveColour,
                         const char* pszDepthSurface, bool bResolveDepth) override
    {
        XTextureMap* pColour = pszColourSurface ? FindSurface(pszColourSurface) : nullptr;
        XTextureMap* pDepth = pszDepthSurface ? FindSurface(pszDepthSurface) : nullptr;
        if ((pszColourSurface && !pColour) || (pszDepthSurface && !pDepth)) return E_FAIL;
        QelPtr<XRenderCanvas> pCanvas = NewContextContainer<XRenderCanvas>();
        if (!pCanvas) return E_FAIL;
        pCanvas->SetCanvasName(pszName ? pszName : "");
        pCanvas->SetColorBuffer(pColour);
        pCanvas->SetDepthBuffer(pDepth);
        pCanvas->SetResolveColour(bResolveColour);
        pCanvas->SetResolveDepth(bResolveDepth);
        return m_Canvases.Insert(m_Canvases.End(), AsUnknown(pCanvas)) ? S_OK : E_FAIL;
    }

    XRenderCanvas* FindCanvas(const char* pszName) override
    {
        if (!pszName) return nullptr;
        for (const QelRefArray::Slot* pSlot = m_Canvases.Begin(); pSlot != m_Canvases.End(); ++pSlot) {
            XRenderCanvas* pCanvas = ContextListElement<XRenderCanvas>(*pSlot);
            if (pCanvas && pCanvas->GetCanvasName().Compare(pszName) == 0) return pCanvas;
        }
        return nullptr;
    }

    XTextureMap* FindSurface(const char* pszName) override
    {
        const QelRefArray::Slot* pSlot = pszName ? FindSurfaceSlot(pszName) : nullptr;
        return pSlot ? ContextListElement<XTextureMap>(*pSlot) : static_cast<XTextureMap*>(m_pFallbackSurface);
    }

    HRESULT SetFallbackSurface(XTextureMap* pTexture) override
    {
        m_pFallbackSurface = pTexture;
        return S_OK;
    }

    HRESULT ClearFallbackSurface() override
    {
        m_pFallbackSurface = nullptr;
        return S_OK;
    }

    HRESULT DropCanvas() override
    {
        m_pCurrentCanvas = nullptr;
        return S_OK;
    }

    XRenderCanvas* GetCanvas() override { return m_pCurrentCanvas; }

    HRESULT ClearSurfacesAndCanvases() override
    {
        m_pCurrentCanvas = nullptr;
        m_Canvases.Clear();
        m_Surfaces.Clear();
        m_pFallbackSurface = nullptr;
        return S_OK;
    }

    HRESULT AddUniformProxy(XUniformProxy* pProxy) override
    {
        if (!pProxy) {
            QelAssertFailed(__FILE__, __LINE__, "false && \"Invalid uinform specified\"");
            return E_INVALIDARG;
        }
        if (!pProxy->GetUniform()) {
            QelAssertFailed(__FILE__, __LINE__, "false && \"UniformProxy has no uniform\"");
            return E_INVALIDARG;
        }
        if (QelRefArray::Slot* pSlot = FindProxySlot(pProxy->GetProxyName().CStr())) {
            *pSlot = AsUnknown(pProxy);
            return S_OK;
        }
        return m_UniformProxies.Insert(m_UniformProxies.End(), AsUnknown(pProxy)) ? S_OK : E_FAIL;
    }

    XUniformProxy* FindUniformProxy(const char* pszName) override
    {
        const QelRefArray::Slot* pSlot = pszName ? FindProxySlot(pszName) : nullptr;
        return pSlot ? ContextListElement<XUniformProxy>(*pSlot) : static_cast<XUniformProxy*>(m_pFallbackProxy);
    }

    HRESULT ClearUniformProxies() override
    {
        m_UniformProxies.Clear();
        m_pFallbackProxy = nullptr;
        return S_OK;
    }

    HRESULT SetFallbackUniform(XUniform* pUniform) override
    {
        if (!m_pFallbackProxy) {
            m_pFallbackProxy = NewContextContainer<XUniformProxy>();
            if (!m_pFallbackProxy) return E_FAIL;
            m_pFallbackProxy->SetName("FallbackProxy");
            m_pFallbackProxy->SetProxyName("FallbackProxy");
            m_pFallbackProxy->SetChanged();
        }
        m_pFallbackProxy->SetUniform(pUniform);
        return S_OK;
    }

    HRESULT ClearFallbackUniform() override
    {
        m_pFallbackProxy = nullptr;
        return S_OK;
    }

    HRESULT MarkUniformProxiesModified() override
    {
        for (QelObjectBase* pObject = XUniformProxy::c_class.GetFirstLive(); pObject; pObject = pObject->GetNextLive())
            static_cast<XUniformProxy*>(static_cast<XContainer*>(pObject))->SetChanged();
        return S_OK;
    }

    HRESULT ResetShapeBindings() override
    {
        const auto invalidate = [](XPsShape* pShape) { pShape->InvalidateParameterHandles(); };
        XS::ForEachLive<XPsShape>(invalidate);
        XS::ForEachLive<XPsSkinShape>(invalidate);
        XS::ForEachLive<XPsMultiShape>(invalidate);
        XS::ForEachLive<XPsGeoBatch>([](XPsGeoBatch* pBatch) { pBatch->ResetHandles(); });
        // Handles kept outside the shapes' instances: the shapes' own uniforms, instances drawn
        // without a shape (font pages) and the particle geometry's camera parameters.
        XS::ForEachLive<XUniformInstance>([](XUniformInstance* pUniform) { pUniform->SetParameterHandle(0); });
        XS::ForEachLive<XUniformLightData>([](XUniformLightData* pLight) { pLight->ClearLightDataHandles(); });
        const auto forgetCamera = [](XPfxEmitterGeom* pEmitter) {
            pEmitter->SetCameraPositionUniform(0xFFFFFFFFU);
            pEmitter->SetCameraUpUniform(0xFFFFFFFFU);
            pEmitter->SetCameraLookAtUniform(0xFFFFFFFFU);
        };
        XS::ForEachLive<XPfxEmitterGeom>(forgetCamera);
        XS::ForEachLive<XPfxEmissionEmitterGeom>(forgetCamera);
        return S_OK;
    }

    HRESULT MarkProxyTexturesModified() override
    {
        XS::ForEachLive<XPsProxyTexture>([](XPsProxyTexture* pProxy) { pProxy->SetChanged(); });
        return S_OK;
    }

    HRESULT MarkProgramsModified() override
    {
        // A skinned program is no vertex program, but as much a compiled one.
        XS::ForEachLive<XPsVertProg>([](XPsVertProg* pProgram) { pProgram->SetChanged(); });
        XS::ForEachLive<XPsSkinnedVertProg>([](XPsSkinnedVertProg* pProgram) { pProgram->SetChanged(); });
        XS::ForEachLive<XPsFragProg>([](XPsFragProg* pProgram) { pProgram->SetChanged(); });
        return S_OK;
    }

    uint32_t GetSurfaceCount() const { return m_Surfaces.size(); }

protected:
    ~XContextImpl() override
    {
        // Programs compiled after this context are bound afresh, and whatever looked its canvas
        // buffer or its uniform up through this context looks again.
        XContextImpl::ResetShapeBindings();
        XContextImpl::MarkProxyTexturesModified();
        XContextImpl::MarkUniformProxiesModified();
        ForgetTextureObjects();
    }

    // Every texture object dies with its context. The resource manager clears the stages that
    // own one; a copy of a stage (a mesh instance copies the texture maps of a skin it may
    // recolour) carries its source's object without owning it, and would go on naming an object
    // the next context never made, which samples black. Each stage is filled again at its next
    // draw.
    static void ForgetTextureObjects()
    {
        const auto forget = [](XTextureStage* pStage) { pStage->SetApiHandle(0); };
        XS::ForEachLive<XTextureStage>(forget);
        XS::ForEachLive<XTextureMap>(forget);
        XS::ForEachLive<XOglTextureMap>(forget);
        XS::ForEachLive<XSlTextureMap>(forget);
        XS::ForEachLive<XSlShadowMap>(forget);
        XS::ForEachLive<XSlProxyTexture>(forget);
        XS::ForEachLive<XSLCubeTexture>(forget);
        XS::ForEachLive<XCubeTextureMap>(forget);
    }

    // Whether a surface of this format holds depth: such surfaces are filtered nearest.
    static bool IsDepthFormat(uint32_t eFormat)
    {
        if (eFormat > kImageFormat_X8R8G8B8_LE) QelAssertFailed("XContext", __LINE__, "false && \"New image format added\"");
        return eFormat == kImageFormat_D16 || eFormat == kImageFormat_D24 || eFormat == kImageFormat_D32 ||
               eFormat == kImageFormat_FD32 || eFormat == kImageFormat_D24S8;
    }

    static IXUnknown* AsUnknown(XContainer* pContainer) { return static_cast<IXSerializable*>(pContainer); }

    QelRefArray::Slot* FindSurfaceSlot(const char* pszName)
    {
        for (QelRefArray::Slot* pSlot = m_Surfaces.Begin(); pSlot != m_Surfaces.End(); ++pSlot) {
            const XTextureMap* pMap = ContextListElement<XTextureMap>(*pSlot);
            if (pMap && pMap->GetTexture() && pMap->GetTexture()->GetImageName().Compare(pszName) == 0) return pSlot;
        }
        return nullptr;
    }

    QelRefArray::Slot* FindProxySlot(const char* pszName)
    {
        for (QelRefArray::Slot* pSlot = m_UniformProxies.Begin(); pSlot != m_UniformProxies.End(); ++pSlot) {
            const XUniformProxy* pProxy = ContextListElement<XUniformProxy>(*pSlot);
            if (pProxy && pProxy->GetProxyName().Compare(pszName) == 0) return pSlot;
        }
        return nullptr;
    }

    QelRefArray m_Canvases;
    QelRefArray m_Surfaces;
    QelPtr<XRenderCanvas> m_pCurrentCanvas;
    QelRefArray m_UniformProxies;
    QelPtr<XTextureMap> m_pFallbackSurface;
    QelPtr<XUniformProxy> m_pFallbackProxy;
};
