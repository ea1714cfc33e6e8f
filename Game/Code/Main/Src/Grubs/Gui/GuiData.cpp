/*
 * Decodes a record's bytes front to back into typed values. Fixed-size values pass through Take,
 * which checks the bytes left and advances; any reversal then happens in the destination, so the
 * record itself stays as loaded. ReadName checks its own length, since that comes from the data. A
 * short read uses up the rest of the record, so later values come out zero or empty.
 */
#include "Grubs/Gui/GuiData.h"

#include "Grubs/Gui/GuiText.h"

#include "XBase/QelAssert.h"

#include <algorithm>
#include <cstring>

namespace Gui {

bool DataCursor::Take(uint32_t Size, void* pDest)
{
    // A cursor that found no record has no data at all.
    if (!m_Data || m_Size < Size) {
        QelAssertFailed(__FILE__, __LINE__, "m_Size >= Size");
        std::memset(pDest, 0, Size);
        if (m_Data) m_Data += m_Size;
        m_Size = 0;
        return false;
    }
    std::memcpy(pDest, m_Data, Size);
    m_Data += Size;
    m_Size -= Size;
    return true;
}

void DataCursor::Read(uint32_t Size, void* pDest)
{
    uint8_t* pBytes = static_cast<uint8_t*>(pDest);
    // A short read is already zero-filled, so only a full one is reversed: 00 00 01 02 becomes 02
    // 01 00 00.
    if (Take(Size, pBytes) && m_Swap) std::reverse(pBytes, pBytes + Size);
}

void DataCursor::ReadBytes(uint32_t Size, void* pDest)
{
    Take(Size, pDest);
}

void DataCursor::Read(Hash& Value)
{
    uint32_t uValue = 0;
    Read(uValue);
    Value = Hash::FromValue(uValue);
}

void DataCursor::Read(Text& Value)
{
    uint32_t uTextId = 0;
    Read(uTextId);
    Value.SetFromId(uTextId);
}

void DataCursor::ReadName(Text& Value)
{
    uint32_t Length = 0;
    Read(Length);
    Value.Release();
    // If the length itself could not be read, Length is 0 and passes this test, so the name simply
    // stays empty.
    if (m_Size < Length) {
        QelAssertFailed(__FILE__, __LINE__, "m_Size >= Size");
        if (m_Data) m_Data += m_Size;
        m_Size = 0;
        return;
    }
    if (Length == 0) return;
    Value.SetChars(reinterpret_cast<const char*>(m_Data), Length);
    m_Data += Length;
    m_Size -= Length;
}

void DataCursor::ReadColour(uint8_t (&Colour)[4])
{
    uint8_t bytes[4];
    ReadBytes(4, bytes);
    Colour[0] = bytes[0];
    Colour[1] = bytes[1];
    Colour[2] = bytes[3];
    Colour[3] = bytes[2];
}

}  // namespace Gui
