/*
 * Turns values into text and passes the bytes to a sequential stream. Text writers go through the
 * optional markup escaping, while integers, Booleans, padding and fields skip it; both routes end
 * in WriteRaw, the one place that calls the target. Two packed words hold the state that shapes
 * the output: the radix with the escape flag, and the width with the precision. A setting stays in
 * force for later calls until it is changed. The markup helpers at the end are plain callers of
 * WriteString and keep no state of their own.
 */
#include "XBase/XTextStream.h"

#include "XBase/QelAssert.h"
#include "XBase/XString.h"
#include "XBase/XTempString.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <memory>

namespace {

// Printf formats into a stack buffer of this size first, so texts of up to 511 characters and
// their terminator need no heap memory.
constexpr size_t kPrintfStackBytes = 512;

struct Escape
{
    char c;
    const char* pszReplacement;
    // Length without the terminator. It sizes the output buffer and drives the copy into it, so it
    // must match pszReplacement exactly.
    uint32_t nLength;
};

// The ampersand may stand anywhere in the table: the source is scanned one character at a time and
// replacements are not scanned again, so the '&' inside "&lt;" is not escaped a second time.
constexpr Escape c_aEscapes[] = {
    {'<', "&lt;", 4}, {'>', "&gt;", 4}, {'"', "&quot;", 6}, {'\'', "&apos;", 6}, {'&', "&amp;", 5},
};

const Escape* FindEscape(char c)
{
    for (const Escape& e : c_aEscapes)
        if (e.c == c) return &e;
    return nullptr;
}

// Counts with the same lookup as the copy loop in WriteXString, which relies on the exact result
// for its buffer: "a<b" gives 1 + 4 + 1 = 6.
uint32_t EscapedLength(const char* pszText)
{
    uint32_t n = 0;
    for (; *pszText; ++pszText) {
        const Escape* pEscape = FindEscape(*pszText);
        n += pEscape ? pEscape->nLength : 1;
    }
    return n;
}

int PrintInto(char* pBuffer, size_t nBytes, const char* pszFormat, va_list args)
{
    va_list copy;
    // vsnprintf leaves the list it consumes unusable, and Printf may pass the same list twice, so
    // each pass works on a copy.
    va_copy(copy, args);
    const int n = std::vsnprintf(pBuffer, nBytes, pszFormat, copy);
    va_end(copy);
    return n;
}

}  // namespace

// The 10 lands in the radix bits with the escape bit clear; 6 << 8 is 0x600, which reads back as
// width 0 and precision 6.
XTextStream::XTextStream(IXSequentialStream* pTarget)
    : m_pTarget(pTarget), m_uFlags(10), m_uNumberFormat(6u << kPrecisionShift)
{
}

XTextStream& XTextStream::WriteRaw(const void* pBytes, uint32_t nBytes)
{
    // Without a target the output is dropped silently, and empty writes are not forwarded.
    if (m_pTarget && nBytes) m_pTarget->Write(pBytes, nBytes, nullptr);
    return *this;
}

XTextStream& XTextStream::WriteString(const char* pszText)
{
    // Null writes nothing, so chained calls may pass optional text.
    if (!pszText) return *this;
    if (GetEscape()) return WriteXString(XString(pszText));
    return WriteRaw(pszText, static_cast<uint32_t>(QelStrlen(pszText)));
}

XTextStream& XTextStream::WriteXString(const XString& text)
{
    const char* pszText = text.CStr();
    if (!GetEscape()) return WriteRaw(pszText, text.GetLength());
    const uint32_t nEscaped = EscapedLength(pszText);
    // Each replacement is longer than the one character it stands for, so an unchanged length
    // proves that nothing needs escaping and the copy can be skipped.
    if (nEscaped == QelStrlen(pszText)) return WriteRaw(pszText, text.GetLength());

    std::unique_ptr<char[]> pEscaped(new char[nEscaped + 1]);
    char* pOut = pEscaped.get();
    for (const char* p = pszText; *p; ++p) {
        if (const Escape* pEscape = FindEscape(*p)) {
            QelMemcpy(pOut, pEscape->pszReplacement, pEscape->nLength);
            pOut += pEscape->nLength;
        } else {
            *pOut++ = *p;
        }
    }
    return WriteRaw(pEscaped.get(), nEscaped);
}

XTextStream& XTextStream::WriteChar(char c)
{
    // Going through WriteString gets the character escaped; a zero character is an empty string
    // and writes nothing.
    const char szText[2] = {c, 0};
    return WriteString(szText);
}

XTextStream& XTextStream::Printf(const char* pszFormat, ...)
{
    QELASSERT(pszFormat && "XTextStream::Printf does not accept a NULL format string");
    if (!pszFormat) return *this;
    va_list args;
    va_start(args, pszFormat);

    char szStack[kPrintfStackBytes];
    std::unique_ptr<char[]> pHeap;
    char* pBuffer = szStack;
    size_t nBytes = sizeof(szStack);
    int n = PrintInto(pBuffer, nBytes, pszFormat, args);
    // The C library answers the length a cut text needed, so one more pass fits it.
    while (n >= 0 && static_cast<size_t>(n) >= nBytes) {
        // A text of 600 characters answers 600 on the first pass, which is not below 512; the
        // second pass gets 601 bytes, answers 600 again and ends the loop.
        nBytes = static_cast<size_t>(n) + 1;
        pHeap.reset(new char[nBytes]);
        pBuffer = pHeap.get();
        n = PrintInto(pBuffer, nBytes, pszFormat, args);
    }
    va_end(args);

    QELASSERT(n >= 0 && "XTextStream::Printf could not format the text");
    // The finished text is escaped as a whole, so markup characters in the format are replaced
    // just like those in the arguments.
    if (n >= 0) WriteString(pBuffer);
    return *this;
}

XTextStream& XTextStream::WriteBool(bool bValue)
{
    return bValue ? WriteRaw("true", 4) : WriteRaw("false", 5);
}

XTextStream& XTextStream::WriteInt(int32_t nValue)
{
    return WriteDigits(static_cast<uint32_t>(nValue));
}

XTextStream& XTextStream::WriteInt(uint32_t nValue)
{
    return WriteDigits(nValue);
}

XTextStream& XTextStream::WriteInt(long nValue)
{
    return WriteDigits(static_cast<uint32_t>(nValue));
}

XTextStream& XTextStream::WriteInt(unsigned long nValue)
{
    return WriteDigits(static_cast<uint32_t>(nValue));
}

XTextStream& XTextStream::WriteDigits(uint32_t uBits)
{
    const uint32_t uRadix = GetRadix();
    const bool bNegative = uRadix == 10 && static_cast<int32_t>(uBits) < 0;
    // Negating as unsigned avoids signed overflow: 0xFFFFFFFB (-5) gives 5, and the lowest value,
    // 0x80000000, gives 2147483648.
    uint32_t uMagnitude = bNegative ? 0u - uBits : uBits;

    char szDigits[34];  // 32 binary digits, a sign and the terminator
    char* pEnd = szDigits + sizeof(szDigits);
    char* p = pEnd;
    // Digits come out lowest first, so the buffer is filled from its end. The test stands after
    // the body so that zero still writes one "0".
    do {
        *--p = "0123456789abcdefghijklmnopqrstuvwxyz"[uMagnitude % uRadix];
        uMagnitude /= uRadix;
    } while (uMagnitude);
    if (bNegative) *--p = '-';

    const uint32_t nLength = static_cast<uint32_t>(pEnd - p);
    // The sign counts towards the width: -42 in width 6 gets three spaces. A longer number is
    // written whole.
    if (nLength < GetWidth()) WriteSpaces(GetWidth() - nLength);
    return WriteRaw(p, nLength);
}

XTextStream& XTextStream::WriteInt64(int64_t nValue)
{
    // The longest value, -9223372036854775808, takes 20 characters and a terminator.
    XTempString<24> text("%lld", static_cast<long long>(nValue));
    return WriteString(text);
}

XTextStream& XTextStream::WriteUInt64(uint64_t nValue)
{
    XTempString<24> text("%llu", static_cast<unsigned long long>(nValue));
    return WriteString(text);
}

XTextStream& XTextStream::WritePointer(const void* pValue)
{
    // Room for a 64-bit address; nothing reads the text back.
    XTempString<24> text("0x%08llx", static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(pValue)));
    return WriteString(text);
}

XTextStream& XTextStream::WriteFloat(float fValue)
{
    return WriteFormattedDouble(static_cast<double>(fValue));
}

XTextStream& XTextStream::WriteDouble(double dValue)
{
    return WriteFormattedDouble(dValue);
}

XTextStream& XTextStream::WriteFormattedDouble(double dValue)
{
    // Width 8 and precision 2 turn 3.14159 into four spaces and "3.14".
    XTempString<64> text("%*.*f", static_cast<int>(GetWidth()), static_cast<int>(GetPrecision()), dValue);
    return WriteString(text);
}

XTextStream& XTextStream::WriteSpaces(uint32_t nCount)
{
    char szSpaces[64];
    QelMemset(szSpaces, ' ', sizeof(szSpaces));
    while (nCount > 0) {
        // Written in blocks: 150 spaces go out as 64, 64 and 22.
        const uint32_t n = std::min<uint32_t>(nCount, sizeof(szSpaces));
        WriteRaw(szSpaces, n);
        nCount -= n;
    }
    return *this;
}

XTextStream& XTextStream::WriteField(const XTextField& field)
{
    static const char c_szSpaces[] = "                                ";
    constexpr uint32_t kMaxSpaces = sizeof(c_szSpaces) - 1;
    QELASSERT(field.nTrailingSpaces <= kMaxSpaces);
    // The length decides how much is written, so the text needs no terminator, and it is not
    // escaped.
    WriteRaw(field.pszText, field.nLength);
    // The minimum keeps the read inside the 32 spaces even if execution continues after the
    // assertion.
    return WriteRaw(c_szSpaces, std::min(field.nTrailingSpaces, kMaxSpaces));
}

void XTextStream::SetRadix(uint32_t uRadix)
{
    const bool bValid = uRadix >= 2 && uRadix <= 36;
    QELASSERT(bValid && "XTextStream radixes run from 2 to 36");
    // WriteDigits depends on this range: radix 0 would divide by zero, 1 would never finish, and
    // above 36 the digit string runs out. The mask keeps the escape flag.
    if (bValid) m_uFlags = (m_uFlags & ~kRadixMask) | uRadix;
}

void XTextStream::SetWidth(uint8_t uWidth)
{
    // The parameter's 8 bits fill the width field exactly, so no range check is needed.
    m_uNumberFormat = (m_uNumberFormat & ~kWidthMask) | uWidth;
}

void XTextStream::SetPrecision(uint32_t uPrecision)
{
    QELASSERT(uPrecision <= kPrecisionMask);
    // A larger value would spill out of its five bits once shifted, so it is refused before the
    // word is touched.
    if (uPrecision <= kPrecisionMask)
        m_uNumberFormat = (m_uNumberFormat & ~(kPrecisionMask << kPrecisionShift)) | uPrecision << kPrecisionShift;
}

void XTextStream::SetEscape(bool bEscape)
{
    m_uFlags = bEscape ? (m_uFlags | kEscapeBit) : (m_uFlags & ~kEscapeBit);
}

XTextStream& XTextStream::Hex(XTextStream& stream)
{
    stream.SetRadix(16);
    return stream;
}

XTextStream& XTextStream::Dec(XTextStream& stream)
{
    stream.SetRadix(10);
    return stream;
}

// ---- Markup -------------------------------------------------------------------------------------

namespace XHtml {

XTextStream& Html(XTextStream& s) { return s.WriteString("<HTML>\n"); }
XTextStream& HtmlEnd(XTextStream& s) { return s.WriteString("\n</HTML>\n"); }
XTextStream& Head(XTextStream& s) { return s.WriteString("<HEAD>\n"); }
XTextStream& HeadEnd(XTextStream& s) { return s.WriteString("\n</HEAD>\n"); }
XTextStream& Body(XTextStream& s) { return s.WriteString("<BODY>\n"); }
XTextStream& BodyEnd(XTextStream& s) { return s.WriteString("\n</BODY>\n"); }
XTextStream& Code(XTextStream& s) { return s.WriteString("<CODE>\n"); }
XTextStream& CodeEnd(XTextStream& s) { return s.WriteString("\n</CODE>\n"); }
XTextStream& Pre(XTextStream& s) { return s.WriteString("<PRE>\n"); }
XTextStream& PreEnd(XTextStream& s) { return s.WriteString("\n</PRE>\n"); }
XTextStream& List(XTextStream& s) { return s.WriteString("<UL>\n"); }
XTextStream& ListEnd(XTextStream& s) { return s.WriteString("</UL>\n"); }
XTextStream& OrderedList(XTextStream& s) { return s.WriteString("<OL>\n"); }
XTextStream& OrderedListEnd(XTextStream& s) { return s.WriteString("</OL>\n"); }
XTextStream& ListItem(XTextStream& s) { return s.WriteString("<LI>"); }
XTextStream& Rule(XTextStream& s) { return s.WriteString("<HR>"); }
XTextStream& SpanEnd(XTextStream& s) { return s.WriteString("</span>"); }

XTextStream& WriteAnchor(XTextStream& s, const Anchor& anchor)
{
    s.WriteString("<A href=\"").WriteString(anchor.pszLink).WriteString("\"");
    // A null title leaves out the whole attribute; a null link or text just leaves its place
    // empty.
    if (anchor.pszTitle) s.WriteString(" title=\"").WriteString(anchor.pszTitle).WriteString("\"");
    return s.WriteString(">").WriteString(anchor.pszText).WriteString("</A>");
}

}  // namespace XHtml
