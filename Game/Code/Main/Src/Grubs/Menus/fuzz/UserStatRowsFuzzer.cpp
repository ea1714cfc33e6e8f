// Player statistics documents as the server might send them, from any text: a configuration tree
// whose "PlayerStats", "LevelStats" and "WeaponStats" children are read as the three documents
// (entries of any children, names and values), then the rows of both views are built. Every
// value shown is a decimal of at most 8 digits, a percentage, a time or a text the rows name
// (a label or value key, "--", or empty), and no query answer leaves 32 bits.
// Seeds: readable trees in fuzz/corpus/UserStatRowsFuzzer/.

#include "Grubs/Menus/UserStatRows.h"

#include "QelScript/Datum.h"

#include "XBase/fuzz/FuzzSupport.h"

#include <cctype>
#include <cstddef>
#include <cstdint>
#include <string>

namespace {

using QelScript::Datum;

constexpr size_t kMaxTreeText = 64 * 1024;

bool IsShownNumber(const std::string& text)
{
    size_t uDigits = 0;
    for (const char c : text) {
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
        ++uDigits;
    }
    return uDigits >= 1 && uDigits <= 10;
}

// A value of a row: a count, a "%d%%" share, a "won/total" count, a time "..m ..s ", or a text.
bool IsShownValue(const StatRow& row)
{
    const std::string& v = row.value;
    if (v.empty() || v == "--" || IsShownNumber(v)) return true;
    if (v.back() == '%' && IsShownNumber(v.substr(0, v.size() - 1))) return true;
    if (const size_t uSlash = v.find('/'); uSlash != std::string::npos)
        return IsShownNumber(v.substr(0, uSlash)) && IsShownNumber(v.substr(uSlash + 1));
    if (v.size() >= 7 && v.compare(v.size() - 2, 2, "s ") == 0 && v.find("m ") != std::string::npos) return true;
    // Texts of the rows' own keys: without a text table a key stands for its text.
    return v.rfind("Gui.", 0) == 0 && v.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789._") == std::string::npos;
}

void CheckRows(const UserStatRows& rows)
{
    for (const auto* pList : {&rows.GetGeneralRows(), &rows.GetGameRows()})
        for (const StatRow& row : *pList) {
            QelFuzzRequire(!row.label.empty(), "every row has its label");
            QelFuzzRequire(IsShownValue(row), "every value is a number, a share, a time or a known text");
        }
    for (int32_t e = 0; e < static_cast<int32_t>(kEquip_Max); ++e)
        for (const int32_t nCounter : rows.GetWeaponCounters(e))
            QelFuzzRequire(UserStatRows::FormatStatValue(nCounter).size() <= 8, "a weapon page value has at most 8 digits");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* pArgc, char*** pArgv)
{
    QelFuzzLimitMemory(pArgc, pArgv, 1);
    Datum::AddPoolRef();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t uSize)
{
    if (uSize > kMaxTreeText) return 0;
    const QelPtr<Datum> pTree = Datum::Parse(reinterpret_cast<const char*>(pData), static_cast<uint32_t>(uSize), "stats");
    if (!pTree) return 0;
    const Datum* pPlayer = pTree->FindNext("PlayerStats");
    for (const int32_t nView : {UserStatRows::kView_Crew, UserStatRows::kView_Player}) {
        UserStatRows rows;
        rows.BuildGeneralRows(nView, pPlayer);
        rows.BuildGameRows(nView, pPlayer);
        if (nView == UserStatRows::kView_Player) rows.BuildLevelRows(pTree);
        rows.BuildWeaponRows(nView, pTree);
        CheckRows(rows);
    }
    return 0;
}
