/*
 * Executes a fibre's instructions in one loop until it waits, ends or fails. The program counter,
 * stack top and frame base are held in members during the run: the constructor copies them from
 * the fibre, and the counter and top go back when the loop stops and before each native call.
 * Operands live above the current frame, and references among them are followed with Target()
 * before their values are used. A helper that stops the run sets the outcome first and answers
 * false; the machine then decides what becomes of the fibre.
 */
#include "QelScript/Interpreter.h"

#include "QelScript/Fibre.h"
#include "QelScript/Machine.h"
#include "QelScript/QelScript.h"
#include "QelScript/Store.h"

#include <cmath>
#include <cstdarg>
#include <cstring>

namespace QelScript {

namespace {

// Joined texts longer than this fail, so that a script cannot grow one without bound.
constexpr uint32_t kMaxJoinedText = 1u << 20;

const char* OpcodeName(Opcode eOp)
{
    static const char* const c_names[] = {
        "", "PUSHK", "PUSHL", "STL", "PUSHG", "STG", "PUSHS", "STS", "REFL", "REFG", "REFS", "POP",
        "ADD", "SUB", "MUL", "DIV", "MOD", "NEG", "EQ", "NE", "LT", "LE", "GT", "GE", "NOT", "JMP", "JZ",
        "CALL", "CALLN", "RET", "RETV", "WAIT", "END",
    };
    // Catches an opcode added without a name, but not names out of order: the index is the
    // opcode's number.
    static_assert(sizeof(c_names) / sizeof(c_names[0]) == kLastOpcode + 1);
    return c_names[static_cast<uint32_t>(eOp)];
}

// The class in which two numbers meet: a float operand makes floats, else a signed one signed.
enum class NumberClass
{
    // The order is a ranking: CommonClass takes the larger of two, so None must stay lowest and
    // Float highest.
    None,
    Unsigned,
    Signed,
    Float,
};

NumberClass NumberClassOf(const Value& v)
{
    switch (v.GetKind()) {
    case ValueKind::Unsigned: return NumberClass::Unsigned;
    case ValueKind::Signed: return NumberClass::Signed;
    case ValueKind::Float: return NumberClass::Float;
    default: return NumberClass::None;
    }
}

NumberClass CommonClass(const Value& a, const Value& b)
{
    const NumberClass ca = NumberClassOf(a);
    const NumberClass cb = NumberClassOf(b);
    if (ca == NumberClass::None || cb == NumberClass::None) return NumberClass::None;
    // Unsigned 3 and signed -1 meet as Signed, so 3 compares greater; as unsigned numbers -1 would
    // be 4294967295 and win.
    return ca > cb ? ca : cb;
}

float NumberAsFloat(const Value& v)
{
    switch (v.GetKind()) {
    case ValueKind::Unsigned: return static_cast<float>(v.AsUint());
    case ValueKind::Signed: return static_cast<float>(v.AsSint());
    default: return v.AsFloat();
    }
}

// The 32 bits of an integer operand; signed and unsigned arithmetic share them.
uint32_t NumberBits(const Value& v)
{
    // For integers only: anything that is not signed is read as unsigned, so callers must deal
    // with floats first.
    return v.GetKind() == ValueKind::Signed ? static_cast<uint32_t>(v.AsSint()) : v.AsUint();
}

bool TextsEqual(const Text& a, const Text& b)
{
    // The lengths are compared first so that memcmp never reads past the shorter text.
    return a.GetLength() == b.GetLength() && std::memcmp(a.CStr(), b.CStr(), a.GetLength()) == 0;
}

// -1, 0 or 1; NaN compares unordered (2).
int CompareNumbers(NumberClass eClass, const Value& a, const Value& b)
{
    if (eClass == NumberClass::Float) {
        const float x = NumberAsFloat(a);
        const float y = NumberAsFloat(b);
        if (x < y) return -1;
        if (x > y) return 1;
        // With a NaN on either side all three tests are false and 2 comes back, which no
        // comparison accepts as less, equal or greater.
        return x == y ? 0 : 2;
    }
    if (eClass == NumberClass::Signed) {
        // An unsigned operand is reinterpreted, not range-checked: 4294967295 becomes -1 and
        // equals a signed -1.
        const int32_t x = static_cast<int32_t>(NumberBits(a));
        const int32_t y = static_cast<int32_t>(NumberBits(b));
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    // Both operands are unsigned here, since one signed operand would have raised the class.
    const uint32_t x = a.AsUint();
    const uint32_t y = b.AsUint();
    return x < y ? -1 : (x > y ? 1 : 0);
}

// Bools and numbers test false at false and zero.
bool TestFalse(const Value& v, bool& bFalse)
{
    switch (v.GetKind()) {
    case ValueKind::Bool: bFalse = !v.AsBool(); return true;
    case ValueKind::Unsigned:
    case ValueKind::Signed: bFalse = NumberBits(v) == 0; return true;
    case ValueKind::Float: bFalse = v.AsFloat() == 0.0f; return true;
    // Kinds without a truth value leave bFalse untouched; the caller reports the failure.
    default: return false;
    }
}

}  // namespace

RunOutcome Interpreter::Run(Fibre& fibre, Store& store)
{
    Interpreter interpreter(fibre, store);
    return interpreter.Execute();
}

// The fibre must have at least one frame. The slot pointer is kept for the whole run, so the slot
// array must not move meanwhile.
Interpreter::Interpreter(Fibre& fibre, Store& store)
    : m_fibre(fibre),
      m_store(store),
      m_script(*fibre.pScript),
      m_chunk(fibre.pScript->chunk),
      m_pCode(m_chunk.GetCode().data()),
      m_pSlots(fibre.stack.GetSlots()),
      m_uTop(fibre.stack.m_uTop),
      m_uPc(fibre.frames.back().uPc),
      m_uBase(fibre.frames.back().uBase)
{
}

RunOutcome Interpreter::Execute()
{
    const std::vector<Value>& constants = m_chunk.GetConstants();
    std::vector<Value>& globals = m_script.globals;
    uint32_t uBudget = Machine::kInstructionBudget;
    bool bGoOn = true;

    while (bGoOn) {
        // The budget covers one run, script calls included, and starts afresh at each resume. A
        // fibre run from inside a native has its own interpreter and so its own count.
        if (uBudget-- == 0) {
            bGoOn = Raise("1000000 instructions without a wait");
            break;
        }
        const Opcode eOp = static_cast<Opcode>(m_pCode[m_uPc]);
        // Read before it is known whether the opcode takes an operand; if it takes none, the word
        // is not used.
        const uint32_t uOperand = m_pCode[m_uPc + 1];  // the chunk's padding word behind its last opcode
        // Advanced before the dispatch, so that a jump can simply overwrite it and a call can save
        // it as the return address.
        m_uPc += 1 + OperandCount(eOp);
        switch (eOp) {
        case Opcode::PUSHK: Push(constants[uOperand]); break;
        case Opcode::PUSHL: Push(m_pSlots[m_uBase + uOperand].Target()); break;
        case Opcode::STL:
            m_pSlots[m_uBase + uOperand].Store(Top());
            Drop();
            break;
        case Opcode::PUSHG: Push(globals[uOperand].Target()); break;
        case Opcode::STG:
            globals[uOperand].Store(Top());
            Drop();
            break;
        case Opcode::PUSHS:
        case Opcode::STS:
        case Opcode::REFS: {
            // The name must already be in the store: STS changes a value but never adds one.
            Value* pValue = FindData(uOperand);
            if (!pValue) {
                // FindData has already reported the failure and set the outcome.
                bGoOn = false;
            } else if (eOp == Opcode::PUSHS) {
                Push(pValue->Target());
            } else if (eOp == Opcode::STS) {
                pValue->Store(Top());
                Drop();
            } else {
                // The reference points into the store. When a value is removed there,
                // ForgetStoreValue clears the slots that still refer to it.
                m_pSlots[m_uTop++].SetReference(pValue);
            }
            break;
        }
        case Opcode::REFL: m_pSlots[m_uTop++].SetReference(&m_pSlots[m_uBase + uOperand]); break;
        case Opcode::REFG: m_pSlots[m_uTop++].SetReference(&globals[uOperand]); break;
        case Opcode::POP: Drop(); break;
        case Opcode::ADD:
        case Opcode::SUB:
        case Opcode::MUL:
        case Opcode::DIV:
        case Opcode::MOD: bGoOn = Arithmetic(eOp); break;
        case Opcode::NEG: bGoOn = Negate(); break;
        case Opcode::EQ:
        case Opcode::NE:
        case Opcode::LT:
        case Opcode::LE:
        case Opcode::GT:
        case Opcode::GE: bGoOn = Compare(eOp); break;
        case Opcode::NOT: bGoOn = Not(); break;
        case Opcode::JMP: m_uPc = uOperand; break;
        case Opcode::JZ: bGoOn = JumpIfFalse(uOperand); break;
        // The counter already stands behind the call, so the word before it is the last operand.
        // With the opcode at word 10, the function is at 11, the argument count at 12 and the
        // counter at 13.
        case Opcode::CALL: bGoOn = Call(uOperand, m_pCode[m_uPc - 1]); break;
        case Opcode::CALLN: bGoOn = CallNative(uOperand, m_pCode[m_uPc - 1]); break;
        case Opcode::RET: bGoOn = Return(Value()); break;
        case Opcode::RETV: bGoOn = Return(Top().Target()); break;
        case Opcode::WAIT:
            // The wait stamp is not set here; Resume sets it when it sees the Waiting outcome.
            m_fibre.eWait = WaitKind::Event;
            m_fibre.uWaitValue = uOperand;
            m_eOutcome = RunOutcome::Waiting;
            bGoOn = false;
            break;
        case Opcode::END:
            m_eOutcome = RunOutcome::Ended;
            bGoOn = false;
            break;
        }
    }

    // After the first function has returned no frame is left to keep the counter.
    if (!m_fibre.frames.empty()) m_fibre.frames.back().uPc = m_uPc;
    m_fibre.stack.m_uTop = m_uTop;
    return m_eOutcome;
}

bool Interpreter::Call(uint32_t uFunction, uint32_t uArgCount)
{
    const Chunk::Function& callee = m_chunk.GetFunctions()[uFunction];
    // The arguments stay where the caller pushed them and become the callee's first slots. With
    // the top at 12 and 2 arguments the base is 10; a frame of 5 slots then puts the new top at
    // 15.
    const uint32_t uBase = m_uTop - uArgCount;
    // Summed in 64 bits so that it cannot wrap. Counting the callee's deepest operands here is
    // what lets Push go without a check of its own.
    const uint64_t uNeeded = static_cast<uint64_t>(uBase) + callee.GetFrameSize() + callee.uMaxDepth;
    if (m_fibre.frames.size() >= Fibre::kMaxFrames || uNeeded > m_fibre.stack.GetCapacity())
        return Raise("stack overflow");

    // Arguments arrive as values: a callee never holds a reference to its caller's slots.
    for (uint32_t i = uBase; i < m_uTop; ++i) {
        if (m_pSlots[i].GetKind() == ValueKind::Reference) m_pSlots[i] = Value(m_pSlots[i].Target());
    }
    // The caller's frame must get its return address before the new frame becomes the last one.
    m_fibre.frames.back().uPc = m_uPc;
    m_fibre.frames.push_back({uFunction, callee.uOffset, uBase});
    m_uTop = uBase + callee.GetFrameSize();
    m_uPc = callee.uOffset;
    m_uBase = uBase;
    return true;
}

bool Interpreter::Return(const Value& result)
{
    // The result may refer to a slot of this very frame, which the loop below clears, so it is
    // copied first.
    const Value value(result);
    while (m_uTop > m_uBase) Drop();
    m_fibre.frames.pop_back();
    if (m_fibre.frames.empty()) {
        m_eOutcome = RunOutcome::Ended;
        return false;
    }
    // The result lands where the first argument was: a callee with base 10 leaves it in slot 10
    // and the top at 11. When the last frame returns, its result is discarded.
    Push(value);
    m_uPc = m_fibre.frames.back().uPc;
    m_uBase = m_fibre.frames.back().uBase;
    return true;
}

bool Interpreter::CallNative(uint32_t uHash, uint32_t uArgCount)
{
    const Value* pValue = m_store.Find(uHash);
    if (!pValue || pValue->Target().GetKind() != ValueKind::Method)
        return Fail("the value '0x%.8X' is not a native function", uHash);
    const NativeThunk pfnThunk = pValue->Target().AsMethod();

    // The native may run other fibres (and so passes over the fibre list): leave this one whole.
    Stack& stack = m_fibre.stack;
    // The thunk works on the stack object and not on m_uTop, so the stack must be given the
    // current top before BeginCall.
    const uint32_t uTop = m_uTop;
    m_fibre.frames.back().uPc = m_uPc;
    stack.m_uTop = uTop;
    stack.BeginCall(uArgCount);
    const HRESULT hr = pfnThunk(stack);
    stack.EndCall();
    stack.SetTop(uTop);  // a native that pushed leaves the operands as the chunk expects them
    m_uTop = uTop;
    // The arguments go and nothing is pushed in their place: a native answers only through
    // references it was passed, or through its status.
    for (uint32_t i = 0; i < uArgCount; ++i) Drop();

    // Tested before the general failure check, which would also catch E_ABORT and turn the
    // exception into a plain failure.
    if (hr == E_ABORT) {
        m_eOutcome = RunOutcome::Exception;
        return false;
    }
    if (XFAILED(hr)) {
        m_eOutcome = RunOutcome::Failed;
        return false;
    }
    // Tested before the wait, so that a fibre which was killed during the call ends even if it was
    // also put to sleep.
    if (m_fibre.bEnding) {
        m_eOutcome = RunOutcome::Ended;
        return false;
    }
    if (m_fibre.eWait != WaitKind::None) {
        m_eOutcome = RunOutcome::Waiting;
        return false;
    }
    return true;
}

Value* Interpreter::FindData(uint32_t uHash)
{
    Value* pValue = m_store.Find(uHash);
    if (!pValue) {
        Fail("the value '0x%.8X' is not in the data segment", uHash);
        return nullptr;
    }
    // Data instructions cannot reach native functions, so a script can neither overwrite one nor
    // take a reference to it.
    if (pValue->Target().GetKind() == ValueKind::Method) {
        Fail("the value '0x%.8X' is a native function", uHash);
        return nullptr;
    }
    return pValue;
}

void Interpreter::ReplaceOperands(const Value& result)
{
    // The result must be a finished value, not a reference to either operand: the lower slot is
    // overwritten and the upper one cleared. References the caller took to the operands are stale
    // afterwards.
    Top(1) = result;
    Drop();
}

bool Interpreter::Arithmetic(Opcode eOp)
{
    // The left operand was pushed first and lies deeper. Both names may refer to the stack slots
    // themselves, so they are read in full before ReplaceOperands.
    const Value& a = Top(1).Target();
    const Value& b = Top().Target();

    if (eOp == Opcode::ADD && a.IsText() && b.IsText()) {
        // A sum in 64 bits cannot wrap past the limit. A joined text of exactly 1048576 bytes
        // still passes.
        const uint64_t uLength = static_cast<uint64_t>(a.AsText().GetLength()) + b.AsText().GetLength();
        if (uLength > kMaxJoinedText) return Fail("the joined text would be longer than %u bytes", kMaxJoinedText);
        const XString joined = a.AsText().GetString() + b.AsText().GetString();
        ReplaceOperands(Value::FromText(Text(joined.CStr(), joined.GetLength())));
        return true;
    }

    const NumberClass eClass = CommonClass(a, b);
    if (eClass == NumberClass::None) return FailOperands(eOp, a, &b);

    // Floats have no zero check: division by zero follows floating-point rules and gives an
    // infinity or NaN, not an exception.
    if (eClass == NumberClass::Float) {
        const float x = NumberAsFloat(a);
        const float y = NumberAsFloat(b);
        float r = 0.0f;
        switch (eOp) {
        case Opcode::ADD: r = x + y; break;
        case Opcode::SUB: r = x - y; break;
        case Opcode::MUL: r = x * y; break;
        case Opcode::DIV: r = x / y; break;
        default: r = std::fmod(x, y); break;
        }
        ReplaceOperands(Value::FromFloat(r));
        return true;
    }

    // Working on unsigned bits makes overflow wrap, where signed arithmetic in C++ would be
    // undefined. Signed 2147483647 + 1 gives -2147483648, and unsigned 3 - 5 gives 4294967294.
    const bool bSigned = eClass == NumberClass::Signed;
    const uint32_t x = NumberBits(a);
    const uint32_t y = NumberBits(b);
    uint32_t r = 0;
    switch (eOp) {
    case Opcode::ADD: r = x + y; break;
    case Opcode::SUB: r = x - y; break;
    case Opcode::MUL: r = x * y; break;
    default:
        if (y == 0) return Raise("division by zero");
        if (!bSigned) {
            r = eOp == Opcode::DIV ? x / y : x % y;
        } else {
            // Unlike the other operations, division depends on the sign: -7 / 2 is -3 with
            // remainder -1, while the same bits taken as unsigned would give 2147483644.
            const int32_t sx = static_cast<int32_t>(x);
            const int32_t sy = static_cast<int32_t>(y);
            // The quotient 2147483648 does not fit 32 signed bits, and C++ leaves both the
            // division and the remainder undefined.
            if (sx == INT32_MIN && sy == -1) return Raise("the minimum signed value divided by -1");
            r = static_cast<uint32_t>(eOp == Opcode::DIV ? sx / sy : sx % sy);
        }
        break;
    }
    ReplaceOperands(bSigned ? Value::FromSint(static_cast<int32_t>(r)) : Value::FromUint(r));
    return true;
}

bool Interpreter::Compare(Opcode eOp)
{
    const Value& a = Top(1).Target();
    const Value& b = Top().Target();
    bool bResult = false;

    if (eOp == Opcode::EQ || eOp == Opcode::NE) {
        bool bEqual = false;
        if (a.IsText() && b.IsText()) {
            bEqual = TextsEqual(a.AsText(), b.AsText());
        } else if (a.GetKind() == ValueKind::Bool && b.GetKind() == ValueKind::Bool) {
            bEqual = a.AsBool() == b.AsBool();
        } else {
            // Kinds that do not mix, such as a text and a number, are a failure here and not
            // simply unequal.
            const NumberClass eClass = CommonClass(a, b);
            if (eClass == NumberClass::None) return FailOperands(eOp, a, &b);
            bEqual = CompareNumbers(eClass, a, b) == 0;
        }
        // EQ keeps the answer and NE flips it, so NaN is unequal to everything, itself included.
        bResult = (eOp == Opcode::EQ) == bEqual;
    } else {
        const NumberClass eClass = CommonClass(a, b);
        if (eClass == NumberClass::None) return FailOperands(eOp, a, &b);
        // Each case names the orders it accepts and none is the negation of another, so the
        // unordered 2 makes all four false.
        const int nOrder = CompareNumbers(eClass, a, b);
        switch (eOp) {
        case Opcode::LT: bResult = nOrder == -1; break;
        case Opcode::LE: bResult = nOrder == -1 || nOrder == 0; break;
        case Opcode::GT: bResult = nOrder == 1; break;
        default: bResult = nOrder == 1 || nOrder == 0; break;
        }
    }
    ReplaceOperands(Value::FromBool(bResult));
    return true;
}

bool Interpreter::Negate()
{
    const Value& v = Top().Target();
    switch (v.GetKind()) {
    case ValueKind::Unsigned:
    // An unsigned operand turns signed: 5 becomes -5. Subtracting from 0u avoids signed overflow,
    // and the minimum signed value stays as it is.
    case ValueKind::Signed: Top() = Value::FromSint(static_cast<int32_t>(0u - NumberBits(v))); return true;
    case ValueKind::Float: Top() = Value::FromFloat(-v.AsFloat()); return true;
    default: return FailOperands(Opcode::NEG, v);
    }
}

bool Interpreter::Not()
{
    bool bFalse = false;
    if (!TestFalse(Top().Target(), bFalse)) return FailOperands(Opcode::NOT, Top().Target());
    Top() = Value::FromBool(bFalse);
    return true;
}

bool Interpreter::JumpIfFalse(uint32_t uTarget)
{
    bool bFalse = false;
    if (!TestFalse(Top().Target(), bFalse)) return FailOperands(Opcode::JZ, Top().Target());
    // The condition is dropped whether or not the jump is taken, so both paths go on with the same
    // operand depth.
    if (bFalse) m_uPc = uTarget;
    Drop();
    return true;
}

bool Interpreter::Fail(const char* pszFormat, ...)
{
    char reason[256];
    va_list args;
    va_start(args, pszFormat);
    QelVsnprintf(reason, sizeof(reason), pszFormat, args);
    va_end(args);
    ReportFailure("QelScript::Fibre : *** FAILURE ***\n\t...%s\n", reason);
    m_eOutcome = RunOutcome::Failed;
    return false;
}

// Differs from Fail in the outcome: the machine ends the fibre either way, but reports this one as
// a script exception.
bool Interpreter::Raise(const char* pszCause)
{
    ReportFailure("QelScript::Fibre : *** FAILURE ***\n\t...%s\n", pszCause);
    m_eOutcome = RunOutcome::Exception;
    return false;
}

// A null pB marks a unary instruction, whose message names one kind only.
bool Interpreter::FailOperands(Opcode eOp, const Value& a, const Value* pB)
{
    if (!pB) return Fail("cannot apply %s to %s", OpcodeName(eOp), Value::KindName(a.GetKind()));
    return Fail("cannot apply %s to %s and %s", OpcodeName(eOp), Value::KindName(a.GetKind()),
                Value::KindName(pB->GetKind()));
}

}  // namespace QelScript
