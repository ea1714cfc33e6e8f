#pragma once
// Checks on arguments, states and invariants. A failed check formats
//   ASSERT(<condition>) : Line=<line>, File=<source file name>
// hands the text to the report sink and lets execution go on with the next statement:
// a check never stops the program and never throws.

#include <cstddef>

struct QelAssertReport
{
    const char* text;       // the formatted report, at most 511 characters
    const char* condition;  // the condition's source text
    const char* file;       // source file name without folder or extension
    int line;
};

using QelAssertSink = void (*)(const QelAssertReport& report);
using QelBreakHook = void (*)();

// The reporter behind QELASSERT. `file` may be a full path; the report names the bare file.
void QelAssertFailed(const char* file, int line, const char* condition);

// Where reports go (stderr by default). Returns the previous sink; null restores the default.
QelAssertSink QelSetAssertSink(QelAssertSink sink);

// What a check that fails while a report is being formatted runs in place of a report.
// The default traps into an attached debugger and does nothing otherwise.
QelBreakHook QelSetBreakHook(QelBreakHook hook);
void QelDebugBreak();

// True on the calling thread while a failed check is being reported (inside the sink). Code that
// a sink may reach again (a window procedure pumped by a report dialog) uses it to stay out.
bool QelIsAssertReporting();

// True when the pointer is not null and the whole range can be read (and written, when asked).
// A diagnostic probe only: never a guard before trusting a pointer from outside.
bool QelIsValidAddress(const void* p, size_t bytes, bool write);

#define QELASSERT(cond)                                     \
    do {                                                    \
        if (!(cond)) QelAssertFailed(__FILE__, __LINE__, #cond); \
    } while (0)
