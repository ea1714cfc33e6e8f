// Whole matches played by the program, one match per child process, on the staged run folder:
// the hashes repeat for a seed and differ for another, the front end's extra passes change
// nothing, an explosion's damage is the rule grammar's at its distance and reaches the turn's
// line, an unbound channel fires nothing, a delayed equipment is refused naming the turn (and the
// game stopped there shuts down cleanly), a changed replay fails its check, the cameras' view
// side replays as it played, and so does the HUD manager's run, a computer team's turns replay
// like a person's, the sound output changes no hash, a second round plays on a world of its own,
// a dropped crate is collected, the walk from the menus starts the same match in every process,
// and its save opens the next walk, a damaged one giving way to its previous copy. A fixture whose
// turns a plain run would repeat is played once, checked, to the turn lines recorded in
// tests/golden/ (MatchRunSupport.h, RecordedTurnLines).

#include "MatchRunSupport.h"

#include "QelScript/StoryArchive.h"
#include "QelScript/StoryAtomPool.h"
#include "QelScript/StoryFunctions.h"
#include "QelScript/StoryGrammar.h"
#include "QelScript/StoryLexicon.h"
#include "QelScript/StoryReader.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <sstream>

namespace {

using MatchRunTest::MatchRun;
using MatchRunTest::RecordedTurnLines;
using MatchRunTest::RunFolder;
using MatchRunTest::TurnLines;

const std::string c_fixtures = std::string(SALVO_MATCH_DIR) + "/tests/";
const std::string c_scripts = std::string(SALVO_MATCH_DIR) + "/scripts/";

std::string LastReport(const MatchRun& run)
{
    const size_t end = run.err.rfind("salvo_match: ");
    return end == std::string::npos ? std::string() : run.err.substr(end, run.err.find('\n', end) - end);
}

// Reports a walk through the menus and its match never prints: a player's team added to the team
// cache twice, a bundle loaded twice (or not read), a land texture the landscape binds missing, the
// background refusing the land's size.
void ExpectAWalkWithoutFaultReports(const MatchRun& run)
{
    for (const char* pszReport : {"trying to add a user that has already been added",
                                  "File=XGraphicalResourceManagerBundles", "Landscape texture file not loaded",
                                  "File=BaseBackground"})
        EXPECT_EQ(run.err.find(pszReport), std::string::npos) << pszReport << "\n" << run.err.substr(0, 4000);
}

// A match kept in its stored specification (--write-spec, written as its round came into play)
// plays again from the file (--spec) to the same turn lines, hashes included. The file is outside
// input: one cut short, one with a byte after the specification and one whose state word no
// builder makes are refused (exit 3) naming the file, before any turn.
TEST(MatchRun, AMatchStartedFromItsStoredSpecificationPlaysAsTheOneItWasStoredFrom)
{
    const RunFolder folder;
    const std::string script = c_fixtures + "frames.match";
    const std::string stored = (folder.Path() / "frames.spec").string();
    const MatchRun kept = folder.Run({"--write-spec", stored, script});
    ASSERT_EQ(kept.status, 0) << LastReport(kept);
    const MatchRun again = folder.Run({"--spec", stored, script});
    EXPECT_EQ(again.status, 0) << LastReport(again);
    ASSERT_EQ(TurnLines(kept).size(), 2u) << kept.err;
    EXPECT_EQ(TurnLines(again), TurnLines(kept));

    const std::string bytes = MatchRunTest::ReadRunFile(stored);
    ASSERT_GT(bytes.size(), 10u);
    // After the byte-order mark and the header word comes the state word.
    std::string unknownState = bytes;
    unknownState.replace(6, 4, "\xFF\xFF\xFF\x7F");
    const struct
    {
        const char* pszName;
        std::string bytes;
        const char* pszReason;
    } refused[] = {
        {"short.spec", bytes.substr(0, bytes.size() / 2), "is not a whole stored match specification"},
        {"long.spec", bytes + '\0', "holds more than one stored match specification"},
        {"state.spec", unknownState, "holds a match specification that breaks the builders' rules"},
    };
    for (const auto& file : refused) {
        const std::string path = folder.Write(file.pszName, file.bytes).string();
        const MatchRun run = folder.Run({"--spec", path, script});
        EXPECT_EQ(run.status, 3) << file.pszName;
        EXPECT_EQ(LastReport(run), "salvo_match: " + path + " " + file.pszReason);
        EXPECT_TRUE(TurnLines(run).empty()) << run.out;
    }
}

// The 16-bit samples of a WAV file the audio output wrote (its "data" chunk); none when there is
// no such chunk.
std::vector<int16_t> WavSamples(const std::string& path)
{
    const std::string bytes = MatchRunTest::ReadRunFile(path);
    std::vector<int16_t> samples;
    for (size_t n = 12; n + 8 <= bytes.size();) {
        uint32_t uSize = 0;
        std::memcpy(&uSize, bytes.data() + n + 4, 4);
        if (bytes.compare(n, 4, "data") == 0) {
            samples.resize(std::min<size_t>(uSize, bytes.size() - n - 8) / 2);
            std::memcpy(samples.data(), bytes.data() + n + 8, samples.size() * 2);
            break;
        }
        n += 8 + uSize + (uSize & 1);
    }
    return samples;
}

// Where in the mixed sound each explosion of the run was first seen ("... sound <seconds> |").
std::vector<double> ExplosionSoundSeconds(const MatchRun& run)
{
    std::vector<double> seconds;
    const std::regex line(R"(explosion [0-9]+ at \S+ \S+ pass [0-9]+ sound ([0-9.]+) \|)");
    for (std::sregex_iterator it(run.out.begin(), run.out.end(), line), end; it != end; ++it)
        seconds.push_back(std::stod((*it)[1].str()));
    return seconds;
}

// The mean energy of each 10 ms of a 48 kHz stereo mix (both channels, full scale 1).
std::vector<double> WindowEnergies(const std::vector<int16_t>& samples)
{
    constexpr size_t kWindow = 480 * 2;
    std::vector<double> energies;
    for (size_t n = 0; n + kWindow <= samples.size(); n += kWindow) {
        double fSum = 0.0;
        for (size_t i = n; i < n + kWindow; ++i) fSum += double(samples[i]) * samples[i];
        energies.push_back(fSum / kWindow / (32768.0 * 32768.0));
    }
    return energies;
}

// Whether the mix rises to a peak within 100 ms of a moment: after its quietest 10 ms there, its
// loudest carry ten times the energy and are plainly heard (above -30 dB). What sounded before
// may stop there (a shell's flight ends in its blast): the rise is what shows the blast.
bool PeaksNear(const std::vector<double>& energies, double fSeconds)
{
    const auto window = [&](double f) { return static_cast<size_t>(std::clamp(f * 100.0, 0.0, double(energies.size()))); };
    const auto from = energies.begin() + window(fSeconds - 0.1), to = energies.begin() + window(fSeconds + 0.1);
    if (from >= to) return false;
    const auto quietest = std::min_element(from, to);
    const double fPeak = *std::max_element(quietest, to);
    return fPeak > 1e-3 && fPeak >= 10.0 * *quietest;
}

// The turns mixed into the WAV file of --audio are those recorded through the null output (the
// tests' own): sound never changes the match, and each turn's replay ends as the turn did. The
// match is heard (the mix peaks within 100 ms of each explosion) and nothing in its mix reaches
// full scale.
TEST(MatchRun, TheSoundOutputChangesNoHash)
{
    const RunFolder folder;
    const std::string script = c_fixtures + "sound.match";
    const std::string wav = (folder.Path() / "match.wav").string();
    const std::vector<std::string> silent = RecordedTurnLines(folder, script);
    // The option's file, over the environment's null output.
    const MatchRun recorded = folder.Run({"--check-replay", "--explosions", "--audio", "wav:" + wav, script}, {"QEL_AUDIO=null"});
    ASSERT_EQ(TurnLines(recorded).size(), 3u) << recorded.err;
    EXPECT_EQ(TurnLines(recorded), silent);
    EXPECT_EQ(recorded.status, 3) << recorded.err;
    EXPECT_EQ(LastReport(recorded), "salvo_match: turn 4: the match outlasted the script");
    const std::vector<int16_t> samples = WavSamples(wav);
    ASSERT_FALSE(samples.empty()) << "the match was mixed into the file";
    int32_t nPeak = 0;
    for (int16_t n : samples) nPeak = std::max<int32_t>(nPeak, std::abs(static_cast<int32_t>(n)));
    EXPECT_GT(nPeak, 3000) << "the explosion is heard";
    EXPECT_LT(nPeak, 32767) << "nothing clips";
    const std::vector<double> explosions = ExplosionSoundSeconds(recorded);
    EXPECT_FALSE(explosions.empty()) << recorded.out;
    const std::vector<double> energies = WindowEnergies(samples);
    for (double fSeconds : explosions) EXPECT_TRUE(PeaksNear(energies, fSeconds)) << "no peak near " << fSeconds << " s";
}

// The shock damage the run folder's rule grammar gives a body at a distance from the explosion
// of a story, worked out as the physics tells it (the push story on the explosion's).
float ShockDamageAt(const char* pszExplosion, float fDistance)
{
    StoryAtomPool pool;
    StoryLexicon lexicon{&pool};
    StoryArchive archive{&lexicon};
    StoryGrammar grammar{&lexicon};
    const std::string folder = std::string(SALVO_RUN_DIR) + "/commondata/";
    EXPECT_TRUE(XSUCCEEDED(lexicon.Load((folder + "StoryLexicon.lef").c_str())));
    EXPECT_TRUE(XSUCCEEDED(grammar.Load((folder + "StoryGrammar.lef").c_str())));
    RegisterStoryFunctions(grammar);
    StoryReader reader(&archive, &grammar);
    const uint32_t uExplosion = archive.EnterAddLeave(StoryArchive::kNone, pszExplosion);
    archive.Enter(uExplosion);
    archive.AddPair("Shock-Range", fDistance, "Push-Range", fDistance);
    const uint32_t uPush = archive.Leave();
    float fDamage = -1.0f;
    EXPECT_TRUE(reader.Lookup(uPush, "Shock-Damage", fDamage));
    archive.Release(uPush);
    archive.Release(uExplosion);
    return fDamage;
}

// The bazooka's explosion hurts the creature beside it by what the rule grammar gives at its
// distance (printed to a tenth, so within what a twentieth either way gives), once however many
// bodies the creature has; the turn's line shows the health it lost.
void ExpectTheGrammarsDamageAtItsDistance(const MatchRun& run)
{
    std::smatch hit;
    ASSERT_TRUE(std::regex_search(run.out, hit, std::regex(R"(explosion 1 at \S+ \S+ pass [0-9]+ sound \S+ \|.* RustBuckets3 distance ([0-9.]+) damage ([0-9]+))")))
        << run.out;
    const float fDistance = std::stof(hit[1]);
    const int nDamage = std::stoi(hit[2]);
    EXPECT_GT(fDistance, 0.0f);
    EXPECT_GE(nDamage, static_cast<int>(std::trunc(ShockDamageAt("Payload BazookaRound", fDistance + 0.05f))));
    EXPECT_LE(nDamage, static_cast<int>(std::trunc(ShockDamageAt("Payload BazookaRound", fDistance - 0.05f))));
    std::smatch line;
    ASSERT_TRUE(std::regex_search(run.out, line, std::regex(R"(^turn 1 \|.*\| hits .*RustBuckets3 -([0-9]+))")));
    EXPECT_EQ(line[1], hit[2].str());
}

// One fixture's three processes carry these: the first, with the front end's extra passes and the
// replay check, prints the explosions and the turn lines recorded from a plain run, so the hashes
// repeat for a seed in another process and neither the extra passes nor the turns' playbacks (each
// ending with the hashes its turn ended with, and the match going on as it would have) change
// them; another seed changes every line; and with a recorded channel changed before its playback
// the turn ends elsewhere and the check says so with both hashes.
TEST(MatchRun, TheHashesRepeatForASeedNeitherTheFrontEndsPassesNorThePlaybacksChangeThemAndAChangedReplayFailsItsCheck)
{
    const RunFolder folder;
    const std::string script = c_fixtures + "damage.match";
    const std::vector<std::string> recorded = RecordedTurnLines(folder, script);
    const MatchRun checked = folder.Run({"--explosions", "--idle-passes", "100", "--check-replay", script});
    ASSERT_EQ(TurnLines(checked).size(), 2u) << checked.err;
    EXPECT_EQ(TurnLines(checked), recorded);
    ExpectTheGrammarsDamageAtItsDistance(checked);

    std::string other = MatchRunTest::ReadRunFile(script);
    other.replace(other.find("seed 1234"), 9, "seed 4321");
    const MatchRun reseeded = folder.Run({folder.Write("reseeded.match", other).string()});
    const std::vector<std::string> lines = TurnLines(reseeded);
    ASSERT_EQ(lines.size(), recorded.size()) << reseeded.err;
    for (size_t i = 0; i < lines.size(); ++i) EXPECT_NE(lines[i], recorded[i]);
    // Each run ends where the script does, before the verdict.
    for (const MatchRun* pRun : {&checked, &reseeded}) {
        EXPECT_EQ(pRun->status, 3);
        EXPECT_EQ(LastReport(*pRun), "salvo_match: turn 3: the match outlasted the script");
    }

    const MatchRun run = folder.Run({"--check-replay", "--corrupt-replay", script});
    EXPECT_EQ(run.status, 4);
    EXPECT_TRUE(std::regex_search(LastReport(run), std::regex(R"(^salvo_match: turn 1: the replay ends with data hash [0-9A-F]{8}, the turn with [0-9A-F]{8} \(after [0-9]+ passes of playback; the recording held [0-9]+\); differing: )")))
        << LastReport(run);
}

// The same shot without "Fire" in the players' binders: the press reaches no gadget.
TEST(MatchRun, AnUnboundChannelFiresNothing)
{
    const RunFolder folder;
    const std::string script = c_fixtures + "road.match";
    const std::vector<std::string> bound = TurnLines(folder.Run({script}));
    const std::vector<std::string> unbound = TurnLines(folder.Run({"--unbind", "Fire", script}));
    ASSERT_EQ(bound.size(), 2u);
    ASSERT_EQ(unbound.size(), 2u);
    EXPECT_NE(bound[0].find("| Bazooka aim 10 power 0.00 |"), std::string::npos) << bound[0];
    EXPECT_NE(unbound[0].find("| no shot |"), std::string::npos) << unbound[0];
}

// The refusal stops the game in the middle of its match, without the flow's way out: the match's
// objects still let go of what they hold (meshes, locks) before the managers they hold it from
// stop, and the shutdown reports nothing.
TEST(MatchRun, AnEquipmentTheSchemeDelaysIsRefusedNamingTheTurnAndTheGameStillShutsDownCleanly)
{
    const RunFolder folder;
    const MatchRun run = folder.Run({c_fixtures + "delayed.match"});
    EXPECT_EQ(run.status, 3);
    EXPECT_EQ(LastReport(run), "salvo_match: turn 1: ClusterBomb refused: delayed 1 turn");
    const std::string shutdown = run.err.substr(run.err.rfind("salvo_match: "));
    EXPECT_EQ(shutdown.find("ASSERT("), std::string::npos) << shutdown;
    EXPECT_NE(shutdown.find("Salvo: shut down"), std::string::npos) << shutdown;
}

// The health each team lost over the turns of one team ("| hits RustBuckets1 -62 MudLarks2 -16 |").
std::map<std::string, int> LossesInTurnsOf(const std::vector<std::string>& lines, const std::string& team)
{
    std::map<std::string, int> losses;
    const std::regex hit("([A-Za-z]+)[0-9]+ -([0-9]+)");
    for (const std::string& line : lines) {
        if (line.find("| " + team + " ") == std::string::npos) continue;
        const size_t from = line.find("| hits ");
        const std::string hits = line.substr(from, line.find(" | deaths") - from);
        for (std::sregex_iterator it(hits.begin(), hits.end(), hit), none; it != none; ++it)
            losses[(*it)[1].str()] += std::stoi((*it)[2].str());
    }
    return losses;
}

// The health each creature lost in one turn, by team and number ("MudLarks2").
std::map<std::string, int> CreatureLossesInTurn(const std::string& line)
{
    std::map<std::string, int> losses;
    const std::regex hit("([A-Za-z]+[0-9]+) -([0-9]+)");
    const size_t from = line.find("| hits ");
    const std::string hits = line.substr(from, line.find(" | deaths") - from);
    for (std::sregex_iterator it(hits.begin(), hits.end(), hit), none; it != none; ++it)
        losses[(*it)[1].str()] += std::stoi((*it)[2].str());
    return losses;
}

// The reports the game printed between the harness's two markers.
std::string ReportsOfTheMatch(const MatchRun& run)
{
    const size_t from = run.err.find("salvo_match: the match is requested");
    const size_t to = run.err.find("salvo_match: the match has its verdict");
    return from == std::string::npos ? std::string() : run.err.substr(from, to == std::string::npos ? std::string::npos : to - from);
}

// A person's team against the computer's, to the verdict: the computer ends its hot seat, aims,
// charges and fires through its own input device in every turn, and hurts the other team more
// than its own; its searches leave no body or story behind, and its pools take no input key of
// the match's. The person's turns play back from their replays, and the run, with the check,
// prints the lines recorded from a plain run, and a winner.
TEST(MatchRun, TheComputerPlaysAMatchToItsVerdictAndItsTurnsRepeat)
{
    const RunFolder folder;
    const std::vector<std::string> recorded = RecordedTurnLines(folder, c_fixtures + "computer.match");
    const MatchRun checked = folder.Run({"--check-replay", c_fixtures + "computer.match"});
    ASSERT_EQ(checked.status, 0) << LastReport(checked);
    const std::vector<std::string> lines = TurnLines(checked);
    EXPECT_EQ(lines, recorded);
    EXPECT_NE(checked.out.find("match: winner "), std::string::npos) << checked.out;

    std::vector<std::string> computers;
    for (const std::string& line : lines)
        if (line.find("| MudLarks ") != std::string::npos) computers.push_back(line);
    ASSERT_GE(computers.size(), 2u);
    for (const std::string& line : computers) EXPECT_EQ(line.find("| no shot |"), std::string::npos) << line;
    EXPECT_TRUE(computers[0].find("| hits RustBuckets") != std::string::npos ||
                computers[1].find("| hits RustBuckets") != std::string::npos);
    std::map<std::string, int> losses = LossesInTurnsOf(lines, "MudLarks");
    EXPECT_GT(losses["RustBuckets"], losses["MudLarks"]);

    const std::string reports = ReportsOfTheMatch(checked);
    // Nor does a search fill the world simulation's snapshot table, nor a payload of the
    // computer's pools take the input key of one of the match's.
    for (const char* pszReport : {"Avatar created or destroyed during the simulation", "File=StoryReader", "File=StoryArchive",
                                  "too many objects snapshotted", "too much data to snapshot",
                                  "g_Links.Search(Key, 0) == Linker::kResult_KeyNotFound"})
        EXPECT_EQ(reports.find(pszReport), std::string::npos) << pszReport;
}

// The view side runs in the tree through a shot that shakes it and a walk out of the view: every
// turn played back ends as it did.
TEST(MatchRun, TheCamerasTakePartInAMatchThatReplaysAsItPlayed)
{
    const RunFolder folder;
    const std::vector<std::string> recorded = RecordedTurnLines(folder, c_fixtures + "cameras.match");
    const MatchRun checked = folder.Run({"--check-replay", c_fixtures + "cameras.match"});
    ASSERT_EQ(TurnLines(checked).size(), 3u) << checked.err;
    EXPECT_EQ(TurnLines(checked), recorded);
    EXPECT_EQ(LastReport(checked), "salvo_match: turn 4: the match outlasted the script");
}

// The HUD manager is made for the round and its live run goes into every snapshot: a bazooka turn
// and a skipped one play back from their replays with the hashes they ended with.
TEST(MatchRun, TheHudManagerTakesPartInTheMatchAndItsReplays)
{
    const RunFolder folder;
    const MatchRun run = folder.Run({"--check-replay", c_fixtures + "hud.match"});
    const std::vector<std::string> lines = TurnLines(run);
    ASSERT_EQ(lines.size(), 2u) << run.err;
    EXPECT_EQ(LastReport(run), "salvo_match: turn 3: the match outlasted the script");
    // The creatures are named as their plates show them: by the texts of their stables' keys.
    EXPECT_NE(lines[0].find("| MudLarks 1 Puddle |"), std::string::npos) << lines[0];
    EXPECT_NE(lines[1].find("| RustBuckets 1 Rivet |"), std::string::npos) << lines[1];
    EXPECT_EQ(run.err.find("{3BCF187E-C032-423A-809E-E66B42E922A9}"), std::string::npos) << "the manager's class is in the game";
    EXPECT_EQ(run.err.find("{F255EB3C-8F5B-4990-8247-A12CC457B63B}"), std::string::npos) << "and the proxy's";
}

// A thrown grenade's replay plays on a zoom replay camera, slowed around the blast: the slow
// motion paces the playback's passes, never its steps, so the turn ends as it did.
TEST(MatchRun, AReplayShownInSlowMotionEndsAsTheTurnWasPlayed)
{
    const RunFolder folder;
    const std::vector<std::string> recorded = RecordedTurnLines(folder, c_fixtures + "replaycam.match");
    const MatchRun checked = folder.Run({"--check-replay", c_fixtures + "replaycam.match"});
    ASSERT_EQ(TurnLines(checked).size(), 2u) << checked.err;
    EXPECT_NE(TurnLines(checked).front().find("| hits RustBuckets4 "), std::string::npos) << "the blast hits";
    EXPECT_EQ(TurnLines(checked), recorded);
    EXPECT_EQ(LastReport(checked), "salvo_match: turn 3: the match outlasted the script");
}

// The close-range gadgets in a match: a prod, a knock-out punch, a bat and a rising punch swung at
// an enemy beside the holder, each turn played back from its replay to the hash it ended with.
TEST(MatchRun, MeleeBlowsStrikeTheirNeighboursAndReplayAsTheyWerePlayed)
{
    const RunFolder folder;
    const std::vector<std::string> recorded = RecordedTurnLines(folder, c_fixtures + "melee.match");
    const MatchRun checked = folder.Run({"--check-replay", c_fixtures + "melee.match"});
    const std::vector<std::string> lines = TurnLines(checked);
    ASSERT_EQ(lines.size(), 5u) << checked.err;
    EXPECT_NE(lines[0].find("| Prod | hits RustBuckets3 -"), std::string::npos) << lines[0];
    // The knocked-out creature loses no health.
    EXPECT_NE(lines[2].find("| Knockout | hits - |"), std::string::npos) << lines[2];
    EXPECT_NE(lines[3].find("| BaseballBat | hits MudLarks1 -"), std::string::npos) << lines[3];
    EXPECT_NE(lines[4].find("| RisingPunch | hits RustBuckets3 -"), std::string::npos) << lines[4];
    EXPECT_EQ(lines, recorded);
    EXPECT_EQ(LastReport(checked), "salvo_match: turn 6: the match outlasted the script");
}

// The walking animals in a match: a goat that walks off and is set off by a second "Fire", a mole
// dug down and set off underground, and a bison whose rams and detonation kill two creatures; each
// turn played back from its replay to the hash it ended with.
TEST(MatchRun, TossedAnimalsGoOffAtFireAndReplayAsTheyWerePlayed)
{
    const RunFolder folder;
    const std::vector<std::string> recorded = RecordedTurnLines(folder, c_fixtures + "animals.match");
    const MatchRun checked = folder.Run({"--check-replay", "--explosions", c_fixtures + "animals.match"});
    const std::vector<std::string> lines = TurnLines(checked);
    ASSERT_EQ(lines.size(), 3u) << checked.err;
    EXPECT_NE(lines[0].find("| Goat | hits"), std::string::npos) << lines[0];
    // The goat is set down in front of its thrower and walks off: set down inside its body, it
    // could not take a step and went off at its thrower's feet.
    std::smatch goat;
    ASSERT_TRUE(std::regex_search(checked.out, goat, std::regex(R"(\nexplosion 1 at [^\n]* MudLarks1 distance ([0-9.]+) )"))) << checked.out;
    EXPECT_GT(std::stof(goat[1]), 10.0f) << goat[0];
    EXPECT_NE(lines[1].find("| Mole | hits RustBuckets2 -"), std::string::npos) << lines[1];
    EXPECT_NE(lines[2].find("| ChargingBison | hits MudLarks3 -"), std::string::npos) << lines[2];
    EXPECT_NE(lines[2].find("| deaths MudLarks3 MudLarks4 |"), std::string::npos) << lines[2];
    EXPECT_NE(checked.out.find("explosion 4 at"), std::string::npos) << "three rams and the detonation";
    EXPECT_EQ(lines, recorded);
    EXPECT_EQ(LastReport(checked), "salvo_match: turn 4: the match outlasted the script");
}

// The projectiles that steer, spill or poison in a match: a homing missile fired at a marked
// point strikes a creature, a water bomb bursts without a blast, a poison bomb's blast and clouds
// hurt and poison the creatures beside it, a flame thrower burns a neighbour, a monolith explodes
// at each of its four impacts and once more at its last; every turn plays back from its replay to
// the hash it ended with.
TEST(MatchRun, SteeredAndPoisonousProjectilesReplayAsTheyWerePlayed)
{
    const RunFolder folder;
    const std::vector<std::string> recorded = RecordedTurnLines(folder, c_fixtures + "projectiles.match");
    const MatchRun checked = folder.Run({"--check-replay", "--explosions", c_fixtures + "projectiles.match"});
    const std::vector<std::string> lines = TurnLines(checked);
    ASSERT_EQ(lines.size(), 7u) << checked.err;
    EXPECT_NE(lines[2].find("| HomingMissile aim 35 power"), std::string::npos) << lines[2];
    EXPECT_NE(lines[2].find("| hits RustBuckets2 -"), std::string::npos) << lines[2];
    EXPECT_NE(lines[3].find("| WaterBomb aim 20 power"), std::string::npos) << lines[3];
    EXPECT_NE(lines[3].find("| hits - |"), std::string::npos) << "the water bomb spills, it does not explode";
    // The poison's 5 at the turn's end on the thrower, whom its cloud reaches (its blast reaches
    // nobody, and sets off no barrel).
    EXPECT_NE(lines[4].find("| PoisonBomb aim 45 power"), std::string::npos) << lines[4];
    EXPECT_NE(lines[4].find("| hits MudLarks1 -5 |"), std::string::npos) << lines[4];
    // The poisoned thrower's 5 again, and the flames' burns on its neighbour.
    EXPECT_NE(lines[5].find("| FlameThrower aim 10 | hits MudLarks1 -5 MudLarks2 -"), std::string::npos) << lines[5];
    EXPECT_NE(lines[6].find("| Monolith |"), std::string::npos) << lines[6];
    EXPECT_NE(checked.out.find("explosion 5 at"), std::string::npos) << "four impacts and the last blast";
    EXPECT_EQ(checked.out.find("explosion 6 at"), std::string::npos);
    EXPECT_EQ(lines, recorded);
    EXPECT_EQ(LastReport(checked), "salvo_match: turn 8: the match outlasted the script");
}

// The gadgets that strike a chosen point or are left to go off, in a match: a lightning strike,
// a crate strike, a stick of dynamite and an air strike, each turn played back from its replay to
// the hash it ended with.
TEST(MatchRun, DroppedAndCalledDownGadgetsStrikeAndReplayAsTheyWerePlayed)
{
    const RunFolder folder;
    const std::vector<std::string> recorded = RecordedTurnLines(folder, c_fixtures + "drops.match");
    const MatchRun checked = folder.Run({"--check-replay", "--explosions", c_fixtures + "drops.match"});
    const std::vector<std::string> lines = TurnLines(checked);
    ASSERT_EQ(lines.size(), 8u) << checked.err;
    EXPECT_NE(lines[1].find("| LightningStrike | hits MudLarks2 -"), std::string::npos) << lines[1];
    EXPECT_NE(lines[2].find("| CrateStrike | hits - |"), std::string::npos) << lines[2];
    EXPECT_NE(lines[4].find("| Dynamite | hits RustBuckets2 -"), std::string::npos) << lines[4];
    EXPECT_NE(lines[7].find("| AirStrike | hits "), std::string::npos) << lines[7];
    EXPECT_NE(lines[7].find("MudLarks1 -"), std::string::npos) << lines[7];
    EXPECT_EQ(lines, recorded);
    EXPECT_EQ(LastReport(checked), "salvo_match: turn 9: the match outlasted the script");
}

// The theme's toys take part in the match: the explosions set off the crows (whose moods pause,
// change and switch them off), a dust particle toy and a cart wheel mesh toy, and every turn
// replays to the hash it ended with.
TEST(MatchRun, TheThemesToysAreSetOffByExplosionsAndReplayAsTheyWerePlayed)
{
    const RunFolder folder;
    const std::vector<std::string> recorded = RecordedTurnLines(folder, c_fixtures + "toys.match");
    const MatchRun checked = folder.Run({"--check-replay", "--explosions", c_fixtures + "toys.match"});
    const std::vector<std::string> lines = TurnLines(checked);
    ASSERT_EQ(lines.size(), 3u) << checked.err;
    EXPECT_NE(lines[0].find("| Bazooka aim "), std::string::npos) << lines[0];
    EXPECT_EQ(lines, recorded);
    EXPECT_EQ(LastReport(checked), "salvo_match: turn 4: the match outlasted the script");
}

// The rope and the parachute in a match: a rope shot into the land above, reeled in, let go and
// shot again in flight, and a parachute opened off a jump, each turn played back from its replay
// to the hash it ended with.
TEST(MatchRun, TheRopeAndTheParachuteCarryTheirHoldersAndReplayAsTheyWerePlayed)
{
    const RunFolder folder;
    const std::vector<std::string> recorded = RecordedTurnLines(folder, c_fixtures + "rope.match");
    const MatchRun checked = folder.Run({"--check-replay", c_fixtures + "rope.match"});
    const std::vector<std::string> lines = TurnLines(checked);
    ASSERT_EQ(lines.size(), 3u) << checked.err;
    EXPECT_NE(lines[1].find("| GrappleRope aim "), std::string::npos) << lines[1];
    EXPECT_NE(lines[2].find("| Parachute | hits - |"), std::string::npos) << lines[2];
    EXPECT_EQ(lines, recorded);
    EXPECT_EQ(LastReport(checked), "salvo_match: turn 4: the match outlasted the script");
}

// The turn and movement utilities in a match: a passed turn, a drill down into the land, a
// kamikaze's flight and blast, a jet-pack flight out of the hole and its landing, and a surrender
// that loses the surrendering team the round, each turn played back from its replay to the hash
// it ended with.
TEST(MatchRun, ThePassedTurnTheDrillTheKamikazeTheJetPackAndTheSurrenderPlayAndTheSurrenderLosesTheRound)
{
    const RunFolder folder;
    const std::vector<std::string> recorded = RecordedTurnLines(folder, c_fixtures + "movement.match");
    const MatchRun checked = folder.Run({"--check-replay", c_fixtures + "movement.match"});
    const std::vector<std::string> lines = TurnLines(checked);
    ASSERT_EQ(lines.size(), 6u) << checked.err;
    EXPECT_NE(lines[0].find("| PassTurn | "), std::string::npos) << lines[0];
    EXPECT_NE(lines[1].find("| RustBuckets 2 Anvil | PneumaticDrill | hits - |"), std::string::npos) << lines[1];
    EXPECT_NE(lines[2].find("| MudLarks 2 Reed | Kamikaze aim "), std::string::npos) << lines[2];
    EXPECT_NE(lines[2].find("| deaths MudLarks2 |"), std::string::npos) << lines[2];
    // The flight ended on the ground: the landing completed the use, and the retreat time followed.
    EXPECT_NE(lines[3].find("| RustBuckets 2 Anvil | JetPack | hits - | deaths - |"), std::string::npos) << lines[3];
    EXPECT_EQ(lines[3].find("| retreat 0.00 |"), std::string::npos) << lines[3];
    EXPECT_NE(lines.back().find("| RustBuckets 2 Anvil | Surrender | "), std::string::npos) << lines.back();
    EXPECT_NE(checked.out.find("round 1: winner MudLarks"), std::string::npos) << checked.out;
    EXPECT_EQ(lines, recorded);
    EXPECT_EQ(LastReport(checked), "salvo_match: turn 7: the match outlasted the script");
}

// The targeted utilities in a match: a teleport to a free point high above the land, which
// completes its use, a girder turned a step and placed beside its holder, which walks onto it,
// the health splitter on an enemy, the grave digger after a kill, and the theme's second object
// called in, steered and dropped onto an enemy; each turn played back from its replay to the hash
// it ended with.
TEST(MatchRun, TheTeleportTheGirderTheSplitterTheGraveDiggerAndTheSpawnerCompleteTheirUsesAndReplayAsTheyWerePlayed)
{
    const RunFolder folder;
    const std::vector<std::string> recorded = RecordedTurnLines(folder, c_fixtures + "utilities.match");
    const MatchRun checked = folder.Run({"--check-replay", c_fixtures + "utilities.match"});
    const std::vector<std::string> lines = TurnLines(checked);
    ASSERT_EQ(lines.size(), 7u) << checked.err;
    EXPECT_NE(lines[0].find("| MudLarks 1 Puddle | Teleport | "), std::string::npos) << lines[0];
    EXPECT_NE(lines[2].find("| MudLarks 2 Reed | Girder | hits - | deaths - |"), std::string::npos) << lines[2];
    // The healthier loses half the difference, the other gains it.
    EXPECT_NE(lines[3].find("| RustBuckets 2 Anvil | HealthSplitter | hits RustBuckets2 -1 | deaths - | gains MudLarks2 health +1 |"),
              std::string::npos)
        << lines[3];
    EXPECT_NE(lines[4].find("| deaths MudLarks1 |"), std::string::npos) << lines[4];
    EXPECT_NE(lines[5].find("| RustBuckets 2 Anvil | GraveDigger | "), std::string::npos) << lines[5];
    // The object fell from the sky onto the enemy.
    EXPECT_NE(lines[6].find("| MudLarks 2 Reed | PobjectSpawner | hits RustBuckets2 -"), std::string::npos) << lines[6];
    // Each use completed: the retreat time followed it (the splitter's holder lost health, which
    // ends the turn at once).
    for (size_t n : {0u, 2u, 5u, 6u}) EXPECT_EQ(lines[n].find("| retreat 0.00 |"), std::string::npos) << lines[n];
    EXPECT_EQ(lines, recorded);
    EXPECT_EQ(LastReport(checked), "salvo_match: turn 8: the match outlasted the script");
}

// A match of two rounds to its verdict: the second round starts on a world of its own (the first
// round's water, gadgets and payloads gone with it, their entries and input keys free again), so
// its shot flies and hits, and its turns play back from their replays to the hashes they ended
// with.
TEST(MatchRun, TheSecondRoundPlaysOnAWorldOfItsOwnAndReplaysAsItWasPlayed)
{
    const RunFolder folder;
    const std::vector<std::string> recorded = RecordedTurnLines(folder, c_fixtures + "rounds.match");
    const MatchRun checked = folder.Run({"--check-replay", c_fixtures + "rounds.match"});
    ASSERT_EQ(checked.status, 0) << LastReport(checked);
    const std::vector<std::string> lines = TurnLines(checked);
    ASSERT_EQ(lines.size(), 3u) << checked.err;
    EXPECT_NE(lines[1].find("| RustBuckets 1 Rivet | Bazooka aim 0 power "), std::string::npos) << lines[1];
    EXPECT_NE(lines[1].find(" RustBuckets2 -100 | deaths RustBuckets2 |"), std::string::npos) << lines[1];
    for (const char* pszVerdict : {"round 1: winner RustBuckets", "round 2: winner RustBuckets", "match: winner RustBuckets"})
        EXPECT_NE(checked.out.find(pszVerdict), std::string::npos) << pszVerdict;
    const std::string reports = ReportsOfTheMatch(checked);
    for (const char* pszLeftOver : {"c_pTheInstance == 0", "g_Links.Search", "g_Array[g_Index] == 0", "!m_bLocked"})
        EXPECT_EQ(reports.find(pszLeftOver), std::string::npos) << pszLeftOver;
    EXPECT_EQ(checked.status, 0) << LastReport(checked);
    EXPECT_EQ(lines, recorded);
}

// The league's two rounds play back from their replays too: round 2's turn hashes the creatures'
// walk sounds, which follow their creatures without taking where they were drawn.
TEST(MatchRun, TheLeaguesSecondRoundReplaysAsItWasPlayed)
{
    const RunFolder folder;
    const MatchRun checked = folder.Run({"--check-replay", c_fixtures + "leaguerounds.match"});
    EXPECT_EQ(TurnLines(checked).size(), 3u) << checked.err;
    EXPECT_NE(checked.out.find("round 2: winner RustBuckets"), std::string::npos) << checked.out;
    EXPECT_EQ(LastReport(checked), "salvo_match: turn 4: the match outlasted the script");
}

// The items a player steers with their own keys: the water jet pack taken off, boosted, steered
// and landed (its landing completes the use: the retreat time follows; the holder climbed, so the
// drop from there hurts it more than its team-mate's drop at placement), the teleport gun fired
// into the slope, which completes its use, a controlled strike whose taps of Fire let its three
// skydivers go, and an unlucky charm; each turn played back from its replay to the hash it ended
// with.
TEST(MatchRun, TheSteeredItemsPlayTheirUsesAndReplayAsTheyWerePlayed)
{
    const RunFolder folder;
    const std::vector<std::string> recorded = RecordedTurnLines(folder, c_fixtures + "steered.match");
    const MatchRun checked = folder.Run({"--check-replay", "--explosions", c_fixtures + "steered.match"});
    const std::vector<std::string> lines = TurnLines(checked);
    ASSERT_EQ(lines.size(), 4u) << checked.err;
    EXPECT_NE(lines[0].find("| MudLarks 1 Puddle | WaterJetpack | "), std::string::npos) << lines[0];
    const std::map<std::string, int> flight = CreatureLossesInTurn(lines[0]);
    ASSERT_EQ(flight.count("MudLarks1") + flight.count("MudLarks2"), 2u) << lines[0];
    EXPECT_GT(flight.at("MudLarks1"), flight.at("MudLarks2")) << lines[0];
    EXPECT_NE(lines[1].find("| RustBuckets 2 Anvil | TeleportGun | hits - | deaths - |"), std::string::npos) << lines[1];
    for (size_t n : {0u, 1u}) EXPECT_EQ(lines[n].find("| retreat 0.00 |"), std::string::npos) << lines[n];
    EXPECT_NE(lines[2].find("| MudLarks 2 Reed | ControlledStrike | "), std::string::npos) << lines[2];
    EXPECT_NE(checked.out.find("explosion 3 at "), std::string::npos) << checked.out;
    EXPECT_EQ(checked.out.find("explosion 4 at "), std::string::npos) << "three skydivers, not four" << checked.out;
    // The unlucky charm takes its point of health from the creature beside it, its thrower.
    EXPECT_NE(lines[3].find("| RustBuckets 2 Anvil | GrubCharm | hits RustBuckets2 -1 | deaths - |"), std::string::npos) << lines[3];
    EXPECT_EQ(lines, recorded);
    EXPECT_EQ(LastReport(checked), "salvo_match: turn 5: the match outlasted the script");
}

// The explosion lines printed after each turn's line (--explosions), by turn.
std::vector<std::vector<std::string>> ExplosionsByTurn(const MatchRun& run)
{
    std::vector<std::vector<std::string>> turns;
    std::istringstream in(run.out);
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("turn ", 0) == 0) turns.emplace_back();
        if (line.rfind("explosion ", 0) == 0 && !turns.empty()) turns.back().push_back(line);
    }
    return turns;
}

// The landscape hash a turn's line ends with.
std::string LandHash(const std::string& line)
{
    return line.substr(line.rfind(' ') + 1);
}

// The distinct reports of a match, as its report list writes them: line numbers left out, sorted.
std::set<std::string> DistinctReports(const MatchRun& run)
{
    std::set<std::string> reports;
    std::istringstream in(ReportsOfTheMatch(run));
    for (std::string line; std::getline(in, line);)
        if (line.rfind("ASSERT(", 0) == 0) reports.insert(std::regex_replace(line, std::regex(" : Line=[0-9]+, "), " : "));
    return reports;
}

// The reports a report list keeps: its lines without comments and reasons.
std::set<std::string> ListedReports(const std::string& path)
{
    std::set<std::string> listed;
    std::istringstream in(MatchRunTest::ReadRunFile(path));
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#') continue;
        listed.insert(std::regex_replace(line, std::regex("[[:space:]]+# .*$"), ""));
    }
    return listed;
}

// The arsenal: the table's equipment in one match to its verdict, each item chosen on the panel:
// the shotgun's two blasts by their target, the health splitter's shared point, the wrench's
// blow, the machine gun's spray, the blow torch's tunnel and burn, the snorkel's and the water
// pistol's completed uses, the creature select's hand-over, the mega mortar's shell between two
// enemies, a mine's blast and its kill, the skunk's poison, the pod bomb's burst, the napalm
// strike's fire bombs, the water strike's loads, the albatross's flight and Marshy's grenade at its
// target; then the utilities and the weapons that need nobody in reach, the tossed weapons, the
// strikes on points with land, the animals, the tele-swap and the tele-shields, an armageddon
// that hurts neither of the two shielded creatures left, and the surrender that ends the match.
// Every turn plays back from its replay to the hash it ended with, and the reports are exactly
// those of the arsenal's list (no gadget or payload is missing from the program); drawn (one pass
// in 500, at a small size), the match prints the lines recorded from a plain run. The one run is
// checked and drawn: its lines are the recorded ones only if neither the playbacks nor the drawing
// changed the match.
TEST(MatchRun, TheArsenalsItemsEachDoTheirWorkAndReplayAsTheyWerePlayed)
{
    const RunFolder folder;
    const std::vector<std::string> recorded = RecordedTurnLines(folder, c_scripts + "arsenal.match");
    const MatchRun checked = folder.Run(
        {"--check-replay", "--explosions", "--render", "--size", "320x180", "--draw-every", "500", c_scripts + "arsenal.match"});
    const std::vector<std::string> lines = TurnLines(checked);
    const std::vector<std::vector<std::string>> blasts = ExplosionsByTurn(checked);
    ASSERT_EQ(lines.size(), 66u) << checked.err;
    ASSERT_EQ(blasts.size(), lines.size());
    const auto retreated = [&](size_t n) { return lines[n].find("| retreat 0.00 |") == std::string::npos; };

    EXPECT_NE(lines[0].find("| MudLarks 1 Puddle | Shotgun aim 0 | hits "), std::string::npos) << lines[0];
    ASSERT_EQ(blasts[0].size(), 2u) << "two shots";
    for (const std::string& blast : blasts[0]) EXPECT_NE(blast.find("| RustBuckets3 distance "), std::string::npos) << blast;
    // The healthier of the two loses half the difference, the other gains it.
    EXPECT_NE(lines[1].find("| HealthSplitter | hits MudLarks2 -1 | deaths - | gains RustBuckets2 health +1 |"), std::string::npos)
        << lines[1];
    EXPECT_NE(lines[2].find("| Wrench | hits RustBuckets2 -"), std::string::npos) << lines[2];
    EXPECT_NE(lines[3].find("| Uzi aim 0 |"), std::string::npos) << lines[3];
    EXPECT_GE(blasts[3].size(), 10u) << "a spray of bullets";
    EXPECT_NE(lines[4].find("| BlowTorch | hits MudLarks4 -"), std::string::npos) << lines[4];
    EXPECT_NE(LandHash(lines[4]), LandHash(lines[3])) << "the torch burns a tunnel";
    EXPECT_NE(lines[5].find("| RustBuckets 4 Gizmo | Snorkel | hits - |"), std::string::npos) << lines[5];
    EXPECT_NE(lines[6].find("| MudLarks 4 Boulder | WaterPistol aim 10 |"), std::string::npos) << lines[6];
    for (size_t n : {5u, 6u}) EXPECT_TRUE(retreated(n)) << "the use completed: " << lines[n];
    EXPECT_NE(lines[7].find("| RustBuckets 2 Anvil | GrubSelect |"), std::string::npos) << lines[7];
    EXPECT_NE(lines[8].find("| MegaMortar aim 60 power "), std::string::npos) << lines[8];
    EXPECT_NE(lines[8].find("| hits RustBuckets3 -"), std::string::npos) << lines[8];
    EXPECT_NE(lines[8].find("RustBuckets4 -"), std::string::npos) << lines[8];
    EXPECT_NE(lines[9].find("| Mine | hits "), std::string::npos) << lines[9];
    EXPECT_NE(lines[9].find("RustBuckets4 -"), std::string::npos) << lines[9];
    EXPECT_NE(lines[9].find("| deaths RustBuckets4 |"), std::string::npos) << lines[9];
    EXPECT_FALSE(blasts[9].empty()) << "the mine goes off";
    // The skunk's spray (14 and 30) and its gas's poison (5 each at the turn's end), both in its
    // own turn: the turn's end waits for what is in flight.
    EXPECT_NE(lines[10].find("| Skunk | hits RustBuckets2 -19 MudLarks2 -35 |"), std::string::npos) << lines[10];
    EXPECT_NE(lines[11].find("| RustBuckets 2 Anvil | PodBomb aim 55 power "), std::string::npos) << lines[11];
    EXPECT_GE(blasts[11].size(), 5u) << "the pod and its bomblets";
    // The napalm's four fire bombs and the water strike's loads, which spill without a blast.
    EXPECT_NE(lines[12].find("| MudLarks 3 Marsh | NapalmStrike | hits "), std::string::npos) << lines[12];
    EXPECT_NE(lines[12].find("RustBuckets3 -"), std::string::npos) << lines[12];
    EXPECT_EQ(blasts[12].size(), 4u) << "four fire bombs";
    EXPECT_NE(lines[13].find("| RustBuckets 3 Sprocket | WaterStrike | "), std::string::npos) << lines[13];
    EXPECT_TRUE(blasts[13].empty()) << blasts[13].front();
    // The albatross walks out from under its thrower, takes off and flies: its blast is far above
    // the hilltop (about 308).
    // It hurts nobody (the skunk's poison has left RustBuckets2 at the one health it never takes).
    EXPECT_NE(lines[16].find("| MudLarks 1 Puddle | Albatross | hits - | deaths - |"), std::string::npos) << lines[16];
    std::smatch high;
    ASSERT_EQ(blasts[16].size(), 1u);
    ASSERT_TRUE(std::regex_search(blasts[16][0], high, std::regex(R"(^explosion 1 at \S+ ([0-9.]+) )"))) << blasts[16][0];
    EXPECT_GT(std::stof(high[1]), 500.0f) << blasts[16][0];
    // Marshy's grenade goes off where the target was set (245 255), and hurts.
    EXPECT_NE(lines[17].find("| RustBuckets 3 Sprocket | Marshy | hits "), std::string::npos) << lines[17];
    std::smatch grenade;
    ASSERT_FALSE(blasts[17].empty());
    ASSERT_TRUE(std::regex_search(blasts[17][0], grenade, std::regex(R"(^explosion 1 at ([0-9.]+) ([0-9.]+) pass [0-9]+ sound \S+ \| \S)")))
        << blasts[17][0];
    EXPECT_LT(std::hypot(std::stof(grenade[1]) - 245.0f, std::stof(grenade[2]) - 255.0f), 15.0f) << blasts[17][0];

    // The rest of the table's equipment: each turn names the item its creature used.
    const struct {
        size_t turn;
        const char* pszUse;
    } c_uses[] = {
        {19, "| MudLarks 3 Marsh | Girder | "},          {20, "| RustBuckets 3 Sprocket | Teleport | "},
        {21, "| MudLarks 4 Boulder | JetPack | "},       {22, "| RustBuckets 3 Sprocket | GraveDigger | "},
        {23, "| MudLarks 1 Puddle | TeleportGun | "},    {24, "| RustBuckets 3 Sprocket | GrappleRope aim 45 | "},
        {25, "| MudLarks 3 Marsh | WaterJetpack | "},    {26, "| RustBuckets 3 Sprocket | Electromagnet | "},
        {27, "| MudLarks 4 Boulder | PneumaticDrill | "}, {28, "| RustBuckets 3 Sprocket | PlugHole | "},
        {29, "| MudLarks 1 Puddle | Parachute | "},      {30, "| RustBuckets 3 Sprocket | BaseballBat | "},
        {31, "| MudLarks 3 Marsh | Dynamite | "},        {32, "| RustBuckets 3 Sprocket | Bazooka aim 40 power "},
        {34, "| RustBuckets 3 Sprocket | Prod | "},      {35, "| MudLarks 3 Marsh | ClusterBomb aim 45 power "},
        {36, "| RustBuckets 3 Sprocket | Grenade aim 40 power "}, {37, "| MudLarks 1 Puddle | WaterBomb aim 45 power "},
        {38, "| RustBuckets 3 Sprocket | HomingMissile aim 40 power "}, {39, "| MudLarks 3 Marsh | PetrolBomb aim 45 power "},
        {40, "| RustBuckets 3 Sprocket | BellCharge aim 40 power "}, {41, "| MudLarks 1 Puddle | PoisonBomb aim 45 power "},
        {42, "| RustBuckets 3 Sprocket | FlameThrower aim 10 | "}, {43, "| MudLarks 3 Marsh | PoisonGun aim 30 | "},
        {44, "| RustBuckets 3 Sprocket | FlameOrb "},    {45, "| MudLarks 1 Puddle | Goat | "},
        {46, "| RustBuckets 3 Sprocket | Knockout | "},  {47, "| MudLarks 3 Marsh | CrateStrike | "},
        {48, "| RustBuckets 3 Sprocket | LightningStrike | "}, {49, "| MudLarks 1 Puddle | BunkerBuster | "},
        {50, "| RustBuckets 3 Sprocket | ControlledStrike | "}, {51, "| MudLarks 3 Marsh | Teleswap | "},
        {52, "| RustBuckets 3 Sprocket | AirStrike | "}, {54, "| RustBuckets 3 Sprocket | Teleshield | "},
        {55, "| MudLarks 3 Marsh | Mole | "},            {56, "| RustBuckets 3 Sprocket | RisingPunch | "},
        {57, "| MudLarks 1 Puddle | Kamikaze aim "},     {58, "| RustBuckets 3 Sprocket | ChargingBison | "},
        {59, "| MudLarks 3 Marsh | Monolith | "},        {60, "| RustBuckets 3 Sprocket | SentryGun | "},
        {61, "| MudLarks 3 Marsh | Teleshield | "},      {62, "| RustBuckets 3 Sprocket | GrubCharm | "},
        {64, "| RustBuckets 3 Sprocket | Teleshield | "}, {65, "| MudLarks 3 Marsh | Teleshield | "},
        {66, "| RustBuckets 3 Sprocket | Surrender | "},
    };
    for (const auto& use : c_uses) EXPECT_NE(lines[use.turn - 1].find(use.pszUse), std::string::npos) << lines[use.turn - 1];
    // RustBuckets3 stands on its magnet (turn 26) and still aims its grenade.
    EXPECT_NE(lines[35].find("| Grenade aim 40 "), std::string::npos) << lines[35];
    // Each strike's point lies on land: the lightning shocks the creature it reaches; the bunker
    // buster's and the controlled strike's blasts and the air strike's bombs change the land.
    EXPECT_NE(lines[47].find("| hits MudLarks1 -"), std::string::npos) << lines[47];
    for (size_t n : {48u, 49u, 51u}) {
        EXPECT_NE(LandHash(lines[n]), LandHash(lines[n - 1])) << lines[n];
        EXPECT_FALSE(blasts[n].empty()) << lines[n];
    }
    EXPECT_GE(blasts[49].size(), 3u) << "three skydivers";
    // Under its tele-shield RustBuckets3 loses nothing in the mole's turn; the mole digs (the land
    // changes) and its thrower's turn comes to its end.
    EXPECT_EQ(lines[54].find("RustBuckets3 -"), std::string::npos) << lines[54];
    EXPECT_NE(LandHash(lines[54]), LandHash(lines[53])) << lines[54];
    // The kamikaze takes its thrower. The armageddon's meteors (in the turn its thrower shielded
    // itself, so the line names the shield) rain over the land and blast neither shielded
    // creature; the surrender then gives the match to the MudLarks.
    EXPECT_NE(lines[56].find("| deaths MudLarks1 |"), std::string::npos) << lines[56];
    EXPECT_GE(blasts[64].size(), 20u) << "the meteors";
    EXPECT_NE(LandHash(lines[64]), LandHash(lines[63])) << lines[64];
    for (const std::string& blast : blasts[64]) EXPECT_TRUE(blast.ends_with("| -")) << "a shielded creature is not hurt: " << blast;
    EXPECT_NE(lines[64].find("| deaths - |"), std::string::npos) << lines[64];
    EXPECT_EQ(checked.status, 0) << LastReport(checked);
    EXPECT_NE(checked.out.find("match: winner MudLarks"), std::string::npos) << checked.out;
    EXPECT_EQ(lines, recorded) << "drawing and the playbacks change nothing";
    EXPECT_EQ(DistinctReports(checked), ListedReports(c_scripts + "arsenal.reports"));
}

// The equipment panel's roads: an item by its row's hot-key, the jet pack of the top row (no
// hot-key) by its button, reached with the navigation keys and pressed with Return, and a delayed
// item refused; the played turns play back from their replays to the hashes they ended with.
TEST(MatchRun, ThePanelGivesItemsByHotKeyAndByButtonAndRefusesADelayedOne)
{
    const RunFolder folder;
    const std::vector<std::string> recorded = RecordedTurnLines(folder, c_fixtures + "panel.match");
    const MatchRun checked = folder.Run({"--check-replay", c_fixtures + "panel.match"});
    const std::vector<std::string> lines = TurnLines(checked);
    ASSERT_EQ(lines.size(), 2u) << checked.err;
    EXPECT_NE(lines[0].find("| Bazooka aim "), std::string::npos) << lines[0];
    EXPECT_NE(lines[1].find("| RustBuckets 1 Rivet | JetPack | "), std::string::npos) << lines[1];
    EXPECT_EQ(checked.status, 3);
    EXPECT_EQ(LastReport(checked), "salvo_match: turn 3: AirStrike refused: delayed 3 turns");
    EXPECT_EQ(lines, recorded);
}

// The replays screen is reached from the menus: help and options, its "Replays" entry, and back.
TEST(MatchRun, TheReplaysScreenOpensFromHelpAndOptions)
{
    const RunFolder folder;
    const MatchRun run = folder.Run({c_fixtures + "replays.match"});
    EXPECT_EQ(run.status, 0) << run.err;
}

// The settings screens are reached from the menus: help and options, the controls menu, the
// keyboard's controls, the mouse and audio settings each changed and saved, and back.
TEST(MatchRun, TheSettingsScreensOpenFromHelpAndOptionsAndSaveAChange)
{
    const RunFolder folder;
    const MatchRun run = folder.Run({c_fixtures + "settings.match"});
    EXPECT_EQ(run.status, 0) << run.err;
}

// The showpieces in a match: a tele-swap and a tele-shield turn, a bazooka by the shielded
// creature, which loses no health, Marshy's grenade thrown in slow motion, a quiet turn and the
// meteor shower, whose blasts hurt; each turn plays back from its replay to the hash it ended
// with, the slow motion included.
TEST(MatchRun, TheShowpiecesSwapShieldCallMarshyAndStrikeAndTheShieldedCreatureLosesNoHealth)
{
    const RunFolder folder;
    const std::vector<std::string> recorded = RecordedTurnLines(folder, c_fixtures + "showpieces.match");
    const MatchRun checked = folder.Run({"--check-replay", "--explosions", c_fixtures + "showpieces.match"});
    const std::vector<std::string> lines = TurnLines(checked);
    ASSERT_EQ(lines.size(), 6u) << checked.err;
    EXPECT_NE(lines[0].find("| Teleswap | hits - |"), std::string::npos) << lines[0];
    EXPECT_NE(lines[1].find("| Teleshield | hits - |"), std::string::npos) << lines[1];
    EXPECT_NE(lines[2].find("| Bazooka "), std::string::npos) << lines[2];
    EXPECT_EQ(lines[2].find("RustBuckets2"), std::string::npos) << "the shielded creature is not hurt: " << lines[2];
    EXPECT_NE(lines[2].find("MudLarks2 -"), std::string::npos) << "the blast itself hurts: " << lines[2];
    EXPECT_NE(lines[3].find("| RustBuckets 2 Anvil | Marshy | hits "), std::string::npos) << lines[3];
    EXPECT_NE(lines[3].find("MudLarks2 -"), std::string::npos) << "the grenade lands by MudLarks2: " << lines[3];
    EXPECT_EQ(lines[3].find("deaths RustBuckets2"), std::string::npos) << "the caller stands while it aims: " << lines[3];
    EXPECT_NE(lines[5].find("| Armageddon | hits "), std::string::npos) << lines[5];
    EXPECT_EQ(lines[5].find("| Armageddon | hits - |"), std::string::npos) << "the meteors hurt: " << lines[5];
    EXPECT_NE(checked.out.find("explosion 30 at"), std::string::npos) << "a blast for each meteor that lands on land";
    EXPECT_EQ(lines, recorded);
}

// A tele-swap after a team mate's powered shot plays back to the hash it ended with: a restore
// leaves the creatures' remembered settings (the mate's shot power) as the snapshot holds them.
TEST(MatchRun, ATeleSwapAfterAMatesPoweredShotReplaysAsItWasPlayed)
{
    const RunFolder folder;
    const std::vector<std::string> recorded = RecordedTurnLines(folder, c_fixtures + "swapreplay.match");
    const MatchRun checked = folder.Run({"--check-replay", c_fixtures + "swapreplay.match"});
    const std::vector<std::string> lines = TurnLines(checked);
    ASSERT_EQ(lines.size(), 4u) << checked.err;
    EXPECT_NE(lines[0].find("| MudLarks 1 Puddle | Bazooka aim 15 power "), std::string::npos) << lines[0];
    EXPECT_NE(lines[2].find("| MudLarks 2 Reed | Teleswap | "), std::string::npos) << lines[2];
    EXPECT_EQ(checked.status, 3) << LastReport(checked);
    EXPECT_EQ(LastReport(checked), "salvo_match: turn 5: the match outlasted the script");
    EXPECT_EQ(lines, recorded);
}

// The placed payloads of a scheme and a creature: a sentry gun set down in one turn fires on the
// enemy that walks up in the next, and a shell that lands by a mine sets it off; each turn plays
// back from its replay with the gun's and the mine's runs in the snapshots.
TEST(MatchRun, PlacedPayloadsFireAndGoOffAndReplayAsTheyWerePlayed)
{
    const RunFolder folder;
    const std::vector<std::string> recorded = RecordedTurnLines(folder, c_fixtures + "placed.match");
    const MatchRun checked = folder.Run({"--check-replay", "--explosions", c_fixtures + "placed.match"});
    const std::vector<std::string> lines = TurnLines(checked);
    ASSERT_EQ(lines.size(), 5u) << checked.err;
    EXPECT_NE(lines[0].find("| SentryGun | "), std::string::npos) << lines[0];
    // No shot in the RustBuckets' turn: the hit is the gun's.
    EXPECT_NE(lines[1].find("| no shot | hits RustBuckets1 -"), std::string::npos) << lines[1];
    // The shell's blast, then the mine's.
    EXPECT_NE(checked.out.find("explosion 2 at "), std::string::npos) << checked.out;
    // A magnet set down by a creature, in play while the next shell flies.
    EXPECT_NE(lines[3].find("| RustBuckets 2 Anvil | Electromagnet | "), std::string::npos) << lines[3];
    EXPECT_NE(lines[4].find("| MudLarks 1 Puddle | Bazooka aim 30 "), std::string::npos) << lines[4];
    EXPECT_EQ(lines, recorded);
    EXPECT_EQ(LastReport(checked), "salvo_match: turn 6: the match outlasted the script");
}

// The league's petrol bomb bursts by an enemy, its poison gun's cloud poisons an enemy, whose
// poison takes its toll again at the end of the next turn, a plug hole is set down, the bunker
// buster bores into the land below its point and goes off there, the bell charge lies, rings and
// blows up an enemy, and the flame orb flies level and shoves the enemy in its line; each turn
// plays back from its replay to the hash it ended with.
TEST(MatchRun, TheLeaguesSpecialPayloadsPlayAndReplayAsTheyWerePlayed)
{
    const RunFolder folder;
    const std::vector<std::string> recorded = RecordedTurnLines(folder, c_fixtures + "specials.match");
    const MatchRun checked = folder.Run({"--check-replay", "--explosions", c_fixtures + "specials.match"});
    const std::vector<std::string> lines = TurnLines(checked);
    const std::vector<std::vector<std::string>> blasts = ExplosionsByTurn(checked);
    ASSERT_EQ(lines.size(), 6u) << checked.err;
    ASSERT_EQ(blasts.size(), lines.size());
    EXPECT_NE(lines[0].find("| MudLarks 1 Puddle | PetrolBomb aim 45 power "), std::string::npos) << lines[0];
    ASSERT_EQ(blasts[0].size(), 1u) << checked.out;
    EXPECT_NE(blasts[0][0].find("| RustBuckets4 distance "), std::string::npos) << blasts[0][0];
    EXPECT_NE(lines[1].find("| RustBuckets 2 Anvil | PoisonGun aim 0 | hits MudLarks2 -5 | deaths - |"), std::string::npos) << lines[1];
    EXPECT_TRUE(blasts[1].empty()) << "a cloud, no blast";
    EXPECT_NE(lines[2].find("| MudLarks 2 Reed | PlugHole | hits MudLarks2 -5 | deaths - |"), std::string::npos) << lines[2];
    EXPECT_EQ(lines[2].find("| retreat 0.00 |"), std::string::npos) << "the use completed: " << lines[2];
    // The bunker buster's blast: below the point it was called to (406 290), near it across.
    EXPECT_NE(lines[3].find("| RustBuckets 3 Sprocket | BunkerBuster | hits RustBuckets4 -"), std::string::npos) << lines[3];
    std::smatch bored;
    ASSERT_FALSE(blasts[3].empty());
    ASSERT_TRUE(std::regex_search(blasts[3][0], bored, std::regex(R"(^explosion 1 at ([0-9.]+) ([0-9.]+) )"))) << blasts[3][0];
    EXPECT_LT(std::fabs(std::stof(bored[1]) - 406.0f), 10.0f) << blasts[3][0];
    EXPECT_LT(std::stof(bored[2]), 290.0f) << blasts[3][0];
    EXPECT_NE(lines[4].find("| MudLarks 3 Marsh | BellCharge aim 45 power "), std::string::npos) << lines[4];
    EXPECT_NE(lines[4].find("| deaths RustBuckets4 |"), std::string::npos) << lines[4];
    ASSERT_EQ(blasts[4].size(), 1u) << checked.out;
    EXPECT_NE(lines[5].find("| RustBuckets 2 Anvil | FlameOrb aim 0 | hits MudLarks2 -"), std::string::npos) << lines[5];
    EXPECT_TRUE(blasts[5].empty()) << "the orb never explodes: " << blasts[5].front();
    EXPECT_EQ(lines, recorded);
    EXPECT_EQ(LastReport(checked), "salvo_match: turn 7: the match outlasted the script");
}

// A crate dropped at a turn's start is collected by the creature that walks into it in the next:
// its health rises by the crate's, and only then; a shell that lands by a weapon crate sets it off
// in the same pass. The turns play back from their replays with the crates' runs, the collection
// and the destruction in the snapshots. Without the crates' shape no drop was placed.
TEST(MatchRun, ADroppedCrateIsCollectedByTheCreatureThatWalksIntoItAndAShotOneGoesOff)
{
    const RunFolder folder;
    const std::vector<std::string> recorded = RecordedTurnLines(folder, c_fixtures + "crates.match");
    const MatchRun checked = folder.Run({"--check-replay", "--explosions", c_fixtures + "crates.match"});
    const std::vector<std::string> lines = TurnLines(checked);
    ASSERT_EQ(lines.size(), 3u) << checked.err;
    EXPECT_NE(lines[0].find("| gains - |"), std::string::npos) << lines[0];
    EXPECT_NE(lines[1].find("| no shot | hits - | deaths - | gains RustBuckets1 health +100 |"), std::string::npos) << lines[1];
    EXPECT_NE(lines[2].find("| Bazooka aim 65 power"), std::string::npos) << lines[2];
    // The shell's blast, then the crate's, in the pass the shell went off.
    std::smatch blasts;
    const std::regex turn3(R"(turn 3 \|[^\n]*\nexplosion 1 at \S+ \S+ pass ([0-9]+) [^\n]*\nexplosion 2 at \S+ \S+ pass ([0-9]+) [^\n]*\n(turn|round|$))");
    ASSERT_TRUE(std::regex_search(checked.out, blasts, turn3)) << checked.out;
    EXPECT_EQ(blasts[1].str(), blasts[2].str()) << checked.out;
    EXPECT_EQ(checked.err.find("no 'Crate' shape"), std::string::npos) << "the drops have their shape";
    EXPECT_EQ(checked.err.find("Boxes should have moment of inertai set to -1"), std::string::npos) << "a crate never turns";
    EXPECT_EQ(lines, recorded);
    EXPECT_EQ(LastReport(checked), "salvo_match: turn 4: the match outlasted the script");
}

// Wind, sudden death and dynamic water in one match: every turn ends in sudden death with the
// wind blowing (the background's wind items on their own stream), and every turn plays back from
// its replay to the hash it ended with.
TEST(MatchRun, WindSuddenDeathAndDynamicWaterPlayBackTurnByTurn)
{
    const RunFolder folder;
    const std::string script = std::string(SALVO_MATCH_DIR) + "/scripts/windwater.match";
    const std::vector<std::string> recorded = RecordedTurnLines(folder, script);
    const MatchRun checked = folder.Run({"--check-replay", script});
    const std::vector<std::string> lines = TurnLines(checked);
    ASSERT_EQ(lines.size(), 3u) << checked.err;
    for (const std::string& line : lines) EXPECT_NE(line.find("| sudden-death yes |"), std::string::npos) << line;
    EXPECT_EQ(lines, recorded);
    EXPECT_EQ(LastReport(checked), "salvo_match: turn 4: the match outlasted the script");
}

// The director plays the shipped library's scenes in a match: a turn start, a blast and a win ask
// for theirs, and every turn plays back from its replay with the director's run and its actors'
// records in the snapshots.
TEST(MatchRun, TheDirectorTakesPartInTheMatchAndItsReplays)
{
    const RunFolder folder;
    const std::vector<std::string> recorded = RecordedTurnLines(folder, c_fixtures + "director.match");
    const MatchRun checked = folder.Run({"--check-replay", c_fixtures + "director.match"});
    ASSERT_EQ(TurnLines(checked).size(), 3u) << checked.err;
    EXPECT_EQ(TurnLines(checked), recorded);
    EXPECT_NE(checked.out.find("match: winner MudLarks"), std::string::npos) << checked.out;
    EXPECT_EQ(checked.err.find("{0E495C9F-B331-4AE8-9897-7C3C4BEE361C}"), std::string::npos) << "the director's class is in the game";
    EXPECT_EQ(checked.err.find("failed to load scene library"), std::string::npos) << "the shipped library loads";
}

// The player's road through the menus into a match and back, walked on one data home: the match
// the versus set-up builds from the walk's seed is the same in every process, the second walk's
// (which reads the save the first one wrote) with the replay check, and started again from the
// first walk's stored specification; a start after the walks finds the walk's last scheme on the
// versus set-up. A save cut short or changed by one byte is refused with a clear report, its
// previous copy is used, the game still walks into a match and out (the shortest such road,
// a match given up at once), and the save is whole again afterwards.
TEST(MatchRun, TheWalkStartsTheSameMatchInEveryProcessItsSaveOpensTheNextWalkAndADamagedSaveGivesWayToItsCopy)
{
    const RunFolder folder;
    const std::string script = std::string(SALVO_MATCH_DIR) + "/scripts/menus.match";
    const std::string home = (folder.Path() / "home").string();
    const std::string stored = (folder.Path() / "walk.spec").string();
    const std::string again = (folder.Path() / "again.spec").string();
    std::filesystem::create_directories(home);
    const MatchRun first = folder.Run({"--data-home", home, "--write-spec", stored, script});
    ASSERT_EQ(first.status, 0) << LastReport(first);
    ExpectAWalkWithoutFaultReports(first);
    ASSERT_FALSE(TurnLines(first).empty()) << first.out;
    EXPECT_NE(first.out.find("match: winner RustBuckets"), std::string::npos) << first.out;
    std::filesystem::path save;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(home))
        if (entry.path().filename() == "MainData.dat") save = entry.path();
    ASSERT_FALSE(save.empty()) << "the walk wrote no save";
    ASSERT_GT(std::filesystem::file_size(save), 100u);

    const MatchRun second = folder.Run({"--data-home", home, "--check-replay", script});
    EXPECT_EQ(second.status, 0) << LastReport(second);
    EXPECT_EQ(second.err.find("is damaged"), std::string::npos) << "a whole save is read as it is";
    ExpectAWalkWithoutFaultReports(second);
    EXPECT_EQ(TurnLines(second), TurnLines(first));
    // The next start opens the versus set-up on the scheme the walk last started a match with.
    const MatchRun saved = folder.Run({"--data-home", home, c_fixtures + "menussaved.match"});
    EXPECT_EQ(saved.status, 0) << LastReport(saved);

    // The walk's match started again from its stored specification, with no screen shown, is the
    // same match: what the landscape screen decided (the land, its objects) is in the
    // specification, stored again byte for byte, and the turns end on the walk's hashes (the
    // time the player spent on the screen is not the match's).
    const MatchRun fromSpec = folder.Run({"--spec", stored, "--write-spec", again, script});
    ASSERT_EQ(fromSpec.status, 0) << LastReport(fromSpec);
    EXPECT_EQ(MatchRunTest::ReadRunFile(again), MatchRunTest::ReadRunFile(stored));
    EXPECT_EQ(TurnLines(fromSpec), TurnLines(first));

    // Cut short, then (once the walk has made it whole again) one byte changed in its middle.
    const struct
    {
        const char* pszDamage;
        std::function<void()> damage;
        const char* pszReport;
    } damages[] = {
        {"cut short", [&] { std::filesystem::resize_file(save, 100); }, "'MainData.dat' is damaged (length 100, no trailer)"},
        {"one byte changed",
         [&] {
             std::fstream file(save, std::ios::in | std::ios::out | std::ios::binary);
             const auto middle = static_cast<std::streamoff>(std::filesystem::file_size(save) / 2);
             file.seekg(middle);
             const char c = static_cast<char>(file.get());
             file.seekp(middle);
             file.put(static_cast<char>(c ^ 0x01));
         },
         "'MainData.dat' is damaged (check does not match)"},
    };
    for (const auto& d : damages) {
        SCOPED_TRACE(d.pszDamage);
        d.damage();
        const MatchRun damaged = folder.Run({"--data-home", home, c_fixtures + "menussurrender.match"});
        EXPECT_EQ(damaged.status, 0) << LastReport(damaged);
        EXPECT_NE(damaged.err.find(std::string(d.pszReport) + "; the previous copy is used"), std::string::npos)
            << damaged.err.substr(0, 2000);
        EXPECT_GT(std::filesystem::file_size(save), 100u) << "the walk's own save is whole again";
    }
}

// A walk whose match has several rounds plays each of them, a drawn round's replay among them:
// between two rounds the player leaves the round's results and accepts the next round's landscape,
// as the script's statements between the turns say, and the match's verdict leads back to the
// menus. Every turn plays back from its replay to the hash it ended with. Started again from its
// stored specification, with no screen shown, the match ends every turn of every round on the
// walk's hashes: the time the player spends on the screens between the rounds is not the match's,
// and the guest the match adds for the second team plays at the player's keyboard, as the guest
// brought on the versus set-up does (once it answered to both players, and the idle one's focus
// ended the guest's controlled strike on other hashes). (The player's surrender in round 2 once never ended: a guest's creature resting on a
// surrendering one fell for ever.) A land of the double island template at the large size once
// had the background report its size at the round's start.
TEST(MatchRun, AWalkPlaysEveryRoundOfItsMatchThroughTheScreensBetweenThem)
{
    const struct
    {
        const char* pszScript;
        size_t turns;
        std::vector<std::string> verdicts;
    } walks[] = {
        {"menusrounds.match", 5,
         {"round 1: winner Player\n", "round 2: winner RustBuckets\n", "round 3: winner Player\n", "match: winner Player\n"}},
        {"menusdraw.match", 4, {"round 1: draw\n", "round 2: winner Player\n", "match: winner Player\n"}},
        {"menusdoubleisland.match", 1, {"round 1: winner RustBuckets\n", "match: winner RustBuckets\n"}},
    };
    const RunFolder folder;
    for (const auto& w : walks) {
        SCOPED_TRACE(w.pszScript);
        const std::string stored = (folder.Path() / "walk.spec").string();
        const MatchRun walk = folder.Run({"--check-replay", "--write-spec", stored, c_fixtures + w.pszScript});
        ASSERT_EQ(walk.status, 0) << LastReport(walk);
        ExpectAWalkWithoutFaultReports(walk);
        EXPECT_EQ(TurnLines(walk).size(), w.turns) << walk.out;
        for (const std::string& verdict : w.verdicts) EXPECT_NE(walk.out.find(verdict), std::string::npos) << verdict << walk.out;
        const MatchRun fromSpec = folder.Run({"--spec", stored, c_fixtures + w.pszScript});
        ASSERT_EQ(fromSpec.status, 0) << LastReport(fromSpec);
        EXPECT_EQ(TurnLines(fromSpec), TurnLines(walk));
    }
}

}  // namespace
