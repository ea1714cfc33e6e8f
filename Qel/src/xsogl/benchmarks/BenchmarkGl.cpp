/*
 * Both functions do their work inside the initialiser of a function-local static, so the first
 * call runs it and later calls only return at once with the stored outcome. The GL part goes from
 * the headless backend through window, device context and pixel format to a current context, and
 * only then to the extension probe.
 */
#include "BenchmarkGl.h"

#include "xsogl/XOglExtensions.h"
#include "xsogl/XSOglLibrary.h"

#include "XBase/QelEngine.h"
#include "XBase/RegisterXBaseClasses.h"
#include "XBase/XBaseUnit.h"
#include "XCtr/XCtrLibrary.h"
#include "XMath/XMathUnit.h"
#include "XS/XSLibrary.h"
#include "XRm/XRmLibrary.h"

#include "media/XPfxLibrary.h"

#include "port/gl/Wgl.h"
#include "port/window/VideoBackend.h"
#include "port/window/Win32Display.h"

namespace {

port::LRESULT BenchmarkWindowProcedure(port::HWND, uint32_t, port::WPARAM, port::LPARAM)
{
    return 0;
}

}  // namespace

bool MakeDriverContextCurrent()
{
    // A failure is stored as well: later calls return false without a second try.
    static const bool s_bMade = [] {
        if (!port::SelectVideoBackend(port::VideoBackendKind::kHeadless)) return false;
        const port::WNDCLASSW windowClass = {port::CS_OWNDC, &BenchmarkWindowProcedure, u"XglBenchmark"};
        port::RegisterClassW(&windowClass);
        port::HWND hWnd = port::CreateWindowExW(0, u"XglBenchmark", u"", 0, 0, 0, 64, 48);
        port::HDC hDC = port::GetDC(hWnd);
        port::SetPixelFormat(hDC, 1, nullptr);
        port::HGLRC hContext = port::wglCreateContext(hDC);
        if (!hContext || !port::wglMakeCurrent(hDC, hContext)) return false;
        // Comes after wglMakeCurrent because extension entry points are looked up through the
        // current context.
        ProbeExtensions();
        return true;
    }();
    return s_bMade;
}

void StartBenchmarkEngine()
{
    static const bool s_bStarted = [] {
        // The order is units first, then classes, and the engine start last, when both are
        // registered.
        RegisterXBaseUnit();
        XMathUnit();
        RegisterXCtrUnit();
        RegisterXSUnit();
        RegisterXrmUnit();
        RegisterXPfxUnit();
        RegisterXSOglUnit();
        RegisterXBaseClasses();
        RegisterXCtrClasses();
        RegisterSceneGraphClasses();
        RegisterXrmClasses();
        RegisterXPfxClasses();
        RegisterOglClasses();
        QelEngineStart();
        return true;
    }();
    (void)s_bStarted;
}
