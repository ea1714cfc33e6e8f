/*
 * Creates and tears down the chain of GL devices, keeps the settings they were built from, and
 * takes window captures for the engine. Initialise builds screen, window, context, draw action and
 * compile action in that order, then makes the frame actions and applies the default attributes.
 * Two settings records run through it: the wanted one is filled by setters and read by
 * CreateDevices, which copies it to the current one as its last step. SetFullScreen tells the
 * event handlers, releases the chain and builds it again. Most device members may be null before
 * Initialise, after Shutdown or after a failed step, so methods test them before use.
 */
#include "xsogl/XOpenGLRenderManager.h"

#include "xsogl/WritePNG.h"
#include "xsogl/XDebugText.h"
#include "xsogl/XOglDrawAction.h"
#include "xsogl/XSOglClassIds.h"

#include "XRm/SceneScript.h"
#include "XRm/XGraphicalResourceManager.h"

#include "XS/IXResourceManager.h"
#include "XS/XImage.h"
#include "XS/XRenderAttributes.h"
#include "XS/XSClassIds.h"

#include "app/QelAppServices.h"

#include "port/gl/GlFunctions.h"

#include "XBase/QelAssert.h"
#include "XBase/QelmoImpl.h"
#include "XBase/XFileSystemStorage.h"
#include "XBase/XMemStorage.h"
#include "XBase/XTextStream.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

// The record's factory reports every demand made while the manager lives and answers the live
// one, so two managers never exist (the second's destructor would unpublish the first).
const XBase::TypeDescription XOpenGLRenderManager::c_info =
    XBase::MakeClassDescription("XOpenGLRenderManager", sizeof(XOpenGLRenderManager), &CLSID_XOpenGLRenderManager);
// c_info has to stay defined above this record: objects with dynamic initialisation in one source
// file are initialised in the order of their definitions, and the record takes c_info in its
// constructor.
QelSingletonClass XOpenGLRenderManager::c_class(XOpenGLRenderManager::c_info, &XOpenGLRenderManager::c_class,
                                                &XOpenGLRenderManager::CreateOnce);

IXUnknown* XOpenGLRenderManager::CreateOnce()
{
    using Singleton = QelSingleton<XOpenGLRenderManager>;
    // A second demand is reported but still answered with the live manager, so the caller gets a
    // usable pointer and no second constructor runs.
    if (Singleton::GetInstance()) {
        QelAssertFailed(__FILE__, __LINE__, "c_pTheInstance == 0");
        return Singleton::ReturnInstance();
    }
    Singleton::CreateOnce();
    // Names this function as the record's factory once more, so that the next demand comes through
    // the check above.
    c_class.SetCreateInstance(&CreateOnce);
    return Singleton::ReturnInstance();
}

void XOpenGLRenderManager::FinalRelease()
{
    // The singleton lets go of this object and the record gets CreateOnce as its factory again, so
    // a later demand goes through the normal creation path.
    QelSingleton<XOpenGLRenderManager>::Forget(this);
    c_class.SetCreateInstance(&CreateOnce);
}

namespace {

// The number the next unnamed screenshot tries first. It is kept outside the manager, so it
// carries on when one manager is destroyed and another is made.
uint32_t g_uScreenshotCounter = 0;

// A class that is not registered is reported once per class and the caller goes on without it.
void ReportMissingClass(const GUID& clsid)
{
    // The list lives as long as the process, so a class asked for again on each device reset is
    // still reported a single time.
    static std::vector<GUID> s_reported;
    if (std::any_of(s_reported.begin(), s_reported.end(), [&](const GUID& id) { return QelIsEqualGUID(id, clsid); })) return;
    s_reported.push_back(clsid);
    QelAssertFailed(__FILE__, __LINE__, "the render manager needs a class that is not registered");
}

template <class I>
QelPtr<I> CreateByClassId(const GUID& clsid, const GUID& iid)
{
    if (!Qelmo::Get()->FindClass(clsid)) {
        ReportMissingClass(clsid);
        return nullptr;
    }
    // Starts as null, and the result of CreateInstance is not looked at: callers detect failure by
    // testing the returned pointer.
    I* pObject = nullptr;
    Qelmo::Get()->CreateInstance(clsid, iid, reinterpret_cast<void**>(&pObject));
    QelPtr<I> pResult;
    // Attach takes over the reference that came with the new object. A plain assignment would add
    // a second one and the object would never be freed.
    pResult.Attach(pObject);
    return pResult;
}

}  // namespace

// Adds up points per mode: 3 for each matching dimension, 2 for each bit depth bound met, 1 for
// each refresh bound met, 12 at most. Wanting 640x480, 16 to 32 bits and 60 to 75 Hz, a 640x480
// mode with 32 bits at 60 Hz scores 12 and an 800x600 one with the same depth and rate scores 6.
// The bounds only add points and exclude nothing, so a non-empty list always gives a mode, however
// poor the match.
int32_t XOpenGLRenderManager::ChooseDisplayMode(const XDisplayMode& wanted, const ModeCandidate* pModes, uint32_t nCount)
{
    int32_t iBest = -1;
    int32_t nBestScore = -1;
    for (uint32_t i = 0; i < nCount; ++i) {
        const ModeCandidate& mode = pModes[i];
        int32_t nScore = 0;
        if (mode.nWidth == wanted.nWidth) nScore += 3;
        if (mode.nHeight == wanted.nHeight) nScore += 3;
        if (mode.nBitsPerPixel >= wanted.nFirstBitCount) nScore += 2;
        if (mode.nBitsPerPixel <= wanted.nSecondBitCount) nScore += 2;
        if (mode.nRefreshRate >= wanted.nRefreshRate) nScore += 1;
        if (mode.nRefreshRate <= wanted.nSecondRefreshRate) nScore += 1;
        // The strict comparison keeps the earlier of equal scores, and the start value of -1 lets
        // even a mode with 0 points be chosen.
        if (nScore > nBestScore) {
            nBestScore = nScore;
            iBest = static_cast<int32_t>(i);
        }
    }
    return iBest;
}

bool XOpenGLRenderManager::IsPlainFileName(const char* pszName)
{
    if (!pszName || !*pszName) return false;
    // Both separators and the colon are refused on every platform, so "shots/a.bmp" and "C:a.bmp"
    // fail. The dot names are compared as a whole, so "..a.bmp" passes.
    if (std::strpbrk(pszName, "/\\:")) return false;
    return std::strcmp(pszName, "..") != 0 && std::strcmp(pszName, ".") != 0;
}

uint32_t XOpenGLRenderManager::GetScreenshotCounter()
{
    return g_uScreenshotCounter;
}

void XOpenGLRenderManager::SetScreenshotCounter(uint32_t uCounter)
{
    g_uScreenshotCounter = uCounter;
}

XOpenGLRenderManager::XOpenGLRenderManager()
{
    if (QelGetRenderManager() != nullptr) QelAssertFailed(__FILE__, __LINE__, "QelGetRenderManager() == 0");
    QelSetRenderManager(this);
    // Both records start at 640 by 480, so GetScreenSize has an answer before any device exists.
    m_WantedSettings.nWidth = 640;
    m_WantedSettings.nHeight = 480;
    m_CurrentSettings = m_WantedSettings;
    IXUnknown* pGrm = Qelmo::Get()->GetInstance(CLSID_XGraphicalResourceManager);
    QelPtr<IXUnknown> pHeld(pGrm);
    IXGraphicalResourceManager* pInterface = nullptr;
    if (pGrm) pGrm->QueryInterface(IID_IXGraphicalResourceManager, reinterpret_cast<void**>(&pInterface));
    QelPtr<IXGraphicalResourceManager> pQueried;
    pQueried.Attach(pInterface);
    // The concrete class is kept, not the interface. The member stays null when the manager is
    // missing or of another class, and its users test for that.
    m_pGrm = QelDynamicCast<XGraphicalResourceManager>(pInterface);
}

XOpenGLRenderManager::~XOpenGLRenderManager()
{
    if (QelGetRenderManager() != this)
        QelAssertFailed(__FILE__, __LINE__, "QelGetRenderManager() == this");
    else
        QelSetRenderManager(nullptr);
    // The writer goes first because it was built on the buffer that belongs to the debug text.
    m_pDebugWriter.reset();
    m_pDebugText.reset();
}

// ---- Devices ----

HRESULT XOpenGLRenderManager::Initialise()
{
    HRESULT hr = CreateDevices();
    // The frame actions are made even when the devices failed. The device error takes precedence,
    // and the result of the actions counts only when the devices succeeded.
    const HRESULT hrActions = CreateFrameActions();
    if (!XFAILED(hr)) hr = hrActions;
    if (!m_bDefaultStateApplied) ApplyDefaultRenderState();
    return hr;
}

HRESULT XOpenGLRenderManager::CreateFrameActions()
{
    m_pBoundAction = CreateByClassId<IXBoundAction>(CLSID_XBoundAction, IID_IXBoundAction);
    m_pSceneRecord = CreateByClassId<IXScene>(CLSID_XScene, IID_IXScene);
    m_pCullSort = CreateByClassId<IXCullSortAction>(CLSID_XCullSortAction, IID_IXCullSortAction);
    // Tested after all three were tried, so each missing class gets its own report in one run.
    if (!m_pBoundAction || !m_pSceneRecord || !m_pCullSort) return E_FAIL;
    return m_pGrm ? m_pGrm->Initialise(m_pCullSort) : S_OK;
}

// The draw action's defaults: the five attributes every frame starts from, each swapped for the
// scene resource cache's shared copy of an equal attribute. Applied once per manager: a device
// reset keeps the draw action's list as it stands.
void XOpenGLRenderManager::ApplyDefaultRenderState()
{
    // Returns before the flag is set, so a later Initialise that does get a draw action still
    // applies the defaults.
    if (!m_pDrawAction) return;
    m_bDefaultStateApplied = true;
    if (m_pContext) {
        const float afBlack[4] = {0.0f, 0.0f, 0.0f, 1.0f};
        m_pContext->SetClearColour(afBlack);
    }
    QelPtr<XCullFace> pCull = new XCullFace;
    pCull->SetCullMode(kCullModeBack);
    QelPtr<XShadeMode> pShade = new XShadeMode;
    pShade->SetShadeMode(kShadeModeSmooth);
    QelPtr<XFillMode> pFill = new XFillMode;
    pFill->SetFillMode(kFillModeSolid);
    QelPtr<XIgnoreVertexAlpha> pIgnoreAlpha = new XIgnoreVertexAlpha;
    pIgnoreAlpha->SetEnable(false);
    QelPtr<XStencilTest> pStencil = new XStencilTest;
    pStencil->SetEnable(false);
    XAttribute* const apDefaults[] = {pCull, pShade, pFill, pIgnoreAlpha, pStencil};
    for (XAttribute* pAttribute : apDefaults) m_pDrawAction->AddAttribute(pAttribute);

    IXResourceManager* pCache = nullptr;
    if (IXUnknown* pUnknown = Qelmo::Get()->GetInstance(CLSID_XResourceManager))
        pUnknown->QueryInterface(IID_IXResourceManager, reinterpret_cast<void**>(&pCache));
    QelPtr<IXResourceManager> pHeldCache;
    pHeldCache.Attach(pCache);
    uint32_t nCount = 0;
    XAttribute* const* ppAttributes = m_pDrawAction->GetAttributes(&nCount);
    // A copy that also holds references: AddAttribute in the loop below may change the draw
    // action's own list, which would upset a walk over the live array.
    std::vector<QelPtr<XAttribute>> listed(ppAttributes, ppAttributes + nCount);
    for (const QelPtr<XAttribute>& pAttribute : listed) {
        if (!pAttribute) continue;
        // The flag is set before the attribute goes to the cache, so the cache sees it already
        // marked as a default.
        pAttribute->SetFlags(static_cast<uint8_t>(pAttribute->GetFlags() | XAttribute::kFlagDefault));
        // Without a cache the attribute stands in for its own shared copy and is simply added
        // again.
        XAttribute* pShared = pHeldCache ? pHeldCache->ShareContainer(pAttribute) : static_cast<XAttribute*>(pAttribute);
        if (pShared) m_pDrawAction->AddAttribute(pShared);
    }
}

// The order matters: the window needs the screen, the context needs the window, the draw action
// needs the context and the compile action needs the draw action. A failed step returns at once
// and leaves the earlier devices in place, with m_CurrentSettings unchanged.
HRESULT XOpenGLRenderManager::CreateDevices()
{
    m_pScreen = CreateByClassId<IXOglScreen>(CLSID_XOglScreen, IID_IXOglScreen);
    if (!m_pScreen) return E_FAIL;
    // Has to run before CreateWindow, since it may replace the wanted size that the window is
    // created with. Inside a parent window the display mode is left alone.
    if (m_WantedSettings.bFullScreen && !m_hParentWindow) ChooseFullScreenMode();
    HRESULT hr = CreateWindow();
    if (XFAILED(hr)) return hr;

    m_pContext = CreateByClassId<IXOglRenderContext>(CLSID_XOglContext, IID_IXOglRenderContext);
    if (!m_pContext) return E_FAIL;
    hr = m_pContext->Initialize(m_pWindow);
    if (XFAILED(hr)) {
        // A context that failed to initialise is dropped, so that a non-null m_pContext means one
        // that was initialised.
        m_pContext = nullptr;
        return hr;
    }
    m_pContext->SetViewport(0, 0, m_WantedSettings.nWidth, m_WantedSettings.nHeight);

    m_pDrawAction = CreateByClassId<IXOglDrawAction>(CLSID_XOglDrawAction, IID_IXOglDrawAction);
    if (!m_pDrawAction) return E_FAIL;
    m_pDrawAction->SetRenderContext(m_pContext);
    m_pCompileAction = CreateByClassId<IXOglCompileAction>(CLSID_XOglCompileAction, IID_IXOglCompileAction);
    if (!m_pCompileAction) return E_FAIL;
    m_pCompileAction->SetDrawAction(m_pDrawAction);
    SetSwapInterval(m_WantedSettings.nVerticalSync);
    // Reached only when every device exists, so the current settings describe the last complete
    // set. ReleaseDevices relies on them to decide whether to restore the display mode.
    m_CurrentSettings = m_WantedSettings;
    return S_OK;
}

void XOpenGLRenderManager::ChooseFullScreenMode()
{
    uint32_t nCount = 0;
    QelRefArray* pModes = m_pScreen->GetDisplayModes(&nCount);
    std::vector<ModeCandidate> candidates;
    // Runs parallel to candidates: both grow together, and entries without the mode interface are
    // left out of both. The chosen index is therefore valid here but may differ from the index in
    // the screen's list.
    std::vector<IXDisplayMode*> modes;
    for (uint32_t i = 0; pModes && i < nCount; ++i) {
        IXDisplayMode* pMode = nullptr;
        if (IXUnknown* pEntry = (*pModes)[i]) pEntry->QueryInterface(IID_IXDisplayMode, reinterpret_cast<void**>(&pMode));
        if (!pMode) continue;
        uint32_t uWidth = 0;
        uint32_t uHeight = 0;
        pMode->GetSize(&uWidth, &uHeight);
        candidates.push_back({static_cast<int32_t>(uWidth), static_cast<int32_t>(uHeight),
                              static_cast<int32_t>(pMode->GetBitsPerPixel()), static_cast<int32_t>(pMode->GetRefreshRate())});
        modes.push_back(pMode);
    }
    const int32_t iBest = ChooseDisplayMode(m_WantedSettings, candidates.data(), static_cast<uint32_t>(candidates.size()));
    if (iBest >= 0) {
        const ModeCandidate& best = candidates[static_cast<size_t>(iBest)];
        m_WantedSettings.nWidth = best.nWidth;
        m_WantedSettings.nHeight = best.nHeight;
        // The range collapses to the chosen value: a wish for 16 to 32 bits answered by a 32 bit
        // mode becomes 32 to 32. A later reset scores the modes against these narrowed settings.
        m_WantedSettings.nFirstBitCount = m_WantedSettings.nSecondBitCount = best.nBitsPerPixel;
        m_WantedSettings.nRefreshRate = m_WantedSettings.nSecondRefreshRate = best.nRefreshRate;
        m_pScreen->SetDisplayMode(modes[static_cast<size_t>(iBest)], 2);
    }
    // QueryInterface gave one reference for each stored mode. They are given back only here,
    // because SetDisplayMode above still uses one of them.
    for (IXDisplayMode* pMode : modes) pMode->Release();
}

HRESULT XOpenGLRenderManager::CreateWindow()
{
    m_pWindow = CreateByClassId<IXOglWindow>(CLSID_XOglWindow, IID_IXOglWindow);
    if (!m_pWindow) return E_FAIL;
    HRESULT hr = S_OK;
    if (m_hParentWindow) {
        hr = m_pWindow->Attach(m_pScreen, m_hParentWindow);
    } else {
        uint32_t uDisplayWidth = 0;
        uint32_t uDisplayHeight = 0;
        m_pScreen->GetScreenSize(&uDisplayWidth, &uDisplayHeight);
        const int32_t nWidth = m_WantedSettings.nWidth;
        const int32_t nHeight = m_WantedSettings.nHeight;
        // Centred, with x moved 10 to the right: a 640x480 window on a 1920x1080 display gets x =
        // 960 - 320 + 10 = 650 and y = 540 - 240 = 300. The casts to signed let a window larger
        // than the display get a negative position instead of a huge one.
        const int32_t x = (static_cast<int32_t>(uDisplayWidth) / 2 - nWidth / 2) + 10;
        const int32_t y = static_cast<int32_t>(uDisplayHeight) / 2 - nHeight / 2;
        XString title;
        Qelmo::Get()->GetAppName(title);
        hr = m_pWindow->Create(m_pScreen, title.CStr(), x, y, nWidth, nHeight, nullptr, m_WantedSettings.bFullScreen != 0,
                               m_WantedSettings.bOption1, 0);
    }
    // A window that could not be created or attached is dropped, so Present and ReadWindowImage
    // see null and not a half-made object.
    if (XFAILED(hr)) m_pWindow = nullptr;
    return hr;
}

// Drivers that cannot set the swap interval do not list the extension; Mesa never lists it in the
// GL extension string, so nothing happens there.
void XOpenGLRenderManager::SetSwapInterval(int32_t nInterval)
{
    using SwapIntervalFn = int (*)(int);
    // Looked up once and shared by all later calls; a lookup that gave null is tried again next
    // time.
    static SwapIntervalFn s_pfnSwapInterval = nullptr;
    const port::gl::GlFunctions& gl = port::gl::Gl();
    const auto* pszExtensions = reinterpret_cast<const char*>(gl.glGetString(GL_EXTENSIONS));
    // Leaves only when there is a string that lacks the name. With no string at all the lookup
    // below decides. Both GL calls need a current context, so this must not run before the context
    // is initialised.
    if (pszExtensions && !std::strstr(pszExtensions, "WGL_EXT_swap_control")) return;
    if (!s_pfnSwapInterval) s_pfnSwapInterval = reinterpret_cast<SwapIntervalFn>(gl.wglGetProcAddress("wglSwapIntervalEXT"));
    if (!s_pfnSwapInterval) return;
    if (!s_pfnSwapInterval(nInterval)) QelAssertFailed(__FILE__, __LINE__, "setSwapInterval settings change failed");
}

void XOpenGLRenderManager::ReleaseDevices()
{
    // Looks at the current settings, since SetFullScreen has already overwritten the wanted ones:
    // on leaving full screen the wanted flag is 0 while the current one is still 1. It must come
    // before m_pScreen is cleared.
    if (m_CurrentSettings.bFullScreen && m_pScreen) m_pScreen->RestoreDisplayMode();
    m_pDrawAction = nullptr;
    m_pContext = nullptr;
    m_pWindow = nullptr;
    m_pScreen = nullptr;
    m_pCompileAction = nullptr;
}

HRESULT XOpenGLRenderManager::Shutdown()
{
    // Only the devices go. The frame actions, the scene script, the handlers and the wanted
    // settings stay with the manager.
    ReleaseDevices();
    return S_OK;
}

// Rebuilds the devices even when the mode does not change, which also puts into effect what
// SetDisplayMode and SetParentWindow stored. Pointers to the old window, context or draw action
// must be fetched again afterwards.
HRESULT XOpenGLRenderManager::SetFullScreen(bool bFullScreen)
{
    m_WantedSettings.bFullScreen = bFullScreen ? 1 : 0;
    // The handlers may leave the list while they are told: walk a copy.
    const std::vector<QelPtr<IXRenderEventHandler>> handlers = m_Handlers;
    // The handlers see the wanted settings before CreateDevices reads them and while the old
    // devices still exist, so this is the point to let go of device objects.
    for (const auto& pHandler : handlers) pHandler->OnPreReset(&m_WantedSettings);
    if (m_pCompileAction) m_pCompileAction->SetDrawAction(nullptr);
    ReleaseDevices();
    for (const auto& pHandler : handlers) pHandler->OnDevicesReleased();
    const HRESULT hr = CreateDevices();
    // Handlers are told even when the creation failed. In that case the current settings are still
    // those of the previous devices.
    for (const auto& pHandler : handlers) pHandler->OnPostReset(&m_CurrentSettings);
    if (m_pCompileAction) m_pCompileAction->SetDrawAction(m_pDrawAction);
    return hr;
}

HRESULT XOpenGLRenderManager::SetDisplayMode(const XDisplayMode& mode)
{
    // Only stores the wish; the next CreateDevices reads it. The byte copy requires XDisplayMode
    // to stay a plain structure without owning members.
    std::memcpy(&m_WantedSettings, &mode, sizeof(XDisplayMode));
    return S_OK;
}

HRESULT XOpenGLRenderManager::GetScreenSize(int32_t* pnWidth, int32_t* pnHeight)
{
    if (pnWidth) *pnWidth = m_CurrentSettings.nWidth;
    if (pnHeight) *pnHeight = m_CurrentSettings.nHeight;
    return S_OK;
}

HRESULT XOpenGLRenderManager::SetParentWindow(port::HWND hWnd)
{
    // Read when the next window is made. Null goes back to a window of the manager's own.
    m_hParentWindow = hWnd;
    return S_OK;
}

QelRefArray* XOpenGLRenderManager::GetDisplayModes(uint32_t* pnCount)
{
    if (!m_pScreen) {
        if (pnCount) *pnCount = 0;
        return nullptr;
    }
    return m_pScreen->GetDisplayModes(pnCount);
}

// ---- Handlers, flags and simple members ----

HRESULT XOpenGLRenderManager::AddEventHandler(IXRenderEventHandler* pHandler)
{
    if (!pHandler) return S_OK;
    // Null and repeated handlers are accepted without effect. As each handler is listed once,
    // RemoveEventHandler can stop at its first match.
    for (const auto& pListed : m_Handlers)
        if (pListed == pHandler) return S_OK;
    m_Handlers.emplace_back(pHandler);
    return S_OK;
}

HRESULT XOpenGLRenderManager::RemoveEventHandler(IXRenderEventHandler* pHandler)
{
    for (auto it = m_Handlers.begin(); it != m_Handlers.end(); ++it) {
        if (*it != pHandler) continue;
        m_Handlers.erase(it);
        // Must leave here, because erase has made the iterator invalid.
        return S_OK;
    }
    return 1;
}

IXUnknown* XOpenGLRenderManager::GetGraphicalResourceManager()
{
    return m_pGrm ? static_cast<IXGraphicalResourceManager*>(static_cast<XGraphicalResourceManager*>(m_pGrm)) : nullptr;
}

void XOpenGLRenderManager::SetFlag(bool bSet)
{
    m_uFlags = static_cast<uint8_t>(bSet ? (m_uFlags | kFlagDebugText) : (m_uFlags & ~kFlagDebugText));
}

HRESULT XOpenGLRenderManager::SetClearColour(bool bEnable, const float afColour[4])
{
    m_uFlags = static_cast<uint8_t>(bEnable ? (m_uFlags | kFlagClearColour) : (m_uFlags & ~kFlagClearColour));
    // The colour is not kept in the manager: it goes straight to the context. With a null colour,
    // or without a context, only the enable flag changes.
    if (m_pContext && afColour) m_pContext->SetClearColour(afColour);
    return S_OK;
}

HRESULT XOpenGLRenderManager::SetUserFlag(bool bFlag)
{
    m_bUserFlag = bFlag;
    return S_OK;
}

HRESULT XOpenGLRenderManager::ResetClock()
{
    m_nClockMs = 0;
    return S_OK;
}

HRESULT XOpenGLRenderManager::SetOptionFlag(uint32_t uBit, bool bSet)
{
    // Accepts bits 0, 1, 2 and 4; bit 4, for example, gives the mask 0x10. Everything else is
    // refused before the shift.
    if (uBit > 4 || uBit == 3) return E_INVALIDARG;
    const auto uMask = static_cast<uint8_t>(1u << uBit);
    m_uOptionFlags = static_cast<uint8_t>(bSet ? (m_uOptionFlags | uMask) : (m_uOptionFlags & ~uMask));
    return S_OK;
}

bool XOpenGLRenderManager::GetOptionFlag(uint32_t uBit)
{
    // The range test comes first, so the shift is never made with a count that is too large for
    // the type.
    return uBit <= 4 && (m_uOptionFlags & (1u << uBit)) != 0;
}

HRESULT XOpenGLRenderManager::SetMaterialColouring(bool bOn)
{
    // The switch belongs to the concrete XOglDrawAction and not to the interface, so a different
    // implementation installed through SetDrawAction gives E_FAIL here.
    auto* pDraw = QelDynamicCast<XOglDrawAction>(static_cast<IXOglDrawAction*>(m_pDrawAction));
    if (!pDraw) return E_FAIL;
    pDraw->SetMaterialColouring(bOn);
    return S_OK;
}

bool XOpenGLRenderManager::IsMaterialColouring()
{
    auto* pDraw = QelDynamicCast<XOglDrawAction>(static_cast<IXOglDrawAction*>(m_pDrawAction));
    return pDraw && pDraw->IsMaterialColouring();
}

HRESULT XOpenGLRenderManager::SetBatchColouring(bool bOn)
{
    auto* pDraw = QelDynamicCast<XOglDrawAction>(static_cast<IXOglDrawAction*>(m_pDrawAction));
    if (!pDraw) return E_FAIL;
    pDraw->SetBatchColouring(bOn);
    return S_OK;
}

bool XOpenGLRenderManager::IsBatchColouring()
{
    auto* pDraw = QelDynamicCast<XOglDrawAction>(static_cast<IXOglDrawAction*>(m_pDrawAction));
    return pDraw && pDraw->IsBatchColouring();
}

uint32_t XOpenGLRenderManager::GetIndexedDrawCount()
{
    return m_pDrawAction ? m_pDrawAction->GetIndexedDrawCount() : 0;
}

HRESULT XOpenGLRenderManager::SetDrawAction(IXUnknown* pDrawAction)
{
    // The old action is given up first. Null, or an object without the interface, therefore leaves
    // the manager with no draw action, and the result is still S_OK.
    m_pDrawAction = nullptr;
    IXOglDrawAction* pQueried = nullptr;
    if (pDrawAction) pDrawAction->QueryInterface(IID_IXOglDrawAction, reinterpret_cast<void**>(&pQueried));
    m_pDrawAction.Attach(pQueried);
    return S_OK;
}

HRESULT XOpenGLRenderManager::SetCullSortAction(IXCullSortAction* pAction)
{
    m_pCullSort = pAction;
    return S_OK;
}

HRESULT XOpenGLRenderManager::SetSceneScript(SceneScript* pScript)
{
    m_pSceneScript = pScript;
    // The graphical resource manager gets the same script so that both work on one; without it the
    // script is just stored here.
    return m_pGrm ? m_pGrm->SetSceneScript(pScript) : S_OK;
}

HRESULT XOpenGLRenderManager::SetLayerPrepareFunction(int32_t iLayer, XSceneFunc* pFunction)
{
    if (!m_pCullSort || iLayer < 0) return E_FAIL;
    // Each layer takes two indices in the cull/sort action and its functions go to the even one,
    // so layer 3 uses index 6. SetLayerCleanupFunction must use the same mapping.
    return m_pCullSort->SetScenePrepFunc(2 * static_cast<uint32_t>(iLayer), pFunction);
}

HRESULT XOpenGLRenderManager::SetLayerCleanupFunction(int32_t iLayer, XSceneFunc* pFunction)
{
    if (!m_pCullSort || iLayer < 0) return E_FAIL;
    return m_pCullSort->SetSceneCleanupFunc(2 * static_cast<uint32_t>(iLayer), pFunction);
}

// ---- Debug text ----

XTextStream* XOpenGLRenderManager::CreateTextOutput(const char* pszFontImageName)
{
    // The old writer has to go before the next line destroys the debug text whose buffer it writes
    // to. A stream pointer returned by an earlier call is invalid from here on.
    m_pDebugWriter.reset();
    m_pDebugText = std::make_unique<XDebugText>();
    m_pDebugText->BuildDebugText(pszFontImageName);
    m_pDebugWriter = std::make_unique<XTextStream>(static_cast<IXSequentialStream*>(m_pDebugText->GetBuffer()));
    SetFlag(true);
    // The manager keeps ownership, so the caller must not delete the stream.
    return m_pDebugWriter.get();
}

// ---- Screenshots ----

QelPtr<XImage> XOpenGLRenderManager::ReadWindowImage()
{
    if (!m_pWindow) return nullptr;
    int32_t nWidth = 0;
    int32_t nHeight = 0;
    m_pWindow->GetSize(&nWidth, &nHeight);
    QelPtr<XImage> pImage = new XImage;
    pImage->SetWidth(static_cast<uint16_t>(nWidth));
    pImage->SetHeight(static_cast<uint16_t>(nHeight));
    // The size must be set before this call, as the pixel memory depends on it.
    pImage->Allocate();
    if (XFAILED(m_pWindow->ReadPixels(0, 0, nWidth, nHeight, pImage, 0, 0))) return nullptr;
    return pImage;
}

HRESULT XOpenGLRenderManager::CaptureScreen(XImage** ppImage)
{
    if (!ppImage) return E_INVALIDARG;
    *ppImage = nullptr;
    QelPtr<XImage> pImage = ReadWindowImage();
    // Any failure past the argument check leaves null in *ppImage. On success Detach hands the
    // reference over, and the caller has to release the image.
    if (!pImage) return E_FAIL;
    *ppImage = pImage.Detach();
    return S_OK;
}

HRESULT XOpenGLRenderManager::SaveScreenshot(const char* pszName, IXStorage* pStorage)
{
    if (pszName && !IsPlainFileName(pszName)) return E_INVALIDARG;
    // The pixels are read before the storage is touched, so a failed read leaves no empty file
    // behind.
    QelPtr<XImage> pImage = ReadWindowImage();
    if (!pImage) return E_FAIL;
    if (!pStorage) pStorage = GetDefaultFileSystemStorage();
    if (!pStorage) return E_FAIL;

    char szName[32];
    if (!pszName) {
        for (;;) {
            // Counter 7 gives "Screen007.bmp" and 1000 gives "Screen1000.bmp", as the width is a
            // minimum. The longest 32 bit number has 10 digits, which makes 21 bytes with the
            // terminator and fits the buffer.
            std::snprintf(szName, sizeof(szName), "Screen%03u.bmp", g_uScreenshotCounter);
            IXStream* pExisting = nullptr;
            // A name counts as free when it cannot be opened for reading. With Screen000.bmp and
            // Screen001.bmp present and the counter at 0, the loop ends at 2.
            if (XFAILED(pStorage->OpenStream(szName, kStorageMode_Read | kStorageMode_Quiet, &pExisting)) || !pExisting)
                break;
            pExisting->Release();
            // Moves on only past names that exist. After a successful save the counter still holds
            // the number just used, and the next call steps over it here.
            ++g_uScreenshotCounter;
        }
        pszName = szName;
    }
    IXStream* pStream = nullptr;
    const HRESULT hrOpen = pStorage->OpenStream(pszName, kStorageMode_Write, &pStream);
    // An open that reports success but gives no stream is turned into E_FAIL, so the caller never
    // takes it for a saved picture.
    if (XFAILED(hrOpen) || !pStream) return XFAILED(hrOpen) ? hrOpen : E_FAIL;
    QelPtr<IXStream> pHeld;
    pHeld.Attach(pStream);
    return WriteBmpImage(pImage, pHeld);
}

HRESULT XOpenGLRenderManager::EncodeScreenshotPng(void** ppBuffer, int32_t* pnSize)
{
    QelPtr<XImage> pImage = ReadWindowImage();
    if (!pImage) return E_FAIL;
    uint32_t uSize = 0;
    const HRESULT hr = EncodePngImage(pImage, reinterpret_cast<uint8_t**>(ppBuffer), &uSize);
    // The size is written only on success and may be left out with null; on failure *pnSize keeps
    // what the caller had in it.
    if (pnSize && !XFAILED(hr)) *pnSize = static_cast<int32_t>(uSize);
    return hr;
}

HRESULT XOpenGLRenderManager::DecodePng(XImage* pImage, const void* pData, uint32_t uSize)
{
    return DecodePngImage(pImage, pData, uSize);
}

HRESULT XOpenGLRenderManager::Present()
{
    // Having no window is not an error, so a caller may keep presenting while the devices are
    // released.
    return m_pWindow ? m_pWindow->Present() : S_OK;
}
