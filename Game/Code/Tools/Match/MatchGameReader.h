#pragma once
// The driver's view of the running game, read through the game classes' public accessors between
// two loop passes: the flow, the turn logic and its statistics, the creatures, the held gadget
// and its helpers, the explosions, the round and match verdicts, and snapshots for the hashes.
// Creatures are labelled with the script's team records, which the driver hands over once the
// match's teams exist.

#include "Match/MatchGame.h"
#include "Match/MatchTurnLog.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Gui {
class BaseItemImpl;
}

class MatchGameReader : public IMatchGame
{
public:
    // ---- IMatchGame.
    MatchTurnPhase GetTurnPhase() const override;
    int32_t GetTurnGrub() const override;
    int32_t GetSelectCandidate() const override;
    int32_t GetHeldEquip() const override;
    bool IsEquipPanelOpen() const override;
    MatchEquipAnswer CheckEquip(int32_t nEquip) const override;
    int32_t GetEquipRow(int32_t nEquip) const override;
    MatchPanelWay GetPanelWay(int32_t nEquip) const override;
    uint32_t GetPanelFocus() const override;
    std::optional<float> GetAimDegrees() const override;
    std::optional<float> GetCharge() const override;
    std::optional<std::pair<float, float>> GetTargetCursor() const override;
    bool IsMatchPaused() const override;

    // ---- The flow.
    bool IsIdleInFrontEnd() const;
    // A turn logic plays the round: it has entered play and not yet left it.
    bool IsTurnLogicPlaying() const;
    // The turn logic's main state; -1 without one.
    int32_t GetMainState() const;
    bool IsInHotSeat() const;
    bool IsInRetreat() const;
    bool IsSuddenDeath() const;
    // The turn's number in the round (turn statistics) and its team; ~0u without them.
    uint32_t GetTurnNumber() const;
    uint32_t GetTurnTeam() const;

    // ---- The creatures and what hits them.
    // The script's record of each match team, by team index.
    void SetTeamRecords(std::vector<std::string> records) { m_records = std::move(records); }
    const std::string& GetTeamRecord(uint32_t uTeam) const;
    std::vector<MatchGrubState> ReadGrubs() const;
    std::string GetGrubName(uint32_t uTeam, uint32_t uGrub) const;
    // Each match team's coins and ammunition, by team index; none without the round's team logic.
    std::vector<MatchTeamStore> ReadTeamStores() const;
    // The points of a grid of the spacing over the landscape (from half a spacing in) that lie
    // inside land over a box of the first half size, or clear of land over a box of the second;
    // the others are left out.
    std::vector<MatchLandProbe> ReadLandProbes(float fSpacing, float fLandHalfSize, float fAirHalfSize) const;
    // The explosion records of the manager (centres); their order is the manager's.
    std::vector<std::pair<float, float>> ReadExplosionCentres() const;
    // The payloads in play, by kind in the kinds' order, then in pool order (at most 16 a kind).
    std::vector<MatchPayloadState> ReadPayloads() const;
    // Seconds of sound the game's mixer has mixed (its output's position); negative without one.
    double ReadSoundSeconds() const;
    // The deployments the held gadget has counted; its equipment, and what the shot looks like.
    uint32_t GetDeploymentCount() const;
    std::string DescribeHeldGadget() const;

    // ---- Verdicts. -1 a draw, -2 undecided; else the winning team.
    int32_t GetRoundVerdict() const;
    bool IsMatchDecided() const;
    // The match's winner; -1 a draw; -3 nobody won.
    int32_t GetMatchWinner() const;
    // Names the teams of an alliance with the script's records ("RustBuckets").
    std::string NameAlliance(int32_t nAlliance) const;

    // ---- Hashes: a snapshot taken now with the flags 0x0077.
    bool TakeHashes(uint32_t& uDataHash, uint32_t& uLandHash) const;
    // The state's sections: the logical generator and the game clock; each task object's live
    // state, named by its class and its place among the objects of that class, with the CRC-32 of
    // its bytes, in the tree's order; then the snapshot's stream parts and GUI users, each hashed
    // as a snapshot of its own.
    struct Section
    {
        std::string name;
        uint32_t hash = 0;
        bool operator==(const Section&) const = default;
    };
    std::vector<Section> ReadSections() const;
    // The names of the sections that differ between two reads (the first uLimit of them).
    static std::string DescribeDifferences(const std::vector<Section>& a, const std::vector<Section>& b, size_t uLimit);

private:
    const Gui::BaseItemImpl* FindPanelFocus() const;

    std::vector<std::string> m_records;
};
