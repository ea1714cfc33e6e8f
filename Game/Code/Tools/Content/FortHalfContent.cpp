/*
 * Turns a fort's outline text into two 16-bit height maps, the left half drawn and the right half
 * its mirror. ProduceFortHalves reads the text and hands it to Compile, which starts from a grid
 * of sky and, shape by shape in source order, parses the points and paints them over what is
 * already there. Mirror and ToBytes then work on the finished samples, so both written files come
 * from the same drawing. Failures travel up as a reason string that gains a line number and then
 * the source's path on the way.
 */
#include "Content/FortHalfContent.h"

#include "Content/ContentSourceFile.h"

#include "Landscape/DepthLayers.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <filesystem>

namespace FortHalf {

namespace {

// The reason in ReadPoints spells this limit out as 64, so the two change together.
constexpr size_t kMaxPoints = 64;

struct Point
{
    int64_t x;
    int64_t y;
};

// The outline's points from "x y x y ..."; false with the reason.
bool ReadPoints(std::string_view text, std::vector<Point>& points, std::string& error)
{
    std::vector<int64_t> numbers;
    const char* p = text.data();
    const char* const end = p + text.size();
    while (p < end) {
        if (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r') {
            ++p;
            continue;
        }
        int64_t value = 0;
        // from_chars skips no white space itself, hence the loop above. It also refuses a number
        // too large for 64 bits, which ends up with the same reason as a stray letter.
        const auto [next, ec] = std::from_chars(p, end, value);
        if (ec != std::errc() || next == p) {
            error = "the points are whole numbers separated by spaces";
            return false;
        }
        numbers.push_back(value);
        p = next;
    }
    if (numbers.size() % 2 != 0) {
        error = "the points are pairs \"x y\"";
        return false;
    }
    // The counts are of numbers, two to a point: 6 are 3 points and 128 are 64.
    if (numbers.size() < 6 || numbers.size() > 2 * kMaxPoints) {
        error = "an outline has 3 to 64 points";
        return false;
    }
    for (size_t i = 0; i < numbers.size(); i += 2) {
        // 768 itself is allowed because points are pixel corners, not pixels: an outline reaching
        // the far edge needs it.
        if (numbers[i] < 0 || numbers[i] > kWidth || numbers[i + 1] < 0 || numbers[i + 1] > kHeight) {
            error = "a point lies off the half (0 to 768 each way)";
            return false;
        }
        points.push_back({numbers[i], numbers[i + 1]});
    }
    return true;
}

// Whether the point (in doubled pixel units, so that pixel middles are whole) lies inside the
// outline (doubled as well), by the even-odd rule on a ray towards +x.
bool Inside(const std::vector<Point>& outline, int64_t px, int64_t py)
{
    bool bInside = false;
    // j trails i by one and starts at the last point, so the edge that closes the outline is
    // tested too.
    for (size_t i = 0, j = outline.size() - 1; i < outline.size(); j = i++) {
        const Point& a = outline[i];
        const Point& b = outline[j];
        // Horizontal edges always end here, so b.y - a.y is never 0 below. Doubled corners are
        // even and pixel middles odd, so a ray never passes exactly through a corner.
        if ((a.y > py) == (b.y > py)) continue;
        // The edge crosses the ray's row: is the crossing to the right of the point?
        // px < a.x + (py - a.y) * (b.x - a.x) / (b.y - a.y), without the division.
        const int64_t lhs = (px - a.x) * (b.y - a.y);
        const int64_t rhs = (py - a.y) * (b.x - a.x);
        // Multiplying by a negative b.y - a.y turns the comparison round. For an edge from a
        // (1200, 0) to b (1200, 440) and py = 1, px = 1199 gives -440 < 0 and toggles, while px =
        // 1201 gives 440 < 0 and does not.
        if (b.y > a.y ? lhs < rhs : lhs > rhs) bInside = !bInside;
    }
    return bInside;
}

// Sets every pixel whose middle lies inside the outline; only the outline's box is tested.
void Paint(std::vector<uint16_t>& samples, const std::vector<Point>& points, uint16_t value)
{
    std::vector<Point> doubled;
    // The box starts inside out, so the first point sets all four sides.
    int64_t left = kWidth, right = 0, bottom = kHeight, top = 0;
    for (const Point& point : points) {
        doubled.push_back({point.x * 2, point.y * 2});
        left = std::min(left, point.x);
        right = std::max(right, point.x);
        bottom = std::min(bottom, point.y);
        top = std::max(top, point.y);
    }
    // The top and right sides are exclusive: a pixel spans y to y + 1, so one starting at the top
    // has its middle outside. With points capped at 768, y stays at most 767 and the row below
    // never goes negative.
    for (int64_t y = bottom; y < top; ++y) {
        // Row 0 of the half is its top; y counts up from the bottom.
        const size_t row = size_t(kHeight - 1 - y);
        for (int64_t x = left; x < right; ++x)
            if (Inside(doubled, x * 2 + 1, y * 2 + 1)) samples[row * kWidth + size_t(x)] = value;
    }
}

std::string AtLine(const QelScript::Datum& datum, const std::string& reason)
{
    return "line " + std::to_string(datum.GetLine()) + ": " + reason;
}

}  // namespace

uint16_t LandSample()
{
    return static_cast<uint16_t>(2 * static_cast<uint32_t>(DepthLayers::Standard().FrontHeight()));
}

bool Compile(std::string_view text, const char* pszSourceName, std::vector<uint16_t>& samples, std::string& error)
{
    const ContentSourceTree tree(text, pszSourceName);
    if (!tree.Get()) {
        error = tree.GetError();
        return false;
    }
    // Whatever the caller passed in is replaced here. A failure in a later shape leaves the
    // samples partly painted, so they count only when the result is true.
    samples.assign(size_t(kWidth) * kHeight, kSkySample);
    const QelScript::Datum& root = *tree.Get();
    for (uint32_t i = 0; i < root.GetCount(); ++i) {
        const QelScript::Datum& shape = *root.GetAt(i);
        const char* pszKind = shape.GetName().CStr();
        const bool bLand = std::strcmp(pszKind, "Land") == 0;
        if (!bLand && std::strcmp(pszKind, "Cut") != 0) {
            error = AtLine(shape, std::string("'") + pszKind + "' is not a shape: Land or Cut");
            return false;
        }
        const uint32_t uPoints = shape.IndexOfChild("Points");
        if (uPoints == QelScript::Datum::kNotFound) {
            error = AtLine(shape, "a shape has Points");
            return false;
        }
        std::vector<Point> points;
        std::string reason;
        if (!ReadPoints(shape.GetAt(uPoints)->GetValue().CStr(), points, reason)) {
            error = AtLine(shape, reason);
            return false;
        }
        Paint(samples, points, bLand ? LandSample() : kSkySample);
    }
    // The finished samples are searched, not the shapes, since a later Cut can clear all the land
    // drawn before it.
    for (const uint16_t sample : samples)
        if (sample != kSkySample) return true;
    error = "line " + std::to_string(root.GetLine()) + ": the half holds no land";
    return false;
}

// Expects a full half, as the indexing relies on kWidth and kHeight rather than the vector's size.
// Column 0 takes column 767, and mirroring twice gives the left half back.
std::vector<uint16_t> Mirror(const std::vector<uint16_t>& left)
{
    std::vector<uint16_t> right(left.size());
    for (size_t row = 0; row < kHeight; ++row)
        for (size_t column = 0; column < kWidth; ++column)
            right[row * kWidth + column] = left[row * kWidth + (kWidth - 1 - column)];
    return right;
}

std::string ToBytes(const std::vector<uint16_t>& samples)
{
    std::string bytes;
    bytes.reserve(samples.size() * 2);
    for (const uint16_t sample : samples) {
        // Splitting by value keeps the low byte first on any host: 0x0102 becomes 02 01.
        bytes.push_back(static_cast<char>(sample & 0xFF));
        bytes.push_back(static_cast<char>(sample >> 8));
    }
    return bytes;
}

}  // namespace FortHalf

bool ProduceFortHalves(const std::string& source, const std::string& folder, std::string& error,
                       std::vector<std::string>&)
{
    std::string text;
    if (!ReadContentFile(source, text)) {
        error = source + ": cannot be read";
        return false;
    }
    std::vector<uint16_t> left;
    if (!FortHalf::Compile(text, source.c_str(), left, error)) {
        error = source + ": " + error;
        return false;
    }
    // "FortKeep.fort.txt" makes "FortKeep_L.bin" and "FortKeep_R.bin".
    const std::string name = std::filesystem::path(source).stem().stem().string();
    // The right half is written only once the left one has succeeded, so a failure there can leave
    // the left file behind alone.
    return WriteContentOutput(folder, name + "_L.bin", FortHalf::ToBytes(left), error) &&
           WriteContentOutput(folder, name + "_R.bin", FortHalf::ToBytes(FortHalf::Mirror(left)), error);
}
