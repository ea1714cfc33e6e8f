/*
 * Compiles a source of keys and texts into the binary table the game looks texts up in by the hash
 * of their key, and checks a finished table against its source. ProduceEnglishTextTables and
 * CheckTextTable both go through CompileTextSource, which refuses bad keys and malformed texts and
 * keeps the readable entries beside the bytes. The check loads the table through the game's own
 * text library, looks up the source's entries and the keys from RequiredTextKeys, then holds the
 * texts to the font's glyphs and the rule on line feeds.
 */
#include "Content/TextContent.h"

#include "Content/BundleContent.h"
#include "Content/ContentSourceFile.h"

#include "Grubs/Flow/RoundResults.h"
#include "Grubs/FrontEnd/FeLoadSaveDialog.h"
#include "Grubs/FrontEnd/FeScrollUniformItem.h"
#include "Grubs/FrontEnd/FeTeamButton.h"
#include "Grubs/Game/LoadingScreen.h"
#include "Grubs/Gui/GuiHash.h"
#include "Grubs/Gui/GuiTextLibImpl.h"
#include "Grubs/Gui/GuiTextTableWriter.h"
#include "Grubs/Match/ButtonValueMapping.h"
#include "Grubs/Match/SchemeValueMapping.h"
#include "Grubs/Match/TeamColours.h"
#include "Grubs/Menus/UserStatRows.h"

#include "XRm/XRmUtf8.h"

#include "QelScript/Datum.h"
#include "QelScript/QelScript.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <string_view>

namespace {

using QelScript::Datum;

// Keys of code that has not arrived yet; the code that has names its own (RequiredTextKeys).
constexpr const char* kTextKeysOfLaterCode[] = {
    "Gui.Common.Yes",
    "Gui.Common.No",
    "Gui.Common.Okay",
    "Gui.Common.Cancel",
    "Gui.Common.Continue",
    "Gui.Common.Any",
    "Gui.Common.Seconds",
    "Gui.Common.Minutes",
    "Gui.GameMenu.CheckPoint",
    "Gui.GameMenu.CheckPoint.Text",
    "Gui.GameMenu.Restart",
    "Gui.GameMenu.Restart.Text",
    "Gui.GameMenu.ExitGame",
    "Gui.GameMenu.ExitGame.Text",
    "Gui.GameMenu.ExitGameButton",
    "Gui.GameMode.DeathMatch",
};

// Value-table labels that start so are text keys; the others are image names or plain values.
constexpr std::string_view kTextKeyPrefix = "Gui.";

// The text resource the tables' texts are shown in, in menus, the HUD and the match.
constexpr const char* kTextFontBundle = "bundles:/font.bdl";
constexpr const char* kTextFont = "Font";

// "\n" in a value is a line feed; every other backslash stays as it is.
std::string UnescapeTableText(std::string_view value)
{
    std::string text;
    text.reserve(value.size());
    for (size_t i = 0; i < value.size(); ++i) {
        // The bound on i + 1 leaves a backslash at the very end as it is. A backslash cannot be
        // escaped: two of them before an 'n' give one backslash and a line feed.
        if (value[i] == '\\' && i + 1 < value.size() && value[i + 1] == 'n') {
            text += '\n';
            ++i;
        } else {
            text += value[i];
        }
    }
    return text;
}

// The first fault of a text: a byte sequence that is no UTF-8 (overlong forms and surrogates
// included), or a control character other than line feed and tab (C0, DEL and C1).
bool CheckTableText(std::string_view text, std::string& reason)
{
    char where[96];
    for (size_t i = 0; i < text.size();) {
        const auto lead = static_cast<uint8_t>(text[i]);
        // The high bits of the first byte give the length of the sequence; 0 marks a byte that
        // cannot start one, such as a stray continuation byte (0x80 to 0xBF) or 0xF8 and above.
        const size_t n = lead < 0x80                ? 1
                         : (lead & 0xE0) == 0xC0 ? 2
                         : (lead & 0xF0) == 0xE0 ? 3
                         : (lead & 0xF8) == 0xF0 ? 4
                                                 : 0;
        // Keeps the payload bits of the first byte; each following byte adds six. E2 82 AC starts
        // as 2, becomes 0x82 and ends as 0x20AC.
        uint32_t uCode = n == 1 ? lead : n == 2 ? lead & 0x1Fu : n == 3 ? lead & 0x0Fu : lead & 0x07u;
        // The length is held against the end of the text first, so a sequence cut short is refused
        // before the loop reads past it.
        bool bValid = n != 0 && i + n <= text.size();
        for (size_t k = 1; bValid && k < n; ++k) {
            const auto next = static_cast<uint8_t>(text[i + k]);
            bValid = (next & 0xC0) == 0x80;
            uCode = (uCode << 6) | (next & 0x3Fu);
        }
        // The least code that needs each length, indexed by n, which refuses overlong forms: C0 AF
        // decodes to 0x2F, below the 0x80 that two bytes must reach. ED A0 80 passes that test as
        // 0xD800 and is refused as a surrogate.
        static constexpr uint32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
        bValid = bValid && uCode >= kLeast[n] && uCode <= 0x10FFFF && !(uCode >= 0xD800 && uCode <= 0xDFFF);
        if (!bValid) {
            std::snprintf(where, sizeof where, "the text is no UTF-8 at byte %zu", i);
            reason = where;
            return false;
        }
        // Judged on the decoded code, since a C1 control takes two bytes: C2 85 is U+0085. NUL is
        // refused here too, which matters because the texts are later passed on and walked as C
        // strings.
        const bool bControl = (uCode < 0x20 && uCode != '\n' && uCode != '\t') || (uCode >= 0x7F && uCode <= 0x9F);
        if (bControl) {
            std::snprintf(where, sizeof where, "the text holds the control character U+%04X at byte %zu", uCode, i);
            reason = where;
            return false;
        }
        i += n;
    }
    return true;
}

// Returns false whatever it is given, so that a caller can set the error and fail in one
// statement. The message reads "<source>(<line>): <key>: <reason>".
bool FailTextEntry(const Datum& node, const std::string& key, const std::string& reason, std::string& error)
{
    error = std::string(node.GetSource().CStr()) + "(" + std::to_string(node.GetLine()) + "): " + key + ": " + reason;
    return false;
}

void AddValueTableKeys(const ValueMapBase* pMap, std::set<std::string>& keys)
{
    if (!pMap) return;
    // The units are taken as a key whatever they start with; only the labels are sorted out by the
    // prefix.
    if (pMap->GetUnits()) keys.insert(pMap->GetUnits());
    for (uint32_t i = 0; i < pMap->GetNumEntries(); ++i)
        if (std::string_view(pMap->GetLabel(i)).starts_with(kTextKeyPrefix)) keys.insert(pMap->GetLabel(i));
}

void ReportTextTable(const char* pszName, const std::string& what)
{
    QelScript::ReportFailure("ContentCheck::TextTable : *** FAILURE ***\n\t...'%s' %s\n", pszName, what.c_str());
}

// Every character of every text has a glyph in the font the texts are shown in; line feeds and
// tabs lay the text out and need none.
void CheckTextGlyphs(const TextCompiledSource& source, const char* pszSource)
{
    const std::set<uint32_t> glyphs = ReadFontCodePoints(kTextFontBundle, kTextFont);
    // With no code points to compare against, every character would count as missing, so the check
    // is passed over.
    if (glyphs.empty()) return;
    const std::string file = std::filesystem::path(pszSource).filename().string();
    for (const TextSourceEntry& entry : source.entries) {
        for (const char* p = entry.text.c_str(); *p;) {
            uint32_t nBytes = 0;
            const uint32_t uCode = XRmUtf8::Decode(p, &nBytes);
            // Steps at least one byte, so the loop moves on even when the decoder reports no
            // length.
            p += nBytes ? nBytes : 1;
            if (uCode == '\n' || uCode == '\t' || glyphs.contains(uCode)) continue;
            char szCode[16];
            std::snprintf(szCode, sizeof szCode, "U+%04X", uCode);
            ReportTextTable(pszSource, file + "(" + std::to_string(entry.line) + "): the text of '" + entry.key +
                                           "' holds " + szCode + ", which the font " + kTextFont + " has no glyph for");
            // One report for each text is enough: the first character without a glyph ends its
            // walk.
            break;
        }
    }
}

// The menus, the HUD and the flows lay a line feed out as a space: a text that meant one as a
// break would run its lines together. A flow text starts a paragraph at "{Para}".
void CheckTextLineFeeds(const TextCompiledSource& source, const char* pszSource)
{
    const std::string file = std::filesystem::path(pszSource).filename().string();
    // The entries hold unescaped texts, so this finds a "\n" written in the source as well as a
    // real line feed. Such a text still compiles; only the check reports it.
    for (const TextSourceEntry& entry : source.entries)
        if (entry.text.find('\n') != std::string::npos)
            ReportTextTable(pszSource, file + "(" + std::to_string(entry.line) + "): the text of '" + entry.key +
                                           "' holds a line feed, which the game shows as a space: a flow text starts "
                                           "a paragraph at {Para}");
}

}  // namespace

// Stops at the first bad entry. The result is cleared at the start and its bytes are set only at
// the end, so after a failure it may hold the entries read so far but no table.
bool CompileTextSource(const QelScript::Datum& tree, std::endian order, TextCompiledSource& out, std::string& error)
{
    out = {};
    Gui::TextTableWriter writer(order);
    // Holds indices rather than pointers, because the entries vector may move its contents as it
    // grows.
    std::map<uint32_t, size_t> byId;  // the entry of each text id
    for (uint32_t i = 0; i < tree.GetCount(); ++i) {
        const Datum& node = *tree.GetAt(i);
        const std::string key(node.GetName().CStr(), node.GetName().GetLength());
        const uint32_t uId = Gui::Hash::Of(key.data(), key.size());
        if (key.empty()) return FailTextEntry(node, key, "an empty key names no text", error);
        if (Gui::Hash::IsEmpty(uId)) return FailTextEntry(node, key, "the key's text id stands for no text", error);
        if (node.GetCount() != 0) return FailTextEntry(node, key, "takes a text, not a block", error);
        const auto it = byId.find(uId);
        // The table is looked up by id alone, so two entries may not share one. The same key given
        // twice and two different keys with one hash get separate messages, since the first needs
        // an entry removed and the second a key renamed.
        if (it != byId.end()) {
            const TextSourceEntry& first = out.entries[it->second];
            const std::string line = " (line " + std::to_string(first.line) + ")";
            if (first.key == key) return FailTextEntry(node, key, "the key is given twice, first" + line, error);
            return FailTextEntry(node, key, "has the text id of the key '" + first.key + "'" + line +
                                                ": one of them must be renamed", error);
        }
        std::string text = UnescapeTableText({node.GetValue().CStr(), node.GetValue().GetLength()});
        std::string reason;
        // Counts bytes after unescaping, not characters: a "\n" counts as one and a euro sign as
        // three. The message spells the limit out, so it must be changed together with
        // kMaxTableTextBytes.
        if (text.size() > kMaxTableTextBytes)
            return FailTextEntry(node, key, "the text holds " + std::to_string(text.size()) + " bytes, more than 4,095",
                                 error);
        if (!CheckTableText(text, reason)) return FailTextEntry(node, key, reason, error);

        // Taken before the entry is appended, when the size is still the index the entry will get.
        byId[uId] = out.entries.size();
        // Must come before the next line, which moves the text away.
        writer.AddId(uId, text.c_str());
        out.entries.push_back({key, std::move(text), node.GetLine()});
    }
    out.bytes = writer.Write();
    return true;
}

// Compiles a source held in memory; the source name is handed to the parser along with the text.
// Unlike ProduceEnglishTextTables, it does not hold the wrapping entry to any name.
bool CompileTextSourceText(std::string_view text, const char* pszSourceName, std::endian order,
                           TextCompiledSource& out, std::string& error)
{
    const ContentSourceTree tree(text, pszSourceName);
    if (!tree.Get()) {
        error = tree.GetError();
        return false;
    }
    return CompileTextSource(*tree.Get(), order, out, error);
}

std::vector<std::string> RequiredTextKeys()
{
    // A set, because several sources may name the same key; the result is therefore sorted and
    // without duplicates.
    std::set<std::string> keys(std::begin(kTextKeysOfLaterCode), std::end(kTextKeysOfLaterCode));
    keys.insert(FeScrollUniformItem::kSquareBrushPrompt);
    keys.insert(FeScrollUniformItem::kCircleBrushPrompt);
    keys.insert(LoadingScreen::kTipsKey);
    keys.insert(LoadingScreen::kPcTipsKey);
    for (const std::string& key : RoundResults::RequiredTextKeys()) keys.insert(key);
    keys.insert(FeTeamButton::kMyTeamsKey);
    for (const std::string& key : UserStatRows::GetTextKeys()) keys.insert(key);
    for (const char* pszKey : {FeLoadSaveDialog::kLoadTitleKey, FeLoadSaveDialog::kSaveTitleKey, FeLoadSaveDialog::kPlaceholderKey})
        keys.insert(pszKey);
    // The match builder names alliances by team colour.
    for (uint32_t uColour = 1; uColour <= kTeamColourCount; ++uColour)
        keys.insert("Gui.Alliance" + std::to_string(uColour));

    // Each kind of mapping is looked up only between its Initialise and Shutdown. The keys are
    // copied into the set as strings, so they outlive the tables, but both mappings are shut down
    // when this returns.
    ButtonValueMapping::Initialise();
    for (uint32_t i = 0; i < kButtonValueCount; ++i)
        AddValueTableKeys(ButtonValueMapping::FindMapping(static_cast<eButtonValue>(i)), keys);
    ButtonValueMapping::Shutdown();
    SchemeValueMapping::Initialise();
    for (uint32_t i = 0; i < kSchemeValueCount; ++i)
        AddValueTableKeys(SchemeValueMapping::FindMapping(static_cast<eSchemeValue>(i)), keys);
    SchemeValueMapping::Shutdown();
    return {keys.begin(), keys.end()};
}

bool ProduceEnglishTextTables(const std::string& source, const std::string& folder, std::string& error,
                              std::vector<std::string>&)
{
    std::string text;
    if (!ReadContentFile(source, text)) {
        error = source + ": cannot be read";
        return false;
    }
    const ContentSourceTree tree(text, source.c_str());
    if (!tree.Get()) {
        error = tree.GetError();
        return false;
    }
    const std::string name = std::filesystem::path(source).stem().string();
    // The wrapping entry must bear the file's name without its last extension: a source
    // "Texts.txt" must wrap its texts in Texts. The comparison is exact, case included.
    if (std::strcmp(tree.Get()->GetName().CStr(), name.c_str()) != 0) {
        error = source + "(" + std::to_string(tree.Get()->GetLine()) + "): the texts must be wrapped in " + name;
        return false;
    }
    TextCompiledSource compiled;
    // The steps run in order and stop at the first failure, which leaves its reason in the error.
    // Both files get the same bytes, so the two tables cannot differ.
    return CompileTextSource(*tree.Get(), std::endian::little, compiled, error) &&
           WriteContentOutput(folder, "AllTextEng.bin", compiled.bytes, error) &&
           WriteContentOutput(folder, "AllTextUsa.bin", compiled.bytes, error);
}

void CheckTextTable(const char* pszName, const char* pszSource)
{
    std::string text, error;
    TextCompiledSource source;
    // The source is compiled again to have the expected texts at hand; without them nothing below
    // could be compared, so a failure ends the check.
    if (!ReadContentFile(pszSource, text) ||
        !CompileTextSourceText(text, pszSource, std::endian::little, source, error)) {
        ReportTextTable(pszSource, "does not compile: " + error);
        return;
    }
    // The text library is shared state: Init, Load and the lookups must run in this order, and
    // every path from here reaches Done.
    Gui::TextLibImpl::Init();
    Gui::TextLibImpl::Load(0, pszName);
    if (Gui::TextLibImpl::HasMainTable()) {
        for (const TextSourceEntry& entry : source.entries) {
            const char* pszText = Gui::TextLibImpl::LookupId(Gui::Hash::Of(entry.key.c_str()));
            // The null test comes first because a string cannot be compared with a null pointer.
            if (!pszText || entry.text != pszText)
                ReportTextTable(pszName, "does not give the text of '" + entry.key + "'");
        }
        // These keys come from code rather than from the source, so this finds a key that the
        // source never had.
        for (const std::string& key : RequiredTextKeys())
            if (!Gui::TextLibImpl::LookupId(Gui::Hash::Of(key.c_str())))
                ReportTextTable(pszName, "lacks the key '" + key + "', which the game's code names");
        // The how-to-play weapon page explains each weapon whose prompt the table names.
        constexpr std::string_view kPrompt = "Gui.WeaponPanel.", kPromptEnd = ".Prompt";
        for (const TextSourceEntry& entry : source.entries) {
            const std::string_view key = entry.key;
            // The length test must come first. In "Gui.WeaponPanel.Prompt" prefix and ending share
            // a dot, so both match although the key has 22 characters and the two together 23; the
            // length passed to substr below would wrap around. It also drops a key with an empty
            // weapon name.
            if (key.size() <= kPrompt.size() + kPromptEnd.size() || !key.starts_with(kPrompt) || !key.ends_with(kPromptEnd))
                continue;
            // Cuts out the weapon between prefix and ending: "Gui.WeaponPanel.Bazooka.Prompt" has
            // 30 characters, 30 - 16 - 7 leaves the 7 of "Bazooka", and the key looked up is
            // "Gui.HowToPlay.WeaponsBazooka".
            const std::string explanation =
                "Gui.HowToPlay.Weapons" + std::string(key.substr(kPrompt.size(), key.size() - kPrompt.size() - kPromptEnd.size()));
            if (!Gui::TextLibImpl::LookupId(Gui::Hash::Of(explanation.c_str())))
                ReportTextTable(pszName, "lacks the key '" + explanation + "', the how-to-play explanation of '" + entry.key + "'");
        }
    }
    Gui::TextLibImpl::Done();
    // The last two checks read the compiled source and not the loaded table, so they can run after
    // Done, and they run even when no main table was loaded.
    CheckTextGlyphs(source, pszSource);
    CheckTextLineFeeds(source, pszSource);
}
