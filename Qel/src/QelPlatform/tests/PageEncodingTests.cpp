/*
 * Pins down the byte format of pages, field by field, and how reading and writing fail. The
 * fixture builds a dictionary from a small set of forms; the tests encode pages made from it,
 * compare the bytes with ones put together by hand, and decode them again through the same
 * dictionary. Encoding a decoded page must give back the same bytes, apart from a string that came
 * without its zero. Malformed input must fail without a report and without touching the caller's
 * handle. The last tests use the buffer stream directly, over the two spans it can read and write
 * as one.
 */
#include "PlatformTestSupport.h"

#include "QelPlatform/DataCode.h"
#include "QelPlatform/Impl/DataBuffImpl.h"
#include "QelPlatform/Impl/DataDictImpl.h"
#include "QelPlatform/Impl/DataPageImpl.h"
#include "QelPlatform/Impl/DataSizeImpl.h"
#include "QelPlatform/Impl/FileDataImpl.h"

#include "XBase/QelAssertCapture.h"
#include "XBase/Result.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

using namespace QelPlatform;
using PlatformTest::AppendUint32;
using PlatformTest::Bytes;
using PlatformTest::Decode;
using PlatformTest::DictOf;
using PlatformTest::Encode;
using PlatformTest::Reports;
using PlatformTest::ReportsOf;

// The order of the fields in a form is their order on the wire, so the expected bytes in the tests
// depend on it. Odd names a kind that does not exist, to see how such a field travels.
const char* const kEncodingForms = R"(data_forms {
    Pair { a = kClassId_Uint8; s = kClassId_String; }
    Holder { list = kClassId_Vector; }
    Nest { child = kClassId_DataPage; }
    Blob { bytes = kClassId_Buffer; }
    Odd { q = kClassId_Nonsense; }
    Every {
        b = kClassId_Bool; u16 = kClassId_Uint16; u64 = kClassId_Uint64; s8 = kClassId_Sint8;
        s32 = kClassId_Sint32; f32 = kClassId_Float32; f64 = kClassId_Float64; text = kClassId_String;
        bytes = kClassId_Buffer; list = kClassId_Vector; child = kClassId_DataPage; gamer = kClassId_Gamer;
    }
})";

class PageEncodingTest : public ::testing::Test
{
protected:
    PageEncodingTest()
    {
        // Takes the report that Odd's unknown kind causes while the dictionary is built. It ends
        // with the constructor, so that report stays out of the captures of the tests.
        QelAssertCapture unknownKind;
        dict = DictOf(kEncodingForms);
    }

    // The page {a = 7, s = "abc"} with the change count 3.
    Handle<DataPageImpl> MakePair() const
    {
        Handle<DataPageImpl> pair = dict->CreatePage("Pair");
        pair->Set("a", uint8_t{7});
        pair->Set("s", "abc");
        return pair;
    }

    // A Pair's bytes with the string's length and text as given.
    Bytes PairBytes(uint32_t uLength, const std::string& text) const
    {
        // Tag, form code and change count come first, then the byte of a and the length and text
        // of s. The length is written as given, even where it does not match the text, so
        // malformed strings can be built too.
        Bytes bytes{0x13};
        AppendUint32(bytes, CodeOf("Pair"));
        AppendUint32(bytes, 1);
        bytes.push_back(7);
        AppendUint32(bytes, uLength);
        bytes.insert(bytes.end(), text.begin(), text.end());
        return bytes;
    }

    Handle<DataDictImpl> dict;
};

TEST_F(PageEncodingTest, ANullHandleIsOneByte)
{
    Bytes bytes;
    ASSERT_TRUE(Encode(Handle<ObjectImpl>(), bytes));
    EXPECT_EQ(bytes, (Bytes{0x35}));
    // Starts out holding a page, so the null checked below must come from the decoding.
    Handle<ObjectImpl> object = MakePair();
    ASSERT_TRUE(Decode(dict, bytes, object));
    EXPECT_FALSE(object);
}

TEST_F(PageEncodingTest, APageIsItsTagCodeChangeCountAndFieldsAndReadsBackTheSame)
{
    // The four zeros after the tag are places for the form code, filled in below lowest byte
    // first. The count is 3 because a new page starts at 1 and each of the two Sets adds one. The
    // string's length 4 includes its zero, which makes 1 + 4 + 4 + 1 + 4 + 4 = 18 bytes.
    const Bytes expected = {0x13, 0,    0,    0,    0,    0x03, 0x00, 0x00, 0x00,
                            0x07, 0x04, 0x00, 0x00, 0x00, 0x61, 0x62, 0x63, 0x00};
    Bytes withCode = expected;
    const uint32_t uCode = CodeOf("Pair");
    for (int i = 0; i < 4; ++i) withCode[1 + i] = static_cast<uint8_t>(uCode >> (8 * i));

    Bytes bytes;
    ASSERT_TRUE(Encode(MakePair(), bytes));
    EXPECT_EQ(bytes, withCode);
    EXPECT_EQ(bytes.size(), 18u) << "the size stream measures the encoding exactly";

    Handle<ObjectImpl> object;
    uint32_t uRead = 0;
    ASSERT_TRUE(Decode(dict, bytes, object, &uRead));
    EXPECT_EQ(uRead, 18u);
    const Handle<DataPageImpl> page = KindCast<DataPageImpl>(object);
    ASSERT_TRUE(page);
    uint8_t a = 0;
    XString s;
    EXPECT_EQ(page->Get("a", a), kResult_Success);
    EXPECT_EQ(page->Get("s", s), kResult_Success);
    EXPECT_EQ(a, 7);
    EXPECT_STREQ(s.CStr(), "abc");
    // The count comes from the wire; setting the fields during the read must not add to it.
    EXPECT_EQ(page->GetChangeCount(), 3u);

    Bytes again;
    ASSERT_TRUE(Encode(page, again));
    EXPECT_EQ(again, bytes) << "a relayed page keeps its bytes";
}

TEST_F(PageEncodingTest, AVectorIsItsCountAndEachObject)
{
    const Handle<DataPageImpl> pair = MakePair();
    HandleVector list;
    list.PushBack(Handle<ObjectImpl>());
    list.PushBack(pair);
    const Handle<DataPageImpl> holder = dict->CreatePage("Holder");
    ASSERT_EQ(holder->Set("list", list), kResult_Success);

    Bytes pairBytes, bytes;
    ASSERT_TRUE(Encode(pair, pairBytes));
    ASSERT_TRUE(Encode(holder, bytes));
    Bytes expected{0x13};
    AppendUint32(expected, CodeOf("Holder"));
    // The change count, 1 for the new page and 1 for its single Set. The equal number after it is
    // the vector's count of objects.
    AppendUint32(expected, 2);
    AppendUint32(expected, 2);
    // A null object takes its place in the vector as one byte, so the count covers empty slots as
    // well.
    expected.push_back(0x35);
    expected.insert(expected.end(), pairBytes.begin(), pairBytes.end());
    EXPECT_EQ(bytes, expected);
}

TEST_F(PageEncodingTest, EveryKindSurvivesTheRoundTrip)
{
    const Handle<DataPageImpl> every = dict->CreatePage("Every");
    DataBuffer blob;
    // The buffer starts with a zero byte, which would cut it short if it were handled as a string.
    for (uint8_t u = 0; u < 5; ++u) blob.PushBack(u);
    HandleVector list;
    list.PushBack(MakePair());
    list.PushBack(Handle<ObjectImpl>());
    every->Set("b", true);
    every->Set("u16", uint16_t{0xBEEF});
    every->Set("u64", uint64_t{0x0102030405060708u});
    every->Set("s8", int8_t{-3});
    every->Set("s32", int32_t{-123456});
    every->Set("f32", 2.5f);
    every->Set("f64", -0.125);
    // Bytes above 0x7F have to pass through unchanged. The gamer field is not set and travels with
    // its default.
    every->Set("text", "\xC3\xA9t\xC3\xA9");
    every->Set("bytes", blob);
    every->Set("list", list);
    every->Set("child", MakePair());

    Bytes bytes;
    ASSERT_TRUE(Encode(every, bytes));
    Handle<ObjectImpl> object;
    ASSERT_TRUE(Decode(dict, bytes, object));
    const Handle<DataPageImpl> read = KindCast<DataPageImpl>(object);
    ASSERT_TRUE(read);
    // Compares all the fields at once as text; the encoding below then compares them byte for
    // byte.
    EXPECT_STREQ(read->Describe().CStr(), every->Describe().CStr());
    Bytes again;
    ASSERT_TRUE(Encode(read, again));
    EXPECT_EQ(again, bytes);

    // Every shorter prefix is a truncated encoding.
    for (size_t n = 0; n < bytes.size(); ++n)
        EXPECT_FALSE(Decode(dict, Bytes(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(n)), object))
            << n << " bytes";
}

struct StringCase
{
    const char* pszCase;
    // The length as sent, which counts the closing zero where there is one.
    uint32_t uLength;
    std::string wire;        // the bytes after the length
    std::string text;        // what the field reads
    // Differs from uLength only for a string sent without its zero.
    uint32_t uLengthAfter;   // the length its re-encoding writes
};

class PageStringTest : public PageEncodingTest, public ::testing::WithParamInterface<StringCase>
{
};

// A string keeps the block it came in, so relaying a page never grows it; one sent without its
// zero gains one.
TEST_P(PageStringTest, AReceivedStringKeepsItsBlock)
{
    const StringCase& c = GetParam();
    Handle<ObjectImpl> object;
    ASSERT_TRUE(Decode(dict, PairBytes(c.uLength, c.wire), object));
    const Handle<DataPageImpl> page = KindCast<DataPageImpl>(object);
    XString text;
    ASSERT_EQ(page->Get("s", text), kResult_Success);
    // Built from the length and not up to the first zero, since a relayed text may contain one.
    EXPECT_EQ(std::string(text.CStr(), text.GetLength()), c.text);

    Bytes again;
    ASSERT_TRUE(Encode(page, again));
    std::string wireAfter = c.text;
    // A text of nonzero block length is followed by its zero: the four characters of "abc\0" give
    // 5 bytes again, not 6. The empty block has length 0 and no zero at all.
    if (c.uLengthAfter) wireAfter.push_back('\0');
    EXPECT_EQ(again, PairBytes(c.uLengthAfter, wireAfter));
}

// Texts that read alike may differ on the wire: "abc" goes out with length 4 whether it came with
// 4 or 3, but an empty string that came with length 0 keeps 0 and one that came with 1 keeps 1.
const StringCase kStringCases[] = {
    {"Terminated", 4, std::string("abc\0", 4), "abc", 4},
    {"Empty", 0, "", "", 0},
    {"OnlyTheZero", 1, std::string("\0", 1), "", 1},
    {"RelayedWithASecondZero", 5, std::string("abc\0\0", 5), std::string("abc\0", 4), 5},
    {"WithoutItsZero", 3, "abc", "abc", 4},
};

// The case names become part of the test names, so they have to be unique and made of letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(Strings, PageStringTest, ::testing::ValuesIn(kStringCases),
                         [](const ::testing::TestParamInfo<StringCase>& info) { return info.param.pszCase; });

struct MalformedCase
{
    const char* pszCase;
    Bytes bytes;
};

class PageMalformedTest : public PageEncodingTest, public ::testing::WithParamInterface<MalformedCase>
{
};

// Lengths are checked against the bytes present before anything is made for them: none of
// these asks for the gigabytes its length names.
TEST_P(PageMalformedTest, AMalformedEncodingFailsTheRead)
{
    // A page in the handle beforehand makes it visible whether a failed read touches it.
    Handle<ObjectImpl> object = MakePair();
    QelAssertCapture capture;
    EXPECT_FALSE(Decode(dict, GetParam().bytes, object));
    EXPECT_TRUE(object) << "a failed read leaves the handle alone";
    // Bad bytes are an expected failure of the read, not a misuse that is reported.
    EXPECT_TRUE(capture.Entries().empty());
}

Bytes PageHeader(const char* pszKind)
{
    // The start of a page that has not been changed, with the count 1; the caller appends the
    // fields in the order of the form.
    Bytes bytes{0x13};
    AppendUint32(bytes, CodeOf(pszKind));
    AppendUint32(bytes, 1);
    return bytes;
}

Bytes WithLength(Bytes bytes, uint32_t uLength, size_t nTail = 0)
{
    AppendUint32(bytes, uLength);
    // Filler after the length, so a case can hold some data and still less than the length
    // promises.
    bytes.resize(bytes.size() + nTail, 'x');
    return bytes;
}

Bytes PairWithLength(uint32_t uLength)
{
    Bytes bytes = PageHeader("Pair");
    // Field a, then a string length with three bytes behind it: a length of 4 is too long by a
    // single byte.
    bytes.push_back(7);
    return WithLength(bytes, uLength, 3);
}

// Pages nested deeper than the streams allow, ending in a null object.
Bytes NestedPages(uint32_t uDepth)
{
    Bytes bytes;
    for (uint32_t i = 0; i < uDepth; ++i) {
        const Bytes header = PageHeader("Nest");
        bytes.insert(bytes.end(), header.begin(), header.end());
    }
    // The innermost child. Nest has no other field, so the headers before it follow each other
    // directly.
    bytes.push_back(0x35);
    return bytes;
}

// The unknown form code uses WithLength to write the code where a length would stand. A string
// length of all ones would wrap to 0 if one were added for a closing zero, so it needs a case of
// its own. Three objects in two bytes cannot be right, as even a null takes one byte.
const MalformedCase kMalformedCases[] = {
    {"Empty", {}},
    {"TagOfNoObject", {0x00}},
    {"TagOfAForm", {0x11, 0, 0, 0, 0}},
    {"TagOfAFilePage", {0x2E, 0, 0, 0, 0}},
    {"UnknownFormCode", WithLength({0x13}, 0x12345678, 8)},
    {"StringLengthOfAllOnes", PairWithLength(0xFFFFFFFF)},
    {"StringLongerThanTheBytes", PairWithLength(4)},
    {"BufferOfFourGigabytes", WithLength(PageHeader("Blob"), 0xFFFFFFF0, 16)},
    {"VectorOfFourBillionObjects", WithLength(PageHeader("Holder"), 0xFFFFFFFF, 16)},
    {"VectorLongerThanTheBytes", WithLength(PageHeader("Holder"), 3, 2)},
    {"PageInAFieldOfNoKnownKind", [] {
         // The inner page is well formed by itself. It fails because a field of no known kind
         // accepts a null object and nothing else.
         Bytes bytes = PageHeader("Odd");
         const Bytes inner = NestedPages(1);
         bytes.insert(bytes.end(), inner.begin(), inner.end());
         return bytes;
     }()},
    {"PagesNestedTooDeep", NestedPages(DataSizeImpl::kMaxDepth + 1)},
};

INSTANTIATE_TEST_SUITE_P(Hostile, PageMalformedTest, ::testing::ValuesIn(kMalformedCases),
                         [](const ::testing::TestParamInfo<MalformedCase>& info) { return info.param.pszCase; });

TEST_F(PageEncodingTest, PagesNestAsDeepAsTheStreamsAllow)
{
    Handle<ObjectImpl> object;
    // The limit counts pages: the null at the bottom is not a level, so exactly kMaxDepth pages
    // pass and one more fails in the malformed cases.
    ASSERT_TRUE(Decode(dict, NestedPages(DataSizeImpl::kMaxDepth), object));
    Bytes bytes;
    ASSERT_TRUE(Encode(object, bytes));
    EXPECT_EQ(bytes, NestedPages(DataSizeImpl::kMaxDepth));
}

TEST_F(PageEncodingTest, APageThatHoldsItselfCannotBeWritten)
{
    const Handle<DataPageImpl> nest = dict->CreatePage("Nest");
    // The page now holds itself, so following its children would never end. The depth limit is
    // what stops the write, and the report comes from the size stream that measures the encoding.
    ASSERT_EQ(nest->Set("child", nest), kResult_Success);
    QelAssertCapture capture;
    Bytes bytes;
    EXPECT_FALSE(Encode(nest, bytes));
    EXPECT_EQ(ReportsOf(capture), (Reports{{"m_Depth < kMaxDepth", "DataSizeImpl"}}));
    // Breaks the circle. Without it the page would keep its own count above zero and never be
    // destroyed.
    nest->Set("child", Handle<DataPageImpl>());
}

TEST_F(PageEncodingTest, OnlyPagesAndNullTravelAsObjects)
{
    const Handle<FileDataImpl> file = FileDataImpl::Create(dict->SearchForm(CodeOf("Pair")));
    uint8_t buffer[16] = {};
    const Handle<DataBuffImpl> stream = DataBuffImpl::Create(dict);
    // A single span of 16 bytes; the two nulls leave the second span empty.
    stream->Reset(buffer, buffer + sizeof buffer, nullptr, nullptr);
    EXPECT_FALSE(stream->WriteObject(file));
    // The tag goes out before the kind is refused, so a failed write can leave a byte behind and
    // the total has already moved.
    EXPECT_EQ(stream->GetTotal(), 1u);
    EXPECT_EQ(buffer[0], kClassId_FileData) << "the write fails after the tag";

    // Starts over at the first byte with a total of 0, so the tag left by the failed write does
    // not count below.
    stream->Reset(buffer, buffer + sizeof buffer, nullptr, nullptr);
    EXPECT_TRUE(file->WriteTo(*stream)) << "a file page still writes its body";
    // Four bytes ahead of the fields, one for a and four for the length of the empty s. WriteTo
    // writes no tag.
    EXPECT_EQ(stream->GetTotal(), 4u + 1u + 4u);
}

TEST_F(PageEncodingTest, AFieldOfNoKnownKindTravelsAsANullObject)
{
    Bytes bytes;
    ASSERT_TRUE(Encode(dict->CreatePage("Odd"), bytes));
    Bytes expected = PageHeader("Odd");
    // The field has no value that could be written, so a null stands in its place, and the read
    // accepts exactly that.
    expected.push_back(0x35);
    EXPECT_EQ(bytes, expected);
    Handle<ObjectImpl> object;
    EXPECT_TRUE(Decode(dict, bytes, object));
}

TEST(DataBuffTest, AWriteRunsOnFromTheFirstSpanIntoTheSecond)
{
    uint8_t first[6] = {}, second[8] = {};
    const uint8_t source[10] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    // Plain bytes need no dictionary, so a null one will do.
    const Handle<DataBuffImpl> stream = DataBuffImpl::Create(Handle<DataDictImpl>());
    stream->Reset(first, first + 6, second, second + 8);
    // Six bytes fill the first span and four go into the second, which leaves four of the 14 free.
    ASSERT_TRUE(stream->WriteBytes(source, 10));
    EXPECT_EQ(stream->GetTotal(), 10u);
    EXPECT_EQ(0, std::memcmp(first, source, 6));
    EXPECT_EQ(0, std::memcmp(second, source + 6, 4));
    // Five bytes do not fit into the remaining four, and the total stays at 10.
    EXPECT_FALSE(stream->WriteBytes(source, 5));
    EXPECT_EQ(stream->GetTotal(), 10u);

    uint8_t back[10] = {};
    // The same spans again, now read from their start; the ten bytes come back in order across the
    // join.
    stream->Reset(first, first + 6, second, second + 8);
    ASSERT_TRUE(stream->ReadBytes(back, 10));
    EXPECT_EQ(0, std::memcmp(back, source, 10));
}

TEST(DataBuffTest, AWriteThatMissesTheSecondSpanKeepsTheFirstPartAndTheTotal)
{
    uint8_t first[6] = {}, second[3] = {};
    const uint8_t source[10] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    const Handle<DataBuffImpl> stream = DataBuffImpl::Create(Handle<DataDictImpl>());
    // Nine bytes in all for a write of ten: the first six land, and the other four find three
    // places.
    stream->Reset(first, first + 6, second, second + 3);
    EXPECT_FALSE(stream->WriteBytes(source, 10));
    // The total does not show that the first span was overwritten. After a failed write its
    // contents cannot be relied on, even with a total of 0.
    EXPECT_EQ(stream->GetTotal(), 0u);
    EXPECT_EQ(0, std::memcmp(first, source, 6));
    EXPECT_EQ(second[0], 0);
}

TEST(DataBuffTest, AReversedSpanIsReportedAndHoldsNothing)
{
    uint8_t bytes[8] = {};
    const Handle<DataBuffImpl> stream = DataBuffImpl::Create(Handle<DataDictImpl>());
    QelAssertCapture capture;
    // The first span ends before it begins. It counts as empty after the report, while the valid
    // second span of two bytes stays usable.
    stream->Reset(bytes + 4, bytes, bytes, bytes + 2);
    EXPECT_EQ(ReportsOf(capture), (Reports{{"Stop_1 >= Head_1", "DataBuffImpl"}}));
    EXPECT_EQ(stream->GetReadable(), 2u);
    const uint8_t source[3] = {7, 8, 9};
    // Three bytes exceed the two that are left. Had the reversed span been used, the first byte
    // would have landed at bytes[4].
    EXPECT_FALSE(stream->WriteBytes(source, 3));
    EXPECT_EQ(bytes[4], 0) << "nothing lands in the reversed span";
}

}  // namespace
