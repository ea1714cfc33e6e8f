#include "QelScript/Chunk.h"

#include "QelScript/QelScript.h"
#include "QelScript/ValueCodec.h"
#include "XBase/StandardWrappers.h"

#include <algorithm>
#include <numeric>

namespace QelScript {

namespace {

constexpr uint32_t kMinFunctionBytes = 6 * 4;

// Operands an instruction takes from the stack and pushes onto it.
struct StackEffect
{
    uint32_t uPop;
    uint32_t uPush;
};

StackEffect EffectOf(Opcode eOp, const uint32_t* pOperands)
{
    switch (eOp) {
    case Opcode::PUSHK:
    case Opcode::PUSHL:
    case Opcode::PUSHG:
    case Opcode::PUSHS:
    case Opcode::REFL:
    case Opcode::REFG:
    case Opcode::REFS: return {0, 1};
    case Opcode::STL:
    case Opcode::STG:
    case Opcode::STS:
    case Opcode::POP:
    case Opcode::JZ:
    case Opcode::RETV: return {1, 0};
    case Opcode::NEG:
    case Opcode::NOT: return {1, 1};
    case Opcode::CALL: return {pOperands[1], 1};
    case Opcode::CALLN: return {pOperands[1], 0};
    case Opcode::JMP:
    case Opcode::RET:
    case Opcode::WAIT:
    case Opcode::END: return {0, 0};
    default: return {2, 1};  // arithmetic and comparisons
    }
}

bool FallsThrough(Opcode eOp)
{
    return eOp != Opcode::JMP && eOp != Opcode::RET && eOp != Opcode::RETV && eOp != Opcode::END;
}

void ReportChunkFailure(const char* pszFormat, uint32_t uFirst = 0, uint32_t uSecond = 0)
{
    char reason[128];
    QelSnprintf(reason, sizeof(reason), pszFormat, uFirst, uSecond);
    ReportFailure("QelScript::Chunk::Load : *** FAILURE ***\n\t...%s\n", reason);
}

}  // namespace

HRESULT Chunk::Load(StreamReader& reader, const char* pszSource, uint32_t uStackCapacity)
{
    ValueReader in(reader);
    if (!in.IsSized()) ReportChunkFailure("couldn't size the stream");
    bool bLoaded = in.IsSized() && LoadHeader(in) && LoadGlobal(in) && LoadConstants(in) && LoadFunctions(in) && LoadCode(in);
    for (Function& function : m_functions) bLoaded = bLoaded && VerifyFunction(function, uStackCapacity);
    if (bLoaded) return S_OK;
    ReportFailure("\t...in '%s'\n", pszSource ? pszSource : "");
    return E_FAIL;
}

int32_t Chunk::FindFunction(uint32_t uNameHash) const
{
    for (size_t i = 0; i < m_functions.size(); ++i)
        if (m_functions[i].uNameHash == uNameHash) return static_cast<int32_t>(i);
    return -1;
}

bool Chunk::LoadHeader(ValueReader& in)
{
    char magic[4] = {};
    uint32_t uVersion = 0;
    if (!in.ReadBytes(magic, sizeof(magic)) || !std::equal(magic, magic + 4, kMagic)) {
        ReportChunkFailure("not a compiled script");
        return false;
    }
    if (!in.ReadU32(uVersion) || uVersion != kVersion) {
        ReportChunkFailure("version %u is not supported", uVersion);
        return false;
    }
    return true;
}

bool Chunk::LoadGlobal(ValueReader& in)
{
    uint32_t uCount = 0;
    if (!in.ReadCount(uCount, 1)) {
        ReportFailure("QelScript::Chunk::LoadGlobal : *** FAILURE ***\n\t...couldn't load global data buffer size\n");
        return false;
    }
    m_globals.resize(uCount);
    for (uint32_t i = 0; i < uCount; ++i) {
        if (!in.ReadPlainValue(m_globals[i])) {
            ReportFailure("QelScript::Chunk::LoadGlobal : *** FAILURE ***\n\t...couldn't load global %u\n", i);
            return false;
        }
    }
    return true;
}

bool Chunk::LoadConstants(ValueReader& in)
{
    uint32_t uCount = 0;
    if (!in.ReadCount(uCount, 1)) {
        ReportChunkFailure("couldn't load the constant count");
        return false;
    }
    m_constants.resize(uCount);
    for (uint32_t i = 0; i < uCount; ++i) {
        if (!in.ReadPlainValue(m_constants[i])) {
            ReportChunkFailure("couldn't load constant %u", i);
            return false;
        }
    }
    return true;
}

bool Chunk::LoadFunctions(ValueReader& in)
{
    uint32_t uCount = 0;
    if (!in.ReadCount(uCount, kMinFunctionBytes)) {
        ReportChunkFailure("couldn't load the function count");
        return false;
    }
    m_functions.resize(uCount);
    for (uint32_t i = 0; i < uCount; ++i) {
        Function& f = m_functions[i];
        if (!in.ReadU32(f.uNameHash) || !in.ReadU32(f.uParamCount) || !in.ReadU32(f.uLocalCount) ||
            !in.ReadU32(f.uOffset) || !in.ReadText(f.name)) {
            ReportChunkFailure("couldn't load function %u", i);
            return false;
        }
        if (HashName(f.name.CStr()) != f.uNameHash) {
            ReportChunkFailure("function %u has the name hash of another name", i);
            return false;
        }
        if (FindFunction(f.uNameHash) != static_cast<int32_t>(i)) {
            ReportChunkFailure("function %u has the name of function %u", i, FindFunction(f.uNameHash));
            return false;
        }
    }
    return true;
}

bool Chunk::LoadCode(ValueReader& in)
{
    uint32_t uCount = 0;
    if (!in.ReadCount(uCount, 4)) {
        ReportChunkFailure("couldn't load the code size");
        return false;
    }
    m_code.assign(static_cast<size_t>(uCount) + 1, 0);
    for (uint32_t i = 0; i < uCount; ++i) {
        if (!in.ReadU32(m_code[i])) {
            ReportChunkFailure("couldn't load the code");
            return false;
        }
    }
    m_depth.assign(uCount, kNoDepth);
    m_isOpcode.assign(uCount, false);

    // A function's code ends where the next one's begins.
    std::vector<uint32_t> order(m_functions.size());
    std::iota(order.begin(), order.end(), 0u);
    std::sort(order.begin(), order.end(),
              [this](uint32_t a, uint32_t b) { return m_functions[a].uOffset < m_functions[b].uOffset; });
    for (size_t i = 0; i < order.size(); ++i) {
        Function& f = m_functions[order[i]];
        f.uEnd = i + 1 < order.size() ? m_functions[order[i + 1]].uOffset : uCount;
        if (f.uOffset >= f.uEnd) {
            ReportChunkFailure("function %u has no code", order[i]);
            return false;
        }
    }
    return true;
}

bool Chunk::VerifyFunction(Function& function, uint32_t uStackCapacity)
{
    // Every word of the function is an opcode or one of its operands.
    for (uint32_t w = function.uOffset; w < function.uEnd;) {
        const uint32_t uOp = m_code[w];
        if (uOp < 1 || uOp > kLastOpcode) {
            ReportChunkFailure("unknown opcode %u at word %u", uOp, w);
            return false;
        }
        const uint32_t uNext = w + 1 + OperandCount(static_cast<Opcode>(uOp));
        if (uNext > function.uEnd) {
            ReportChunkFailure("the instruction at word %u runs past its function", w);
            return false;
        }
        m_isOpcode[w] = true;
        w = uNext;
    }
    for (uint32_t w = function.uOffset; w < function.uEnd; w += 1 + OperandCount(static_cast<Opcode>(m_code[w])))
        if (!VerifyOperands(function, w)) return false;

    const uint64_t uFrame = static_cast<uint64_t>(function.uParamCount) + function.uLocalCount;
    if (uFrame > uStackCapacity) {
        ReportChunkFailure("the frame of function at word %u exceeds the stack", function.uOffset);
        return false;
    }

    // Every path from the entry: the operand depth at each instruction.
    std::vector<uint32_t> pending{function.uOffset};
    m_depth[function.uOffset] = 0;
    while (!pending.empty()) {
        const uint32_t w = pending.back();
        pending.pop_back();
        const Opcode eOp = static_cast<Opcode>(m_code[w]);
        const StackEffect effect = EffectOf(eOp, &m_code[w + 1]);
        const uint32_t uDepth = m_depth[w];
        if (uDepth < effect.uPop) {
            ReportChunkFailure("the operands at word %u run below the frame", w);
            return false;
        }
        const uint64_t uAfter = static_cast<uint64_t>(uDepth) - effect.uPop + effect.uPush;
        if (uFrame + uAfter > uStackCapacity) {
            ReportChunkFailure("the operands at word %u exceed the stack", w);
            return false;
        }
        function.uMaxDepth = std::max(function.uMaxDepth, static_cast<uint32_t>(uAfter));

        uint32_t successors[2];
        uint32_t uSuccessors = 0;
        if (FallsThrough(eOp)) successors[uSuccessors++] = w + 1 + OperandCount(eOp);
        if (eOp == Opcode::JMP || eOp == Opcode::JZ) successors[uSuccessors++] = m_code[w + 1];
        for (uint32_t i = 0; i < uSuccessors; ++i) {
            const uint32_t s = successors[i];
            if (s == function.uEnd) {
                ReportChunkFailure("the code at word %u runs past its function", w);
                return false;
            }
            if (m_depth[s] == kNoDepth) {
                m_depth[s] = static_cast<uint16_t>(uAfter);
                pending.push_back(s);
            } else if (m_depth[s] != uAfter) {
                ReportChunkFailure("the operand depth at word %u differs by path", s);
                return false;
            }
        }
    }
    return true;
}

bool Chunk::VerifyOperands(const Function& function, uint32_t w)
{
    const Opcode eOp = static_cast<Opcode>(m_code[w]);
    const uint32_t uOperand = OperandCount(eOp) ? m_code[w + 1] : 0;
    switch (eOp) {
    case Opcode::PUSHK:
        if (uOperand < m_constants.size()) return true;
        ReportChunkFailure("constant %u at word %u is out of range", uOperand, w);
        return false;
    case Opcode::PUSHL:
    case Opcode::STL:
    case Opcode::REFL:
        if (uOperand < static_cast<uint64_t>(function.uParamCount) + function.uLocalCount) return true;
        ReportChunkFailure("local %u at word %u is out of range", uOperand, w);
        return false;
    case Opcode::PUSHG:
    case Opcode::STG:
    case Opcode::REFG:
        if (uOperand < m_globals.size()) return true;
        ReportChunkFailure("global %u at word %u is out of range", uOperand, w);
        return false;
    case Opcode::JMP:
    case Opcode::JZ:
        if (uOperand >= function.uOffset && uOperand < function.uEnd && m_isOpcode[uOperand]) return true;
        ReportChunkFailure("the jump at word %u leads to word %u, no instruction of its function", w, uOperand);
        return false;
    case Opcode::CALL:
        if (uOperand >= m_functions.size()) {
            ReportChunkFailure("function %u at word %u is out of range", uOperand, w);
            return false;
        }
        if (m_code[w + 2] != m_functions[uOperand].uParamCount) {
            ReportChunkFailure("the call at word %u passes %u arguments, not the function's count", w, m_code[w + 2]);
            return false;
        }
        return true;
    default: return true;
    }
}

}  // namespace QelScript
