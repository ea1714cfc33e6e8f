#pragma once
// The data library: the front-end GUI file "data:/FrontEnd.gui" in one memory block, and read
// cursors on its records, found by id (the Gui::Hash of the record's name).
//
// File (multi-byte values in the file's byte order):
//   0: flag (u8)     1: marker (u32), 1 in file order     5: body size S (u32)     9: body
// Body: record count N at 0, table offset T at 4; at T N entries {record id, record offset from
// the body's start}, ascending by id as unsigned. A record is its length L (u32), then L bytes.
// An item record starts with its type id and handler id, then the class's fields.
//
// Only the count and the table are converted to machine order when the file loads; record
// contents are converted value by value by the cursors. A file is checked whole before it is
// taken: the header, the table (its ids strictly ascending) and every record (4 + L bytes) inside
// the body. A file that fails is refused and reported ("the GUI file is damaged"), leaving no
// body.
//
// Module state, main thread only; Init and Done clear it.

#include "Grubs/Gui/GuiData.h"

#include <cstddef>
#include <cstdint>
#include <span>

namespace Gui {

class DataLibImpl
{
public:
    static constexpr const char* kPath = "data:/FrontEnd.gui";

    struct Entry
    {
        uint32_t Id = 0;
        const uint8_t* Record = nullptr;  // null: no such record
    };

    static void Init();
    static void Done();

    // Replaces the body by the file's; a missing file is reported ("XSUCCEEDED(Result)") and
    // leaves no body.
    static void Load();
    // What Load does with the file's bytes; false (reported) when the file is refused.
    static bool Parse(const uint8_t* pBytes, size_t nSize);

    static bool HasBody();
    // The loaded body (empty without one); record addresses point into it.
    static std::span<const uint8_t> GetBody();
    // The record's table entry; none for an absent id or without a body.
    static Entry Find(uint32_t Id);
    // Stands the cursor on the record's first content byte with m_Size its length. An absent id
    // answers false and leaves the cursor {null, 4, swap}.
    static bool Open(DataCursor& Cursor, uint32_t Id);

    // The first byte of the file is not 0.
    static bool GetFlag();
    // The file's byte order is the opposite of the machine's.
    static bool IsByteSwapped();
    // Reverses a 4-byte value read from the file when the orders differ.
    static void SwapIfNeeded(uint32_t& Value);

    // The number of records, and the id of the i-th in ascending order.
    static uint32_t GetRecordCount();
    static uint32_t GetRecordId(uint32_t Index);
};

}  // namespace Gui
