#pragma once
// Texts for the flow layout's tests and benchmarks: the shipped language table's texts, ordinary
// texts made from a seed (words of everyday lengths, punctuation, the styles and items of the flow
// test GUI file), and the longest table text of one kind of short word.

#include "QelScript/Datum.h"

#include <cstdint>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace GuiTest {

// Every text of the shipped English table.
inline std::vector<std::string> ShippedFlowTexts(const std::string& contentDir)
{
    std::ifstream in(contentDir + "/data/language/AllTextEng.txt");
    std::stringstream file;
    file << in.rdbuf();
    const std::string text = file.str();
    std::vector<std::string> texts;
    const QelPtr<QelScript::Datum> pTable =
        QelScript::Datum::Parse(text.c_str(), static_cast<uint32_t>(text.size()), "AllTextEng.txt");
    if (!pTable) return texts;
    for (uint32_t i = 0; i < pTable->GetCount(); ++i) texts.push_back(pTable->GetAt(i)->GetValue().CStr());
    return texts;
}

// A text of about Bytes bytes from the seed, as help pages and credits are written.
inline std::string OrdinaryFlowText(uint32_t Seed, size_t Bytes)
{
    static const char* const kTags[] = {"{Para}", "{Page}", "{font Big}", "{font StdFont}", "{item Button}",
                                        "{Para Left}", "{Para Just}", "{Page TopPage}", "{Page Fill}"};
    std::mt19937 Random(Seed);
    std::string Text = Random() % 4 == 0 ? "{icon tl Badge}" : "";
    while (Text.size() < Bytes) {
        const uint32_t Pick = Random() % 100;
        if (Pick < 3) {
            Text += kTags[Random() % (sizeof(kTags) / sizeof(kTags[0]))];
            continue;
        }
        // One draw a statement: the order of an expression's operands is the compiler's.
        const uint32_t Short = Random() % 6;
        const uint32_t Length = 1 + Short + Random() % 7;
        for (uint32_t i = 0; i < Length; ++i) Text += static_cast<char>('a' + Random() % 26);
        if (Pick >= 90) Text += ",.;!?"[Random() % 5];
        Text += ' ';
    }
    return Text;
}

// The longest text a table holds (4,095 bytes) of words of Letters letters, one space apart.
inline std::string ShortWordFlowText(uint32_t Letters)
{
    std::string Text;
    while (Text.size() + Letters + 1 <= 4095) Text += std::string(Letters, 'a' + static_cast<char>(Text.size() % 26)) + ' ';
    return Text;
}

}  // namespace GuiTest
