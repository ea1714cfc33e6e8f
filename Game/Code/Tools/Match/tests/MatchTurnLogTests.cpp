// The turn's printed lines, in the form the README fixes and the tests of whole matches read.

#include "Match/MatchTurnLog.h"

#include "Grubs/Match/EquipTable.h"

#include <gtest/gtest.h>

namespace {

// Builds turn records by hand and compares the text MatchTurnLog makes of them character for
// character. A record is filled in steps: DescribeShot gives the shot's words, CompareGrubs takes
// hits and deaths from the creatures' states at start and end, AddGains adds what rose between two
// passes, and FormatTurn prints it all, with the explosions only when its flag is set.
TEST(MatchTurnLog, PrintsTheTurnAsTheReadmeShows)
{
    const std::vector<MatchGrubState> start = {{"RustBuckets1", 150, true}, {"RustBuckets2", 150, true},
                                               {"RustBuckets3", 150, true}, {"MudLarks1", 80, true}};
    const std::vector<MatchGrubState> end = {{"RustBuckets1", 0, false}, {"RustBuckets2", 150, true},
                                             {"RustBuckets3", 138, true}, {"MudLarks1", 80, true}};
    MatchTurnRecord record;
    record.number = 3;
    record.team = "MudLarks";
    record.grub = 2;
    record.grubName = "Reed";
    const float fAim = 35.4f;
    const float fCharge = 0.6109f;
    record.shot = MatchTurnLog::DescribeShot("Bazooka", &fAim, &fCharge);
    MatchTurnLog::CompareGrubs(start, end, record);
    // Looked at pass by pass: a shotgun collected, used and collected again counts twice; the
    // coins and a creature's health that rose count once each, what fell not at all.
    const auto store = [](int32_t nCoins, uint8_t uShotguns) {
        // Every other item stays at a constant 1, so only the shotguns can show up as an
        // ammunition gain.
        MatchTeamStore team{"MudLarks", nCoins, std::vector<uint8_t>(kEquip_Max, 1)};
        team.ammo[kEquip_Shotgun] = uShotguns;
        return team;
    };
    // Shotguns go 0, 1, 0, 1, 1, which is two rises; coins go 5, 5, 15, 15, 2, which is one rise
    // of 10 and a fall that is not subtracted.
    const std::vector<std::vector<MatchTeamStore>> passes = {
        {store(5, 0)}, {store(5, 1)}, {store(15, 0)}, {store(15, 1)}, {store(2, 1)}};
    std::vector<MatchGrubState> healed = end;
    healed[1].health = 175;
    // Only the step at i == 2 goes from end to healed, so the 25 health is counted once.
    for (size_t i = 1; i < passes.size(); ++i)
        MatchTurnLog::AddGains(passes[i - 1], passes[i], i <= 2 ? end : healed, i == 1 ? end : healed, record);
    // The printed seconds fit 33 ms a pass: 303 give 9.999, printed 10.00, and 152 give 5.016,
    // printed 5.02.
    record.hotSeatPasses = 303;
    record.retreatPasses = 152;
    record.dataHash = 0x9F2C61A0;
    record.landHash = 0x0B77E3D4;
    // The second explosion has no hits and no sound time, and both print as a dash.
    record.explosions = {{512.0f, 230.46f, {{"RustBuckets1", 18.33f, 150}}, 812, 41.27604}, {10.0f, 20.0f, {}, 815}};
    EXPECT_EQ(MatchTurnLog::FormatTurn(record, false),
              "turn 3 | MudLarks 2 Reed | Bazooka aim 35 power 0.61 | hits RustBuckets1 -150 "
              "RustBuckets3 -12 | deaths RustBuckets1 | gains MudLarks Shotgun +2 MudLarks coins +10 RustBuckets2 health +25 "
              "| hotseat 10.00 | retreat 5.02 | sudden-death no | hash 9F2C61A0 "
              "0B77E3D4\n");
    // The longer form starts with the short one, so cutting off that length leaves the explosion
    // lines.
    EXPECT_EQ(MatchTurnLog::FormatTurn(record, true).substr(MatchTurnLog::FormatTurn(record, false).size()),
              "explosion 1 at 512.0 230.5 pass 812 sound 41.276 | RustBuckets1 distance 18.3 damage 150\n"
              "explosion 2 at 10.0 20.0 pass 815 sound - | -\n");

    MatchTurnRecord quiet;
    quiet.number = 4;
    quiet.team = "RustBuckets";
    quiet.grub = 1;
    quiet.grubName = "Rivet";
    quiet.suddenDeath = true;
    EXPECT_EQ(MatchTurnLog::FormatTurn(quiet, true),
              "turn 4 | RustBuckets 1 Rivet | no shot | hits - | deaths - | gains - | hotseat 0.00 | retreat "
              "0.00 | sudden-death yes | hash 00000000 00000000\n");
    // A null charge leaves out the power part.
    EXPECT_EQ(MatchTurnLog::DescribeShot("Shotgun", &fAim, nullptr), "Shotgun aim 35");
}

}  // namespace
