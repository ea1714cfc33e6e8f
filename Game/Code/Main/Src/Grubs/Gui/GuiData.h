#pragma once
// A read position inside one record of the front-end GUI file (Gui::DataLibImpl). Records are
// not converted when the file loads: the cursor fixes the byte order of each value as it reads
// it. Items read their fields through one while they are built; a cursor is valid until the
// next load of the file.

#include "Grubs/Gui/GuiHash.h"

#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace Gui {

class Text;

class DataCursor
{
public:
    const uint8_t* m_Data = nullptr;  // next byte
    uint32_t m_Size = 0;              // bytes left in the record
    bool m_Swap = false;              // the file's byte order is the machine's opposite

    // Copies n bytes, reversed when the file's order is the other one: every 2- and 4-byte value
    // (integers, ids, floats). Fewer than n bytes left is reported ("m_Size >= Size"): the
    // destination is zero-filled, the cursor moves to the record's end and m_Size becomes 0.
    void Read(uint32_t Size, void* pDest);
    // The same without reversal: single bytes and the bytes of names.
    void ReadBytes(uint32_t Size, void* pDest);

    template <class T>
        requires std::is_arithmetic_v<T>
    void Read(T& Value)
    {
        Read(sizeof(T), &Value);
    }
    // An identifier: one 4-byte value.
    void Read(Hash& Value);
    // A text: its 4-byte text id, then Text::SetFromId.
    void Read(Text& Value);
    // A colour: the bytes a, r, g, b of the file held as a, r, b, g.
    void ReadColour(uint8_t (&Colour)[4]);
    // A name: its length L (4-byte value), then L bytes. A length beyond the record is reported
    // like any short read, before anything is allocated for it, and gives the empty text.
    void ReadName(Text& Value);

private:
    // Copies Size bytes forwards; false (reported, zero-filled) when fewer are left.
    bool Take(uint32_t Size, void* pDest);
};

}  // namespace Gui
