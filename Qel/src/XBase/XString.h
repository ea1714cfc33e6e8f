#pragma once
// The engine's 8-bit string: one pointer to NUL-terminated text (UTF-8 by convention) with a small
// header directly before it. Copies share the text under a reference count; a writer first makes
// its own copy. Every string made empty from nothing shares one static empty block.
//
// Lengths and indices count bytes, except in the UTF-8 operations, which count characters.
// A string and every string sharing its block belong to one
// thread at a time; the count itself is atomic because the shared empty block is touched by
// every thread that makes an empty string.

#include "XBase/QelAssert.h"
#include "XBase/StandardWrappers.h"

#include <atomic>
#include <cstdarg>
#include <cstdint>

// Lies directly before the characters: m_pszData - sizeof(XStringHeader).
struct XStringHeader
{
    std::atomic<uint32_t> nRefs;  // strings (temporaries included) that hold the block
    uint32_t nLen;                // text bytes, the NUL not counted; always below nCapacity
    uint32_t nCapacity;           // character bytes in the block, the NUL included

    // Returns the new count. A count that has reached 0xFFFFFFFF is reported and stays there:
    // the block then lives for good rather than being freed under its holders.
    uint32_t AddRef();
    // Drops one reference; true when that was the last. A count at 0xFFFFFFFF stays.
    bool Release();
};
static_assert(sizeof(XStringHeader) == 12, "the header is three packed 32-bit fields");
static_assert(std::atomic<uint32_t>::is_always_lock_free, "the count needs lock-free 32-bit atomics");

class XString
{
public:
    // Refers to the shared empty block from program start and holds its first reference.
    static const XString c_Empty;

    XString();
    XString(const XString& other);
    // Null or empty text gives the shared empty block.
    XString(const char* pszText);
    // The first n bytes (fewer when the text ends before them). n = 0 with non-empty text gives an
    // empty string with a private block.
    XString(const char* pszText, uint32_t n);
    // nCount bytes from pszText + nStart; a NUL at pszText + nStart gives the shared empty block.
    XString(const char* pszText, uint32_t nStart, uint32_t nCount);
    ~XString();

    static XString FromInt(int32_t nValue);

    XString& operator=(const XString& other);
    // Null or empty text assigns c_Empty.
    XString& operator=(const char* pszText);
    // Exactly n bytes of the text, which may lie inside this string's own block.
    XString& Assign(const char* pszText, uint32_t n);
    // The first / last min(n, length) bytes of `other`, which may be this string.
    XString& AssignPrefix(const XString& other, uint32_t n);
    XString& AssignSuffix(const XString& other, uint32_t n);

    // Appended text may lie inside this string's own block.
    XString& Append(const char* pszText);
    XString& Append(char c);  // appending NUL adds nothing
    uint32_t Append(const char* pszText, uint32_t n);  // exactly n bytes; returns n

    friend XString operator+(const XString& a, const XString& b);
    friend XString operator+(const XString& a, const char* pszText);

    // Cuts to the first nCharCount bytes; returns the new length.
    uint32_t Truncate(uint32_t nCharCount);
    XString& SetAt(uint32_t uIndex, char c);
    // Drops the text and hands out a fresh private buffer for n bytes, terminated at n, which the
    // caller fills.
    void GetBufferSetLength(uint32_t n, char** ppBuffer);
    // ASCII letters only; bytes of 0x80 and above stay as they are.
    XString& MakeLower();
    XString& MakeUpper();
    // Every occurrence, left to right, never overlapping; replacement text is not searched again.
    // An empty search text changes nothing.
    XString& Replace(const char* pszSearch, const char* pszReplacement);

    const char* CStr() const { return m_pszData; }
    uint32_t GetLength() const { return GetHeader()->nLen; }
    bool IsEmpty() const { return GetLength() == 0; }

    // Byte order, unsigned, case-sensitive: exactly -1, 0 or 1. The key order of ordered maps.
    int Compare(const char* s) const;
    // At most n bytes in the same order: negative, zero or positive.
    int CompareN(const char* s, uint32_t n) const;

    // Indices from the start of the string, or -1. Find('\0') finds the terminator: the length.
    int Find(char c) const;
    int ReverseFind(char c) const;
    int Find(const char* pszText, uint32_t nStart = 0) const;

    // Arguments beyond the text are reported and clamped to it.
    XString Left(uint32_t nChars) const;
    XString Right(uint32_t nChars) const;
    XString Mid(uint32_t nStart, uint32_t nCount) const;
    XString Mid(uint32_t nStart) const;

    const XStringHeader* GetHeader() const;

    // ---- UTF-8 characters -------------------------------------------------------------------
    // The UTF-8 that 16-bit units reach: sequences of one to three bytes, one char16_t per
    // character. Each unit is encoded on its own, so the two halves of a surrogate pair become
    // two three-byte sequences and any 16-bit text survives the round trip. Invalid text never
    // fails: a lead byte that starts no supported sequence, or a sequence cut short by the
    // terminator, becomes one space together with the run of high bytes behind it. No walk
    // passes the terminating NUL. Continuation bytes are not checked otherwise.

    // Writes the one to three bytes of u and a NUL to pOut (at least 4 bytes) or, without pOut,
    // to a scratch buffer of the calling thread. Answers where it wrote; reports the byte count.
    static char* EncodeUTF8Char(char* pOut, uint32_t* pnBytes, char16_t u);
    // The character at p as its 16-bit value; reports the bytes it takes, at least 1.
    static uint32_t DecodeUTF8Char(uint32_t* pnBytes, const char* p);
    // The zero-terminated 16-bit form of the text, in pOut (length + 1 units) or, without pOut,
    // in a new array that the caller frees with delete[].
    static char16_t* UTF8ToWide(const char* pszText, char16_t* pOut = nullptr);
    // At most n - 1 units of *ppszText and a zero unit into pOut; *ppszText is not advanced.
    // With n = 0 nothing is written.
    static char16_t* UTF8ToWideN(uint32_t n, const char* const* ppszText, char16_t* pOut);

    // Sets the string to the UTF-8 form of zero-terminated 16-bit text (null reads as empty).
    const char* FromWide(const char16_t* pwszText);
    uint32_t GetUTF8Length() const;
    // Bytes of the first uNumberofChars characters, their continuation bytes included.
    uint32_t GetUTF8ByteCount(uint32_t uNumberofChars) const;
    // Keeps the first nCharCount characters.
    void TruncateUTF8(uint32_t nCharCount);
    // The first / last min(n, its character count) characters of `other`, which may be this string.
    XString& AssignUTF8Prefix(const XString& other, uint32_t n);
    XString& AssignUTF8Suffix(const XString& other, uint32_t n);

    // ---- Formatting -------------------------------------------------------------------------
    // The standard printf format language. One formatting keeps at most kMaxFormatted bytes; a
    // longer text is reported as "nLength >= 0" and cut. An empty result is the shared empty block.
    static constexpr uint32_t kMaxFormatted = 1023;

    XString& Format(const char* pszFormat, ...) QEL_PRINTF_FORMAT(2, 3);
    XString& FormatV(const char* pszFormat, va_list args) QEL_PRINTF_FORMAT(2, 0);
    // Appends one formatting, so at most kMaxFormatted bytes per call.
    XString& AppendFormat(const char* pszFormat, ...) QEL_PRINTF_FORMAT(2, 3);
    // "%f": six digits after the point. A value whose "%f" text passes 31 characters is written
    // as "%e" instead, which keeps its magnitude and six digits after the point.
    static XString FromFloat(double dValue);

private:
    struct StaticEmpty {};
    constexpr explicit XString(StaticEmpty);

    XStringHeader* Header() const;
    bool IsSharedEmpty() const;
    // True when the block is private and holds nRoom bytes (text and NUL).
    bool CanWriteInPlace(uint32_t nRoom) const;
    // Points a string that holds no block at a new private block of nCapacity bytes.
    void AllocBlock(uint32_t nCapacity);
    // Moves the string to a new private block of nCapacity bytes holding the first nKeep bytes
    // of its text, and returns its old text for the caller to drop (DropText) once it has read
    // everything it needs from it.
    char* Reallocate(uint32_t nCapacity, uint32_t nKeep);
    void SetLength(uint32_t n);
    void Release();
    static void DropText(char* pszData);

    char* m_pszData;  // never null
};

inline XStringHeader* XString::Header() const
{
    QELASSERT(m_pszData);
    return reinterpret_cast<XStringHeader*>(m_pszData - sizeof(XStringHeader));
}

inline const XStringHeader* XString::GetHeader() const
{
    return Header();
}
