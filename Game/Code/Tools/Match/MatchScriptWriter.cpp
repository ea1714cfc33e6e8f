/*
 * Turns a match script back into text, building one string from top to bottom. Write puts down the
 * header, then the front-end statements and turns in playing order, and takes the words of each
 * statement from Statement. Statement leaves out indent and line end, which Write adds, so that
 * the same text also fits inside a message, as in MatchTurnPlayer. Values are not checked here:
 * the script must already hold what the format allows.
 */
#include "Match/MatchScriptWriter.h"

#include "Grubs/Match/EquipTable.h"

namespace {

// These words are part of the script format. A value outside the four sides gives an empty word.
const char* ScriptSideName(MatchSide side)
{
    switch (side) {
    case MatchSide::Left: return "left";
    case MatchSide::Right: return "right";
    case MatchSide::Up: return "up";
    case MatchSide::Down: return "down";
    }
    return "";
}

}  // namespace

// Works in integers throughout, so no rounding can change the charge. nThousandths must be zero or
// more.
std::string MatchScriptWriter::ChargeText(int32_t nThousandths)
{
    std::string text = std::to_string(nThousandths / 1000);
    const int32_t nFraction = nThousandths % 1000;
    if (nFraction == 0) return text;
    // Adding 1000 keeps the leading zeros: 50 gives 1050, then "050", then "05", so the text is
    // "0.05". The loop below stops at a digit other than 0, since a zero fraction has already
    // returned.
    std::string digits = std::to_string(1000 + nFraction).substr(1);
    while (digits.back() == '0') digits.pop_back();
    return text + "." + digits;
}

std::string MatchScriptWriter::Statement(const MatchStatement& statement)
{
    const std::string value = std::to_string(statement.value);
    switch (statement.action) {
    case MatchAction::Gadget: return std::string("gadget ") + EquipTable::GetName(statement.value);
    case MatchAction::Walk: return std::string("walk ") + ScriptSideName(statement.side) + " " + value;
    case MatchAction::Aim: return "aim " + value;
    case MatchAction::Power: return "power " + ChargeText(statement.value);
    // A bare 'wait' is held as 0; MatchTurnPlayer then ends the turn's statements there instead of
    // counting passes.
    case MatchAction::Wait: return statement.value == 0 ? "wait" : "wait " + value;
    case MatchAction::Skip: return "skip";
    case MatchAction::Think: return "think";
    case MatchAction::Pause: return "pause";
    case MatchAction::Resume: return "resume";
    case MatchAction::Jump: return "jump";
    case MatchAction::Face: return std::string("face ") + ScriptSideName(statement.side);
    case MatchAction::Fire: return "fire";
    case MatchAction::Fuse: return "fuse " + value;
    case MatchAction::Target: return "target " + value + " " + std::to_string(statement.value2);
    // The value is an index into the word table and must lie within it.
    case MatchAction::Press: return "press " + std::string(kMatchPressWords[static_cast<size_t>(statement.value)]);
    case MatchAction::Hold: return std::string("hold ") + ScriptSideName(statement.side) + " " + value;
    case MatchAction::Expect: return "expect " + statement.text + (statement.shows.empty() ? "" : " " + statement.shows);
    case MatchAction::Choose: return "choose " + statement.text;
    case MatchAction::Type: return "type " + statement.text;
    case MatchAction::Close: return "close";
    }
    return {};
}

std::string MatchScriptWriter::Write(const MatchScript& script)
{
    std::string text = script.menus ? "menus\n" : "scheme " + script.scheme + "\n";
    if (script.intro) text += "intro\n";
    text += "seed " + std::to_string(script.seed) + "\n";
    // A menus script that starts no match may leave out its teams and creatures.
    if (!script.menus || !script.teams[0].empty()) text += "teams " + script.teams[0] + " " + script.teams[1] + "\n";
    for (const MatchComputer& computer : script.computers) text += "computer " + computer.team + " " + computer.level + "\n";
    if (!script.menus || script.grubs != 0) text += "grubs " + std::to_string(script.grubs) + "\n";
    // Both optional lines are tested for presence, not for value, so a 0 that was set is still
    // printed.
    if (script.roundMinutes) text += "round-minutes " + std::to_string(*script.roundMinutes) + "\n";
    if (script.cratesPerTurn) text += "crates-per-turn " + std::to_string(*script.cratesPerTurn) + "\n";
    for (const MatchStatement& statement : script.menusBefore) text += Statement(statement) + "\n";
    for (const MatchTurn& turn : script.turns) {
        for (const MatchStatement& statement : turn.menusBefore) text += Statement(statement) + "\n";
        text += "turn " + turn.team + " " + std::to_string(turn.grub) + "\n";
        for (const MatchStatement& statement : turn.statements) text += "  " + Statement(statement) + "\n";
    }
    for (const MatchStatement& statement : script.menusAfter) text += Statement(statement) + "\n";
    return text;
}
