#pragma once
// For the fuzz targets of script hooks: reads the argument values of a hook's slots from the
// fuzzer's bytes (texts, floats, unsigned and signed values, bools, empty slots); past the end of
// the input every slot is empty. A text is one of the words given (so that inputs reach past a
// hook's name checks) or up to 15 bytes of the input.

#include "QelScript/Value.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>

namespace GrubsTest {

class ScriptArgumentReader
{
public:
    ScriptArgumentReader(const uint8_t* pData, size_t nSize, std::span<const char* const> words)
        : m_pData(pData), m_nSize(nSize), m_Words(words)
    {
    }

    QelScript::Value Next()
    {
        switch (Byte() % 6) {
        case 0: return Text();
        case 1: return QelScript::Value::FromFloat(Float());
        case 2: return QelScript::Value::FromUint(Word());
        case 3: return QelScript::Value::FromSint(static_cast<int32_t>(Word()));
        case 4: return QelScript::Value::FromBool((Byte() & 1) != 0);
        default: return QelScript::Value();
        }
    }

private:
    uint8_t Byte() { return m_nAt < m_nSize ? m_pData[m_nAt++] : 0xFF; }
    uint32_t Word()
    {
        uint32_t u = 0;
        for (int i = 0; i < 4; ++i) u = u << 8 | Byte();
        return u;
    }
    float Float()
    {
        const uint32_t u = Word();
        float f = 0.0f;
        std::memcpy(&f, &u, sizeof f);
        return f;
    }
    QelScript::Value Text()
    {
        const uint8_t uChoice = Byte();
        if (uChoice < 0x80 && !m_Words.empty()) return QelScript::Value::FromText(m_Words[uChoice % m_Words.size()]);
        std::string text;
        for (uint32_t n = uChoice & 15; n > 0; --n) text += static_cast<char>(Byte() | 1);
        return QelScript::Value::FromText(text.c_str());
    }

    const uint8_t* m_pData;
    size_t m_nSize;
    std::span<const char* const> m_Words;
    size_t m_nAt = 0;
};

}  // namespace GrubsTest
