/*
 * The tests write through an XTextStream into a memory stream and compare the collected bytes with
 * the expected text. The fixture shares one sink and one writer, and Take drains the sink, so a
 * check sees only what was written since the previous drain. Radix, width, precision and escaping
 * stay on the writer from one write to the next, so a test sets the ones it depends on. The last
 * two tests hand the same writer to type descriptors, which turn untyped values into text.
 */
#include "XBase/PrimitiveTypes.h"
#include "XBase/QelAssertCapture.h"
#include "XBase/XTextStream.h"
#include "StorageTestSupport.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>

namespace {

using QelTest::MemoryStream;

class TextStreamTest : public ::testing::Test
{
protected:
    // Copies the bytes out before the stream is cut to nothing. The seek then puts the position
    // back at 0, where the next text has to start.
    std::string Take()
    {
        std::string text = sink->Bytes();
        sink->SetSize(0);
        sink->Seek(0, kSeekSet, nullptr);
        return text;
    }

    // Has to be declared before the writer: members are built in declaration order, and the
    // writer's initialiser reads this pointer.
    QelPtr<MemoryStream> sink{new MemoryStream};
    XTextStream text{sink};
};

// A new writer holds one reference to its target and writes in radix 10, no width, six digits.
TEST_F(TextStreamTest, ANewWriterStartsWithTheDefaultFormat)
{
    // AddRef returns the count with its own temporary reference included. The same probe after the
    // writer is built therefore reads exactly one more.
    const uint32_t uRefs = sink->AddRef();
    sink->Release();
    XTextStream fresh(sink);
    EXPECT_EQ(sink->AddRef(), uRefs + 1);
    sink->Release();
    EXPECT_EQ(fresh.GetRadix(), 10u);
    // The packed format keeps the precision from bit 8 up. With precision 6 and width 0 it equals
    // 0x600.
    EXPECT_EQ(fresh.GetNumberFormat(), 6u << 8);
    EXPECT_FALSE(fresh.GetEscape());
    fresh.WriteInt(255).WriteChar(' ').WriteFloat(1.5f).WriteString(" <&>");
    EXPECT_EQ(Take(), "255 1.500000 <&>");
    // A null target is accepted as long as nothing is written; only the getter is used here.
    XTextStream unbound(nullptr);
    EXPECT_EQ(unbound.GetTarget(), nullptr);
}

// Width is a minimum for WriteInt: 42 in width 5 gets three spaces in front, while -12345 in width
// 2 is written whole. WriteInt works on 32 bits and prints them as signed in radix 10, so
// 3000000000 becomes 3000000000 - 4294967296 = -1294967296, and 0x100000007 keeps only 7. In radix
// 16 the bit pattern is shown, so -1 is ffffffff. WriteUInt64 and WriteBool take no padding, even
// with widths 30 and 9.
TEST_F(TextStreamTest, IntegersFollowTheRadixAndWidth)
{
    struct Case
    {
        uint32_t radix;
        uint8_t width;
        std::function<void(XTextStream&)> write;
        // Null stands for a run of spaces as long as the width, which spares the WriteSpaces row a
        // literal of 70 blanks.
        const char* expected;
    } cases[] = {
        {10, 5, [](XTextStream& s) { s.WriteInt(42); }, "   42"},
        {10, 2, [](XTextStream& s) { s.WriteInt(-12345); }, "-12345"},
        {16, 0, [](XTextStream& s) { s.WriteInt(255); }, "ff"},
        {16, 0, [](XTextStream& s) { s.WriteInt(-1); }, "ffffffff"},
        {2, 0, [](XTextStream& s) { s.WriteInt(5u); }, "101"},
        {10, 0, [](XTextStream& s) { s.WriteInt(3000000000u); }, "-1294967296"},
        {10, 0, [](XTextStream& s) { s.WriteInt(0x1'0000'0007L); }, "7"},
        {10, 0, [](XTextStream& s) { s.WriteInt(static_cast<int32_t>(INT_MIN)); }, "-2147483648"},
        {10, 4, [](XTextStream& s) { s.WriteInt64(int64_t{1} << 40); }, "1099511627776"},
        {10, 30, [](XTextStream& s) { s.WriteUInt64(UINT64_MAX); }, "18446744073709551615"},
        {10, 0, [](XTextStream& s) { s.WriteFloat(1.5f); }, "1.500000"},
        {10, 8, [](XTextStream& s) { s.WriteDouble(-2.25); }, "-2.250000"},
        {10, 70, [](XTextStream& s) { s.WriteSpaces(70); }, nullptr},
        {10, 9, [](XTextStream& s) { s.WriteBool(true); }, "true"},
        {10, 0, [](XTextStream& s) { s.WritePointer(reinterpret_cast<void*>(0xABC)); }, "0x00000abc"},
    };
    for (const Case& c : cases) {
        // Both settings are replaced for every row, because the writer would otherwise carry over
        // those of the row before.
        text.SetRadix(c.radix);
        text.SetWidth(c.width);
        c.write(text);
        EXPECT_EQ(Take(), c.expected ? std::string(c.expected) : std::string(c.width, ' ')) << c.expected;
    }
    // Floats do honour the width: with two digits the text 3.14 has four characters, so six spaces
    // go in front.
    text.SetWidth(10);
    text.SetPrecision(2);
    text.WriteFloat(3.14159f);
    EXPECT_EQ(Take(), "      3.14");
    // The manipulators return the stream they were given, so they nest. Hex runs first as the
    // inner call, and Dec then puts the radix back to 10.
    XTextStream::Dec(XTextStream::Hex(text));
    EXPECT_EQ(text.GetRadix(), 10u);
}

TEST_F(TextStreamTest, EscapingReplacesMarkupCharacters)
{
    text.WriteString("a<b").WriteXString(XString("&")).WriteChar('"');
    EXPECT_EQ(Take(), "a<b&\"");

    // With escaping on, the five characters <, >, ', & and " are replaced in strings, XStrings and
    // single characters alike. The ampersand of a replacement is not escaped again, so < gives
    // &lt; and not &amp;lt;.
    text.SetEscape(true);
    text.WriteString("a<b").WriteXString(XString("x>'&\"")).WriteChar('<').WriteString("plain");
    EXPECT_EQ(Take(), "a&lt;bx&gt;&apos;&amp;&quot;&lt;plain");
}

TEST_F(TextStreamTest, PrintfWritesTextOfAnyLength)
{
    const std::string longText(600, 'z');
    text.Printf("%s|%d", longText.c_str(), 7);
    EXPECT_EQ(Take(), longText + "|7");
    // With its terminating null this text takes exactly 512 bytes, while the one before is well
    // above that. Neither may be cut short.
    text.Printf("%s", std::string(511, 'y').c_str());
    EXPECT_EQ(Take().size(), 511u);

    text.SetEscape(true);
    // Escaping is applied to the formatted result, so angle brackets from the format string itself
    // are replaced as well.
    text.Printf("<%d>", 1);
    EXPECT_EQ(Take(), "&lt;1&gt;");
}

TEST_F(TextStreamTest, FieldsAndMarkup)
{
    // The first number is the count of spaces written after the text, not a total width, and the
    // second is how many characters of the text are taken: two of "abc", then three spaces.
    text.WriteField({3, 2, "abc"}).WriteString("|");
    EXPECT_EQ(Take(), "ab   |");
    {
        QelAssertCapture capture;
        // A request for 40 spaces is cut to 32 and reported once. The text before the spaces is
        // still written.
        text.WriteField({40, 1, "x"});
        EXPECT_EQ(Take(), "x" + std::string(32, ' '));
        EXPECT_EQ(capture.Count(), 1u);
    }

    // The inner call writes first, so the nesting reads inside out: Html comes before Body here,
    // and PreEnd before ListEnd below.
    XHtml::Body(XHtml::Html(text));
    XHtml::ListItem(text);
    XHtml::ListEnd(XHtml::PreEnd(text));
    // A null title leaves out the whole title attribute instead of writing an empty one.
    XHtml::WriteAnchor(text, {"home", "/index", nullptr});
    XHtml::WriteAnchor(text, {"t", "/x", "tip"});
    EXPECT_EQ(Take(), "<HTML>\n<BODY>\n<LI>\n</PRE>\n</UL>\n<A href=\"/index\">home</A><A href=\"/x\" title=\"tip\">t</A>");

    text.SetEscape(true);
    XHtml::Rule(text);
    EXPECT_EQ(Take(), "&lt;HR&gt;") << "the tags go through the escaping too";
}

TEST_F(TextStreamTest, BadSettingsAreRefused)
{
    // A refused setting reports one assertion and leaves the old value in force, so three bad
    // calls give three reports and the defaults survive.
    QelAssertCapture capture;
    text.SetRadix(1);
    text.SetRadix(37);
    text.SetPrecision(32);
    EXPECT_EQ(text.GetRadix(), 10u);
    EXPECT_EQ(text.GetPrecision(), 6u);
    EXPECT_EQ(capture.Count(), 3u);
    // The nearest float to 1e30 has 31 digits before the point. All of them must come out in full,
    // 38 characters with the fraction, and without a further assertion.
    text.WriteFloat(1e30f);
    EXPECT_EQ(Take(), "1000000015047466219876688855040.000000");
    EXPECT_EQ(capture.Count(), 3u);
}

// ---- Primitive values written to text streams -----------------------------------------------

TEST_F(TextStreamTest, PrimitiveValuesWriteThroughTheTextStream)
{
    using namespace XBase;
    bool b = false;
    int8_t i8 = -5;
    uint16_t u16 = 65535;
    uint32_t u32 = 3000000000u;
    int64_t i64 = -(int64_t{1} << 40);
    uint64_t u64 = UINT64_MAX;
    float f = 0.25f;
    double d = 2.5;
    XString s("a<b");
    void* p = reinterpret_cast<void*>(0x10);
    struct Case
    {
        PrimitiveTypeInfo* type;
        // The address of the variable, without its type, so each row must pair a descriptor with a
        // variable of the right size. For the pointer rows this is the address of p, whose own
        // value is printed and never followed.
        const void* value;
        const char* expected;
    } cases[] = {
        {&VoidTypeInfo::c_type, &b, ""},
        {&BooleanTypeInfo::c_type, &b, "false"},
        {&Int8TypeInfo::c_type, &i8, "-5"},
        {&Uint16TypeInfo::c_type, &u16, "65535"},
        {&Uint32TypeInfo::c_type, &u32, "-1294967296"},
        {&XFourCCTypeInfo::c_type, &u32, "-1294967296"},
        {&Int64TypeInfo::c_type, &i64, "-1099511627776"},
        {&Bitfield64TypeInfo::c_type, &u64, "18446744073709551615"},
        {&Float32TypeInfo::c_type, &f, "0.250000"},
        {&Float64TypeInfo::c_type, &d, "2.500000"},
        {&StringTypeInfo::c_type, &s, "a<b"},
        {&PointerTypeInfo::c_type, &p, "0x00000010"},
        {&InterfaceTypeInfo::c_type, &p, "0x00000010"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.type->WriteText(text, c.value, nullptr), S_OK) << c.expected;
        EXPECT_EQ(Take(), c.expected);
    }

    // The text written for a Uint32 reads back to the same bits; ToText keeps the unsigned form.
    uint32_t back = 0;
    // Parsing wraps modulo 2^32: -1294967296 + 4294967296 = 3000000000.
    ASSERT_EQ(Uint32TypeInfo::c_type.FromText(&back, "-1294967296", nullptr), S_OK);
    EXPECT_EQ(back, u32);
    XString unsignedText;
    ASSERT_EQ(Uint32TypeInfo::c_type.ToText(unsignedText, &u32, nullptr, 0), S_OK);
    EXPECT_STREQ(unsignedText.CStr(), "3000000000");
}

TEST_F(TextStreamTest, EnumerationsWriteTheirShortNames)
{
    using XBase::EnumTypeInfo;
    // A name list ends with a null entry. The prefix that the names share, here kBlendOp, is
    // dropped from the output, and a list with one name shares all of it, which leaves an empty
    // text. Value 2 lands on the end of the list and gives the invalid-value text, still with
    // S_OK.
    const char* const blend[] = {"kBlendOpAdd", "kBlendOpMax", nullptr};
    const char* const single[] = {"kOnly", nullptr};
    struct Case
    {
        const char* const* names;
        uint32_t value;
        const char* expected;
    } cases[] = {
        {blend, 0, "Add"},
        {blend, 1, "Max"},
        {blend, 2, "Invalid enum value (2)"},
        {single, 0, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(EnumTypeInfo::c_type.WriteText(text, &c.value, c.names), S_OK);
        EXPECT_EQ(Take(), c.expected);
    }

    // A missing name list is reported, yet the invalid-value text is still written. The count is
    // asserted before the first entry is read, as there might be none.
    QelAssertCapture capture;
    const uint32_t value = 0;
    EnumTypeInfo::c_type.WriteText(text, &value, nullptr);
    EXPECT_EQ(Take(), "Invalid enum value (0)");
    ASSERT_EQ(capture.Count(), 1u);
    EXPECT_EQ(capture.Entries()[0].condition, "ppIt[0]");
    EXPECT_EQ(capture.Entries()[0].file, "PrimitiveTypes");
}

}  // namespace
