/*
 * Keeps text in reference-counted blocks and copies a block only when a writer cannot use it in
 * place. Most writers take one path: CanWriteInPlace decides, Reallocate moves the string to a new
 * block and hands back the old text, the bytes are written, SetLength stores length and NUL, and
 * DropText gives up the old text last. That order lets Assign and Append read from the very string
 * they change. Sizes pass through CheckedLength before a block is requested, so an oversized text
 * throws while the string is still unchanged.
 */
#include "XBase/XString.h"

#include "XBase/AsciiCase.h"
#include "XBase/StandardWrappers.h"

#include <algorithm>
#include <cstddef>
#include <new>
#include <stdexcept>

namespace {

// The block every string made empty from nothing shares. It lives in static storage, is never
// written and never freed, and is recognised by its address whatever its count.
struct EmptyBlock
{
    XStringHeader header;
    char text[1];
};
static_assert(offsetof(EmptyBlock, text) == sizeof(XStringHeader), "the text follows the header directly");

// The count starts at 1 on behalf of c_Empty, whose constructor adds no reference. Capacity 1 is
// the NUL alone.
constinit EmptyBlock s_empty{{1u, 0u, 1u}, {0}};

constexpr uint32_t kMaxRefs = 0xffffffff;

// Lengths are 32-bit and the block size is one more: a longer text would wrap it.
uint32_t CheckedLength(uint64_t nBytes)
{
    // UINT32_MAX itself is refused because RoomFor adds one: 0xFFFFFFFE still gives a room of
    // 0xFFFFFFFF, the next length would give 0.
    if (nBytes >= UINT32_MAX) throw std::length_error("XString text of 4 GB or more");
    return static_cast<uint32_t>(nBytes);
}

// Bytes a text of nLen bytes needs, its NUL included.
uint32_t RoomFor(uint64_t nLen)
{
    return CheckedLength(nLen) + 1;
}

uint32_t TextLength(const char* pszText)
{
    return CheckedLength(QelStrlen(pszText));
}

int IndexIn(const char* pszBase, const char* pFound)
{
    return pFound ? static_cast<int>(pFound - pszBase) : -1;
}

// Continuation bytes have the bit pattern 10xxxxxx: 0xA9 & 0xC0 is 0x80, while the lead byte 0xC3
// gives 0xC0 and 'a' gives 0x40.
bool IsContinuationByte(char c)
{
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

uint32_t EncodedLength(char16_t u)
{
    return u <= 0x7F ? 1 : u <= 0x7FF ? 2 : 3;
}

// Writes at most nMaxUnits characters of the text and a zero unit.
char16_t* WidenInto(const char* pszText, char16_t* pOut, size_t nMaxUnits)
{
    size_t nUnits = 0;
    // pOut needs room for nMaxUnits + 1 units. The cast below loses nothing, since the decoder's
    // largest value, from a three-byte sequence, is 0xFFFF.
    for (const char* p = pszText; *p && nUnits < nMaxUnits; ++nUnits) {
        uint32_t nBytes = 0;
        pOut[nUnits] = static_cast<char16_t>(XString::DecodeUTF8Char(&nBytes, p));
        p += nBytes;
    }
    pOut[nUnits] = 0;
    return pOut;
}

// Formatting happens here, then the string takes its block: one allocation per formatting.
constexpr uint32_t kFormatBufferSize = XString::kMaxFormatted + 1;

// Callers that pass no output buffer share nothing across threads.
thread_local char t_encodeScratch[4];

// Range checks whose report texts are fixed: callers and tests know them as written.
void CheckBelowLength(uint32_t nValue, uint32_t nLen, int nLine, const char* pszCondition)
{
    // Only reports; the callers clamp the value themselves afterwards. Equality counts as out of
    // range, so Left(GetLength()) is reported although it returns the whole text.
    if (nValue >= nLen) QelAssertFailed(__FILE__, nLine, pszCondition);
}

}  // namespace

uint32_t XStringHeader::AddRef()
{
    // Relaxed order is enough: a new reference is taken through an existing one, so the block is
    // already visible to this thread. A compare-exchange loop replaces a plain increment so that a
    // full count cannot wrap to 0; a failed exchange reloads n and the limit is tested again.
    uint32_t n = nRefs.load(std::memory_order_relaxed);
    do {
        if (n == kMaxRefs) {
            QelAssertFailed(__FILE__, __LINE__, "nRefs != 0xffffffff");
            return n;
        }
    } while (!nRefs.compare_exchange_weak(n, n + 1, std::memory_order_relaxed));
    return n + 1;
}

bool XStringHeader::Release()
{
    // The acquire-release decrement makes the other holders' earlier accesses visible to whoever
    // drops the last reference and frees the block. n is the count before the decrement, hence the
    // test for 1.
    uint32_t n = nRefs.load(std::memory_order_relaxed);
    do {
        if (n == kMaxRefs) return false;
    } while (!nRefs.compare_exchange_weak(n, n - 1, std::memory_order_acq_rel));
    return n == 1;
}

// ---- Blocks ---------------------------------------------------------------------------------

constexpr XString::XString(StaticEmpty) : m_pszData(s_empty.text) {}

// Constant initialisation makes the object usable from static constructors in other files,
// whatever order they run in.
constinit const XString XString::c_Empty{StaticEmpty{}};

bool XString::IsSharedEmpty() const
{
    return Header() == &s_empty.header;
}

bool XString::CanWriteInPlace(uint32_t nRoom) const
{
    const XStringHeader* h = Header();
    // The empty block is excluded even at count 1 with enough room, because it must not be
    // written. The acquire load pairs with the decrement in Release, so a holder that has just let
    // go is finished with the text before it is overwritten.
    return !IsSharedEmpty() && h->nRefs.load(std::memory_order_acquire) <= 1 && h->nCapacity >= nRoom;
}

void XString::AllocBlock(uint32_t nCapacity)
{
    // Header and characters share one allocation. If it throws, m_pszData still points at the
    // previous block and the string is intact. nCapacity must be at least 1 for the NUL written
    // below.
    void* p = ::operator new(sizeof(XStringHeader) + nCapacity);
    XStringHeader* h = new (p) XStringHeader{1u, 0u, nCapacity};
    m_pszData = reinterpret_cast<char*>(h + 1);
    m_pszData[0] = 0;
}

char* XString::Reallocate(uint32_t nCapacity, uint32_t nKeep)
{
    char* pszOld = m_pszData;
    // AllocBlock leaves the new length at 0 and only nKeep bytes are copied, without a NUL, so the
    // caller must finish with SetLength. The reference to the old block passes to the caller, who
    // owes it a DropText.
    AllocBlock(nCapacity);
    QelMemcpy(m_pszData, pszOld, nKeep);
    return pszOld;
}

void XString::SetLength(uint32_t n)
{
    // Needs a private block with a capacity above n; on a shared block this would change the other
    // holders' text.
    Header()->nLen = n;
    m_pszData[n] = 0;
}

void XString::DropText(char* pszData)
{
    // Null is what the writers pass when they worked in place and have no old block.
    if (!pszData) return;
    XStringHeader* h = reinterpret_cast<XStringHeader*>(pszData - sizeof(XStringHeader));
    // Release comes first so that the empty block's count falls as well; the address test only
    // keeps static storage from being deleted.
    if (h->Release() && h != &s_empty.header) {
        h->~XStringHeader();
        ::operator delete(h);
    }
}

void XString::Release()
{
    DropText(m_pszData);
}

// ---- Construction ---------------------------------------------------------------------------

XString::XString() : m_pszData(s_empty.text)
{
    // Counted for the static block too, because the destructor gives one reference back without
    // asking which block it is.
    Header()->AddRef();
}

XString::XString(const XString& other) : m_pszData(other.m_pszData)
{
    Header()->AddRef();
}

XString::XString(const char* pszText) : XString(pszText, pszText ? TextLength(pszText) : 0) {}

XString::XString(const char* pszText, uint32_t n) : m_pszData(s_empty.text)
{
    if (!pszText || !*pszText) {
        Header()->AddRef();
        return;
    }
    // The block is sized for n even when the text is shorter: XString("abc", 10) gets 11 bytes of
    // capacity and a length of 3.
    AllocBlock(RoomFor(n));
    // Stop at the text's end rather than read past it when n overshoots.
    const uint32_t nLen = static_cast<uint32_t>(strnlen(pszText, n));
    QelMemcpy(m_pszData, pszText, nLen);
    SetLength(nLen);
}

// nStart is not checked against the text, so it must not pass the NUL. With "abcdef", start 2 and
// count 3 give "cde".
XString::XString(const char* pszText, uint32_t nStart, uint32_t nCount)
    : XString(pszText ? pszText + nStart : nullptr, nCount)
{
}

XString::~XString()
{
    Release();
}

XString XString::FromInt(int32_t nValue)
{
    // The longest value, "-2147483648", takes 11 characters and the NUL.
    char text[12];
    return XString(QelItoa(nValue, text));
}

// ---- Assignment -----------------------------------------------------------------------------

XString& XString::operator=(const XString& other)
{
    // The new reference first: the other string may share this block.
    other.Header()->AddRef();
    char* pszOld = m_pszData;
    m_pszData = other.m_pszData;
    DropText(pszOld);
    return *this;
}

XString& XString::operator=(const char* pszText)
{
    // Switching to the shared block gives up the string's own one, whereas Assign with n = 0 keeps
    // or creates a private block.
    if (!pszText || !*pszText) return *this = c_Empty;
    return Assign(pszText, TextLength(pszText));
}

XString& XString::Assign(const char* pszText, uint32_t n)
{
    const uint32_t nRoom = RoomFor(n);
    // Nothing of the old text is kept, but the old block stays alive until the copy is done. In
    // place, Assign(CStr() + 2, 3) on "abcdef" slides "cde" to the front, which is why the copy
    // must allow overlap.
    char* pszOld = CanWriteInPlace(nRoom) ? nullptr : Reallocate(nRoom, 0);
    // Text from this string's own block may overlap its new place; a null text is reported
    // by the copy and leaves the string empty.
    QelMemmove(m_pszData, pszText, n);
    SetLength(pszText ? n : 0);
    DropText(pszOld);
    return *this;
}

XString& XString::AssignPrefix(const XString& other, uint32_t n)
{
    const XString hold(other);  // `other` may be this string
    // While hold exists a shared block counts at least two holders, so self-assignment moves to a
    // new block instead of writing over the source.
    return Assign(hold.m_pszData, std::min(n, hold.GetLength()));
}

XString& XString::AssignSuffix(const XString& other, uint32_t n)
{
    const XString hold(other);  // `other` may be this string
    const uint32_t nLen = hold.GetLength();
    n = std::min(n, nLen);
    // For "abcdef" and n = 2 the copy starts at offset 4 and takes "ef".
    return Assign(hold.m_pszData + nLen - n, n);
}

// ---- Appending ------------------------------------------------------------------------------

XString& XString::Append(const char* pszText)
{
    Append(pszText, TextLength(pszText));
    return *this;
}

XString& XString::Append(char c)
{
    const char text[2] = {c, 0};
    return Append(text);
}

uint32_t XString::Append(const char* pszText, uint32_t n)
{
    const uint32_t nLen = GetLength();
    // The sum is formed in 64 bits so that CheckedLength sees an overflow: 0xFFFFFFF0 + 0x20 would
    // wrap to 0x10 in 32 bits. Blocks grow to the exact size needed, so small appends to a full
    // block copy the text every time.
    const uint32_t nRoom = RoomFor(uint64_t{nLen} + n);
    // The old block goes only after the copy: the text may lie inside it.
    char* pszOld = CanWriteInPlace(nRoom) ? nullptr : Reallocate(nRoom, nLen);
    QelMemmove(m_pszData + nLen, pszText, n);
    SetLength(pszText ? nLen + n : nLen);
    DropText(pszOld);
    return n;
}

XString operator+(const XString& a, const XString& b)
{
    // Shares the block of a at first; Append finds it shared and moves the result to its own,
    // leaving a untouched.
    XString result(a);
    result.Append(b.CStr(), b.GetLength());
    return result;
}

XString operator+(const XString& a, const char* pszText)
{
    XString result(a);
    result.Append(pszText);
    return result;
}

// ---- Editing --------------------------------------------------------------------------------

uint32_t XString::Truncate(uint32_t nCharCount)
{
    const uint32_t nLen = GetLength();
    QELASSERT(nCharCount <= nLen);
    nCharCount = std::min(nCharCount, nLen);
    // A replacement block keeps room for the old length, so text can be added again without
    // another allocation: shared "abcdef" cut to 2 gets 7 bytes, and appending 4 then fits in
    // place.
    if (!CanWriteInPlace(nCharCount + 1)) DropText(Reallocate(nLen + 1, nCharCount));
    SetLength(nCharCount);
    return nCharCount;
}

XString& XString::SetAt(uint32_t uIndex, char c)
{
    QELASSERT(uIndex < GetLength());
    const uint32_t nLen = GetLength();
    if (uIndex >= nLen) return *this;
    if (!CanWriteInPlace(nLen + 1)) {
        DropText(Reallocate(Header()->nCapacity, nLen));
        // Needed only after a move, because the new block's header still says length 0 and its
        // text has no NUL.
        SetLength(nLen);
    }
    m_pszData[uIndex] = c;
    return *this;
}

void XString::GetBufferSetLength(uint32_t n, char** ppBuffer)
{
    // A new block is made even if the current one is private and large enough, and the old text is
    // dropped at once. Pointers from an earlier CStr() must therefore not be used to fill the
    // buffer. The n bytes are left unset.
    DropText(Reallocate(RoomFor(n), 0));
    SetLength(n);
    if (ppBuffer) *ppBuffer = m_pszData;
}

XString& XString::MakeLower()
{
    const uint32_t nLen = GetLength();
    if (!CanWriteInPlace(nLen + 1)) DropText(Reallocate(nLen + 1, nLen));
    std::transform(m_pszData, m_pszData + nLen, m_pszData, QelLowerAscii<char>);
    // Repeats the old length for the in-place case, but after a move it supplies the length and
    // the NUL that Reallocate did not copy.
    SetLength(nLen);
    return *this;
}

XString& XString::MakeUpper()
{
    const uint32_t nLen = GetLength();
    if (!CanWriteInPlace(nLen + 1)) DropText(Reallocate(nLen + 1, nLen));
    std::transform(m_pszData, m_pszData + nLen, m_pszData, QelUpperAscii<char>);
    SetLength(nLen);
    return *this;
}

XString& XString::Replace(const char* pszSearch, const char* pszReplacement)
{
    const uint32_t nSearch = TextLength(pszSearch);
    const uint32_t nReplacement = TextLength(pszReplacement);
    if (!pszSearch || !pszReplacement || nSearch == 0) return *this;

    // Count first, so that the result is built once in a block of exactly its size.
    uint64_t nFound = 0;
    // Stepping by the whole search length prevents overlaps: "aa" is found once in "aaa". The
    // building loop below steps the same way, so both passes see the same hits.
    for (const char* p = QelStrstr(m_pszData, pszSearch); p; p = QelStrstr(p + nSearch, pszSearch)) ++nFound;
    if (nFound == 0) return *this;

    const uint32_t nLen = GetLength();
    XString result;
    char* out = nullptr;
    // For "a-b-c" with "-" replaced by "::" this is 5 - 2 + 4 = 7. The hits do not overlap, so the
    // subtraction cannot go below zero.
    result.GetBufferSetLength(CheckedLength(nLen - nFound * nSearch + nFound * nReplacement), &out);
    const char* from = m_pszData;
    for (const char* hit = QelStrstr(from, pszSearch); hit; hit = QelStrstr(from, pszSearch)) {
        out = std::copy(from, hit, out);
        out = std::copy(pszReplacement, pszReplacement + nReplacement, out);
        from = hit + nSearch;
    }
    std::copy(from, static_cast<const char*>(m_pszData + nLen), out);
    // This string is left alone until here, so the search and replacement texts may point into it.
    return *this = result;
}

// ---- Reading --------------------------------------------------------------------------------

int XString::Compare(const char* s) const
{
    QELASSERT(m_pszData && s);
    return QelStrcmp(m_pszData, s ? s : "");
}

int XString::CompareN(const char* s, uint32_t n) const
{
    QELASSERT(m_pszData && s);
    return QelStrncmp(m_pszData, s ? s : "", n);
}

int XString::Find(char c) const
{
    return IndexIn(m_pszData, QelStrchr(m_pszData, c));
}

int XString::ReverseFind(char c) const
{
    return IndexIn(m_pszData, QelStrRchr(m_pszData, c));
}

int XString::Find(const char* pszText, uint32_t nStart) const
{
    // A start equal to the length is allowed and searches from the NUL. Hits count from the start
    // of the string: "b" from 2 in "abcb" gives 3.
    if (nStart > GetLength()) return -1;
    return IndexIn(m_pszData, QelStrstr(m_pszData + nStart, pszText));
}

XString XString::Left(uint32_t nChars) const
{
    const uint32_t nLen = GetLength();
    CheckBelowLength(nChars, nLen, __LINE__, "(uint)nChars < GetLength()");
    // Left(0) of a non-empty string has an empty private block, while Right(0) starts at the NUL
    // and gets the shared one.
    return XString(m_pszData, std::min(nChars, nLen));
}

XString XString::Right(uint32_t nChars) const
{
    const uint32_t nLen = GetLength();
    CheckBelowLength(nChars, nLen, __LINE__, "(uint)nChars < GetLength()");
    nChars = std::min(nChars, nLen);
    return XString(m_pszData, nLen - nChars, nChars);
}

XString XString::Mid(uint32_t nStart, uint32_t nCount) const
{
    const uint32_t nLen = GetLength();
    CheckBelowLength(nStart, nLen, __LINE__, "(uint)nStart < GetLength()");
    nStart = std::min(nStart, nLen);
    // Comparing with the remaining length avoids adding nStart and nCount, which could wrap:
    // Mid(2, 0xFFFFFFFF) of "abcdef" gives "cdef".
    return XString(m_pszData, nStart, std::min(nCount, nLen - nStart));
}

XString XString::Mid(uint32_t nStart) const
{
    const uint32_t nLen = GetLength();
    CheckBelowLength(nStart, nLen, __LINE__, "(uint)nStart < GetLength()");
    return XString(m_pszData + std::min(nStart, nLen));
}

// ---- UTF-8 characters -----------------------------------------------------------------------

char* XString::EncodeUTF8Char(char* pOut, uint32_t* pnBytes, char16_t u)
{
    // The scratch text lasts only until the same thread next calls without pOut.
    char* out = pOut ? pOut : t_encodeScratch;
    const uint32_t nBytes = EncodedLength(u);
    if (nBytes == 1) {
        out[0] = static_cast<char>(u);
    } else if (nBytes == 2) {
        out[0] = static_cast<char>(0xC0 | (u >> 6));
        out[1] = static_cast<char>(0x80 | (u & 0x3F));
    } else {
        // Four, six and six bits go into the three bytes: 0x20AC becomes E2 82 AC.
        out[0] = static_cast<char>(0xE0 | ((u >> 12) & 0x0F));
        out[1] = static_cast<char>(0x80 | ((u >> 6) & 0x3F));
        out[2] = static_cast<char>(0x80 | (u & 0x3F));
    }
    out[nBytes] = 0;
    if (pnBytes) *pnBytes = nBytes;
    return out;
}

uint32_t XString::DecodeUTF8Char(uint32_t* pnBytes, const char* p)
{
    const auto* s = reinterpret_cast<const unsigned char*>(p);
    uint32_t nBytes = 1;
    // The space stands unless one of the sequences below matches. At the terminator the answer is
    // value 0 and one byte, so a caller must test for NUL before stepping on. F0 9F 98 80 at the
    // end of a text falls to the last branch and becomes one space of four bytes.
    uint32_t value = ' ';
    if (s[0] < 0x80) {
        value = s[0];
    } else if ((s[0] & 0xE0) == 0xC0 && s[1]) {
        value = (s[0] & 0x1Fu) << 6 | (s[1] & 0x3Fu);
        nBytes = 2;
    } else if ((s[0] & 0xF0) == 0xE0 && s[1] && s[2]) {
        value = (s[0] & 0x0Fu) << 12 | (s[1] & 0x3Fu) << 6 | (s[2] & 0x3Fu);
        nBytes = 3;
    } else {
        // The run of high bytes ends at the terminator at the latest: its top bit is clear.
        while (s[nBytes] & 0x80) ++nBytes;
    }
    if (pnBytes) *pnBytes = nBytes;
    return value;
}

char16_t* XString::UTF8ToWide(const char* pszText, char16_t* pOut)
{
    const size_t nLen = QelStrlen(pszText);
    if (!pszText) pszText = "";
    // Never more units than bytes.
    if (!pOut) pOut = new char16_t[nLen + 1];
    return WidenInto(pszText, pOut, SIZE_MAX);
}

char16_t* XString::UTF8ToWideN(uint32_t n, const char* const* ppszText, char16_t* pOut)
{
    QELASSERT(ppszText && *ppszText && pOut && "UTF8ToWideN needs a text and an output array");
    if (n == 0 || !pOut) return pOut;
    // n includes the zero unit, so n = 1 writes just that.
    return WidenInto(ppszText && *ppszText ? *ppszText : "", pOut, n - 1);
}

const char* XString::FromWide(const char16_t* pwszText)
{
    const char16_t* const pwszFrom = pwszText ? pwszText : u"";
    uint64_t nBytes = 0;
    // The first pass only measures, so the second can write straight into a block known to be
    // large enough. Units 0x41 and 0x20AC take 1 + 3 bytes and a room of 5.
    for (const char16_t* p = pwszFrom; *p; ++p) nBytes += EncodedLength(*p);
    const uint32_t nRoom = RoomFor(nBytes);
    char* pszOld = CanWriteInPlace(nRoom) ? nullptr : Reallocate(nRoom, 0);
    uint32_t uUTF8Pos = 0;
    for (const char16_t* p = pwszFrom; *p; ++p) {
        uint32_t nCharBytes = 0;
        // Each call also writes a NUL, which the next character overwrites; the last one lands in
        // the byte RoomFor added.
        EncodeUTF8Char(m_pszData + uUTF8Pos, &nCharBytes, *p);
        uUTF8Pos += nCharBytes;
    }
    SetLength(uUTF8Pos);
    DropText(pszOld);
    return m_pszData;
}

uint32_t XString::GetUTF8Length() const
{
    uint32_t nChars = 0;
    // Counts the bytes that begin a character. Malformed text can differ from DecodeUTF8Char: C3
    // C3 counts as two here and decodes as one.
    for (const char* p = m_pszData; *p; ++p) nChars += !IsContinuationByte(*p);
    return nChars;
}

uint32_t XString::GetUTF8ByteCount(uint32_t uNumberofChars) const
{
    QELASSERT(uNumberofChars <= GetUTF8Length());
    // Without this, continuation bytes at the very start would be skipped and counted for zero
    // characters.
    if (uNumberofChars == 0) return 0;
    uint32_t nChars = 0;
    const char* p = m_pszData;
    // Runs on to the next lead byte so that the last character keeps its tail: for C3 A9 78, one
    // character gives 2 bytes. A count beyond the text ends at the NUL.
    for (; *p; ++p) {
        if (IsContinuationByte(*p)) continue;
        if (nChars == uNumberofChars) break;  // the lead byte of the next character
        ++nChars;
    }
    return static_cast<uint32_t>(p - m_pszData);
}

void XString::TruncateUTF8(uint32_t nCharCount)
{
    const uint32_t nBytes = GetUTF8ByteCount(nCharCount);
    const uint32_t nLen = GetLength();
    if (nCharCount > nLen) QelAssertFailed(__FILE__, __LINE__, "(uint)nCharCount <= nLen");
    const uint32_t realLen = GetUTF8Length();
    QELASSERT(nCharCount <= realLen);
    // nBytes cannot exceed nLen, so an excessive count keeps the whole text.
    if (!CanWriteInPlace(nBytes + 1)) DropText(Reallocate(nLen + 1, nBytes));
    SetLength(nBytes);
}

XString& XString::AssignUTF8Prefix(const XString& other, uint32_t n)
{
    // Clamping first keeps a large n from being reported by GetUTF8ByteCount.
    const uint32_t nBytes = other.GetUTF8ByteCount(std::min(n, other.GetUTF8Length()));
    // Assign is safe with text from this string's own block.
    return Assign(other.m_pszData, nBytes);
}

XString& XString::AssignUTF8Suffix(const XString& other, uint32_t n)
{
    n = std::min(n, other.GetUTF8Length());
    const uint32_t nLen = other.GetLength();
    uint32_t nBytes = 0;
    // Walks back from the end until n lead bytes are taken in. For 41 C3 A9 and n = 1, A9 does not
    // count and C3 does, giving 2 bytes.
    for (uint32_t nChars = 0; nChars < n && nBytes < nLen; ++nBytes)
        nChars += !IsContinuationByte(other.m_pszData[nLen - 1 - nBytes]);
    return Assign(other.m_pszData + nLen - nBytes, nBytes);
}

// ---- Formatting -----------------------------------------------------------------------------

XString& XString::Format(const char* pszFormat, ...)
{
    va_list args;
    va_start(args, pszFormat);
    FormatV(pszFormat, args);
    va_end(args);
    return *this;
}

XString& XString::FormatV(const char* pszFormat, va_list args)
{
    // The text is completed here before the string changes, so an argument may be the string's own
    // CStr().
    char buffer[kFormatBufferSize];
    buffer[0] = 0;
    // Answers -1 for a cut text; the buffer then holds its first kMaxFormatted bytes.
    const int nLength = QelVsnprintf(buffer, sizeof buffer, pszFormat, args);
    QELASSERT(nLength >= 0);
    if (!buffer[0]) return *this = c_Empty;
    // Measured from the buffer because nLength is -1 when the text was cut.
    return Assign(buffer, TextLength(buffer));
}

XString& XString::AppendFormat(const char* pszFormat, ...)
{
    XString text;
    va_list args;
    va_start(args, pszFormat);
    text.FormatV(pszFormat, args);
    va_end(args);
    Append(text.m_pszData, text.GetLength());
    return *this;
}

XString XString::FromFloat(double dValue)
{
    char text[32];
    // 1e30 needs 38 characters as "%f" and does not fit, so it is written again as "%e".
    if (QelSnprintf(text, sizeof text, "%f", dValue) < 0) QelSnprintf(text, sizeof text, "%e", dValue);
    return XString(text);
}
