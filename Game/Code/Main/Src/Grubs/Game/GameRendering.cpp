/*
 * Answers the game's requests for a render context or a named resource descriptor with small heap
 * adapters that hold references to the engine's objects. Each finder asks the installed source
 * first, if there is one; otherwise it looks up the engine's object, checks its interface and
 * wraps it. From a descriptor the path leads to its texture and on to the image. The texture
 * adapter can then be handed to the context adapter, which unwraps it to reach the engine's
 * texture map.
 */
#include "Grubs/Game/GameRendering.h"

#include "Grubs/Game/GameServices.h"

#include "XRm/XBitmapDescriptor.h"
#include "XRm/XShaderValue.h"
#include "xsogl/IXOglRenderContext.h"

#include "XS/XImage.h"
#include "XS/XTextureMap.h"
#include "XS/XUniform.h"

#include "app/IXRenderManager.h"
#include "app/QelAppServices.h"

#include "XBase/QEL.h"
#include "XBase/QelObject.h"

namespace {

// Held as a bare pointer, without ownership: a source must stay alive until another one or null is
// set in its place.
IGameRenderingSource* g_pGameRenderingSource = nullptr;

class GameImage final : public QelObject<IGameImage, QEL::OnHeap>
{
public:
    explicit GameImage(XImage* pImage) : m_pImage(pImage) {}

    QEL_BEGIN_INTERFACE_MAP(GameImage)
        QEL_INTERFACE_ENTRY(IGameImage)
    QEL_END_INTERFACE_MAP()
    QelClass* GetClass() override { return nullptr; }

    // A null name is passed on as an empty one.
    void SetName(const char* pszName) override { m_pImage->SetImageName(pszName ? pszName : ""); }

private:
    ~GameImage() override = default;

    QelPtr<XImage> m_pImage;
};

class GameTexture final : public QelObject<IGameTexture, QEL::OnHeap>
{
public:
    explicit GameTexture(XTextureMap* pMap) : m_pMap(pMap)
    {
        // The image is wrapped once, here, so GetImage answers the same adapter on each call; it
        // stays null for a map without a texture.
        if (XImage* pImage = pMap->GetTexture()) m_pImage = new GameImage(pImage);
    }

    QEL_BEGIN_INTERFACE_MAP(GameTexture)
        QEL_INTERFACE_ENTRY(IGameTexture)
    QEL_END_INTERFACE_MAP()
    QelClass* GetClass() override { return nullptr; }

    IGameImage* GetImage() override { return m_pImage; }
    // Not part of IGameTexture: GameRenderContext calls it after its cast to get the engine's map
    // back.
    XTextureMap* GetTextureMap() const { return m_pMap; }

private:
    ~GameTexture() override = default;

    QelPtr<XTextureMap> m_pMap;
    QelPtr<GameImage> m_pImage;
};

class GameResourceDescriptor final : public QelObject<IGameResourceDescriptor, QEL::OnHeap>
{
public:
    explicit GameResourceDescriptor(IXBaseResourceDescriptor* pDescriptor) : m_pDescriptor(pDescriptor) {}

    QEL_BEGIN_INTERFACE_MAP(GameResourceDescriptor)
        QEL_INTERFACE_ENTRY(IGameResourceDescriptor)
    QEL_END_INTERFACE_MAP()
    QelClass* GetClass() override { return nullptr; }

    // The engine numbers the kinds as the game does: a bitmap is 0.
    uint32_t GetType() override { return m_pDescriptor->GetType(); }

    IGameTexture* GetTexture() override
    {
        // The adapter is made by the first call that finds a texture map and is then kept, so
        // later calls return the same object. A descriptor of another type returns the still empty
        // pointer, while a bitmap without a map is asked again on the next call.
        if (m_pTexture || m_pDescriptor->GetType() != XBitmapDescriptor::GetStaticType()) return m_pTexture;
        // The type test above makes this downcast valid; the inner cast takes the raw pointer out
        // of the QelPtr first.
        auto* pBitmap = static_cast<XBitmapDescriptor*>(static_cast<IXBaseResourceDescriptor*>(m_pDescriptor));
        if (XTextureMap* pMap = pBitmap->GetTextureMap()) m_pTexture = new GameTexture(pMap);
        return m_pTexture;
    }

private:
    ~GameResourceDescriptor() override = default;

    QelPtr<IXBaseResourceDescriptor> m_pDescriptor;
    QelPtr<GameTexture> m_pTexture;
};

class GameRenderContext final : public QelObject<IGameRenderContext, QEL::OnHeap>
{
public:
    explicit GameRenderContext(IXOglRenderContext* pContext) : m_pContext(pContext) {}

    QEL_BEGIN_INTERFACE_MAP(GameRenderContext)
        QEL_INTERFACE_ENTRY(IGameRenderContext)
    QEL_END_INTERFACE_MAP()
    QelClass* GetClass() override { return nullptr; }

    // Only a texture of an engine descriptor has a texture map; the context reports any other.
    HRESULT AddOrReplaceSurface(IGameTexture* pTexture) override
    {
        // The cast gives null for a null pointer and for an IGameTexture implemented by another
        // class, such as one from a test source.
        const auto* pOwn = dynamic_cast<const GameTexture*>(pTexture);
        return m_pContext->AddSurface(pOwn ? pOwn->GetTextureMap() : nullptr);
    }

    void MarkProxyTexturesChanged() override { m_pContext->MarkProxyTexturesModified(); }

    QelPtr<IXUniformVector4f> FindGlobalUniformVector4f(const char* pszUniformName) override
    {
        // A null name never reaches the context, nor the comparison below.
        XUniformProxy* pProxy = pszUniformName ? m_pContext->FindUniformProxy(pszUniformName) : nullptr;
        // A name the context does not hold finds its fallback proxy: only a proxy of that name counts.
        if (!pProxy || pProxy->GetProxyName().Compare(pszUniformName) != 0) return nullptr;
        XContainer* pValue = pProxy->GetUniform();
        // A uniform of another type is refused, so the value handed out stands over a
        // four-component vector.
        if (!QelDynamicCast<XUniformVector4f>(pValue)) return nullptr;
        return QelPtr<IXUniformVector4f>(new XShaderValue(pValue));
    }

    // Creates a new vector and a new proxy, fills both completely and only then gives the proxy to
    // the context, whose result is returned.
    HRESULT AddGlobalUniformVector4f(const char* pszNodeName, const char* pszUniformName, uint32_t uFlags, float x,
                                     float y, float z, float w) override
    {
        const QelPtr<XUniformVector4f> pValue = CreateGameObjectOfKind<XUniformVector4f>(CLSID_XUniformVector4f);
        const QelPtr<XUniformProxy> pProxy = CreateGameObjectOfKind<XUniformProxy>(CLSID_XUniformProxy);
        // Creation gives null without an object manager or the class; nothing has been added to
        // the context yet at this point.
        if (!pValue || !pProxy) return E_FAIL;
        pValue->SetValue(XVector4f{x, y, z, w});
        pProxy->SetName(pszNodeName ? pszNodeName : "");
        pProxy->SetProxyName(pszUniformName ? pszUniformName : "");
        // The caller's flags are added to those the new proxy already has. Only the low eight bits
        // are kept: a uFlags of 0x101 adds 0x01.
        pProxy->SetFlags(static_cast<uint8_t>(pProxy->GetFlags() | uFlags));
        pProxy->SetUniform(pValue);
        return m_pContext->AddUniformProxy(pProxy);
    }

private:
    ~GameRenderContext() override = default;

    QelPtr<IXOglRenderContext> m_pContext;
};

}  // namespace

QelPtr<IGameRenderContext> FindGameRenderContext()
{
    if (g_pGameRenderingSource) return g_pGameRenderingSource->FindRenderContext();
    IXRenderManager* pRender = QelGetRenderManager();
    // QueryGameObject takes a null context and also gives null for one that is not an OpenGL
    // context, so both cases end in the null return below.
    const QelPtr<IXOglRenderContext> pContext =
        pRender ? QueryGameObject<IXOglRenderContext>(pRender->GetRenderContext(), IID_IXOglRenderContext) : nullptr;
    return pContext ? QelPtr<IGameRenderContext>(new GameRenderContext(pContext)) : nullptr;
}

QelPtr<IGameResourceDescriptor> FindGameResourceDescriptor(const char* pszName)
{
    if (g_pGameRenderingSource) return g_pGameRenderingSource->FindResourceDescriptor(pszName);
    const QelPtr<IXGraphicalResourceManager> pManager =
        FindGameService<IXGraphicalResourceManager>(CLSID_XGraphicalResourceManager, IID_IXGraphicalResourceManager);
    // A null name is answered with null without asking the manager; an installed source, however,
    // receives the name just as the caller gave it.
    const QelPtr<IXBaseResourceDescriptor> pDescriptor =
        pManager && pszName
            ? QueryGameObject<IXBaseResourceDescriptor>(pManager->GetDescriptor(pszName), IID_IXBaseResourceDescriptor)
            : nullptr;
    return pDescriptor ? QelPtr<IGameResourceDescriptor>(new GameResourceDescriptor(pDescriptor)) : nullptr;
}

void SetGameRenderingSource(IGameRenderingSource* pSource)
{
    g_pGameRenderingSource = pSource;
}
