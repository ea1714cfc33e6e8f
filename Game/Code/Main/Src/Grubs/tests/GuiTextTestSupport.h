#pragma once
// A main text table for the life of a test: made with the table writer from (key, string) pairs
// and handed to the text library, which is cleared before and after.

#include "Grubs/Gui/GuiTextLibImpl.h"
#include "Grubs/Gui/GuiTextTableWriter.h"

#include <bit>
#include <initializer_list>
#include <string>
#include <utility>

namespace GrubsTest {

using TextPairs = std::initializer_list<std::pair<const char*, const char*>>;

inline std::string WriteTextTable(TextPairs strings, std::endian order = std::endian::native)
{
    Gui::TextTableWriter writer(order);
    for (const auto& [pszKey, pszString] : strings) writer.Add(pszKey, pszString);
    return writer.Write();
}

inline bool ParseMainTable(const std::string& bytes, int32_t nLanguage = 0)
{
    return Gui::TextLibImpl::ParseMain(nLanguage, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

class ScopedTextTable
{
public:
    explicit ScopedTextTable(TextPairs strings)
    {
        Gui::TextLibImpl::Init();
        ParseMainTable(WriteTextTable(strings));
    }
    ~ScopedTextTable() { Gui::TextLibImpl::Done(); }

    ScopedTextTable(const ScopedTextTable&) = delete;
    ScopedTextTable& operator=(const ScopedTextTable&) = delete;
};

}  // namespace GrubsTest
