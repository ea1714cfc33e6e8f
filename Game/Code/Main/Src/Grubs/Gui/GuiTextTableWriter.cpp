/*
 * Collects strings by id and serialises them into one text table file. The map keeps the ids
 * unique and ascending as unsigned values, which is the order the text library's parser demands.
 */
#include "Grubs/Gui/GuiTextTableWriter.h"

#include "Grubs/Gui/GuiByteOrder.h"
#include "Grubs/Gui/GuiHash.h"

#include "XBase/QelAssert.h"

namespace Gui {

TextTableWriter::TextTableWriter(std::endian Order) : m_bSwap(IsOtherByteOrder(Order)) {}

void TextTableWriter::Add(const char* pszKey, const char* pszString)
{
    AddId(Hash::Of(pszKey), pszString);
}

void TextTableWriter::AddId(uint32_t Id, const char* pszString)
{
    // A null string is stored as an empty one, and for a repeated id the last string wins.
    const auto [it, bNew] = m_Strings.insert_or_assign(Id, pszString ? pszString : "");
    if (!bNew) QelAssertFailed(__FILE__, __LINE__, "the id is already in the file");
}

bool TextTableWriter::Contains(uint32_t Id) const
{
    return m_Strings.count(Id) != 0;
}

std::string TextTableWriter::Write() const
{
    const uint32_t nCount = static_cast<uint32_t>(m_Strings.size());
    const uint32_t nTable = 8;
    const uint32_t uFirstString = nTable + 8 * nCount;
    std::string table;
    std::string strings;
    for (const auto& [Id, text] : m_Strings) {
        AppendU32(table, Id, m_bSwap);
        // The offset is taken before the text is appended. For "Hi" and "Yes" the table ends at 8
        // + 16 = 24, so the strings start at 24 and 27 and the body size is 31.
        AppendU32(table, uFirstString + static_cast<uint32_t>(strings.size()), m_bSwap);
        strings += text;
        strings += '\0';
    }
    std::string file;
    AppendU32(file, 1, m_bSwap);
    AppendU32(file, uFirstString + static_cast<uint32_t>(strings.size()), m_bSwap);
    AppendU32(file, nCount, m_bSwap);
    AppendU32(file, nTable, m_bSwap);
    return file + table + strings;
}

}  // namespace Gui
