#pragma once
// The text the driver compiles for a program: the program's own "#version" line, one #define per
// "-DNAME[=VALUE]" argument (the last value of a repeated name wins), the stage's define, the
// sizes of the arrays sized before the compile, and a #line that keeps the driver's line numbers
// those of the original text. Knows nothing of GL, so it can be driven with any input.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace port::cg {

enum class ProgramStage
{
    kVertex,
    kFragment,
};

inline constexpr size_t kMaxProgramTextBytes = 1024 * 1024;

// NAME and VALUE of a well-formed "-D" argument: NAME an identifier, VALUE free of control
// characters ("-DNAME" has the value "1"). Anything else answers nothing.
std::optional<std::pair<std::string, std::string>> ParseDefineArgument(std::string_view argument);

struct ProgramTextResult
{
    std::string text;   // the final text, when error is empty
    std::string error;  // why there is none
};

// ppszArgs is null-terminated and may be null. arraySizes holds (parameter name, size).
ProgramTextResult BuildProgramText(std::string_view source, ProgramStage stage, const char* const* ppszArgs,
                                   const std::vector<std::pair<std::string, int>>& arraySizes);

}  // namespace port::cg
