// A drawn match (--render --frames), one match per child process: its turn lines are exactly those
// recorded from the same script played without drawing, its frames are written where they are asked for with
// their sidecars, and what a frame shows is checked structurally, robust to small rendering
// differences: the textured land of the Orchard theme where the landscape has land, one
// background where it has none, each creature on the frame seen in front of the land, the
// tracking camera, the HUD, and the bazooka's shot (its flight, its crater and its blast).

#include "MatchRunSupport.h"

#include "Match/MatchFrameWriter.h"

#include "XBase/QelPtr.h"
#include "XS/XImage.h"
#include "xsogl/WritePNG.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>

// A named namespace: the test programs are built as unity files.
namespace MatchFrameTest {

using MatchRunTest::MatchRun;
using MatchRunTest::RecordedTurnLines;
using MatchRunTest::RunFolder;
using MatchRunTest::TurnLines;

const std::string c_frameFixtures = std::string(SALVO_MATCH_DIR) + "/tests/";

using Rgb = std::array<int, 3>;

struct FramePoint
{
    float x = 0.0f, y = 0.0f;
    bool onFrame = false;
};

// A frame's picture and its sidecar.
struct Frame
{
    uint32_t width = 0, height = 0;
    std::vector<uint8_t> rgb;  // rows top first
    float fade = 1.0f;         // the screen fade's cover: 0 when the round is seen whole
    std::string view;          // the camera shown
    bool loading = true;       // the loading screen is shown
    struct Probe
    {
        bool land = false;
        float wx = 0.0f, wy = 0.0f;
        FramePoint at;
    };
    std::vector<Probe> probes;
    struct Grub
    {
        std::string label;
        bool current = false;  // the creature whose turn it is
        int health = 0;
        FramePoint at;
    };
    std::vector<Grub> grubs;
    // A world point the sidecar names, and where it lies on the frame.
    struct Placed
    {
        std::string kind;  // a payload's kind
        float wx = 0.0f, wy = 0.0f;
        FramePoint at;
    };
    std::vector<Placed> explosions, payloads;
    // Rows 0, 1 and 3 of the world's view-projection matrix.
    std::array<std::array<float, 4>, 3> projection{};
    // The HUD's items as the sidecar places them.
    struct HudItem
    {
        bool shown = false;
        FramePoint at;
    };
    HudItem timer, wind, arrow;
    struct HudTeam
    {
        std::string record;
        bool shown = false;
        Rgb vivid{}, dark{}, light{};
        FramePoint at;
    };
    std::vector<HudTeam> teams;
    struct HudPlate
    {
        std::string label;
        int alpha = 0;
        FramePoint at;
        float width = 0.0f, height = 0.0f;  // the board behind the name, in pixels
        float nameWidth = 0.0f;
    };
    std::vector<HudPlate> plates;

    Rgb At(int x, int y) const
    {
        const size_t i = (static_cast<size_t>(y) * width + static_cast<size_t>(x)) * 3;
        return {rgb[i], rgb[i + 1], rgb[i + 2]};
    }
    bool Inside(const FramePoint& p, int margin) const
    {
        return p.onFrame && p.x >= margin && p.y >= margin && p.x < static_cast<float>(width) - margin &&
               p.y < static_cast<float>(height) - margin;
    }
    // Where this frame drew a world point of the landscape's plane.
    FramePoint Project(float wx, float wy) const
    {
        float clip[4];
        for (int c = 0; c < 4; ++c) clip[c] = wx * projection[0][c] + wy * projection[1][c] + projection[2][c];
        FramePoint p;
        if (!(clip[3] > 0.0f)) return p;
        p.x = (clip[0] / clip[3] + 1.0f) * 0.5f * static_cast<float>(width);
        p.y = (1.0f - clip[1] / clip[3]) * 0.5f * static_cast<float>(height);
        p.onFrame = true;
        return p;
    }
};

Rgb ReadRgb(std::istringstream& in)
{
    std::string word;
    Rgb c{};
    in >> word >> c[0] >> c[1] >> c[2];
    return c;
}

FramePoint ReadScreenPoint(std::istringstream& in)
{
    FramePoint point;
    std::string word;
    in >> word;  // "screen"
    std::string x;
    in >> x;
    if (x == "off") return point;
    point.x = std::stof(x);
    in >> point.y;
    point.onFrame = true;
    return point;
}

Frame ReadFrame(const std::filesystem::path& stem)
{
    Frame frame;
    const std::string png = MatchRunTest::ReadRunFile(stem.string() + ".png");
    QelPtr<XImage> pImage = new XImage;
    if (png.empty() || XFAILED(DecodePngImage(pImage, png.data(), static_cast<uint32_t>(png.size())))) return frame;
    frame.width = pImage->GetWidth();
    frame.height = pImage->GetHeight();
    // The decoded image holds its rows bottom first, as textures do. (Written in place: the test's
    // own code is unoptimised, and each frame is read several times.)
    const uint8_t* p = pImage->GetWritableData();
    frame.rgb.resize(size_t{frame.width} * frame.height * 3);
    uint8_t* pOut = frame.rgb.data();
    for (size_t y = frame.height; y-- > 0;)
        for (size_t i = y * frame.width; i < (y + 1) * frame.width; ++i, pOut += 3) {
            pOut[0] = p[4 * i];
            pOut[1] = p[4 * i + 1];
            pOut[2] = p[4 * i + 2];
        }

    std::istringstream sidecar(MatchRunTest::ReadRunFile(stem.string() + ".txt"));
    for (std::string line; std::getline(sidecar, line);) {
        std::istringstream in(line);
        std::string kind, word;
        in >> kind;
        if (kind == "probe") {
            Frame::Probe probe;
            in >> word;
            probe.land = word == "land";
            in >> word >> probe.wx >> probe.wy;
            probe.at = ReadScreenPoint(in);
            frame.probes.push_back(probe);
        } else if (kind == "fade") {
            in >> frame.fade >> word >> word;
            frame.loading = word != "hidden";
        } else if (kind == "grub") {
            Frame::Grub grub;
            std::string current;
            float wx = 0.0f, wy = 0.0f;
            in >> grub.label >> current >> grub.health >> word >> wx >> wy;
            grub.current = current == "current";
            grub.at = ReadScreenPoint(in);
            frame.grubs.push_back(grub);
        } else if (kind == "view") {
            std::getline(in >> std::ws, frame.view);
        } else if (kind == "hud") {
            std::string item;
            in >> item;
            if (item == "timer" || item == "wind" || item == "arrow") {
                Frame::HudItem& hud = item == "timer" ? frame.timer : item == "wind" ? frame.wind : frame.arrow;
                in >> word;
                hud.shown = word == "shown";
                hud.at = ReadScreenPoint(in);
            } else if (item == "team") {
                Frame::HudTeam& team = frame.teams.emplace_back();
                in >> word >> team.record >> word;
                team.shown = word == "shown";
                team.vivid = ReadRgb(in);
                team.dark = ReadRgb(in);
                team.light = ReadRgb(in);
                team.at = ReadScreenPoint(in);
            } else if (item == "plate") {
                Frame::HudPlate& plate = frame.plates.emplace_back();
                in >> plate.label >> word >> plate.alpha;
                plate.at = ReadScreenPoint(in);
                in >> word >> plate.width >> plate.height >> word >> plate.nameWidth;
            }
        } else if (kind == "explosion" || kind == "payload") {
            Frame::Placed placed;
            if (kind == "payload") in >> placed.kind;
            in >> word >> placed.wx >> placed.wy;
            placed.at = ReadScreenPoint(in);
            (kind == "explosion" ? frame.explosions : frame.payloads).push_back(placed);
        } else if (kind == "projection") {
            for (auto& row : frame.projection)
                for (float& value : row) in >> value;
        }
    }
    return frame;
}

bool Near(const Rgb& a, const Rgb& b, int tolerance)
{
    for (int c = 0; c < 3; ++c)
        if (std::abs(a[c] - b[c]) > tolerance) return false;
    return true;
}

// The colour most of the frame's air probes show: what lies behind the land.
Rgb Background(const Frame& frame)
{
    std::map<Rgb, int> counts;
    for (const Frame::Probe& probe : frame.probes)
        if (!probe.land && frame.Inside(probe.at, 2))
            ++counts[frame.At(static_cast<int>(probe.at.x), static_cast<int>(probe.at.y))];
    Rgb best{-1000, -1000, -1000};
    int most = 0;
    for (const auto& [colour, count] : counts)
        if (count > most) most = count, best = colour;
    return best;
}

// A probe far enough from every creature that no creature can stand in front of it.
bool ClearOfCreatures(const Frame& frame, const FramePoint& p)
{
    const float reach = static_cast<float>(frame.height) / 12.0f;
    return std::none_of(frame.grubs.begin(), frame.grubs.end(), [&](const auto& grub) {
        return grub.at.onFrame && std::abs(grub.at.x - p.x) < reach && std::abs(grub.at.y - p.y) < reach;
    });
}

// The pass of a frame, from its name.
uint32_t PassOf(const std::filesystem::path& stem)
{
    const std::string name = stem.filename().string();
    return static_cast<uint32_t>(std::stoul(name.substr(name.find("pass") + 4)));
}

// Whether the point lies in the middle share of the frame, both ways.
bool InMiddle(const Frame& frame, const FramePoint& p, float share)
{
    const float margin = (1.0f - share) / 2;
    return p.onFrame && p.x >= margin * frame.width && p.x <= (1 - margin) * frame.width && p.y >= margin * frame.height &&
           p.y <= (1 - margin) * frame.height;
}

constexpr int kTolerance = 24;
// A fade's end leaves a trace of its colour (alpha 0.01).
constexpr float kClearFade = 0.05f;

// The creature body's skin ("GrubShader", F2B48E in the creature meshes) as lit on a frame: bright,
// red over green over blue by clear steps, or, where the light falls full on it or a small
// creature's edge meets the sky, pale and still red over green over blue. At most one pixel in a
// thousand of the Orchard land is like it.
bool CreatureSkin(const Rgb& c)
{
    const bool lit = c[0] >= 170 && c[0] - c[1] >= 35 && c[1] - c[2] >= 15;
    const bool pale = c[0] >= 200 && c[0] > c[1] && c[1] > c[2] && c[0] - c[2] >= 25 && c[2] >= 150;
    return lit || pale;
}

// Sky and sea: what shows behind the land, blue over red; no colour of the land is.
bool BehindTheLand(const Rgb& c)
{
    return c[2] >= c[0] + 20;
}

// The pixels of the box around the point (half sizes in HUD units: 480 across the frame) that
// pass the test.
template <class Test>
int CountAround(const Frame& frame, const FramePoint& p, float fHalfWidth, float fHalfHeight, Test test)
{
    if (!p.onFrame) return 0;
    const float fPixels = static_cast<float>(frame.width) / 480.0f;
    const int x0 = std::max(0, static_cast<int>(p.x - fHalfWidth * fPixels));
    const int x1 = std::min(static_cast<int>(frame.width) - 1, static_cast<int>(p.x + fHalfWidth * fPixels));
    const int y0 = std::max(0, static_cast<int>(p.y - fHalfHeight * fPixels));
    const int y1 = std::min(static_cast<int>(frame.height) - 1, static_cast<int>(p.y + fHalfHeight * fPixels));
    int n = 0;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) n += test(frame.At(x, y));
    return n;
}

// A team's texts run from its dark colour to its light one; the turn clock's last seconds blend
// them towards red.
bool TeamTextColour(const Frame::HudTeam& team, const Rgb& c)
{
    constexpr Rgb kRed{255, 0, 0};
    for (int k = 0; k <= 4; ++k) {
        for (int f = 0; f <= 4; ++f) {
            Rgb shade{};
            for (int i = 0; i < 3; ++i) {
                shade[i] = team.dark[i] + (team.light[i] - team.dark[i]) * k / 4;
                shade[i] += (kRed[i] - shade[i]) * f / 4;
            }
            if (Near(c, shade, 40)) return true;
        }
    }
    return false;
}

// The name plate's board: its mesh's dark colour ("B0101820": 0.69 opaque), faded by the HUD's
// panel alpha (0.85), so what lies behind it keeps about 0.41 of its distance from that colour.
constexpr Rgb kPlateBoard{16, 24, 32};

int Distance(const Rgb& a, const Rgb& b)
{
    return std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]);
}

// The board behind the current creature's name is wider than the name and taller than its letters,
// and is drawn: on its rows above the letters each pixel lies nearer the board's colour than the
// pixel of its column just above the board does (counted where that one is not itself near the
// board's colour).
void CheckNameBoard(const Frame& frame, const Frame::HudPlate& plate, const std::string& name)
{
    const float fPixels = static_cast<float>(frame.width) / 480.0f;
    EXPECT_GT(plate.nameWidth, 20 * fPixels) << name << ": the name's width";
    EXPECT_GE(plate.width, plate.nameWidth + 4 * fPixels) << name << ": the board holds the whole name";
    EXPECT_GE(plate.height, 10 * fPixels) << name << ": the board holds the letters";
    const float left = plate.at.x - plate.width / 2, right = plate.at.x + plate.width / 2;
    const int top = static_cast<int>(plate.at.y - plate.height / 2);
    const int inside = top + 1, outside = top - 3;
    if (outside < 0) return;
    int counted = 0, nearer = 0;
    for (int x = std::max(0, static_cast<int>(left) + 2); x <= std::min<int>(frame.width - 1, right - 2); ++x) {
        const int dOutside = Distance(frame.At(x, outside), kPlateBoard);
        if (dOutside < 40) continue;
        ++counted;
        nearer += Distance(frame.At(x, inside), kPlateBoard) * 4 <= dOutside * 3;
    }
    EXPECT_GE(counted, 10) << name << ": the board's top stands over something unlike it";
    EXPECT_GE(nearer * 3, counted * 2) << name << ": the board darkens what lies behind it";
}

// Once the turn has begun: each team's health panel shows its bar in the team's colour; the turn
// clock's number is drawn in the current team's colours; the wind panel shows its bright arrow;
// and while the current creature is on the frame, its name plate and the arrow over it are drawn
// in its team's colours where the HUD placed them, the plate above the creature and the arrow
// above the plate. True when the creature's plate and arrow were checked.
bool CheckHud(const Frame& frame, const std::string& name)
{
    const auto current = std::find_if(frame.grubs.begin(), frame.grubs.end(), [](const auto& grub) { return grub.current; });
    EXPECT_NE(current, frame.grubs.end()) << name;
    if (current == frame.grubs.end()) return false;
    const auto team = std::find_if(frame.teams.begin(), frame.teams.end(), [&](const Frame::HudTeam& t) {
        return current->label.compare(0, t.record.size(), t.record) == 0;
    });
    EXPECT_NE(team, frame.teams.end()) << name << ": the current creature's team panel";
    if (team == frame.teams.end()) return false;
    for (const Frame::HudTeam& t : frame.teams) {
        EXPECT_TRUE(t.shown) << name << ": " << t.record;
        EXPECT_GE(CountAround(frame, t.at, 60, 5, [&](const Rgb& c) { return Near(c, t.vivid, 40); }), 20)
            << name << ": the health bar of " << t.record;
    }
    const auto teamText = [&](const Rgb& c) { return TeamTextColour(*team, c); };
    EXPECT_TRUE(frame.timer.shown) << name;
    EXPECT_GE(CountAround(frame, frame.timer.at, 14, 10, teamText), 8) << name << ": the turn clock";
    EXPECT_TRUE(frame.wind.shown) << name;
    EXPECT_GE(CountAround(frame, frame.wind.at, 24, 8, [](const Rgb& c) { return std::min({c[0], c[1], c[2]}) >= 220; }), 20)
        << name << ": the wind panel's arrow";

    if (!frame.Inside(current->at, static_cast<int>(frame.height) / 8)) return false;
    const auto plate = std::find_if(frame.plates.begin(), frame.plates.end(), [&](const auto& p) { return p.label == current->label; });
    EXPECT_NE(plate, frame.plates.end()) << name;
    if (plate == frame.plates.end()) return false;
    EXPECT_EQ(plate->alpha, 255) << name;
    const float fPixels = static_cast<float>(frame.width) / 480.0f;
    EXPECT_LT(std::abs(plate->at.x - current->at.x), 4 * fPixels) << name << ": the plate stands over its creature";
    EXPECT_GT(current->at.y - plate->at.y, 5 * fPixels) << name << ": above it";
    EXPECT_LT(current->at.y - plate->at.y, 60 * fPixels) << name;
    EXPECT_GE(CountAround(frame, plate->at, 30, 4, teamText), 8) << name << ": the name on the plate";
    CheckNameBoard(frame, *plate, name);

    EXPECT_TRUE(frame.arrow.shown) << name;
    EXPECT_LT(std::abs(frame.arrow.at.x - current->at.x), 4 * fPixels) << name << ": the arrow points at the creature";
    EXPECT_LT(frame.arrow.at.y, plate->at.y) << name << ": from above its plate";
    EXPECT_GE(CountAround(frame, frame.arrow.at, 3, 6, [&](const Rgb& c) { return Near(c, team->vivid, 40); }), 4)
        << name << ": the arrow";
    return true;
}

// How two frames differ at the world points of a grid of the spacing within the radius of a
// centre, each frame placing the points through its own camera.
struct Difference
{
    int sampled = 0, differing = 0;
};

Difference CompareAround(const Frame& a, const Frame& b, float cx, float cy, float radius, float spacing)
{
    Difference d;
    for (float y = cy - radius; y <= cy + radius; y += spacing) {
        for (float x = cx - radius; x <= cx + radius; x += spacing) {
            if (std::hypot(x - cx, y - cy) > radius) continue;
            const FramePoint pa = a.Project(x, y), pb = b.Project(x, y);
            if (!a.Inside(pa, 1) || !b.Inside(pb, 1)) continue;
            ++d.sampled;
            d.differing += !Near(a.At(static_cast<int>(pa.x), static_cast<int>(pa.y)),
                                 b.At(static_cast<int>(pb.x), static_cast<int>(pb.y)), kTolerance);
        }
    }
    return d;
}

// The bazooka's shot as the frames show it: the projectile is drawn where it flies while it is on
// the frame (the frame differs there from the last one before the launch), and the blast's fire
// and smoke change the picture around it, against the turn's last frame, for at least 10 passes
// once the camera shows it. (The tracking camera stays with the creature through the flight and
// reaches the blast about 25 passes after it: the projectile leaves the frame before it lands.)
void CheckTheShot(const std::vector<std::filesystem::path>& stems)
{
    const auto bazooka = [](const Frame& frame) {
        return std::find_if(frame.payloads.begin(), frame.payloads.end(), [](const auto& p) { return p.kind == "Bazooka"; });
    };
    std::optional<Frame> beforeLaunch;
    std::optional<Frame::Placed> blast;
    uint32_t blastPass = 0;
    size_t seen = 0, drawn = 0;
    std::vector<std::pair<uint32_t, Frame>> afterBlast;
    for (const std::filesystem::path& stem : stems) {
        Frame frame = ReadFrame(stem);
        const uint32_t pass = PassOf(stem);
        if (!blast && !frame.explosions.empty()) blast = frame.explosions.front(), blastPass = pass;
        if (blast) {
            if (pass <= blastPass + 100) afterBlast.emplace_back(pass, std::move(frame));
            continue;
        }
        const auto projectile = bazooka(frame);
        if (projectile == frame.payloads.end()) {
            if (!frame.loading && frame.fade < kClearFade) beforeLaunch = std::move(frame);
            continue;
        }
        ASSERT_TRUE(beforeLaunch) << stem.filename() << ": a frame before the launch";
        if (!frame.Inside(projectile->at, 2)) continue;
        ++seen;
        const Difference d = CompareAround(frame, *beforeLaunch, projectile->wx, projectile->wy, 6.0f, 1.0f);
        drawn += d.differing >= 4;
    }
    EXPECT_GE(seen, 3u) << "frames of the bazooka's flight with the projectile on them";
    EXPECT_GE(drawn * 2, seen) << "the projectile is drawn on " << drawn << " of the " << seen << " frames";
    ASSERT_TRUE(blast) << "the bazooka's explosion is on a frame";

    const Frame last = ReadFrame(stems.back());
    ASSERT_GT(PassOf(stems.back()), blastPass + 100) << "the turn's last frame is long after the blast";
    std::optional<uint32_t> from;
    uint32_t until = 0;
    for (const auto& [pass, frame] : afterBlast) {
        const Difference d = CompareAround(frame, last, blast->wx, blast->wy, 30.0f, 3.0f);
        if (!from && d.sampled < 20) continue;  // the camera is on its way to the blast
        if (!from) from = pass;
        // The flash's first frames may leave a calm one before the smoke spreads.
        if (d.sampled == 0 || d.differing * 5 < d.sampled) continue;
        until = pass;
    }
    ASSERT_TRUE(from) << "the camera shows the blast of pass " << blastPass;
    EXPECT_GE(until, *from + 10) << "the fire and smoke of the blast changed the picture around it from pass " << *from
                                 << " to pass " << until;
    // Against the same last frame, a frame long after shows the place as it is. (Not to the last
    // point: the crater shows the background far behind the land, which the camera's small moves
    // shift against the world's points.)
    const auto settled = std::find_if(stems.rbegin(), stems.rend(), [&](const auto& s) { return PassOf(s) + 20 <= PassOf(stems.back()); });
    ASSERT_NE(settled, stems.rend());
    const Difference calm = CompareAround(ReadFrame(*settled), last, blast->wx, blast->wy, 30.0f, 3.0f);
    EXPECT_LT(calm.differing * 10, calm.sampled) << "the place of the blast settles: " << calm.differing << " of " << calm.sampled;

    // The crater: below the blast's centre, where the land was, the background shows through
    // (the blast struck the land's top; a drawn bowl of land there was the fault this checks).
    int dug = 0, behind = 0;
    for (float y = -30.0f; y <= 0.0f; y += 3.0f)
        for (float x = -18.0f; x <= 18.0f; x += 3.0f) {
            const FramePoint p = last.Project(blast->wx + x, blast->wy + y);
            if (!last.Inside(p, 1)) continue;
            ++dug;
            behind += BehindTheLand(last.At(static_cast<int>(p.x), static_cast<int>(p.y)));
        }
    EXPECT_GE(dug, 40) << "the crater is on the turn's last frame";
    EXPECT_GE(behind * 10, dug * 8) << "the crater shows what lies behind the land: " << behind << " of " << dug;
}

// ---- Golden frames ---------------------------------------------------------------------------
// A frame of the drawn match kept as our own renderer drew it on Mesa's software rasteriser, in
// the text form of the content's images ("Image { Width; Height; Row = "AARRGGBB ..."; }"), at a
// cell of kGoldenCell x kGoldenCell pixels: each cell the mean of its pixels, so a golden stays
// small text and a pixel's rounding does not count. A frame matches when at least 99 % of its cells
// lie within kGoldenTolerance of the golden's on every channel. SALVO_WRITE_GOLDEN=1 writes the
// frames' cells over the goldens instead (the README's "Golden frames" has the command).
constexpr uint32_t kGoldenCell = 6;
constexpr uint32_t kPanelPass = 330;
constexpr int kGoldenTolerance = 12;

struct Cells
{
    uint32_t width = 0, height = 0;
    std::vector<Rgb> rgb;  // rows top first
};

Cells CellsOf(const Frame& frame)
{
    Cells cells;
    cells.width = frame.width / kGoldenCell;
    cells.height = frame.height / kGoldenCell;
    for (uint32_t cy = 0; cy < cells.height; ++cy)
        for (uint32_t cx = 0; cx < cells.width; ++cx) {
            Rgb sum{};
            for (uint32_t y = cy * kGoldenCell; y < (cy + 1) * kGoldenCell; ++y)
                for (uint32_t x = cx * kGoldenCell; x < (cx + 1) * kGoldenCell; ++x) {
                    const Rgb c = frame.At(static_cast<int>(x), static_cast<int>(y));
                    for (int i = 0; i < 3; ++i) sum[i] += c[i];
                }
            for (int& channel : sum) channel = (channel + static_cast<int>(kGoldenCell * kGoldenCell) / 2) / static_cast<int>(kGoldenCell * kGoldenCell);
            cells.rgb.push_back(sum);
        }
    return cells;
}

std::string GoldenText(const Cells& cells, const std::string& what)
{
    std::string text = "// " + what + "\n// Written by SALVO_WRITE_GOLDEN=1 (Game/Code/Tools/Match/README.md, \"Golden frames\").\n";
    text += "Image\n{\n    Width = " + std::to_string(cells.width) + "; Height = " + std::to_string(cells.height) + ";\n";
    for (uint32_t y = 0; y < cells.height; ++y) {
        text += "    Row = \"";
        for (uint32_t x = 0; x < cells.width; ++x) {
            const Rgb& c = cells.rgb[y * cells.width + x];
            char pixel[10];
            std::snprintf(pixel, sizeof pixel, "%sFF%02X%02X%02X", x ? " " : "", c[0], c[1], c[2]);
            text += pixel;
        }
        text += "\";\n";
    }
    return text + "}\n";
}

// The golden's cells; empty when the file is missing or not of the form GoldenText writes.
Cells ReadGolden(const std::filesystem::path& path)
{
    const std::string text = MatchRunTest::ReadRunFile(path);
    Cells cells;
    const size_t width = text.find("Width = "), height = text.find("Height = ");
    if (width == std::string::npos || height == std::string::npos) return {};
    cells.width = static_cast<uint32_t>(std::stoul(text.substr(width + 8)));
    cells.height = static_cast<uint32_t>(std::stoul(text.substr(height + 9)));
    for (size_t at = text.find("Row = \""); at != std::string::npos; at = text.find("Row = \"", at)) {
        at += 7;
        const size_t end = text.find('"', at);
        if (end == std::string::npos) return {};
        std::istringstream row(text.substr(at, end - at));
        for (std::string pixel; row >> pixel;) {
            if (pixel.size() != 8) return {};
            const unsigned long argb = std::stoul(pixel, nullptr, 16);
            cells.rgb.push_back({static_cast<int>((argb >> 16) & 0xFF), static_cast<int>((argb >> 8) & 0xFF), static_cast<int>(argb & 0xFF)});
        }
        at = end;
    }
    if (cells.rgb.size() != size_t{cells.width} * cells.height) return {};
    return cells;
}

// The frame of the stem against its golden of that name under tests/golden/.
void CheckGolden(const std::filesystem::path& stem, const std::string& golden, const std::string& what)
{
    const Frame frame = ReadFrame(stem);
    ASSERT_EQ(frame.width, 480u) << stem.filename();
    ASSERT_TRUE(!frame.loading && frame.fade < kClearFade) << stem.filename() << ": the round is seen whole";
    const Cells drawn = CellsOf(frame);
    const std::filesystem::path path = std::filesystem::path(c_frameFixtures) / "golden" / golden;
    if (std::getenv("SALVO_WRITE_GOLDEN")) {
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary | std::ios::trunc) << GoldenText(drawn, what);
        return;
    }
    const Cells expected = ReadGolden(path);
    ASSERT_EQ(expected.width, drawn.width) << path << ": missing or not a golden of this frame's size";
    ASSERT_EQ(expected.height, drawn.height) << path;
    size_t matching = 0;
    for (size_t i = 0; i < drawn.rgb.size(); ++i) matching += Near(drawn.rgb[i], expected.rgb[i], kGoldenTolerance);
    EXPECT_GE(matching * 100, drawn.rgb.size() * 99)
        << golden << ": " << drawn.rgb.size() - matching << " of " << drawn.rgb.size() << " cells differ from the golden";
}

TEST(MatchFrames, ADrawnMatchPlaysAsTheHeadlessOneAndItsFramesShowTheMatch)
{
    const RunFolder folder;
    const std::string script = c_frameFixtures + "frames.match";
    const std::vector<std::string> headless = RecordedTurnLines(folder, script);
    const std::filesystem::path frames = folder.Path() / "frames";
    // A frame every 100 passes, and every second one through the shot: the launch at about pass
    // 400, the blast at about 425, the camera at the blast from about 450 and its smoke gone by
    // about 520. Only these passes are drawn in play (each after its pass, the others culled so
    // that the effects step as in a run drawing them all): the hot seat, the aim, the flight and
    // its blast with the mine it sets off, the crates' drop and the panel, drawn in both turns, so
    // a drawing that moved the creatures, the payloads, the land, the crates or the turn's clock
    // would change the turns' lines below.
    std::vector<std::string> args = {"--render", "--size", "480x270", "--frames", frames.string(), "--frame-every", "100"};
    for (uint32_t pass = 380; pass <= 520; pass += 2) args.insert(args.end(), {"--frame-at", "1:" + std::to_string(pass)});
    // The second turn's panel, open from about pass 310 to 348 while the focus walks to the jet pack.
    args.insert(args.end(), {"--frame-at", "2:" + std::to_string(kPanelPass)});
    args.push_back(script);
    const MatchRun drawn = folder.Run(args);
    ASSERT_EQ(drawn.status, 0) << drawn.err;
    EXPECT_EQ(TurnLines(drawn).size(), 2u) << drawn.out;
    EXPECT_EQ(TurnLines(drawn), headless) << "drawing changed the simulation";
    EXPECT_NE(drawn.out.find("\nmatch: winner MudLarks\n"), std::string::npos) << "the surrender's verdict: " << drawn.out;

    // The first turn's frames; the checks below are of its shot.
    std::vector<std::filesystem::path> stems;
    for (const auto& entry : std::filesystem::directory_iterator(frames))
        if (entry.path().extension() == ".png" && entry.path().stem().string().starts_with("turn001"))
            stems.push_back(entry.path().parent_path() / entry.path().stem());
    std::sort(stems.begin(), stems.end());
    ASSERT_GE(stems.size(), 3u);
    EXPECT_EQ(stems.front().filename().string(), MatchFrameWriter::FrameName(1, 0));
    // The turn's end waits for the crates it drops, and the camera follows them: the shot's frames
    // are those before the first frame with more crates than the turn began with.
    const auto crates = [](const Frame& frame) {
        return std::count_if(frame.payloads.begin(), frame.payloads.end(), [](const auto& p) { return p.kind.ends_with("Crate"); });
    };
    const auto startCrates = crates(ReadFrame(stems.front()));
    const auto dropped = std::find_if(stems.begin(), stems.end(), [&](const auto& stem) { return crates(ReadFrame(stem)) > startCrates; });
    stems.erase(dropped, stems.end());

    // The turn's first passes may still show the loading screen going and the round fading in
    // (the flow's loading and its fades run on wall time): the checks look from the first frame on
    // which the round is seen whole.
    const auto seenWhole = [](const Frame& frame) { return !frame.loading && frame.fade < kClearFade; };
    Frame first;
    for (const std::filesystem::path& stem : stems) {
        first = ReadFrame(stem);
        if (seenWhole(first)) break;
    }
    ASSERT_TRUE(seenWhole(first)) << "the round is seen whole on some frame";
    const Frame last = ReadFrame(stems.back());
    EXPECT_TRUE(seenWhole(last));
    for (const Frame* pFrame : {static_cast<const Frame*>(&first), &last}) {
        const Frame& frame = *pFrame;
        ASSERT_EQ(frame.width, 480u);
        ASSERT_EQ(frame.height, 270u);
        const Rgb background = Background(frame);
        // Land: unlike the background, textured (many colours), not the grey stand-in texture.
        size_t land = 0, unlikeBackground = 0, grey = 0;
        std::set<int> shades;
        // Air: the background.
        size_t air = 0, airBackground = 0;
        for (const Frame::Probe& probe : frame.probes) {
            if (!frame.Inside(probe.at, 2) || !ClearOfCreatures(frame, probe.at)) continue;
            const Rgb c = frame.At(static_cast<int>(probe.at.x), static_cast<int>(probe.at.y));
            if (probe.land) {
                ++land;
                unlikeBackground += !Near(c, background, kTolerance);
                grey += std::max({c[0], c[1], c[2]}) - std::min({c[0], c[1], c[2]}) < 12;
                shades.insert((c[0] / 16) << 8 | (c[1] / 16) << 4 | c[2] / 16);
            } else {
                ++air;
                airBackground += Near(c, background, kTolerance);
            }
        }
        ASSERT_GE(land, 8u) << "the land is on the frame";
        ASSERT_GE(air, 2u) << "so is open space";
        EXPECT_GE(unlikeBackground * 10, land * 9) << "land is drawn where the landscape has land";
        EXPECT_GE(shades.size() * 2, std::min<size_t>(land, 16)) << "the land is textured, not one flat colour";
        EXPECT_LT(grey * 2, land) << "the land is not the stand-in texture";
        // Most of it: the theme's background is sky above a sea, and the colour most air probes
        // show is the sky's.
        EXPECT_GE(airBackground * 3, air * 2) << "the background shows where there is no land";
        // Each creature on the frame is seen, not covered by the land it stands on.
        const int reach = static_cast<int>(frame.height) / 24;
        // A creature that died is its gravestone.
        for (const Frame::Grub& grub : frame.grubs) {
            if (grub.health <= 0 || !frame.Inside(grub.at, reach)) continue;
            int skin = 0;
            for (int dy = -reach; dy <= reach; ++dy)
                for (int dx = -reach; dx <= reach; ++dx)
                    skin += CreatureSkin(frame.At(static_cast<int>(grub.at.x) + dx, static_cast<int>(grub.at.y) + dy));
            // 1 % of the box: a creature far out at the turn's start covers about 2 % of it, one
            // hidden behind the land none.
            EXPECT_GE(skin * 100, (2 * reach + 1) * (2 * reach + 1)) << grub.label << " at " << grub.at.x << " " << grub.at.y;
        }
    }

    // Through the hot seat (10 s), once the view has come down from the landscape's overview
    // (2 s), the tracking camera holds the turn's creature in the middle 60 % of the frame; the
    // creatures at rest do not draw it away.
    size_t held = 0;
    for (const std::filesystem::path& stem : stems) {
        const uint32_t pass = PassOf(stem);
        if (pass < 60 || pass > 300) continue;
        const Frame frame = ReadFrame(stem);
        if (!seenWhole(frame)) continue;
        ++held;
        EXPECT_EQ(frame.view, "Tracking") << stem.filename();
        const auto current = std::find_if(frame.grubs.begin(), frame.grubs.end(), [](const auto& grub) { return grub.current; });
        ASSERT_NE(current, frame.grubs.end()) << stem.filename();
        EXPECT_TRUE(InMiddle(frame, current->at, 0.6f))
            << stem.filename() << ": " << current->label << " at " << current->at.x << " " << current->at.y;
    }
    EXPECT_GE(held, 2u) << "frames of the hot seat";

    // From the turn's start (its clock up) the HUD's readouts show, while the creature aims and
    // fires; the HUD is off in the hot seat. The readouts are checked on every hundredth pass: the
    // items slide in over the turn's first passes, and the arrow bobs and slides away in the retreat.
    size_t hud = 0, plates = 0;
    for (const std::filesystem::path& stem : stems) {
        const Frame frame = ReadFrame(stem);
        if (!seenWhole(frame)) continue;
        if (PassOf(stem) < 300) {
            EXPECT_FALSE(frame.timer.shown) << stem.filename() << ": no clock in the hot seat";
            continue;
        }
        if (!frame.timer.shown || PassOf(stem) > 500 || PassOf(stem) % 100 != 0) continue;
        ++hud;
        plates += CheckHud(frame, stem.filename().string());
    }
    EXPECT_GE(hud, 2u) << "frames of the turn";
    EXPECT_GE(plates, 1u) << "frames of the turn with its creature in sight";

    CheckTheShot(stems);

    // Two golden frames: the first turn's land, creatures and HUD after the blast has settled, and
    // the second turn's equipment panel with its 65 buttons, their icons and numbers.
    CheckGolden(frames / "turn001-pass00600", "frames-turn001-pass00600.image.txt",
                "tests/frames.match at 480 x 270, turn 1, pass 600: the land after the bazooka's blast, the HUD");
    const std::filesystem::path panel = frames / MatchFrameWriter::FrameName(2, kPanelPass);
    EXPECT_NE(MatchRunTest::ReadRunFile(panel.string() + ".txt").find("kHudComponent_EquipPanel"), std::string::npos)
        << "the panel is open on its golden frame";
    // The panel covers the HUD: on this frame its tooltip stands over the current creature, and
    // nothing of the arrow over the creature shows through it (the arrow's depth hid the panel).
    const Frame open = ReadFrame(panel);
    const auto team = std::find_if(open.teams.begin(), open.teams.end(), [](const Frame::HudTeam& t) { return t.record == "RustBuckets"; });
    ASSERT_NE(team, open.teams.end());
    ASSERT_TRUE(open.arrow.shown);
    EXPECT_EQ(CountAround(open, open.arrow.at, 3, 6, [&](const Rgb& c) { return Near(c, team->vivid, 40); }), 0)
        << "the arrow is drawn over the panel";
    CheckGolden(panel, "frames-turn002-pass00330.image.txt",
                "tests/frames.match at 480 x 270, turn 2, pass 330: the equipment panel open for the jet pack");
}

}  // namespace MatchFrameTest
