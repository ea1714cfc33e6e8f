// GUI sources of any bytes, as a modder's replacement of data/FrontEnd.gui.txt reaches the content
// build. A source the compiler refuses says why; one it accepts gives, in both byte orders, a file
// that the GUI's data library loads, whose every record opens and reads to its end, within the
// record, as its class reads it (a Raw record only stays within itself). Seeds: readable sources in corpus/GuiSourceFuzzer and the shipped
// source (make-seeds).

#include "Content/ContentSourceFile.h"
#include "Content/GuiContent.h"

#include "Grubs/Gui/GuiData.h"
#include "Grubs/Gui/GuiDataLibImpl.h"

#include "QelScript/QelScript.h"
#include "XBase/fuzz/FuzzSupport.h"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace {

void CheckCompiledGuiSource(const QelScript::Datum& tree, std::endian order)
{
    GuiCompiledSource compiled;
    std::string error;
    if (!CompileGuiSource(tree, order, compiled, error)) {
        QelFuzzRequire(!error.empty(), "a refused source says why");
        return;
    }
    Gui::DataLibImpl::Init();
    const auto* pBytes = reinterpret_cast<const uint8_t*>(compiled.bytes.data());
    QelFuzzRequire(Gui::DataLibImpl::Parse(pBytes, compiled.bytes.size()), "the GUI loads an accepted source's file");
    QelFuzzRequire(Gui::DataLibImpl::GetRecordCount() == compiled.records.size(), "the file holds every record");
    for (const GuiSourceRecord& record : compiled.records) {
        Gui::DataCursor cursor;
        QelFuzzRequire(Gui::DataLibImpl::Open(cursor, record.id), "every record opens");
        const uint8_t* pEnd = cursor.m_Data + cursor.m_Size;
        const bool bRead = ReadGuiRecord(cursor, record, error);
        QelFuzzRequire(cursor.m_Data + cursor.m_Size == pEnd, "no read leaves the record");
        // Raw records are written as they stand, whatever class their first value names.
        if (record.type == "Raw") continue;
        QelFuzzRequire(bRead, "every record reads as its class reads it");
        QelFuzzRequire(cursor.m_Size == 0, "the read ends at the record's end");
    }
    Gui::DataLibImpl::Done();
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
        const ContentSourceTree tree(std::string_view(reinterpret_cast<const char*>(pData), nSize), "Fuzz.gui.txt");
        if (tree.Get()) {
            CheckCompiledGuiSource(*tree.Get(), std::endian::little);
            CheckCompiledGuiSource(*tree.Get(), std::endian::big);
        }
    }
    QelScript::ClearFailures();
    return 0;
}
