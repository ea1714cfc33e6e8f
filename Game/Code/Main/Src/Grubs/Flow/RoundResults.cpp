/*
 * Turns plain match, score and leaderboard data into what the end-of-round screens show, and
 * builds and reads the texts of the online battle results. The functions keep no state between
 * calls: what changes, such as the scroll position, belongs to the caller and comes in by
 * reference. For the tally panel, ScrollUp and ScrollDown move the target row, StepScroll then
 * eases the position towards it, and LayoutPanel places the buttons for that position. The key
 * tables below feed both the tally lines and the list of required texts.
 */
#include "Grubs/Flow/RoundResults.h"

#include "Grubs/Gui/GuiHash.h"

#include "XBase/QelAssert.h"

#include <algorithm>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <limits>

namespace RoundResults {

namespace {

constexpr uint32_t kNotEliminated = 0xFFFFFFFFu;
constexpr uint32_t kMaxPeepIndex = 7;
constexpr int32_t kMaxGuiUsers = 8;

// The position in this table is the kind number handed to the bestGrub callback, so an entry moved
// here puts its label on another statistic.
constexpr const char* kGrubTallyKeys[] = {
    "Gui.EndOfRound.TeamGrub.MostKills",       "Gui.EndOfRound.TeamGrub.MostDamage",
    "Gui.EndOfRound.TeamGrub.MostTurnKills",   "Gui.EndOfRound.TeamGrub.MostCrates",
    "Gui.EndOfRound.TeamGrub.MostDamageTaken", "Gui.EndOfRound.TeamGrub.MostTurnDamage",
    "Gui.EndOfRound.TeamGrub.MostTurnsUnderWater",
};

// Indexed by the kind number handed to the bestTeam callback. The order is also the order of the
// lines on the round page.
constexpr const char* kRoundTallyKeys[] = {
    "Gui.EndOfRound.Overall.MostKills",        "Gui.EndOfRound.Overall.MostTeamKills",
    "Gui.EndOfRound.Overall.MostDamage",       "Gui.EndOfRound.Overall.MostFriendlyFire",
    "Gui.EndOfRound.Overall.MostGrubsDrowned", "Gui.EndOfRound.Overall.DamageTaken",
    "Gui.EndOfRound.Overall.WaterDamageTaken", "Gui.EndOfRound.Overall.PoisonDamageTaken",
    "Gui.EndOfRound.Overall.FireDamageTaken",  "Gui.EndOfRound.Overall.AnimalsUsed",
    "Gui.EndOfRound.Overall.MostTurnDamage",   "Gui.EndOfRound.Overall.MostTurnKills",
    "Gui.EndOfRound.Overall.HighestAverageTurnDamage", "Gui.EndOfRound.Overall.MostCrates",
    "Gui.EndOfRound.Overall.MostCratesDestroyed",
};

XString NumberText(int64_t nValue)
{
    // The longest value, -9223372036854775808, takes 20 characters and the terminator.
    char text[24];
    std::snprintf(text, sizeof(text), "%" PRId64, nValue);
    return text;
}

uint32_t HashOf(const char* pszKey)
{
    return Gui::Hash::Of(pszKey);
}

}  // namespace

// ---- Rows ---------------------------------------------------------------------------------------

TeamOrder OrderTeams(const TeamOrderInput& in)
{
    TeamOrder out;
    const uint32_t n = std::min(in.uTeamCount, kMaxTeams);
    // Without match statistics the rows are simply 0, 1, 2 and so on, filled to the last row even
    // for fewer teams. The ranks are left as they are and the crew gap below is not applied.
    if (!in.bHasMatchStats) {
        for (uint32_t k = 0; k < kMaxTeams; ++k) out.rows[k] = static_cast<int32_t>(k);
        return out;
    }
    // Each team gets one number to sort by, largest first. Once the match is over, wins outweigh
    // the rank in the last round; before that the rank outweighs wins. Both weights are multiples
    // of 100, which keeps the last two digits free for the team index.
    const int64_t nWinsWeight = in.bMatchOver ? 10000 : 1000;
    const int64_t nRankWeight = in.bMatchOver ? 1000 : 10000;
    const uint32_t uAlliances = std::min(in.uAllianceCount, kMaxTeams);

    // The alliance that lasted longest holds the largest turn (a team still in holds all bits).
    std::array<uint32_t, kMaxTeams> value{};
    for (uint32_t t = 0; t < n; ++t)
        if (in.teamAlliance[t] < uAlliances) value[in.teamAlliance[t]] = std::max(value[in.teamAlliance[t]], in.eliminationTurn[t]);

    std::array<int64_t, kMaxTeams> keys{};
    for (uint32_t t = 0; t < n; ++t) {
        const uint32_t a = in.teamAlliance[t];
        const bool bAlliance = a < uAlliances;
        const uint32_t uValue = bAlliance ? value[a] : 0;
        uint32_t uRank = 0;
        // The rank counts the alliances that lasted strictly longer, so equals share a rank: turns
        // 9, 5, 5 and 3 give ranks 0, 1, 1 and 3. An alliance whose value is 0 is given rank 0.
        if (uValue != 0)
            for (uint32_t b = 0; b < uAlliances; ++b)
                if (value[b] != 0 && value[b] > uValue) ++uRank;
        out.rank[t] = uRank;
        // Example before the match is over: four teams, team 2 in alliance 1, rank 0, one win,
        // winning alliance. 40000 + 2 + 1000 + 200 + 100000 = 141202, and 141202 % 100 gives back
        // team 2. On equal rank and wins the higher alliance index comes first, and within an
        // alliance the higher team index.
        int64_t nKey = nRankWeight * static_cast<int64_t>(n - std::min(uRank, n)) + static_cast<int64_t>(t);
        if (bAlliance) {
            nKey += nWinsWeight * in.allianceWins[a] + 100 * static_cast<int64_t>(a + 1);
            if (static_cast<int32_t>(a) == in.nWinningAlliance) nKey += 100000;
        }
        // A bare team index is smaller than the rank part of an ordinary key, so scenery teams
        // sink to the bottom of the mission screen. Team 0 is exempt whatever its colour.
        if (in.bMissionScreen && t > 0 && in.teamColour[t] == kSceneryColour) nKey = t;
        keys[t] = nKey;
    }
    // Neighbour swaps until a pass swaps nothing; equal keys keep their order.
    for (bool bSwapped = true; bSwapped;) {
        bSwapped = false;
        for (uint32_t i = 1; i < n; ++i) {
            if (keys[i - 1] >= keys[i]) continue;
            std::swap(keys[i - 1], keys[i]);
            bSwapped = true;
        }
    }
    for (uint32_t k = 0; k < n; ++k) out.rows[k] = static_cast<int32_t>(keys[k] % 100);

    // A lone winner against a crew of two leaves a gap on row 1: rows 2, 0, 1, -1 become 2, -1, 0,
    // 1. The copies run from the back so that each row is read before it is overwritten.
    if (in.bCrewMatch && out.rows[0] >= 0) {
        const uint32_t uFirst = in.teamAlliance[static_cast<uint32_t>(out.rows[0])];
        const bool bAlone = uFirst < uAlliances && in.allianceTeams[uFirst] == 1;
        const bool bSecondApart = out.rows[1] < 0 || in.teamAlliance[static_cast<uint32_t>(out.rows[1])] != uFirst;
        if (bAlone && bSecondApart) {
            // The rival crew starts on row 3, beside its own insignia.
            if (out.rows[kMaxTeams - 1] != -1) QelAssertFailed(__FILE__, __LINE__, "m_uTeamOrder[kMaxSupportedTeams-1] == -1");
            out.rows[3] = out.rows[2];
            out.rows[2] = out.rows[1];
            out.rows[1] = -1;
        }
    }
    return out;
}

// Rank 0 is the best here, the opposite direction to MedalGrade. Ranks from 3 up have no medal and
// give null, which the caller must handle.
const char* MedalMeshOfRank(uint32_t uRank)
{
    switch (uRank) {
        case 0: return "FeCampaignMedalGold";
        case 1: return "FeCampaignMedalSilver";
        case 2: return "FeCampaignMedalBronze";
        default: return nullptr;
    }
}

// ---- Tally lines --------------------------------------------------------------------------------

const char* GrubTallyKey(uint32_t uKind)
{
    // A kind beyond the table asserts and gives an empty key instead of reading past the end.
    if (uKind < std::size(kGrubTallyKeys)) return kGrubTallyKeys[uKind];
    QelAssertFailed(__FILE__, __LINE__, "Missing case for player tally label");
    return "";
}

const char* RoundTallyKey(uint32_t uKind)
{
    if (uKind < std::size(kRoundTallyKeys)) return kRoundTallyKeys[uKind];
    QelAssertFailed(__FILE__, __LINE__, "Missing case for overall tally label");
    return "";
}

TallyLists BuildTallyLists(const TallyInput& in)
{
    TallyLists lists;
    const uint32_t n = std::min(in.uTeamCount, kMaxTeams);
    // A line is dropped when its hash is 0 or 5381, when the text lookup is not set, or when the
    // lookup does not know the hash.
    const auto HasText = [&](uint32_t uHash) { return uHash != 0 && uHash != 5381 && in.hasText && in.hasText(uHash); };

    // Credit lines come first and skip the text check. A single one is enough to keep the
    // "Nothing" line off the round page.
    for (uint32_t t = 0; t < n; ++t) {
        if (in.credits[t] == 0) continue;
        TallyLine line;
        line.uTextHash = HashOf("Gui.MyGrubs.CreditsRecvd");
        line.token1 = "credits";
        line.value1 = NumberText(in.credits[t]);
        line.nTeam = static_cast<int32_t>(t);
        lists.overall.push_back(line);
    }
    for (uint32_t uKind = 0; uKind < std::size(kRoundTallyKeys) && in.bestTeam; ++uKind) {
        int32_t nValue = 0;
        uint32_t uMask = 0;
        // A best value below 1 is not worth a line, so a round without kills shows no "most
        // kills".
        if (!in.bestTeam(uKind, nValue, uMask) || nValue < 1) continue;
        const uint32_t uHash = HashOf(RoundTallyKey(uKind));
        if (!HasText(uHash)) continue;
        // A tie gives one line per team that holds the value.
        for (uint32_t t = 0; t < n; ++t) {
            // Bit t stands for team t: a mask of 5 gives lines for teams 0 and 2. Bits at or above
            // the team count are ignored.
            if (!(uMask & (1u << t))) continue;
            TallyLine line;
            line.uTextHash = uHash;
            line.valueText = NumberText(nValue);
            line.nTeam = static_cast<int32_t>(t);
            lists.overall.push_back(line);
        }
    }
    if (lists.overall.empty()) {
        TallyLine line;
        line.uTextHash = HashOf("Gui.EndOfRound.Overall.Nothing");
        lists.overall.push_back(line);
    }

    // The test comes before the decrement, so the unsigned counter runs from n - 1 down to 0
    // without wrapping inside the body, and n = 0 skips the loop. Each team in the match leaves it
    // with at least one line.
    for (uint32_t t = n; t-- > 0;) {
        std::vector<TallyLine>& team = lists.teams[t];
        for (uint32_t uKind = 0; uKind < std::size(kGrubTallyKeys) && in.bestGrub; ++uKind) {
            int32_t nValue = 0;
            int32_t nGrub = -1;
            // Unlike the round page, there is no lower limit on the value here; the callback's
            // answer alone decides.
            if (!in.bestGrub(t, uKind, nValue, nGrub)) continue;
            const uint32_t uHash = HashOf(GrubTallyKey(uKind));
            if (!HasText(uHash)) continue;
            TallyLine line;
            line.uTextHash = uHash;
            line.token1 = "TALLY_GRUB";
            line.value1 = in.grubName ? in.grubName(t, nGrub) : XString();
            line.token2 = "TALLY_VALUE";
            line.value2 = NumberText(nValue);
            line.nTeam = static_cast<int32_t>(t);
            team.push_back(line);
        }
        if (!team.empty()) continue;
        TallyLine line;
        line.uTextHash = HashOf("Gui.EndOfRound.TeamGrub.Nothing");
        line.token1 = "TALLY_TEAM";
        line.value1 = in.teamName ? in.teamName(t) : XString();
        line.nTeam = static_cast<int32_t>(t);
        team.push_back(line);
    }
    return lists;
}

// ---- The panel ----------------------------------------------------------------------------------

PanelLayout LayoutPanel(float fScrollPos, uint32_t uLines, const std::array<PanelRect, kPanelButtons>& rest)
{
    PanelLayout layout;
    const float fTop = std::floor(std::max(fScrollPos, 0.0f));
    const float f = std::max(fScrollPos, 0.0f) - fTop;
    const uint32_t uTop = static_cast<uint32_t>(fTop);
    for (uint32_t b = 0; b < kPanelButtons; ++b) {
        PanelButton& button = layout.buttons[b];
        button.uLine = uTop + b;
        button.bVisible = button.uLine < uLines;
        if (b == 0) {
            button.fOpacity = 1.0f - f;
            button.x = rest[0].x;
            button.y = rest[0].y + rest[0].h * f * 0.5f;
        } else if (b < kPanelButtons - 1) {
            button.x = rest[b].x * (1.0f - f) + rest[b - 1].x * f;
            button.y = rest[b].y * (1.0f - f) + rest[b - 1].y * f;
        } else {
            // At rest the extra button is hidden; it is needed only while a new line slides in.
            if (f < 0.01f) button.bVisible = false;
            button.fOpacity = f;
            button.x = rest[6].x;
            button.y = rest[6].y - rest[6].h * (1.0f - f) * 0.5f;
        }
    }
    layout.bArrowUp = fScrollPos > 0.01f;
    layout.bArrowDown = uTop + kPanelLines < uLines;
    return layout;
}

bool ScrollUp(PanelScroll& scroll)
{
    if (scroll.nTopRow <= 0) return false;
    --scroll.nTopRow;
    return true;
}

bool ScrollDown(PanelScroll& scroll, uint32_t uLines)
{
    // The subtraction is done in signed 64 bits because fewer lines than the panel holds gives a
    // negative limit, which must refuse the step; unsigned arithmetic would wrap to a huge one.
    if (static_cast<int64_t>(scroll.nTopRow) >= static_cast<int64_t>(uLines) - static_cast<int64_t>(kPanelLines)) return false;
    ++scroll.nTopRow;
    return true;
}

// One step of the scroll animation; true while still moving, false once it has landed exactly on
// the target row. The speed follows 0.3 of the remaining distance, at most one row per call, and
// changes by at most 0.2 per call. From rest at 0 towards row 1 the position goes 0.2, 0.44,
// 0.608.
bool StepScroll(PanelScroll& scroll)
{
    const float d = static_cast<float>(scroll.nTopRow) - scroll.fPos;
    if (std::fabs(d) < 0.01f) {
        scroll.fPos = static_cast<float>(scroll.nTopRow);
        scroll.fVel = 0.0f;
        return false;
    }
    // After a change of direction the speed is turned round at once, so the panel does not drift
    // on away from its new target.
    if (scroll.fVel * d < 0.0f) scroll.fVel = -scroll.fVel;
    const float v = std::clamp(d * 0.3f, -1.0f, 1.0f);
    scroll.fVel += std::clamp(v - scroll.fVel, -0.2f, 0.2f);
    scroll.fPos += scroll.fVel;
    return true;
}

// Pages 0 to n - 1 are the teams and page n is the whole round, in a ring: with three teams,
// forward goes 2, 3, 0. A page beyond n counts as n. On the mission screen, scenery teams are
// stepped over.
uint32_t TurnPage(uint32_t uPage, uint32_t uTeamCount, bool bForward, bool bMissionScreen,
                  const std::array<uint32_t, kMaxTeams>& teamColour)
{
    const uint32_t n = std::min(uTeamCount, kMaxTeams);
    uint32_t uNext = std::min(uPage, n);
    for (uint32_t uTries = 0; uTries <= n; ++uTries) {
        if (bForward) uNext = uNext >= n ? 0 : uNext + 1;
        else uNext = uNext == 0 ? n : uNext - 1;
        // Team 0 and the round page always stop the step.
        if (!bMissionScreen || uNext == 0 || uNext >= n || teamColour[uNext] != kSceneryColour) break;
    }
    return uNext;
}

// ---- The mission results -------------------------------------------------------------------------

XString FormatResultTime(uint32_t uMilliseconds)
{
    // Zero means no time. Otherwise the rest is cut off, not rounded: 83456 gives 01:23.45.
    // Minutes stop at 99 so that the text stays eight characters wide.
    if (uMilliseconds == 0) return "--:--.--";
    char text[16];
    std::snprintf(text, sizeof(text), "%02u:%02u.%02u", std::min(uMilliseconds / 60000u, 99u), (uMilliseconds / 1000u) % 60u,
                  (uMilliseconds / 10u) % 100u);
    return text;
}

// Expects uThird <= uSecond <= uFirst, since the tightest limit is tested first. With limits
// 60000, 45000 and 30000, a time of 40000 gives 1, exactly 30000 gives 2, and 70000 gives -1. A
// time of 0 earns nothing.
int32_t MedalGrade(uint32_t uTime, uint32_t uFirst, uint32_t uSecond, uint32_t uThird)
{
    if (uTime == 0) return -1;
    if (uTime <= uThird) return 2;
    if (uTime <= uSecond) return 1;
    if (uTime <= uFirst) return 0;
    return -1;
}

// Up to five rows with the player in the middle; uEnd is one past the last. Of 20 rows, player row
// 10 gives 8 to 13, and player row 19 gives 17 to 20, only three rows. A player row at or past
// uRows means not found and shows the top.
SnapshotWindow SnapshotRows(uint32_t uRows, uint32_t uPlayerRow)
{
    SnapshotWindow window;
    window.uFirst = uPlayerRow >= uRows || uPlayerRow < 3 ? 0 : uPlayerRow - 2;
    window.uEnd = std::min(window.uFirst + 5, uRows);
    return window;
}

std::vector<SnapshotRow> ReadSnapshot(const QelPlatform::DataPage& results, uint64_t uPlayer, bool& bCountDiffers)
{
    uint32_t uNumRows = 0;
    results.Get("NumRows", uNumRows);
    std::vector<QelPlatform::DataPage> rows;
    results.ReadDocket("Rows", rows);
    // The caller learns of a mismatch between the stated and the delivered row count; the smaller
    // of the two is used, so the indexing below stays inside the vector.
    bCountDiffers = uNumRows != rows.size();
    const uint32_t uRows = std::min<uint32_t>(uNumRows, static_cast<uint32_t>(rows.size()));
    // Starts at uRows, which stands for "not found", and the loop stops at the first match.
    uint32_t uPlayerRow = uRows;
    for (uint32_t r = 0; r < uRows && uPlayerRow == uRows; ++r) {
        uint64_t uCode = 0;
        if (rows[r].Get("GamerCode", uCode) == kResult_Success && uCode == uPlayer) uPlayerRow = r;
    }
    const SnapshotWindow window = SnapshotRows(uRows, uPlayerRow);
    std::vector<SnapshotRow> shown;
    for (uint32_t r = window.uFirst; r < window.uEnd; ++r) {
        SnapshotRow row;
        // The rank is the place in the delivered list, counted from 1, and is not read from the
        // row.
        row.uRank = r + 1;
        rows[r].Get("GamerName", row.name);
        std::vector<QelPlatform::DataPage> columns;
        int32_t nTime = 0;
        if (rows[r].ReadDocket("Columns", columns) && !columns.empty()) columns[0].Get("Value", nTime);
        // A missing, zero or negative time becomes 0, which FormatResultTime shows as dashes.
        row.uTime = nTime > 0 ? static_cast<uint32_t>(nTime) : 0;
        shown.push_back(row);
    }
    return shown;
}

// ---- Online results ------------------------------------------------------------------------------

XString GamerCodeText(uint64_t uCode)
{
    char text[24];
    std::snprintf(text, sizeof(text), "%" PRIu64, uCode);
    return text;
}

// Commas without spaces: 7 and 9 give "7,9", and an empty list gives an empty text.
XString JoinGamerCodes(const std::vector<uint64_t>& codes)
{
    XString joined;
    for (size_t i = 0; i < codes.size(); ++i) {
        if (i > 0) joined = joined + ",";
        joined = joined + GamerCodeText(codes[i]);
    }
    return joined;
}

// Accepts digits only: an empty text, a sign or a space fails, and uValue is written only on
// success.
bool ParseDecimal(const XString& text, uint64_t& uValue)
{
    const char* p = text.CStr();
    if (!p || !*p) return false;
    uint64_t uResult = 0;
    for (; *p; ++p) {
        if (*p < '0' || *p > '9') return false;
        const uint64_t uDigit = static_cast<uint64_t>(*p - '0');
        // Tested before multiplying, because an unsigned overflow would wrap unnoticed.
        // 18446744073709551615 still passes, while the same number ending in 6 is refused.
        if (uResult > (std::numeric_limits<uint64_t>::max() - uDigit) / 10) return false;
        uResult = uResult * 10 + uDigit;
    }
    uValue = uResult;
    return true;
}

// Takes one leading minus but no plus; a minus alone fails as an empty number. nValue is written
// only on success.
bool ParseSignedDecimal(const XString& text, int32_t& nValue)
{
    const char* p = text.CStr();
    const bool bNegative = p && *p == '-';
    uint64_t uMagnitude = 0;
    if (!ParseDecimal(XString(bNegative ? p + 1 : p), uMagnitude)) return false;
    const uint64_t uLimit = bNegative ? uint64_t{2147483648u} : uint64_t{2147483647u};
    if (uMagnitude > uLimit) return false;
    // Negated in 64 bits, because the magnitude 2147483648 does not fit an int32_t before its sign
    // is applied.
    nValue = bNegative ? static_cast<int32_t>(-static_cast<int64_t>(uMagnitude)) : static_cast<int32_t>(uMagnitude);
    return true;
}

XString CrewGroupName(uint32_t uAllianceTeams)
{
    return uAllianceTeams < 2 ? "Solo/CrewMatch" : "Team/CrewMatch";
}

XString CrewMetricName(uint32_t uOnlineKind, bool bWon)
{
    // The space at the end joins the two halves, as in "League Wins". Any kind other than 3 counts
    // as friendly.
    const XString kind = uOnlineKind == 3 ? "League " : "Friendly ";
    return kind + (bWon ? "Wins" : "Losses");
}

std::vector<std::pair<std::string, std::string>> BattleReportBody(bool bCrewMatch, bool bAllianceWon, uint64_t uRowOneCrew,
                                                                  const std::vector<uint64_t>& winners)
{
    std::vector<std::pair<std::string, std::string>> body;
    // Only crew matches name a crew, and a match the alliance did not win reports crew 0. The
    // players' entry is sent in either case, empty without a win. The temporary texts live until
    // emplace_back has copied them.
    if (bCrewMatch) body.emplace_back("winning-crew", GamerCodeText(bAllianceWon ? uRowOneCrew : 0).CStr());
    body.emplace_back("winning-players", bAllianceWon ? JoinGamerCodes(winners).CStr() : "");
    return body;
}

// False means that a text could not be read, and nPoints is then left alone. When another crew
// won, the answer is 0 points and the awarded text is not parsed at all. A negative award counts
// as 0.
bool ReadCrewBattle(const XString& winningCrew, const XString& pointsAwarded, uint64_t uLocalCrew, int32_t& nPoints)
{
    uint64_t uWinner = 0;
    if (!ParseDecimal(winningCrew, uWinner)) return false;
    if (uWinner != uLocalCrew) {
        nPoints = 0;
        return true;
    }
    int32_t nAwarded = 0;
    if (!ParseSignedDecimal(pointsAwarded, nAwarded)) return false;
    nPoints = std::max(nAwarded, 0);
    return true;
}

std::vector<std::string> RequiredTextKeys()
{
    // Built from the tally tables, so a kind added there is required here without a second edit;
    // the other keys are listed by hand.
    std::vector<std::string> keys(std::begin(kGrubTallyKeys), std::end(kGrubTallyKeys));
    keys.insert(keys.end(), std::begin(kRoundTallyKeys), std::end(kRoundTallyKeys));
    for (const char* pszKey :
         {"Gui.EndOfRound.Title", "Gui.EndOfMatch.Title", "Gui.EndOfRound.Overall.Nothing", "Gui.EndOfRound.TeamGrub.Nothing",
          "Gui.EndOfRound.VictoryPuzzle", "Gui.EndOfRound.FailPuzzle", "Gui.EndOfRound.VictoryCampaign",
          "Gui.EndOfRound.FailCampaign", "Gui.Results.Overall", "Gui.MyGrubs.CreditsRecvd", "Gui.Leaderboard.Error",
          "Gui.GameMenu.CheckPoint", "Gui.Crews.CrewMatch.Results.Header", "Gui.Crews.CrewMatch.Results.Success.Body",
          "Gui.Crews.CrewMatch.Results.Fail.Body", "Gui.Server.Error.Title", "Gui.Server.AccessError.Body", "Gui.Common.Okay"})
        keys.emplace_back(pszKey);
    for (uint32_t i = 0; i < 8; ++i) keys.push_back("Gui.Common.NaughtyGrubName" + std::to_string(i));
    return keys;
}

std::vector<ScreenItems> RequiredScreenItems()
{
    std::vector<std::string> results = {"TextHeader", "TextHeaderCentre", "ArrowUp", "ArrowDown", "ArrowLeft", "ArrowRight",
                                        "Retry", "Retry.TextDescriptive", "Continue"};
    // Item names count teams from 1, but the panel's buttons below count from 0.
    for (uint32_t k = 1; k <= kMaxTeams; ++k) {
        const std::string n = std::to_string(k);
        for (const char* pszItem : {"PlayerName", "GrubMesh", "Medal", "Trophies"}) results.push_back(pszItem + n);
        results.push_back("PlayerName" + n + ".TextName");
        for (uint32_t w = 1; w <= 3; ++w) results.push_back("Trophies" + n + ".Win" + std::to_string(w));
    }
    for (uint32_t b = 0; b < kPanelButtons; ++b) {
        const std::string button = "Button" + std::to_string(b);
        results.insert(results.end(), {button, button + ".StatEntry0", button + ".Value0"});
    }
    // The crew screen needs all the mission screen's items and two emblems, so the copy must come
    // after that list is complete.
    std::vector<std::string> crew = results;
    crew.insert(crew.end(), {"CrewEmblem1", "CrewEmblem2"});
    std::vector<std::string> grubOps = {"GrubMesh", "PlayerName", "PlayerName.TextName", "BestTime", "ResultsLeaderboardSnapshot",
                                        "BusyMesh", "LeaderButton", "MedalEmpty1", "MedalEmpty2", "MedalEmpty3"};
    for (uint32_t e = 0; e < 5; ++e)
        for (const char* pszField : {"Rank", "Name", "Time"})
            grubOps.push_back("LeaderButton.Entry" + std::to_string(e) + "." + pszField);
    return {{"ScreenMissionResults", results},
            {"ScreenCrewResults", crew},
            {"ScreenRoundEnd", {"OkayButton", "OkayButton.Text"}},
            {"ScreenGrubOpsResults", grubOps},
            {"Pump", {}}};
}

// Falls back to user 0 when the peep index is 7 or more or the mapped user lies outside 0 to 7, so
// the result is always a valid index below kMaxGuiUsers.
uint32_t GuiUserOfPeep(uint32_t uPeep, int32_t nMappedUser)
{
    if (uPeep >= kMaxPeepIndex || nMappedUser < 0 || nMappedUser >= kMaxGuiUsers) return 0;
    return static_cast<uint32_t>(nMappedUser);
}

}  // namespace RoundResults
