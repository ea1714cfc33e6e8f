/*
 * Exercises the accessors that look up a path in a parsed tree and convert or replace the value
 * found there. The fixture parses one Settings tree for each test; the tests read its entries as
 * numbers, flags, texts, vectors, colours, name indices and arrays, or write new values into them.
 * Failure messages and asserts are recorded in lists, which a test clears before it compares their
 * whole content.
 */
#include "DatumTestSupport.h"
#include "QelScript/Utils.h"

#include <functional>
#include <string>

namespace {

using namespace QelScriptTest;
using namespace QelScript;

// The test framework builds a new fixture for each test, so the values replaced by the writer test
// do not reach the others.
class UtilsTest : public DatumTest
{
protected:
    QelPtr<Datum> tree = nullptr;

    void SetUp() override
    {
        // Several entries are there to be refused or to reach a limit: Big = 256 and red = 300 in
        // Hot exceed a byte, Flat lacks two of four axes, and Fuse repeats T so that its children
        // form an array.
        tree = Parse(
            "Settings {"
            "  Month = 12; Big = 256; Negative = -3; Mask = 0xFFFFFFFF; Scale = 1.5; Name = \"Grub\";"
            "  Enabled = yes; Shape = box;"
            "  Pos2 { x = 1; y = 2; } Pos3 { x = 1; y = 2; z = 3; } Pos4 { x = 1; y = 2; z = 3; w = 4; }"
            "  Flat { x = 1; y = 2; }"
            "  Tint { red = 10; green = 20; blue = 30; alpha = 255; }"
            "  Hot { red = 300; green = 0; blue = 0; alpha = 0; }"
            "  Fuse { T = 1000; T = 2000; T = 3000; }"
            "}");
    }

    void TearDown() override
    {
        // The fixture gives up its hold on the tree before the base class does its own teardown.
        tree = nullptr;
        DatumTest::TearDown();
    }

    // The message names the node at which the search began. Here that is fixed as the root, so the
    // helper only suits lookups that start from tree.
    static std::string Undefined(const char* function, const char* path)
    {
        return std::string(function) + " : *** FAILURE ***\n\t...the datum '" + path + "' is undefined in 'Settings'\n";
    }
};

// Sends each accessor three missing paths. With a leading '?' the miss is silent, without a prefix
// it records a failure, and with '+' it records a failure and raises an assert as well. The result
// is E_FAIL in all three cases.
TEST_F(UtilsTest, PathRulesAreTheSameForEveryAccessor)
{
    // Each reader or writer with a missing path; the output must stay as preset.
    const struct {
        const char* function;
        // Each entry presets an output, makes the call and sets outputTouched if the preset has
        // changed. The two writers have no output, so they leave the flag as it was.
        std::function<HRESULT(const char* path, Datum* datum, bool& outputTouched)> call;
    } accessors[] = {
        {"QelScript::ToNumber",
         [](const char* path, Datum* d, bool& touched) {
             uint8_t v = 9;
             const HRESULT hr = ToNumber(path, d, v);
             touched = v != 9;
             return hr;
         }},
        {"QelScript::ToBool",
         [](const char* path, Datum* d, bool& touched) {
             bool v = false;
             const HRESULT hr = ToBool(path, d, v);
             touched = v;
             return hr;
         }},
        {"QelScript::ToString",
         [](const char* path, Datum* d, bool& touched) {
             XString v("preset");
             const HRESULT hr = ToString(path, d, v);
             touched = v.Compare("preset") != 0;
             return hr;
         }},
        {"QelScript::AsText",
         [](const char* path, Datum* d, bool& touched) {
             const char* v = "preset";
             const HRESULT hr = AsText(path, d, v);
             touched = QelStrcmp(v, "preset") != 0;
             return hr;
         }},
        {"QelScript::ToVector",
         [](const char* path, Datum* d, bool& touched) {
             XVector3f v{7, 7, 7};
             const HRESULT hr = ToVector(path, d, v);
             touched = v.x != 7;
             return hr;
         }},
        {"QelScript::ToColour",
         [](const char* path, Datum* d, bool& touched) {
             uint8_t v[4] = {};
             const HRESULT hr = ToColour(path, d, v);
             touched = v[0] != 0;
             return hr;
         }},
        {"QelScript::ToIndex",
         [](const char* path, Datum* d, bool& touched) {
             const char* names[] = {"a"};
             uint32_t v = 5;
             const HRESULT hr = ToIndex(path, d, names, 1, v);
             touched = v != 5;
             return hr;
         }},
        {"QelScript::ToArray",
         [](const char* path, Datum* d, bool& touched) {
             XtsVector<uint32_t> v;
             // With one element put in beforehand, an emptied array shows up as well as an added
             // element: either makes the size differ from 1.
             v.PushBack(1);
             const HRESULT hr = ToArray(path, d, v, 8);
             touched = v.GetTailSize() != 1;
             return hr;
         }},
        {"QelScript::SetText", [](const char* path, Datum* d, bool&) { return SetText(path, d, "x"); }},
        {"QelScript::SetNumber", [](const char* path, Datum* d, bool&) { return SetNumber(path, d, 5u); }},
    };
    for (const auto& a : accessors) {
        // The tree's text is taken before the calls, so a node created on the way to a missing
        // path would show in the comparison at the end of the loop.
        const std::string before = TextOf(tree);
        bool touched = false;

        ClearFailures();
        asserts.Clear();
        EXPECT_EQ(a.call("?Missing.Key", tree, touched), E_FAIL) << a.function;
        EXPECT_EQ(GetFailureCount(), 0u) << a.function << ": optional paths are silent";
        EXPECT_FALSE(touched) << a.function;

        EXPECT_EQ(a.call("Missing.Key", tree, touched), E_FAIL) << a.function;
        // Comparing the whole list rather than its last entry also proves that a miss is reported
        // exactly once.
        EXPECT_EQ(Failures(), std::vector<std::string>{Undefined(a.function, "Missing.Key")});
        EXPECT_EQ(asserts.Count(), 0u) << a.function;

        // Only the failures are cleared here. The assert count was just shown to be 0, so the one
        // assert expected below comes from the '+' path.
        ClearFailures();
        EXPECT_EQ(a.call("+TeamName", tree, touched), E_FAIL) << a.function;
        // The message quotes the path as it was passed, prefix included.
        EXPECT_EQ(Failures(), std::vector<std::string>{Undefined(a.function, "+TeamName")});
        ASSERT_EQ(asserts.Count(), 1u) << a.function;
        EXPECT_EQ(asserts.Entries()[0].condition, "!IsAssert(Path)");
        EXPECT_EQ(asserts.Entries()[0].file, "Utils");
        EXPECT_FALSE(touched) << a.function;

        EXPECT_EQ(TextOf(tree), before) << a.function << ": nothing is created";
    }
}

TEST_F(UtilsTest, NumbersConvertByTheirType)
{
    uint8_t month = 0;
    // The tree spells this entry "Month": names match in any case, and the prefix is not part of
    // the name.
    EXPECT_EQ(ToNumber("+month", tree, month), S_OK);
    EXPECT_EQ(month, 12);

    uint8_t big = 1;
    // The type of the output sets the range. 256 is one above the largest uint8_t, so big keeps
    // its 1; the message says "signed" because bytes are read through the signed conversion.
    EXPECT_EQ(ToNumber("Big", tree, big), E_FAIL);
    EXPECT_EQ(big, 1);
    EXPECT_EQ(Failures().back(),
              "QelScript::Token::ToNumber : *** FAILURE ***\n\t...Invalid signed value in token '256'\n");

    uint32_t mask = 0;
    int32_t negative = 0;
    float scale = 0;
    int16_t fromFloat = 4;
    EXPECT_EQ(ToNumber("Mask", tree, mask), S_OK);
    EXPECT_EQ(mask, 0xFFFFFFFFu);
    EXPECT_EQ(ToNumber("Negative", tree, negative), S_OK);
    EXPECT_EQ(negative, -3);
    EXPECT_EQ(ToNumber("Scale", tree, scale), S_OK);
    EXPECT_EQ(scale, 1.5f);
    // Here E_FAIL comes from the conversion and not from the lookup: Scale exists, but 1.5 is no
    // integer.
    EXPECT_EQ(ToNumber("?Scale", tree, fromFloat), E_FAIL) << "a present value that does not convert";
    EXPECT_EQ(fromFloat, 4);

    bool enabled = false;
    EXPECT_EQ(ToBool(tree, "Enabled", enabled), S_OK) << "(node, path, output) order";
    EXPECT_TRUE(enabled);
    XString name;
    EXPECT_EQ(ToString(tree, "name", name), S_OK);
    EXPECT_STREQ(name.CStr(), "Grub");
    EXPECT_STREQ(AsText("Name", tree), "Grub");
    // The form that returns the pointer itself has no result code, so a missing path shows as
    // nullptr.
    EXPECT_EQ(AsText("?Nothing", tree), nullptr);
    const char* pszValue = nullptr;
    // This form takes the node itself instead of a path and a starting node.
    EXPECT_EQ(AsText(tree->FindPath("Shape"), pszValue), S_OK);
    EXPECT_STREQ(pszValue, "box");
    EXPECT_EQ(AsText(tree->FindPath("Pos2"), pszValue), E_FAIL) << "a node without a value";
}

TEST_F(UtilsTest, VectorsTakeTheirAxesByName)
{
    XVector2f v2{};
    XVector3f v3{};
    XVector4f v4{};
    EXPECT_EQ(ToVector("Pos2", tree, v2), S_OK);
    EXPECT_EQ(ToVector("Pos3", tree, v3), S_OK);
    EXPECT_EQ(ToVector("Pos4", tree, v4), S_OK);
    EXPECT_EQ(v2.y, 2.0f);
    EXPECT_EQ(v3.z, 3.0f);
    EXPECT_EQ(v4.w, 4.0f);

    ClearFailures();
    // Flat has x = 1 and y = 2 but no z or w. That x keeps its 9 shows that nothing is stored
    // unless every axis can be read.
    XVector4f flat{9, 9, 9, 9};
    EXPECT_EQ(ToVector("Flat", tree, flat), E_FAIL);
    EXPECT_EQ(flat.x, 9.0f);
    EXPECT_EQ(Failures(), std::vector<std::string>{
                              "QelScript::ToVector : *** FAILURE ***\n\t...Invalid vector value in token 'Flat'\n"});
}

TEST_F(UtilsTest, ColoursAreFourBytes)
{
    uint8_t rgba[4] = {};
    EXPECT_EQ(ToColour("Tint", tree, rgba), S_OK);
    EXPECT_EQ(rgba[0], 10);
    EXPECT_EQ(rgba[3], 255);

    uint8_t hot[4] = {1, 2, 3, 4};
    ClearFailures();
    // The lookup of red succeeds and its value 300 is too large for a byte, so the one message
    // comes from the token conversion, and hot[0] keeps its 1.
    EXPECT_EQ(ToColour("Hot", tree, hot), E_FAIL);
    EXPECT_EQ(hot[0], 1);
    EXPECT_EQ(Failures(), std::vector<std::string>{"QelScript::Token::ToNumber : *** FAILURE ***\n\t...Invalid "
                                                   "signed value in token '300'\n"});

    ClearFailures();
    // Pos2 has none of the channels, yet only red is reported: the reader stops at the first one
    // missing. Channels are searched from the colour's own node, so the message names Pos2 and not
    // Settings.
    EXPECT_EQ(ToColour("Pos2", tree, hot), E_FAIL);
    EXPECT_EQ(Failures(), std::vector<std::string>{
                              "QelScript::ToColour : *** FAILURE ***\n\t...the datum 'red' is undefined in 'Pos2'\n"});
}

TEST_F(UtilsTest, IndexFindsTheValueAmongNames)
{
    const char* shapes[] = {"Circle", "Box", "SpanArray"};
    uint32_t index = 9;
    // The value is "box" and the list holds "Box" in second place: the comparison ignores case and
    // gives index 1.
    EXPECT_EQ(ToIndex("Shape", tree, shapes, 3, index), S_OK);
    EXPECT_EQ(index, 1u);

    ClearFailures();
    index = 9;
    // The value "Grub" is not among the names. The message shows that value first and then the
    // path that was asked for.
    EXPECT_EQ(ToIndex("Name", tree, shapes, 3, index), E_FAIL);
    EXPECT_EQ(index, 9u);
    EXPECT_EQ(Failures(), std::vector<std::string>{
                              "QelScript::ToIndex : *** FAILURE ***\n\t...the datum 'Grub' is undefined for 'Name'\n"});
}

TEST_F(UtilsTest, ArraysStopAtTheirLimit)
{
    XtsVector<uint32_t> fuse;
    // Each child of Fuse gives one element in the order of the script, so the third T, 3000, ends
    // up at position 2.
    EXPECT_EQ(ToArray(tree, "Fuse", fuse, 8), S_OK);
    ASSERT_EQ(fuse.GetTailSize(), 3u);
    EXPECT_EQ(fuse.At(2), 3000u);

    XtsVector<uint32_t> two;
    // Reaching the limit is no failure: the call answers S_OK with the first two of the three
    // values, and an assert tells of the rest.
    EXPECT_EQ(ToArray("Fuse", tree, two, 2), S_OK);
    EXPECT_EQ(two.GetTailSize(), 2u) << "nothing is written past the limit";
    EXPECT_TRUE(asserts.Saw("Thing->GetCount() < Limit"));

    ClearFailures();
    XtsVector<uint32_t> bad;
    EXPECT_EQ(ToArray("Pos4.x", tree, bad, 8), S_OK) << "a node without children gives an empty array";
    // An empty path stands for the given node itself, so this reads the four channels of Tint.
    EXPECT_EQ(ToArray("", tree->FindPath("Tint"), bad, 8), S_OK);
    EXPECT_EQ(ToArray("", tree, bad, 99), E_FAIL) << "Settings holds values that are not numbers";
    // The four elements are those of Tint. The failed read of Settings left them in place,
    // although its first value, 12, would have converted.
    EXPECT_EQ(bad.GetTailSize(), 4u);
}

TEST_F(UtilsTest, WritersReplaceValuesButNeverCreateNodes)
{
    EXPECT_EQ(SetText("Name", tree, "Nub"), S_OK);
    EXPECT_STREQ(tree->FindPath("Name")->GetValue().CStr(), "Nub");
    // A null text empties the value but keeps the node, which the next line can therefore still
    // find.
    EXPECT_EQ(SetText(tree, "Name", nullptr), S_OK);
    EXPECT_TRUE(tree->FindPath("Name")->GetValue().IsEmpty());
    EXPECT_EQ(SetNumber("Month", tree, 7u), S_OK);
    EXPECT_STREQ(tree->FindPath("Month")->GetValue().CStr(), "7");
    EXPECT_EQ(SetNumber("Scale", tree, 0.25f), S_OK);
    // Floats are written with six decimals, so 0.25 becomes "0.250000".
    EXPECT_STREQ(tree->FindPath("Scale")->GetValue().CStr(), "0.250000");

    EXPECT_EQ(SetText("?Authorization", tree, "token"), E_FAIL);
    EXPECT_EQ(tree->FindPath("Authorization"), nullptr);
    // The writer refused the missing path above; only after MakePath has created the node does the
    // same write succeed.
    tree->MakePath("Authorization");
    EXPECT_EQ(SetText("Authorization", tree, "token"), S_OK);
}

}  // namespace
