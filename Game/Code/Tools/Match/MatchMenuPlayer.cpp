/*
 * Runs a menu script pass by pass: Step looks at the front end, advances the current statement and
 * holds the keys of the coming pass. The step methods answer true when their statement is done,
 * upon which Next clears the per-statement state. Menu keys go through m_press, which Step holds
 * for one pass, while typed characters are held directly; both set m_bRest, which makes the next
 * call a pass without keys. A failure fills m_misfit, and from then on Step answers Misfit.
 */
#include "Match/MatchMenuPlayer.h"

#include "Match/MatchScriptWriter.h"

#include <array>
#include <deque>
#include <map>
#include <cstdio>
#include <cstdlib>

namespace {

// The order a 'choose' tries the keys in.
constexpr std::array<MatchKey, 4> c_aSweepKeys = {MatchKey::Down, MatchKey::Right, MatchKey::Up, MatchKey::Left};

MatchKey MenuPressKey(int32_t nPress)
{
    switch (static_cast<MatchPress>(nPress)) {
    case MatchPress::Return:
    case MatchPress::Select: return MatchKey::Return;
    case MatchPress::Tab: return MatchKey::FuseNext;
    case MatchPress::Cancel: return MatchKey::Escape;
    case MatchPress::NavigateUp: return MatchKey::Up;
    case MatchPress::NavigateDown: return MatchKey::Down;
    case MatchPress::NavigateLeft: return MatchKey::Left;
    case MatchPress::NavigateRight: return MatchKey::Right;
    case MatchPress::NavigatePageUp: return MatchKey::PageUp;
    case MatchPress::NavigatePageDown: return MatchKey::PageDown;
    case MatchPress::ChangeTeam: return MatchKey::ChangeTeam;
    case MatchPress::Ready: return MatchKey::Ready;
    case MatchPress::Prior: return MatchKey::Prior;
    case MatchPress::Next: return MatchKey::Next;
    }
    return MatchKey::Return;
}

std::string TopOf(const IMatchFrontEnd& frontEnd)
{
    const std::string top = frontEnd.GetTopName();
    return top.empty() ? std::string("no screen stands") : "the screen on top is " + top;
}

}  // namespace

// The statements are kept by reference, so the vector must outlive the player.
MatchMenuPlayer::MatchMenuPlayer(const std::vector<MatchStatement>& statements, std::chrono::milliseconds minWait)
    : m_statements(statements), m_minWait(minWait), m_waitStart(std::chrono::steady_clock::now())
{
}

bool MatchMenuPlayer::IsOutOfTime(uint32_t uMaxPasses)
{
    // Both bounds must be passed: with a limit of 600, the 601st counted pass is the first that
    // can answer true, and only if m_minWait has gone by since the statement began.
    if (++m_uPasses <= uMaxPasses) return false;
    return std::chrono::steady_clock::now() - m_waitStart >= m_minWait;
}

std::optional<std::string> MatchMenuPlayer::TakeMetExpect()
{
    std::optional<std::string> met = std::move(m_metExpect);
    // Moving out of an optional leaves it engaged, so this reset is what hands the value out only
    // once.
    m_metExpect.reset();
    return met;
}

bool MatchMenuPlayer::TakeClose()
{
    const bool bClose = m_bClose;
    m_bClose = false;
    return bClose;
}

void MatchMenuPlayer::Fail(const MatchStatement& statement, const std::string& reason, const IMatchFrontEnd& frontEnd)
{
    m_misfit = "line " + std::to_string(statement.line) + ": " + MatchScriptWriter::Statement(statement) + ": " + reason +
               " (" + TopOf(frontEnd) + ")";
}

void MatchMenuPlayer::Next()
{
    // m_press and m_bRest are left alone here: the last press of a finished statement has still to
    // be held and followed by its rest pass.
    ++m_uStatement;
    m_uPasses = 0;
    m_waitStart = std::chrono::steady_clock::now();
    m_bSettled = false;
    m_uSteady = 0;
    m_uCharacter = 0;
    m_uDirection = 0;
    m_uChoosePresses = 0;
    m_lastFocus.clear();
    m_steadyFocus.clear();
    m_uFocusSteady = 0;
    m_moves.clear();
    m_tried.clear();
    m_bSelecting = false;
}

MatchMenuPlayer::Result MatchMenuPlayer::Step(const IMatchFrontEnd& frontEnd, MatchKeyboard& keys)
{
    if (!m_misfit.empty()) return Result::Misfit;
    // The rest pass looks at no statement, so it adds nothing to the wait or steadiness counts.
    if (m_bRest) {
        m_bRest = false;
        return Result::Playing;
    }
    if (m_uStatement == m_statements.size()) return Result::Finished;
    const MatchStatement& statement = m_statements[m_uStatement];
    bool bDone = false;
    switch (statement.action) {
    case MatchAction::Expect: bDone = StepExpect(statement, frontEnd); break;
    case MatchAction::Press: bDone = Settled(statement, frontEnd) && StepPress(MenuPressKey(statement.value)); break;
    case MatchAction::Type: bDone = Settled(statement, frontEnd) && StepType(statement, keys); break;
    case MatchAction::Choose: bDone = Settled(statement, frontEnd) && StepChoose(statement, frontEnd, keys); break;
    case MatchAction::Wait: bDone = ++m_uPasses >= static_cast<uint32_t>(statement.value); break;
    case MatchAction::Close: bDone = m_bClose = true; break;
    default: Fail(statement, "not a statement of the menus", frontEnd); break;
    }
    if (!m_misfit.empty()) return Result::Misfit;
    if (bDone) Next();
    // A press lasts one pass; a pass of no keys follows it.
    if (m_press) {
        keys.Hold(*m_press);
        m_press.reset();
        m_bRest = true;
    }
    // After a final press the answer stays Playing until the rest pass has run; Finished comes
    // with the call after it.
    return m_uStatement == m_statements.size() && !m_bRest ? Result::Finished : Result::Playing;
}

bool MatchMenuPlayer::StepExpect(const MatchStatement& statement, const IMatchFrontEnd& frontEnd)
{
    // IsSteady stands first because it also counts the pass; behind the name test, passes under
    // another screen would go uncounted.
    const bool bOnTop = IsSteady(frontEnd) && frontEnd.GetTopName() == statement.text;
    if (bOnTop && (statement.shows.empty() || frontEnd.DoesTopShow(statement.shows))) {
        if (const std::string fault = frontEnd.CheckTopLayout(); !fault.empty()) {
            Fail(statement, "the screen's layout: " + fault, frontEnd);
            return false;
        }
        m_metExpect = statement.text;
        return true;
    }
    if (IsOutOfTime(kMaxExpectPasses))
        Fail(statement,
             "not met within " + std::to_string(kMaxExpectPasses) + " passes" +
                 (bOnTop ? ": the screen is on top without the text of " + statement.shows : std::string()),
             frontEnd);
    return false;
}

bool MatchMenuPlayer::IsSteady(const IMatchFrontEnd& frontEnd)
{
    // One unsettled pass throws the count back to 0: after 44 good passes and a bad one, 45 more
    // are needed.
    m_uSteady = frontEnd.IsSettled() ? m_uSteady + 1 : 0;
    return m_uSteady >= kSettlePasses;
}

bool MatchMenuPlayer::Settled(const MatchStatement& statement, const IMatchFrontEnd& frontEnd)
{
    // Once met, this holds until Next, so a screen that stirs between two characters of a 'type'
    // does not stop the typing.
    if (m_bSettled) return true;
    if (IsSteady(frontEnd)) {
        m_bSettled = true;
        m_uPasses = 0;
        return true;
    }
    if (IsOutOfTime(kMaxSettlePasses))
        Fail(statement, "the screen did not settle within " + std::to_string(kMaxSettlePasses) + " passes", frontEnd);
    return false;
}

bool MatchMenuPlayer::StepPress(MatchKey key)
{
    m_press = key;
    return true;
}

bool MatchMenuPlayer::StepType(const MatchStatement& statement, MatchKeyboard& keys)
{
    // The reader lets through only what the keyboard can type.
    keys.HoldCharacter(statement.text[m_uCharacter]);
    m_bRest = true;
    // For "ab" the first call answers false and the second true. The text must not be empty, as a
    // character is read before the length is compared.
    return ++m_uCharacter == statement.text.size();
}

bool MatchMenuPlayer::StepChoose(const MatchStatement& statement, const IMatchFrontEnd& frontEnd, MatchKeyboard&)
{
    // Return was held on the item and its rest pass has run, so this step only ends the statement.
    if (m_bSelecting) return true;
    // The focus is judged once the screen is still after the last move (a move may start a
    // change) and the focus has followed it.
    const std::string focus = frontEnd.DescribeFocus();
    if (!frontEnd.IsSettled() || !IsFocusSteady(focus)) {
        if (IsOutOfTime(kMaxSettlePasses))
            Fail(statement, "the screen did not settle within " + std::to_string(kMaxSettlePasses) + " passes", frontEnd);
        return false;
    }
    // Each steady read starts the pass count over, so the pass bound applies to each move, while
    // kMaxChoosePresses bounds the moves.
    m_uPasses = 0;
    if (frontEnd.IsFocusOn(statement.text)) {
        m_press = MatchKey::Return;
        m_bSelecting = true;
        return false;
    }
    if (m_uChoosePresses > 0) {
        // Only now is the last press's outcome known. Down (0) from A to B stores {A, 0} -> B and
        // sets bit 0 for A; a key that moved nothing is stored as A -> A and still counts as
        // tried.
        m_moves[{m_lastFocus, m_uDirection}] = focus;
        m_tried[m_lastFocus] |= 1u << m_uDirection;
    }
    const std::optional<size_t> direction = NextDirection(focus);
    const std::string where = " (it is on " + (focus.empty() ? std::string("nothing") : focus) + ")";
    if (!direction) {
        Fail(statement, "the keys never bring the focus to it: they lead to " + std::to_string(m_tried.size()) + " items" + where,
             frontEnd);
        return false;
    }
    // The 96th press still has its result checked against the target above; the failure comes
    // where a 97th would be made.
    if (m_uChoosePresses == kMaxChoosePresses) {
        Fail(statement, "the focus did not come to it in " + std::to_string(kMaxChoosePresses) + " presses" + where, frontEnd);
        return false;
    }
    m_lastFocus = focus;
    m_uDirection = *direction;
    ++m_uChoosePresses;
    m_press = c_aSweepKeys[m_uDirection];
    // Without this restart the old focus would still count as steady after the press and be
    // recorded as the place the key led to.
    m_uFocusSteady = 0;
    return false;
}

bool MatchMenuPlayer::IsFocusSteady(const std::string& focus)
{
    // A changed reading counts as its own first pass: with a bound of 3, the readings A, A, B, B,
    // B are steady at the third B.
    if (focus != m_steadyFocus) {
        m_steadyFocus = focus;
        m_uFocusSteady = 0;
    }
    return ++m_uFocusSteady >= kFocusSteadyPasses;
}

// The first key not yet tried from the item; else the first step of the shortest known road to
// an item that has one; none when every item the keys reach has had every key.
std::optional<size_t> MatchMenuPlayer::NextDirection(const std::string& focus) const
{
    const auto untried = [&](const std::string& item) -> std::optional<size_t> {
        const auto found = m_tried.find(item);
        const uint32_t uTried = found == m_tried.end() ? 0u : found->second;
        for (size_t d = 0; d < c_aSweepKeys.size(); ++d)
            if (!(uTried & (1u << d))) return d;
        return std::nullopt;
    };
    if (const std::optional<size_t> d = untried(focus)) return d;
    // Breadth first over the moves seen, keeping each item's first step from the focus.
    std::map<std::string, size_t> firstStep{{focus, 0}};
    std::deque<std::string> queue{focus};
    while (!queue.empty()) {
        const std::string item = queue.front();
        queue.pop_front();
        for (size_t d = 0; d < c_aSweepKeys.size(); ++d) {
            const auto move = m_moves.find({item, d});
            // firstStep doubles as the visited set, so moves that lead in a circle do not keep the
            // search going.
            if (move == m_moves.end() || firstStep.count(move->second)) continue;
            // Later items inherit the step that left the focus: if Down leads from A to B and
            // Right from B to C, and only C has a key left, the answer at A is Down.
            const size_t step = item == focus ? d : firstStep[item];
            if (untried(move->second)) return step;
            firstStep[move->second] = step;
            queue.push_back(move->second);
        }
    }
    return std::nullopt;
}
