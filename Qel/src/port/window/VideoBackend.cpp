/*
 * Picks the process's one video backend, on first use or on request, and keeps the records that
 * hold it in place. A single state object carries the backend, its kind, a count of living records
 * and the set of living device contexts. A start that fails in SDL falls through to headless, so
 * GetVideoBackend has an object to return either way. Adding a device context also raises the
 * record count, and SelectVideoBackend refuses to act until that count is back at zero.
 */
#include "port/window/VideoBackend.h"

#include "port/window/HeadlessVideoBackend.h"
#include "port/window/SdlVideoBackend.h"

#include "XBase/Logging.h"
#include "XBase/XLogStream.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <set>

namespace port {
namespace {

struct VideoBackendState
{
    // Never deleted at exit: the driver's own teardown must not race ours.
    VideoBackend* pBackend = nullptr;
    VideoBackendKind kind = VideoBackendKind::kHeadless;
    // A window accounts for two: its own record and its device context.
    int nRecords = 0;
    std::set<DeviceContext*> deviceContexts;
};

VideoBackendState& VideoState()
{
    static VideoBackendState s_state;
    return s_state;
}

VideoBackendKind VideoKindFromEnvironment()
{
    if (const char* pszVideo = std::getenv("QEL_VIDEO")) {
        if (std::strcmp(pszVideo, "sdl") == 0) return VideoBackendKind::kSdl;
        if (std::strcmp(pszVideo, "headless") == 0) return VideoBackendKind::kHeadless;
    }
    // Also reached when QEL_VIDEO holds some other word. Only the pointers are tested, so a
    // variable set to an empty string counts as a desktop.
    const bool bDesktop = std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY");
    return bDesktop ? VideoBackendKind::kSdl : VideoBackendKind::kHeadless;
}

void LogVideoFallback(const char* pszReason)
{
    std::lock_guard lock(GetLogLock());
    XEventLogStream* pLog = GetLogStream(XLogChannel::kEngine, XLogSeverity::kWarning);
    if (!pLog) return;
    pLog->WriteString("SDL video could not start (");
    pLog->WriteString(pszReason);
    pLog->WriteString("); rendering headless\n");
}

void StartVideoBackend(VideoBackendKind kind)
{
    VideoBackendState& state = VideoState();
    // The old backend goes before the new one starts, so the two never exist side by side.
    delete state.pBackend;
    state.pBackend = nullptr;
    if (kind == VideoBackendKind::kSdl) {
        auto pSdl = std::make_unique<SdlVideoBackend>();
        if (pSdl->Start()) {
            state.pBackend = pSdl.release();
            state.kind = kind;
            return;
        }
        LogVideoFallback(SdlVideoBackend::GetStartError());
    }
    state.pBackend = new HeadlessVideoBackend();
    // Records what runs, not what was asked for: after a failed SDL start, selecting kSdl again
    // differs from this and tries once more.
    state.kind = VideoBackendKind::kHeadless;
}

}  // namespace

VideoBackend& GetVideoBackend()
{
    VideoBackendState& state = VideoState();
    if (!state.pBackend) StartVideoBackend(VideoKindFromEnvironment());
    return *state.pBackend;
}

VideoBackendKind GetVideoBackendKind()
{
    // Forces the choice first; until then the kind is only its default.
    GetVideoBackend();
    return VideoState().kind;
}

bool SelectVideoBackend(VideoBackendKind kind)
{
    VideoBackendState& state = VideoState();
    if (state.nRecords != 0) return false;
    if (!state.pBackend || state.kind != kind) StartVideoBackend(kind);
    return true;
}

void AddVideoRecord()
{
    ++VideoState().nRecords;
}

void RemoveVideoRecord()
{
    --VideoState().nRecords;
}

void AddDeviceContext(DeviceContext* pDC)
{
    VideoState().deviceContexts.insert(pDC);
    AddVideoRecord();
}

void RemoveDeviceContext(DeviceContext* pDC)
{
    // The erase decides: a pointer not in the set, such as one already removed, is neither deleted
    // nor counted down.
    if (VideoState().deviceContexts.erase(pDC) == 0) return;
    delete pDC;
    RemoveVideoRecord();
}

bool IsDeviceContext(HDC hDC)
{
    // Compares the pointer without reading through it, so a handle whose context is gone can still
    // be asked about.
    return hDC && VideoState().deviceContexts.count(hDC) != 0;
}

}  // namespace port
