// Match scripts of any bytes, as a script file reaches salvo_match. A refused script names a line
// of the text (or 0, the file) and a reason; an accepted one, printed back by the writer, reads
// again as the same statements. Seeds: the hostile scripts in corpus/MatchScriptFuzzer and the
// shipped scripts with the byte-level cases (make-seeds).

#include "Match/MatchScriptReader.h"
#include "Match/MatchScriptWriter.h"

#include "XBase/fuzz/FuzzSupport.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    QelFuzzSilenceChecks();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    const std::string_view text(reinterpret_cast<const char*>(pData), nSize);
    MatchScript script;
    MatchScriptError error;
    if (!MatchScriptReader::Read(text, script, error)) {
        const auto nLines = static_cast<uint32_t>(std::count(text.begin(), text.end(), '\n'));
        QelFuzzRequire(!error.reason.empty(), "a refused script says why");
        QelFuzzRequire(error.line <= nLines + 2, "a refusal names a line of the script or its end");
        return 0;
    }
    MatchScript reread;
    QelFuzzRequire(MatchScriptReader::Read(MatchScriptWriter::Write(script), reread, error), "the printed script reads back");
    QelFuzzRequire(reread == script, "the printed script gives the same statements");
    return 0;
}
