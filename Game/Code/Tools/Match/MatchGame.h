#pragma once
// What the driver asks of the game between two loop passes. The harness never calls a game
// operation to act: it reads state through the classes' public accessors and presses keys.
// MatchGameReader answers from the running game; tests answer from a script of their own.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

enum class MatchTurnPhase : uint8_t
{
    None,       // no turn is being played (boot, front end, between rounds, settling)
    HotSeat,    // the team waits to take its turn
    Selecting,  // the turn starts by choosing its creature
    Control,    // the creature is the player's: the turn or its retreat
};

// Whether the equipment panel lets the turn's creature choose an equipment.
struct MatchEquipAnswer
{
    bool accepted = false;
    std::string reason;  // why not, when refused ("no ammunition", "delayed 2 turns")
};

// The way from the focus on the open equipment panel to an equipment's button: on it, or the
// navigation key to press first; none without a way (no screen, no button, no focus on the
// panel).
enum class MatchPanelWay : uint8_t
{
    None,
    There,
    Up,
    Down,
    Left,
    Right,
};

class IMatchGame
{
public:
    virtual ~IMatchGame() = default;

    virtual MatchTurnPhase GetTurnPhase() const = 0;
    // The creature of the turn, by its number in its team (0 first); -1 none.
    virtual int32_t GetTurnGrub() const = 0;
    // The creature the selection offers, by its number in the turn's team; -1 none.
    virtual int32_t GetSelectCandidate() const = 0;
    // The equipment the turn's creature holds; -1 none.
    virtual int32_t GetHeldEquip() const = 0;
    // The HUD's equipment panel is open.
    virtual bool IsEquipPanelOpen() const = 0;
    // Whether the panel would take the equipment as the creature's choice now, and why not.
    virtual MatchEquipAnswer CheckEquip(int32_t nEquip) const = 0;
    // The panel's hot-key row (0 to 11) that holds the equipment; -1 none.
    virtual int32_t GetEquipRow(int32_t nEquip) const = 0;
    // The way along the panel screen's navigation map from the focused button to the
    // equipment's.
    virtual MatchPanelWay GetPanelWay(int32_t nEquip) const = 0;
    // The item the panel's focus is on (its id); 0 when the focus is not on the panel's screen.
    virtual uint32_t GetPanelFocus() const = 0;
    // The held gadget's aim in degrees above the horizontal; none without an aiming helper.
    virtual std::optional<float> GetAimDegrees() const = 0;
    // The held gadget's charge from 0 to 1; none for a gadget that is not charged.
    virtual std::optional<float> GetCharge() const = 0;
    // The target helper's cursor (world x, y) while it follows the player's keys; none otherwise.
    virtual std::optional<std::pair<float, float>> GetTargetCursor() const = 0;
    // The match's pause menu is open, or the match's time stands still.
    virtual bool IsMatchPaused() const = 0;
};
