#pragma once
// The two gadgets that act on the turn itself rather than on the land.
//
// PassTurnGadget: the holder passes. "Fire" on the ground plays the director's "PassTurn" scene,
// counts the pass in the turn's statistics and ends the turn at once. It replaces the base's
// update tail: no controlled payload, no remembered aim, no turn-end test. Live state: the base
// block (213 bytes).
//
// SurrenderGadget: the holder's team gives up. On "Fire" (or by itself, in a network match whose
// player for the team has gone) the team's creatures in play take their surrender stance; 1.5 s
// later the holder follows and the team is marked as surrendered; 3 s after that the turn ends.
// Live state: the 12-byte run below, then the base block (225 bytes). A restored state outside
// 0..3, or a timer or automatic deadline more than a day away, is reported and the gadget returns
// to its reset state.

#include "Grubs/Gadgets/BaseGadget.h"

#include "XBase/QelLiveLevel.h"

#include <cstdint>

class Grub;

class PassTurnGadget : public BaseGadget
{
    QEL_DECLARE_TASK_CLASS(XEntityClass)

    static constexpr const char* kScene = "PassTurn";
    // The turn statistics' counter of passed turns, and what a pass adds to it.
    static constexpr uint32_t kPassCounter = 6;
    static constexpr uint32_t kPassAmount = 7;

    void Update(GadgetUpdateRecord& record) override;
};

struct SurrenderLive
{
    uint32_t m_State;
    // Game time in ms at which the current state's wait ends.
    uint32_t m_Timer;
    // 0 manual (Fire), 1 automatic and armed, any other value the game time of the automatic
    // surrender.
    uint32_t m_Automatic;
};

static_assert(sizeof(SurrenderLive) == 12, "the surrender's run is 12 bytes");

class SurrenderGadget : public QelLiveLevel<BaseGadget, SurrenderLive, 12>
{
    using LiveLevel = QelLiveLevel<BaseGadget, SurrenderLive, 12>;

    QEL_DECLARE_TASK_CLASS(XEntityClass)

    enum eState : uint32_t
    {
        kSurrender_Ready,
        kSurrender_Surrendering,
        kSurrender_Surrendered,
        kSurrender_Done,
        kSurrender_Max
    };

    static constexpr uint32_t kAutomaticDelay = 1000;
    static constexpr uint32_t kSurrenderingTime = 1500;
    static constexpr uint32_t kSurrenderedTime = 3000;
    static constexpr const char* kSpeech = "Skip";

    SurrenderGadget();

    void Start() override;
    void RegisterLiveData() override;
    void OnPostRestore() override;

    // Ready and manual; automatic when the match is a network match and the team's player has
    // gone (no gamer, or one no longer attached).
    void ReleaseControls() override;
    // The base tail, then the state's step; in manual mode nothing while the turn ends.
    void Update(GadgetUpdateRecord& record) override;
    // An unused manual surrender is done.
    void OnTurnEnding() override;

    const SurrenderLive& GetSurrenderLive() const { return m_live; }

private:
    void UpdateReady(const GadgetUpdateRecord& record);
    void UpdateSurrendering();
    void UpdateSurrendered();
    void Surrender();
    // Every other creature of the team in play surrenders; a team or creature outside the tables
    // is reported and nothing is marked.
    void MarkTeamSurrendering();
    // The creature's model faces the camera's way by its facing.
    static void TurnModel(const Grub& grub);
    bool IsSoundSurrenderRun() const;
};
