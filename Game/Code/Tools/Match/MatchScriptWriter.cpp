#include "Match/MatchScriptWriter.h"

#include "Grubs/Match/EquipTable.h"

namespace {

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

std::string MatchScriptWriter::ChargeText(int32_t nThousandths)
{
    std::string text = std::to_string(nThousandths / 1000);
    const int32_t nFraction = nThousandths % 1000;
    if (nFraction == 0) return text;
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
    case MatchAction::Wait: return statement.value == 0 ? "wait" : "wait " + value;
    case MatchAction::Skip: return "skip";
    case MatchAction::Think: return "think";
    case MatchAction::Jump: return "jump";
    case MatchAction::Face: return std::string("face ") + ScriptSideName(statement.side);
    case MatchAction::Fire: return "fire";
    case MatchAction::Fuse: return "fuse " + value;
    case MatchAction::Target: return "target " + value + " " + std::to_string(statement.value2);
    case MatchAction::Press: return statement.value == static_cast<int32_t>(MatchPress::Return) ? "press return" : "press tab";
    case MatchAction::Hold: return std::string("hold ") + ScriptSideName(statement.side) + " " + value;
    }
    return {};
}

std::string MatchScriptWriter::Write(const MatchScript& script)
{
    std::string text = "scheme " + script.scheme + "\n";
    text += "seed " + std::to_string(script.seed) + "\n";
    text += "teams " + script.teams[0] + " " + script.teams[1] + "\n";
    for (const MatchComputer& computer : script.computers) text += "computer " + computer.team + " " + computer.level + "\n";
    text += "grubs " + std::to_string(script.grubs) + "\n";
    if (script.roundMinutes) text += "round-minutes " + std::to_string(*script.roundMinutes) + "\n";
    for (const MatchTurn& turn : script.turns) {
        text += "turn " + turn.team + " " + std::to_string(turn.grub) + "\n";
        for (const MatchStatement& statement : turn.statements) text += "  " + Statement(statement) + "\n";
    }
    return text;
}
