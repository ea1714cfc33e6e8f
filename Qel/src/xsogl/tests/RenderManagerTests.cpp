// The render manager on the headless window: the one instance and its publishing, device creation
// and the reset events, display-mode scoring, layers, the clock and skipped frames, the passes of
// a frame and screenshots.
#include "OglTestSupport.h"
#include "ProgrammableTestSupport.h"

#include "xsogl/IXOglDrawAction.h"
#include "xsogl/IXOglRenderContext.h"
#include "xsogl/XOpenGLRenderManager.h"
#include "xsogl/XSOglClassIds.h"
#include "xsogl/Xgl.h"

#include "XRm/SceneScript.h"

#include "media/XPfxEffect.h"
#include "media/XPfxEmitter.h"

#include "XS/XCamera.h"
#include "XS/XImage.h"
#include "XS/XTextureMap.h"

#include "app/QelAppServices.h"

#include "XBase/QelAssertCapture.h"
#include "XBase/QelEngine.h"
#include "XBase/XFileSystemStorage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace {


// The tests drive the render manager through its interface, and the fixture gives each of its
// tests a new manager on a 64 x 48 window. Handlers and layer callbacks append to this one log, so
// the order of events across several objects can be checked as a single list. SetUp empties the
// log, sets the size and then initialises; TearDown detaches the script, shuts down and revokes
// the published instance, without which the next test would be handed the same manager. Tests that
// need frames install the three-layer script and then feed Render with milliseconds. The
// mode-scoring test needs no manager, as it calls a static function.
std::vector<std::string> g_events;

// The name given at construction prefixes each entry, as in "first pre", so two handlers can be
// told apart in the shared log. Instances live on the heap and are held through QelPtr.
class RecordingHandler : public QelObject<IXRenderEventHandler, QEL::OnHeap>
{
public:
    explicit RecordingHandler(std::string name) : m_name(std::move(name)) {}
    QEL_BEGIN_INTERFACE_MAP(RecordingHandler)
        QEL_INTERFACE_ENTRY(IXRenderEventHandler)
    QEL_END_INTERFACE_MAP()
    QelClass* GetClass() override { return nullptr; }
    HRESULT OnPreReset(const XDisplayMode*) override { return Log("pre"); }
    HRESULT OnPostReset(const XDisplayMode*) override { return Log("post"); }
    HRESULT OnDevicesReleased() override { return Log("released"); }

private:
    // Answers S_OK for each event, so a recording handler never reports a failure to the manager
    // in the middle of a reset.
    HRESULT Log(const char* pszEvent)
    {
        g_events.push_back(m_name + " " + pszEvent);
        return S_OK;
    }
    std::string m_name;
};

// The argument is the string given second to AddCallback: a callback added with "first" logs
// "callback first".
void LogCallback(SceneLayerCallback*, XString argument)
{
    g_events.push_back(std::string("callback ") + argument.CStr());
}

// Creates the camera by class id and then casts the interface down to the concrete class. The
// returned pointer takes its own reference before the local one lets go, so the camera outlives
// this function.
QelPtr<XCamera> NewCamera()
{
    QelPtr<IXCamera> pCamera = QelCreateInstance<IXCamera>(CLSID_XCamera, IID_IXCamera);
    return QelPtr<XCamera>(QelDynamicCast<XCamera>(static_cast<IXCamera*>(pCamera)));
}

class RenderManagerTest : public ::testing::Test
{
protected:
    // A GL context is current before the manager is made. The size is set before Initialise, and
    // later checks count on it: the screen size and the byte count of a screenshot both come from
    // 64 x 48.
    void SetUp() override
    {
        OglTest::MakeSharedGlCurrent();
        g_events.clear();
        manager = QelCreateInstance<IXOpenGLRenderManager>(CLSID_XOpenGLRenderManager, IID_IXOpenGLRenderManager);
        ASSERT_NE(manager, nullptr);
        XDisplayMode mode{};
        mode.nWidth = 64;
        mode.nHeight = 48;
        manager->SetDisplayMode(mode);
        ASSERT_EQ(manager->Initialise(), S_OK);
    }

    // Dropping the fixture's pointer does not end the manager, because the object manager holds
    // the published instance too. Only after the revoke does the global accessor answer null,
    // which the last check confirms for the next test.
    void TearDown() override
    {
        manager->SetSceneScript(nullptr);
        manager->Shutdown();
        manager = nullptr;
        IXUnknown* pRegistered = Qelmo::Get()->GetInstance(CLSID_XOpenGLRenderManager);
        Qelmo::Get()->RevokeInstance(CLSID_XOpenGLRenderManager, pRegistered);
        EXPECT_EQ(QelGetRenderManager(), nullptr);
    }

    // Layers "A", "B", "C" (indices 0..2) and one pass drawing them into the window.
    SceneScript* SetThreeLayerScript()
    {
        script = new SceneScript(64, 48);
        for (const char* pszName : {"A", "B", "C"}) {
            auto* pLayer = new SceneLayer;
            pLayer->SetName(pszName);
            // The index is the layer count before the layer is added, so A gets 0, B gets 1 and C
            // gets 2. The pass below names its layers by these numbers.
            pLayer->SetIndex(static_cast<int32_t>(script->GetLayerCount()));
            script->AddLayer(pLayer);
        }
        auto* pPass = new ScenePass;
        const float afColour[4] = {0, 0, 0, 1};
        const float afViewport[4] = {0, 0, 64, 48};
        pPass->Configure(-1, true, true, afColour, afViewport);
        for (int32_t i = 0; i < 3; ++i) pPass->AddLayer(i);
        script->AddPass(pPass);
        manager->SetSceneScript(script);
        return script;
    }

    QelPtr<IXOpenGLRenderManager> manager;
    // Keeps the script alive for the whole test, so the raw pointer that SetThreeLayerScript
    // returns stays valid until the fixture goes.
    QelPtr<SceneScript> script;
};

// In the first row both modes have the wanted size; one matches only the refresh rate and the
// other only the bit depth. Index 1 is expected, so depth outweighs refresh. In the second row the
// last two modes are identical, and the earlier one, index 1, must win.
TEST(RenderManagerModes, TheBestScoredModeWinsAndTheEarlierOfEqualScores)
{
    XDisplayMode wanted{};
    wanted.nWidth = 1024;
    wanted.nHeight = 768;
    // Both bit counts and both refresh rates get the same value, so the result does not depend on
    // which of each pair the scoring reads.
    wanted.nFirstBitCount = wanted.nSecondBitCount = 32;
    wanted.nRefreshRate = wanted.nSecondRefreshRate = 60;
    using Mode = XOpenGLRenderManager::ModeCandidate;
    const struct
    {
        std::vector<Mode> modes;
        int32_t iExpected;
    } cases[] = {
        {{{1024, 768, 16, 60}, {1024, 768, 32, 75}}, 1},  // 10 against 11
        {{{800, 600, 32, 60}, {1024, 768, 32, 60}, {1024, 768, 32, 60}}, 1},
        {{}, -1},  // a headless display lists no modes: the wanted settings stay
    };
    // For the empty list data() may be null, so the function must go by the count of 0 and answer
    // -1 without reading a mode.
    for (const auto& c : cases)
        EXPECT_EQ(XOpenGLRenderManager::ChooseDisplayMode(wanted, c.modes.data(), static_cast<uint32_t>(c.modes.size())),
                  c.iExpected);
}

TEST_F(RenderManagerTest, OneManagerIsMadePublishedAndAnswersBothInterfaces)
{
    // The smart pointer is first turned into its raw interface and then cast up to the base
    // interface, so that both sides compare the same pointer type.
    EXPECT_EQ(QelGetRenderManager(), static_cast<IXRenderManager*>(static_cast<IXOpenGLRenderManager*>(manager)));
    {
        // Making the class a second time raises an assertion, which the capture takes in. The
        // caller still gets an object: the instance already published.
        QelAssertCapture capture;
        QelPtr<IXOpenGLRenderManager> second =
            QelCreateInstance<IXOpenGLRenderManager>(CLSID_XOpenGLRenderManager, IID_IXOpenGLRenderManager);
        EXPECT_TRUE(capture.Saw("c_pTheInstance == 0"));
        EXPECT_EQ(second, manager);
        QelPtr<IXRenderManager> app = QelCreateInstance<IXRenderManager>(CLSID_XOpenGLRenderManager, IID_IXRenderManager);
        EXPECT_EQ(app, QelGetRenderManager());
    }
    EXPECT_NE(manager->GetWindow(), nullptr);
    EXPECT_NE(manager->GetOglRenderContext(), nullptr);
    EXPECT_NE(manager->GetDrawAction(), nullptr);
    EXPECT_NE(manager->GetCullSortAction(), nullptr);
    int32_t nWidth = 0;
    int32_t nHeight = 0;
    manager->GetScreenSize(&nWidth, &nHeight);
    EXPECT_EQ(nWidth, 64);
    EXPECT_EQ(nHeight, 48);
}

TEST_F(RenderManagerTest, AResetTellsEveryHandlerInOrderAndKeepsTheFrameActions)
{
    QelPtr<RecordingHandler> first = new RecordingHandler("first");
    QelPtr<RecordingHandler> second = new RecordingHandler("second");
    manager->AddEventHandler(first);
    manager->AddEventHandler(second);
    // Adding the same handler again must not register it twice. The expected log holds each
    // "first" event once, and a single removal at the end is enough.
    manager->AddEventHandler(first);
    QelPtr<RecordingHandler> unknown = new RecordingHandler("unknown");
    // The answer 1 is S_FALSE, a success code that still tells the caller nothing was removed.
    EXPECT_EQ(manager->RemoveEventHandler(unknown), 1);
    // Kept only to compare identity after the reset: the frame actions must be the same objects,
    // not new ones.
    IXCullSortAction* pCullSort = manager->GetCullSortAction();

    EXPECT_EQ(manager->SetFullScreen(true), S_OK);
    // The reset runs in three rounds, and each round reaches both handlers before the next starts.
    // A handler can therefore count on all the others having heard "pre" before it hears
    // "released".
    EXPECT_EQ(g_events, (std::vector<std::string>{"first pre", "second pre", "first released", "second released",
                                                  "first post", "second post"}));
    EXPECT_NE(manager->GetWindow(), nullptr);
    EXPECT_EQ(manager->GetCullSortAction(), pCullSort);
    EXPECT_EQ(manager->GetDisplaySettings()->bFullScreen, 1);
    EXPECT_EQ(manager->RemoveEventHandler(first), S_OK);
    EXPECT_EQ(manager->RemoveEventHandler(second), S_OK);
}

// A copy of a texture map carries its source's texture object without owning it (a mesh instance
// copies the texture maps of a skin it may recolour): after each reset it names no object of the
// ended context and fills one of its own at its next draw, instead of sampling a name the new
// context never made (the creatures drew black after a video setting was taken back: two resets).
TEST_F(RenderManagerTest, ACopiedTextureMapFillsATextureOfItsOwnAfterEveryReset)
{
    // Creates an object from its class's own GUID and walks down from IXUnknown to XContainer with
    // static casts. Nothing checks those casts, so pass only classes that derive from XContainer.
    const auto make = [](QelClass& cls) {
        QelPtr<IXUnknown> pUnknown(Qelmo::Get()->CreateObject(*cls.GetGuid()));
        return QelPtr<XContainer>(static_cast<XContainer*>(static_cast<IXSerializable*>(static_cast<IXUnknown*>(pUnknown))));
    };
    const QelPtr<XContainer> pImageObject = make(XImage::c_class);
    auto* pImage = QelDynamicCast<XImage>(static_cast<XContainer*>(pImageObject));
    ASSERT_NE(pImage, nullptr);
    pImage->SetFormat(kImageFormat_R8G8B8);
    pImage->SetWidth(1);
    pImage->SetHeight(1);
    pImage->SetMipLevels(1);
    ASSERT_EQ(pImage->Allocate(), S_OK);
    // One R8G8B8 texel is 3 bytes. They are set to 0xFF so that the value read back later differs
    // from the zeroed read buffer.
    std::fill_n(pImage->GetWritableData(), 3, uint8_t{0xFF});
    const QelPtr<XContainer> pSourceObject = make(XOglTextureMap::c_class);
    auto* pSource = QelDynamicCast<XOglTextureMap>(static_cast<XContainer*>(pSourceObject));
    ASSERT_NE(pSource, nullptr);
    pSource->SetTexture(pImage);
    // Apply makes GL calls, which go to whichever context is current, so the manager's own context
    // has to be current first.
    ASSERT_EQ(manager->GetOglRenderContext()->MakeCurrent(), S_OK);
    manager->GetDrawAction()->Apply(pSource);
    ASSERT_NE(pSource->GetApiHandle(), 0u);
    const QelPtr<XContainer> pCopyObject(pSource->Clone());
    auto* pCopy = QelDynamicCast<XOglTextureMap>(static_cast<XContainer*>(pCopyObject));
    ASSERT_NE(pCopy, nullptr);
    EXPECT_EQ(pCopy->GetApiHandle(), pSource->GetApiHandle()) << "a copy takes its source's fields";

    // The two turns start differently. Before the first reset the copy holds a name borrowed from
    // its source; before the second it holds the texture it filled itself in the first turn. Both
    // must be forgotten.
    for (int nReset = 1; nReset <= 2; ++nReset) {
        // The second turn asks for the state already set, and a full reset is still expected.
        ASSERT_EQ(manager->SetFullScreen(false), S_OK);
        EXPECT_EQ(pCopy->GetApiHandle(), 0u) << "reset " << nReset;
        // The context is fetched again after each reset, since a pointer kept from before could
        // name the one that was ended.
        ASSERT_EQ(manager->GetOglRenderContext()->MakeCurrent(), S_OK);
        manager->GetDrawAction()->Apply(pCopy);
        GLint nBound = 0, nWidth = 0;
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &nBound);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &nWidth);
        // Four bytes are enough because the texture is a single texel read as RGBA. A larger image
        // would need a larger buffer here, as glGetTexImage writes the whole level.
        uint8_t auTexel[4] = {};
        glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, auTexel);
        EXPECT_NE(pCopy->GetApiHandle(), 0u) << "reset " << nReset;
        EXPECT_EQ(static_cast<uint32_t>(nBound), pCopy->GetApiHandle()) << "reset " << nReset;
        EXPECT_EQ(nWidth, 1) << "reset " << nReset << ": the copy's texture is filled";
        EXPECT_EQ(auTexel[0], 0xFF) << "reset " << nReset;
    }
}

TEST_F(RenderManagerTest, TheClockAdvancesOnlyInFramesThatAreDrawn)
{
    EXPECT_EQ(manager->Render(1500), S_OK);  // no script yet
    EXPECT_EQ(manager->GetClockSeconds(), 0.0f);
    SetThreeLayerScript();
    manager->Render(1000);
    manager->Render(500);
    // 1000 ms and 500 ms add up to 1.5 s. Both parts are exact in binary, so comparing floats for
    // equality holds.
    EXPECT_EQ(manager->GetClockSeconds(), 1.5f);
    manager->SetQuiet(true);
    manager->Render(100);
    manager->SetQuiet(false);
    // This flag is global and outlives the manager, so it goes back to 0 straight after the frame;
    // left set, it would stop the clock in later tests as well.
    g_bSuspendUpdates = 1;
    manager->Render(100);
    g_bSuspendUpdates = 0;
    EXPECT_EQ(manager->GetClockSeconds(), 1.5f);
    // Frames that return early must also leave the busy count balanced, not just those that draw.
    EXPECT_EQ(g_nRenderBusy.load(), 0);
    manager->ResetClock();
    EXPECT_EQ(manager->GetClockSeconds(), 0.0f);
}

// The particle effects step in a frame's cull, at the clock's time: a skipped frame leaves an
// effect where the last drawn frame put it, and the cull of a skipped frame steps it as a drawn
// frame would, drawing nothing (a frame drawn later on demand then shows the effect in its place).
TEST_F(RenderManagerTest, ASkippedFrameStepsTheParticleEffectsOnlyWhenItIsCulled)
{
    // The effect is placed in the group of layer A, and the camera given here is the one that
    // layer is culled with.
    SetThreeLayerScript()->GetLayer(0)->SetCamera(NewCamera());
    QelPtr<XPfxEffect> effect = PsTest::Make<XPfxEffect>();
    ASSERT_NE(effect, nullptr);
    effect->AppendEmitter(PsTest::Make<XPfxEmitter>());
    effect->Start();
    script->GetLayer(0)->GetGroup()->AppendChild(effect);

    manager->Render(100);
    EXPECT_EQ(effect->GetLastUpdateTime(), 0.1f);
    // Skip moves the clock from 0.1 to 0.2 s but leaves the effect at 0.1. CullSkippedFrame then
    // brings the effect up to 0.2 without moving the clock again.
    manager->Skip(100);
    EXPECT_EQ(effect->GetLastUpdateTime(), 0.1f) << "a skipped frame does not reach the effect";
    EXPECT_EQ(manager->CullSkippedFrame(), S_OK);
    EXPECT_EQ(effect->GetLastUpdateTime(), manager->GetClockSeconds());
    EXPECT_EQ(manager->GetClockSeconds(), 0.2f) << "the cull steps no clock";
    EXPECT_EQ(g_nRenderBusy.load(), 0);

    manager->SetQuiet(true);
    // Neither call has an effect while quiet: the clock does not gain the 100 ms and the effect
    // keeps 0.2.
    manager->Render(100);
    manager->CullSkippedFrame();
    manager->SetQuiet(false);
    EXPECT_EQ(effect->GetLastUpdateTime(), 0.2f) << "a quiet manager culls nothing";
}

TEST_F(RenderManagerTest, LayerCamerasStopAtTheFirstUnknownName)
{
    {
        QelAssertCapture capture;
        EXPECT_EQ(manager->SetLayerSortModes("A", 0, 1), E_FAIL);
        EXPECT_TRUE(capture.Saw("A scene script must exist for this function to work"));
    }
    SceneScript* pScript = SetThreeLayerScript();
    QelPtr<XCamera> oldCamera = NewCamera();
    QelPtr<XCamera> camera = NewCamera();
    pScript->FindLayer("C")->SetCamera(oldCamera);
    // Renaming layer B makes the list "A,B,C" fail at its second name, with one known name before
    // it and one after.
    pScript->GetLayer(1)->SetName("Other");
    {
        QelAssertCapture capture;
        EXPECT_EQ(manager->SetLayerCamera("A,B,C", camera), E_FAIL);
        EXPECT_EQ(capture.Count(), 1u);
        EXPECT_TRUE(capture.Saw("The layer could not be found"));
    }
    // A keeps the new camera, as the failure undoes nothing, while C after the unknown name still
    // has its old one.
    EXPECT_EQ(pScript->FindLayer("A")->GetCamera(), static_cast<IXCamera*>(camera));
    EXPECT_EQ(pScript->FindLayer("C")->GetCamera(), static_cast<IXCamera*>(oldCamera));

    // A name too long for the layer-name buffer refuses the whole list, changing nothing.
    const std::string list = "C," + std::string(300, 'x');
    {
        QelAssertCapture capture;
        // C comes first in the list and is a known layer, yet it keeps its camera. Lengths are
        // thus checked before the first camera is set, unlike unknown names, which are met along
        // the way.
        EXPECT_EQ(manager->SetLayerCamera(list.c_str(), camera), E_FAIL);
        EXPECT_TRUE(capture.Saw("Layer name too long"));
    }
    EXPECT_EQ(pScript->FindLayer("C")->GetCamera(), static_cast<IXCamera*>(oldCamera));

    // Sort modes treat an unknown layer differently from cameras: the call succeeds and raises no
    // assertion.
    QelAssertCapture silent;
    EXPECT_EQ(manager->SetLayerSortModes("Nowhere", 3, 3), S_OK);
    EXPECT_EQ(manager->SetLayerSortModes("C", 3, 2), S_OK);
    EXPECT_EQ(silent.Count(), 0u);
    // Each layer has two sort bins, at twice its index and the one after. C has index 2, so its
    // modes 3 and 2 land in bins 4 and 5.
    EXPECT_EQ(manager->GetCullSortAction()->GetBinSortMode(4), 3u);
    EXPECT_EQ(manager->GetCullSortAction()->GetBinSortMode(5), 2u);
}

TEST_F(RenderManagerTest, APassTruncatesItsViewportAndRunsTheCallbacksOfADisabledLayer)
{
    SceneScript* pScript = SetThreeLayerScript();
    const float afColour[4] = {0, 0, 0, 1};
    const float afViewport[4] = {0.5f, 0.9f, 63.9f, 47.5f};
    pScript->GetPass(0)->Configure(-1, false, false, afColour, afViewport);
    SceneLayer* pLayer = pScript->FindLayer("B");
    pLayer->SetEnabled(false);
    pLayer->AddCallback(&LogCallback, "first", "Log");
    pLayer->AddCallback(&LogCallback, "second", "Log");
    pLayer->GetCallback(1)->enabled = false;

    EXPECT_EQ(manager->Render(16), S_OK);
    int32_t anViewport[4] = {};
    manager->GetOglRenderContext()->GetViewport(&anViewport[0], &anViewport[1], &anViewport[2], &anViewport[3]);
    // The fractions are cut off, not rounded: 63.9 becomes 63, where rounding would give 64, and
    // 0.9 becomes 0.
    EXPECT_EQ(std::vector<int32_t>(anViewport, anViewport + 4), (std::vector<int32_t>{0, 0, 63, 47}));
    // Layer B is disabled, yet its enabled callback runs. Only the callback's own flag keeps
    // "second" out of the log.
    EXPECT_EQ(g_events, std::vector<std::string>{"callback first"});
    EXPECT_EQ(manager->GetCurrentPass(), nullptr);
}

TEST_F(RenderManagerTest, ScreenshotsTakeTheNextFreeNumberAndOnlyPlainNames)
{
    // Named after the process: CTest runs this program's tests in several processes at once.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("qel-screenshot-test-" + std::to_string(getpid()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    // The current folder belongs to the whole process and the file names below are relative to it,
    // so it is saved here and put back before the test folder is removed.
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(folder);
    std::ofstream("Screen000.bmp") << "x";
    std::ofstream("Screen001.bmp") << "x";
    XOpenGLRenderManager::SetScreenshotCounter(0);
    QelPtr<IXStorage> storage = new XFileSystemStorage;

    EXPECT_EQ(manager->SaveScreenshot(nullptr, storage), S_OK);
    // Numbers 0 and 1 are taken, so the search from 0 stops at 2. The counter stays on the number
    // just used and does not move on to 3.
    EXPECT_EQ(XOpenGLRenderManager::GetScreenshotCounter(), 2u);
    // The expected size is exact: 64 pixels of 3 bytes make rows of 192 bytes, a multiple of 4
    // that needs no padding, and 48 rows plus 54 header bytes give 9270.
    ASSERT_TRUE(std::filesystem::exists("Screen002.bmp"));
    // A 64 x 48 window as 24-bit rows.
    EXPECT_EQ(std::filesystem::file_size("Screen002.bmp"), 54u + 64u * 48u * 3u);
    // A name with a folder separator, a drive colon or just ".." is refused, so a named screenshot
    // cannot land outside the current folder.
    for (const char* pszName : {"../escape.bmp", "sub/shot.bmp", "C:shot.bmp", ".."})
        EXPECT_EQ(manager->SaveScreenshot(pszName, storage), E_INVALIDARG) << pszName;
    EXPECT_FALSE(std::filesystem::exists(folder.parent_path() / "escape.bmp"));
    std::filesystem::current_path(previous);
    std::filesystem::remove_all(folder);
}

}  // namespace
