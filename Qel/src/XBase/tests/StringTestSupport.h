#pragma once
// Looks into XString blocks for the string tests.

#include "XBase/XString.h"

#include <cstdint>

namespace QelTest {

inline uint32_t Refs(const XString& s) { return s.GetHeader()->nRefs.load(); }
inline uint32_t Capacity(const XString& s) { return s.GetHeader()->nCapacity; }
inline bool Shares(const XString& a, const XString& b) { return a.CStr() == b.CStr(); }
inline bool IsSharedEmpty(const XString& s) { return Shares(s, XString::c_Empty); }

}  // namespace QelTest
