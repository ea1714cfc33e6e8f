#pragma once
// The game's rendering in memory: a render context that records what the game asks of it
// (surfaces handed over as "surface <image name>" in the call log, proxy-texture refreshes as
// "proxies", global four-float uniforms kept by uniform name with their node name and flags) and
// bitmap descriptors (MeshDoubles.h), both answered in the engine's place while a
// FakeGameRendering lives, and a render manager that answers the layer views a test gives.

#include "CallLog.h"
#include "MeshDoubles.h"

#include "Grubs/Game/GameRendering.h"
#include "app/IXRenderManager.h"

#include "XBase/QEL.h"
#include "XBase/QelObject.h"
#include "XBase/QelPtr.h"

#include <map>
#include <string>

namespace GrubsTest {

class FakeRenderContext : public QelObject<IGameRenderContext, QEL::OnHeap>
{
public:
    QEL_BEGIN_INTERFACE_MAP(FakeRenderContext)
        QEL_INTERFACE_ENTRY(IGameRenderContext)
    QEL_END_INTERFACE_MAP()
    QelClass* GetClass() override { return nullptr; }

    HRESULT AddOrReplaceSurface(IGameTexture* pTexture) override
    {
        LogCall("surface " + static_cast<FakeImage*>(pTexture->GetImage())->name);
        return S_OK;
    }
    void MarkProxyTexturesChanged() override { LogCall("proxies"); }
    QelPtr<IXUniformVector4f> FindGlobalUniformVector4f(const char* pszUniformName) override
    {
        const auto it = uniforms.find(pszUniformName);
        return it == uniforms.end() ? nullptr : QelPtr<IXUniformVector4f>(it->second.value);
    }
    HRESULT AddGlobalUniformVector4f(const char* pszNodeName, const char* pszUniformName, uint32_t uFlags, float x,
                                     float y, float z, float w) override
    {
        Uniform& uniform = uniforms[pszUniformName];
        uniform.node = pszNodeName;
        uniform.flags = uFlags;
        uniform.value = new FakeUniformVector;
        uniform.value->SetValue(x, y, z, w);
        return S_OK;
    }

    struct Uniform
    {
        std::string node;
        uint32_t flags = 0;
        QelPtr<FakeUniformVector> value;
    };
    std::map<std::string, Uniform> uniforms;
};

// Its context and descriptors are what the game finds while it lives.
class FakeGameRendering final : public IGameRenderingSource
{
public:
    FakeGameRendering() { SetGameRenderingSource(this); }
    ~FakeGameRendering() { SetGameRenderingSource(nullptr); }
    FakeGameRendering(const FakeGameRendering&) = delete;
    FakeGameRendering& operator=(const FakeGameRendering&) = delete;

    QelPtr<IGameRenderContext> FindRenderContext() override { return QelPtr<IGameRenderContext>(context); }
    QelPtr<IGameResourceDescriptor> FindResourceDescriptor(const char* pszName) override
    {
        const auto it = descriptors.find(pszName);
        return it == descriptors.end() ? nullptr : QelPtr<IGameResourceDescriptor>(it->second);
    }

    // The name of the image behind a bitmap's texture ("" when there is no such descriptor).
    std::string ImageOf(const std::string& descriptor) const
    {
        const auto it = descriptors.find(descriptor);
        return it == descriptors.end() ? "" : it->second->texture->image->name;
    }

    QelPtr<FakeRenderContext> context = new FakeRenderContext;
    std::map<std::string, QelPtr<FakeDescriptor>> descriptors;
};

class FakeRenderManager : public QelObject<IXRenderManager, QEL::OnHeap>
{
public:
    QEL_BEGIN_INTERFACE_MAP(FakeRenderManager)
        QEL_INTERFACE_ENTRY(IXRenderManager)
    QEL_END_INTERFACE_MAP()
    QelClass* GetClass() override { return nullptr; }

    HRESULT Initialise() override { return S_OK; }
    HRESULT Shutdown() override { return S_OK; }
    HRESULT SetFullScreen(bool) override { return S_OK; }
    HRESULT Render(uint32_t) override { return S_OK; }
    HRESULT Skip(uint32_t) override { return S_OK; }
    HRESULT SetDisplayMode(const XDisplayMode&) override { return S_OK; }
    HRESULT AddEventHandler(IXRenderEventHandler*) override { return S_OK; }
    HRESULT RemoveEventHandler(IXRenderEventHandler*) override { return S_OK; }
    IXUnknown* GetGraphicalResourceManager() override { return nullptr; }
    void SetFlag(bool) override {}
    void SetQuiet(bool) override {}
    bool IsQuiet() override { return true; }
    IXUnknown* GetWindow() override { return nullptr; }
    XTextStream* CreateTextOutput(const char*) override { return nullptr; }
    IXUnknown* GetRenderContext() override { return context; }
    // The views of the layers a test gives; E_FAIL for any other.
    HRESULT GetLayerView(const char* pszLayerName, XRenderLayerView& view) override
    {
        const auto it = layers.find(pszLayerName ? pszLayerName : "");
        if (it == layers.end()) return E_FAIL;
        view = it->second;
        return S_OK;
    }
    // The size a test gives; E_FAIL while it has none.
    HRESULT GetScreenSize(int32_t* pnWidth, int32_t* pnHeight) override
    {
        if (screenWidth == 0 || !pnWidth || !pnHeight) return E_FAIL;
        *pnWidth = screenWidth;
        *pnHeight = screenHeight;
        return S_OK;
    }

    // Whatever context a test gives; none by default.
    QelPtr<IXUnknown> context;
    int32_t screenWidth = 0;
    int32_t screenHeight = 0;
    std::map<std::string, XRenderLayerView> layers;
};

}  // namespace GrubsTest
