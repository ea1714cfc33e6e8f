/*
 * Turns the text of a match script into a MatchScript, or into one error with a line number and a
 * reason. ReadFile loads a regular file and hands its text to Read, which cuts it into lines and
 * feeds them in order to a MatchScriptParse. The parse checks a line's bytes, splits it into words
 * and sends them by the first word, and by what has come before, to the header, the front-end
 * walk, a turn or a pause within a turn. Any broken rule throws a refusal that Read catches, so
 * the first one ends the reading. The script is built in a local object and handed to the caller
 * only after the end-of-file checks pass.
 */
#include "Match/MatchScriptReader.h"

#include "Grubs/Match/EquipTable.h"

#include "XRm/XRmUtf8.h"

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstring>
#include <fstream>
#include <sys/stat.h>
#include <vector>

namespace {

// Why a statement is refused, thrown from deep inside a line's parse and caught at the line.
struct MatchScriptRefusal
{
    std::string reason;
};

// Being noreturn, it may end a function that returns a value, as in ScriptSide and
// ScriptEquipment, and code after a failed check can rely on the check. The throw unwinds to Read,
// which adds the line number.
[[noreturn]] void Refuse(std::string reason)
{
    throw MatchScriptRefusal{std::move(reason)};
}

bool IsScriptBlank(char c)
{
    return c == ' ' || c == '\t';
}

// The line's words, up to a '#'; the line is known to be UTF-8 without control characters.
std::vector<std::string_view> SplitScriptWords(std::string_view line)
{
    // The words are views into the line, not copies, so they last only as long as the text given
    // to Read; whatever the script keeps is copied into a std::string.
    std::vector<std::string_view> words;
    size_t i = 0;
    while (i < line.size() && line[i] != '#') {
        if (IsScriptBlank(line[i])) {
            ++i;
            continue;
        }
        // A '#' ends a word even without a blank before it: "fire#now" gives the one word "fire".
        // A word starts at a character that is neither blank nor '#', so no word is ever empty.
        const size_t start = i;
        while (i < line.size() && !IsScriptBlank(line[i]) && line[i] != '#') ++i;
        words.push_back(line.substr(start, i - start));
    }
    return words;
}

// Refuses a line that is too long, holds a NUL or a control character, or is no UTF-8. The
// copy ends with a 0, which stops the decoder at the line's end.
void CheckScriptLineBytes(std::string_view line)
{
    // The length counts bytes, not characters, and includes blanks and the comment, because the
    // check runs before the line is split.
    if (line.size() > MatchScriptReader::kMaxLineBytes) Refuse("the line is longer than 256 bytes");
    // This comes before the decoding, so that the only 0 the decoder can meet is the one that ends
    // the copy.
    if (line.find('\0') != std::string_view::npos) Refuse("the line holds a NUL byte");
    const std::string copy(line);
    for (size_t i = 0; i < copy.size();) {
        uint32_t nBytes = 0;
        const uint32_t uCode = XRmUtf8::Decode(copy.c_str() + i, &nBytes);
        // A count of 0 bytes means a malformed sequence; going on would also leave i where it is
        // and loop forever.
        if (nBytes == 0) Refuse("the line is not UTF-8");
        // Refuses the control codes below 0x20 except the tab, then 0x7F to 0x9F. The test is on
        // the decoded code point, since bytes from 0x80 to 0x9F also occur inside ordinary
        // multi-byte characters.
        if ((uCode < 0x20 && uCode != '\t') || (uCode >= 0x7F && uCode <= 0x9F)) Refuse("the line holds a control character");
        i += nBytes;
    }
}

std::string Quoted(std::string_view word)
{
    return "'" + std::string(word) + "'";
}

// Returns the word unchanged so that a check can stand inside an assignment. pszWhat opens the
// message, for example "the team 'a-b' is not ASCII letters and digits".
std::string_view CheckScriptName(std::string_view word, const char* pszWhat)
{
    for (const char c : word)
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')))
            Refuse(std::string(pszWhat) + " " + Quoted(word) + " is not ASCII letters and digits");
    return word;
}

// A decimal integer in [nMin, nMax]; a '-' only where nMin is negative. Digits stop counting as
// soon as the value leaves the range, so no input overflows.
bool ParseScriptInteger(std::string_view word, int64_t nMin, int64_t nMax, int64_t& nValue)
{
    bool bNegative = false;
    if (!word.empty() && word[0] == '-' && nMin < 0) {
        bNegative = true;
        word.remove_prefix(1);
    }
    // Catches an empty word and a lone '-', which has nothing left once its sign is removed.
    if (word.empty()) return false;
    int64_t nMagnitude = 0;
    // The limit is on the magnitude: for -90 to 90 both signs may reach 90. With a limit of
    // 4294967295, the largest used here, the value before the next digit is at most that, so ten
    // times it still fits in 64 bits.
    const int64_t nLimit = bNegative ? -nMin : nMax;
    for (const char c : word) {
        if (c < '0' || c > '9') return false;
        nMagnitude = nMagnitude * 10 + (c - '0');
        if (nMagnitude > nLimit) return false;
    }
    nValue = bNegative ? -nMagnitude : nMagnitude;
    // The loop has only checked the upper end. This refuses a value below nMin, such as "0" where
    // the range starts at 1; nValue has been written by then, so callers must go by the result.
    return nValue >= nMin;
}

// Refuses with the statement's usage text, whatever was wrong with the number. The ranges passed
// must fit int32_t because of the cast; the seed's does not, which is why it goes through
// ParseSeed.
int32_t ScriptInteger(std::string_view word, int64_t nMin, int64_t nMax, const std::string& usage)
{
    int64_t nValue = 0;
    if (!ParseScriptInteger(word, nMin, nMax, nValue)) Refuse(usage);
    return static_cast<int32_t>(nValue);
}

// A charge from 0 to 1 with at most three decimals, in thousandths.
int32_t ScriptCharge(std::string_view word)
{
    static const std::string c_usage = "'power' takes a charge from 0 to 1 (at most three decimals)";
    const size_t dot = word.find('.');
    // Without a '.', dot is npos and substr takes the whole word, so "1" is read as the whole part
    // with no fraction.
    const std::string_view whole = word.substr(0, dot);
    const std::string_view fraction = dot == std::string_view::npos ? std::string_view() : word.substr(dot + 1);
    // An absent fraction is fine, but "1." is refused here. ".5" is refused below, as its whole
    // part is empty.
    if (dot != std::string_view::npos && (fraction.empty() || fraction.size() > 3)) Refuse(c_usage);
    int64_t nWhole = 0;
    int64_t nFraction = 0;
    if (!ParseScriptInteger(whole, 0, 1, nWhole)) Refuse(c_usage);
    if (!fraction.empty() && !ParseScriptInteger(fraction, 0, 999, nFraction)) Refuse(c_usage);
    // Scales the fraction to thousandths by the digits it lacks: "0.5" gives 5, then 50, then 500,
    // while "0.05" has two digits and gives 5, then 50. Leading zeros count through the fraction's
    // length, not its value.
    for (size_t n = fraction.size(); n < 3; ++n) nFraction *= 10;
    const int64_t nThousandths = nWhole * 1000 + nFraction;
    // The whole part may be 1 and the fraction up to 999, so "1.001" gets this far as 1001 and is
    // refused, while "1.000" gives 1000.
    if (nThousandths > 1000) Refuse(c_usage);
    return static_cast<int32_t>(nThousandths);
}

MatchSide ScriptSide(std::string_view word, const std::string& usage)
{
    if (word == "left") return MatchSide::Left;
    if (word == "right") return MatchSide::Right;
    Refuse(usage);
}

// Takes 'up' and 'down' itself and leaves the rest to ScriptSide, which refuses what is no side
// either. 'walk' and 'face' call ScriptSide directly and so never yield Up or Down.
MatchSide ScriptDirection(std::string_view word, const std::string& usage)
{
    if (word == "up") return MatchSide::Up;
    if (word == "down") return MatchSide::Down;
    return ScriptSide(word, usage);
}

// The equipment id of a name: a table row that stands for a gadget (not "Nothing" or a gap).
int32_t ScriptEquipment(std::string_view word)
{
    CheckScriptName(word, "the equipment");
    // The name must match the table's exactly, including case. The script stores the id, so the
    // name is not needed after reading.
    for (int32_t id = 0; id < static_cast<int32_t>(kEquip_Max); ++id)
        if (word == EquipTable::GetName(id) && EquipTable::GetCategory(id) != kEquipCategory_None) return id;
    Refuse("unknown equipment " + Quoted(word));
}

// The state of one reading: the script as filled so far and the flags that decide which statements
// may come next. The flags are not reset for a new script, so a new script needs a new object.
// Line is called for the lines in order, then End once.
class MatchScriptParse
{
public:
    explicit MatchScriptParse(MatchScript& script) : m_script(script) {}

    void Line(std::string_view line)
    {
        CheckScriptLineBytes(line);
        const std::vector<std::string_view> words = SplitScriptWords(line);
        // Blank and comment-only lines stop here, so they do not count as a statement and may
        // stand before 'menus'.
        if (!words.empty()) Statement(words);
    }

    // What the end of the file still misses.
    void End()
    {
        // These checks need the whole script. They report the line after the last one, unless they
        // set m_uLine to something more fitting before refusing.
        if (m_bPaused) Refuse("the script ends while the match is paused: 'resume' first");
        CheckHeaderComplete();
        if (m_script.turns.empty() && !m_script.menus) Refuse("the script has no turn");
        // A computer's turn holds 'think' alone.
        for (const MatchTurn& turn : m_script.turns) {
            // Skips people's turns, which may be empty, and computer turns that hold a statement;
            // AddToTurn has already made sure that this is a single 'think'. The refusal points at
            // the 'turn' line, not at the end of the file.
            if (!m_script.FindComputer(turn.team) || !turn.statements.empty()) continue;
            m_uLine = turn.line;
            Refuse("a turn of a computer's team takes 'think'");
        }
        for (const MatchComputer& computer : m_script.computers) {
            const bool bPlays = std::any_of(m_script.turns.begin(), m_script.turns.end(),
                                            [&](const MatchTurn& turn) { return turn.team == computer.team; });
            if (!bPlays) {
                // The fault belongs to no single line, and 0 says so in the error.
                m_uLine = 0;
                Refuse("the computer's team " + Quoted(computer.team) + " has no turn");
            }
        }
    }

    // The line being read, counted from 1 by Read before each call of Line. Statements and turns
    // copy it for later messages, and a refusal is reported with it.
    uint32_t m_uLine = 0;

private:
    void Statement(const std::vector<std::string_view>& words)
    {
        const std::string_view word = words[0];
        // Taken before the flag is set, so that only the very first statement sees true; a second
        // 'menus' is therefore refused as well.
        const bool bFirst = !m_bAnyStatement;
        m_bAnyStatement = true;
        if (word == "menus") {
            Arguments(words, 0, "'menus' takes nothing");
            if (!bFirst) Refuse("'menus' is the script's first statement");
            m_script.menus = true;
        } else if (word == "intro") {
            Arguments(words, 0, "'intro' takes nothing");
            if (!m_script.menus) Refuse("'intro' outside a menus script");
            if (m_script.intro) Refuse("'intro' given twice");
            // Turns count as well as front-end statements, because a menus script may go straight
            // from its header to a turn.
            if (!m_script.menusBefore.empty() || !m_script.turns.empty()) Refuse("'intro' after the walk has begun");
            m_script.intro = true;
        } else if (word == "scheme" || word == "seed" || word == "teams" || word == "computer" || word == "grubs" ||
                   word == "round-minutes" || word == "crates-per-turn") {
            Header(words);
        } else if (word == "turn") {
            if (m_bPaused) Refuse("'turn' while the match is paused: 'resume' first");
            if (m_bClosed) Refuse("'turn' after 'close'");
            // Front-end statements between turns play between their rounds: the next turn's.
            std::vector<MatchStatement> between;
            // Front-end statements after a turn are first collected in menusAfter, since only the
            // next 'turn' shows that they stood between two turns. They move to that turn here,
            // which leaves menusAfter holding only those after the last turn.
            if (m_bMenusResumed) between.swap(m_script.menusAfter);
            m_bMenusResumed = false;
            // Turn appends the new entry, so back() on the next line is the turn just read.
            Turn(words);
            m_script.turns.back().menusBefore = std::move(between);
        } else if (m_bPaused) {
            PausedStatement(words);
        } else if (word == "expect" || word == "choose" || word == "type" || word == "close") {
            if (!m_script.menus) Refuse(Quoted(word) + " outside a menus script");
            // From here until the next 'turn', 'press' and 'wait' belong to the front end too. The
            // flag must be set before MenuStatement, which picks the list by it.
            if (!m_script.turns.empty()) m_bMenusResumed = true;
            MenuStatement(words);
        } else if (m_script.menus && (m_script.turns.empty() || m_bMenusResumed) && (word == "press" || word == "wait")) {
            // 'press' and 'wait' exist in both vocabularies, and position decides: right after a
            // turn's 'fire', "wait 50" is the turn's, but after an 'expect' that follows the turn
            // it is the front end's.
            MenuStatement(words);
        } else {
            // After the front end has come back, a turn's statement such as 'fire' would otherwise
            // be added to the turn before it.
            if (m_bMenusResumed) Refuse(Quoted(word) + " in the menus");
            TurnStatement(words);
        }
    }

    // A statement of the front end, before the first turn or after the turns.
    void MenuStatement(const std::vector<std::string_view>& words)
    {
        // Stands before the parse because FrontEndStatement sets m_bClosed for 'close' itself: the
        // first 'close' passes and a second is refused.
        if (m_bClosed) Refuse(Quoted(words[0]) + " after 'close'");
        MatchStatement statement = FrontEndStatement(words);
        std::vector<MatchStatement>& part = m_bMenusResumed ? m_script.menusAfter : m_script.menusBefore;
        // The limit holds for each list by itself. As a 'turn' empties menusAfter, every stretch
        // between two turns has the full number to itself.
        if (part.size() == MatchScriptReader::kMaxMenuStatements) Refuse("more than 1000 statements in the menus");
        part.push_back(std::move(statement));
    }

    // Between a turn's 'pause' and 'resume' the front end's statements walk the pause menu; the
    // match is not played, and the window stays open.
    void PausedStatement(const std::vector<std::string_view>& words)
    {
        const std::string_view word = words[0];
        if (word == "resume") {
            Arguments(words, 0, "'resume' takes nothing");
            MatchStatement statement;
            statement.line = m_uLine;
            statement.action = MatchAction::Resume;
            // 'resume' is stored in the turn and counts towards its statement limit, as do the
            // front-end statements before it. The driver thus finds the whole pause in place
            // between the turn's other statements.
            AddToTurn(statement, word);
            m_bPaused = false;
        } else if (word == "expect" || word == "choose" || word == "type" || word == "press" || word == "wait") {
            AddToTurn(FrontEndStatement(words), word);
        } else {
            Refuse(Quoted(word) + " while the match is paused: 'resume' first");
        }
    }

    // Parses one front-end statement without storing it: MenuStatement puts it in a menus list,
    // PausedStatement in the current turn. Callers pass only the words it knows, since the last
    // branch takes anything left as 'wait'.
    MatchStatement FrontEndStatement(const std::vector<std::string_view>& words)
    {
        const std::string_view word = words[0];
        MatchStatement statement;
        statement.line = m_uLine;
        if (word == "close") {
            Arguments(words, 0, "'close' takes nothing");
            statement.action = MatchAction::Close;
            m_bClosed = true;
        } else if (word == "expect") {
            if (words.size() != 2 && words.size() != 3) Refuse("'expect' takes a screen name and, optionally, a text key it shows");
            statement.action = MatchAction::Expect;
            statement.text = CheckScriptName(CheckMenuLength(words[1]), "the screen");
            if (words.size() == 3) statement.shows = CheckItemName(CheckMenuLength(words[2]));
        } else if (word == "choose") {
            Arguments(words, 1, "'choose' takes an item name or a text key");
            statement.action = MatchAction::Choose;
            statement.text = CheckItemName(CheckMenuLength(words[1]));
        } else if (word == "type") {
            if (words.size() < 2) Refuse("'type' takes a text");
            statement.action = MatchAction::Type;
            for (size_t i = 1; i < words.size(); ++i) {
                // Joins the words with one space each, so blanks in a row shrink: "type ab   cd"
                // types "ab cd". The length is checked on the joined text.
                if (i > 1) statement.text += ' ';
                statement.text += CheckScriptName(words[i], "the text");
            }
            CheckMenuLength(statement.text);
        } else if (word == "press") {
            std::string usage = "'press' takes a channel of the front end:";
            for (size_t i = static_cast<size_t>(kFirstMenuPress); i < kMatchPressWords.size(); ++i)
                usage += std::string(" ") + std::string(kMatchPressWords[i]);
            Arguments(words, 1, usage);
            statement.action = MatchAction::Press;
            // The search starts at the first channel, so 'return' and 'tab' are refused here, but
            // the value is counted from the table's start: "Cancel" gives 3, which is
            // MatchPress::Cancel. The table and the enum must keep the same order.
            const auto first = kMatchPressWords.begin() + static_cast<std::ptrdiff_t>(kFirstMenuPress);
            const auto found = std::find(first, kMatchPressWords.end(), words[1]);
            if (found == kMatchPressWords.end()) Refuse(usage);
            statement.value = static_cast<int32_t>(found - kMatchPressWords.begin());
        } else {
            static const std::string c_usage = "'wait' in the menus takes 1 to 3000 passes";
            Arguments(words, 1, c_usage);
            statement.action = MatchAction::Wait;
            statement.value = ScriptInteger(words[1], 1, MatchScriptReader::kMaxWaitPasses, c_usage);
        }
        return statement;
    }

    // Passes the text through so that it can wrap an argument. A text of exactly the limit is
    // allowed.
    static std::string_view CheckMenuLength(std::string_view text)
    {
        if (text.size() > MatchScriptReader::kMaxMenuText) Refuse("the name or text is longer than 64 bytes");
        return text;
    }

    // Item names and text keys: ASCII letters, digits, '.' and '_'.
    static std::string_view CheckItemName(std::string_view word)
    {
        for (const char c : word)
            if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '_'))
                Refuse("the item " + Quoted(word) + " is not ASCII letters, digits, '.' and '_'");
        return word;
    }

    // Reads one header statement. The whole header must stand before the first turn, since turns
    // are checked against the teams, the computer's teams and the creature count as they come.
    void Header(const std::vector<std::string_view>& words)
    {
        const std::string_view word = words[0];
        if (!m_script.turns.empty()) Refuse(Quoted(word) + " after the first turn");
        // 'computer' may repeat, once for each team; its own branch refuses a team that already
        // has an entry.
        if (Given(word) > 0 && word != "computer") Refuse(Quoted(word) + " given twice");
        if (m_script.menus && (word == "scheme" || word == "round-minutes" || word == "crates-per-turn"))
            Refuse(Quoted(word) + " in a menus script: the versus set-up chooses it");
        // Noted before the arguments are checked, which does no harm because a bad argument ends
        // the reading.
        m_given.emplace_back(word);
        if (word == "scheme") {
            Arguments(words, 1, "'scheme' takes a scheme name");
            m_script.scheme = CheckScriptName(words[1], "the scheme");
        } else if (word == "seed") {
            Arguments(words, 1, "'seed' takes a number from 0 to 4294967295");
            m_script.seed = static_cast<uint32_t>(ParseSeed(words[1]));
        } else if (word == "teams") {
            Arguments(words, 2, "'teams' takes two team names");
            m_script.teams[0] = CheckScriptName(words[1], "the team");
            m_script.teams[1] = CheckScriptName(words[2], "the team");
            if (words[1] == words[2]) Refuse("'teams' names one team twice");
        } else if (word == "computer") {
            Arguments(words, 2, "'computer' takes a team of 'teams' and a skill level");
            // Without the team names the next check would compare against empty strings and blame
            // the team instead of the order.
            if (Given("teams") == 0) Refuse("'computer' before 'teams'");
            const std::string_view team = CheckScriptName(words[1], "the team");
            if (team != m_script.teams[0] && team != m_script.teams[1])
                Refuse("the team " + Quoted(team) + " is not in 'teams'");
            if (m_script.FindComputer(std::string(team))) Refuse("the computer is given the team " + Quoted(team) + " twice");
            const std::string_view level = CheckScriptName(words[2], "the level");
            const auto& levels = MatchScriptReader::kComputerLevels;
            if (std::find(levels.begin(), levels.end(), level) == levels.end())
                Refuse("'computer' takes a level of Hatchling, Crawler, Burrower, Tunneller or Devourer");
            m_script.computers.push_back(MatchComputer{std::string(team), std::string(level)});
        } else if (word == "grubs") {
            static const std::string c_usage = "'grubs' takes 1 to 8 creatures per team";
            Arguments(words, 1, c_usage);
            m_script.grubs = static_cast<uint32_t>(ScriptInteger(words[1], 1, MatchScriptReader::kMaxGrubs, c_usage));
        } else if (word == "crates-per-turn") {
            static const std::string c_usage = "'crates-per-turn' takes 0 to 3 crates";
            Arguments(words, 1, c_usage);
            m_script.cratesPerTurn =
                static_cast<uint32_t>(ScriptInteger(words[1], 0, MatchScriptReader::kMaxCratesPerTurn, c_usage));
        } else {
            // An explicit 0 is kept as a value, distinct from a missing statement, which leaves
            // the optional empty. The same holds for 'crates-per-turn'.
            static const std::string c_usage = "'round-minutes' takes 0 to 255 minutes";
            Arguments(words, 1, c_usage);
            m_script.roundMinutes = static_cast<uint32_t>(ScriptInteger(words[1], 0, 255, c_usage));
        }
    }

    void Turn(const std::vector<std::string_view>& words)
    {
        // A plain script's teams and creature count are covered by this call already; the next one
        // is for menus scripts, which may do without them until a turn comes.
        CheckHeaderComplete();
        CheckTeamsGiven();
        if (m_script.turns.size() == MatchScriptReader::kMaxTurns) Refuse("more than 10000 turns");
        Arguments(words, 2, "'turn' takes a team and a creature number");
        const std::string_view team = CheckScriptName(words[1], "the team");
        if (team != m_script.teams[0] && team != m_script.teams[1]) Refuse("the team " + Quoted(team) + " is not in 'teams'");
        const std::string usage = "'turn' takes a creature from 1 to " + std::to_string(m_script.grubs);
        // The entry is added before its creature number is checked. A refusal leaves it half
        // filled, but then the whole script is dropped.
        MatchTurn& turn = m_script.turns.emplace_back();
        turn.team = team;
        turn.grub = static_cast<uint32_t>(ScriptInteger(words[2], 1, m_script.grubs, usage));
        turn.line = m_uLine;
    }

    // Parses a statement of the current turn. Whether a turn exists and whether the statement may
    // stand at this place is left to AddToTurn, so an argument error is reported before an error
    // of place.
    void TurnStatement(const std::vector<std::string_view>& words)
    {
        const std::string_view word = words[0];
        MatchStatement statement;
        statement.line = m_uLine;
        if (word == "gadget") {
            Arguments(words, 1, "'gadget' takes an equipment name");
            statement.action = MatchAction::Gadget;
            statement.value = ScriptEquipment(words[1]);
        } else if (word == "walk") {
            static const std::string c_usage = "'walk' takes left or right and 1 to 300 passes";
            Arguments(words, 2, c_usage);
            statement.action = MatchAction::Walk;
            statement.side = ScriptSide(words[1], c_usage);
            statement.value = ScriptInteger(words[2], 1, MatchScriptReader::kMaxWalkPasses, c_usage);
        } else if (word == "aim") {
            static const std::string c_usage = "'aim' takes degrees from -90 to 90";
            Arguments(words, 1, c_usage);
            statement.action = MatchAction::Aim;
            statement.value = ScriptInteger(words[1], -90, 90, c_usage);
        } else if (word == "power") {
            Arguments(words, 1, "'power' takes a charge from 0 to 1 (at most three decimals)");
            statement.action = MatchAction::Power;
            statement.value = ScriptCharge(words[1]);
        } else if (word == "wait") {
            static const std::string c_usage = "'wait' takes nothing or 1 to 3000 passes";
            if (words.size() > 2) Refuse(c_usage);
            statement.action = MatchAction::Wait;
            // A bare 'wait' keeps the default 0, the mark for waiting until the turn ends. "wait
            // 0" is refused by the range, so the mark cannot be written by accident.
            if (words.size() == 2) statement.value = ScriptInteger(words[1], 1, MatchScriptReader::kMaxWaitPasses, c_usage);
        } else if (word == "face") {
            static const std::string c_usage = "'face' takes left or right";
            Arguments(words, 1, c_usage);
            statement.action = MatchAction::Face;
            statement.side = ScriptSide(words[1], c_usage);
        } else if (word == "fuse") {
            static const std::string c_usage = "'fuse' takes a fuse key from 1 to 5";
            Arguments(words, 1, c_usage);
            statement.action = MatchAction::Fuse;
            statement.value = ScriptInteger(words[1], 1, MatchScriptReader::kFuseKeys, c_usage);
        } else if (word == "target") {
            static const std::string c_usage = "'target' takes a world point, x and y from 0 to 100000";
            Arguments(words, 2, c_usage);
            statement.action = MatchAction::Target;
            statement.value = ScriptInteger(words[1], 0, MatchScriptReader::kMaxTargetCoordinate, c_usage);
            statement.value2 = ScriptInteger(words[2], 0, MatchScriptReader::kMaxTargetCoordinate, c_usage);
        } else if (word == "press") {
            static const std::string c_usage = "'press' takes return or tab";
            Arguments(words, 1, c_usage);
            statement.action = MatchAction::Press;
            if (words[1] != "return" && words[1] != "tab") Refuse(c_usage);
            statement.value = static_cast<int32_t>(words[1] == "return" ? MatchPress::Return : MatchPress::Tab);
        } else if (word == "hold") {
            static const std::string c_usage = "'hold' takes left, right, up or down and 1 to 300 passes";
            Arguments(words, 2, c_usage);
            statement.action = MatchAction::Hold;
            statement.side = ScriptDirection(words[1], c_usage);
            statement.value = ScriptInteger(words[2], 1, MatchScriptReader::kMaxWalkPasses, c_usage);
        } else if (word == "pause") {
            Arguments(words, 0, "'pause' takes nothing");
            // Only a walk from the menus has the player's save, which the settings write.
            if (!m_script.menus) Refuse("'pause' outside a menus script");
            statement.action = MatchAction::Pause;
            // The lines that follow now go to PausedStatement until 'resume'. 'pause' itself is
            // still added to the turn below.
            m_bPaused = true;
        } else if (word == "resume") {
            // Reached only while no pause is open; a matching 'resume' is taken by
            // PausedStatement.
            Refuse("'resume' without 'pause'");
        } else if (word == "skip" || word == "jump" || word == "fire" || word == "think") {
            Arguments(words, 0, Quoted(word) + " takes nothing");
            statement.action = word == "skip"    ? MatchAction::Skip
                               : word == "jump"  ? MatchAction::Jump
                               : word == "think" ? MatchAction::Think
                                                 : MatchAction::Fire;
        } else {
            Refuse("unknown statement " + Quoted(word));
        }
        AddToTurn(statement, word);
    }

    // A turn's statements run in order; nothing may follow what waits for the turn's end, and
    // 'skip' is a turn's only statement.
    void AddToTurn(const MatchStatement& statement, std::string_view word)
    {
        // Catches turn statements before the first 'turn', and must come before back() is used on
        // the list.
        if (m_script.turns.empty()) Refuse(Quoted(word) + " outside a turn");
        std::vector<MatchStatement>& statements = m_script.turns.back().statements;
        if (statements.size() == MatchScriptReader::kMaxStatementsPerTurn) Refuse("more than 64 statements in a turn");
        // Nobody at the keyboard plays a computer's team, and the computer plays no person's.
        const bool bComputer = m_script.FindComputer(m_script.turns.back().team) != nullptr;
        if (bComputer && statement.action != MatchAction::Think) Refuse("a turn of a computer's team takes only 'think'");
        if (!bComputer && statement.action == MatchAction::Think) Refuse("'think' in a turn of a person's team");
        // The list can only hold a 'think' at this point, so this refuses a second one.
        if (bComputer && !statements.empty()) Refuse("'think' is a turn's only statement");
        if (!statements.empty()) {
            const MatchStatement& last = statements.back();
            // Looks at the last statement alone, which is enough: nothing is ever added behind a
            // 'skip' or a bare 'wait'. "wait 50" has a value and lets others follow.
            if (last.action == MatchAction::Skip || (last.action == MatchAction::Wait && last.value == 0))
                Refuse(Quoted(word) + " after the turn has been left to end");
            // The check above refuses what follows a 'skip'; this one refuses a 'skip' that
            // follows something else. Together they keep it alone in its turn.
            if (statement.action == MatchAction::Skip) Refuse("'skip' is a turn's only statement");
        }
        statements.push_back(statement);
    }

    // A menus script needs its seed; 'teams' and 'grubs' only once turns come.
    void CheckHeaderComplete() const
    {
        if (m_script.menus) {
            // Goes by whether the statement was given, not by the seed's value, because 0 is a
            // valid seed.
            if (Given("seed") == 0) Refuse("the script has no 'seed'");
            return;
        }
        for (const char* pszWord : {"scheme", "seed"})
            if (Given(pszWord) == 0) Refuse(std::string("the script has no '") + pszWord + "'");
        CheckTeamsGiven();
    }

    void CheckTeamsGiven() const
    {
        for (const char* pszWord : {"teams", "grubs"})
            if (Given(pszWord) == 0) Refuse(std::string("the script has no '") + pszWord + "'");
    }

    // Counts how often a header word has been given; callers ask only whether it is 0.
    size_t Given(std::string_view word) const
    {
        size_t n = 0;
        for (const std::string& given : m_given) n += given == word;
        return n;
    }

    // nCount leaves out the statement's own word: "walk left 20" has three words and two
    // arguments. Callers must run this before they index words[1] and beyond.
    static void Arguments(const std::vector<std::string_view>& words, size_t nCount, const std::string& usage)
    {
        if (words.size() != nCount + 1) Refuse(usage);
    }

    // Keeps the value in 64 bits, as seeds above 2147483647 do not fit the int32_t that
    // ScriptInteger returns.
    static int64_t ParseSeed(std::string_view word)
    {
        int64_t nSeed = 0;
        if (!ParseScriptInteger(word, 0, UINT32_MAX, nSeed)) Refuse("'seed' takes a number from 0 to 4294967295");
        return nSeed;
    }

    // Owned by the caller and filled line by line, so after a refusal it holds only part of a
    // script.
    MatchScript& m_script;
    // The header words given so far, in order, with a second 'computer' listed again.
    std::vector<std::string> m_given;
    bool m_bAnyStatement = false;
    // A menus script's front end has come back after the turns: no turn may follow.
    bool m_bMenusResumed = false;
    // 'close' ends the script: nothing may follow it.
    bool m_bClosed = false;
    // Between a turn's 'pause' and its 'resume'.
    bool m_bPaused = false;
};

}  // namespace

// On success only script is written, on failure only error, so a caller's earlier script survives
// a failed read.
bool MatchScriptReader::Read(std::string_view text, MatchScript& script, MatchScriptError& error)
{
    MatchScript read;
    MatchScriptParse parse(read);
    try {
        if (text.size() > kMaxFileBytes) {
            parse.m_uLine = 0;
            Refuse("the file is larger than 1 MiB");
        }
        while (!text.empty()) {
            ++parse.m_uLine;
            const size_t end = text.find('\n');
            std::string_view line = text.substr(0, end);
            text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
            // Takes one '\r' off, so files with CRLF line ends read the same. Any other '\r' stays
            // and is refused as a control character.
            if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
            parse.Line(line);
        }
        ++parse.m_uLine;  // the end of the file
        parse.End();
    } catch (const MatchScriptRefusal& refusal) {
        // m_uLine still holds the line at which the parse stopped, or 0 where no line is to blame.
        error = {parse.m_uLine, refusal.reason};
        return false;
    }
    script = std::move(read);
    return true;
}

bool MatchScriptReader::ReadFile(const std::string& path, MatchScript& script, MatchScriptError& error)
{
    // Only a regular file opens: a FIFO or a device would block or never end.
    struct stat status{};
    if (::stat(path.c_str(), &status) != 0) {
        error = {0, std::string("cannot be read: ") + std::strerror(errno)};
        return false;
    }
    if (!S_ISREG(status.st_mode)) {
        error = {0, "is not a regular file"};
        return false;
    }
    std::ifstream file(path, std::ios::binary);
    if (!file.is_open()) {
        error = {0, std::string("cannot be read: ") + std::strerror(errno)};
        return false;
    }
    // One byte more than the limit, so that a file that is too large fills it and is refused by
    // Read, while no more than that is ever loaded.
    std::string text(kMaxFileBytes + 1, '\0');
    file.read(text.data(), static_cast<std::streamsize>(text.size()));
    // Only bad() is a read error. A file shorter than the buffer also sets the stream's fail and
    // end flags, which is the normal case.
    if (file.bad()) {
        error = {0, "cannot be read"};
        return false;
    }
    // Cuts the buffer to the bytes that were read; the zeros left behind them would be refused as
    // NUL bytes.
    text.resize(static_cast<size_t>(file.gcount()));
    return Read(text, script, error);
}
