// salvo_window: drives a program's window on an X display for the window tests, as a player at
// the keyboard would: it waits for the window, presses keys through the XTest extension (the
// server takes them as real key presses), asks the window to close as a window manager does, and
// saves what the window shows as a PNG with a few figures of it.
//
//   salvo_window display                       exit 0 when the display takes a connection
//   salvo_window wait <title> <seconds>        exit 0 once a window of that title is mapped
//   salvo_window key <keysym> [<held ms>]      press and release a key (X keysym name, "Return")
//   salvo_window close <title>                 send the window WM_DELETE_WINDOW
//   salvo_window shot <title> <file.png>       save the window; print "colours N lit P"
//   salvo_window changed <a.png> <b.png>       print the share of pixels that differ clearly
//
// Exit codes: 0 done, 1 failed (the reason on stderr), 2 usage, 77 no display to open.

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <lodepng.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;
constexpr int kExitNoDisplay = 77;

int Fail(const std::string& reason)
{
    std::fprintf(stderr, "salvo_window: %s\n", reason.c_str());
    return kExitFailed;
}

// A window may go between the listing of its parent's children and a question about it (a
// program's start makes and drops windows of its own): the question then fails and the search
// goes on past it, where Xlib's own handler would end the tool. Any other error ends it.
int OnXError(Display*, XErrorEvent* pError)
{
    if (pError->error_code == BadWindow) return 0;
    std::fprintf(stderr, "salvo_window: X error %d (request %d)\n", pError->error_code, pError->request_code);
    std::exit(kExitFailed);
}

bool HasTitle(Display* pDisplay, Window window, const char* pszTitle)
{
    char* pszName = nullptr;
    if (!XFetchName(pDisplay, window, &pszName) || !pszName) return false;
    const bool bSame = std::strcmp(pszName, pszTitle) == 0;
    XFree(pszName);
    return bSame;
}

// The first mapped window of the title, depth first below the root; 0 when none.
Window FindWindow(Display* pDisplay, Window parent, const char* pszTitle)
{
    Window root = 0, up = 0;
    Window* pChildren = nullptr;
    unsigned int uCount = 0;
    if (!XQueryTree(pDisplay, parent, &root, &up, &pChildren, &uCount)) return 0;
    Window found = 0;
    for (unsigned int i = 0; i < uCount && !found; ++i) {
        XWindowAttributes attributes;
        if (HasTitle(pDisplay, pChildren[i], pszTitle) && XGetWindowAttributes(pDisplay, pChildren[i], &attributes) &&
            attributes.map_state == IsViewable)
            found = pChildren[i];
        else
            found = FindWindow(pDisplay, pChildren[i], pszTitle);
    }
    if (pChildren) XFree(pChildren);
    return found;
}

int Wait(Display* pDisplay, const char* pszTitle, double dSeconds)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(dSeconds);
    while (!FindWindow(pDisplay, DefaultRootWindow(pDisplay), pszTitle)) {
        if (std::chrono::steady_clock::now() > end) return Fail(std::string("no window \"") + pszTitle + "\" appeared");
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return 0;
}

int Key(Display* pDisplay, const char* pszKeysym, int nHeldMs)
{
    const KeySym keysym = XStringToKeysym(pszKeysym);
    const KeyCode code = keysym == NoSymbol ? 0 : XKeysymToKeycode(pDisplay, keysym);
    if (!code) return Fail(std::string("no key \"") + pszKeysym + "\" on this display");
    int nEvent = 0, nError = 0, nMajor = 0, nMinor = 0;
    if (!XTestQueryExtension(pDisplay, &nEvent, &nError, &nMajor, &nMinor)) return Fail("the display has no XTest");
    XTestFakeKeyEvent(pDisplay, code, True, CurrentTime);
    XFlush(pDisplay);
    std::this_thread::sleep_for(std::chrono::milliseconds(nHeldMs));
    XTestFakeKeyEvent(pDisplay, code, False, CurrentTime);
    XFlush(pDisplay);
    return 0;
}

int Close(Display* pDisplay, const char* pszTitle)
{
    const Window window = FindWindow(pDisplay, DefaultRootWindow(pDisplay), pszTitle);
    if (!window) return Fail(std::string("no window \"") + pszTitle + "\" to close");
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(pDisplay, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(pDisplay, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(pDisplay, window, False, NoEventMask, &event);
    XFlush(pDisplay);
    return 0;
}

// Distinct colours (to 4 bits a channel, so dithering does not count) and the share of pixels
// brighter than near-black.
int Shot(Display* pDisplay, const char* pszTitle, const char* pszFile)
{
    const Window window = FindWindow(pDisplay, DefaultRootWindow(pDisplay), pszTitle);
    XWindowAttributes attributes;
    if (!window || !XGetWindowAttributes(pDisplay, window, &attributes))
        return Fail(std::string("no window \"") + pszTitle + "\" to see");
    // A GL window's own contents need not be readable; the screen under it is.
    const Window root = DefaultRootWindow(pDisplay);
    int nX = 0, nY = 0;
    Window child = 0;
    XTranslateCoordinates(pDisplay, window, root, 0, 0, &nX, &nY, &child);
    const int nScreenWidth = DisplayWidth(pDisplay, DefaultScreen(pDisplay));
    const int nScreenHeight = DisplayHeight(pDisplay, DefaultScreen(pDisplay));
    const int nLeft = std::max(nX, 0), nTop = std::max(nY, 0);
    const int nRight = std::min(nX + attributes.width, nScreenWidth), nBottom = std::min(nY + attributes.height, nScreenHeight);
    if (nRight <= nLeft || nBottom <= nTop) return Fail(std::string("the window \"") + pszTitle + "\" is off the screen");
    XImage* pImage = XGetImage(pDisplay, root, nLeft, nTop, static_cast<unsigned>(nRight - nLeft),
                               static_cast<unsigned>(nBottom - nTop), AllPlanes, ZPixmap);
    if (!pImage) return Fail("the window's picture could not be read");
    const unsigned uWidth = static_cast<unsigned>(pImage->width), uHeight = static_cast<unsigned>(pImage->height);
    std::vector<unsigned char> rgba(static_cast<size_t>(uWidth) * uHeight * 4);
    std::set<unsigned> colours;
    size_t uLit = 0;
    for (unsigned y = 0; y < uHeight; ++y) {
        for (unsigned x = 0; x < uWidth; ++x) {
            const unsigned long pixel = XGetPixel(pImage, static_cast<int>(x), static_cast<int>(y));
            const unsigned r = (pixel >> 16) & 0xFF, g = (pixel >> 8) & 0xFF, b = pixel & 0xFF;
            unsigned char* p = &rgba[(static_cast<size_t>(y) * uWidth + x) * 4];
            p[0] = static_cast<unsigned char>(r);
            p[1] = static_cast<unsigned char>(g);
            p[2] = static_cast<unsigned char>(b);
            p[3] = 255;
            colours.insert((r >> 4) << 8 | (g >> 4) << 4 | (b >> 4));
            if (r + g + b > 48) ++uLit;
        }
    }
    XDestroyImage(pImage);
    if (lodepng_encode32_file(pszFile, rgba.data(), uWidth, uHeight) != 0)
        return Fail(std::string("could not write ") + pszFile);
    std::printf("colours %zu lit %.3f\n", colours.size(),
                static_cast<double>(uLit) / static_cast<double>(static_cast<size_t>(uWidth) * uHeight));
    return 0;
}

// The share of pixels whose channels differ by more than 32 in one of them: a shot's flight, blast
// and smoke change much of the picture; the water's ripples and the timer change little.
int Changed(const char* pszFirst, const char* pszSecond)
{
    unsigned char* pFirst = nullptr;
    unsigned char* pSecond = nullptr;
    unsigned uWidth = 0, uHeight = 0, uWidth2 = 0, uHeight2 = 0;
    const unsigned uFirstError = lodepng_decode32_file(&pFirst, &uWidth, &uHeight, pszFirst);
    const unsigned uSecondError = lodepng_decode32_file(&pSecond, &uWidth2, &uHeight2, pszSecond);
    int nCode = 0;
    if (uFirstError || uSecondError) {
        nCode = Fail("a picture does not read");
    } else if (uWidth != uWidth2 || uHeight != uHeight2) {
        nCode = Fail("the pictures differ in size");
    } else {
        const size_t uPixels = static_cast<size_t>(uWidth) * uHeight;
        size_t uChanged = 0;
        for (size_t i = 0; i < uPixels; ++i) {
            bool bChanged = false;
            for (size_t c = 0; c < 3; ++c) bChanged |= std::abs(int(pFirst[i * 4 + c]) - int(pSecond[i * 4 + c])) > 32;
            uChanged += bChanged ? 1 : 0;
        }
        std::printf("changed %.3f\n", static_cast<double>(uChanged) / static_cast<double>(uPixels));
    }
    std::free(pFirst);
    std::free(pSecond);
    return nCode;
}

int Usage()
{
    std::fputs("usage: salvo_window display | wait <title> <seconds> | key <keysym> [<held ms>] | close <title> | "
               "shot <title> <file.png> | changed <a.png> <b.png>\n",
               stderr);
    return kExitUsage;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2) return Usage();
    const std::string command = argv[1];
    if (command == "changed") return argc == 4 ? Changed(argv[2], argv[3]) : Usage();
    Display* pDisplay = XOpenDisplay(nullptr);
    if (!pDisplay) {
        std::fputs("salvo_window: no X display to open\n", stderr);
        return kExitNoDisplay;
    }
    XSetErrorHandler(OnXError);
    int nCode = kExitUsage;
    if (command == "display" && argc == 2)
        nCode = 0;
    else if (command == "wait" && argc == 4)
        nCode = Wait(pDisplay, argv[2], std::atof(argv[3]));
    else if (command == "key" && (argc == 3 || argc == 4))
        nCode = Key(pDisplay, argv[2], argc == 4 ? std::atoi(argv[3]) : 100);
    else if (command == "close" && argc == 3)
        nCode = Close(pDisplay, argv[2]);
    else if (command == "shot" && argc == 4)
        nCode = Shot(pDisplay, argv[2], argv[3]);
    else
        Usage();
    XCloseDisplay(pDisplay);
    return nCode;
}
