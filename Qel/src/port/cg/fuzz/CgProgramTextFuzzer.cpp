// The final program text from any source and arguments: never more than the defines, the stage
// and the #line between the version line and the rest, whatever the arguments hold.
//
// Input: one byte picks the stage; then up to four arguments, each ended by a zero byte; the
// rest is the source.

#include "port/cg/CgProgramText.h"

#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t size)
{
    if (size == 0) return 0;
    std::string_view input(reinterpret_cast<const char*>(pData), size);
    const auto stage = (input[0] & 1) ? port::cg::ProgramStage::kFragment : port::cg::ProgramStage::kVertex;
    input.remove_prefix(1);

    std::vector<std::string> args;
    for (int i = 0; i < 4; ++i) {
        const size_t end = input.find('\0');
        if (end == std::string_view::npos) break;
        args.emplace_back(input.substr(0, end));
        input.remove_prefix(end + 1);
    }
    std::vector<const char*> argv;
    for (const std::string& arg : args) argv.push_back(arg.c_str());
    argv.push_back(nullptr);

    const auto result = port::cg::BuildProgramText(input, stage, argv.data(), {{"skinMatrixs", 24}});
    if (!result.error.empty()) {
        if (!result.text.empty()) std::abort();
        return 0;
    }
    if (result.text.rfind("#version", 0) != 0) std::abort();
    // Every line between the version line and #line is a define the builder wrote.
    size_t lineStart = result.text.find('\n') + 1;
    while (result.text.compare(lineStart, 6, "#line ") != 0) {
        if (result.text.compare(lineStart, 8, "#define ") != 0) std::abort();
        const size_t lineEnd = result.text.find('\n', lineStart);
        if (lineEnd == std::string::npos) std::abort();
        lineStart = lineEnd + 1;
    }
    return 0;
}
