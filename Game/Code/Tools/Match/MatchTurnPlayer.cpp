#include "Match/MatchTurnPlayer.h"

#include "Match/MatchScriptWriter.h"

#include "Grubs/Match/EquipTable.h"

#include <cmath>
#include <cstdio>
#include <optional>
#include <utility>

namespace {

MatchKey SideKey(MatchSide side)
{
    switch (side) {
    case MatchSide::Left: return MatchKey::Left;
    case MatchSide::Right: return MatchKey::Right;
    case MatchSide::Up: return MatchKey::Up;
    case MatchSide::Down: return MatchKey::Down;
    }
    return MatchKey::Left;
}

MatchKey FuseKey(int32_t nFuse)
{
    return static_cast<MatchKey>(static_cast<int32_t>(MatchKey::FuseTime1) + nFuse - 1);
}

// Statements that press nothing may still be waiting when the turn ends.
bool PressesNothing(const MatchStatement& statement)
{
    return statement.action == MatchAction::Wait || statement.action == MatchAction::Skip ||
           statement.action == MatchAction::Think;
}

std::string FormatDegrees(float fDegrees)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", static_cast<double>(fDegrees));
    return text;
}

}  // namespace

MatchTurnPlayer::MatchTurnPlayer(const MatchTurn& turn, uint32_t uTurnNumber, const IMatchFrontEnd* pFrontEnd,
                                 std::chrono::milliseconds menuMinWait)
    : m_turn(turn), m_uTurnNumber(uTurnNumber), m_pFrontEnd(pFrontEnd), m_menuMinWait(menuMinWait)
{
}

uint32_t MatchTurnPlayer::GetLine() const
{
    if (m_stage == Stage::WaitControl || m_uStatement >= m_turn.statements.size()) return m_turn.line;
    return m_turn.statements[m_uStatement].line;
}

MatchTurnPlayer::Result MatchTurnPlayer::Fail(const std::string& reason)
{
    m_misfit = "turn " + std::to_string(m_uTurnNumber) + ": " + reason;
    return Result::Misfit;
}

MatchTurnPlayer::Result MatchTurnPlayer::Step(IMatchGame& game, MatchKeyboard& keys)
{
    if (IsFailed()) return Result::Misfit;
    switch (m_stage) {
    case Stage::WaitControl: return StepWaitControl(game, keys);
    case Stage::Statements: return StepStatement(game, keys);
    case Stage::Finished: break;
    }
    return Result::Finished;
}

MatchTurnPlayer::Result MatchTurnPlayer::StepWaitControl(IMatchGame& game, MatchKeyboard& keys)
{
    switch (game.GetTurnPhase()) {
    // The computer chooses its own creature through its device; the keyboard is the person's.
    case MatchTurnPhase::Selecting: return IsComputerTurn() ? Result::Playing : StepSelect(game, keys);
    case MatchTurnPhase::Control: break;
    default: return Result::Playing;
    }
    const int32_t nGrub = game.GetTurnGrub();
    if (nGrub != static_cast<int32_t>(m_turn.grub) - 1)
        return Fail("the game plays " + m_turn.team + " " + std::to_string(nGrub + 1) + ", the script " + m_turn.team + " " +
                    std::to_string(m_turn.grub));
    m_stage = Stage::Statements;
    return StepStatement(game, keys);
}

bool MatchTurnPlayer::IsComputerTurn() const
{
    return !m_turn.statements.empty() && m_turn.statements.front().action == MatchAction::Think;
}

// FuseNext until the candidate is the script's creature, a release between two presses; then
// one pass of a walk key confirms.
MatchTurnPlayer::Result MatchTurnPlayer::StepSelect(const IMatchGame& game, MatchKeyboard& keys)
{
    if (m_bSelected) return Result::Playing;
    if (m_bSelectPressed) {
        m_bSelectPressed = false;
        return Result::Playing;
    }
    if (game.GetSelectCandidate() == static_cast<int32_t>(m_turn.grub) - 1) {
        keys.Hold(MatchKey::Right);
        m_bSelected = true;
        return Result::Playing;
    }
    if (m_uSelectPresses == kMaxSelectPresses)
        return Fail("the creature selection never offered " + m_turn.team + " " + std::to_string(m_turn.grub));
    keys.Hold(MatchKey::FuseNext);
    ++m_uSelectPresses;
    m_bSelectPressed = true;
    return Result::Playing;
}

MatchTurnPlayer::Result MatchTurnPlayer::StepStatement(IMatchGame& game, MatchKeyboard& keys)
{
    if (m_bRest) {
        m_bRest = false;
        return Result::Playing;
    }
    if (m_uStatement == m_turn.statements.size()) {
        m_stage = Stage::Finished;
        return Result::Finished;
    }
    const MatchStatement& statement = m_turn.statements[m_uStatement];
    if (m_bPaused && statement.action != MatchAction::Resume) {
        if (StepPaused(keys)) {
            // The menu's player rested after its last press: the next pass may take 'resume'.
            m_uStatement += m_pausedStatements.size();
            m_pMenu.reset();
        }
        return IsFailed() ? Result::Misfit : Result::Playing;
    }
    bool bDone = true;
    switch (statement.action) {
    case MatchAction::Gadget: bDone = StepGadget(statement, game, keys); break;
    case MatchAction::Walk:
        keys.Hold(SideKey(statement.side));
        bDone = ++m_uPasses == static_cast<uint32_t>(statement.value);
        break;
    case MatchAction::Aim: bDone = StepAim(statement, game, keys); break;
    case MatchAction::Power: bDone = StepPower(statement, game, keys); break;
    case MatchAction::Wait:
        if (statement.value == 0) {
            m_stage = Stage::Finished;
            return Result::Finished;
        }
        bDone = ++m_uPasses == static_cast<uint32_t>(statement.value);
        break;
    case MatchAction::Skip:
    case MatchAction::Think: m_stage = Stage::Finished; return Result::Finished;
    case MatchAction::Jump: keys.Hold(MatchKey::Jump); break;
    case MatchAction::Face: keys.Hold(SideKey(statement.side)); break;
    case MatchAction::Fire: keys.Hold(MatchKey::Fire); break;
    case MatchAction::Fuse: keys.Hold(FuseKey(statement.value)); break;
    case MatchAction::Target: bDone = StepTarget(statement, game, keys); break;
    case MatchAction::Press:
        keys.Hold(statement.value == static_cast<int32_t>(MatchPress::Return) ? MatchKey::Return : MatchKey::FuseNext);
        break;
    case MatchAction::Hold:
        keys.Hold(SideKey(statement.side));
        bDone = ++m_uPasses == static_cast<uint32_t>(statement.value);
        break;
    case MatchAction::Pause:
        keys.Hold(MatchKey::Escape);
        m_bPaused = true;
        break;
    case MatchAction::Resume: bDone = StepResume(statement, game); break;
    // The menus' statements stand outside the turns, or between 'pause' and 'resume'.
    case MatchAction::Expect:
    case MatchAction::Choose:
    case MatchAction::Type:
    case MatchAction::Close: break;
    }
    if (IsFailed()) return Result::Misfit;
    if (bDone) NextStatement();
    return Result::Playing;
}

bool MatchTurnPlayer::StepPaused(MatchKeyboard& keys)
{
    if (!m_pFrontEnd) {
        Fail("line " + std::to_string(GetLine()) + ": the pause menu is played without a front end");
        return false;
    }
    if (!m_pMenu) {
        m_pausedStatements.clear();
        size_t i = m_uStatement;
        for (; i < m_turn.statements.size() && m_turn.statements[i].action != MatchAction::Resume; ++i)
            m_pausedStatements.push_back(m_turn.statements[i]);
        if (i == m_turn.statements.size()) {
            Fail("line " + std::to_string(GetLine()) + ": the pause menu's statements have no 'resume'");
            return false;
        }
        m_pMenu = std::make_unique<MatchMenuPlayer>(m_pausedStatements, m_menuMinWait);
    }
    switch (m_pMenu->Step(*m_pFrontEnd, keys)) {
    case MatchMenuPlayer::Result::Playing: return false;
    case MatchMenuPlayer::Result::Finished: return true;
    case MatchMenuPlayer::Result::Misfit: Fail(m_pMenu->GetMisfit()); return false;
    }
    return false;
}

// The pause menu's last choice closes it; the match's time runs again a pass or two later.
bool MatchTurnPlayer::StepResume(const MatchStatement& statement, const IMatchGame& game)
{
    if (!game.IsMatchPaused()) {
        m_bPaused = false;
        return true;
    }
    if (++m_uPasses > kMaxResumePasses)
        Fail("line " + std::to_string(statement.line) + ": the match was still paused " + std::to_string(kMaxResumePasses) +
             " passes after 'resume'");
    return false;
}

void MatchTurnPlayer::NextStatement()
{
    ++m_uStatement;
    m_uPasses = 0;
    m_uGadgetStep = 0;
    m_uRowPresses = 0;
    m_bRest = true;
}

// The panel key opens the HUD's equipment panel; the item's row hot-key is pressed until the
// creature holds it: each press chooses the next usable item of the row after the held one, the
// choice goes to the panel's filters, which close the panel, and the creature equips by its own
// rules. A creature that holds the item already has nothing to choose: the panel stays shut (an
// open one is shut with its key), since its buttons would take the turn's keys.
bool MatchTurnPlayer::StepGadget(const MatchStatement& statement, const IMatchGame& game, MatchKeyboard& keys)
{
    const std::string name = EquipTable::GetName(statement.value);
    switch (m_uGadgetStep) {
    case 0:
        if (game.GetHeldEquip() == statement.value) {
            if (!game.IsEquipPanelOpen()) return true;
            keys.Hold(MatchKey::EquipPanel);
            m_uGadgetStep = 7;
            return false;
        }
        if (!game.IsEquipPanelOpen()) keys.Hold(MatchKey::EquipPanel);
        m_uGadgetStep = 1;
        return false;
    case 7:
        if (!game.IsEquipPanelOpen()) return true;
        if (++m_uPasses > kMaxPanelPasses) Fail("the equipment panel did not close for " + name);
        return false;
    case 1: {
        if (!game.IsEquipPanelOpen()) {
            if (++m_uPasses > kMaxPanelPasses) Fail("the equipment panel did not open for " + name);
            return false;
        }
        const MatchEquipAnswer answer = game.CheckEquip(statement.value);
        if (!answer.accepted) {
            Fail(name + " refused: " + answer.reason);
            return false;
        }
        m_nGadgetRow = game.GetEquipRow(statement.value);
        if (m_nGadgetRow < 0) {
            m_uGadgetStep = 4;
            m_uPasses = 0;
            m_uPanelMoves = 0;
            m_bPanelMoved = false;
            return StepPanelButton(statement, game, keys);
        }
        m_uGadgetStep = 2;
        m_uRowPresses = 0;
        [[fallthrough]];
    }
    case 2:
        if (game.GetHeldEquip() == statement.value) return true;
        if (m_uRowPresses == kMaxRowPresses) {
            Fail("the creature did not take up " + name + " in " + std::to_string(kMaxRowPresses) + " presses of its row");
            return false;
        }
        keys.Hold(static_cast<MatchKey>(static_cast<int32_t>(MatchKey::Row1) + m_nGadgetRow));
        ++m_uRowPresses;
        m_nHeldBefore = game.GetHeldEquip();
        m_uGadgetStep = 3;
        m_uPasses = 0;
        return false;
    case 4:
    case 5:
    case 6: return StepPanelButton(statement, game, keys);
    default:
        // A pass without keys follows the press, then the creature takes up the choice.
        if (game.GetHeldEquip() == statement.value) return true;
        if (game.GetHeldEquip() != m_nHeldBefore && m_uPasses > 0) {
            m_uGadgetStep = 2;
            return false;
        }
        if (++m_uPasses > kMaxEquipPasses) Fail("the creature did not take up " + name);
        return false;
    }
}

// The panel's navigation keys (the arrows) bring the focus to the item's button along the
// screen's links, one press at a time: the GUI moves the focus a pass or two after the press, so
// the next way is read only once the focus has left the button it was on. Return, down a pass and
// up the next, presses the button, and the creature then takes up the choice. The arrows reach the
// match too (the panel passes on what it does not take), as a player's would.
bool MatchTurnPlayer::StepPanelButton(const MatchStatement& statement, const IMatchGame& game, MatchKeyboard& keys)
{
    const std::string name = EquipTable::GetName(statement.value);
    if (m_uGadgetStep == 5) {
        m_uGadgetStep = 6;
        m_uPasses = 0;
        return false;
    }
    if (m_uGadgetStep == 6) {
        if (game.GetHeldEquip() == statement.value) return true;
        if (++m_uPasses > kMaxEquipPasses) Fail("the creature did not take up " + name + " from its button");
        return false;
    }
    if (m_bPanelMoved) {
        if (game.GetPanelFocus() == m_uFocusBefore) {
            if (++m_uPasses > kMaxPanelPasses) Fail("the panel's focus did not move towards the button of " + name);
            return false;
        }
        m_bPanelMoved = false;
        m_uPasses = 0;
    }
    const MatchPanelWay way = game.GetPanelWay(statement.value);
    if (way == MatchPanelWay::None) {
        if (++m_uPasses > kMaxPanelPasses) Fail(name + " cannot be reached on the equipment panel's screen");
        return false;
    }
    if (way == MatchPanelWay::There) {
        keys.Hold(MatchKey::Return);
        m_uGadgetStep = 5;
        return false;
    }
    if (m_uPanelMoves == kMaxPanelMoves) {
        Fail("the panel's focus did not reach the button of " + name + " in " + std::to_string(kMaxPanelMoves) + " presses");
        return false;
    }
    constexpr MatchKey kKeys[] = {MatchKey::Up, MatchKey::Down, MatchKey::Left, MatchKey::Right};
    keys.Hold(kKeys[static_cast<size_t>(way) - static_cast<size_t>(MatchPanelWay::Up)]);
    ++m_uPanelMoves;
    m_bPanelMoved = true;
    m_uFocusBefore = game.GetPanelFocus();
    return false;
}

// Up or Down, chosen at the start, tapped (a pass down, a pass up) until the aim reaches the
// degrees: an aim that steps once a press moves as far as one that moves while held.
bool MatchTurnPlayer::StepAim(const MatchStatement& statement, const IMatchGame& game, MatchKeyboard& keys)
{
    const std::optional<float> angle = game.GetAimDegrees();
    if (!angle) {
        Fail("'aim' while the creature holds nothing that aims");
        return false;
    }
    const auto fTarget = static_cast<float>(statement.value);
    if (m_uPasses == 0) {
        if (std::fabs(fTarget - *angle) <= kAimTolerance) return true;
        m_bAimUp = fTarget > *angle;
    } else if (m_bAimUp ? *angle >= fTarget - kAimTolerance : *angle <= fTarget + kAimTolerance) {
        return true;
    }
    if (m_uPasses == kMaxAimPasses) {
        Fail("the aim did not reach " + std::to_string(statement.value) + " degrees in 600 passes (at " +
             FormatDegrees(*angle) + ")");
        return false;
    }
    if (m_uPasses % 2 == 0) keys.Hold(m_bAimUp ? MatchKey::Up : MatchKey::Down);
    ++m_uPasses;
    return false;
}

// Fire held until the charge reaches the value; the pass of no keys that follows releases it.
// A gadget that fires by itself at full charge drops its charge: that ends the hold too.
bool MatchTurnPlayer::StepPower(const MatchStatement& statement, const IMatchGame& game, MatchKeyboard& keys)
{
    const std::optional<float> charge = game.GetCharge();
    if (!charge) {
        Fail("'power' on " + std::string(EquipTable::GetName(game.GetHeldEquip())) + ", which is not charged");
        return false;
    }
    const float fTarget = static_cast<float>(statement.value) / 1000.0f;
    if (m_uPasses > 0 && (*charge >= fTarget || *charge < m_fLastCharge)) return true;
    if (m_uPasses == kMaxChargePasses) {
        Fail("the charge did not reach " + MatchScriptWriter::ChargeText(statement.value) + " in 600 passes");
        return false;
    }
    m_fLastCharge = *charge;
    keys.Hold(MatchKey::Fire);
    ++m_uPasses;
    return false;
}

// The arrow keys bring the target cursor to the point: held while it is far on an axis, tapped
// (a pass down, a pass up) when near, so that its speed, which grows while a key is held, falls
// back; within kTargetTolerance Space selects it.
bool MatchTurnPlayer::StepTarget(const MatchStatement& statement, const IMatchGame& game, MatchKeyboard& keys)
{
    if (m_uPasses == kMaxTargetPasses) {
        Fail("the target cursor did not reach " + std::to_string(statement.value) + " " + std::to_string(statement.value2) +
             " in 600 passes");
        return false;
    }
    ++m_uPasses;
    const std::optional<std::pair<float, float>> cursor = game.GetTargetCursor();
    if (!cursor) return false;
    const float dx = static_cast<float>(statement.value) - cursor->first;
    const float dy = static_cast<float>(statement.value2) - cursor->second;
    if (dx * dx + dy * dy <= kTargetTolerance * kTargetTolerance) {
        keys.Hold(MatchKey::Fire);
        return true;
    }
    const bool bTap = m_uPasses % 2 == 0;
    if (std::fabs(dx) > 1.0f && (std::fabs(dx) > kTargetHoldDistance || bTap)) keys.Hold(dx > 0.0f ? MatchKey::Right : MatchKey::Left);
    if (std::fabs(dy) > 1.0f && (std::fabs(dy) > kTargetHoldDistance || bTap)) keys.Hold(dy > 0.0f ? MatchKey::Up : MatchKey::Down);
    return false;
}

MatchTurnPlayer::Result MatchTurnPlayer::OnTurnEnded()
{
    if (IsFailed()) return Result::Misfit;
    if (m_stage != Stage::Finished) {
        for (size_t i = m_stage == Stage::WaitControl ? 0 : m_uStatement; i < m_turn.statements.size(); ++i) {
            const MatchStatement& statement = m_turn.statements[i];
            if (PressesNothing(statement)) continue;
            return Fail("the turn ended before '" + MatchScriptWriter::Statement(statement) + "' (line " +
                        std::to_string(statement.line) + ") ran");
        }
    }
    m_stage = Stage::Finished;
    return Result::Finished;
}
