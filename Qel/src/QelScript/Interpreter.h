#pragma once
// Runs one fibre's code until the fibre waits or ends. The chunk was checked when it was loaded
// (Chunk.h), so the interpreter trusts its indices, jump targets and operand depths and checks
// only what depends on the run: value kinds, the store's contents, call depth and the
// instruction budget.

#include "QelScript/Opcode.h"
#include "QelScript/Value.h"
#include "XBase/StandardWrappers.h"

#include <cstdint>

namespace QelScript {

class Chunk;
class Store;
struct Fibre;
struct Script;

enum class RunOutcome
{
    Waiting,    // the fibre waits on time or an event
    Ended,      // returned from its first function, reached END, or was killed
    Failed,     // a failure, already reported
    Exception,  // a script exception; a cause the interpreter found is already reported
};

class Interpreter
{
public:
    static RunOutcome Run(Fibre& fibre, Store& store);

private:
    Interpreter(Fibre& fibre, Store& store);

    RunOutcome Execute();
    // Helpers answer true to go on; false stops the run with m_eOutcome.
    bool Call(uint32_t uFunction, uint32_t uArgCount);
    bool Return(const Value& result);
    bool CallNative(uint32_t uHash, uint32_t uArgCount);
    // The store's value for PUSHS, STS and REFS: neither absent nor a native function.
    Value* FindData(uint32_t uHash);
    bool Arithmetic(Opcode eOp);
    bool Compare(Opcode eOp);
    bool Negate();
    bool Not();
    bool JumpIfFalse(uint32_t uTarget);

    bool Fail(const char* pszFormat, ...) QEL_PRINTF_FORMAT(2, 3);
    bool Raise(const char* pszCause);
    bool FailOperands(Opcode eOp, const Value& a, const Value* pB = nullptr);

    Value& Top(uint32_t uBelow = 0) { return m_pSlots[m_uTop - 1 - uBelow]; }
    void Push(const Value& value) { m_pSlots[m_uTop++] = value; }
    void Drop() { m_pSlots[--m_uTop].Clear(); }
    // Replaces the two operands of a binary instruction by its result.
    void ReplaceOperands(const Value& result);

    Fibre& m_fibre;
    Store& m_store;
    Script& m_script;
    const Chunk& m_chunk;
    const uint32_t* m_pCode;
    Value* m_pSlots;
    uint32_t m_uTop;
    uint32_t m_uPc;
    uint32_t m_uBase;
    RunOutcome m_eOutcome = RunOutcome::Failed;
};

}  // namespace QelScript
