#pragma once
// A compiled script as loaded from its chunk file ("<name>.lef"), checked so that the interpreter
// can run it without further checks of its own tables:
//
//   mark FF 00 (or 00 FF: values byte-swapped) | "QSC1" | u32 version 1 | u32 global count G
//   G values (the globals' initial values) | u32 constant count K, K values
//   u32 function count F, F x {u32 name hash, u32 parameter count, u32 local count,
//                              u32 code offset (words), u32 name length, name bytes}
//   u32 code word count W, W x u32 code word
//
// Values are those of ValueCodec.h. A function's code runs from its offset to the next
// function's offset (or the end of the code). The loader checks every count against the bytes
// left and every instruction of every function: opcodes and operands inside the function,
// constant, local, global and function indices, argument counts, jump targets (inside the
// function, on an opcode), an operand stack that never runs below its frame, has one depth at
// every instruction whatever the path to it and fits the stack with the frame, and no path that
// runs past the function's end.

#include "QelScript/Opcode.h"
#include "QelScript/Text.h"
#include "QelScript/Value.h"
#include "XBase/QelTypes.h"

#include <cstdint>
#include <vector>

class StreamReader;

namespace QelScript {

class ValueReader;

class Chunk
{
public:
    static constexpr uint32_t kVersion = 1;
    static constexpr char kMagic[4] = {'Q', 'S', 'C', '1'};
    // Operand depth of an instruction that no path reaches, and of words that are operands.
    static constexpr uint16_t kNoDepth = 0xFFFF;

    struct Function
    {
        uint32_t uNameHash = 0;
        uint32_t uParamCount = 0;
        uint32_t uLocalCount = 0;
        uint32_t uOffset = 0;
        uint32_t uEnd = 0;       // one past its last code word
        uint32_t uMaxDepth = 0;  // the most operands it ever holds
        Text name;

        uint32_t GetFrameSize() const { return uParamCount + uLocalCount; }
    };

    // Reads the chunk from the reader's position (behind the mark) into this empty chunk. A
    // failure reports its reason, then "\t...in '<source>'\n", and answers E_FAIL.
    HRESULT Load(StreamReader& reader, const char* pszSource, uint32_t uStackCapacity);

    const std::vector<Value>& GetGlobals() const { return m_globals; }
    const std::vector<Value>& GetConstants() const { return m_constants; }
    const std::vector<Function>& GetFunctions() const { return m_functions; }
    // The code words, and one zero word behind them so that reading an opcode's first operand
    // never leaves the block.
    const std::vector<uint32_t>& GetCode() const { return m_code; }
    // The operand depth before the instruction at the word, or kNoDepth.
    uint16_t GetDepth(uint32_t uWord) const { return uWord < m_depth.size() ? m_depth[uWord] : kNoDepth; }
    // The function's index, or -1.
    int32_t FindFunction(uint32_t uNameHash) const;

private:
    bool LoadHeader(ValueReader& in);
    bool LoadGlobal(ValueReader& in);
    bool LoadConstants(ValueReader& in);
    bool LoadFunctions(ValueReader& in);
    bool LoadCode(ValueReader& in);
    bool VerifyFunction(Function& function, uint32_t uStackCapacity);
    bool VerifyOperands(const Function& function, uint32_t uWord);

    std::vector<Value> m_globals;
    std::vector<Value> m_constants;
    std::vector<Function> m_functions;
    std::vector<uint32_t> m_code;
    std::vector<uint16_t> m_depth;
    std::vector<bool> m_isOpcode;
};

}  // namespace QelScript
