// Any bytes as the name list (the text table keeps them up to the first NUL): no commas, only
// commas, empty names, a megabyte. The list is shuffled from a seed the input's first bytes give,
// then dealt three rounds: every name dealt starts inside the generator's copy of the text, one
// round is a permutation of the list, and the next rounds repeat it.

#include "Grubs/Creatures/GrubNameGenerator.h"

#include "Grubs/Gui/GuiTextLibImpl.h"
#include "Grubs/Gui/GuiTextTableWriter.h"

#include "XBase/fuzz/FuzzSupport.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <set>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    QelFuzzSilenceChecks();
    QelFuzzWriteSeed("names", std::string("\x07\0\0\0Pip,Nudge,Burrow, Clod ,,Wedge,", 35));
    QelFuzzWriteSeed("commas", std::string("\x01\0\0\0,,,,,,", 10));
    QelFuzzWriteSeed("one", std::string("\x02\0\0\0Solo", 8));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t uSize)
{
    if (uSize > (1u << 20) + 4) return 0;
    uint32_t uSeed = 0;
    const size_t uSeedBytes = uSize < 4 ? uSize : 4;
    std::memcpy(&uSeed, pData, uSeedBytes);
    const std::string names(reinterpret_cast<const char*>(pData) + uSeedBytes, uSize - uSeedBytes);

    Gui::TextTableWriter writer;
    writer.Add("Gui.RandomGrubNames", names.c_str());
    const std::string table = writer.Write();
    Gui::TextLibImpl::Init();
    Gui::TextLibImpl::ParseMain(0, reinterpret_cast<const uint8_t*>(table.data()), table.size());

    GrubNameGenerator generator;
    generator.InitialiseSeeded(uSeed);
    const uint32_t uCount = generator.GetCount();
    const char* pszText = generator.GetAllNames();
    const size_t uTextSize = generator.GetAllNamesSize();
    const size_t uLength = std::strlen(names.c_str());
    QelFuzzRequire(uTextSize == uLength + 1, "the copy is the text and its NUL");
    size_t uCommas = 0;
    for (size_t i = 0; i < uLength; ++i) uCommas += names[i] == ',';
    QelFuzzRequire(uCount == uCommas + 1, "one name more than commas");

    std::set<const char*> starts;
    for (uint32_t i = 0; i < uCount; ++i) {
        const char* pszName = generator.GetShuffledName(i);
        QelFuzzRequire(pszName >= pszText && pszName < pszText + uTextSize, "a name lies inside the copy");
        QelFuzzRequire(pszName + std::strlen(pszName) < pszText + uTextSize, "a name ends inside the copy");
        starts.insert(pszName);
    }
    QelFuzzRequire(starts.size() == uCount, "the order is a permutation");
    QelFuzzRequire(generator.GetShuffledName(uCount) == nullptr, "nothing past the count");

    std::vector<std::string> first;
    for (uint32_t round = 0; round < 3; ++round) {
        for (uint32_t i = 0; i < uCount; ++i) {
            const XString name = generator.GetNextName();
            if (round == 0) first.emplace_back(name.CStr());
            else QelFuzzRequire(first[i] == name.CStr(), "every round deals the same order");
        }
    }
    Gui::TextLibImpl::Done();
    return 0;
}
