/*
 * Turns the words of the command line into a MatchOptions, or into one reason for refusing them.
 * ParseMatchOptions walks the words up to the script's name, handing numbers, sizes and frame
 * positions to small parsers that check their ranges. It then makes the output and input paths
 * absolute, and last lets CheckRenderOptions judge options that depend on each other. One rule
 * needs the script itself, so MatchFramesNeedPasses answers it later, once RunMatchTool has read
 * the script.
 */
#include "Match/MatchOptions.h"

#include <filesystem>
#include <string_view>

namespace {

// A decimal count in [0, uMax]; digits only.
bool ParseOptionCount(std::string_view text, uint32_t uMax, uint32_t& uValue)
{
    if (text.empty()) return false;
    // Wider than the result so that the step past the limit cannot wrap: the count is at most uMax
    // before each digit, and ten times a 32-bit value plus 9 fits easily.
    uint64_t uCount = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return false;
        uCount = uCount * 10 + static_cast<uint64_t>(c - '0');
        // Checked at each digit, so a very long number stops early: with a limit of 4096, "5000"
        // goes 5, 50, 500, 5000 and is refused at the last. Leading zeros pass: "007" is 7.
        if (uCount > uMax) return false;
    }
    // Written only on success; a refused text leaves the caller's value as it was.
    uValue = static_cast<uint32_t>(uCount);
    return true;
}

// "<width>x<height>", each side in [kMinSide, kMaxSide].
bool ParseSize(std::string_view text, uint32_t& uWidth, uint32_t& uHeight)
{
    // The first 'x' splits the text. A second one stays in the height's part and fails there as a
    // non-digit, and "x720" fails on its empty width.
    const size_t x = text.find('x');
    if (x == std::string_view::npos) return false;
    // The upper bound is checked while parsing, the lower one only after both sides are read, so a
    // refused size can still have changed the width or height.
    return ParseOptionCount(text.substr(0, x), MatchOptions::kMaxSide, uWidth) &&
           ParseOptionCount(text.substr(x + 1), MatchOptions::kMaxSide, uHeight) && uWidth >= MatchOptions::kMinSide &&
           uHeight >= MatchOptions::kMinSide;
}

// "<turn>:<pass>", the turn from 1.
bool ParseFrameAt(std::string_view text, MatchFrameAt& at)
{
    const size_t colon = text.find(':');
    if (colon == std::string_view::npos) return false;
    // The parser lets 0 through, so the turn is checked apart; "3:0" is the first position of turn
    // 3, while "0:5" is refused.
    return ParseOptionCount(text.substr(0, colon), MatchOptions::kMaxFrameTurn, at.turn) && at.turn > 0 &&
           ParseOptionCount(text.substr(colon + 1), MatchOptions::kMaxFramePass, at.pass);
}

// The options that only make sense together.
bool CheckRenderOptions(const MatchOptions& options, bool bSizeGiven, std::string& error)
{
    // Zero means not given here: the command line refuses an explicit 0 for --frame-every.
    const bool bFramesAsked = options.frameEvery > 0 || !options.frameAt.empty();
    const bool bSparse = options.drawEvery > 1;
    // One reason is reported at a time, --size before --draw-every before --frames. A --draw-every
    // of 1 equals the default and so asks for nothing.
    if ((bSizeGiven || bSparse || !options.framesFolder.empty()) && !options.render)
        error = bSizeGiven ? "--size needs --render" : bSparse ? "--draw-every needs --render" : "--frames needs --render";
    else if (bFramesAsked && options.framesFolder.empty())
        error = "--frame-every and --frame-at need --frames";
    else if (bSparse && !options.framesFolder.empty())
        error = "--frames takes the frames of passes --draw-every leaves undrawn: use one or the other";
    // The result is read from the text, so error must be empty on entry.
    return error.empty();
}

}  // namespace

bool MatchFramesNeedPasses(const MatchOptions& options)
{
    return !options.framesFolder.empty() && options.frameEvery == 0 && options.frameAt.empty();
}

const char* MatchUsage()
{
    return "usage: salvo_match [--run <folder>] [--explosions] [--check-replay] [--idle-passes <n>]\n"
           "                   [--max-game-minutes <n>] [--unbind <channel>] [--corrupt-replay]\n"
           "                   [--audio wav:<file>] [--data-home <folder>] [--write-spec <file>] [--spec <file>]\n"
           "                   [--render [--size <w>x<h>] [--draw-every <passes>]\n"
           "                    [--frames <folder> [--frame-every <passes>] [--frame-at <turn>:<pass>]...]]\n"
           "                   <script.match>\n";
}

bool ParseMatchOptions(int argc, const char* const* argv, MatchOptions& options, std::string& error)
{
    // The program's own name is skipped. The lambda below shares this index and moves it.
    int i = 1;
    // The value of an option that takes one; false (with the reason) when it is missing.
    const auto value = [&](std::string_view option, std::string& out) {
        // Only the end of the words counts as missing: in "--run --render" the second word is
        // taken as the folder.
        if (i + 1 >= argc) {
            error = std::string(option) + " needs a value";
            return false;
        }
        // Leaves the index on the value, so the loop's own step goes on to the next option.
        out = argv[++i];
        return true;
    };
    // Kept apart from the width and height, because "--size 1280x720" leaves the same numbers as
    // the defaults.
    bool bSizeGiven = false;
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
        } else if (word == "--data-home") {
            if (!value(word, options.dataHome)) return false;
            if (options.dataHome.empty()) {
                error = "--data-home needs a folder";
                return false;
            }
        } else if (word == "--write-spec" || word == "--spec") {
            std::string& file = word == "--spec" ? options.spec : options.writeSpec;
            if (!value(word, file)) return false;
            if (file.empty()) {
                error = std::string(word) + " needs a file";
                return false;
            }
        } else if (word == "--unbind") {
            if (!value(word, text)) return false;
            // Repeats add up here and for --frame-at; for the other options with a value the last
            // one wins.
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
        } else if (word == "--audio") {
            if (!value(word, options.audio)) return false;
            // A size of 4 is the bare prefix "wav:" with no file after it.
            if (!options.audio.starts_with("wav:") || options.audio.size() == 4) {
                error = "--audio takes wav:<file>";
                return false;
            }
        } else if (word == "--render") {
            options.render = true;
        } else if (word == "--size") {
            if (!value(word, text)) return false;
            if (!ParseSize(text, options.width, options.height)) {
                error = "--size takes <width>x<height>, each 64 to 4096";
                return false;
            }
            bSizeGiven = true;
        } else if (word == "--draw-every") {
            if (!value(word, text)) return false;
            if (!ParseOptionCount(text, MatchOptions::kMaxDrawEvery, options.drawEvery) || options.drawEvery == 0) {
                error = "--draw-every takes 1 to 100000";
                return false;
            }
        } else if (word == "--frames") {
            if (!value(word, options.framesFolder)) return false;
            if (options.framesFolder.empty()) {
                error = "--frames needs a folder";
                return false;
            }
        } else if (word == "--frame-every") {
            if (!value(word, text)) return false;
            if (!ParseOptionCount(text, MatchOptions::kMaxFrameEvery, options.frameEvery) || options.frameEvery == 0) {
                error = "--frame-every takes 1 to 100000";
                return false;
            }
        } else if (word == "--frame-at") {
            if (!value(word, text)) return false;
            MatchFrameAt at;
            if (!ParseFrameAt(text, at)) {
                error = "--frame-at takes <turn>:<pass>, the turn 1 to 10000, the pass 0 to 1000000";
                return false;
            }
            // Tested before the entry is added, so the 1000th is kept and the next is refused.
            if (options.frameAt.size() == MatchOptions::kMaxFrameAt) {
                error = "--frame-at at most 1000 times";
                return false;
            }
            options.frameAt.push_back(at);
        } else if (word.starts_with("--")) {
            error = "unknown option " + std::string(word);
            return false;
        } else {
            // The index stays on the first word that is no option, which is taken as the script.
            break;
        }
    }
    // The script has to be the last word: for "salvo_match --run r a.match --render", i is 3 and
    // argc 5, so it is refused.
    if (i + 1 != argc) {
        error = i == argc ? "no script given" : "one script only";
        return false;
    }
    options.script = argv[i];
    // The game runs in the run folder: the files the tool writes are named from where it started.
    std::error_code failure;
    // RunMatch changes the working folder before these paths are used, so they are resolved now.
    // The script's path can stay relative because RunMatchTool reads it before that change.
    if (!options.framesFolder.empty()) options.framesFolder = std::filesystem::absolute(options.framesFolder, failure).string();
    // The prefix is cut off for the path and put back, as RunMatch cuts the same four characters
    // again: started in /work, "wav:out.wav" becomes "wav:/work/out.wav".
    if (!options.audio.empty()) options.audio = "wav:" + std::filesystem::absolute(options.audio.substr(4), failure).string();
    if (!options.dataHome.empty()) options.dataHome = std::filesystem::absolute(options.dataHome, failure).string();
    if (!options.writeSpec.empty()) options.writeSpec = std::filesystem::absolute(options.writeSpec, failure).string();
    if (!options.spec.empty()) options.spec = std::filesystem::absolute(options.spec, failure).string();
    if (failure) {
        error = "the working folder cannot be read: " + failure.message();
        return false;
    }
    return CheckRenderOptions(options, bSizeGiven, error);
}
