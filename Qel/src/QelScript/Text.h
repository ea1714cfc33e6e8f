#pragma once
// The name and value texts of configuration trees: shared, counted 8-bit text that remembers its
// name hash. Copies share the characters (the count is atomic, so a text may pass to another
// thread); the hash is computed on first use and travels with copies.

#include "XBase/XString.h"

#include <cstdint>

namespace QelScript {

// How a value was written: a bare word (numbers, booleans, identifiers) or a double-quoted string.
enum class TokenKind : uint8_t
{
    Word,
    String,
};

class Text
{
public:
    // The shared empty text.
    Text() = default;
    // Null or empty text gives the shared empty text.
    Text(const char* pszText);
    // The first uLength bytes; 0 gives the shared empty text.
    Text(const char* pszText, uint32_t uLength);

    const char* CStr() const { return m_text.CStr(); }
    uint32_t GetLength() const { return m_text.GetLength(); }
    bool IsEmpty() const { return m_text.IsEmpty(); }
    const XString& GetString() const { return m_text; }

    // HashName of the text, kept after the first call (0 means not computed yet).
    uint32_t GetHash() const;
    // Equal to the name without regard to case: the hashes first, then the letters.
    bool IsNamed(const char* pszName, uint32_t uNameHash) const;

    // Drops the reference and leaves the text empty.
    static void Release(Text& text);

private:
    XString m_text;
    mutable uint32_t m_uHash = 0;
};

}  // namespace QelScript
