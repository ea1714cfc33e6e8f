// The movie manager, player and black box: the quad scene under a custom instance, frames into a
// GL texture on a headless context, loops, play lists, failures, size changes and a render reset.
// Movies are made in code and written to a "data" drive of the test's own; they play in stepping
// mode, so nothing waits on wall time.
#include "MediaEngine.h"
#include "MovieTestSupport.h"
#include "../../XRm/tests/ResourceTestSupport.h"

#include "media/XAudioManager.h"
#include "media/XAudioUserStream.h"
#include "media/XMovieBlackBoxPC.h"
#include "media/XMovieManager.h"
#include "media/XMoviePlayer.h"
#include "media/XMovieRenderEventHandler.h"

#include "XRm/SceneScript.h"
#include "XRm/XCustomDescriptor.h"
#include "XRm/XCustomInstance.h"
#include "XRm/XGraphicalResourceManager.h"

#include "XS/XImage.h"
#include "XS/XInteriorNode.h"
#include "XS/XPsGeoSet.h"
#include "XS/XPsProg.h"
#include "XS/XPsShaderInstance.h"
#include "XS/XPsShape.h"
#include "XS/XPsTextureReference.h"
#include "XS/XRenderAttributes.h"
#include "XS/XShader.h"
#include "XS/XTextureMap.h"
#include "XS/XUniform.h"

#include "port/gl/GL.h"
#include "port/gl/Wgl.h"
#include "port/window/VideoBackend.h"
#include "port/window/Win32Window.h"

#include "app/IXResourceManagers.h"

#include "XBase/QelAssertCapture.h"
#include "XBase/XFileSystemStorage.h"
#include "XBase/XMultiStorage.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include <stdlib.h>

namespace {

using namespace MediaTest;

// A "data" drive on a new folder while it lives; movies are written under "Movies/".
class MovieDrive
{
public:
    // Puts a search storage in front of the default one and mounts the temporary folder in it as
    // "data". The previous storage is kept for the destructor to put back.
    MovieDrive() : m_pPrevious(GetDefaultFileSystemStorage())
    {
        // mkdtemp writes the folder's real name over the six X's, so it needs a buffer it may
        // change.
        std::string pattern = (std::filesystem::temp_directory_path() / "qel-moviesXXXXXX").string();
        if (::mkdtemp(pattern.data())) m_folder = pattern;
        // The previous storage goes inside the new one and stays its primary, so the engine keeps
        // the files it had; only the drive is added.
        m_pSearch->AddStorage(m_pPrevious);
        m_pSearch->SetPrimaryStorage(m_pPrevious);
        m_pSearch->MountDrive("data", m_folder.string().c_str(), nullptr);
        SetDefaultStorage(m_pSearch);
    }
    ~MovieDrive()
    {
        // The default storage is put back before the folder goes, so lookups no longer lead into
        // it when it is deleted.
        SetDefaultStorage(m_pPrevious);
        // The overload with an error code reports a failed delete without throwing, as a
        // destructor must not throw.
        std::error_code error;
        std::filesystem::remove_all(m_folder, error);
    }
    // A copy would put the storage back and delete the folder a second time.
    MovieDrive(const MovieDrive&) = delete;
    MovieDrive& operator=(const MovieDrive&) = delete;

    // "data:/Movies/<name>" plays the bytes.
    void Write(const std::string& name, const std::string& bytes) const
    {
        // The suffix is added here, so "Clip" becomes Movies/Clip.wmv while the tests play
        // "data:/Movies/Clip". The bytes are Matroska whatever the suffix says.
        const std::filesystem::path file = m_folder / "Movies" / (name + ".wmv");
        std::filesystem::create_directories(file.parent_path());
        // The temporary stream closes at the end of the statement, so the bytes are in the file
        // before a test plays it.
        std::ofstream(file, std::ios::binary) << bytes;
    }

private:
    QelPtr<IXStorage> m_pPrevious;
    QelPtr<XMultiStorage> m_pSearch{new XMultiStorage};
    std::filesystem::path m_folder;
};

// A window class needs a procedure; this one answers 0 to every message.
port::LRESULT MovieWindowProcedure(port::HWND, uint32_t, port::WPARAM, port::LPARAM)
{
    return 0;
}

// One headless GL context for the process, current on the test's thread.
void MakeMovieGlCurrent()
{
    // The static is set up on the first call only, and window and context then last until the
    // process ends. The order inside is fixed: the backend is chosen before any window is made,
    // and the pixel format is set before the context is created from the device context.
    static const auto s_gl = [] {
        port::SelectVideoBackend(port::VideoBackendKind::kHeadless);
        const port::WNDCLASSW windowClass = {port::CS_OWNDC, &MovieWindowProcedure, u"MovieTestWindow"};
        port::RegisterClassW(&windowClass);
        const port::HWND hWnd = port::CreateWindowExW(0, u"MovieTestWindow", u"", 0, 0, 0, 64, 48);
        const port::HDC hDC = port::GetDC(hWnd);
        port::SetPixelFormat(hDC, 1, nullptr);
        return std::pair{hDC, port::wglCreateContext(hDC)};
    }();
    // Outside the static, so every call makes the context current again on the calling thread.
    port::wglMakeCurrent(s_gl.first, s_gl.second);
}

// Gives 16 for every setting, whatever its name, so the resource manager depends on no
// configuration of the machine.
HRESULT AnswerSetting(const char*, int32_t* pnValue)
{
    *pnValue = 16;
    return S_OK;
}

// A colour per movie, so a test can tell which one the texture shows.
MovieTest::Painter Plain(MovieTest::Bgra colour)
{
    // The colour is captured by value because the painter is called after Plain has returned. It
    // ignores frame number and size, so every frame is the same.
    return [colour](uint32_t, uint32_t, uint32_t, std::vector<MovieTest::Bgra>& pixels) {
        std::fill(pixels.begin(), pixels.end(), colour);
    };
}

constexpr MovieTest::Bgra kGreen{0, 255, 0, 255};

// Brings up what a movie needs: a current GL context, a resource manager, a root instance for the
// quad and the movie manager that draws under it. Everything static that SetUp changes is put back
// in TearDown.
class MoviePlayerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        MakeMovieGlCurrent();
        // A null version string means no context is current, and no GL call after it would mean
        // anything.
        ASSERT_NE(glGetString(GL_VERSION), nullptr);
        // With no clock and stepping on, each Update brings the next frame, whatever time it is
        // given. The setting is static, so TearDown resets it.
        XMovieBlackBoxPC::SetPacing({nullptr, true});
        SceneScript::SetDiagnosticSink([](const char*) {});
        XGraphicalResourceManager::RegisterDescriptorPool(kRDT_Custom, XCustomDescriptor::GetPoolOperations());
        // The lookup is in place before the manager is made and initialised; the previous one is
        // kept for TearDown.
        m_OldLookup = XGraphicalResourceManager::SetSettingLookup(&AnswerSetting);
        resources = new XGraphicalResourceManager;
        cullSort = new XRmTest::CullSortDouble;
        ASSERT_EQ(resources->Initialise(cullSort), S_OK);
        SceneScript* pScript = new SceneScript(1280, 720);
        pScript->AddRef();
        ASSERT_EQ(pScript->Parse("Define Pass 'P' Using Canvas None {'A'}"), S_OK);
        resources->SetSceneScript(pScript);
        pScript->Release();
        root = MakeRoot(static_cast<XNode*>(static_cast<XInteriorNode*>(New<XInteriorNode>())));
        ASSERT_TRUE(root);
        manager = Manager();
        ASSERT_TRUE(manager);
        // The casts choose the IXUnknown reached through IXResourceInstance, the resource side of
        // the instance.
        manager->Initialise(static_cast<IXUnknown*>(static_cast<IXResourceInstance*>(static_cast<XCustomInstance*>(root))));
    }

    void TearDown() override
    {
        // TearDown also runs after a failed assertion in SetUp, when there may be no manager yet.
        if (manager) {
            // Qelmo outlives the test, so the manager is revoked there before the fixture lets go
            // of it.
            Qelmo::Get()->RevokeInstance(CLSID_XMovieManager, static_cast<IXMovieManager*>(static_cast<XMovieManager*>(manager)));
            manager = nullptr;
        }
        // The order runs from user to owner: the instance goes before the descriptors it was made
        // from, and those before the resource manager shuts down.
        root = nullptr;
        descriptors.clear();
        resources->Shutdown();
        resources = nullptr;
        XGraphicalResourceManager::SetSettingLookup(m_OldLookup);
        SceneScript::SetDiagnosticSink(nullptr);
        XMovieBlackBoxPC::SetPacing({});
    }

    // CreateInstance hands out a reference, which pHeld takes over. The returned pointer adds its
    // own before pHeld gives that one up, and a failed creation comes back as null.
    static QelPtr<XMovieManager> Manager()
    {
        IXMovieManager* pMade = nullptr;
        Qelmo::Get()->CreateInstance(CLSID_XMovieManager, IID_IXMovieManager, reinterpret_cast<void**>(&pMade));
        QelPtr<IXMovieManager> pHeld;
        pHeld.Attach(pMade);
        return static_cast<XMovieManager*>(pMade);
    }

    // A custom instance whose own copy of the node is the movie's scene node.
    QelPtr<XCustomInstance> MakeRoot(XNode* pNode)
    {
        QelPtr<XCustomDescriptor> pDescriptor = new XCustomDescriptor;
        pDescriptor->SetResourceId("MovieInstance");
        // With this flag the instance gets a copy, so the quad is hung under that copy and not
        // under pNode. Tests must reach the node through SceneNode or GetChild.
        pDescriptor->SetFlags(XCustomDescriptor::kCustomFlagsOwnCopy);
        pDescriptor->SetGraphNode(pNode);
        pDescriptor->Load();
        QelPtr<IXResourceInstance> pInstance;
        if (XFAILED(pDescriptor->CreateInstance(pInstance, "P:A", false))) return nullptr;
        // The descriptor is kept beside the instance until TearDown, which drops it after the
        // root.
        descriptors.push_back(pDescriptor);
        return QelDynamicCast<XCustomInstance>(static_cast<XResourceInstance*>(static_cast<IXResourceInstance*>(pInstance)));
    }

    XMoviePlayer* Player() const { return manager->GetPlayer(); }
    // Looked up anew at each call; null when the instance's node is missing or is no interior
    // node.
    XInteriorNode* SceneNode() const { return QelDynamicCast<XInteriorNode>(root->GetChild()); }

    // Updates until the manager stops or the count runs out; the updates that answered playing.
    int RunToEnd(int nMost = 200)
    {
        int n = 0;
        for (; n < nMost && manager->IsPlaying(); ++n) manager->Update(33);
        return manager->IsPlaying() ? n : n - 1;
    }

    // The texture's level 0 as BGRA rows, bottom row first.
    std::vector<uint8_t> TexturePixels(GLint* pnWidth = nullptr, GLint* pnHeight = nullptr) const
    {
        GLint nWidth = 0, nHeight = 0;
        // Reads back from GL itself, so it shows what was really uploaded and not what the image
        // object says of itself. A movie must have been played first, since the player's texture
        // map is used unchecked.
        glBindTexture(GL_TEXTURE_2D, Player()->GetTextureMap()->GetApiHandle());
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &nWidth);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &nHeight);
        std::vector<uint8_t> pixels(size_t(nWidth) * nHeight * 4);
        glPixelStorei(GL_PACK_ALIGNMENT, 4);
        // An undefined level has size 0 and gives an empty vector; callers check size or emptiness
        // before they index it.
        if (!pixels.empty()) glGetTexImage(GL_TEXTURE_2D, 0, GL_BGRA, GL_UNSIGNED_BYTE, pixels.data());
        glBindTexture(GL_TEXTURE_2D, 0);
        if (pnWidth) *pnWidth = nWidth;
        if (pnHeight) *pnHeight = nHeight;
        return pixels;
    }

    // Declared first and so destroyed last: the drive stays mounted until the other members are
    // gone.
    MovieDrive drive;
    QelPtr<XGraphicalResourceManager> resources;
    QelPtr<XRmTest::CullSortDouble> cullSort;
    std::vector<QelPtr<XCustomDescriptor>> descriptors;
    QelPtr<XCustomInstance> root;
    QelPtr<XMovieManager> manager;
    XGraphicalResourceManager::SettingLookup m_OldLookup = nullptr;
    // Collects the engine's assertion reports, so tests can count them and look for their text;
    // Clear starts a new count.
    QelAssertCapture asserts;
};

// ---- The scene ---------------------------------------------------------------------------------

TEST_F(MoviePlayerTest, PlayHangsOneTexturedQuadUnderTheRootAndASecondPlayReplacesIt)
{
    EXPECT_FALSE(root->GetVisible());
    // Neither movie exists, which is enough here: the scene is built from the size given to Play,
    // not from a decoded frame. The second size, 320 x 240, is the one the image must show.
    manager->Play("data:/Movies/Missing", 640, 360, 1.0f);
    manager->Play("data:/Movies/Missing", 320, 240, 1.0f);
    // Still one child after two plays, so the second quad took the first one's place.
    ASSERT_EQ(SceneNode()->GetChildCount(), 1u);
    auto* pShape = QelDynamicCast<XPsShape>(SceneNode()->GetChild(0));
    ASSERT_TRUE(pShape);
    auto* pShader = QelDynamicCast<XPsShaderInstance>(pShape->GetShader());
    ASSERT_TRUE(pShader);
    XPsShaderPrototype* pPrototype = pShader->GetPrototype();
    ASSERT_TRUE(pPrototype);
    const int32_t nDepth = XShader::FindAttribute(pShader, &XDepthTest::c_class);
    const int32_t nDepthWrite = XShader::FindAttribute(pShader, &XZBufferWriteEnable::c_class);
    // An attribute that is not found gives a negative index, which must not reach the casts to
    // unsigned below.
    ASSERT_TRUE(nDepth >= 0 && nDepthWrite >= 0);
    auto* pDepth = QelDynamicCast<XDepthTest>(pShader->GetShaderAttribute(static_cast<uint32_t>(nDepth)));
    auto* pDepthWrite = QelDynamicCast<XZBufferWriteEnable>(pShader->GetShaderAttribute(static_cast<uint32_t>(nDepthWrite)));
    ASSERT_TRUE(pDepth && pDepthWrite);
    auto* pQuad = QelDynamicCast<XPsGeoSet>(pShape->GetGeometry());
    ASSERT_TRUE(pQuad);
    ASSERT_EQ(pShader->GetTextureCount(), 1u);
    ASSERT_EQ(pShader->GetUniformCount(), 1u);
    XImage* pImage = Player()->GetImage();

    // Everything is turned into text so that one loop can compare it and name each fact that
    // differs. The depth line "0, always, 0" means no depth test and no depth write: the quad
    // covers what was drawn before and leaves the depth buffer alone.
    const struct
    {
        const char* what;
        std::string value;
        std::string expected;
    } facts[] = {
        {"shape", pShape->GetName().CStr(), "MoviePlayer"},
        {"shader", pShader->GetName().CStr(), "MoviePlayer:Shader"},
        {"programs", std::to_string(pPrototype->GetProgramCount()) + " " + pPrototype->GetProgram(0)->GetName().CStr() + " " +
                         pPrototype->GetProgram(1)->GetName().CStr(),
         "2 Root.Movie.Frag Root.Movie.Vert"},
        {"depth", std::to_string(pDepth->GetEnable()) + " " + std::to_string(pDepth->GetCompareFunction()) + " " +
                      std::to_string(pDepthWrite->GetEnable()),
         "0 " + std::to_string(kCompareFunctionAlways) + " 0"},
        {"texture", pShader->GetTexture(0)->GetPsParameterName().CStr(), "VideoTexture0"},
        {"texture map", std::to_string(pShader->GetTexture(0)->GetTextureMap() == Player()->GetTextureMap()), "1"},
        {"uniform", pShader->GetUniform(0)->GetContents()->GetName().CStr(), "ModelViewProj"},
        {"image", std::string(pImage->GetImageName().CStr()) + " " + std::to_string(pImage->GetWidth()) + "x" +
                      std::to_string(pImage->GetHeight()) + " " + std::to_string(pImage->GetFormat()),
         "VideoImage0 320x240 " + std::to_string(kImageFormat_A8R8G8B8)},
        {"quad", std::to_string(pQuad->GetType()) + " " + std::to_string(pQuad->GetPrimitiveCount()) + " " +
                     std::to_string(pQuad->GetVertexDataCount()),
         std::to_string(XPsGeoSet::kPsGeoType_Quads) + " 1 2"},
    };
    for (const auto& fact : facts) EXPECT_EQ(fact.value, fact.expected) << fact.what;

    // A square of side 1 around the origin, counter-clockwise from the top right. Its top right
    // corner has texture coordinate (1, 1) and its bottom left (0, 0), so v grows upwards, which
    // fits a texture whose first row is the picture's bottom.
    const struct
    {
        const char* name;
        PsVertexStreamUsageEnum eUsage;
        int32_t nDimensions;
        std::vector<float> values;
    } streams[] = {
        {"INvert.position", kPsVertexStreamUsage_Position, 3, {0.5f, 0.5f, 0, -0.5f, 0.5f, 0, -0.5f, -0.5f, 0, 0.5f, -0.5f, 0}},
        {"INvert.texCoord", kPsVertexStreamUsage_TexCoord0, 2, {1, 1, 0, 1, 0, 0, 1, 0}},
    };
    for (uint32_t i = 0; i < 2; ++i) {
        XPsVertexDataSet* pStream = pQuad->GetVertexData(i);
        SCOPED_TRACE(streams[i].name);
        EXPECT_STREQ(pStream->GetPsParameterName().CStr(), streams[i].name);
        EXPECT_EQ(pStream->GetUsageType(), streams[i].eUsage);
        EXPECT_EQ(pStream->GetDimensions(), streams[i].nDimensions);
        EXPECT_EQ(pStream->GetElementCount(), 4);
        uint32_t nBytes = 0;
        const auto* pValues = reinterpret_cast<const float*>(pStream->GetData(&nBytes));
        // The vector's length comes from the stream's own byte count: 48 bytes give 12 floats for
        // the positions, 32 give 8 for the texture coordinates. Missing or extra values therefore
        // fail too.
        EXPECT_EQ(std::vector<float>(pValues, pValues + nBytes / sizeof(float)), streams[i].values);
    }
}

TEST_F(MoviePlayerTest, ARootWithoutAnInteriorSceneNodeIsReportedAndGetsNoQuad)
{
    // The reports are the text of the failed conditions, so they have to follow the wording of the
    // code that asserts them.
    const struct
    {
        const char* what;
        QelPtr<XNode> node;
        const char* report;
    } cases[] = {
        {"no node", nullptr, "pCtr != 0"},
        {"a leaf", QelPtr<XNode>(static_cast<XPsShape*>(New<XPsShape>())), "pObj->GetClass()->IsKindOf(&T::c_class)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QelPtr<XCustomInstance> other = MakeRoot(c.node);
        ASSERT_TRUE(other);
        // Replaces the root SetUp gave the manager; the plays below look for their scene node
        // under this one.
        manager->Initialise(static_cast<IXUnknown*>(static_cast<IXResourceInstance*>(static_cast<XCustomInstance*>(other))));
        // Cleared after the set-up, so that the single report expected comes from Play.
        asserts.Clear();
        manager->Play("data:/Movies/Missing", 64, 48, 1.0f);
        EXPECT_EQ(asserts.Count(), 1u);
        EXPECT_TRUE(asserts.Saw(c.report));
        // With no node the first half is already false; the leaf case checks that its child is no
        // interior node a quad could hang under.
        EXPECT_FALSE(c.node && QelDynamicCast<XInteriorNode>(other->GetChild()));
    }
}

// ---- Playback ----------------------------------------------------------------------------------

TEST_F(MoviePlayerTest, AMoviePlaysItsFramesIntoTheTextureThroughOneBufferAndEnds)
{
    drive.Write("Clip", MovieTest::MakeMovie(64, 48, 25));
    // The first option lets the movie be skipped, which CanSkip confirms below; the second, off
    // here, makes it loop.
    manager->SetOptions(1, 0);
    manager->Play("data:/Movies/Clip", 640, 360, 1.0f);
    ASSERT_TRUE(manager->IsPlaying());
    // The movie's own size replaces the 640 x 360 asked for, and does so in Play, before any
    // update.
    EXPECT_EQ(Player()->GetImage()->GetWidth(), 64);
    EXPECT_EQ(Player()->GetImage()->GetHeight(), 48);

    manager->Update(33);
    ASSERT_TRUE(manager->IsPlaying());
    XMovieBlackBoxPC* pBlackBox = Player()->GetBlackBox();
    ASSERT_TRUE(pBlackBox);
    EXPECT_TRUE(root->GetVisible());
    EXPECT_NE(pBlackBox->GetPixelBuffer(), 0u);
    // One frame of 64 x 48 pixels at four bytes each.
    EXPECT_EQ(pBlackBox->GetPixelBufferBytes(), 12288u);
    // The renderer must not define the storage again, empty, at its next draw.
    EXPECT_FALSE(Player()->GetImage()->IsChanged());
    GLint nWidth = 0, nHeight = 0;
    std::vector<uint8_t> pixels = TexturePixels(&nWidth, &nHeight);
    ASSERT_EQ(nWidth, 64);
    ASSERT_EQ(nHeight, 48);
    // Bottom-up rows: the painted top (red) is the texture's last row.
    EXPECT_TRUE(MovieTest::Near(&pixels[(2 * 64 + 10) * 4], MovieTest::kBlue));
    // Rows 2 and 45 lie well inside the two halves, away from the edge at row 24 where the codec
    // blends the colours.
    EXPECT_TRUE(MovieTest::Near(&pixels[(45 * 64 + 10) * 4], MovieTest::kRed));

    // Both names are kept to show that the later frames go through the same texture and the same
    // buffer.
    const uint32_t uTexture = Player()->GetTextureMap()->GetApiHandle();
    const uint32_t uBuffer = pBlackBox->GetPixelBuffer();
    // The first frame was shown above, so these 24 updates bring the rest, and the movie still
    // counts as playing on its last one.
    for (int n = 1; n < 25; ++n) {
        manager->Update(33);
        ASSERT_TRUE(manager->IsPlaying()) << n;
        ASSERT_EQ(pBlackBox->GetPixelBuffer(), uBuffer);
    }
    EXPECT_EQ(Player()->GetTextureMap()->GetApiHandle(), uTexture);
    pixels = TexturePixels();
    EXPECT_TRUE(MovieTest::Near(&pixels[(45 * 64 + 10) * 4], MovieTest::kRed));
    EXPECT_TRUE(manager->CanSkip());

    // The update after the last frame ends it: the black box closes, the root hides.
    manager->Update(33);
    EXPECT_FALSE(manager->IsPlaying());
    EXPECT_EQ(Player()->GetBlackBox(), nullptr);
    EXPECT_FALSE(root->GetVisible());
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    // A whole movie from start to end raises no assertion.
    EXPECT_EQ(asserts.Count(), 0u);
}

TEST_F(MoviePlayerTest, ALoopingMovieStartsAgainAndKeepsPlaying)
{
    drive.Write("Short", MovieTest::MakeMovie(16, 16, 3));
    // Loop on and skipping off, the reverse of the test before.
    manager->SetOptions(0, 1);
    manager->Play("data:/Movies/Short", 16, 16, 1.0f);
    EXPECT_FALSE(manager->CanSkip());
    std::vector<uint32_t> times;
    for (int n = 0; n < 10; ++n) {
        manager->Update(33);
        ASSERT_TRUE(manager->IsPlaying()) << n;
        times.push_back(Player()->GetBlackBox()->GetDecoder()->GetLastFrameTimeMs());
    }
    // Frame 0 comes in the very update after the one at 80 ms, so a loop costs no empty update:
    // three rounds of three and the first frame of a fourth.
    EXPECT_EQ(times, (std::vector<uint32_t>{0, 40, 80, 0, 40, 80, 0, 40, 80, 0}));
}

// The names are copied: the caller's array is gone before the list advances.
TEST_F(MoviePlayerTest, PlayListsPlayTheirEntriesInOrderAndLoopAsTheListSays)
{
    for (const char* pszName : {"A", "B", "C"}) drive.Write(pszName, MovieTest::MakeMovie(16, 16, 2));
    // Each movie has two frames. The first entry takes two updates; each later one takes three, as
    // the update that finds the old entry finished only moves on to the next. A single looping
    // entry never moves, and a missing entry counts as current for one update before the list
    // ends.
    const struct
    {
        const char* what;
        std::vector<std::string> names;
        bool bLoop;
        std::vector<int32_t> entries;  // the entry of each update that answered playing
        bool bPlayingAfter;
    } cases[] = {
        {"three", {"A", "B", "C"}, false, {0, 0, 1, 1, 1, 2, 2, 2}, false},
        {"three, looping", {"A", "B", "C"}, true, {0, 0, 1, 1, 1, 2, 2, 2, 0, 0, 0, 1}, true},
        {"one, looping", {"A"}, true, {0, 0, 0, 0, 0, 0}, true},
        {"a missing entry ends the list", {"A", "Missing", "C"}, false, {0, 0, 1}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        {
            std::vector<std::string> paths;
            for (const std::string& name : c.names) paths.push_back("data:/Movies/" + name);
            std::vector<const char*> pointers;
            // Taken by reference, since the pointers must lead into the strings in paths, which
            // does not grow after this.
            for (std::string& path : paths) pointers.push_back(path.c_str());
            manager->SetOptions(0, c.bLoop ? 1 : 0);
            manager->PlayList(static_cast<uint32_t>(pointers.size()), pointers.data(), 16, 16, 1.0f);
            // Overwrites the names in place at the same length, so a list that had kept the
            // pointers would look for files named with hashes.
            for (std::string& path : paths) path.assign(path.size(), '#');
        }
        std::vector<int32_t> entries;
        // One update for each expected entry; a list that stops early gives a shorter result and
        // fails the comparison.
        for (size_t n = 0; n < c.entries.size(); ++n) {
            manager->Update(33);
            if (manager->IsPlaying()) entries.push_back(Player()->GetCurrentIndex());
        }
        // A list that ends is still playing on its last entry; the update after that notices the
        // end.
        if (!c.bPlayingAfter) manager->Update(33);
        EXPECT_EQ(entries, c.entries);
        EXPECT_EQ(manager->IsPlaying(), c.bPlayingAfter);
        manager->Stop();
    }
}

// The volume 0 given to PlayList holds for entry 0 alone, and entry 1 sounds at full volume. The
// test starts an audio manager of its own, because the fixture has none.
TEST_F(MoviePlayerTest, AMovieSoundsThroughTheFrontendCategoryAndAMutedListMutesItsFirstEntryOnly)
{
    IXAudioManager* pMade = nullptr;
    Qelmo::Get()->CreateInstance(CLSID_XAudioManager, IID_IXAudioManager, reinterpret_cast<void**>(&pMade));
    QelPtr<IXAudioManager> audio;
    audio.Attach(pMade);
    ASSERT_TRUE(audio);
    audio->Initialise();
    ASSERT_EQ(audio->StartUp(), S_OK);
    // One second of stereo: 22050 sample frames of two samples each.
    MovieTest::Sound sound{22050, 2, std::vector<int16_t>(22050 * 2, 1000)};
    for (const char* pszName : {"Loud", "Next"}) drive.Write(pszName, MovieTest::MakeMovie(16, 16, 4, 25, MovieTest::RedOverBlue, sound));
    const char* const names[] = {"data:/Movies/Loud", "data:/Movies/Next"};
    manager->PlayList(2, names, 16, 16, 0.0f);

    std::vector<std::pair<int32_t, float>> heard;
    for (int n = 0; n < 8 && manager->IsPlaying(); ++n) {
        manager->Update(33);
        // The mixer takes what the movie wrote (QEL_AUDIO=wav:<file> keeps it to listen to).
        audio->Update(33);
        const XMovieBlackBoxPC* pBlackBox = Player()->GetBlackBox();
        const XAudioUserStream* pStream = pBlackBox ? pBlackBox->GetSoundStream() : nullptr;
        // There is no stream while no movie is open, as in the update that moves from one entry to
        // the next.
        if (!pStream) continue;
        EXPECT_EQ(pStream->GetCategory(), uint32_t{kAudioCategory_Frontend});
        EXPECT_EQ(pStream->GetSampleRate(), 22050u);
        // Notes the volume once for each entry, when its stream is first seen.
        if (heard.empty() || heard.back().first != Player()->GetCurrentIndex())
            heard.emplace_back(Player()->GetCurrentIndex(), pStream->GetVolume());
    }
    EXPECT_EQ(heard, (std::vector<std::pair<int32_t, float>>{{0, 0.0f}, {1, 1.0f}}));
    // The movie stops before the audio manager shuts down, because its sound stream plays through
    // that manager. The fixture revokes only the movie manager, so the audio manager is revoked
    // here.
    manager->Stop();
    audio->Shutdown();
    Qelmo::Get()->RevokeInstance(CLSID_XAudioManager, audio);
}

// With the engine's clock held still, the sound alone carries a heard movie to its end, and the
// picture is never more than a frame ahead of what the mixer has played.
TEST_F(MoviePlayerTest, AHeardMovieKeepsItsPictureWithItsSound)
{
    IXAudioManager* pMade = nullptr;
    Qelmo::Get()->CreateInstance(CLSID_XAudioManager, IID_IXAudioManager, reinterpret_cast<void**>(&pMade));
    QelPtr<IXAudioManager> audio;
    audio.Attach(pMade);
    ASSERT_TRUE(audio);
    audio->Initialise();
    ASSERT_EQ(audio->StartUp(), S_OK);
    // Takes the place of the fixture's stepping mode and comes before Play: the decoder now runs
    // on its own thread, and the clock stays at 1000.
    XMovieBlackBoxPC::SetPacing({[] { return 1000u; }, false});
    MovieTest::Sound sound{22050, 2, std::vector<int16_t>(22050 * 2, 1000)};
    drive.Write("Heard", MovieTest::MakeMovie(16, 16, 25, 25, MovieTest::RedOverBlue, sound));
    manager->Play("data:/Movies/Heard", 16, 16, 1.0f);
    manager->Update(33);
    const XMovieBlackBoxPC* pBlackBox = Player()->GetBlackBox();
    ASSERT_TRUE(pBlackBox && pBlackBox->GetSoundStream());
    // Decoder and stream belong to the black box, which goes when the movie ends. The loop below
    // tests IsPlaying before each use of them.
    const XMovieDecoder* pDecoder = pBlackBox->GetDecoder();
    const XAudioUserStream* pStream = pBlackBox->GetSoundStream();

    // Conditions, never times, are waited for: the decoding thread has written sound to mix, and
    // its picture has caught up with what was heard.
    const auto waitFor = [&](auto condition) {
        // Gives up after 10000 sleeps of 1 ms or more, so a hang becomes a failure, and stops as
        // soon as the decoder is finished, when a condition may never come true.
        for (int nWait = 0; nWait < 10000 && !pDecoder->IsFinished() && !condition(); ++nWait)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    };
    int nMixes = 0;
    for (; nMixes < 200 && manager->IsPlaying(); ++nMixes) {
        waitFor([&] { return pStream->GetQueuedFrames() > 1; });
        // 20 ms of mixing plays up to 441 sample frames, and 441 x 1000 / 22050 is 20 ms heard.
        audio->Update(20);
        const uint32_t uHeardMs = static_cast<uint32_t>(pStream->GetPlayedFrames() * 1000 / 22050);
        // This wait covers a late picture and the check after it an early one; together they hold
        // the picture within one 40 ms frame of the sound.
        waitFor([&] { return pDecoder->GetLastFrameTimeMs() + 40 >= uHeardMs; });
        EXPECT_LE(pDecoder->GetLastFrameTimeMs(), uHeardMs + 40) << "mix " << nMixes;
        manager->Update(33);
    }
    EXPECT_FALSE(manager->IsPlaying()) << "the sound ended the movie";
    // 1000 ms / 20 ms is 50 mixes; 45 leaves room for the ends of the movie.
    EXPECT_GE(nMixes, 45) << "a second of sound takes about fifty mixes of 20 ms";
    manager->Stop();
    audio->Shutdown();
    Qelmo::Get()->RevokeInstance(CLSID_XAudioManager, audio);
}

// ---- Failures ----------------------------------------------------------------------------------

TEST_F(MoviePlayerTest, AMovieThatDoesNotOpenPlaysUntilTheNextUpdateAndNothingElseHappens)
{
    // Good exists, so the case that goes up and back into Movies would find a real movie if its
    // path were simply resolved.
    drive.Write("Broken", "not a movie at all, only some bytes in a file that claims to be one");
    drive.Write("Good", MovieTest::MakeMovie(16, 16, 2));
    // A file that is missing or cannot be decoded is an ordinary failure and raises no report. A
    // path outside data:/Movies, with a step up or a second drive in it, or empty or null, raises
    // one.
    const struct
    {
        const char* what;
        const char* name;
        size_t uReports;
    } cases[] = {
        {"missing", "data:/Movies/Missing", 0},
        {"no movie", "data:/Movies/Broken", 0},
        {"up and out", "data:/Movies/../Movies/Good", 1},
        {"another folder", "data:/Other/Good", 1},
        {"another drive", "c:/Movies/Good", 1},
        {"a drive inside", "data:/Movies/c:/Good", 1},
        {"empty", "", 1},
        {"null", nullptr, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        asserts.Clear();
        manager->Play(c.name, 16, 16, 1.0f);
        // Play does not answer a failure: the manager counts as playing with no black box until
        // the next update ends it.
        EXPECT_TRUE(manager->IsPlaying());
        EXPECT_EQ(Player()->GetBlackBox(), nullptr);
        manager->Update(33);
        EXPECT_FALSE(manager->IsPlaying());
        EXPECT_EQ(asserts.Count(), c.uReports);
    }

    // A list of none plays nothing; stopping twice is harmless.
    asserts.Clear();
    // An empty list raises one report, and the next update leaves the manager idle.
    manager->PlayList(0, nullptr, 16, 16, 1.0f);
    EXPECT_EQ(asserts.Count(), 1u);
    manager->Update(33);
    EXPECT_FALSE(manager->IsPlaying());
    manager->Stop();
    manager->Stop();
    EXPECT_FALSE(manager->IsPlaying());
}

TEST_F(MoviePlayerTest, MoviesSwitchedOffMakeNoDecoder)
{
    // The movie is a good one, so the missing black box can only come from the switch.
    drive.Write("Good", MovieTest::MakeMovie(16, 16, 2));
    ::setenv("QEL_MOVIES", "none", 1);
    // The variable is set for this call alone, so the test needs Play itself to read it, and it
    // does not leak into later tests.
    manager->Play("data:/Movies/Good", 16, 16, 1.0f);
    ::unsetenv("QEL_MOVIES");
    EXPECT_EQ(Player()->GetBlackBox(), nullptr);
    manager->Update(33);
    EXPECT_FALSE(manager->IsPlaying());
}

// ---- Sizes and resets --------------------------------------------------------------------------

TEST_F(MoviePlayerTest, ASmallerMovieAfterALargerOneResizesTheImageTextureAndBuffer)
{
    drive.Write("Large", MovieTest::MakeMovie(64, 48, 2));
    drive.Write("Small", MovieTest::MakeMovie(32, 16, 2, 25, Plain(kGreen)));
    manager->Play("data:/Movies/Large", 64, 48, 1.0f);
    manager->Update(33);
    // 64 x 48 x 4 = 12288 bytes, against the 2048 the smaller movie needs below.
    ASSERT_EQ(Player()->GetBlackBox()->GetPixelBufferBytes(), 64u * 48 * 4);

    // Played without a Stop between, and again asked for at 64 x 48; the movie's own 32 x 16 must
    // win.
    manager->Play("data:/Movies/Small", 64, 48, 1.0f);
    EXPECT_EQ(Player()->GetImage()->GetWidth(), 32);
    EXPECT_EQ(Player()->GetImage()->GetHeight(), 16);
    manager->Update(33);
    EXPECT_EQ(Player()->GetBlackBox()->GetPixelBufferBytes(), 32u * 16 * 4);
    GLint nWidth = 0, nHeight = 0;
    const std::vector<uint8_t> pixels = TexturePixels(&nWidth, &nHeight);
    EXPECT_EQ(nWidth, 32);
    EXPECT_EQ(nHeight, 16);
    ASSERT_FALSE(pixels.empty());
    // The middle pixel, at byte (8 x 32 + 16) x 4 = 1088. The larger movie is red over blue, so
    // green can only come from the new one.
    EXPECT_TRUE(MovieTest::Near(&pixels[(8 * 32 + 16) * 4], kGreen));
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(MoviePlayerTest, ARenderResetLetsTheBufferGoAndTheNextFrameMakesItAgain)
{
    drive.Write("Clip", MovieTest::MakeMovie(16, 16, 5));
    manager->Play("data:/Movies/Clip", 16, 16, 1.0f);
    manager->Update(33);
    XMovieBlackBoxPC* pBlackBox = Player()->GetBlackBox();
    ASSERT_NE(pBlackBox->GetPixelBuffer(), 0u);
    MovieRenderEventHandler* pHandler = pBlackBox->GetRenderEventHandler();
    // Starts as its own address, a value that is not null, so the check below proves that
    // QueryInterface cleared it.
    void* pInterface = &pInterface;
    EXPECT_EQ(pHandler->QueryInterface(IID_IXRenderEventHandler, &pInterface), E_NOTIMPL);
    EXPECT_EQ(pInterface, nullptr);
    // The buffer is given up before the renderer resets, and its name reads 0 until a frame needs
    // it again. The movie itself stays open.
    EXPECT_EQ(pHandler->OnPreReset(nullptr), 0);
    EXPECT_EQ(pBlackBox->GetPixelBuffer(), 0u);
    // The same black box goes on with the next frame and makes a buffer of the full 1024 bytes.
    manager->Update(33);
    EXPECT_NE(pBlackBox->GetPixelBuffer(), 0u);
    EXPECT_EQ(pBlackBox->GetPixelBufferBytes(), 16u * 16 * 4);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

}  // namespace
