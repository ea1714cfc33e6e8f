#include "Match/MatchOptions.h"

#include <string_view>

namespace {

// A decimal count in [0, uMax]; digits only.
bool ParseOptionCount(std::string_view text, uint32_t uMax, uint32_t& uValue)
{
    if (text.empty()) return false;
    uint64_t uCount = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return false;
        uCount = uCount * 10 + static_cast<uint64_t>(c - '0');
        if (uCount > uMax) return false;
    }
    uValue = static_cast<uint32_t>(uCount);
    return true;
}

}  // namespace

const char* MatchUsage()
{
    return "usage: salvo_match [--run <folder>] [--explosions] [--check-replay] [--idle-passes <n>]\n"
           "                   [--max-game-minutes <n>] [--unbind <channel>] [--corrupt-replay] <script.match>\n";
}

bool ParseMatchOptions(int argc, const char* const* argv, MatchOptions& options, std::string& error)
{
    int i = 1;
    // The value of an option that takes one; false (with the reason) when it is missing.
    const auto value = [&](std::string_view option, std::string& out) {
        if (i + 1 >= argc) {
            error = std::string(option) + " needs a value";
            return false;
        }
        out = argv[++i];
        return true;
    };
    for (; i < argc; ++i) {
        const std::string_view word = argv[i];
        std::string text;
        if (word == "--explosions") {
            options.explosions = true;
        } else if (word == "--check-replay") {
            options.checkReplay = true;
        } else if (word == "--corrupt-replay") {
            options.corruptReplay = true;
        } else if (word == "--run") {
            if (!value(word, options.runFolder)) return false;
        } else if (word == "--unbind") {
            if (!value(word, text)) return false;
            options.unbind.push_back(text);
        } else if (word == "--idle-passes") {
            if (!value(word, text)) return false;
            if (!ParseOptionCount(text, MatchOptions::kMaxIdlePasses, options.idlePasses)) {
                error = "--idle-passes takes 0 to 100000";
                return false;
            }
        } else if (word == "--max-game-minutes") {
            if (!value(word, text)) return false;
            if (!ParseOptionCount(text, MatchOptions::kMaxGameMinutesLimit, options.maxGameMinutes) ||
                options.maxGameMinutes == 0) {
                error = "--max-game-minutes takes 1 to 10000";
                return false;
            }
        } else if (word.starts_with("--")) {
            error = "unknown option " + std::string(word);
            return false;
        } else {
            break;
        }
    }
    if (i + 1 != argc) {
        error = i == argc ? "no script given" : "one script only";
        return false;
    }
    options.script = argv[i];
    return true;
}
