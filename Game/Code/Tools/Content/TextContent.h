#pragma once
// The content build's text tables: the compiler that writes a language's table from its readable
// source (data/language/AllTextEng.txt), and the lint's checker.
//
//     AllTextEng
//     {
//         Gui.Common.Yes = "Yes";
//         Gui.GameMenu.Restart.Text = "Start the match again?\nThe match so far is lost.";
//     }
//
// The wrapping entry is named after the file. Each entry's name is a key as written (its dots
// belong to the name) and its value the text. In a value, "\n" becomes a line feed; the tree's own
// text form unescapes only \" and \\. Texts are written as they stand: a "%" is a character, never
// a format.
//
// The compiler refuses, naming the file, the line and the key ("<file>(<line>): <key>: <reason>"):
// a key given twice, two keys with one text id (naming both: a text found by a 32-bit id alone would
// hide the other), an empty key, an entry with a block, a text that is no UTF-8, a text with a control
// character other than line feed and tab, and a text over 4,095 bytes (the GUI formats and replaces
// tokens of texts in 4,096-byte buffers).

#include <bit>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace QelScript {
class Datum;
}

inline constexpr const char* kEnglishTextTable = "data:/language/AllTextEng.bin";
// The longest text a table may hold, in bytes.
inline constexpr uint32_t kMaxTableTextBytes = 4095;

struct TextSourceEntry
{
    std::string key;
    std::string text;  // as the table holds it
    uint32_t line = 0;
};

struct TextCompiledSource
{
    std::string bytes;                     // the whole file
    std::vector<TextSourceEntry> entries;  // in source order
};

// The table of the tree's entries in the byte order; false with the reason in error.
bool CompileTextSource(const QelScript::Datum& tree, std::endian order, TextCompiledSource& out, std::string& error);
// The same from the source's text; a text that does not parse fails with the parser's reason.
bool CompileTextSourceText(std::string_view text, const char* pszSourceName, std::endian order,
                           TextCompiledSource& out, std::string& error);

// The keys the game's code names today: the alliance names, the value tables' labels and units, the
// dialog words, the in-game menu's texts and the game modes. The English table must hold them all.
std::vector<std::string> RequiredTextKeys();

// Writes "AllTextEng.bin" and, with the same texts until a US source exists, "AllTextUsa.bin".
bool ProduceEnglishTextTables(const std::string& source, const std::string& folder, std::string& error,
                              std::vector<std::string>& inputs);

// The staged table loads through the GUI's text library without a report, every key of its source
// looks up to the same bytes, and every required key is there.
void CheckTextTable(const char* pszName, const char* pszSource);
