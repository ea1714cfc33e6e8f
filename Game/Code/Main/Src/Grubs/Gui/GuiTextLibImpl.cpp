/*
 * Keeps the loaded string tables in one module state and answers ids and keys from them, the main
 * table first. Loading from a path and parsing from bytes end in the same parser, which builds a
 * table on the side and hands it over once the whole of it has passed. Installing a main table
 * moves the old one and the additional tables to the retired list, so additional tables must be
 * loaded after their main table. Lookups return pointers into the heap bodies, whose addresses do
 * not change when the owning structs move between lists.
 */
#include "Grubs/Gui/GuiTextLibImpl.h"

#include "Grubs/Gui/GuiFileBytes.h"
#include "Grubs/Gui/GuiHash.h"
#include "Grubs/Gui/GuiIdTable.h"

#include "XBase/QelAssert.h"

#include <cstring>
#include <memory>
#include <vector>

namespace {

// Header: marker and body size.
constexpr size_t kGuiTextHeaderSize = 8;

struct GuiTextTable
{
    std::unique_ptr<uint8_t[]> Body;
    uint32_t Size = 0;
    Gui::IdTable Table;

    bool Contains(const char* p) const
    {
        const char* pStart = reinterpret_cast<const char*>(Body.get());
        // Both ends are excluded: with Size 100, offsets 1 to 99 are inside. Leaving out offset 0
        // loses no text, since the parser accepts no string below offset 8.
        return Body && p > pStart && p < pStart + Size;
    }

    const char* Find(uint32_t Id) const
    {
        const int64_t i = Table.Find(Id);
        return i < 0 ? nullptr : reinterpret_cast<const char*>(Body.get()) + Table.GetOffset(static_cast<uint32_t>(i));
    }
};

struct GuiTextLibState
{
    int32_t g_Lang = 0;
    GuiTextTable Main;  // no body: no main table
    bool bSwap = false;
    std::vector<GuiTextTable> Additional;
    // Replaced tables, kept so that texts taken from them stay valid until Done.
    std::vector<GuiTextTable> Retired;
};

// Never destroyed: texts held by statics may still ask whether they are static at exit.
GuiTextLibState& GuiTextLib()
{
    static GuiTextLibState* const s_pState = new GuiTextLibState;
    return *s_pState;
}

void GuiRetireMainTable()
{
    GuiTextLibState& lib = GuiTextLib();
    if (lib.Main.Body) lib.Retired.push_back(std::move(lib.Main));
    // Moving a table out empties Body but leaves its plain Size behind, so a fresh table is
    // assigned to reset all the fields together.
    lib.Main = GuiTextTable();
    lib.bSwap = false;
}

// Checks and takes a whole file: its header, its body and the table of its body. Strings must
// start behind the count and the table offset (inside the static range) and end inside the body.
bool GuiParseTextTable(const uint8_t* pBytes, size_t nSize, GuiTextTable& table, bool& bSwap)
{
    // The size test must come first: the marker and body size are read from these 8 bytes, and the
    // subtraction below would wrap for a shorter file.
    if (!pBytes || nSize < kGuiTextHeaderSize) return false;
    bSwap = Gui::MarkerSaysSwap(pBytes);
    const uint32_t nBody = Gui::LoadU32(pBytes + 4, bSwap);
    // Bytes behind the body are tolerated: a 30-byte file may declare a body of up to 22, and 23
    // is refused.
    if (nBody > nSize - kGuiTextHeaderSize) return false;

    GuiTextTable parsed;
    parsed.Size = nBody;
    parsed.Body = std::make_unique<uint8_t[]>(nBody ? nBody : 1);
    // The body is copied, so the caller may free its buffer as soon as the parse returns.
    if (nBody) std::memcpy(parsed.Body.get(), pBytes + kGuiTextHeaderSize, nBody);

    if (!parsed.Table.Convert(parsed.Body.get(), nBody, bSwap)) return false;
    // Every string starting at or before the last NUL ends inside the body.
    int64_t nLastNul = static_cast<int64_t>(nBody) - 1;
    while (nLastNul >= 0 && parsed.Body[nLastNul] != 0) --nLastNul;
    // If the last NUL of a 30-byte body is at 27, offset 27 is accepted as an empty string and 28
    // is refused, because its text would run past the end. Without a NUL the limit is -1 and no
    // offset passes; the comparison is made in 64 signed bits, so -1 does not turn into a large
    // number.
    const auto bStringFits = [nLastNul](uint32_t uOffset) { return uOffset >= 8 && uOffset <= nLastNul; };
    if (!parsed.Table.AllTargetsFit(bStringFits)) return false;
    table = std::move(parsed);
    return true;
}

bool GuiAddAdditionalTable(const uint8_t* pBytes, size_t nSize)
{
    GuiTextTable table;
    bool bSwap = false;
    if (!GuiParseTextTable(pBytes, nSize, table, bSwap)) {
        QelAssertFailed(__FILE__, __LINE__, "the text table is damaged");
        return false;
    }
    GuiTextLib().Additional.push_back(std::move(table));
    return true;
}

void GuiCheckAdditionalLanguage(int32_t Language)
{
    if (!(GuiTextLib().g_Lang == Language)) QelAssertFailed(__FILE__, __LINE__, "g_Lang==Language");
}

}  // namespace

namespace Gui {

void TextLibImpl::Init()
{
    Done();
}

void TextLibImpl::Done()
{
    // Replacing the state frees the bodies, so string pointers handed out earlier dangle from here
    // on. The language goes back to 0.
    GuiTextLib() = GuiTextLibState();
}

void TextLibImpl::Load(int32_t Language, const char* pszPath)
{
    GuiTextLib().g_Lang = Language;
    // The old table goes before the file is read, so a failed read cannot leave texts of the
    // previous language in use. ParseMain retires again, which then finds no body and adds
    // nothing.
    GuiRetireMainTable();
    std::vector<uint8_t> bytes;
    const HRESULT Result = ReadFileBytes(pszPath, bytes);
    if (!XSUCCEEDED(Result)) {
        QelAssertFailed(__FILE__, __LINE__, "XSUCCEEDED(Result)");
        return;
    }
    ParseMain(Language, bytes.data(), bytes.size());
}

void TextLibImpl::LoadAdditional(int32_t Language, const char* pszPath)
{
    GuiCheckAdditionalLanguage(Language);
    std::vector<uint8_t> bytes;
    const HRESULT result = ReadFileBytes(pszPath, bytes);
    if (!XSUCCEEDED(result)) {
        QelAssertFailed(__FILE__, __LINE__, "XSUCCEEDED(result)");
        return;
    }
    GuiAddAdditionalTable(bytes.data(), bytes.size());
}

bool TextLibImpl::ParseMain(int32_t Language, const uint8_t* pBytes, size_t nSize)
{
    GuiTextLibState& lib = GuiTextLib();
    // Language and retirement come before the check: after a refused file the new language is
    // current without a main table, and Lookup answers with the keys themselves.
    lib.g_Lang = Language;
    GuiRetireMainTable();
    GuiTextTable table;
    bool bSwap = false;
    if (!GuiParseTextTable(pBytes, nSize, table, bSwap)) {
        QelAssertFailed(__FILE__, __LINE__, "the text table is damaged");
        return false;
    }
    // The additional tables belonged to the previous language.
    for (GuiTextTable& additional : lib.Additional) lib.Retired.push_back(std::move(additional));
    lib.Additional.clear();
    lib.Main = std::move(table);
    lib.bSwap = bSwap;
    return true;
}

bool TextLibImpl::ParseAdditional(int32_t Language, const uint8_t* pBytes, size_t nSize)
{
    GuiCheckAdditionalLanguage(Language);
    return GuiAddAdditionalTable(pBytes, nSize);
}

TextLibImpl::Entry TextLibImpl::FindEntry(uint32_t Id)
{
    const GuiTextLibState& lib = GuiTextLib();
    // This also hides additional tables that are still listed after a main file was refused, as
    // they are moved out only when a new main table is accepted.
    if (lib.Main.Table.GetCount() == 0) return {};
    if (const char* p = lib.Main.Find(Id)) return {Id, p};
    for (const GuiTextTable& table : lib.Additional)
        if (const char* p = table.Find(Id)) return {Id, p};
    return {};
}

const char* TextLibImpl::LookupId(uint32_t Id)
{
    return FindEntry(Id).String;
}

const char* TextLibImpl::Lookup(const char* pszKey)
{
    if (!HasMainTable()) return pszKey;
    const char* p = LookupId(Hash::Of(pszKey));
    // The fallback is the caller's own pointer, so such a result lives no longer than the key
    // passed in.
    return p ? p : pszKey;
}

const char* TextLibImpl::GetLanguageCode(int32_t Index)
{
    static const char* const s_codes[kNumLanguages] = {"ENG", "USA", "CZE", "FRA", "GER",
                                                       "ITA", "JAP", "POL", "RUS", "SPA"};
    return Index >= 0 && Index < kNumLanguages ? s_codes[Index] : nullptr;
}

int32_t TextLibImpl::GetLanguage()
{
    return GuiTextLib().g_Lang;
}

bool TextLibImpl::HasMainTable()
{
    return GuiTextLib().Main.Body != nullptr;
}

bool TextLibImpl::IsByteSwapped()
{
    return GuiTextLib().bSwap;
}

bool TextLibImpl::IsInsideTable(const char* p)
{
    const GuiTextLibState& lib = GuiTextLib();
    if (lib.Main.Contains(p)) return true;
    for (const GuiTextTable& table : lib.Additional)
        if (table.Contains(p)) return true;
    // Retired tables count here although FindEntry no longer searches them: a text fetched before
    // a language change must still be recognised as static.
    for (const GuiTextTable& table : lib.Retired)
        if (table.Contains(p)) return true;
    return false;
}

}  // namespace Gui
