/*
 * Exercises typed access to data pages through one page that has a field for each value kind the
 * tests need, plus one of an unknown kind. Values go in through overloaded Set and come back
 * through Get, with the C++ type of the argument choosing the kind that is checked against the
 * field. The page's change count, which starts at 1, is used throughout to tell accesses that
 * count as changes from those that don't. Further tests cover docket reads and writes on a list
 * field, the text description, and a file page built on the same form.
 */
#include "PlatformTestSupport.h"

#include "QelPlatform/DataCode.h"
#include "QelPlatform/Docket.h"
#include "QelPlatform/Impl/DataDictImpl.h"
#include "QelPlatform/Impl/DataPageImpl.h"
#include "QelPlatform/Impl/FileDataImpl.h"

#include "XBase/QelAssertCapture.h"
#include "XBase/Result.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

namespace {

using namespace QelPlatform;
using PlatformTest::DictOf;
using PlatformTest::Reports;
using PlatformTest::ReportsOf;

// The field order matters, as the expected text of the description test follows it. "odd" has a
// kind the loader doesn't know, yet it stays in the form and can be found by name.
const char* const kEveryKindForms = R"(data_forms {
    Every {
        b = kClassId_Bool; u8 = kClassId_Uint8; u16 = kClassId_Uint16; u32 = kClassId_Uint32;
        u64 = kClassId_Uint64; s8 = kClassId_Sint8; s16 = kClassId_Sint16; s32 = kClassId_Sint32;
        s64 = kClassId_Sint64; f32 = kClassId_Float32; f64 = kClassId_Float64; s = kClassId_String;
        buf = kClassId_Buffer; list = kClassId_Vector; page = kClassId_DataPage; gamer = kClassId_Gamer;
        odd = kClassId_Nonsense;
    }
    Fresh { n = kClassId_Uint32; s = kClassId_String; v = kClassId_Vector; }
})";

class DataPageTest : public ::testing::Test
{
protected:
    // GoogleTest builds a new fixture for each test and each table row, so every one starts with
    // an untouched page and a change count of 1.
    DataPageTest()
    {
        // The unknown kind of "odd" is reported as the forms load.
        QelAssertCapture capture;
        dict = DictOf(kEveryKindForms);
        page = dict->CreatePage("Every");
    }

    Handle<DataDictImpl> dict;
    Handle<DataPageImpl> page;
};

TEST_F(DataPageTest, AFreshPageHoldsZeroAndEmptyValues)
{
    const Handle<DataPageImpl> fresh = dict->CreatePage("Fresh");
    // The variables start with other contents, 99, "old" and one null element, so the checks prove
    // that Get overwrites them and that a list is replaced rather than added to.
    uint32_t uValue = 99;
    XString text("old");
    HandleVector list;
    list.PushBack(Handle<ObjectImpl>());
    EXPECT_EQ(fresh->Get("n", uValue), kResult_Success);
    EXPECT_EQ(fresh->Get("s", text), kResult_Success);
    EXPECT_EQ(fresh->Get("v", list), kResult_Success);
    EXPECT_EQ(uValue, 0u);
    EXPECT_TRUE(text.IsEmpty());
    EXPECT_EQ(list.GetTailSize(), 0u);
    // A new page already counts 1, and the three reads above leave that alone.
    EXPECT_EQ(fresh->GetChangeCount(), 1u);
}

TEST_F(DataPageTest, EveryKindReadsBackWhatWasSet)
{
    const Handle<DataPageImpl> child = dict->CreatePage("Fresh");
    DataBuffer bytes;
    bytes.PushBack(0xAB);
    HandleVector list;
    list.PushBack(child);
    // A null element must survive the round trip in its place, so the list should come back with
    // two entries.
    list.PushBack(Handle<ObjectImpl>());

    // The explicit types pick the Set overload; a plain int literal would not state which kind is
    // meant. Many values lie beyond what the opposite signedness can hold, such as 200 for eight
    // bits or 60000 for sixteen, so a mix-up of signed and unsigned would show.
    ASSERT_EQ(page->Set("b", true), kResult_Success);
    ASSERT_EQ(page->Set("u8", uint8_t{200}), kResult_Success);
    ASSERT_EQ(page->Set("u16", uint16_t{60000}), kResult_Success);
    ASSERT_EQ(page->Set("u32", uint32_t{4000000000u}), kResult_Success);
    ASSERT_EQ(page->Set("u64", uint64_t{0x123456789ABCDEF0u}), kResult_Success);
    ASSERT_EQ(page->Set("s8", int8_t{-100}), kResult_Success);
    ASSERT_EQ(page->Set("s16", int16_t{-30000}), kResult_Success);
    ASSERT_EQ(page->Set("s32", int32_t{-2000000000}), kResult_Success);
    ASSERT_EQ(page->Set("s64", int64_t{-5}), kResult_Success);
    ASSERT_EQ(page->Set("f32", -1.5f), kResult_Success);
    ASSERT_EQ(page->Set("f64", 0.1), kResult_Success);
    ASSERT_EQ(page->Set("s", "text"), kResult_Success);
    ASSERT_EQ(page->Set("buf", bytes), kResult_Success);
    ASSERT_EQ(page->Set("list", list), kResult_Success);
    ASSERT_EQ(page->Set("page", child), kResult_Success);
    // One from creation plus the fifteen sets above.
    EXPECT_EQ(page->GetChangeCount(), 16u);

    bool b = false;
    uint8_t u8 = 0;
    uint16_t u16 = 0;
    uint32_t u32 = 0;
    uint64_t u64 = 0;
    int8_t s8 = 0;
    int16_t s16 = 0;
    int32_t s32 = 0;
    int64_t s64 = 0;
    float f32 = 0;
    double f64 = 0;
    XString s;
    DataBuffer buf;
    HandleVector got;
    Handle<DataPageImpl> held;
    EXPECT_EQ(page->Get("b", b), kResult_Success);
    EXPECT_EQ(page->Get("u8", u8), kResult_Success);
    EXPECT_EQ(page->Get("u16", u16), kResult_Success);
    EXPECT_EQ(page->Get("u32", u32), kResult_Success);
    EXPECT_EQ(page->Get("u64", u64), kResult_Success);
    EXPECT_EQ(page->Get("s8", s8), kResult_Success);
    EXPECT_EQ(page->Get("s16", s16), kResult_Success);
    EXPECT_EQ(page->Get("s32", s32), kResult_Success);
    EXPECT_EQ(page->Get("s64", s64), kResult_Success);
    EXPECT_EQ(page->Get("f32", f32), kResult_Success);
    EXPECT_EQ(page->Get("f64", f64), kResult_Success);
    EXPECT_EQ(page->Get("s", s), kResult_Success);
    EXPECT_EQ(page->Get("buf", buf), kResult_Success);
    EXPECT_EQ(page->Get("list", got), kResult_Success);
    EXPECT_EQ(page->Get("page", held), kResult_Success);
    EXPECT_TRUE(b);
    EXPECT_EQ(u8, 200);
    EXPECT_EQ(u16, 60000);
    EXPECT_EQ(u32, 4000000000u);
    EXPECT_EQ(u64, 0x123456789ABCDEF0u);
    EXPECT_EQ(s8, -100);
    EXPECT_EQ(s16, -30000);
    EXPECT_EQ(s32, -2000000000);
    EXPECT_EQ(s64, -5);
    EXPECT_EQ(f32, -1.5f);
    // Exact comparison is right here: the double is stored and returned without arithmetic, so
    // even 0.1 must come back bit for bit.
    EXPECT_EQ(f64, 0.1);
    EXPECT_STREQ(s.CStr(), "text");
    ASSERT_EQ(buf.GetTailSize(), 1u);
    EXPECT_EQ(buf.At(0), 0xAB);
    ASSERT_EQ(got.GetTailSize(), 2u);
    // Compares addresses: the list and the page field hold a handle to the same child, not a copy
    // of it.
    EXPECT_EQ(got.At(0).Get(), child.Get());
    EXPECT_FALSE(got.At(1));
    EXPECT_EQ(held.Get(), child.Get());
    EXPECT_EQ(page->GetChangeCount(), 16u) << "reads change nothing";
}

struct AccessCase
{
    const char* pszCase;
    // Runs one access on the fixture's page and passes its result code back for comparison.
    std::function<QelResult(DataPageImpl&)> access;
    QelResult expected;
};

class DataPageAccessTest : public DataPageTest, public ::testing::WithParamInterface<AccessCase>
{
};

// Checked in order: the name, the width, then the kind. A failed set changes neither the page
// nor its change count.
TEST_P(DataPageAccessTest, AnAccessAnswersWhyItFails)
{
    const AccessCase& c = GetParam();
    // Copied into a std::string before the access, so the later comparison doesn't depend on the
    // page.
    const std::string before = page->Describe().CStr();
    EXPECT_EQ(c.access(*page), c.expected);
    // Starting from 1, a success adds one even if the stored value stays the same, as in the rows
    // that set zero or a null page.
    EXPECT_EQ(page->GetChangeCount(), c.expected == kResult_Success ? 2u : 1u);
    if (c.expected != kResult_Success) {
        EXPECT_EQ(std::string(page->Describe().CStr()), before);
    }
}

// The rows pin the order of the checks. A uint32_t on "u16" fails by width, 4 against 2 bytes,
// with 0x09000008; on "s32" the widths agree, so the kind fails with 0x09000009. Setting true on
// "u8" also gets as far as the kind, so a bool passes as one byte wide. "odd" behaves as four
// bytes wide: a uint32_t fails by kind, a uint8_t already by width. An unknown name gives
// 0x09000007.
const AccessCase kAccessCases[] = {
    {"Uint32SetterOnUint16", [](DataPageImpl& p) { return p.Set("u16", uint32_t{1}); }, 0x09000008},
    {"Uint32SetterOnSint32", [](DataPageImpl& p) { return p.Set("s32", uint32_t{1}); }, 0x09000009},
    {"Float32SetterOnString", [](DataPageImpl& p) { return p.Set("s", 1.0f); }, 0x09000009},
    {"StringSetterOnUint32", [](DataPageImpl& p) { return p.Set("u32", XString("x")); }, 0x09000009},
    {"Uint8SetterOnBool", [](DataPageImpl& p) { return p.Set("u8", true); }, 0x09000009},
    {"Uint64SetterOnFloat64", [](DataPageImpl& p) { return p.Set("f64", uint64_t{1}); }, 0x09000009},
    {"MissingField", [](DataPageImpl& p) { return p.Set("Missing", uint32_t{1}); }, 0x09000007},
    {"PageSetterOnGamer", [](DataPageImpl& p) { return p.Set("gamer", Handle<DataPageImpl>()); }, 0x09000009},
    {"Uint32SetterOnUnknownKind", [](DataPageImpl& p) { return p.Set("odd", uint32_t{1}); }, 0x09000009},
    {"Uint8SetterOnUnknownKind", [](DataPageImpl& p) { return p.Set("odd", uint8_t{1}); }, 0x09000008},
    {"ZeroIsSetToo", [](DataPageImpl& p) { return p.Set("u32", uint32_t{0}); }, kResult_Success},
    {"NullPageIsSetToo", [](DataPageImpl& p) { return p.Set("page", Handle<DataPageImpl>()); }, kResult_Success},
};

INSTANTIATE_TEST_SUITE_P(Accessors, DataPageAccessTest, ::testing::ValuesIn(kAccessCases),
                         [](const ::testing::TestParamInfo<AccessCase>& info) { return info.param.pszCase; });

TEST_F(DataPageTest, AFailedGetLeavesTheCallersVariableAlone)
{
    uint32_t uValue = 77;
    EXPECT_EQ(page->Get("Missing", uValue), kResult_DataPage_InvalidName);
    // The name exists, but the variable is four bytes wide and the field two, so nothing may be
    // copied, not even in part.
    EXPECT_EQ(page->Get("u16", uValue), kResult_DataPage_InvalidSize);
    EXPECT_EQ(uValue, 77u);

    QelAssertCapture capture;
    // CheckedGet returns the same code as Get and leaves the variable alone too, but adds an
    // assertion report for the failure.
    EXPECT_EQ(page->CheckedGet("Missing", uValue), kResult_DataPage_InvalidName);
    EXPECT_EQ(uValue, 77u);
    EXPECT_EQ(ReportsOf(capture), (Reports{{"Res == kResult_Success", "DataPageImpl"}}));
}

// A string handed out by Get must not follow the field: the second Set replaces the page's text
// while the caller still holds the first.
TEST_F(DataPageTest, AStringReadEarlierKeepsItsText)
{
    ASSERT_EQ(page->Set("s", "first"), kResult_Success);
    XString earlier;
    ASSERT_EQ(page->Get("s", earlier), kResult_Success);
    ASSERT_EQ(page->Set("s", "second"), kResult_Success);
    XString later;
    ASSERT_EQ(page->Get("s", later), kResult_Success);
    EXPECT_STREQ(earlier.CStr(), "first");
    EXPECT_STREQ(later.CStr(), "second");
}

TEST_F(DataPageTest, ADocketReadsBackItsPagesAndCountsAsASet)
{
    const Handle<DataPageImpl> first = dict->CreatePage("Fresh");
    PageVector pages;
    pages.PushBack(first);
    pages.PushBack(Handle<DataPageImpl>());
    ASSERT_TRUE(Docket::Write(page, "list", pages));
    // The write stores the list once, raising the count from 1 to 2 whatever the number of pages
    // in it.
    ASSERT_EQ(page->GetChangeCount(), 2u);

    PageVector read;
    // One element is put in beforehand; a result of 2 rather than 3 shows that Read replaces the
    // contents.
    read.PushBack(first);
    ASSERT_TRUE(Docket::Read(page, "list", read));
    ASSERT_EQ(read.GetTailSize(), 2u);
    EXPECT_EQ(read.At(0).Get(), first.Get());
    EXPECT_FALSE(read.At(1));
    // Reading through a docket raises the count from 2 to 3, unlike Get, so code that watches the
    // count sees a docket read as a change.
    EXPECT_EQ(page->GetChangeCount(), 3u);

    // The field is no list, so the read fails, and it empties the caller's vector. That differs
    // from a failed Get, which leaves its variable alone.
    EXPECT_FALSE(Docket::Read(page, "u32", read));
    EXPECT_EQ(read.GetTailSize(), 0u);
    // A null page is a plain failure and not an error to guard against beforehand.
    EXPECT_FALSE(Docket::Read(Handle<DataPageImpl>(), "list", read));
}

TEST_F(DataPageTest, ADocketElementThatIsNoPageReadsAsNull)
{
    HandleVector objects;
    // A form is an object but no page. The list field accepts it, because it holds handles to
    // objects of any kind.
    objects.PushBack(dict->GetForms().At(0));
    ASSERT_EQ(page->Set("list", objects), kResult_Success);
    PageVector read;
    QelAssertCapture capture;
    // The read still succeeds: the foreign element becomes null and keeps its position, so the
    // sizes agree, and an assertion reports it.
    ASSERT_TRUE(Docket::Read(page, "list", read));
    ASSERT_EQ(read.GetTailSize(), 1u);
    EXPECT_FALSE(read.At(0));
    EXPECT_EQ(ReportsOf(capture), (Reports{{"(*Iter == 0) || (*Iter)->IsKindOf(kClassId_DataPage)", "Docket"}}));
}

TEST_F(DataPageTest, TheDescriptionShowsEveryField)
{
    const Handle<DataPageImpl> child = dict->CreatePage("Fresh");
    ASSERT_EQ(child->Set("n", uint32_t{3}), kResult_Success);
    HandleVector list;
    // One null and one non-page object, to show both ways in which a list element without fields
    // is printed.
    list.PushBack(Handle<ObjectImpl>());
    list.PushBack(dict->GetForms().At(0));
    ASSERT_EQ(page->Set("b", true), kResult_Success);
    // Both halves of the value are non-zero and differ, so lost or swapped halves would show in
    // the sixteen hex digits.
    ASSERT_EQ(page->Set("u64", uint64_t{0x0000000100000002u}), kResult_Success);
    ASSERT_EQ(page->Set("s16", int16_t{-2}), kResult_Success);
    ASSERT_EQ(page->Set("s64", int64_t{-1}), kResult_Success);
    ASSERT_EQ(page->Set("f32", 0.5f), kResult_Success);
    ASSERT_EQ(page->Set("s", "abc"), kResult_Success);
    ASSERT_EQ(page->Set("list", list), kResult_Success);
    ASSERT_EQ(page->Set("page", child), kResult_Success);

    // Fields appear in form order, including those never set. Lists and buffers carry "[]" after
    // the name, and a buffer shows only its size. A list element that is an object appears by its
    // kind, while a page field is followed by the description of the held page one level deeper.
    // The null "gamer" and the unknown "odd" both print as [null].
    EXPECT_STREQ(page->Describe().CStr(),
                 "...[Debug Only] =\n"
                 "...{\n"
                 "\t...b = true;\n"
                 "\t...u8 = 0;\n"
                 "\t...u16 = 0;\n"
                 "\t...u32 = 0;\n"
                 "\t...u64 = 0x0000000100000002;\n"
                 "\t...s8 = 0;\n"
                 "\t...s16 = -2;\n"
                 "\t...s32 = 0;\n"
                 "\t...s64 = -0xFFFFFFFFFFFFFFFF;\n"
                 "\t...f32 = 0.500000;\n"
                 "\t...f64 = 0.000000;\n"
                 "\t...s = \"abc\";\n"
                 "\t...buf[] = 0 bytes;\n"
                 "\t...list[] =\n"
                 "\t...{\n"
                 "\t\t...[null]\n"
                 "\t\t...[kClassId_DataForm]\n"
                 "\t...}\n"
                 "\t...page = [Debug Only]\n"
                 "\t...[Debug Only] =\n"
                 "\t...{\n"
                 "\t\t...n = 3;\n"
                 "\t\t...s = \"\";\n"
                 "\t\t...v[] =\n"
                 "\t\t...{\n"
                 "\t\t...}\n"
                 "\t...}\n"
                 "\t...gamer = [null]\n"
                 "\t...odd = [null]\n"
                 "...}\n");
}

TEST_F(DataPageTest, AFilePageIsNoKindOfPage)
{
    // Shares the form of the fixture's page, which is why the field "u32" can be set on it below.
    const Handle<FileDataImpl> file = FileDataImpl::Create(page->GetForm());
    EXPECT_TRUE(file->IsKindOf(kClassId_FileData));
    EXPECT_TRUE(file->IsKindOf(kClassId_Object));
    EXPECT_FALSE(file->IsKindOf(kClassId_DataPage));
    // The cast goes by the kind the object reports, so it gives null although the file page has
    // the same fields and setters.
    EXPECT_FALSE(KindCast<DataPageImpl>(Handle<ObjectImpl>(file)));
    EXPECT_EQ(file->Set("u32", uint32_t{5}), kResult_Success);
}

}  // namespace
