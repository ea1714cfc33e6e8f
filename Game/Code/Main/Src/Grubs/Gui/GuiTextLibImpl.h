#pragma once
// The text library: the localised strings of the front end and the HUD. One main table for the
// current language and, behind it, additional tables that resource groups bring, in load order.
// A text id (the Gui::Hash of a key such as "Gui.Alliance1") maps to a NUL-terminated string
// inside a loaded table; strings are handed out as pointers and never copied.
//
// File (main and additional alike; 32-bit values in the file's own byte order, which its marker
// decides):
//   0: marker, 1 in file order     4: body size S     8: body
// Body: count N at 0, table offset at 4; at the table N entries {text id, offset of the string
// from the body's start}, ascending by id as unsigned; the strings are NUL-terminated inside it.
//
// A file is checked whole before it is taken: the table inside the body with its ids strictly
// ascending, every string starting behind the body's count and table offset and ending with a
// NUL inside the body. A file that fails is refused and reported ("the text table is damaged").
//
// A table that a new main table replaces (and the additional tables it drops) is retired, not
// freed: texts taken from it stay readable and static until Done.
//
// Module state, main thread only; Init and Done clear it.

#include <cstddef>
#include <cstdint>

namespace Gui {

class TextLibImpl
{
public:
    static constexpr int32_t kNumLanguages = 10;

    struct Entry
    {
        uint32_t Id = 0;
        const char* String = nullptr;  // null: no such entry
    };

    // Both free every table, retired ones too, and clear the library.
    static void Init();
    static void Done();

    // The main table of a language from a file of the mounted drives; the additional tables of
    // the previous language are dropped from the search. A missing file is reported
    // ("XSUCCEEDED(Result)") and leaves no main table.
    static void Load(int32_t Language, const char* pszPath);
    // One more table behind the main one. A language other than the current one is reported
    // ("g_Lang==Language") and the table loads all the same.
    static void LoadAdditional(int32_t Language, const char* pszPath);

    // What the loads do with a whole file's bytes; false (reported) when the file is refused.
    static bool ParseMain(int32_t Language, const uint8_t* pBytes, size_t nSize);
    static bool ParseAdditional(int32_t Language, const uint8_t* pBytes, size_t nSize);

    // The main table's entry, else the first additional table's in load order. The additional
    // tables are searched only when the main table has entries.
    static Entry FindEntry(uint32_t Id);
    // The string of the id, or null.
    static const char* LookupId(uint32_t Id);
    // The string of the key's text id; the key itself when there is none.
    static const char* Lookup(const char* pszKey);

    // "ENG", "USA", "CZE", "FRA", "GER", "ITA", "JAP", "POL", "RUS", "SPA" for 0 to 9; null otherwise.
    static const char* GetLanguageCode(int32_t Index);
    static int32_t GetLanguage();
    static bool HasMainTable();
    // True when the main file's byte order is the opposite of the machine's.
    static bool IsByteSwapped();
    // Strictly inside the body of a loaded or retired table: the rule of static texts.
    static bool IsInsideTable(const char* p);
};

}  // namespace Gui
