#pragma once
// The reader of match scripts. It checks the whole text before anything plays: the bounds below,
// UTF-8 without control characters, every statement's words and numbers, the header before the
// first turn and each turn's team and creature against it. A refused script gives the line and a
// one-line reason; line 0 stands for the file as a whole (missing, unreadable, too large).
//
// Numbers are decimal and parsed strictly: an optional '-' where negative values are allowed,
// digits, and for a charge at most three decimals after a '.'. Names are ASCII letters and
// digits; an equipment name must be a row of the equipment table that stands for a gadget.
//
// A menus script ('menus' its first statement) has no 'scheme', 'round-minutes' or
// 'crates-per-turn': its
// front-end statements come before the first turn and again after the last, from the first
// 'expect', 'choose' or 'type' that follows a turn; 'press' and 'wait' belong to the front end
// outside the turns; 'close' (the window closed) is the script's last statement. The turns,
// 'teams' and 'grubs' may be left out (a walk that starts no match); 'seed' may not.

#include "Match/MatchScript.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

struct MatchScriptError
{
    uint32_t line = 0;
    std::string reason;
};

class MatchScriptReader
{
public:
    static constexpr size_t kMaxFileBytes = 1024 * 1024;
    static constexpr size_t kMaxLineBytes = 256;
    static constexpr size_t kMaxTurns = 10000;
    static constexpr size_t kMaxStatementsPerTurn = 64;
    // A menus script's front-end statements before the match, and again after it.
    static constexpr size_t kMaxMenuStatements = 1000;
    // The longest text of 'type' and name of 'expect' or 'choose'.
    static constexpr size_t kMaxMenuText = 64;
    static constexpr uint32_t kMaxGrubs = 8;
    // The most crate drops a turn a scheme offers.
    static constexpr uint32_t kMaxCratesPerTurn = 3;
    static constexpr int32_t kMaxWalkPasses = 300;
    static constexpr int32_t kMaxWaitPasses = 3000;
    static constexpr int32_t kFuseKeys = 5;
    // The world points 'target' takes, in whole units.
    static constexpr int32_t kMaxTargetCoordinate = 100000;
    // The computer's skill levels, the match specification's AINames.
    static constexpr std::array<std::string_view, 5> kComputerLevels = {"Hatchling", "Crawler", "Burrower", "Tunneller",
                                                                        "Devourer"};

    // Reads a whole script; on a refusal the script is left as it was.
    static bool Read(std::string_view text, MatchScript& script, MatchScriptError& error);
    // Reads the named file: only a regular file of at most kMaxFileBytes.
    static bool ReadFile(const std::string& path, MatchScript& script, MatchScriptError& error);
};
