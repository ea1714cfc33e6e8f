/*
 * Builds record contents in memory and lays out the file only in Write, once all sizes are known.
 * The record setters append to one string and return the record, so calls chain; each record
 * carries its writer's swap flag. The map keeps the records sorted by id, the ascending order the
 * loader demands.
 */
#include "Grubs/Gui/GuiDataFileWriter.h"

#include "Grubs/Gui/GuiByteOrder.h"

#include "XBase/QelAssert.h"

#include <bit>

namespace Gui {

DataFileWriter::Record& DataFileWriter::Record::U32(uint32_t Value)
{
    AppendU32(m_Content, Value, m_bSwap);
    return *this;
}

DataFileWriter::Record& DataFileWriter::Record::I32(int32_t Value)
{
    return U32(static_cast<uint32_t>(Value));
}

DataFileWriter::Record& DataFileWriter::Record::U16(uint16_t Value)
{
    // Reversed before the bytes are appended: 0x1234 is stored as 0x3412.
    if (m_bSwap) Value = static_cast<uint16_t>((Value >> 8) | (Value << 8));
    return Bytes(&Value, sizeof(Value));
}

DataFileWriter::Record& DataFileWriter::Record::Float(float Value)
{
    // Swapped as an integer bit pattern, so no float variable ever holds reversed bytes.
    return U32(std::bit_cast<uint32_t>(Value));
}

DataFileWriter::Record& DataFileWriter::Record::Byte(uint8_t Value)
{
    return Bytes(&Value, 1);
}

DataFileWriter::Record& DataFileWriter::Record::Bytes(const void* pBytes, size_t nSize)
{
    m_Content.append(static_cast<const char*>(pBytes), nSize);
    return *this;
}

DataFileWriter::Record& DataFileWriter::Record::Colour(uint8_t a, uint8_t r, uint8_t g, uint8_t b)
{
    const uint8_t bytes[4] = {a, r, g, b};
    return Bytes(bytes, sizeof(bytes));
}

DataFileWriter::Record& DataFileWriter::Record::TextId(const char* pszKey)
{
    return U32(Hash::Of(pszKey));
}

DataFileWriter::DataFileWriter(std::endian Order) : m_bSwap(IsOtherByteOrder(Order)) {}

DataFileWriter::Record& DataFileWriter::AddRecord(uint32_t Id)
{
    // Map nodes do not move, so a returned reference survives later additions; adding the same id
    // again empties the record behind it.
    const auto [it, bNew] = m_Records.insert_or_assign(Id, Record(m_bSwap));
    if (!bNew) QelAssertFailed(__FILE__, __LINE__, "the id is already in the file");
    return it->second;
}

DataFileWriter::Record& DataFileWriter::AddItem(uint32_t Id, uint32_t TypeId, uint32_t HandlerId)
{
    return AddRecord(Id).U32(TypeId).U32(HandlerId);
}

bool DataFileWriter::Contains(uint32_t Id) const
{
    return m_Records.count(Id) != 0;
}

std::string DataFileWriter::Write() const
{
    const uint32_t nCount = static_cast<uint32_t>(m_Records.size());
    const uint32_t nTable = 8;
    std::string table;
    std::string records;
    // Offsets count from the body's start. With two records the first lies at 8 + 16 = 24; if it
    // holds 5 content bytes, the second lies at 24 + 4 + 5 = 33.
    uint32_t uOffset = nTable + 8 * nCount;
    for (const auto& [Id, record] : m_Records) {
        AppendU32(table, Id, m_bSwap);
        // Must come before the record is appended: the size of records so far is where this one
        // starts.
        AppendU32(table, uOffset + static_cast<uint32_t>(records.size()), m_bSwap);
        AppendU32(records, static_cast<uint32_t>(record.m_Content.size()), m_bSwap);
        records += record.m_Content;
    }
    std::string body;
    AppendU32(body, nCount, m_bSwap);
    AppendU32(body, nTable, m_bSwap);
    body += table;
    body += records;

    std::string file(1, static_cast<char>(m_Flag));
    AppendU32(file, 1, m_bSwap);
    // The size leaves out the nine header bytes before the body.
    AppendU32(file, static_cast<uint32_t>(body.size()), m_bSwap);
    return file + body;
}

}  // namespace Gui
