#pragma once
// A match script (".match"), as read: the match to start (scheme, seed, the two teams, which of
// them the computer plays and at what level, creatures per team, the rounds' time) and the turns
// to play, each a list of statements that the driver turns into key presses. A script that
// begins with 'menus' starts no match itself: its front-end statements walk the screens by keys
// to the match the versus set-up starts, the turns play it (a turn may walk the match's pause
// menu between 'pause' and 'resume'), and the statements after them walk on from the round's end.
// The format is described in README.md beside this file.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

enum class MatchAction : uint8_t
{
    Gadget,  // value: the equipment id
    Walk,    // side, value: passes
    Aim,     // value: degrees above the horizontal
    Power,   // value: the charge in thousandths
    Wait,    // value: passes; 0 waits until the turn ends
    Skip,    // presses nothing; the turn runs out
    Jump,
    Face,    // side
    Fire,
    Fuse,    // value: the fuse key, 1 to 5
    Target,  // value, value2: the world point the target cursor is brought to
    Press,   // value: the key, MatchPress
    Hold,    // side (any of the four), value: passes
    Think,   // a computer team's turn: the computer plays it; the driver presses nothing
    Pause,   // a menus script's turn: Escape opens the match's pause menu; front-end statements follow
    Resume,  // after them: waits until the match runs again
    // The front end's statements.
    Expect,  // text: the screen (or dialog) that must come on top; shows: a text key it must show
    Choose,  // text: the item (name or text key) the focus is brought to and activated
    Type,    // text: typed on the keyboard
    Close,   // the window is closed, as a player closes it: the game must shut down
};

// The keys 'press' names: in a turn return and tab, in the front end its channels.
enum class MatchPress : int32_t
{
    Return,
    Tab,
    Select,
    Cancel,
    NavigateUp,
    NavigateDown,
    NavigateLeft,
    NavigateRight,
    NavigatePageUp,
    NavigatePageDown,
    ChangeTeam,
    Ready,
    Prior,
    Next,
};

// The words of 'press', by MatchPress.
inline constexpr std::array<std::string_view, 14> kMatchPressWords = {
    "return",       "tab",          "Select",         "Cancel",           "NavigateUp", "NavigateDown", "NavigateLeft",
    "NavigateRight", "NavigatePageUp", "NavigatePageDown", "ChangeTeam", "Ready",      "Prior",        "Next"};
// The first of the front end's channels.
inline constexpr MatchPress kFirstMenuPress = MatchPress::Select;

enum class MatchSide : uint8_t
{
    Left,
    Right,
    Up,    // 'hold' only
    Down,  // 'hold' only
};

struct MatchStatement
{
    MatchAction action = MatchAction::Wait;
    MatchSide side = MatchSide::Left;
    int32_t value = 0;
    int32_t value2 = 0;
    // Where the statement stands in its file, for messages; not part of what it says.
    uint32_t line = 0;
    std::string text = {};  // a front-end statement's name or text
    std::string shows = {};  // 'expect': a text key whose text the top must show as well ("" for none)

    bool operator==(const MatchStatement& other) const
    {
        return action == other.action && side == other.side && value == other.value && value2 == other.value2 &&
               text == other.text && shows == other.shows;
    }
};

struct MatchTurn
{
    std::string team;
    uint32_t grub = 1;  // 1 to the script's creatures per team
    uint32_t line = 0;  // not compared, as for statements
    std::vector<MatchStatement> statements;
    // A menus script's front-end statements between the last round's verdict and this turn (the
    // next round's landscape screen): played before its round comes into play.
    std::vector<MatchStatement> menusBefore;

    bool operator==(const MatchTurn& other) const
    {
        return team == other.team && grub == other.grub && statements == other.statements &&
               menusBefore == other.menusBefore;
    }
};

// A team of 'teams' played by the computer at a skill level (the match specification's AIName,
// one of MatchScriptReader::kComputerLevels).
struct MatchComputer
{
    std::string team;
    std::string level;

    bool operator==(const MatchComputer&) const = default;
};

struct MatchScript
{
    // The script walks the front end: no scheme, round time or match of its own.
    bool menus = false;
    // A menus script's fresh player starts the playable intro at the title (without it the title
    // goes on to the main menu, as for a player who has played it).
    bool intro = false;
    std::string scheme;
    uint32_t seed = 0;
    std::array<std::string, 2> teams;
    // At most one for each team, in the order given.
    std::vector<MatchComputer> computers;
    uint32_t grubs = 0;
    std::optional<uint32_t> roundMinutes;
    // Every round's crate drops per turn in place of the scheme's.
    std::optional<uint32_t> cratesPerTurn;
    std::vector<MatchTurn> turns;
    // A menus script's front-end statements before the match and after its verdict.
    std::vector<MatchStatement> menusBefore;
    std::vector<MatchStatement> menusAfter;

    bool operator==(const MatchScript&) const = default;

    // The computer's entry for the team, or null when people play it.
    const MatchComputer* FindComputer(const std::string& team) const
    {
        for (const MatchComputer& computer : computers)
            if (computer.team == team) return &computer;
        return nullptr;
    }
};
