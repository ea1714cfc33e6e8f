// The screen with its display modes and pixel formats, the render surface, and the renderer's
// classes made by class id.
#include "OglTestSupport.h"

#include "xsogl/IXOglRenderTarget.h"
#include "xsogl/XOglApiResourceManager.h"
#include "xsogl/XSOglClassIds.h"
#include "xsogl/XSOglLibrary.h"

#include "port/window/HeadlessVideoBackend.h"

#include "XBase/QelClass.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {


// The tests set up a headless display, ask the screen, its modes and its pixel formats what they
// report, and compare that with what the display was told to say. The screen hands out arrays of
// untyped elements, and this helper fetches the wanted interface from one of them. The pointer it
// returns is borrowed: it is good only while the array lives, and null if the element lacks the
// interface. The headless display is shared by the whole process, so the fixture resets it before
// and after each test. The render surface and the class list are tested without that fixture.
template <class I>
I* Element(QelRefArray& array, uint32_t uIndex, const GUID& iid)
{
    I* pInterface = nullptr;
    if (XFAILED(array[uIndex]->QueryInterface(iid, reinterpret_cast<void**>(&pInterface)))) return nullptr;
    pInterface->Release();  // the array keeps the element
    return pInterface;
}

class ScreenTest : public ::testing::Test
{
protected:
    // The reset comes before the screen is made, so a list or an answer left by another test
    // cannot reach it. The screen reads modes only when first asked, so a test may still change
    // the list after this.
    void SetUp() override
    {
        port::ResetHeadlessDisplay();
        m_pScreen = QelCreateInstance<IXOglScreen>(CLSID_XOglScreen, IID_IXOglScreen);
        ASSERT_NE(m_pScreen, nullptr);
    }

    void TearDown() override { port::ResetHeadlessDisplay(); }

    QelPtr<IXOglScreen> m_pScreen;
};

TEST_F(ScreenTest, DisplayModesAreReadOnceFromTheDisplay)
{
    uint32_t nCount = 0;
    QelRefArray* pModes = m_pScreen->GetDisplayModes(&nCount);
    ASSERT_EQ(nCount, 4u);
    // Index 1 is the second of the four default modes, 1024 x 768.
    IXOglDisplayMode* pMode = Element<IXOglDisplayMode>(*pModes, 1, IID_IXOglDisplayMode);
    ASSERT_NE(pMode, nullptr);
    uint32_t uWidth = 0;
    uint32_t uHeight = 0;
    EXPECT_EQ(pMode->GetSize(&uWidth, &uHeight), S_OK);
    EXPECT_EQ(uWidth, 1024u);
    EXPECT_EQ(uHeight, 768u);
    EXPECT_EQ(pMode->GetBitsPerPixel(), 32u);
    EXPECT_EQ(pMode->GetRefreshRate(), 60u);
    EXPECT_EQ(pMode->GetKind(), 2u);

    port::DEVMODEW devMode = {};
    EXPECT_EQ(pMode->GetDevMode(&devMode), &devMode);
    EXPECT_EQ(devMode.dmSize, port::kDevModeSize);
    EXPECT_EQ(devMode.dmPelsWidth, 1024u);
    EXPECT_EQ(pMode->GetDevMode(nullptr), nullptr) << "reported, nothing written";

    // The display's list changes; the screen keeps what it read.
    port::SetHeadlessDisplayModes({{640, 480, 16, 75}});
    uint32_t nAgain = 0;
    // The same array and the count 4 come back although the display now lists a single mode.
    // Element pointers taken earlier therefore stay valid as long as the screen does.
    EXPECT_EQ(m_pScreen->GetDisplayModes(&nAgain), pModes);
    EXPECT_EQ(nAgain, 4u);
    EXPECT_EQ(m_pScreen->GetDisplayModes(nullptr), pModes) << "a null count is reported and not written";
}

TEST_F(ScreenTest, NoMoreThanTenThousandModesAreRead)
{
    // The list has to be set before the first GetDisplayModes call, because a screen that has read
    // its modes does not read them again. All 10005 entries are equal, so the 10000 counted also
    // shows that duplicates are not merged.
    port::SetHeadlessDisplayModes(std::vector<port::DisplayModeInfo>(10005, {800, 600, 32, 60}));
    uint32_t nCount = 0;
    m_pScreen->GetDisplayModes(&nCount);
    EXPECT_EQ(nCount, 10000u);
}

TEST_F(ScreenTest, DisplayChangesAnswerWhatTheDisplaySays)
{
    uint32_t nCount = 0;
    QelRefArray* pModes = m_pScreen->GetDisplayModes(&nCount);
    // Borrowed from the screen's array, so it survives the display resets in the loop below.
    auto* pMode = Element<IXDisplayMode>(*pModes, 2, IID_IXDisplayMode);
    const struct
    {
        port::LONG nAnswer;
        HRESULT hrExpected;
        size_t nChanges;  // a restart-needing mode is undone at once
    } cases[] = {
        {port::DISP_CHANGE_SUCCESSFUL, S_OK, 1},
        {port::DISP_CHANGE_RESTART, E_FAIL, 2},
        {port::DISP_CHANGE_BADMODE, E_FAIL, 1},
    };
    for (const auto& c : cases) {
        // The reset empties the list of recorded changes, so each case counts from zero. It has to
        // come before the answer is set, since it also puts the answer back to success.
        port::ResetHeadlessDisplay();
        port::SetHeadlessDisplayChangeAnswer(c.nAnswer);
        EXPECT_EQ(m_pScreen->SetDisplayMode(pMode, 0), c.hrExpected) << c.nAnswer;
        const auto& changes = port::GetHeadlessDisplayChanges();
        ASSERT_EQ(changes.size(), c.nChanges) << c.nAnswer;
        EXPECT_FALSE(changes[0].bRestore);
        EXPECT_EQ(changes[0].mode.uWidth, 1280u);
        EXPECT_EQ(changes[0].mode.uHeight, 720u);
        EXPECT_EQ(changes[0].dwFlags, port::CDS_FULLSCREEN);
        // For the restart answer the screen has made two calls: the change itself and then a
        // restore, so the display is not left waiting for a restart.
        if (c.nChanges == 2) {
            EXPECT_TRUE(changes[1].bRestore);
        }
    }
    port::ResetHeadlessDisplay();
    // The reset just above has replaced the last case's refusal, so the restore succeeds until a
    // failing answer is set again.
    EXPECT_EQ(m_pScreen->RestoreDisplayMode(), S_OK);
    port::SetHeadlessDisplayChangeAnswer(port::DISP_CHANGE_FAILED);
    EXPECT_EQ(m_pScreen->RestoreDisplayMode(), E_FAIL);
    EXPECT_EQ(m_pScreen->SetDisplayMode(nullptr, 0), E_FAIL);
}

TEST_F(ScreenTest, SizeAndPixelFormatsComeFromTheDeviceContext)
{
    uint32_t uWidth = 0;
    uint32_t uHeight = 0;
    EXPECT_EQ(m_pScreen->GetScreenSize(&uWidth, &uHeight), S_OK);
    EXPECT_EQ(uWidth, 1024u);
    EXPECT_EQ(uHeight, 768u);
    // Either output may be null; the call still succeeds and simply writes nothing there.
    EXPECT_EQ(m_pScreen->GetScreenSize(nullptr, nullptr), S_OK);

    uint32_t nCount = 0;
    QelRefArray* pFormats = m_pScreen->GetPixelFormats(&nCount);
    ASSERT_EQ(nCount, 2u);
    const struct
    {
        uint32_t uIndex;
        uint32_t uBuffers;
        uint32_t uDepth;
        uint32_t uStencil;
    } cases[] = {{1, 2, 24, 8}, {2, 1, 24, 0}};
    for (const auto& c : cases) {
        // Pixel format indices start at 1 while the array starts at 0, hence the subtraction:
        // format 1 sits in element 0.
        IXOglPixelFormat* pFormat = Element<IXOglPixelFormat>(*pFormats, c.uIndex - 1, IID_IXOglPixelFormat);
        ASSERT_NE(pFormat, nullptr);
        EXPECT_EQ(pFormat->GetIndex(), c.uIndex);
        EXPECT_TRUE(pFormat->IsRgba());
        EXPECT_EQ(pFormat->GetBufferCount(), c.uBuffers) << c.uIndex;
        EXPECT_EQ(pFormat->GetRedBits(), 8u);
        EXPECT_EQ(pFormat->GetAlphaBits(), 8u);
        EXPECT_EQ(pFormat->GetDepthBits(), c.uDepth) << c.uIndex;
        EXPECT_EQ(pFormat->GetStencilBits(), c.uStencil) << c.uIndex;
        port::PIXELFORMATDESCRIPTOR descriptor = {};
        pFormat->GetDescriptor(&descriptor);
        // The size field is filled in by GetDescriptor, as the descriptor was zeroed before the
        // call; 40 is the size of a PIXELFORMATDESCRIPTOR.
        EXPECT_EQ(descriptor.nSize, 40);
    }
    EXPECT_EQ(pFormats->size(), 2u);

    EXPECT_EQ(m_pScreen->Reserved7(), nullptr);
    EXPECT_EQ(m_pScreen->Reserved10(0, 0), E_NOTIMPL);
    EXPECT_EQ(m_pScreen->Reserved11(0, 0), E_NOTIMPL);
}

TEST(RenderSurfaceTest, InitialiseKeepsOnlyWhatIsAScreen)
{
    auto pSurface = QelCreateInstance<IXOglRenderSurface>(CLSID_XOglRenderSurface, IID_IXOglRenderSurface);
    ASSERT_NE(pSurface, nullptr);
    // Starts at -1 so that the 0 found later proves the surface wrote it. A surface not yet
    // initialised has size 0.
    int32_t nWidth = -1;
    EXPECT_EQ(pSurface->GetSize(nullptr, nullptr), S_OK);
    EXPECT_EQ(pSurface->GetSize(&nWidth, nullptr), S_OK);
    EXPECT_EQ(nWidth, 0);

    auto pManager = QelCreateInstance<IXOglApiResourceManager>(CLSID_XOglApiResourceManager, IID_IXOglApiResourceManager);
    // An object that is not a screen is no error. Initialise answers S_OK and GetScreen stays
    // null, so callers must check the screen, not the result.
    EXPECT_EQ(pSurface->Initialise(pManager, 320, 200, nullptr), S_OK);
    EXPECT_EQ(pSurface->GetScreen(), nullptr);

    auto pScreen = QelCreateInstance<IXOglScreen>(CLSID_XOglScreen, IID_IXOglScreen);
    uint32_t nCount = 0;
    QelRefArray* pFormats = pScreen->GetPixelFormats(&nCount);
    EXPECT_EQ(pSurface->Initialise(pScreen, 320, 200, (*pFormats)[0]), S_OK);
    EXPECT_EQ(pSurface->GetScreen(), static_cast<IXOglScreen*>(pScreen));
    // The format passed to Initialise does not become the current one, even with a real screen.
    EXPECT_EQ(pSurface->GetCurrentPixelFormat(), nullptr);
    int32_t nHeight = 0;
    EXPECT_EQ(pSurface->GetSize(&nWidth, &nHeight), S_OK);
    EXPECT_EQ(nWidth, 320);
    EXPECT_EQ(nHeight, 200);
    EXPECT_EQ(pSurface->ReadPixels(0, 0, 1, 1, nullptr, 0, 0), E_NOTIMPL);
    EXPECT_EQ(pSurface->Reserved7(), E_NOTIMPL);
}

TEST(OglRegistrationTest, ClassesAreListedAndMadeByClassId)
{
    size_t nCount = 0;
    QelClass* const* ppClasses = GetOglClasses(&nCount);
    // The rows are compared by position, so they must stand in the order GetOglClasses lists its
    // classes. The ids are written out here instead of using the CLSID constants, so a changed
    // constant shows up as a failure.
    const struct
    {
        const char* pszName;
        GUID guid;
        bool bMade;
    } expected[] = {
        {"XOglWindow", QelMakeGuid("{7033D05F-177C-4691-A0B3-578A7C4448B9}"), true},
        {"XOglScreen", QelMakeGuid("{C9978CC3-D264-4607-8695-950228527463}"), true},
        {"XOglRenderSurface", QelMakeGuid("{1B5F1DB9-7BB0-4826-8E1F-48F89126C3CC}"), true},
        {"XOglDrawAction", QelMakeGuid("{685BF5C0-9CEE-4912-B91C-753C3D9E40CC}"), true},
        {"XOglContext", QelMakeGuid("{CF28071A-0421-4AA9-B292-6C0CB888D600}"), true},
        {"XOglCompileAction", QelMakeGuid("{42E5EBB1-E492-4F07-B3B3-F530BC089711}"), true},
        {"XOglApiResourceManager", QelMakeGuid("{A8D2C872-3DA9-4BCB-ACA2-8106FEDDF298}"), true},
        {"XOpenGLRenderManager", QelMakeGuid("{93D5E7BA-0629-43EC-A7AA-D62D39B0E49A}"), true},
    };
    // Stops the test on a different count, as the loop below would otherwise index past the
    // shorter of the two lists.
    ASSERT_EQ(nCount, std::size(expected));
    for (size_t i = 0; i < nCount; ++i) {
        EXPECT_STREQ(ppClasses[i]->GetName(), expected[i].pszName);
        const GUID& guid = expected[i].guid;
        ASSERT_NE(ppClasses[i]->GetGuid(), nullptr);
        EXPECT_TRUE(QelIsEqualGUID(*ppClasses[i]->GetGuid(), guid)) << expected[i].pszName;
        // The object is released at the end of each turn. The render manager is the exception, as
        // it remains published after its turn.
        QelPtr<IXUnknown> pObject(Qelmo::Get()->CreateObject(guid));
        EXPECT_EQ(pObject != nullptr, expected[i].bMade) << expected[i].pszName;
    }
    // The render manager is one instance, which the object manager keeps until it is revoked.
    Qelmo::Get()->RevokeInstance(CLSID_XOpenGLRenderManager, Qelmo::Get()->GetInstance(CLSID_XOpenGLRenderManager));
}

}  // namespace
