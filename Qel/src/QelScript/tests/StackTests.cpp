/*
 * Checks how a native's argument names are bound to stack slots. Each test begins with two
 * caller's locals at the bottom; Call pushes the arguments above them and opens the frame, and
 * AttachNames then lets the operator [] find an argument by its hashed name. Lookups outside the
 * frame must report and give a harmless uninitialised value instead of a neighbour's slot.
 */
#include "ScriptTestSupport.h"

#include "QelScript/Stack.h"

namespace {

using namespace QelScriptTest;
using QelScript::Stack;

// A stack holding a script's two locals, then the call's arguments.
class StackTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QelScript::ClearFailures();
        stack.Push(Value::FromUint(100));  // the caller's locals
        stack.Push(Value::FromUint(200));
    }

    void Call(std::initializer_list<Value> arguments)
    {
        for (const Value& argument : arguments) stack.Push(argument);
        // The frame is the topmost slots, as many as the count says, so the arguments have to be
        // pushed first.
        stack.BeginCall(static_cast<uint32_t>(arguments.size()));
    }

    static std::string NotInFrame(uint32_t uHash)
    {
        char text[128];
        std::snprintf(text, sizeof(text),
                      "QelScript::Stack::operator [] : *** FAILURE ***\n\t...the value '0x%.8X' is not in the stack frame\n", uHash);
        return text;
    }

    // The stack keeps the pointer to the list it is given, so the array must live as long as the
    // names are attached.
    const uint32_t names[2] = {HashName("x"), HashName("y")};
    Stack stack;
    QelAssertCapture asserts;
};

TEST_F(StackTest, NamesBindTheFrameSlotsInOrder)
{
    Call({Value::FromUint(1), Value::FromText("two")});
    stack.AttachNames(names, 2);
    uint32_t x = 0;
    EXPECT_EQ(stack[HashName("X")].GetUint(x), S_OK) << "names ignore letter case";
    EXPECT_EQ(x, 1u);
    // With two locals and two arguments the top is 4, so x is slot 2 and y is slot 3.
    EXPECT_EQ(&stack[HashName("x")], &stack.GetSlots()[stack.GetTop() - 2]);
    EXPECT_EQ(&stack.At(1), &stack.GetSlots()[stack.GetTop() - 1]);
    EXPECT_EQ(QelScript::GetFailureCount(), 0u);
    stack.DetachNames();
}

TEST_F(StackTest, AMissingNameReportsAndGivesAnUninitialisedValue)
{
    Call({Value::FromUint(1), Value::FromUint(2)});
    stack.AttachNames(names, 2);
    // Starts at 5 to show that a failed read leaves the output alone.
    uint32_t z = 5;
    EXPECT_EQ(stack[HashName("z")].GetUint(z), E_FAIL);
    EXPECT_EQ(z, 5u);
    EXPECT_EQ(Failures(), (std::vector<std::string>{
                              NotInFrame(HashName("z")),
                              "QelScript::Value::GetUint : *** FAILURE ***\n\t...cannot convert uninitialised to unsigned\n",
                          }));
    stack[HashName("z")].SetUint(9);
    // Each lookup of an absent name has to give an uninitialised value again, even after an
    // earlier caller wrote 9 into it.
    EXPECT_EQ(stack[HashName("z")].GetKind(), ValueKind::None) << "a write into the absent value goes nowhere";
    stack.DetachNames();
}

// The script passed one argument to a native that names two: the first name would lie on the
// caller's local, so it is absent rather than the local.
TEST_F(StackTest, NamesBeyondTheArgumentsAreAbsentNotTheCallersLocals)
{
    Call({Value::FromUint(1)});
    // Names bind from the top down. With a top of 3, y is slot 2 and x would be slot 1, the
    // caller's 200.
    stack.AttachNames(names, 2);
    Value& x = stack[HashName("x")];
    EXPECT_EQ(x.GetKind(), ValueKind::None);
    x.SetUint(666);
    EXPECT_EQ(stack.GetSlots()[1].AsUint(), 200u) << "the caller's local is untouched";
    EXPECT_EQ(Failures().front(), NotInFrame(HashName("x")));
    uint32_t y = 0;
    EXPECT_EQ(stack[HashName("y")].GetUint(y), S_OK);
    EXPECT_EQ(y, 1u);
    stack.DetachNames();
}

TEST_F(StackTest, AReferenceSlotIsWrittenThrough)
{
    Value variable = Value::FromUint(0);
    Call({Value::FromReference(&variable), Value::FromUint(2)});
    stack.AttachNames(names, 2);
    // The write follows the reference and also changes the kind of the variable from unsigned to
    // bool, while the slot itself stays a reference.
    EXPECT_EQ(stack[HashName("x")].SetBool(true), S_OK);
    EXPECT_EQ(variable.GetKind(), ValueKind::Bool);
    EXPECT_EQ(stack.GetSlots()[stack.GetTop() - 2].GetKind(), ValueKind::Reference);
    stack.DetachNames();
}

TEST_F(StackTest, AttachingOverAnAttachedListReportsAndReplacesIt)
{
    const uint32_t other[1] = {HashName("y")};
    Call({Value::FromUint(1), Value::FromUint(2)});
    stack.AttachNames(names, 2);
    // The second list wins although the call asserts: the names are not kept as they were.
    stack.AttachNames(other, 1);
    EXPECT_TRUE(asserts.Saw("(m_Names == 0) || (Names == 0)"));
    EXPECT_EQ(stack.GetNames(), other);
    stack.DetachNames();
    asserts.Clear();
    stack.AttachNames(names, 2);
    stack.DetachNames();
    EXPECT_EQ(asserts.Count(), 0u) << "after a detach, attaching is quiet";
}

TEST_F(StackTest, APositionBeyondTheFrameReportsAndGivesAnUninitialisedValue)
{
    Call({Value::FromUint(1)});
    // The frame holds one argument, so 1 is the first position outside it, even though the stack
    // has three slots in use.
    EXPECT_EQ(stack.At(1).GetKind(), ValueKind::None);
    EXPECT_TRUE(asserts.Saw("Index < GetCount()"));
}

}  // namespace
