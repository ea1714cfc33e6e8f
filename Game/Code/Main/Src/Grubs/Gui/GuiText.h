#pragma once
// The GUI's string: one pointer to NUL-terminated 8-bit characters, in one of three places.
//   - The empty text: one shared record of the library, never freed.
//   - A static text: a string inside a loaded text table (Gui::TextLibImpl). Held as a bare
//     pointer, never copied or counted; valid until Gui::TextLibImpl::Done.
//   - A dynamic text: a heap block {16-bit count, 16-bit length, characters, NUL} of length + 5
//     bytes, the characters 4 bytes into it, shared by count.
// A pointer is static when it lies strictly inside the body of a loaded (or retired) text table;
// any other pointer is the empty text or a dynamic text.
//
// A dynamic text holds at most 65535 characters: a longer one is reported ("Size < 65536") and
// refused, leaving the empty text. A count that reaches 0xFFFF stays there and its block is never
// freed, so the 65536th holder cannot wrap it and free a block others still hold.
//
// Main thread only.

#include "XBase/StandardWrappers.h"

#include <cstdarg>
#include <cstddef>
#include <cstdint>

namespace Gui {

class Text
{
public:
    static constexpr uint32_t kMaxLength = 65535;
    // The room of Format and ReplaceToken, NUL included.
    static constexpr uint32_t kBuff_Size = 4096;

    Text();
    Text(const Text& other);
    Text& operator=(const Text& other);
    ~Text();

    // Null or "" gives the empty text; a static pointer is kept as it is; anything else is copied
    // into a new dynamic text.
    void FromString(const char* pszString);
    // True when the pointer lies strictly inside a loaded or retired text table.
    static bool IsStatic(const char* pChars);
    // Always a dynamic copy of nLength characters (the empty text for null or 0).
    void SetChars(const char* pChars, size_t nLength);
    // Shares the other's text (a count for a dynamic one).
    void Assign(const Text& other);
    // Back to the empty text; a dynamic text loses one count and is freed at 0.
    void Release();

    const char* GetChars() const { return m_pChars; }
    uint32_t GetLength() const;
    bool IsEmpty() const { return m_pChars[0] == '\0'; }

    // Same pointer, or same length and bytes.
    bool operator==(const Text& other) const;
    bool operator==(const char* pszOther) const;
    // Below, equal to or above 0: byte order, or the C library's case-insensitive order.
    int Compare(const Text& other, bool bIgnoreCase) const;

    // Makes the text a writable block of exactly nSize characters (left for the caller to fill)
    // and returns them. An unshared dynamic text of that length is reused; otherwise nothing of
    // the old text survives. Size 0 leaves the empty text and answers null, as does a refused size.
    char* Reserve(uint32_t nSize);
    // The text becomes a followed by b (either may be this text).
    void Concat(const Text& a, const Text& b);
    // Formats into 4096 bytes. 4095 characters or more are reported
    // ("(Size >= 0) && (Size < sizeof(Buff))"); the text then holds the first 4095.
    void Format(const char* pszFormat, ...) QEL_PRINTF_FORMAT(2, 3);
    void FormatV(const char* pszFormat, va_list Args) QEL_PRINTF_FORMAT(2, 0);
    // Replaces each "#key#" and "%key%" by the value. Nothing replaced leaves the text as it was
    // (a static text stays static). An output that would not fit in 4096 bytes is reported
    // ("Head < &Buff[kBuff_Size]") and leaves the text unchanged.
    void ReplaceToken(const char* pszKey, const char* pszValue);
    // The table's string for a text id (a static text). The empty ids 5381 and 0 answer true with
    // the empty text; an id no table holds, or no main table, answers false with the empty text.
    bool SetFromId(uint32_t uTextId);
    bool SetFromIdReplace(uint32_t uTextId, const char* pszKey, const char* pszValue);
    bool SetFromIdReplace(uint32_t uTextId, const char* pszKey, const char* pszValue, const char* pszKey2,
                          const char* pszValue2);

private:
    // Takes a new dynamic copy (or the empty text), releasing the old text afterwards, so that
    // the characters may come from the old text itself.
    void ReplaceWithCopy(const char* pChars, size_t nLength);

    const char* m_pChars;
};

}  // namespace Gui
