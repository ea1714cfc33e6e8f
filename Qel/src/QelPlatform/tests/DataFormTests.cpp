/*
 * Loads small "data_forms" texts into a dictionary and checks the forms that come out. The
 * table-driven half compares one form with the expected name, kind and offset of its fields, its
 * total size and the assertion reports raised while loading. The rest works on the dictionary
 * itself: quiet against reporting look-ups, removal by group and by name, the base chain, and the
 * binding of the kinds in kBoundKindNames to their codes. An assertion capture has to exist before
 * the call whose reports it is to collect.
 */
#include "PlatformTestSupport.h"

#include "QelPlatform/DataCode.h"
#include "QelPlatform/Impl/BoundKinds.h"
#include "QelPlatform/Impl/DataDictImpl.h"
#include "QelPlatform/Impl/DataFormImpl.h"

#include "XBase/QelAssertCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace QelPlatform;
using PlatformTest::DictOf;
using PlatformTest::LoadFormsText;
using PlatformTest::Reports;
using PlatformTest::ReportsOf;

struct FieldLayout
{
    const char* pszName;
    ClassIdEnum eKind;
    uint32_t uOffs;
};

struct FormCase
{
    const char* pszCase;
    const char* pszForms;  // the children of "data_forms"
    const char* pszKind;   // the form looked at
    // In slot order: inherited fields come first, then the form's own, duplicates included.
    std::vector<FieldLayout> fields;
    uint32_t uSize;
    // Compared as a whole, so the order and number of reports count as much as their text; an
    // empty list demands a silent load.
    Reports reports;
};

class DataFormLayoutTest : public ::testing::TestWithParam<FormCase>
{
};

TEST_P(DataFormLayoutTest, FieldsTakeTheirSlotsInOrder)
{
    const FormCase& c = GetParam();
    // Must precede DictOf, because the bad kinds, duplicates and missing bases of the table are
    // reported during loading.
    QelAssertCapture capture;
    const Handle<DataDictImpl> dict = DictOf(std::string("data_forms {") + c.pszForms + "}");
    const Handle<DataFormImpl> form = dict->SearchForm(CodeOf(c.pszKind));
    ASSERT_TRUE(form);
    // Fatal on a mismatch, since the loop below indexes c.fields by the form's own count.
    ASSERT_EQ(form->GetCount(), c.fields.size());
    for (uint32_t i = 0; i < form->GetCount(); ++i) {
        const DataDescImpl& desc = *form->GetAt(i);
        EXPECT_STREQ(desc.GetName().CStr(), c.fields[i].pszName) << "field " << i;
        EXPECT_EQ(desc.GetCode(), CodeOf(c.fields[i].pszName)) << "field " << i;
        EXPECT_EQ(desc.GetKind(), c.fields[i].eKind) << "field " << i;
        EXPECT_EQ(desc.GetOffs(), c.fields[i].uOffs) << "field " << i;
        // A name is found at its first field only.
        uint32_t uFirst = 0;
        while (std::string(c.fields[uFirst].pszName) != c.fields[i].pszName) ++uFirst;
        // For form G the second field is also named "a", so uFirst stays 0 and the search must
        // return field 0 even when i is 1. The scan always ends, at the latest on field i itself.
        EXPECT_EQ(form->Search(desc.GetCode()), form->GetAt(uFirst).Get()) << "field " << i;
    }
    // The size is the end of the last field without padding behind it: B ends at 8 + 2 = 10, not
    // 12.
    EXPECT_EQ(form->GetSize(), c.uSize);
    EXPECT_EQ(ReportsOf(capture), c.reports);
}

// An offset is the end of the previous field rounded up to the new field's width. In B, x ends at
// 1, y needs a multiple of 4 and starts at 4, and z starts at 8. In C, b moves from 1 to 8. In E,
// f sits at 4 and v at 8, which would hold for a one-byte Bool too, as 5 rounds up to 8. A
// duplicate field keeps its own slot, which is why G is 8 bytes long.
const FormCase kFormCases[] = {
    {"InheritedFieldsKeepTheBaseSlots",
     "A { x = kClassId_Uint8; y = kClassId_Uint32; } B = A { z = kClassId_Uint16; }",
     "B",
     {{"x", kClassId_Uint8, 0}, {"y", kClassId_Uint32, 4}, {"z", kClassId_Uint16, 8}},
     10,
     {}},
    {"AWideFieldStartsAtAMultipleOfItsWidth",
     "C { a = kClassId_Uint8; b = kClassId_Uint64; }",
     "C",
     {{"a", kClassId_Uint8, 0}, {"b", kClassId_Uint64, 8}},
     16,
     {}},
    {"KindNamesIgnoreCase", "D { n = kclassid_uint32; }", "D", {{"n", kClassId_Uint32, 0}}, 4, {}},
    {"CountedKindsAreFourBytesWide",
     "E { s = kClassId_String; f = kClassId_Bool; v = kClassId_Vector; p = kClassId_DataPage; }",
     "E",
     {{"s", kClassId_String, 0}, {"f", kClassId_Bool, 4}, {"v", kClassId_Vector, 8}, {"p", kClassId_DataPage, 12}},
     16,
     {}},
    {"AnUnknownKindIsReportedAndTakesFourBytes",
     "F { q = kClassId_Nonsense; r = kClassId_Uint8; }",
     "F",
     {{"q", kClassId_Limit, 0}, {"r", kClassId_Uint8, 4}},
     5,
     {{"ClassId != kClassId_Limit", "DataDescImpl"}}},
    {"ADuplicateFieldIsReportedAndKeptBehindTheFirst",
     "G { a = kClassId_Uint8; a = kClassId_Uint32; }",
     "G",
     {{"a", kClassId_Uint8, 0}, {"a", kClassId_Uint32, 4}},
     8,
     {{"TempForm->Search(TempDesc->GetCode()) == 0", "DataFormImpl"},
      {"Search(DataDesc->GetCode()) == 0", "DataFormImpl"}}},
    {"AMissingBaseIsReportedAndTheFormHasItsOwnFields",
     "H = Nowhere { a = kClassId_Uint8; }",
     "H",
     {{"a", kClassId_Uint8, 0}},
     1,
     {{"Inherit != 0", "DataDictImpl"}}},
    {"ADuplicateFormIsReportedAndTheFirstIsFound",
     "I { a = kClassId_Uint8; } I { b = kClassId_Uint32; }",
     "I",
     {{"a", kClassId_Uint8, 0}},
     1,
     {{"SearchForm(DataForm->GetCode()) == 0", "DataDictImpl"}}},
};

// The case name becomes part of the test name, so GoogleTest needs it unique and made of letters,
// digits and underscores only.
INSTANTIATE_TEST_SUITE_P(Forms, DataFormLayoutTest, ::testing::ValuesIn(kFormCases),
                         [](const ::testing::TestParamInfo<FormCase>& info) { return info.param.pszCase; });

TEST(DataDictTest, LookUpsOfUnknownKindsAnswerNothing)
{
    QelAssertCapture capture;
    const Handle<DataDictImpl> dict = DictOf("data_forms { Known { a = kClassId_Uint8; } }");
    // SearchCode and CreatePage treat an unknown kind as an ordinary answer, 0 or a null handle,
    // and report nothing.
    EXPECT_EQ(dict->SearchCode("Known"), CodeOf("Known"));
    EXPECT_EQ(dict->SearchCode("Unknown"), 0u);
    EXPECT_FALSE(dict->CreatePage("Unknown"));
    EXPECT_TRUE(dict->CreatePage("Known"));
    EXPECT_TRUE(capture.Entries().empty());

    // GetCode and GetForm give the same empty answers but raise an assertion, so they suit callers
    // that expect the kind to exist.
    EXPECT_EQ(dict->GetCode("Unknown"), 0u);
    EXPECT_FALSE(dict->GetForm(CodeOf("Unknown")));
    EXPECT_EQ(ReportsOf(capture), (Reports{{"Code != 0", "DataDictImpl"}, {"Form != 0", "DataDictImpl"}}));
}

TEST(DataDictTest, RemovingAGroupKeepsTheOthersInOrder)
{
    const Handle<DataDictImpl> dict = DataDictImpl::Create();
    // The second argument names the group. The two groups are loaded alternately so that removing
    // one has to take out forms that are not neighbours, leaving M1, M2, M3.
    LoadFormsText(*dict, "Matron", "data_forms { M1; M2; }");
    LoadFormsText(*dict, "Applet", "data_forms { A1; }");
    LoadFormsText(*dict, "Matron", "data_forms { M3; }");
    LoadFormsText(*dict, "Applet", "data_forms { A2; }");
    // Created before the group goes, to show that the page holds on to its form after the
    // dictionary has dropped it.
    const Handle<DataPageImpl> page = dict->CreatePage("A1");

    dict->RemoveGroup("Applet");
    ASSERT_EQ(dict->GetCount(), 3u);
    EXPECT_EQ(dict->GetForms().At(0)->GetCode(), CodeOf("M1"));
    EXPECT_EQ(dict->GetForms().At(1)->GetCode(), CodeOf("M2"));
    EXPECT_EQ(dict->GetForms().At(2)->GetCode(), CodeOf("M3"));
    EXPECT_EQ(page->GetFormCode(), CodeOf("A1")) << "a page keeps its form";

    dict->RemoveForm("M2");
    // Removing a name that is already gone is harmless: the count stays at 2.
    dict->RemoveForm("M2");
    ASSERT_EQ(dict->GetCount(), 2u);
    EXPECT_EQ(dict->GetForms().At(1)->GetCode(), CodeOf("M3"));
}

TEST(DataDictTest, AFormIsEveryKindAlongItsBaseChain)
{
    const Handle<DataDictImpl> dict = DictOf("data_forms { AppletMsg; DialogReq = AppletMsg; PriDialogReq = DialogReq; Other; }");
    const Handle<DataPageImpl> page = dict->CreatePage("PriDialogReq");
    EXPECT_TRUE(page->IsForm(CodeOf("PriDialogReq")));
    EXPECT_TRUE(page->IsForm(CodeOf("DialogReq")));
    EXPECT_TRUE(page->IsForm(CodeOf("AppletMsg")));
    EXPECT_FALSE(page->IsForm(CodeOf("Other")));
    // The relation runs only from a form up to its bases; a base is not one of the forms derived
    // from it.
    EXPECT_FALSE(dict->SearchForm(CodeOf("DialogReq"))->IsForm(CodeOf("PriDialogReq")));
}

TEST(DataDictTest, BindingCachesEveryBoundKindAndZeroForAMissingOne)
{
    std::string forms = "data_forms {";
    // Declares the bound kinds as empty forms, leaving out one so that the binding meets a gap.
    for (const char* pszKind : kBoundKindNames)
        if (std::string(pszKind) != "StorageLoadAck") forms += std::string(pszKind) + ";";
    forms += "}";
    const Handle<DataDictImpl> dict = DictOf(forms);

    uint32_t aCodes[kBoundKindCount] = {};
    QelAssertCapture capture;
    dict->Bind(aCodes);
    for (uint32_t i = 0; i < kBoundKindCount; ++i) {
        const bool bMissing = std::string(kBoundKindNames[i]) == "StorageLoadAck";
        EXPECT_EQ(aCodes[i], bMissing ? 0u : CodeOf(kBoundKindNames[i])) << kBoundKindNames[i];
    }
    // One missing kind gives one report, and the kinds listed after it are still bound.
    EXPECT_EQ(ReportsOf(capture), (Reports{{"Code != 0", "DataDictImpl"}}));
}

}  // namespace
