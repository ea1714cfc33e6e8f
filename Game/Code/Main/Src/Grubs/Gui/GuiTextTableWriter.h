#pragma once
// Writes a text table (the layout is in GuiTextLibImpl.h) in either byte order: the content
// tool's compiler, the tests and the fuzz seeds make their tables with it. Strings are added in
// any order and written sorted by text id.

#include <bit>
#include <cstdint>
#include <map>
#include <string>

namespace Gui {

class TextTableWriter
{
public:
    explicit TextTableWriter(std::endian Order = std::endian::little);

    // The string of a key, under the key's text id (its Gui::Hash). An id already in the table
    // is reported ("the id is already in the file") and its string replaced; callers that must
    // not lose one ask Contains.
    void Add(const char* pszKey, const char* pszString);
    void AddId(uint32_t Id, const char* pszString);
    bool Contains(uint32_t Id) const;

    // The whole file: marker, size, then the body: count, table offset, table, strings.
    std::string Write() const;

private:
    std::map<uint32_t, std::string> m_Strings;
    bool m_bSwap;
};

}  // namespace Gui
