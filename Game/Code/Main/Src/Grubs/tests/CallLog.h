#pragma once
// The one call log that the game library's test doubles and recorders write to. Fixtures clear it.

#include <string>
#include <utility>
#include <vector>

namespace GrubsTest {

inline std::vector<std::string>& CallLog()
{
    static std::vector<std::string> s_log;
    return s_log;
}

inline void LogCall(std::string entry)
{
    CallLog().push_back(std::move(entry));
}

}  // namespace GrubsTest
