/*
 * Loads FFmpeg's libraries at run time and fills a table of function pointers from them. The first
 * call to Get constructs the one LoadedFFmpeg, which opens the libraries and then looks up each
 * function listed in QEL_FFMPEG_CALLS; later calls reuse that result, whether it succeeded or
 * failed.
 */
#include "media/XFFmpegCalls.h"

#include <dlfcn.h>

#include <string>

namespace {

// The file names of the libraries: FFmpeg's name and the major version of the headers built against.
#define QEL_FFMPEG_SONAME(library, major) "lib" #library ".so." AV_STRINGIFY(major)
constexpr const char* kAvUtil = QEL_FFMPEG_SONAME(avutil, LIBAVUTIL_VERSION_MAJOR);
constexpr const char* kSwResample = QEL_FFMPEG_SONAME(swresample, LIBSWRESAMPLE_VERSION_MAJOR);
constexpr const char* kSwScale = QEL_FFMPEG_SONAME(swscale, LIBSWSCALE_VERSION_MAJOR);
constexpr const char* kAvCodec = QEL_FFMPEG_SONAME(avcodec, LIBAVCODEC_VERSION_MAJOR);
constexpr const char* kAvFormat = QEL_FFMPEG_SONAME(avformat, LIBAVFORMAT_VERSION_MAJOR);
#undef QEL_FFMPEG_SONAME

// The opened libraries, each the one a function of QEL_FFMPEG_CALLS names.
struct FFmpegLibraries
{
    // The lookup macro writes libraries.library, so these member names must match the library
    // names used in QEL_FFMPEG_CALLS.
    void* avutil = nullptr;
    void* swresample = nullptr;
    void* swscale = nullptr;
    void* avcodec = nullptr;
    void* avformat = nullptr;
};

// Opens the library, or says which did not open.
bool OpenFFmpegLibrary(const char* pszName, void*& pHandle, std::string& failure)
{
    // RTLD_NOW makes unresolved functions fail here and not at a later call; RTLD_LOCAL keeps the
    // symbols out of the global scope, so each lookup goes through its library's handle.
    pHandle = dlopen(pszName, RTLD_NOW | RTLD_LOCAL);
    if (!pHandle) failure = std::string("the FFmpeg library ") + pszName + " does not load";
    return pHandle != nullptr;
}

// Function is deduced from the table's pointer, which gives the cast the type the header declares.
// dlsym matches the name alone and cannot check that type.
template <typename Function>
bool FindFFmpegCall(void* pLibrary, const char* pszName, Function& function, std::string& failure)
{
    void* pFound = dlsym(pLibrary, pszName);
    if (!pFound) {
        failure = std::string("FFmpeg lacks ") + pszName;
        return false;
    }
    function = reinterpret_cast<Function>(pFound);
    return true;
}

struct LoadedFFmpeg
{
    XFFmpegCalls calls;
    std::string failure;
    bool bLoaded = false;

    LoadedFFmpeg()
    {
        FFmpegLibraries libraries;
        // The macro adds one && term per function, so the chain stops at the first failure and
        // failure names it. No lookup runs unless all five libraries opened.
        bLoaded = OpenFFmpegLibrary(kAvUtil, libraries.avutil, failure) &&
                  OpenFFmpegLibrary(kSwResample, libraries.swresample, failure) &&
                  OpenFFmpegLibrary(kSwScale, libraries.swscale, failure) &&
                  OpenFFmpegLibrary(kAvCodec, libraries.avcodec, failure) &&
                  OpenFFmpegLibrary(kAvFormat, libraries.avformat, failure)
#define QEL_FFMPEG_FIND(library, name) &&FindFFmpegCall(libraries.library, #name, calls.name, failure)
                  QEL_FFMPEG_CALLS(QEL_FFMPEG_FIND)
#undef QEL_FFMPEG_FIND
            ;
    }
};

}  // namespace

const XFFmpegCalls* XFFmpegCalls::Get(XString& failure)
{
    // Initialising a function's static runs once even when threads arrive together; the others
    // wait for it to finish.
    static const LoadedFFmpeg s_loaded;
    if (s_loaded.bLoaded) return &s_loaded.calls;
    failure = s_loaded.failure.c_str();
    return nullptr;
}
