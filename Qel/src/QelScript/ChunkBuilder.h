#pragma once
// Assembles a compiled script and writes it in the chunk format (Chunk.h). The script compiler
// targets it; tests build their scripts with it.
//
//     ChunkBuilder b;
//     b.BeginFunction("main", 0, 0);
//     b.PushConstant(Value::FromUint(100));
//     b.Emit(Opcode::CALLN, HashName("Sleep"), 1);
//     b.Emit(Opcode::END);
//     b.Save("scripts:/Test.lef", false);
//
// The builder writes what it is given: checking is the loader's.

#include "QelScript/Opcode.h"
#include "QelScript/Value.h"
#include "XBase/QelTypes.h"

#include <cstdint>
#include <vector>

class StreamWriter;

namespace QelScript {

class ChunkBuilder
{
public:
    // Each answers the new entry's index.
    uint32_t AddGlobal(const Value& initial);
    uint32_t AddConstant(const Value& value);
    // A function whose code starts at the current end of the code.
    uint32_t BeginFunction(const char* pszName, uint32_t uParamCount, uint32_t uLocalCount);

    // Each answers the opcode's word index.
    uint32_t Emit(Opcode eOp);
    uint32_t Emit(Opcode eOp, uint32_t uOperand);
    uint32_t Emit(Opcode eOp, uint32_t uFirst, uint32_t uSecond);
    // PUSHK of a new constant.
    uint32_t PushConstant(const Value& value);
    // Any word, as it stands.
    void EmitWord(uint32_t uWord) { m_code.push_back(uWord); }
    // The index the next word gets: the target of a jump to what follows.
    uint32_t GetCodeSize() const { return static_cast<uint32_t>(m_code.size()); }
    // Sets a word already emitted (a jump's target once it is known).
    void PatchWord(uint32_t uWord, uint32_t uValue);

    // The chunk behind the byte-order mark, which attaching the writer wrote.
    HRESULT Write(StreamWriter& writer) const;
    // The whole file through the default storage.
    HRESULT Save(const char* pszFileName, bool bSwap) const;

private:
    struct FunctionRecord
    {
        uint32_t uNameHash;
        uint32_t uParamCount;
        uint32_t uLocalCount;
        uint32_t uOffset;
        Text name;
    };

    std::vector<Value> m_globals;
    std::vector<Value> m_constants;
    std::vector<FunctionRecord> m_functions;
    std::vector<uint32_t> m_code;
};

}  // namespace QelScript
