#pragma once
// Stand-in for the Win32 address probes IsBadReadPtr / IsBadWritePtr.
// Both answer "true" when some byte of the range is NOT accessible, as the originals do.
// They are best-effort diagnostics: memory can change between the probe and any later use.

#include <cstddef>

namespace port {

bool IsBadReadPtr(const void* p, size_t bytes);
bool IsBadWritePtr(const void* p, size_t bytes);

}  // namespace port
