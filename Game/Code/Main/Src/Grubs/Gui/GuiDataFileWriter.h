#pragma once
// Writes the front-end GUI file (the layout is in GuiDataLibImpl.h) in either byte order: the
// content tool's compiler, the tests and the fuzz seeds make their files with it. Records are
// added in any order and written sorted by id; their contents are built value by value in the
// file's byte order.

#include "Grubs/Gui/GuiHash.h"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

namespace Gui {

class DataFileWriter
{
public:
    // The content of one record, each value in the file's byte order.
    class Record
    {
    public:
        Record& U32(uint32_t Value);
        Record& I32(int32_t Value);
        Record& U16(uint16_t Value);
        Record& Float(float Value);
        Record& Byte(uint8_t Value);
        // As they stand, never reversed (names).
        Record& Bytes(const void* pBytes, size_t nSize);
        // A colour: the bytes a, r, g, b.
        Record& Colour(uint8_t a, uint8_t r, uint8_t g, uint8_t b);
        // A text field: the text id of the key.
        Record& TextId(const char* pszKey);

        const std::string& GetContent() const { return m_Content; }

    private:
        friend class DataFileWriter;
        explicit Record(bool bSwap) : m_bSwap(bSwap) {}

        std::string m_Content;
        bool m_bSwap;
    };

    explicit DataFileWriter(std::endian Order = std::endian::little);

    // A new empty record. An id already in the file is reported ("the id is already in the
    // file") and its record starts again empty; callers that must not lose one ask Contains.
    Record& AddRecord(uint32_t Id);
    // An item record: its type id and handler id (no handler: 5381), then the class's fields.
    Record& AddItem(uint32_t Id, uint32_t TypeId, uint32_t HandlerId = Hash::kSeed);
    bool Contains(uint32_t Id) const;
    // The first byte of the file.
    void SetFlag(uint8_t Flag) { m_Flag = Flag; }

    // The whole file: header, count, table offset, table, then the records.
    std::string Write() const;

private:
    std::map<uint32_t, Record> m_Records;
    bool m_bSwap;
    uint8_t m_Flag = 0;
};

}  // namespace Gui
