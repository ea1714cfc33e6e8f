#include "QelScript/ChunkBuilder.h"

#include "QelScript/Chunk.h"
#include "QelScript/QelScript.h"
#include "QelScript/ValueCodec.h"
#include "XBase/QelAssert.h"
#include "XBase/StreamWriter.h"

namespace QelScript {

namespace {

HRESULT WriteChunkValues(StreamWriter& writer, const std::vector<Value>& values)
{
    HRESULT hr = writer.WriteValue(static_cast<uint32_t>(values.size()));
    for (size_t i = 0; i < values.size() && XSUCCEEDED(hr); ++i) hr = WriteValue(writer, values[i]);
    return hr;
}

}  // namespace

uint32_t ChunkBuilder::AddGlobal(const Value& initial)
{
    m_globals.push_back(initial);
    return static_cast<uint32_t>(m_globals.size() - 1);
}

uint32_t ChunkBuilder::AddConstant(const Value& value)
{
    m_constants.push_back(value);
    return static_cast<uint32_t>(m_constants.size() - 1);
}

uint32_t ChunkBuilder::BeginFunction(const char* pszName, uint32_t uParamCount, uint32_t uLocalCount)
{
    m_functions.push_back({HashName(pszName), uParamCount, uLocalCount, GetCodeSize(), Text(pszName)});
    return static_cast<uint32_t>(m_functions.size() - 1);
}

uint32_t ChunkBuilder::Emit(Opcode eOp)
{
    m_code.push_back(static_cast<uint32_t>(eOp));
    return GetCodeSize() - 1;
}

uint32_t ChunkBuilder::Emit(Opcode eOp, uint32_t uOperand)
{
    const uint32_t uWord = Emit(eOp);
    m_code.push_back(uOperand);
    return uWord;
}

uint32_t ChunkBuilder::Emit(Opcode eOp, uint32_t uFirst, uint32_t uSecond)
{
    const uint32_t uWord = Emit(eOp, uFirst);
    m_code.push_back(uSecond);
    return uWord;
}

uint32_t ChunkBuilder::PushConstant(const Value& value)
{
    return Emit(Opcode::PUSHK, AddConstant(value));
}

void ChunkBuilder::PatchWord(uint32_t uWord, uint32_t uValue)
{
    QELASSERT(uWord < GetCodeSize());
    if (uWord < GetCodeSize()) m_code[uWord] = uValue;
}

HRESULT ChunkBuilder::Write(StreamWriter& writer) const
{
    HRESULT hr = writer.Write(Chunk::kMagic, sizeof(Chunk::kMagic));
    if (XSUCCEEDED(hr)) hr = writer.WriteValue(Chunk::kVersion);
    if (XSUCCEEDED(hr)) hr = WriteChunkValues(writer, m_globals);
    if (XSUCCEEDED(hr)) hr = WriteChunkValues(writer, m_constants);
    if (XSUCCEEDED(hr)) hr = writer.WriteValue(static_cast<uint32_t>(m_functions.size()));
    for (size_t i = 0; i < m_functions.size() && XSUCCEEDED(hr); ++i) {
        const FunctionRecord& f = m_functions[i];
        hr = writer.WriteValue(f.uNameHash);
        if (XSUCCEEDED(hr)) hr = writer.WriteValue(f.uParamCount);
        if (XSUCCEEDED(hr)) hr = writer.WriteValue(f.uLocalCount);
        if (XSUCCEEDED(hr)) hr = writer.WriteValue(f.uOffset);
        if (XSUCCEEDED(hr)) hr = WriteText(writer, f.name);
    }
    if (XSUCCEEDED(hr)) hr = writer.WriteValue(GetCodeSize());
    for (size_t i = 0; i < m_code.size() && XSUCCEEDED(hr); ++i) hr = writer.WriteValue(m_code[i]);
    return hr;
}

HRESULT ChunkBuilder::Save(const char* pszFileName, bool bSwap) const
{
    StreamWriter writer;
    HRESULT hr = writer.Open(pszFileName, bSwap);
    if (XSUCCEEDED(hr)) hr = Write(writer);
    writer.Detach();
    return hr;
}

}  // namespace QelScript
