// The scene script manager over the real resource manager and render manager: the script read
// from the storage with the game's functions registered, the layer contents kept across a
// reload, the failures of a missing, broken or short file, and what the functions do.

#include "Grubs/tests/CustomResourceTestSupport.h"

#include "Grubs/Game/SceneObjects.h"
#include "Grubs/Game/SceneScriptMan.h"
#include "Grubs/Landscape/Landscape3D.h"

#include "xsogl/IXOglRenderContext.h"
#include "xsogl/IXOglRenderTarget.h"
#include "xsogl/XOpenGLRenderManager.h"
#include "xsogl/XSOglClassIds.h"
#include "xsogl/Xgl.h"

#include "port/gl/GlFunctions.h"

#include "XBase/QelAssertCapture.h"
#include "XBase/QelmoImpl.h"
#include "XBase/tests/StorageTestSupport.h"
#include "XS/XGroup.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

namespace GrubsTest {
namespace {

std::vector<std::tuple<bool, bool, bool, bool>> g_ColourMasks;

// A render manager that answers the pass a test says it is drawing, and the context it is given.
class PassRenderManager : public XOpenGLRenderManager
{
public:
    ScenePass* GetCurrentPass() override { return pCurrentPass; }
    IXUnknown* GetRenderContext() override { return pContext ? pContext : XOpenGLRenderManager::GetRenderContext(); }
    ScenePass* pCurrentPass = nullptr;
    IXUnknown* pContext = nullptr;
};

// A stream that claims more bytes than it holds.
class ShortStream : public QelTest::MemoryStream
{
public:
    using MemoryStream::MemoryStream;
    HRESULT Stat(XStreamStats* pStats) override
    {
        MemoryStream::Stat(pStats);
        pStats->nSize += 64;
        return S_OK;
    }
};

class ShortReadStorage : public QelTest::MemoryStorage
{
public:
    HRESULT OpenStream(const char* pszName, uint32_t nMode, IXStream** ppStream) override
    {
        if (shortFile.empty() || std::string(pszName) != SceneScriptMan::kSceneScriptFile)
            return MemoryStorage::OpenStream(pszName, nMode, ppStream);
        *ppStream = new ShortStream(shortFile);
        (*ppStream)->AddRef();
        return S_OK;
    }
    std::string shortFile;
};

class SceneScriptManTest : public CustomResourceTest
{
protected:
    void SetUp() override
    {
        CustomResourceTest::SetUp();
        storage = new ShortReadStorage;
        m_pPreviousStorage = GetDefaultFileSystemStorage();
        SetDefaultStorage(storage);
        Qelmo::Get()->RegisterInstance(CLSID_XGraphicalResourceManager, static_cast<IXGraphicalResourceManager*>(manager));
        render = new PassRenderManager;
        m_glTable = port::gl::SilentGlFunctions();
        m_glTable.glColorMask = [](GLboolean r, GLboolean g, GLboolean b, GLboolean a) {
            g_ColourMasks.emplace_back(r != 0, g != 0, b != 0, a != 0);
        };
        m_pPreviousGl = port::gl::SetGlFunctions(&m_glTable);
        g_ColourMasks.clear();
    }

    void TearDown() override
    {
        scenes = nullptr;
        render->SetSceneScript(nullptr);
        render = nullptr;
        Qelmo::Get()->RevokeInstance(CLSID_XGraphicalResourceManager, static_cast<IXGraphicalResourceManager*>(manager));
        port::gl::SetGlFunctions(m_pPreviousGl);
        SetDefaultStorage(m_pPreviousStorage);
        CustomResourceTest::TearDown();
    }

    void WriteScript(const std::string& text) { storage->files[SceneScriptMan::kSceneScriptFile] = text; }

    // The children of the layer's root beside its own group, in order.
    static std::vector<XNode*> Hung(SceneLayer* pLayer)
    {
        std::vector<XNode*> nodes;
        if (!pLayer) return nodes;
        for (uint32_t i = 0; i < pLayer->GetRoot()->GetChildCount(); ++i)
            if (pLayer->GetRoot()->GetChild(i) != pLayer->GetGroup()) nodes.push_back(pLayer->GetRoot()->GetChild(i));
        return nodes;
    }

    static XNode* Hang(SceneLayer* pLayer)
    {
        QelPtr<XGroup> pNode = MakeSceneObject<XGroup>();
        pLayer->GetRoot()->AppendChild(pNode);
        return pNode;
    }

    QelPtr<ShortReadStorage> storage;
    QelPtr<PassRenderManager> render;
    QelPtr<SceneScriptMan> scenes;

private:
    QelPtr<IXStorage> m_pPreviousStorage;
    port::gl::GlFunctions m_glTable{};
    const port::gl::GlFunctions* m_pPreviousGl = nullptr;
};

TEST_F(SceneScriptManTest, TheScriptGetsTheGamesFunctionsAndTheScreenSize)
{
    WriteScript("Define Pass 'Main' Using Canvas None { 'Grubs' Call Function 'ClearZ' 'Hud' Call Function "
                "'DisableAlphaWrite' }");
    scenes = new SceneScriptMan();
    SceneScript* pScript = render->GetSceneScript();
    ASSERT_NE(pScript, nullptr);
    EXPECT_EQ(manager->GetSceneScript(), pScript) << "the resource manager gets it too";
    EXPECT_EQ(pScript->GetScreenWidth(), 640);
    EXPECT_EQ(pScript->GetScreenHeight(), 480);
    EXPECT_EQ(pScript->GetLayerCount(), 2u);
    const struct
    {
        const char* pszName;
        SceneCallbackFn pfnFunction;
    } functions[] = {
        {"ClearZ", &SceneScriptMan::ClearZ},
        {"DisableActivePass", &SceneScriptMan::DisableActivePass},
        {"UpdateLandscape", &Landscape3D::UpdateLandscapeHook},
        {"EnableAlphaWrite", &SceneScriptMan::EnableAlphaWrite},
        {"DisableAlphaWrite", &SceneScriptMan::DisableAlphaWrite},
    };
    for (const auto& function : functions)
        EXPECT_EQ(pScript->FindCallback(XString(function.pszName)), function.pfnFunction) << function.pszName;
}

TEST_F(SceneScriptManTest, AReloadHangsTheKeptNodesIntoTheLayersOfTheSameIndexInOrder)
{
    WriteScript("Define Pass 'P' Using Canvas None { 'A' 'B' }");
    scenes = new SceneScriptMan();
    XNode* pFirst = Hang(Layer("P:A"));
    XNode* pSecond = Hang(Layer("P:A"));
    XNode* pThird = Hang(Layer("P:B"));
    SceneScriptMan::SaveLayerContents();
    EXPECT_EQ(SceneScriptMan::GetSavedNodeCount(0), 2u);
    EXPECT_EQ(SceneScriptMan::GetSavedNodeCount(1), 1u);

    // Other names: only the kept list carries the nodes, and it keeps them alive meanwhile.
    WriteScript("Define Pass 'Q' Using Canvas None { 'X' 'Y' 'Z' }");
    ASSERT_EQ(scenes->LoadSceneScript(), S_OK);
    EXPECT_EQ(Hung(Layer("Q:X")), (std::vector<XNode*>{pFirst, pSecond}));
    EXPECT_EQ(Hung(Layer("Q:Y")), std::vector<XNode*>{pThird});
    EXPECT_TRUE(Hung(Layer("Q:Z")).empty());

    // The same names: the resource manager hands them over, and nothing is hung twice.
    SceneScriptMan::SaveLayerContents();
    ASSERT_EQ(scenes->LoadSceneScript(), S_OK);
    EXPECT_EQ(Hung(Layer("Q:X")), (std::vector<XNode*>{pFirst, pSecond}));
    EXPECT_EQ(Hung(Layer("Q:Y")), std::vector<XNode*>{pThird});

    // A kept layer that the new script lacks drops its nodes.
    SceneScriptMan::SaveLayerContents();
    WriteScript("Define Pass 'R' Using Canvas None { 'Only' }");
    ASSERT_EQ(scenes->LoadSceneScript(), S_OK);
    EXPECT_EQ(Hung(Layer("R:Only")), (std::vector<XNode*>{pFirst, pSecond}));
}

TEST_F(SceneScriptManTest, AMissingOrBrokenFileIsReported)
{
    WriteScript("Define Pass 'Main' Using Canvas None { 'Grubs' }");
    scenes = new SceneScriptMan();
    SceneScript* pKept = render->GetSceneScript();

    storage->files.clear();
    {
        QelAssertCapture asserts;
        EXPECT_EQ(scenes->LoadSceneScript(), E_FAIL);
        EXPECT_TRUE(asserts.Saw("Scene script file could not be found"));
    }
    EXPECT_EQ(render->GetSceneScript(), pKept) << "the render manager keeps its script";

    WriteScript("Define Pass 'Broken' Using Canvas None { 'Layer'");
    {
        QelAssertCapture asserts;
        EXPECT_TRUE(XFAILED(scenes->LoadSceneScript()));
        EXPECT_TRUE(asserts.Saw("Scene script error - see log for details"));
    }
    EXPECT_NE(render->GetSceneScript(), pKept) << "the script goes over as far as it was built";
}

TEST_F(SceneScriptManTest, AFileThatReadsShortIsParsedAsFarAsItWasRead)
{
    storage->shortFile = "Define Pass 'Main' Using Canvas None { 'Grubs' }";
    QelAssertCapture asserts;
    scenes = new SceneScriptMan();
    EXPECT_EQ(asserts.Count(), 0u);
    ASSERT_NE(render->GetSceneScript(), nullptr);
    EXPECT_NE(Layer("Main:Grubs"), nullptr);
}

TEST_F(SceneScriptManTest, TheFunctionsSwitchThePassAndTheColourMask)
{
    WriteScript("Define Pass 'Main' Using Canvas None { 'Grubs' }");
    scenes = new SceneScriptMan();
    ScenePass* pPass = render->GetSceneScript()->GetPass(0);
    ASSERT_NE(pPass, nullptr);
    SceneScriptMan::DisableActivePass(nullptr, "ignored");
    EXPECT_TRUE(pPass->IsEnabled()) << "outside a frame there is no pass to switch off";
    render->pCurrentPass = pPass;
    SceneScriptMan::DisableActivePass(nullptr, "ignored");
    EXPECT_FALSE(pPass->IsEnabled());

    SceneScriptMan::DisableAlphaWrite(nullptr, "");
    SceneScriptMan::EnableAlphaWrite(nullptr, "");
    EXPECT_EQ(g_ColourMasks, (std::vector<std::tuple<bool, bool, bool, bool>>{{true, true, true, false},
                                                                               {true, true, true, true}}));
    // The render context's depth clear restores the depth write mask itself; without a context
    // (this manager was never initialised) the clear does nothing.
    SceneScriptMan::ClearZ(nullptr, "");
}

// On a drawn frame: a layer's opaque meshes (the HUD's class badges and arrows) write depth, and
// the screens drawn after the clear (the equipment panel) must not be hidden by it. The clear
// writes depth while the write mask is off and leaves the mask as it found it.
TEST_F(SceneScriptManTest, ClearZClearsTheDepthOfTheRenderContextWhateverTheWriteMask)
{
    WriteScript("Define Pass 'Main' Using Canvas None { 'Grubs' }");
    scenes = new SceneScriptMan();
    const port::gl::GlFunctions* pSilent = port::gl::SetGlFunctions(&port::gl::DriverGlFunctions());
    const QelPtr<IXOglWindow> window = QelCreateInstance<IXOglWindow>(CLSID_XOglWindow, IID_IXOglWindow);
    ASSERT_TRUE(window);
    ASSERT_EQ(window->Create(nullptr, "ClearZ", 0, 0, 16, 16, nullptr, false, 0, 0), S_OK);
    const QelPtr<IXOglRenderContext> context = QelCreateInstance<IXOglRenderContext>(CLSID_XOglContext, IID_IXOglRenderContext);
    ASSERT_TRUE(context);
    ASSERT_EQ(context->Initialize(window), S_OK);
    ASSERT_EQ(context->MakeCurrent(), S_OK);
    render->pContext = context;

    glClearDepth(0.25);
    glClear(GL_DEPTH_BUFFER_BIT);
    glClearDepth(1.0);
    glDepthMask(GL_FALSE);
    SceneScriptMan::ClearZ(nullptr, "");
    GLfloat fDepth = 0.0f;
    glReadPixels(8, 8, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &fDepth);
    GLboolean bWrite = GL_TRUE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &bWrite);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    EXPECT_EQ(fDepth, 1.0f) << "the depth before the clear is gone";
    EXPECT_FALSE(bWrite);

    port::gl::SetGlFunctions(pSilent);
    render->pContext = nullptr;
}

TEST_F(SceneScriptManTest, TheManagerIsASingleton)
{
    WriteScript("Define Pass 'Main' Using Canvas None { 'Grubs' }");
    scenes = new SceneScriptMan();
    EXPECT_EQ(scenes->GetUpdateFlags(), BaseTask::kUpdateFlagLogical);
    QelAssertCapture asserts;
    const QelPtr<SceneScriptMan> pSecond = new SceneScriptMan();
    EXPECT_TRUE(asserts.Saw("c_pTheInstance == NULL"));
    EXPECT_EQ(SceneScriptMan::GetInstance(), scenes);
}

}  // namespace
}  // namespace GrubsTest
