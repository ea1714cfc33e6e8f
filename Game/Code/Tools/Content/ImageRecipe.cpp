#include "Content/ImageRecipe.h"

#include "Content/ContentMath.h"
#include "Content/ContentSourceBlock.h"
#include "Content/ContentSourceFile.h"
#include "Content/FontRaster.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <tuple>
#include <utility>
#include <vector>

namespace {

using QelScript::Datum;
namespace ImageLimits = ImageRecipeLimits;

using Rgba = std::array<float, 4>;

enum class FillKind : uint32_t { Solid, Linear, Radial, Noise, Fractal, Checks, Stripes, Cells, Source };
enum class ShapeKind : uint32_t { Canvas, Circle, Ellipse, RoundedRect, Polygon, Text };
enum class BlendMode : uint32_t { Normal, Multiply, Add, Screen, Replace, Erase };
enum class CellMode : uint32_t { Distance, Edge, Id };
enum class DeriveKind : uint32_t { None, Normal, Mask };

struct ColourStop
{
    float t = 0.0f;
    Rgba colour{};
};

struct RecipeLayer
{
    FillKind eFill = FillKind::Solid;
    Rgba colour{1.0f, 1.0f, 1.0f, 1.0f};
    std::vector<ColourStop> map;
    uint32_t uSeed = 0;
    float fScale = 32.0f;
    uint32_t uOctaves = 4;
    float fPersistence = 0.5f;
    float afFrom[2] = {0.0f, 0.0f}, afTo[2] = {0.0f, 0.0f};
    float afCentre[2] = {0.0f, 0.0f}, afRadius[2] = {1.0f, 1.0f};
    float afSize[2] = {8.0f, 8.0f};
    float fPeriod = 8.0f, fAngle = 0.0f, fDuty = 0.5f;
    bool bSmooth = false;
    CellMode eCells = CellMode::Distance;
    RecipePixels source;

    ShapeKind eShape = ShapeKind::Canvas;
    float afRect[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    float fCorner = 0.0f;
    std::vector<float> points;
    CoverageBox textCoverage;  // the text's coverage, drawn when read
    float fBlur = 0.0f;
    float fOpacity = 1.0f;
    BlendMode eBlend = BlendMode::Normal;
};

struct Recipe
{
    uint32_t uWidth = 0, uHeight = 0;
    std::vector<RecipeLayer> layers;
    DeriveKind eDerive = DeriveKind::None;
    float fStrength = 1.0f, fThreshold = 0.5f;
    bool bMipMaps = false;
};

Rgba FromArgb(uint32_t uArgb)
{
    return {static_cast<float>((uArgb >> 16) & 0xFF) / 255.0f, static_cast<float>((uArgb >> 8) & 0xFF) / 255.0f,
            static_cast<float>(uArgb & 0xFF) / 255.0f, static_cast<float>(uArgb >> 24) / 255.0f};
}

// "t AARRGGBB; t AARRGGBB; ...": at least two stops, t rising from 0 to 1.
bool ReadColourMap(const ContentSourceBlock& block, std::vector<ColourStop>& rMap, std::string& error)
{
    const Datum* pEntry = block.Find("Map");
    if (!pEntry) {
        rMap = {{0.0f, {0.0f, 0.0f, 0.0f, 1.0f}}, {1.0f, {1.0f, 1.0f, 1.0f, 1.0f}}};
        return true;
    }
    const std::string text = pEntry->GetValue().CStr();
    rMap.clear();
    bool bFits = true;
    size_t nAt = 0;
    while (bFits && nAt < text.size()) {
        const size_t nEnd = std::min(text.find(';', nAt), text.size());
        const std::string stop = text.substr(nAt, nEnd - nAt);
        nAt = nEnd + 1;
        if (stop.find_first_not_of(' ') == std::string::npos) continue;
        char szColour[9] = {};
        double fT = 0.0;
        int nRead = 0;
        bFits = std::sscanf(stop.c_str(), " %lf %8[0-9A-Fa-f] %n", &fT, szColour, &nRead) == 2 &&
                static_cast<size_t>(nRead) == stop.size() && std::strlen(szColour) == 8 && fT >= 0.0 && fT <= 1.0 &&
                (rMap.empty() || fT >= rMap.back().t) && rMap.size() < ImageLimits::kMaxStops;
        if (bFits) rMap.push_back({static_cast<float>(fT), FromArgb(static_cast<uint32_t>(std::strtoul(szColour, nullptr, 16)))});
    }
    if (!bFits || rMap.size() < 2) {
        error = block.Fault(pEntry, "Map must be 2 to " + std::to_string(ImageLimits::kMaxStops) +
                                        " stops \"t AARRGGBB\" separated by ';', t rising from 0 to 1");
        return false;
    }
    return true;
}

Rgba MapColour(const std::vector<ColourStop>& map, float t)
{
    t = ContentMath::Clamp01(t);
    if (t <= map.front().t) return map.front().colour;
    for (size_t i = 1; i < map.size(); ++i) {
        if (t > map[i].t) continue;
        const float fSpan = map[i].t - map[i - 1].t;
        const float f = fSpan > 0.0f ? (t - map[i - 1].t) / fSpan : 1.0f;
        Rgba c;
        for (int k = 0; k < 4; ++k) c[k] = map[i - 1].colour[k] + (map[i].colour[k] - map[i - 1].colour[k]) * f;
        return c;
    }
    return map.back().colour;
}

bool ReadFill(const ContentSourceBlock& block, const ImageRecipeContext& context, uint32_t uWidth, uint32_t uHeight,
              RecipeLayer& rLayer, std::string& error)
{
    uint32_t uFill = 0;
    if (!block.Choice("Fill", {"Solid", "Linear", "Radial", "Noise", "Fractal", "Checks", "Stripes", "Cells", "Source"},
                      uFill, error))
        return false;
    rLayer.eFill = static_cast<FillKind>(uFill);
    uint32_t uArgb = 0xFFFFFFFF, uCells = 0;
    const double fSide = static_cast<double>(ImageLimits::kMaxSide);
    if (!block.Colour("Colour", uArgb, error) || !ReadColourMap(block, rLayer.map, error) ||
        !block.Integer("Seed", 0, 0x7FFFFFFF, rLayer.uSeed, error) ||
        !block.Number("Scale", 1.0, fSide, rLayer.fScale, error) ||
        !block.Integer("Octaves", 1, ImageLimits::kMaxOctaves, rLayer.uOctaves, error) ||
        !block.Number("Persistence", 0.0, 1.0, rLayer.fPersistence, error) ||
        !block.Vector("From", 2, -fSide, 2.0 * fSide, rLayer.afFrom, error) ||
        !block.Vector("To", 2, -fSide, 2.0 * fSide, rLayer.afTo, error) ||
        !block.Vector("Size", 2, 1.0, fSide, rLayer.afSize, error) ||
        !block.Number("Period", 1.0, fSide, rLayer.fPeriod, error) ||
        !block.Number("Angle", -360.0, 360.0, rLayer.fAngle, error) ||
        !block.Number("Duty", 0.0, 1.0, rLayer.fDuty, error) || !block.Flag("Smooth", rLayer.bSmooth, error) ||
        !block.Choice("Mode", {"Distance", "Edge", "Id"}, uCells, error))
        return false;
    rLayer.colour = FromArgb(uArgb);
    rLayer.eCells = static_cast<CellMode>(uCells);
    if (rLayer.eFill != FillKind::Source) return true;
    std::string name;
    if (!block.Require("Source", error) || !block.String("Source", 256, name, error)) return false;
    if (context.uDepth + 1 >= ImageLimits::kMaxDepth) {
        error = block.Fault(block.Find("Source"), "Source recipes nest deeper than " + std::to_string(ImageLimits::kMaxDepth));
        return false;
    }
    ImageRecipeContext inner = context;
    ++inner.uDepth;
    if (!ComposeImageRecipeFile(name, inner, rLayer.source, error)) return false;
    // A smaller source repeats across the recipe as a tile: a large image of a pattern is then
    // drawn once at the tile's size, not over every pixel of the image.
    if (uWidth % rLayer.source.uWidth != 0 || uHeight % rLayer.source.uHeight != 0) {
        error = block.Fault(block.Find("Source"), name + " does not tile the recipe: its sides must divide the recipe's");
        return false;
    }
    return true;
}

bool ReadShape(const ContentSourceBlock& block, const ImageRecipeContext& context, uint32_t uWidth, uint32_t uHeight,
               RecipeLayer& rLayer, std::string& error)
{
    uint32_t uShape = 0;
    if (block.Has("Shape") &&
        !block.Choice("Shape", {"Circle", "Ellipse", "RoundedRect", "Polygon", "Text"}, uShape, error))
        return false;
    rLayer.eShape = block.Has("Shape") ? static_cast<ShapeKind>(uShape + 1) : ShapeKind::Canvas;
    const double fSide = static_cast<double>(ImageLimits::kMaxSide);
    float fRadius = -1.0f;
    // An ellipse's Radius is two numbers, read below.
    const bool bEllipse = rLayer.eShape == ShapeKind::Ellipse;
    if (!block.Vector("Centre", 2, -fSide, 2.0 * fSide, rLayer.afCentre, error) ||
        (!bEllipse && !block.Number("Radius", 0.0, fSide, fRadius, error)) ||
        !block.Vector("Rect", 4, -fSide, 2.0 * fSide, rLayer.afRect, error) ||
        !block.Number("Corner", 0.0, fSide, rLayer.fCorner, error) ||
        !block.Number("Blur", 0.0, ImageLimits::kMaxBlur, rLayer.fBlur, error) ||
        !block.Number("Opacity", 0.0, 1.0, rLayer.fOpacity, error))
        return false;
    if (fRadius >= 0.0f) rLayer.afRadius[0] = rLayer.afRadius[1] = fRadius;
    if (bEllipse && block.Has("Radius") && !block.Vector("Radius", 2, 0.0, fSide, rLayer.afRadius, error))
        return false;
    if (rLayer.eShape == ShapeKind::Polygon) {
        std::vector<double> numbers;
        const Datum* pPoints = block.Find("Points");
        if (!pPoints || !ParseContentNumbers(pPoints->GetValue().CStr(), 2 * ImageLimits::kMaxPoints, numbers) ||
            numbers.size() < 6 || numbers.size() % 2 != 0) {
            error = block.Fault(pPoints, "a polygon needs Points: 3 to " + std::to_string(ImageLimits::kMaxPoints) +
                                             " pairs of numbers \"x y\"");
            return false;
        }
        for (double f : numbers) rLayer.points.push_back(static_cast<float>(std::clamp(f, -fSide, 2.0 * fSide)));
    }
    if (rLayer.eShape != ShapeKind::Text) return true;
    std::string font, text;
    float afAt[2] = {0.0f, 0.0f};
    uint32_t uAlign = 0;
    if (!block.Require("Font", error) || !block.Require("Text", error) || !block.String("Font", 256, font, error) ||
        !block.String("Text", ImageLimits::kMaxText, text, error) ||
        !block.Vector("At", 2, -fSide, 2.0 * fSide, afAt, error) ||
        !block.Choice("Align", {"Left", "Centre", "Right"}, uAlign, error))
        return false;
    FontSource source;
    if (!ReadFontSourceFile(font, context.folder, context.pInputs, source, error)) return false;
    const TextPlacement placement{afAt[0], afAt[1], static_cast<TextAlign>(uAlign)};
    if (!DrawFontText(source, text, placement, uWidth, uHeight, rLayer.textCoverage, error)) {
        error = block.Fault(block.Find("Text"), error);
        return false;
    }
    return true;
}

bool ReadLayer(const Datum& entry, uint32_t uIndex, const ImageRecipeContext& context, uint32_t uWidth,
               uint32_t uHeight, RecipeLayer& rLayer, std::string& error)
{
    const ContentSourceBlock block(entry, "layer " + std::to_string(uIndex + 1));
    uint32_t uBlend = 0;
    if (!block.Accept({"Fill", "Colour", "Map", "Seed", "Scale", "Octaves", "Persistence", "From", "To", "Size",
                       "Period", "Angle", "Duty", "Smooth", "Mode", "Source", "Shape", "Centre", "Radius", "Rect",
                       "Corner", "Points", "Font", "Text", "At", "Align", "Blur", "Opacity", "Blend"},
                      {}, error) ||
        !ReadFill(block, context, uWidth, uHeight, rLayer, error) ||
        !ReadShape(block, context, uWidth, uHeight, rLayer, error) ||
        !block.Choice("Blend", {"Normal", "Multiply", "Add", "Screen", "Replace", "Erase"}, uBlend, error))
        return false;
    rLayer.eBlend = static_cast<BlendMode>(uBlend);
    const bool bRound = rLayer.eFill == FillKind::Radial || rLayer.eShape == ShapeKind::Circle ||
                        rLayer.eShape == ShapeKind::Ellipse;
    if (bRound && !block.Require("Radius", error)) return false;
    if (rLayer.eShape == ShapeKind::RoundedRect && !block.Require("Rect", error)) return false;
    return true;
}

bool ReadRecipe(const Datum& source, const ImageRecipeContext& context, Recipe& rRecipe, std::string& error)
{
    const ContentSourceBlock block(source, "image");
    uint32_t uDerive = 0;
    if (!block.Accept({"Width", "Height", "Derive", "Strength", "Threshold", "MipMaps"}, {"Layer"}, error) ||
        !block.Require("Width", error) || !block.Require("Height", error) ||
        !block.Integer("Width", 1, ImageLimits::kMaxSide, rRecipe.uWidth, error) ||
        !block.Integer("Height", 1, ImageLimits::kMaxSide, rRecipe.uHeight, error) ||
        !block.Choice("Derive", {"None", "Normal", "Mask"}, uDerive, error) ||
        !block.Number("Strength", 0.0, 1000.0, rRecipe.fStrength, error) ||
        !block.Number("Threshold", 0.0, 1.0, rRecipe.fThreshold, error) ||
        !block.Flag("MipMaps", rRecipe.bMipMaps, error))
        return false;
    rRecipe.eDerive = static_cast<DeriveKind>(uDerive);
    const std::vector<const Datum*> layers = block.All("Layer");
    if (layers.size() > ImageLimits::kMaxLayers) {
        error = block.Fault(layers[ImageLimits::kMaxLayers], "an image has at most " + std::to_string(ImageLimits::kMaxLayers) + " layers");
        return false;
    }
    rRecipe.layers.resize(layers.size());
    for (size_t i = 0; i < layers.size(); ++i)
        if (!ReadLayer(*layers[i], static_cast<uint32_t>(i), context, rRecipe.uWidth, rRecipe.uHeight,
                       rRecipe.layers[i], error))
            return false;
    return true;
}

// ---- Fills ------------------------------------------------------------------------------------

float Smooth(float f)
{
    return f * f * (3.0f - 2.0f * f);
}

// The lattice values a fill read last, kept while its samples stay in that lattice cell: every
// value is a hash, the noise and cell fills are most of a stage's drawing, and the pixels of a row
// cross a cell in many steps. A fill draws one layer, so the seed and the periods stay the same.
struct NoiseCorners
{
    int32_t ix = INT32_MIN, iy = INT32_MIN;
    float c00 = 0.0f, c10 = 0.0f, c01 = 0.0f, c11 = 0.0f;
};

struct CellPoints
{
    int32_t ix = INT32_MIN, iy = INT32_MIN;
    // The feature points of the 3 x 3 cells around the cell, row by row, and their ids.
    std::array<float, 9> px{}, py{};
    std::array<uint32_t, 9> ids{};
};

struct FillMemo
{
    std::array<NoiseCorners, ImageLimits::kMaxOctaves> octaves;
    CellPoints cells;
};

// Value noise tiling every uPeriodX x uPeriodY lattice cells; x and y in lattice units.
float ValueNoise(uint32_t uSeed, float x, float y, int32_t nPeriodX, int32_t nPeriodY, NoiseCorners& rCorners)
{
    const float fx = std::floor(x), fy = std::floor(y);
    const int32_t ix = static_cast<int32_t>(fx), iy = static_cast<int32_t>(fy);
    const float sx = Smooth(x - fx), sy = Smooth(y - fy);
    if (ix != rCorners.ix || iy != rCorners.iy) {
        const auto at = [&](int32_t i, int32_t j) {
            return ContentMath::Unit(ContentMath::Hash(uSeed, ContentMath::Wrap(i, nPeriodX), ContentMath::Wrap(j, nPeriodY)));
        };
        rCorners = {ix, iy, at(ix, iy), at(ix + 1, iy), at(ix, iy + 1), at(ix + 1, iy + 1)};
    }
    const float a = rCorners.c00 + (rCorners.c10 - rCorners.c00) * sx;
    const float b = rCorners.c01 + (rCorners.c11 - rCorners.c01) * sx;
    return a + (b - a) * sy;
}

struct Lattice
{
    int32_t nPeriodX = 1, nPeriodY = 1;
    float fCellX = 1.0f, fCellY = 1.0f;
};

// Whole cells across the image, as near the scale as the size allows, so that the fill tiles.
Lattice LatticeOf(const RecipeLayer& layer, uint32_t uWidth, uint32_t uHeight)
{
    Lattice lattice;
    lattice.nPeriodX = std::max(1, static_cast<int32_t>(std::lround(static_cast<float>(uWidth) / layer.fScale)));
    lattice.nPeriodY = std::max(1, static_cast<int32_t>(std::lround(static_cast<float>(uHeight) / layer.fScale)));
    lattice.fCellX = static_cast<float>(uWidth) / static_cast<float>(lattice.nPeriodX);
    lattice.fCellY = static_cast<float>(uHeight) / static_cast<float>(lattice.nPeriodY);
    return lattice;
}

float FractalNoise(const RecipeLayer& layer, const Lattice& lattice, float x, float y, uint32_t uOctaves, FillMemo& rMemo)
{
    float fSum = 0.0f, fAmplitude = 1.0f, fTotal = 0.0f;
    for (uint32_t o = 0; o < uOctaves; ++o) {
        const int32_t nScale = 1 << o;
        const float fScale = static_cast<float>(nScale);
        fSum += fAmplitude * ValueNoise(layer.uSeed + o * 7919u, x / lattice.fCellX * fScale, y / lattice.fCellY * fScale,
                                        lattice.nPeriodX * nScale, lattice.nPeriodY * nScale, rMemo.octaves[o]);
        fTotal += fAmplitude;
        fAmplitude *= layer.fPersistence;
    }
    return fTotal > 0.0f ? fSum / fTotal : 0.0f;
}

// The feature points around the lattice cell (ix, iy).
void PlaceCellPoints(const RecipeLayer& layer, const Lattice& lattice, int32_t ix, int32_t iy, CellPoints& rPoints)
{
    rPoints.ix = ix, rPoints.iy = iy;
    for (int32_t k = 0; k < 9; ++k) {
        const int32_t i = ix - 1 + k % 3, j = iy - 1 + k / 3;
        const int32_t wi = ContentMath::Wrap(i, lattice.nPeriodX), wj = ContentMath::Wrap(j, lattice.nPeriodY);
        rPoints.px[k] = static_cast<float>(i) + ContentMath::Unit(ContentMath::Hash(layer.uSeed, wi, wj, 1));
        rPoints.py[k] = static_cast<float>(j) + ContentMath::Unit(ContentMath::Hash(layer.uSeed, wi, wj, 2));
        rPoints.ids[k] = ContentMath::Hash(layer.uSeed, wi, wj, 3);
    }
}

float CellValue(const RecipeLayer& layer, const Lattice& lattice, float x, float y, CellPoints& rPoints)
{
    const float lx = x / lattice.fCellX, ly = y / lattice.fCellY;
    const int32_t ix = static_cast<int32_t>(std::floor(lx)), iy = static_cast<int32_t>(std::floor(ly));
    if (ix != rPoints.ix || iy != rPoints.iy) PlaceCellPoints(layer, lattice, ix, iy, rPoints);
    float f1 = 1e9f, f2 = 1e9f;
    uint32_t uNearest = 0;
    for (size_t k = 0; k < 9; ++k) {
        const float px = rPoints.px[k], py = rPoints.py[k];
        const float d = std::sqrt((px - lx) * (px - lx) + (py - ly) * (py - ly));
        if (d < f1) {
            f2 = f1;
            f1 = d;
            uNearest = rPoints.ids[k];
        } else if (d < f2) {
            f2 = d;
        }
    }
    switch (layer.eCells) {
    case CellMode::Edge: return ContentMath::Clamp01((f2 - f1) * 2.0f);
    case CellMode::Id: return ContentMath::Unit(uNearest);
    default: return ContentMath::Clamp01(f1);
    }
}

// A byte's value as a colour channel, b / 255, for every byte: a source fill reads a pixel of its
// source for every pixel it covers (the forts' walls are tiles over 3072-pixel sides), and a
// layer may take a large source for a small shape, so the source is never turned over whole.
const std::array<float, 256>& ChannelOfByte()
{
    static const std::array<float, 256> s_channels = [] {
        std::array<float, 256> channels{};
        for (size_t b = 0; b < channels.size(); ++b) channels[b] = static_cast<float>(b) / 255.0f;
        return channels;
    }();
    return s_channels;
}

// The fill's colour at the centre of the pixel (uColumn, uRow), rows growing down the image.
Rgba FillColour(const RecipeLayer& layer, const Lattice& lattice, uint32_t uColumn, uint32_t uRow, FillMemo& rMemo)
{
    const float x = static_cast<float>(uColumn) + 0.5f, y = static_cast<float>(uRow) + 0.5f;
    float t = 0.0f;
    switch (layer.eFill) {
    case FillKind::Solid: return layer.colour;
    case FillKind::Source: {
        const std::array<float, 256>& channel = ChannelOfByte();
        const uint8_t* pPixel =
            &layer.source.rgba[(static_cast<size_t>(uRow % layer.source.uHeight) * layer.source.uWidth +
                                uColumn % layer.source.uWidth) * 4];
        return {channel[pPixel[0]], channel[pPixel[1]], channel[pPixel[2]], channel[pPixel[3]]};
    }
    case FillKind::Linear: {
        const float dx = layer.afTo[0] - layer.afFrom[0], dy = layer.afTo[1] - layer.afFrom[1];
        const float fLength = dx * dx + dy * dy;
        t = fLength > 0.0f ? ((x - layer.afFrom[0]) * dx + (y - layer.afFrom[1]) * dy) / fLength : 0.0f;
        break;
    }
    case FillKind::Radial: {
        const float dx = (x - layer.afCentre[0]) / std::max(layer.afRadius[0], 1e-3f);
        const float dy = (y - layer.afCentre[1]) / std::max(layer.afRadius[1], 1e-3f);
        t = std::sqrt(dx * dx + dy * dy);
        break;
    }
    case FillKind::Noise: t = FractalNoise(layer, lattice, x, y, 1, rMemo); break;
    case FillKind::Fractal: t = FractalNoise(layer, lattice, x, y, layer.uOctaves, rMemo); break;
    case FillKind::Checks: {
        const int32_t cx = static_cast<int32_t>(std::floor(x / layer.afSize[0]));
        const int32_t cy = static_cast<int32_t>(std::floor(y / layer.afSize[1]));
        t = ((cx + cy) & 1) ? 1.0f : 0.0f;
        break;
    }
    case FillKind::Stripes: {
        const double fRadians = ContentMath::Radians(layer.fAngle);
        const float u = x * static_cast<float>(ContentMath::Cos(fRadians)) + y * static_cast<float>(ContentMath::Sin(fRadians));
        const float fPhase = u / layer.fPeriod - std::floor(u / layer.fPeriod);
        t = layer.bSmooth ? static_cast<float>(0.5 - 0.5 * ContentMath::Cos(2.0 * ContentMath::kPi * fPhase))
                          : (fPhase < layer.fDuty ? 1.0f : 0.0f);
        break;
    }
    case FillKind::Cells: t = CellValue(layer, lattice, x, y, rMemo.cells); break;
    }
    return MapColour(layer.map, t);
}

// ---- Shapes -----------------------------------------------------------------------------------

// The box of sample points that can lie inside the shape, a pixel wider on every side than the
// shape's own bounds (x0, y0, x1, y1), so that no rounding of the samples' arithmetic reaches past
// it; the whole plane for shapes without bounds.
std::array<float, 4> ShapeBounds(const RecipeLayer& layer)
{
    constexpr float kMargin = 1.0f;
    constexpr float kNoBound = 1e30f;
    switch (layer.eShape) {
    case ShapeKind::Circle:
    case ShapeKind::Ellipse: {
        const float rx = std::max(layer.afRadius[0], 1e-3f) + kMargin, ry = std::max(layer.afRadius[1], 1e-3f) + kMargin;
        return {layer.afCentre[0] - rx, layer.afCentre[1] - ry, layer.afCentre[0] + rx, layer.afCentre[1] + ry};
    }
    case ShapeKind::RoundedRect:
        return {layer.afRect[0] - kMargin, layer.afRect[1] - kMargin, layer.afRect[0] + layer.afRect[2] + kMargin,
                layer.afRect[1] + layer.afRect[3] + kMargin};
    case ShapeKind::Polygon: {
        if (layer.points.size() < 2) return {0.0f, 0.0f, -1.0f, -1.0f};
        std::array<float, 4> box = {layer.points[0], layer.points[1], layer.points[0], layer.points[1]};
        for (size_t i = 0; i + 1 < layer.points.size(); i += 2) {
            box[0] = std::min(box[0], layer.points[i]), box[2] = std::max(box[2], layer.points[i]);
            box[1] = std::min(box[1], layer.points[i + 1]), box[3] = std::max(box[3], layer.points[i + 1]);
        }
        return {box[0] - kMargin, box[1] - kMargin, box[2] + kMargin, box[3] + kMargin};
    }
    default: return {-kNoBound, -kNoBound, kNoBound, kNoBound};
    }
}

// The first and one past the last pixel of a row or column whose samples (from p to p + 1) can
// reach [fLow, fHigh].
std::pair<uint32_t, uint32_t> PixelSpan(float fLow, float fHigh, uint32_t uSize)
{
    if (!(fHigh >= fLow)) return {0, 0};
    const auto at = [uSize](float f) {
        return static_cast<uint32_t>(std::clamp(f, 0.0f, static_cast<float>(uSize)));
    };
    return {at(std::floor(fLow) - 1.0f), at(std::ceil(fHigh) + 1.0f)};
}

// The sample rows of a pixel row and the sample columns of a pixel column: 4 of each.
float SampleAt(uint32_t uPixel, uint32_t uSample)
{
    return static_cast<float>(uPixel) + (static_cast<float>(uSample) + 0.5f) * 0.25f;
}

// A polygon's samples, even-odd, a pixel row at a time: where each sample row crosses the edges,
// sorted, and then a sample is inside when an odd number of those lie to its right. Testing every
// edge at every sample was most of a sheet with a large polygon.
void SamplePolygon(const RecipeLayer& layer, CoverageBox& rCoverage)
{
    const size_t n = layer.points.size() / 2;
    std::array<std::vector<float>, 4> crossings;
    for (uint32_t y = rCoverage.y0; y < rCoverage.y1; ++y) {
        for (uint32_t r = 0; r < 4; ++r) {
            const float sy = SampleAt(y, r);
            std::vector<float>& xs = crossings[r];
            xs.clear();
            for (size_t i = 0, j = n - 1; i < n; j = i++) {
                const float xi = layer.points[2 * i], yi = layer.points[2 * i + 1];
                const float xj = layer.points[2 * j], yj = layer.points[2 * j + 1];
                if ((yi > sy) != (yj > sy)) xs.push_back((xj - xi) * (sy - yi) / (yj - yi) + xi);
            }
            std::sort(xs.begin(), xs.end());
        }
        // A sample row's samples go left to right, so the crossings at or left of a sample are
        // counted on from the sample before: the count a search of the sorted crossings gives.
        std::array<size_t, 4> passed{};
        for (uint32_t x = rCoverage.x0; x < rCoverage.x1; ++x) {
            uint32_t uHits = 0;
            for (uint32_t s = 0; s < 16; ++s) {
                const std::vector<float>& xs = crossings[s / 4];
                const float sx = SampleAt(x, s % 4);
                size_t& uPassed = passed[s / 4];
                while (uPassed < xs.size() && !(sx < xs[uPassed])) ++uPassed;
                uHits += static_cast<uint32_t>(xs.size() - uPassed) % 2;
            }
            rCoverage.values[static_cast<size_t>(y - rCoverage.y0) * rCoverage.Width() + (x - rCoverage.x0)] =
                static_cast<float>(uHits) / 16.0f;
        }
    }
}

// The samples of an ellipse or a rounded rectangle: a sample is inside when a term of its column
// and a term of its row sum to no more than a limit, and each term is worked out once a column or
// a row, not at each of a pixel's 16 samples. A sample column or row outside a rounded rectangle
// has an infinite term, which no sum passes.
void SampleShape(const RecipeLayer& layer, CoverageBox& rCoverage)
{
    constexpr float kOutside = std::numeric_limits<float>::infinity();
    float fLimit = 1.0f;
    std::function<float(float, int)> term;
    if (layer.eShape == ShapeKind::RoundedRect) {
        const float r = std::min({layer.fCorner, layer.afRect[2] * 0.5f, layer.afRect[3] * 0.5f});
        fLimit = r * r;
        term = [&layer, r](float f, int nAxis) {
            const float f0 = layer.afRect[nAxis], f1 = f0 + layer.afRect[nAxis + 2];
            if (f < f0 || f > f1) return kOutside;
            const float c = std::clamp(f, f0 + r, f1 - r);
            return (f - c) * (f - c);
        };
    } else {
        term = [&layer](float f, int nAxis) {
            const float d = (f - layer.afCentre[nAxis]) / std::max(layer.afRadius[nAxis], 1e-3f);
            return d * d;
        };
    }
    std::vector<float> columns(static_cast<size_t>(rCoverage.Width()) * 4);
    for (uint32_t x = rCoverage.x0; x < rCoverage.x1; ++x)
        for (uint32_t c = 0; c < 4; ++c) columns[static_cast<size_t>(x - rCoverage.x0) * 4 + c] = term(SampleAt(x, c), 0);
    for (uint32_t y = rCoverage.y0; y < rCoverage.y1; ++y) {
        std::array<float, 4> rows{};
        for (uint32_t r = 0; r < 4; ++r) rows[r] = term(SampleAt(y, r), 1);
        for (uint32_t x = rCoverage.x0; x < rCoverage.x1; ++x) {
            const float* pColumns = &columns[static_cast<size_t>(x - rCoverage.x0) * 4];
            uint32_t uHits = 0;
            for (uint32_t s = 0; s < 16; ++s) uHits += pColumns[s % 4] + rows[s / 4] <= fLimit ? 1u : 0u;
            rCoverage.values[static_cast<size_t>(y - rCoverage.y0) * rCoverage.Width() + (x - rCoverage.x0)] =
                static_cast<float>(uHits) / 16.0f;
        }
    }
}

// The shape's share of each pixel, from 4 x 4 samples, over the pixels near the shape's bounds:
// a small shape on a large image was most of a bundle's stage.
CoverageBox ShapeCoverage(const RecipeLayer& layer, uint32_t uWidth, uint32_t uHeight)
{
    if (layer.eShape == ShapeKind::Text) return layer.textCoverage;
    CoverageBox coverage;
    if (layer.eShape == ShapeKind::Canvas) {
        coverage.x1 = uWidth, coverage.y1 = uHeight;
        coverage.values.assign(static_cast<size_t>(uWidth) * uHeight, 1.0f);
        return coverage;
    }
    const std::array<float, 4> bounds = ShapeBounds(layer);
    std::tie(coverage.x0, coverage.x1) = PixelSpan(bounds[0], bounds[2], uWidth);
    std::tie(coverage.y0, coverage.y1) = PixelSpan(bounds[1], bounds[3], uHeight);
    coverage.values.assign(static_cast<size_t>(coverage.Width()) * coverage.Height(), 0.0f);
    if (layer.eShape == ShapeKind::Polygon)
        SamplePolygon(layer, coverage);
    else
        SampleShape(layer, coverage);
    return coverage;
}

// Three box blurs one after the other, which comes close to a Gaussian of that radius. The box
// first grows by the blur's reach (r a pass, three passes a side) within the image: outside it
// every value is 0 before and after, so a sum reads 0 there, in the same order as over the image.
void BlurCoverage(CoverageBox& rCoverage, uint32_t uWidth, uint32_t uHeight, float fRadius)
{
    if (rCoverage.Width() == 0 || rCoverage.Height() == 0) return;
    const int32_t r = std::max(1, static_cast<int32_t>(std::lround(fRadius / 1.7320508f)));
    CoverageBox grown;
    grown.x0 = static_cast<uint32_t>(std::max(static_cast<int64_t>(rCoverage.x0) - 3 * r, int64_t{0}));
    grown.y0 = static_cast<uint32_t>(std::max(static_cast<int64_t>(rCoverage.y0) - 3 * r, int64_t{0}));
    grown.x1 = static_cast<uint32_t>(std::min(static_cast<int64_t>(rCoverage.x1) + 3 * r, static_cast<int64_t>(uWidth)));
    grown.y1 = static_cast<uint32_t>(std::min(static_cast<int64_t>(rCoverage.y1) + 3 * r, static_cast<int64_t>(uHeight)));
    grown.values.resize(static_cast<size_t>(grown.Width()) * grown.Height());
    for (uint32_t y = grown.y0; y < grown.y1; ++y)
        for (uint32_t x = grown.x0; x < grown.x1; ++x)
            grown.values[static_cast<size_t>(y - grown.y0) * grown.Width() + (x - grown.x0)] = rCoverage.At(x, y);
    rCoverage = std::move(grown);
    const int32_t nWidth = static_cast<int32_t>(rCoverage.Width()), nHeight = static_cast<int32_t>(rCoverage.Height());
    std::vector<float>& values = rCoverage.values;
    std::vector<float> scratch(values.size());
    const auto pass = [&](bool bRows) {
        const int32_t nLines = bRows ? nHeight : nWidth;
        const int32_t nLength = bRows ? nWidth : nHeight;
        // Where the box's lines start in the image, and the image's length along them.
        const int32_t nStart = static_cast<int32_t>(bRows ? rCoverage.x0 : rCoverage.y0);
        const int32_t nImage = static_cast<int32_t>(bRows ? uWidth : uHeight);
        const size_t uStride = bRows ? 1 : static_cast<size_t>(nWidth);
        for (int32_t l = 0; l < nLines; ++l)
            for (int32_t i = 0; i < nLength; ++i) {
                const size_t uAt = bRows ? static_cast<size_t>(l) * nWidth + i : static_cast<size_t>(i) * nWidth + l;
                float fSum = 0.0f;
                if (i >= r && i + r < nLength) {
                    // The box's line reaches the blur's reach both ways, and the box lies within
                    // the image: nothing is clamped, the same sum in the same order.
                    const float* pFirst = values.data() + (uAt - static_cast<size_t>(r) * uStride);
                    for (int32_t k = 0; k <= 2 * r; ++k) fSum += pFirst[static_cast<size_t>(k) * uStride];
                } else {
                    for (int32_t k = -r; k <= r; ++k) {
                        const int32_t j = std::clamp(nStart + i + k, 0, nImage - 1) - nStart;
                        if (j < 0 || j >= nLength) continue;
                        fSum += values[bRows ? static_cast<size_t>(l) * nWidth + j : static_cast<size_t>(j) * nWidth + l];
                    }
                }
                scratch[uAt] = fSum / static_cast<float>(2 * r + 1);
            }
        values.swap(scratch);
    };
    for (int n = 0; n < 3; ++n) {
        pass(true);
        pass(false);
    }
}

// ---- Drawing ----------------------------------------------------------------------------------

void BlendPixel(BlendMode eMode, const Rgba& src, float a, float* pDst)
{
    switch (eMode) {
    case BlendMode::Normal:
        for (int k = 0; k < 3; ++k) pDst[k] = src[k] * a + pDst[k] * (1.0f - a);
        pDst[3] = a + pDst[3] * (1.0f - a);
        break;
    case BlendMode::Multiply:
        for (int k = 0; k < 3; ++k) pDst[k] = pDst[k] * (1.0f - a) + pDst[k] * src[k] * a;
        break;
    case BlendMode::Add:
        for (int k = 0; k < 3; ++k) pDst[k] = std::min(1.0f, pDst[k] + src[k] * a);
        break;
    case BlendMode::Screen:
        for (int k = 0; k < 3; ++k) pDst[k] = pDst[k] * (1.0f - a) + (1.0f - (1.0f - pDst[k]) * (1.0f - src[k])) * a;
        break;
    case BlendMode::Replace:
        for (int k = 0; k < 4; ++k) pDst[k] = pDst[k] + (src[k] - pDst[k]) * a;
        break;
    case BlendMode::Erase: pDst[3] *= 1.0f - a; break;
    }
}

void DrawLayer(const RecipeLayer& layer, uint32_t uWidth, uint32_t uHeight, std::vector<float>& canvas)
{
    // A canvas layer without a blur covers every pixel whole: it needs no map of ones.
    const bool bWhole = layer.eShape == ShapeKind::Canvas && !(layer.fBlur > 0.0f);
    CoverageBox coverage;
    if (bWhole) {
        coverage.x1 = uWidth, coverage.y1 = uHeight;
    } else {
        coverage = ShapeCoverage(layer, uWidth, uHeight);
        if (layer.fBlur > 0.0f) BlurCoverage(coverage, uWidth, uHeight, layer.fBlur);
    }
    const Lattice lattice = LatticeOf(layer, uWidth, uHeight);
    FillMemo memo;
    // No pixel outside the box is covered.
    for (uint32_t y = coverage.y0; y < coverage.y1; ++y)
        for (uint32_t x = coverage.x0; x < coverage.x1; ++x) {
            const size_t nPixel = static_cast<size_t>(y) * uWidth + x;
            const float fCover = (bWhole ? 1.0f : coverage.At(x, y)) * layer.fOpacity;
            if (fCover <= 0.0f) continue;
            const Rgba colour = FillColour(layer, lattice, x, y, memo);
            // Replace carries the colour's alpha over; the others weigh the colour by it.
            const float a = layer.eBlend == BlendMode::Replace ? fCover : colour[3] * fCover;
            BlendPixel(layer.eBlend, colour, ContentMath::Clamp01(a), &canvas[nPixel * 4]);
        }
}

float Luminance(const float* p)
{
    return 0.299f * p[0] + 0.587f * p[1] + 0.114f * p[2];
}

// Heights from the luminance, wrapping at the edges: x right, y towards the top row, z out of
// the surface, each as 0.5 + 0.5 n; the height stays in alpha.
void DeriveNormalMap(std::vector<float>& canvas, uint32_t uWidth, uint32_t uHeight, float fStrength)
{
    std::vector<float> heights(static_cast<size_t>(uWidth) * uHeight);
    for (size_t i = 0; i < heights.size(); ++i) heights[i] = Luminance(&canvas[i * 4]);
    const auto h = [&](int32_t x, int32_t y) {
        return heights[static_cast<size_t>(ContentMath::Wrap(y, static_cast<int32_t>(uHeight))) * uWidth +
                       static_cast<size_t>(ContentMath::Wrap(x, static_cast<int32_t>(uWidth)))];
    };
    for (int32_t y = 0; y < static_cast<int32_t>(uHeight); ++y)
        for (int32_t x = 0; x < static_cast<int32_t>(uWidth); ++x) {
            const float nx = -(h(x + 1, y) - h(x - 1, y)) * fStrength;
            const float ny = -(h(x, y - 1) - h(x, y + 1)) * fStrength;
            const float fLength = std::sqrt(nx * nx + ny * ny + 1.0f);
            float* p = &canvas[(static_cast<size_t>(y) * uWidth + static_cast<size_t>(x)) * 4];
            p[0] = 0.5f + 0.5f * nx / fLength;
            p[1] = 0.5f + 0.5f * ny / fLength;
            p[2] = 0.5f + 0.5f / fLength;
            p[3] = h(x, y);
        }
}

void DeriveMask(std::vector<float>& canvas, float fThreshold)
{
    for (size_t i = 0; i < canvas.size(); i += 4) {
        const float a = Luminance(&canvas[i]) >= fThreshold ? 1.0f : 0.0f;
        canvas[i] = canvas[i + 1] = canvas[i + 2] = 1.0f;
        canvas[i + 3] = a;
    }
}

void DrawRecipe(const Recipe& recipe, RecipePixels& rPixels)
{
    std::vector<float> canvas(static_cast<size_t>(recipe.uWidth) * recipe.uHeight * 4, 0.0f);
    for (const RecipeLayer& layer : recipe.layers) DrawLayer(layer, recipe.uWidth, recipe.uHeight, canvas);
    if (recipe.eDerive == DeriveKind::Normal) DeriveNormalMap(canvas, recipe.uWidth, recipe.uHeight, recipe.fStrength);
    if (recipe.eDerive == DeriveKind::Mask) DeriveMask(canvas, recipe.fThreshold);
    rPixels.uWidth = recipe.uWidth;
    rPixels.uHeight = recipe.uHeight;
    rPixels.bMipMaps = recipe.bMipMaps;
    rPixels.rgba.resize(canvas.size());
    // lround of the byte's value: in double the half's sum is exact, so the truncation rounds as
    // lround does, without its call a channel.
    for (size_t i = 0; i < canvas.size(); ++i)
        rPixels.rgba[i] = static_cast<uint8_t>(static_cast<double>(ContentMath::Clamp01(canvas[i]) * 255.0f) + 0.5);
}

}  // namespace

bool ResolveContentName(const std::filesystem::path& folder, const std::string& name, std::filesystem::path& rPath)
{
    if (name.empty() || name.front() == '/' || name.find('\\') != std::string::npos ||
        name.find(':') != std::string::npos)
        return false;
    const std::filesystem::path relative(name);
    for (const std::filesystem::path& part : relative)
        if (part == ".." || part == ".") return false;
    rPath = folder / relative;
    return true;
}

bool ComposeImageRecipe(const Datum& recipe, const ImageRecipeContext& context, RecipePixels& rPixels,
                        std::string& error)
{
    Recipe parsed;
    if (!ReadRecipe(recipe, context, parsed, error)) return false;
    DrawRecipe(parsed, rPixels);
    return true;
}

bool ComposeImageRecipeFile(const std::string& name, const ImageRecipeContext& context, RecipePixels& rPixels,
                            std::string& error)
{
    std::filesystem::path path;
    std::string text;
    if (!ResolveContentName(context.folder, name, path)) {
        error = name + ": a recipe is named by a path below its source's folder";
        return false;
    }
    if (context.pInputs) context.pInputs->push_back(std::filesystem::absolute(path).string());
    if (!ReadContentFile(path.string(), text)) {
        error = name + ": cannot be read";
        return false;
    }
    const ContentSourceTree tree(text, path.string().c_str());
    if (!tree.Get()) {
        error = name + ": " + tree.GetError();
        return false;
    }
    ImageRecipeContext inner = context;
    inner.folder = path.parent_path();
    return ComposeImageRecipe(*tree.Get(), inner, rPixels, error);
}
