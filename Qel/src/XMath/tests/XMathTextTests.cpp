/*
 * Writes vectors and a matrix through a text stream into a sink that keeps the received bytes as a
 * string, then compares that string. With escaping on, vectors still arrive as plain text, while
 * the matrix turns from padded columns into HTML.
 */
#include "XBase/QEL.h"
#include "XBase/QelObject.h"
#include "XBase/XTextStream.h"
#include "XMath/XMathText.h"
#include "XMath/XMatrix43.h"
#include "XMath/XVector3.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Collects what reaches the text stream's target.
class TextSink : public QelObject<IXSequentialStream, QEL::OnStack>
{
public:
    QEL_BEGIN_INTERFACE_MAP(TextSink)
        QEL_INTERFACE_ENTRY(IXSequentialStream)
    QEL_END_INTERFACE_MAP()

    QelClass* GetClass() override { return nullptr; }
    HRESULT Read(void*, uint32_t, uint32_t*) override { return E_NOTIMPL; }
    HRESULT Write(const void* pSource, uint32_t nBytes, uint32_t*) override
    {
        // Appended by count, so the source needs no terminating zero.
        text.append(static_cast<const char*>(pSource), nBytes);
        return S_OK;
    }

    std::string text;
};

TEST(XMathText, RecordsGoToTheTargetUnescaped)
{
    TextSink sink;
    {
        // The stream lives in an inner block so that it is destroyed before the sink it points to.
        XTextStream stream(&sink);
        stream.SetEscape(true);
        WriteText(stream, XVector3f{1.5f, -2.0f, 0.0f});
        WriteText(stream, XVector3s{-1, 0, 7});
        EXPECT_EQ(sink.text, "(1.500000,-2.000000,0.000000)(-1,0,7)");

        sink.text.clear();
        XMatrix43f m = XMatrix43f::Identity;
        stream.SetEscape(false);
        stream.SetWidth(4);
        stream.SetPrecision(1);
        WriteText(stream, m);
        // Twelve values of five characters each: a space, then the number padded to width 4.
        EXPECT_EQ(sink.text, "  1.0  0.0  0.0  0.0  1.0  0.0  0.0  0.0  1.0  0.0  0.0  0.0");

        sink.text.clear();
        stream.SetEscape(true);
        WriteText(stream, m);
        // A reverse search from position 0 can match only at the very start.
        EXPECT_EQ(sink.text.rfind("<TABLE", 0), 0u) << "escaping on means HTML output";
    }
}

}  // namespace
