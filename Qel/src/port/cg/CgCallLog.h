#pragma once
// Counts the GL calls the Cg stand-in makes, by entry-point name, so that tests can tell which
// calls reached the driver (or that none did) without a recording driver. The one-time look at
// the driver's version and extensions, when the entry points are fetched, is not counted.

#include <cstdint>
#include <string_view>

namespace port::cg {

class CallLog
{
public:
    static uint64_t GlCalls();
    static uint64_t Count(std::string_view glFunctionName);
    static void Reset();

    // Called by the stand-in before each GL call; the name is a string literal.
    static void NoteGlCall(const char* pszGlFunctionName);
};

}  // namespace port::cg
