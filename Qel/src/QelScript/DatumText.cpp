// The text form of configuration trees: writing it, hashing it and reading it back.

#include "QelScript/Datum.h"

#include "QelScript/DatumParser.h"
#include "XBase/TigerHash.h"

#include <string>

namespace QelScript {

namespace {

// Writes nodes in pieces of a few kilobytes and remembers the sink's first failure.
class TextWriter
{
public:
    explicit TextWriter(ByteSink& sink) : m_sink(sink) {}

    HRESULT Finish()
    {
        Flush();
        return m_hr;
    }

    void WriteNode(const Datum& node, uint32_t uDepth)
    {
        const bool bHasValue = !node.GetValue().IsEmpty();
        m_buffer.append(size_t{uDepth} * 4, ' ');
        WriteToken(node.GetName(), false);
        if (bHasValue) {
            m_buffer += " = ";
            WriteToken(node.GetValue(), node.GetKind() == TokenKind::String);
        }
        if (node.GetCount() == 0) {
            m_buffer += ";\r\n";
        } else {
            if (!bHasValue) m_buffer += " =";
            m_buffer += "\r\n";
            m_buffer.append(size_t{uDepth} * 4, ' ');
            m_buffer += "{\r\n";
            for (uint32_t i = 0; i < node.GetCount() && XSUCCEEDED(m_hr); ++i) WriteNode(*node.GetAt(i), uDepth + 1);
            m_buffer.append(size_t{uDepth} * 4, ' ');
            m_buffer += "}\r\n";
        }
        if (m_buffer.size() >= kFlushSize) Flush();
    }

private:
    static constexpr size_t kFlushSize = 4096;

    // A text reads back as a word when it is not empty, holds none of the bytes that end a word
    // and does not begin like a comment.
    static bool IsWord(const Text& text)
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

    void WriteToken(const Text& text, bool bQuoted)
    {
        if (!bQuoted && IsWord(text)) {
            m_buffer.append(text.CStr(), text.GetLength());
            return;
        }
        m_buffer += '"';
        for (const char* p = text.CStr(); *p; ++p) {
            if (*p == '"' || *p == '\\') m_buffer += '\\';
            m_buffer += *p;
        }
        m_buffer += '"';
    }

    void Flush()
    {
        if (XSUCCEEDED(m_hr) && !m_buffer.empty())
            m_hr = m_sink.Write(m_buffer.data(), static_cast<uint32_t>(m_buffer.size()));
        m_buffer.clear();
    }

    ByteSink& m_sink;
    std::string m_buffer;
    HRESULT m_hr = S_OK;
};

class HashSink final : public ByteSink
{
public:
    HRESULT Write(const void* pBytes, uint32_t uCount) override
    {
        m_hash.Update(pBytes, uCount);
        return S_OK;
    }

    XString Finish()
    {
        m_hash.Final();
        return m_hash.ToHex();
    }

private:
    TigerHash m_hash;
};

}  // namespace

HRESULT Datum::WriteText(ByteSink& sink, uint32_t uDepth) const
{
    TextWriter writer(sink);
    writer.WriteNode(*this, uDepth);
    return writer.Finish();
}

HRESULT Datum::WriteTo(ByteSink& sink) const
{
    return WriteText(sink, 0);
}

XString Datum::GetDigest() const
{
    HashSink sink;
    WriteTo(sink);
    return sink.Finish();
}

QelPtr<Datum> Datum::Parse(const char* pText, uint32_t uLength, const char* pszSourceName)
{
    return DatumParser(pText, uLength, pszSourceName).Parse();
}

}  // namespace QelScript
