#pragma once
// The instructions of compiled scripts. Code is a run of 32-bit words: an opcode word, then its
// operand words. The numbers are part of the chunk format.
//
// Slots: a function's frame holds its parameters, then its locals (PUSHL, STL and REFL index
// them), then its operands. ST* pop the top and write it through a reference the slot holds.
// REF* push a reference to the slot, global or store value, for a native to write its result.
// Arithmetic: unsigned with unsigned stays unsigned, a signed operand makes the result signed
// (both wrap in 32 bits), a float operand makes it float. EQ and NE also compare texts and
// bools, ADD joins texts; comparisons push bools. JZ jumps on false or zero.
// CALL pushes the callee's result (uninitialised after RET); CALLN pushes nothing: a native
// answers through the references among its arguments.

#include <cstdint>

namespace QelScript {

enum class Opcode : uint32_t
{
    PUSHK = 1,  // constant index
    PUSHL,      // local index
    STL,        // local index
    PUSHG,      // global index
    STG,        // global index
    PUSHS,      // store hash
    STS,        // store hash
    REFL,       // local index
    REFG,       // global index
    REFS,       // store hash
    POP,
    ADD,
    SUB,
    MUL,
    DIV,
    MOD,
    NEG,
    EQ,
    NE,
    LT,
    LE,
    GT,
    GE,
    NOT,
    JMP,        // target (absolute word index)
    JZ,         // target
    CALL,       // function index, argument count (the function's parameter count)
    CALLN,      // native name hash, argument count
    RET,
    RETV,
    WAIT,       // event hash
    END,        // ends the fibre
};

constexpr uint32_t kLastOpcode = static_cast<uint32_t>(Opcode::END);

// Operand words behind an opcode (1 to kLastOpcode).
constexpr uint32_t OperandCount(Opcode eOp)
{
    switch (eOp) {
    case Opcode::PUSHK:
    case Opcode::PUSHL:
    case Opcode::STL:
    case Opcode::PUSHG:
    case Opcode::STG:
    case Opcode::PUSHS:
    case Opcode::STS:
    case Opcode::REFL:
    case Opcode::REFG:
    case Opcode::REFS:
    case Opcode::JMP:
    case Opcode::JZ:
    case Opcode::WAIT: return 1;
    case Opcode::CALL:
    case Opcode::CALLN: return 2;
    default: return 0;
    }
}

}  // namespace QelScript
