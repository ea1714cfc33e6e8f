#pragma once
// Formatted text written to a sequential stream: strings (optionally escaped as markup text),
// integers in a chosen radix and minimum width, floating-point numbers with width and precision,
// and printf-style text. The log streams are text streams, and the type records write values
// through one. Every writer answers the text stream, so calls chain; failures of the target are
// not reported back.
//
// Integers follow the C run time's _itoa of the original platform: radix 10 is signed, any other
// radix writes the 32 bits as an unsigned number (-1 in radix 16 is "ffffffff"). The unsigned and
// `long` entry points convert the same 32 bits, so 3000000000 in radix 10 is "-1294967296".

#include "XBase/IXStream.h"
#include "XBase/QelPtr.h"
#include "XBase/StandardWrappers.h"

#include <cstdint>

class XString;

// Text of a given length followed by up to 32 spaces.
struct XTextField
{
    uint32_t nTrailingSpaces;
    uint32_t nLength;
    const char* pszText;
};

class XTextStream
{
public:
    // Radix 10, width 0, precision 6, escaping off.
    explicit XTextStream(IXSequentialStream* pTarget = nullptr);

    XTextStream(const XTextStream&) = delete;
    XTextStream& operator=(const XTextStream&) = delete;

    // Escaped when escaping is on; the terminator is not written.
    XTextStream& WriteString(const char* pszText);
    // With escaping on, the characters up to the string's first terminator; otherwise its whole
    // stored length.
    XTextStream& WriteXString(const XString& text);
    XTextStream& WriteChar(char c);
    // Text of any length; a format the C library cannot carry out is reported and writes nothing.
    XTextStream& Printf(const char* pszFormat, ...) QEL_PRINTF_FORMAT(2, 3);
    // "true" or "false", never escaped or padded.
    XTextStream& WriteBool(bool bValue);
    // Right-aligned in the width, in the radix (see above).
    XTextStream& WriteInt(int32_t nValue);
    XTextStream& WriteInt(uint32_t nValue);
    // `long` is 64 bits here; these keep the 32-bit conversion of the other entry points and take
    // the low 32 bits.
    XTextStream& WriteInt(long nValue);
    XTextStream& WriteInt(unsigned long nValue);
    // Decimal, no padding.
    XTextStream& WriteInt64(int64_t nValue);
    XTextStream& WriteUInt64(uint64_t nValue);
    // "0x" and at least eight hexadecimal digits.
    XTextStream& WritePointer(const void* pValue);
    // "%*.*f" with the width and the precision; a number of more than 63 characters is reported
    // and cut.
    XTextStream& WriteFloat(float fValue);
    XTextStream& WriteDouble(double dValue);
    XTextStream& WriteSpaces(uint32_t nCount);
    // A field of more than 32 trailing spaces is reported and gets 32.
    XTextStream& WriteField(const XTextField& field);
    // The bytes straight to the target: no escaping, no padding.
    XTextStream& WriteRaw(const void* pBytes, uint32_t nBytes);

    // Radix 2 to 36; another is reported and changes nothing.
    void SetRadix(uint32_t uRadix);
    uint32_t GetRadix() const { return m_uFlags & kRadixMask; }
    void SetWidth(uint8_t uWidth);
    uint32_t GetWidth() const { return m_uNumberFormat & kWidthMask; }
    // 0 to 31 digits; more are reported and change nothing.
    void SetPrecision(uint32_t uPrecision);
    uint32_t GetPrecision() const { return (m_uNumberFormat >> kPrecisionShift) & kPrecisionMask; }
    // Width in bits 0-7, precision in bits 8-12.
    uint32_t GetNumberFormat() const { return m_uNumberFormat; }
    void SetEscape(bool bEscape);
    bool GetEscape() const { return (m_uFlags & kEscapeBit) != 0; }
    void SetTarget(IXSequentialStream* pTarget) { m_pTarget = pTarget; }
    IXSequentialStream* GetTarget() const { return m_pTarget; }

    // Manipulators: radix 16 and radix 10.
    static XTextStream& Hex(XTextStream& stream);
    static XTextStream& Dec(XTextStream& stream);

private:
    static constexpr uint32_t kRadixMask = 0x7F;
    static constexpr uint32_t kEscapeBit = 0x80;
    static constexpr uint32_t kWidthMask = 0xFF;
    static constexpr uint32_t kPrecisionShift = 8;
    static constexpr uint32_t kPrecisionMask = 0x1F;

    // The 32 bits as _itoa writes them: signed in radix 10, unsigned otherwise.
    XTextStream& WriteDigits(uint32_t uBits);
    XTextStream& WriteFormattedDouble(double dValue);

    QelPtr<IXSequentialStream> m_pTarget;
    uint32_t m_uFlags;         // radix in bits 0-6, escaping in bit 7
    uint32_t m_uNumberFormat;  // width in bits 0-7, precision in bits 8-12
};

// Markup writers. Each writes one fixed tag through WriteString, so the escape flag applies to
// the tag as well. Opening tags are followed by a line feed; the closing tags of the document
// parts (html, head, body, code, pre) have one before and after; the list ends one after.
namespace XHtml {

XTextStream& Html(XTextStream& stream);
XTextStream& HtmlEnd(XTextStream& stream);
XTextStream& Head(XTextStream& stream);
XTextStream& HeadEnd(XTextStream& stream);
XTextStream& Body(XTextStream& stream);
XTextStream& BodyEnd(XTextStream& stream);
XTextStream& Code(XTextStream& stream);
XTextStream& CodeEnd(XTextStream& stream);
XTextStream& Pre(XTextStream& stream);
XTextStream& PreEnd(XTextStream& stream);
XTextStream& List(XTextStream& stream);
XTextStream& ListEnd(XTextStream& stream);
XTextStream& OrderedList(XTextStream& stream);
XTextStream& OrderedListEnd(XTextStream& stream);
XTextStream& ListItem(XTextStream& stream);
XTextStream& Rule(XTextStream& stream);
XTextStream& SpanEnd(XTextStream& stream);

// A link: the title may be null.
struct Anchor
{
    const char* pszText;
    const char* pszLink;
    const char* pszTitle;
};

XTextStream& WriteAnchor(XTextStream& stream, const Anchor& anchor);

}  // namespace XHtml
