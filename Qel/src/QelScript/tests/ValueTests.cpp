/*
 * Tests the script value that carries its own kind: which kinds convert to which C++ type, what a
 * refused conversion reports, and how values share texts and refer to one another. Outputs are
 * preset and compared afterwards, because a refused read must leave them alone. The failure list
 * outlives a single value, so the fixture clears it before each test and the table loops clear it
 * again for each row.
 */
#include "ScriptTestSupport.h"

#include "QelScript/Value.h"

#include <cmath>
#include <limits>

namespace {

using namespace QelScriptTest;
using QelScript::Text;

class ValueTest : public ::testing::Test
{
protected:
    void SetUp() override { QelScript::ClearFailures(); }

    // Returns the newest message, or an empty string if nothing was reported since the last clear.
    static std::string LastFailure()
    {
        const uint32_t n = QelScript::GetFailureCount();
        return n ? QelScript::GetFailure(n - 1).CStr() : "";
    }
};

// What the integer readers make of each kind: the number read, or the failure with the output
// left at its preset.
TEST_F(ValueTest, IntegerReadersConvertWhatFitsAndReportTheRest)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The float rows probe both the fraction and the upper end. 2.0 converts, while 2.9 is refused
    // and not cut to 2. 4294967040 is the largest float below 2^32; the next one, 4294967296, no
    // longer fits.
    const struct {
        Value value;
        // Sixty-four bits hold the large unsigned results as well as the marker -1.
        int64_t expected;  // read by GetUint, or -1 for its failure
        const char* uintFailure;
    } uintCases[] = {
        {Value::FromUint(5), 5, nullptr},
        {Value::FromSint(5), 5, nullptr},
        {Value::FromSint(-1), -1, "signed"},
        {Value::FromFloat(2.0f), 2, nullptr},
        {Value::FromFloat(2.9f), -1, "float"},
        {Value::FromFloat(4294967040.0f), 4294967040, nullptr},
        {Value::FromFloat(4294967296.0f), -1, "float"},
        {Value::FromFloat(nan), -1, "float"},
        {Value::FromText("5"), -1, "text"},
        {Value::FromBool(true), -1, "bool"},
        {Value(), -1, "uninitialised"},
    };
    for (const auto& c : uintCases) {
        QelScript::ClearFailures();
        uint32_t u = 77;
        EXPECT_EQ(c.value.GetUint(u), c.uintFailure ? E_FAIL : S_OK);
        // The presence of a failure word decides the outcome: with one, the preset 77 must
        // survive, and the row's expected number is not looked at.
        EXPECT_EQ(u, c.uintFailure ? 77 : c.expected);
        if (c.uintFailure) {
            EXPECT_EQ(LastFailure(), std::string("QelScript::Value::GetUint : *** FAILURE ***\n\t...cannot convert ") +
                                         c.uintFailure + " to unsigned\n");
        }
    }

    // The limits are exact: 0x7FFFFFFF still fits and 0x80000000 is one too many, while as floats
    // -2^31 fits and 2^31 does not. -0.5 is refused instead of becoming 0. In failing rows the
    // expected number is only a filler.
    const struct {
        Value value;
        int32_t expected;
        const char* sintFailure;
    } sintCases[] = {
        {Value::FromSint(-1), -1, nullptr},
        {Value::FromUint(0x7FFFFFFFu), 0x7FFFFFFF, nullptr},
        {Value::FromUint(0x80000000u), 0, "unsigned"},
        {Value::FromFloat(-2147483648.0f), INT32_MIN, nullptr},
        {Value::FromFloat(2147483648.0f), 0, "float"},
        {Value::FromFloat(-0.5f), 0, "float"},
        {Value::FromText("5"), 0, "text"},
    };
    for (const auto& c : sintCases) {
        QelScript::ClearFailures();
        int32_t s = 77;
        EXPECT_EQ(c.value.GetSint(s), c.sintFailure ? E_FAIL : S_OK);
        EXPECT_EQ(s, c.sintFailure ? 77 : c.expected);
        if (c.sintFailure) {
            EXPECT_EQ(LastFailure(), std::string("QelScript::Value::GetSint : *** FAILURE ***\n\t...cannot convert ") +
                                         c.sintFailure + " to signed\n");
        }
    }
}

TEST_F(ValueTest, FloatBoolAndTextReadOnlyTheirOwnKinds)
{
    float f = 9.0f;
    // Both integer kinds convert to float, but a text is not parsed, even if it spells a number
    // such as "1.5".
    EXPECT_EQ(Value::FromUint(3).GetFloat(f), S_OK);
    EXPECT_EQ(f, 3.0f);
    EXPECT_EQ(Value::FromSint(-3).GetFloat(f), S_OK);
    EXPECT_EQ(f, -3.0f);
    EXPECT_EQ(Value::FromText("1.5").GetFloat(f), E_FAIL);
    EXPECT_EQ(LastFailure(), "QelScript::Value::GetFloat : *** FAILURE ***\n\t...cannot convert text to float\n");
    // Still the result of the signed read before the refused one.
    EXPECT_EQ(f, -3.0f);

    bool b = false;
    // No number stands for a truth value here: even 1 is refused, and only the bool kind is read.
    EXPECT_EQ(Value::FromUint(1).GetBool(b), E_FAIL);
    EXPECT_EQ(LastFailure(), "QelScript::Value::GetBool : *** FAILURE ***\n\t...cannot convert unsigned to bool\n");
    EXPECT_EQ(Value::FromBool(true).GetBool(b), S_OK);
    EXPECT_TRUE(b);

    Text text("kept");
    EXPECT_EQ(Value::FromUint(1).GetText(text), E_FAIL);
    EXPECT_EQ(LastFailure(), "QelScript::Value::GetText : *** FAILURE ***\n\t...cannot convert unsigned to text\n");
    EXPECT_STREQ(text.CStr(), "kept");
    // An identifier is a kind of its own but is stored as text, so the text reader accepts it.
    EXPECT_EQ(Value::FromText(Text("Bazooka"), ValueKind::Identifier).GetText(text), S_OK);
    EXPECT_STREQ(text.CStr(), "Bazooka");
}

// With two names the valid indices are 0 and 1, so 2 is refused. -1 is refused as a signed number
// and shown as "-1", not as a wrapped unsigned one.
TEST_F(ValueTest, GetEnumTakesANameInAnyCaseOrAnIndexBelowTheCount)
{
    const char* const names[] = {"Left", "Right"};
    const struct {
        Value value;
        HRESULT hr;
        uint32_t index;
        const char* shown;  // in the enumerant failure
    } cases[] = {
        {Value::FromText("right"), S_OK, 1, nullptr},
        {Value::FromText("LEFT"), S_OK, 0, nullptr},
        {Value::FromUint(1), S_OK, 1, nullptr},
        {Value::FromSint(0), S_OK, 0, nullptr},
        {Value::FromText("Up"), E_FAIL, 9, "Up"},
        {Value::FromUint(2), E_FAIL, 9, "2"},
        {Value::FromSint(-1), E_FAIL, 9, "-1"},
        {Value(), E_FAIL, 9, "uninitialised"},
    };
    for (const auto& c : cases) {
        QelScript::ClearFailures();
        uint32_t index = 9;
        EXPECT_EQ(c.value.GetEnum(index, names), c.hr);
        EXPECT_EQ(index, c.index);
        if (c.shown) {
            // The message carries the name of GetUint although GetEnum was called. It quotes what
            // was offered: the text, the number in decimal or, for a value without content, the
            // word for its kind.
            EXPECT_EQ(LastFailure(), std::string("QelScript::Value::GetUint : *** FAILURE ***\n\t...'") + c.shown +
                                         "' is not a valid enumerant\n");
        } else {
            EXPECT_EQ(QelScript::GetFailureCount(), 0u);
        }
    }
}

TEST_F(ValueTest, SetFloatRefusesNonFiniteValues)
{
    // Starting as an unsigned number makes a refused write visible: the kind must still be
    // Unsigned afterwards, so the check has to come before anything is stored.
    Value value = Value::FromUint(4);
    for (float f : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                    -std::numeric_limits<float>::infinity()}) {
        EXPECT_EQ(value.SetFloat(f), E_FAIL);
        EXPECT_EQ(LastFailure(), "QelScript::Value::SetFloat : *** FAILURE ***\n\t...non-finite value\n");
        EXPECT_EQ(value.GetKind(), ValueKind::Unsigned);
    }
    EXPECT_EQ(value.SetFloat(0.5f), S_OK);
    EXPECT_EQ(value.GetKind(), ValueKind::Float);
}

TEST_F(ValueTest, TextsAreSharedAndReleasedOnClearAndOverwrite)
{
    Value value;
    value.SetText("LastEquip");
    // This extra reference keeps the text and its header alive after the value lets go of it, so
    // that the count can still be read.
    const XString shared = value.AsText().GetString();  // one reference of the test's own
    // Later counts are compared with this one, so the test does not depend on its absolute size.
    const uint32_t uHeld = shared.GetHeader()->nRefs;
    {
        // The copy adds one reference and gives it back at the end of the inner block.
        Value copy(value);
        EXPECT_EQ(copy.AsText().CStr(), value.AsText().CStr()) << "copies share the text";
        EXPECT_EQ(shared.GetHeader()->nRefs, uHeld + 1);
    }
    EXPECT_EQ(shared.GetHeader()->nRefs, uHeld);

    value.Clear();
    EXPECT_EQ(value.GetKind(), ValueKind::None);
    // The value's own reference is gone, and the one held by the test remains.
    EXPECT_EQ(shared.GetHeader()->nRefs, uHeld - 1);

    value.SetText(Text(shared.CStr()), ValueKind::Identifier);
    value.SetUint(3);
    EXPECT_EQ(shared.GetHeader()->nRefs, uHeld - 1) << "an overwritten text is released";

    // The empty text is one object used throughout the program, so only the balance can be
    // checked: setting it and clearing it must bring the count back to where it was.
    const uint32_t uEmptyRefs = XString::c_Empty.GetHeader()->nRefs;
    value.SetText("");
    value.Clear();
    EXPECT_EQ(XString::c_Empty.GetHeader()->nRefs, uEmptyRefs) << "the shared empty text is only counted";
}

TEST_F(ValueTest, WritersWriteThroughAReferenceAndReadersReadThroughIt)
{
    Value target = Value::FromText("old");
    Value reference = Value::FromReference(&target);
    // The write lands in target and changes its kind from text to bool, while the reference itself
    // stays a reference.
    EXPECT_EQ(reference.SetBool(true), S_OK);
    EXPECT_EQ(reference.GetKind(), ValueKind::Reference);
    bool b = false;
    EXPECT_EQ(target.GetBool(b), S_OK);
    EXPECT_TRUE(b);

    // Replaces the bool in target by a number, which the same reference then reads back as 12.
    EXPECT_EQ(reference.SetScalar(12), S_OK);
    uint32_t u = 0;
    EXPECT_EQ(reference.GetUint(u), S_OK);
    EXPECT_EQ(u, 12u);

    // The new reference takes over the address held by the first one, so a chain is never more
    // than one step long. It holds the address of target, which therefore has to outlive it.
    Value second = Value::FromReference(&reference);
    EXPECT_EQ(second.AsReference(), &target) << "a reference to a reference refers to the final value";
    // Store follows the reference too: target changes from the number 12 to a text, and second
    // goes on referring to it.
    second.Store(Value::FromText("new"));
    EXPECT_STREQ(target.AsText().CStr(), "new");
}

TEST_F(ValueTest, GetUintArgumentPassesAFailureOn)
{
    uint32_t u = 5;
    // The result of the failed read comes back unchanged and u keeps its 5. The signed 8 below is
    // accepted because it is not negative.
    EXPECT_EQ(QelScript::GetUintArgument(Value::FromText("x"), u), E_FAIL);
    EXPECT_EQ(u, 5u);
    EXPECT_EQ(QelScript::GetUintArgument(Value::FromSint(8), u), S_OK);
    EXPECT_EQ(u, 8u);
}

}  // namespace
