// Text sources of any bytes, as a modder's replacement of data/language/AllTextEng.txt reaches the
// content build. A source the compiler refuses says why; one it accepts gives, in both byte
// orders, a table that the GUI's text library loads, in which every key looks up to its text, and
// every text keeps the table's limits. Seeds: readable sources in corpus/TextSourceFuzzer and the
// shipped source (make-seeds).

#include "Content/ContentSourceFile.h"
#include "Content/TextContent.h"

#include "Grubs/Gui/GuiHash.h"
#include "Grubs/Gui/GuiTextLibImpl.h"

#include "QelScript/QelScript.h"
#include "XBase/fuzz/FuzzSupport.h"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace {

void CheckCompiledTextSource(const QelScript::Datum& tree, std::endian order)
{
    TextCompiledSource compiled;
    std::string error;
    if (!CompileTextSource(tree, order, compiled, error)) {
        QelFuzzRequire(!error.empty(), "a refused source says why");
        return;
    }
    Gui::TextLibImpl::Init();
    const auto* pBytes = reinterpret_cast<const uint8_t*>(compiled.bytes.data());
    QelFuzzRequire(Gui::TextLibImpl::ParseMain(0, pBytes, compiled.bytes.size()), "the GUI loads an accepted table");
    for (const TextSourceEntry& entry : compiled.entries) {
        QelFuzzRequire(entry.text.size() <= kMaxTableTextBytes, "no text is longer than the GUI's buffers take");
        const char* pszText = Gui::TextLibImpl::LookupId(Gui::Hash::Of(entry.key.data(), entry.key.size()));
        QelFuzzRequire(pszText && entry.text == pszText, "every key looks up to its text");
    }
    Gui::TextLibImpl::Done();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    QelFuzzSilenceChecks();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    {
        const ContentSourceTree tree(std::string_view(reinterpret_cast<const char*>(pData), nSize), "Fuzz.txt");
        if (tree.Get()) {
            CheckCompiledTextSource(*tree.Get(), std::endian::little);
            CheckCompiledTextSource(*tree.Get(), std::endian::big);
        }
    }
    QelScript::ClearFailures();
    return 0;
}
