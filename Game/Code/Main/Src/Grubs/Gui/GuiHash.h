#pragma once
// The GUI's 32-bit name hash: item, handler, type and text ids, chat topics and the campaign
// buttons are such hashes. Seed 5381, then for each byte, taken as a signed 8-bit value widened
// with its sign (0xE9 contributes 0xFFFFFFE9): h = (h * 33) XOR byte. Letter case is kept, unlike
// QelScript::HashName. 5381 (the empty name) and 0 mean no name.
//
// The hash is constexpr, so type ids and other fixed names are compile-time constants that need
// no start-up order.

#include "XBase/StandardWrappers.h"

#include <cstddef>
#include <cstdint>

namespace Gui {

class Text;

class Hash
{
public:
    static constexpr uint32_t kSeed = 5381;

    constexpr Hash() = default;
    // The bytes up to the NUL; null hashes as the empty name.
    explicit constexpr Hash(const char* pszName) : m_uValue(Of(pszName)) {}
    // Exactly uLength bytes.
    constexpr Hash(const char* pBytes, size_t uLength) : m_uValue(Of(pBytes, uLength)) {}
    // The characters of a text.
    explicit Hash(const Text& text);

    // A value read back from a file or a table.
    static constexpr Hash FromValue(uint32_t uValue)
    {
        Hash h;
        h.m_uValue = uValue;
        return h;
    }

    // Formats into 256 characters and hashes the result; a format error or a longer result is
    // reported ("(Size >= 0) && (Size < sizeof(Buff))") and hashes what the buffer holds.
    static Hash HashF(const char* pszFormat, ...) QEL_PRINTF_FORMAT(1, 2);

    static constexpr uint32_t Of(const char* pBytes, size_t uLength)
    {
        uint32_t h = kSeed;
        for (size_t i = 0; i < uLength; ++i) {
            const auto c = static_cast<uint32_t>(static_cast<int32_t>(static_cast<int8_t>(pBytes[i])));
            h = (h * 33u) ^ c;
        }
        return h;
    }

    static constexpr uint32_t Of(const char* pszName)
    {
        if (!pszName) return kSeed;
        size_t uLength = 0;
        while (pszName[uLength]) ++uLength;
        return Of(pszName, uLength);
    }

    // 5381 and 0 stand for no name.
    static constexpr bool IsEmpty(uint32_t uValue) { return uValue == kSeed || uValue == 0; }

    constexpr uint32_t GetValue() const { return m_uValue; }
    constexpr operator uint32_t() const { return m_uValue; }
    constexpr bool IsEmpty() const { return IsEmpty(m_uValue); }

    friend constexpr bool operator==(Hash a, Hash b) { return a.m_uValue == b.m_uValue; }

private:
    uint32_t m_uValue = kSeed;
};

}  // namespace Gui
