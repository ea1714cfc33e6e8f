#pragma once
// The GUI's 32-bit name hash: item, handler, type and text ids, chat topics and the campaign
// buttons are such hashes. Seed 5381, then for each byte, taken as a signed 8-bit value widened
// with its sign (0xE9 contributes 0xFFFFFFE9): h = (h * 33) XOR byte. Letter case is kept, unlike
// QelScript::HashName. 5381 (the empty name) and 0 mean no name.

#include "XBase/StandardWrappers.h"

#include <cstddef>
#include <cstdint>

namespace Gui {

class Hash
{
public:
    static constexpr uint32_t kSeed = 5381;

    constexpr Hash() = default;
    // The bytes up to the NUL; null hashes as the empty name.
    explicit Hash(const char* pszName) : m_uValue(Of(pszName)) {}
    // Exactly uLength bytes.
    Hash(const char* pBytes, size_t uLength) : m_uValue(Of(pBytes, uLength)) {}

    // Formats into 256 characters and hashes the result; a format error or a longer result is
    // reported ("(Size >= 0) && (Size < sizeof(Buff))") and hashes what the buffer holds.
    static Hash HashF(const char* pszFormat, ...) QEL_PRINTF_FORMAT(1, 2);

    static uint32_t Of(const char* pszName);
    static uint32_t Of(const char* pBytes, size_t uLength);

    uint32_t GetValue() const { return m_uValue; }
    operator uint32_t() const { return m_uValue; }
    bool IsEmpty() const { return m_uValue == kSeed || m_uValue == 0; }

    friend bool operator==(Hash a, Hash b) { return a.m_uValue == b.m_uValue; }

private:
    uint32_t m_uValue = kSeed;
};

}  // namespace Gui
