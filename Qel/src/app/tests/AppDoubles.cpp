/*
 * Implements the doubles as short bodies that append a line of text to a shared log and return a
 * fixed result. Arguments often become part of that line, so tests that compare log text depend on
 * the exact spelling and number format used here. The window and the render manager also keep some
 * of what they are given in public members. The latest render manager is found through one
 * file-level pointer. The two archive calls that the zip double refuses are the only logged calls
 * here that return a failure code.
 */
#include "app/tests/AppDoubles.h"

#include "XBase/QelmoImpl.h"
#include "XBase/tests/StorageTestSupport.h"

#include <algorithm>
#include <cstdio>

namespace QelTest {

// Each double takes the identifier of the manager it replaces, so code that makes a manager by
// identifier needs no change to receive the double. The class records named here are the ones that
// AppDoubleClasses hands out.
QEL_IMPLEMENT_CLASS(FakeRenderManager, FakeRenderManager, &CLSID_XOpenGLRenderManager);
QEL_IMPLEMENT_CLASS(FakeResourceManager, FakeResourceManager, &CLSID_XResourceManager);
QEL_IMPLEMENT_CLASS(FakeGraphicalResourceManager, FakeGraphicalResourceManager, &CLSID_XGraphicalResourceManager);
QEL_IMPLEMENT_CLASS(FakeCamera, FakeCamera, &CLSID_XCamera);
QEL_IMPLEMENT_CLASS(FakeDataResourceManager, FakeDataResourceManager, &CLSID_XDataResourceManager);
QEL_IMPLEMENT_CLASS(FakeAudioManager, FakeAudioManager, &CLSID_XAudioManager);
QEL_IMPLEMENT_CLASS(FakeMovieManager, FakeMovieManager, &CLSID_XMovieManager);
QEL_IMPLEMENT_CLASS(FakeAnalyticsManager, FakeAnalyticsManager, &CLSID_XAnalyticsManager);
QEL_IMPLEMENT_CLASS(FakeHttpManager, FakeHttpManager, &CLSID_XHttpManager);
QEL_IMPLEMENT_CLASS(FakeZipManager, FakeZipManager, &CLSID_XZipManager);
QEL_IMPLEMENT_CLASS(FakeOglApiResourceManager, FakeOglApiResourceManager, &CLSID_XOglApiResourceManager);

namespace {

// A plain pointer that does not keep the manager alive: the constructor sets it and the destructor
// clears it.
FakeRenderManager* g_pCurrentRenderManager = nullptr;

// %g drops trailing zeros and keeps six significant digits, so 1, 0.5 and 0 become "1 0.5 0".
std::string Floats(float a, float b, float c)
{
    // A float takes at most 12 characters in this format, as in -1.17549e-38, so three of them
    // with two spaces need 38 and fit.
    char text[64];
    std::snprintf(text, sizeof(text), "%g %g %g", a, b, c);
    return text;
}

}  // namespace

std::vector<std::string>& AppLog()
{
    // Created on the first call, so a double made during static initialisation can already log.
    // Entries stay until a caller clears the vector.
    static std::vector<std::string> s_log;
    return s_log;
}

void LogCall(const std::string& entry)
{
    AppLog().push_back(entry);
}

HRESULT FakeRenderWindow::SetMessageCallback(XWindowMessageCallback pfnCallback, void* pContext)
{
    LogCall("Window.SetMessageCallback");
    // The latest callback and context replace the earlier pair, and can be read from the window to
    // play a message to the application.
    callback = pfnCallback;
    context = pContext;
    return S_OK;
}

// Like the real one, the render manager takes the graphical resource manager registered with the
// object manager.
FakeRenderManager::FakeRenderManager() : window(new FakeRenderWindow), resourceManager(new FakeGraphicalResourceManager)
{
    LogCall("RenderManager made");
    // The object registered here is the same one that GetGraphicalResourceManager returns, so both
    // routes lead to one manager. Registering in the constructor makes it available before
    // Initialise is called.
    Qelmo::Get()->RegisterInstance(CLSID_XGraphicalResourceManager, resourceManager);
    // If two render managers overlap, the later one becomes the current one.
    g_pCurrentRenderManager = this;
}

FakeRenderManager::~FakeRenderManager()
{
    // The comparison matters when managers overlap: destroying the older one must not clear the
    // pointer to the newer.
    if (g_pCurrentRenderManager == this) g_pCurrentRenderManager = nullptr;
}

FakeRenderManager* FakeRenderManager::Current()
{
    return g_pCurrentRenderManager;
}

HRESULT FakeRenderManager::Initialise()
{
    LogCall("RenderManager.Initialise");
    return S_OK;
}

HRESULT FakeRenderManager::Shutdown()
{
    LogCall("RenderManager.Shutdown");
    return S_OK;
}

HRESULT FakeRenderManager::SetFullScreen(bool bFullScreen)
{
    // The bool is promoted to an integer, so the entry ends in 1 or 0, not in true or false.
    LogCall("RenderManager.SetFullScreen " + std::to_string(bFullScreen));
    return S_OK;
}

HRESULT FakeRenderManager::Render(uint32_t uStepMs)
{
    LogCall("RenderManager.Render " + std::to_string(uStepMs));
    return S_OK;
}

HRESULT FakeRenderManager::Skip(uint32_t uStepMs)
{
    LogCall("RenderManager.Skip " + std::to_string(uStepMs));
    return S_OK;
}

HRESULT FakeRenderManager::SetDisplayMode(const XDisplayMode& newMode)
{
    // Kept because GetScreenSize answers from it; a mode of 1280 by 720 also logs as
    // "RenderManager.SetDisplayMode 1280x720".
    mode = newMode;
    LogCall("RenderManager.SetDisplayMode " + std::to_string(newMode.nWidth) + "x" + std::to_string(newMode.nHeight));
    return S_OK;
}

HRESULT FakeRenderManager::AddEventHandler(IXRenderEventHandler* pHandler)
{
    LogCall("RenderManager.AddEventHandler");
    // Adding a handler twice leaves one entry in the list, though both calls are logged and both
    // return S_OK.
    if (std::find(handlers.begin(), handlers.end(), pHandler) == handlers.end()) handlers.emplace_back(pHandler);
    return S_OK;
}

HRESULT FakeRenderManager::RemoveEventHandler(IXRenderEventHandler* pHandler)
{
    LogCall("RenderManager.RemoveEventHandler");
    // A handler that is not in the list removes nothing, and the call still returns S_OK.
    std::erase_if(handlers, [pHandler](const QelPtr<IXRenderEventHandler>& p) { return p == pHandler; });
    return S_OK;
}

IXUnknown* FakeRenderManager::GetGraphicalResourceManager()
{
    LogCall("RenderManager.GetGraphicalResourceManager");
    return resourceManager;
}

XTextStream* FakeRenderManager::CreateTextOutput(const char* pszFontImageName)
{
    // The name may be null, which must be replaced before it is joined to a std::string.
    LogCall(std::string("RenderManager.CreateTextOutput ") + (pszFontImageName ? pszFontImageName : "(null)"));
    // The manager owns the stream. Another call destroys the previous stream, so a pointer from an
    // earlier call must no longer be used.
    textOutput = std::make_unique<XTextStream>();
    return textOutput.get();
}

void FakeRenderManager::SetFlag(bool bSet)
{
    LogCall("RenderManager.SetFlag " + std::to_string(bSet));
}

FakeResourceManager::FakeResourceManager()
{
    LogCall("ResourceManager made");
}

FakeCamera::FakeCamera()
{
    LogCall("Camera made");
}

void FakeCamera::SetPosition(float x, float y, float z)
{
    LogCall("Camera.SetPosition " + Floats(x, y, z));
}

void FakeCamera::SetTarget(float x, float y, float z)
{
    LogCall("Camera.SetTarget " + Floats(x, y, z));
}

void FakeCamera::SetUpDirection(float x, float y, float z)
{
    LogCall("Camera.SetUpDirection " + Floats(x, y, z));
}

void FakeCamera::SetFrustum(const XCameraFrustum& f)
{
    // The six numbers come out as left, right, bottom, top, near, far, followed by the projection
    // option.
    LogCall("Camera.SetFrustum " + Floats(f.fLeft, f.fRight, f.fBottom) + " " + Floats(f.fTop, f.fNear, f.fFar) + " " +
            std::to_string(f.bProjectionOption));
}

FakeDataResourceManager::FakeDataResourceManager()
{
    LogCall("DataResourceManager made");
}

HRESULT FakeDataResourceManager::Initialise()
{
    LogCall("DataResourceManager.Initialise");
    return S_OK;
}

FakeAudioManager::FakeAudioManager()
{
    LogCall("AudioManager made");
}

HRESULT FakeAudioManager::Initialise()
{
    LogCall("AudioManager.Initialise");
    return S_OK;
}

HRESULT FakeAudioManager::Update(uint32_t uStepMs)
{
    LogCall("AudioManager.Update " + std::to_string(uStepMs));
    return S_OK;
}

HRESULT FakeAudioManager::PauseCategory(uint32_t uCategory)
{
    LogCall("AudioManager.PauseCategory " + std::to_string(uCategory));
    return S_OK;
}

HRESULT FakeAudioManager::ResumeCategory(uint32_t uCategory)
{
    LogCall("AudioManager.ResumeCategory " + std::to_string(uCategory));
    return S_OK;
}

HRESULT FakeMovieManager::Initialise(uint32_t uArgument)
{
    // The two Initialise overloads share the start of their entry: this one ends in a number, the
    // other in "instance" or "none".
    LogCall("MovieManager.Initialise " + std::to_string(uArgument));
    return S_OK;
}

HRESULT FakeMovieManager::Initialise(IXUnknown* pRenderInstance)
{
    LogCall(std::string("MovieManager.Initialise ") + (pRenderInstance ? "instance" : "none"));
    return S_OK;
}

HRESULT FakeMovieManager::Update(uint32_t uStepMs)
{
    LogCall("MovieManager.Update " + std::to_string(uStepMs));
    return S_OK;
}

void FakeMovieManager::SetOptions(uint8_t uSecondOption, uint8_t uLoop)
{
    // The bytes are promoted to integers, so 1 and 0 are logged as "1 0" and not as characters.
    LogCall("MovieManager.SetOptions " + std::to_string(uSecondOption) + " " + std::to_string(uLoop));
}

HRESULT FakeMovieManager::Play(const char* pszPath, uint32_t, uint32_t, float)
{
    // The path must not be null, because it is appended to a std::string; the frame size and
    // volume are left out of the entry.
    LogCall(std::string("MovieManager.Play ") + pszPath);
    return S_OK;
}

HRESULT FakeMovieManager::PlayList(uint32_t uCount, const char* const*, uint32_t, uint32_t, float)
{
    // Only the count is logged, so the entry does not show which movies were listed.
    LogCall("MovieManager.PlayList " + std::to_string(uCount));
    return S_OK;
}

void FakeMovieManager::Stop()
{
    LogCall("MovieManager.Stop");
}

HRESULT FakeAnalyticsManager::Initialise(const QelScript::Datum*)
{
    LogCall("AnalyticsManager.Initialise");
    return S_OK;
}

HRESULT FakeAnalyticsManager::Shutdown()
{
    LogCall("AnalyticsManager.Shutdown");
    return S_OK;
}

HRESULT FakeAnalyticsManager::Update(uint32_t uStepMs)
{
    LogCall("AnalyticsManager.Update " + std::to_string(uStepMs));
    return S_OK;
}

HRESULT FakeHttpManager::Init(const QelScript::Datum*)
{
    LogCall("HttpManager.Init");
    return S_OK;
}

HRESULT FakeHttpManager::Shutdown()
{
    LogCall("HttpManager.Shutdown");
    return S_OK;
}

HRESULT FakeHttpManager::Update(uint32_t uStepMs)
{
    LogCall("HttpManager.Update " + std::to_string(uStepMs));
    return S_OK;
}

HRESULT FakeOglApiResourceManager::OnContextChange(bool bRestored)
{
    // The flag is spelled as a word, so a lost context and its return can be told apart in the
    // log.
    LogCall(std::string("OglApiResourceManager.OnContextChange ") + (bRestored ? "restored" : "lost"));
    return S_OK;
}

// Each call makes a new storage, so opening the same name twice gives two unrelated ones. The
// caller receives it with a reference added and has to release it.
HRESULT FakeZipManager::OpenArchive(const char* pszFileName, IXStorage** ppStorage)
{
    LogCall(std::string("ZipManager.OpenArchive ") + pszFileName);
    *ppStorage = new MemoryStorage;
    (*ppStorage)->AddRef();
    return S_OK;
}

HRESULT FakeZipManager::OpenArchiveFromStream(IXStream*, IXStorage** ppStorage)
{
    LogCall("ZipManager.OpenArchiveFromStream");
    *ppStorage = nullptr;
    // The output was set to null first, so a caller that ignores the failure code does not go on
    // with an old pointer.
    return E_NOTIMPL;
}

HRESULT FakeZipManager::CreateMaker(const char* pszHostPath, IXStorage** ppMaker)
{
    LogCall(std::string("ZipManager.CreateMaker ") + pszHostPath);
    *ppMaker = nullptr;
    return E_NOTIMPL;
}

std::vector<QelClass*> AppDoubleClasses()
{
    // A new double needs an entry here as well as its implementation line above. FakeRenderWindow
    // is absent because the render manager makes it directly and it has no class record.
    return {&FakeRenderManager::c_class,  &FakeResourceManager::c_class, &FakeGraphicalResourceManager::c_class,
            &FakeCamera::c_class,         &FakeDataResourceManager::c_class, &FakeAudioManager::c_class,
            &FakeMovieManager::c_class,   &FakeAnalyticsManager::c_class,    &FakeHttpManager::c_class,
            &FakeZipManager::c_class,     &FakeOglApiResourceManager::c_class};
}

}  // namespace QelTest
