// Text tables of any bytes, as replaced language files would be: the first half of the input is
// parsed as the main table, the second half as an additional table. Every id of an accepted
// table, and a few keys, are looked up; every string answered ends inside a loaded table.

#include "Grubs/Gui/GuiByteOrder.h"
#include "Grubs/Gui/GuiText.h"
#include "Grubs/Gui/GuiTextLibImpl.h"
#include "Grubs/Gui/GuiTextTableWriter.h"

#include "XBase/fuzz/FuzzSupport.h"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace {

std::string GuiTextFuzzTable(std::endian order, int nStrings)
{
    Gui::TextTableWriter writer(order);
    for (int i = 0; i < nStrings; ++i)
        writer.Add(("Gui.Key" + std::to_string(i)).c_str(), i % 3 ? ("Text #NAME# " + std::to_string(i)).c_str() : "");
    return writer.Write();
}

// Two tables as halves of one input: the shorter is padded, which its parse ignores.
std::string GuiTextFuzzPair(const std::string& main, const std::string& additional)
{
    const size_t nHalf = main.size() > additional.size() ? main.size() : additional.size();
    return main + std::string(nHalf - main.size(), '\0') + additional + std::string(nHalf - additional.size(), '\0');
}

void GuiTextRequireInside(const char* pString)
{
    QelFuzzRequire(Gui::TextLibImpl::IsInsideTable(pString), "a string starts inside a table");
    QelFuzzRequire(Gui::TextLibImpl::IsInsideTable(pString + std::strlen(pString)), "a string ends inside a table");
}

// Looks up every id of a table the library accepted, read from the input on its own terms.
void GuiTextLookUpEveryId(const uint8_t* pFile)
{
    const bool bSwap = Gui::MarkerSaysSwap(pFile);
    const uint8_t* pBody = pFile + 8;
    const uint32_t nCount = Gui::LoadU32(pBody, bSwap);
    const uint8_t* pTable = pBody + Gui::LoadU32(pBody + 4, bSwap);
    for (uint32_t i = 0; i < nCount; ++i) {
        const uint32_t uId = Gui::LoadU32(pTable + 8 * i, bSwap);
        if (const char* pString = Gui::TextLibImpl::LookupId(uId)) GuiTextRequireInside(pString);
        Gui::Text text;
        if (text.SetFromIdReplace(uId, "NAME", "Bo") && Gui::Text::IsStatic(text.GetChars()))
            GuiTextRequireInside(text.GetChars());
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    QelFuzzSilenceChecks();
    QelFuzzWriteSeed("native-swapped", GuiTextFuzzPair(GuiTextFuzzTable(std::endian::little, 7),
                                                        GuiTextFuzzTable(std::endian::big, 4)));
    QelFuzzWriteSeed("swapped-native", GuiTextFuzzPair(GuiTextFuzzTable(std::endian::big, 3),
                                                        GuiTextFuzzTable(std::endian::little, 9)));
    QelFuzzWriteSeed("empty", GuiTextFuzzPair(GuiTextFuzzTable(std::endian::little, 0),
                                               GuiTextFuzzTable(std::endian::little, 0)));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    Gui::TextLibImpl::Init();
    const size_t nHalf = nSize / 2;
    const bool bMain = Gui::TextLibImpl::ParseMain(0, pData, nHalf);
    const bool bAdditional = Gui::TextLibImpl::ParseAdditional(0, pData + nHalf, nSize - nHalf);
    QelFuzzRequire(bMain == Gui::TextLibImpl::HasMainTable(), "a main table is there when it was accepted");
    if (bMain) GuiTextLookUpEveryId(pData);
    if (bAdditional) GuiTextLookUpEveryId(pData + nHalf);
    for (const char* pszKey : {"Gui.Key0", "Gui.Key1", "Gui.Key5", "Gui.Missing"}) {
        const char* pString = Gui::TextLibImpl::Lookup(pszKey);
        if (pString != pszKey) GuiTextRequireInside(pString);
    }
    Gui::TextLibImpl::Done();
    return 0;
}
