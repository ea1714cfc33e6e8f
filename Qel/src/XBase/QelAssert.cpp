/*
 * Turns a failed check into one line of text, passes it to a replaceable sink and returns to the
 * caller. A per-thread flag is set while a report is formatted and delivered; a check that fails
 * in that window runs the break hook instead, so reporting cannot recurse. Both setters swap null
 * for the default, so the sink and hook can be called without a test.
 */
#include "XBase/QelAssert.h"
#include "XBase/QelAssertCount.h"

#include "XBase/XTempString.h"
#include "port/win32/MemoryProbe.h"

#include <csignal>
#include <cstdio>
#include <cstring>

namespace {

void StderrSink(const QelAssertReport& report)
{
    std::fprintf(stderr, "%s\n", report.text);
}

bool DebuggerAttached()
{
    // Linux gives the tracing process's id here, 0 when there is none; an unreadable file counts
    // as no debugger.
    FILE* status = std::fopen("/proc/self/status", "r");
    if (!status) return false;
    char line[256];
    int tracer = 0;
    while (std::fgets(line, sizeof line, status)) {
        if (std::sscanf(line, "TracerPid: %d", &tracer) == 1) break;
    }
    std::fclose(status);
    return tracer != 0;
}

void DefaultBreak()
{
    // Untraced, an unhandled SIGTRAP would end the process.
    if (DebuggerAttached()) std::raise(SIGTRAP);
}

QelAssertSink g_sink = StderrSink;
QelBreakHook g_breakHook = DefaultBreak;

// Guards against a check that fails while its own report is being formatted. Kept per thread so
// that two threads failing checks at once both get their reports.
thread_local bool t_reporting = false;

// "Qel/src/XBase/QelObject.cpp" -> "QelObject"
const char* BareName(const char* path, char* out, size_t size)
{
    const char* slash = std::strrchr(path, '/');
    const char* name = slash ? slash + 1 : path;
    // Searched after the last slash, so "a.b/Foo" gives "Foo", not "a".
    const char* dot = std::strrchr(name, '.');
    size_t len = dot ? static_cast<size_t>(dot - name) : std::strlen(name);
    if (len >= size) len = size - 1;
    std::memcpy(out, name, len);
    out[len] = 0;
    return out;
}

}  // namespace

constinit thread_local uint64_t g_uQelAssertFailures = 0;

void QelAssertFailed(const char* file, int line, const char* condition)
{
    // Counted before the nesting test, so failures inside a sink count too.
    ++g_uQelAssertFailures;
    if (t_reporting) {
        QelDebugBreak();
        return;
    }
    t_reporting = true;
    char name[128];
    BareName(file ? file : "", name, sizeof name);
    XTempString<512> text;
    text.Format("ASSERT(%s) : Line=%d, File=%s", condition ? condition : "", line, name);
    // The text and file name live on this stack frame: a sink must copy what it keeps.
    g_sink(QelAssertReport{text.CStr(), condition, name, line});
    t_reporting = false;
}

QelAssertSink QelSetAssertSink(QelAssertSink sink)
{
    QelAssertSink old = g_sink;
    g_sink = sink ? sink : StderrSink;
    return old;
}

QelBreakHook QelSetBreakHook(QelBreakHook hook)
{
    QelBreakHook old = g_breakHook;
    g_breakHook = hook ? hook : DefaultBreak;
    return old;
}

void QelDebugBreak()
{
    g_breakHook();
}

bool QelIsAssertReporting()
{
    return t_reporting;
}

bool QelIsValidAddress(const void* p, size_t bytes, bool write)
{
    if (!p) return false;
    if (port::IsBadReadPtr(p, bytes)) return false;
    return !write || !port::IsBadWritePtr(p, bytes);
}
