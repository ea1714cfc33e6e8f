// The text form of configuration trees: writing it, hashing it and reading it back.

#include "QelScript/Datum.h"

#include "QelScript/DatumParser.h"
#include "XBase/QelAssert.h"
#include "XBase/TigerHash.h"
#include "XBase/XMemStorage.h"
#include "XBase/XTextStream.h"

#include <string>

namespace QelScript {

namespace {

// A text reads back as a word when it is not empty, holds none of the bytes that end a word and
// does not begin like a comment.
bool IsWord(const Text& text)
{
    const char* p = text.CStr();
    if (text.IsEmpty() || (p[0] == '/' && (p[1] == '/' || p[1] == '*'))) return false;
    for (; *p; ++p) {
        const char c = *p;
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f' || c == '=' || c == ';' ||
            c == '{' || c == '}' || c == '"')
            return false;
    }
    return true;
}

// Through the escaping writer, like every other piece of the form: with escaping on, the quotes
// around a string become markup text along with the characters inside it.
void WriteToken(XTextStream& stream, const Text& text, bool bQuoted)
{
    if (!bQuoted && IsWord(text)) {
        stream.WriteXString(text.GetString());
        return;
    }
    std::string quoted = "\"";
    for (const char* p = text.CStr(); *p; ++p) {
        if (*p == '"' || *p == '\\') quoted += '\\';
        quoted += *p;
    }
    quoted += '"';
    stream.WriteString(quoted.c_str());
}

// Hands the text form at depth 0, unescaped, to the user as one block of bytes. A text stream
// does not pass its target's failures on, so the writers that must know of a short write make the
// form in memory first and check the one write of the block.
template <class Use>
auto WithTextForm(const Datum& node, Use use)
{
    const QelPtr<XMemoryStream> pBlock(XMemoryStream::Create());
    {
        XTextStream text(pBlock);
        node.WriteText(text);
    }
    XStreamStats stats = {};
    XStreamMapping mapping = {};
    pBlock->Stat(&stats);
    pBlock->GetMapping(&mapping);
    return use(mapping.pData, stats.nSize);
}

}  // namespace

void Datum::WriteText(XTextStream& stream, uint32_t uDepth) const
{
    const bool bHasValue = !GetValue().IsEmpty();
    stream.WriteSpaces(uDepth * 4);
    WriteToken(stream, GetName(), false);
    if (bHasValue) {
        stream.WriteString(" = ");
        WriteToken(stream, GetValue(), GetKind() == TokenKind::String);
    }
    if (GetCount() == 0) {
        stream.WriteString(";\r\n");
        return;
    }
    stream.WriteString(bHasValue ? "\r\n" : " =\r\n");
    stream.WriteSpaces(uDepth * 4);
    stream.WriteString("{\r\n");
    for (const QelPtr<Datum>& pChild : m_Children) pChild->WriteText(stream, uDepth + 1);
    stream.WriteSpaces(uDepth * 4);
    stream.WriteString("}\r\n");
}

HRESULT Datum::WriteTo(IXSequentialStream* pStream) const
{
    QELASSERT(pStream != 0);
    if (!pStream) return E_POINTER;
    return WithTextForm(*this, [pStream](const uint8_t* pBytes, uint32_t uCount) -> HRESULT {
        uint32_t uWritten = uCount;  // some streams leave the count alone
        const HRESULT hr = pStream->Write(pBytes, uCount, &uWritten);
        if (XFAILED(hr)) return hr;
        return uWritten == uCount ? S_OK : E_FAIL;
    });
}

XString Datum::GetDigest() const
{
    TigerHash hash;
    WithTextForm(*this, [&hash](const uint8_t* pBytes, uint32_t uCount) { hash.Update(pBytes, uCount); });
    hash.Final();
    return hash.ToHex();
}

QelPtr<Datum> Datum::Parse(const char* pText, uint32_t uLength, const char* pszSourceName)
{
    return DatumParser(pText, uLength, pszSourceName).Parse();
}

}  // namespace QelScript
