#pragma once
// What the GL checks share: engine objects made by class identifier, as their interface, and a
// render manager drawing a render-pass script of the check's own over the shipped content.

#include "Grubs/Game/CustomDrawCreators.h"

#include "xsogl/IXOglRenderContext.h"
#include "xsogl/IXOpenGLRenderManager.h"
#include "xsogl/Xgl.h"

#include "XRm/SceneScript.h"
#include "XRm/XGraphicalResourceManager.h"

#include "XBase/QelAssertCapture.h"
#include "XBase/QelPtr.h"
#include "XBase/QelmoImpl.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

// The render manager at the size with the shipped bundle strings and programs, the game's
// custom-draw creators and the "core" and "Startup" bundles, drawing the script's passes (each
// canvas made); all of it let go at the scope's end. A failed step is a test failure and leaves
// the scene not ready.
class GlCheckScene
{
public:
    GlCheckScene(int32_t nWidth, int32_t nHeight, const char* pszScript) { Start(nWidth, nHeight, pszScript); }

    ~GlCheckScene()
    {
        if (!m_pManager) return;
        m_pManager->SetSceneScript(nullptr);
        if (m_pScript) m_pScript->Release();
        if (XGraphicalResourceManager* pResources = XGraphicalResourceManager::GetInstancePtr())
            for (const char* pszBundle : {kBundles[1], kBundles[0]}) pResources->UnloadBundle(pszBundle);
        m_pManager->Shutdown();
        m_pManager = nullptr;
        Qelmo::Get()->RevokeInstance(CLSID_XOpenGLRenderManager, Qelmo::Get()->GetInstance(CLSID_XOpenGLRenderManager));
    }

    GlCheckScene(const GlCheckScene&) = delete;
    GlCheckScene& operator=(const GlCheckScene&) = delete;

    bool IsReady() const { return m_bReady; }
    IXOpenGLRenderManager& Manager() { return *m_pManager; }
    SceneScript& Script() { return *m_pScript; }

    // The canvas's colour, RGBA bytes a texel, rows from the bottom.
    std::vector<uint8_t> ReadCanvas(const char* pszCanvas, uint32_t uWidth, uint32_t uHeight)
    {
        IXOglRenderContext* pContext = m_pManager->GetOglRenderContext();
        std::vector<uint8_t> texels(uWidth * uHeight * 4);
        EXPECT_EQ(pContext->SetCanvas(pContext->FindCanvas(pszCanvas)), S_OK) << pszCanvas;
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, static_cast<GLsizei>(uWidth), static_cast<GLsizei>(uHeight), GL_RGBA, GL_UNSIGNED_BYTE,
                     texels.data());
        pContext->SetCanvas(nullptr);
        return texels;
    }

private:
    static constexpr const char* kBundles[] = {"bundles:/core.bdl", "bundles:/Startup.bdl"};

    void Start(int32_t nWidth, int32_t nHeight, const char* pszScript)
    {
        m_pManager = QelCreateInstance<IXOpenGLRenderManager>(CLSID_XOpenGLRenderManager, IID_IXOpenGLRenderManager);
        if (!m_pManager) return ADD_FAILURE() << "no render manager";
        XDisplayMode mode{};
        mode.nWidth = nWidth;
        mode.nHeight = nHeight;
        m_pManager->SetDisplayMode(mode);
        if (m_pManager->Initialise() != S_OK) return ADD_FAILURE() << "the render manager did not start";
        XGraphicalResourceManager* pResources = XGraphicalResourceManager::GetInstancePtr();
        if (!pResources) return ADD_FAILURE() << "no resource manager";
        EXPECT_EQ(pResources->LoadBundleStringsFile("bundles:/BundleStrings.qel"), S_OK);
        EXPECT_EQ(pResources->LoadShaderProgLibrary("bundles:/ShaderProgLibrary.qel"), S_OK);
        {
            QelAssertCapture quiet;  // the creators other parts of the game bring are reported
            RegisterCustomDrawCreators(*pResources);
        }
        for (const char* pszBundle : kBundles) EXPECT_EQ(pResources->LoadBundleByName(pszBundle), S_OK) << pszBundle;
        m_pScript = new SceneScript(static_cast<int16_t>(nWidth), static_cast<int16_t>(nHeight));
        m_pScript->AddRef();
        if (m_pScript->Parse(pszScript) != S_OK) return ADD_FAILURE() << "the script does not parse";
        m_pManager->SetSceneScript(m_pScript);
        for (uint32_t i = 0; i < m_pScript->GetPassCount(); ++i)
            if (m_pScript->GetPass(i)->GetCanvasIndex() >= 0 && m_pManager->CreatePassCanvas(m_pScript->GetPass(i)) != S_OK)
                return ADD_FAILURE() << "pass " << i << " has no canvas";
        m_bReady = true;
    }

    QelPtr<IXOpenGLRenderManager> m_pManager;
    SceneScript* m_pScript = nullptr;
    bool m_bReady = false;
};
