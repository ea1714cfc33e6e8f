#pragma once
// Image recipes: the readable source of a texture (".image.txt", or an Image block inline in a
// bundle's resource). A recipe is a size and a stack of layers drawn in order over a transparent
// canvas, then optionally a derived map and mip maps:
//
//     Image
//     {
//         Width = 256; Height = 256;
//         Layer { Fill = "Fractal"; Seed = 3; Scale = 32; Octaves = 4; Map = "0 FF5A3A1E; 1 FFB08850"; }
//         Layer { Shape = "Circle"; Centre = "128 128"; Radius = 40; Colour = "FFFFF0C0"; Blur = 4; }
//         Layer { Shape = "Text"; Font = "Title.font.txt"; Text = "Salvo"; At = "128 200"; Align = "Centre"; }
//         Derive = "Normal"; Strength = 2;
//         MipMaps = 1;
//     }
//
// A layer's colour comes from Colour (AARRGGBB), from a Fill mapped through Map (stops of a value
// from 0 to 1 and a colour, in rising order), or from Source, the pixels of another recipe of the
// same size; its coverage from Shape (or the whole canvas), softened by Blur and scaled by
// Opacity; Blend says how it meets what lies below. content/README.md has the tables.
//
// Recipes are outside input to the build: sizes, counts and the nesting of Source recipes are
// bounded, and every name of a file stays below the folder of the recipe that names it.

#include "QelScript/Datum.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

// The pixels of a recipe: bytes R, G, B, A, top row first.
struct RecipePixels
{
    uint32_t uWidth = 0;
    uint32_t uHeight = 0;
    std::vector<uint8_t> rgba;
    bool bMipMaps = false;
};

// Where a recipe's names lead: the folder of its source, the files read so far (absolute paths,
// for the build's record of inputs) and how deep in Source recipes it lies.
struct ImageRecipeContext
{
    std::filesystem::path folder;
    std::vector<std::string>* pInputs = nullptr;
    uint32_t uDepth = 0;
};

namespace ImageRecipeLimits {
inline constexpr uint32_t kMaxSide = 4096;
inline constexpr uint32_t kMaxLayers = 64;
inline constexpr uint32_t kMaxPoints = 64;
inline constexpr uint32_t kMaxStops = 16;
inline constexpr uint32_t kMaxOctaves = 8;
inline constexpr uint32_t kMaxDepth = 4;
inline constexpr uint32_t kMaxText = 256;
inline constexpr float kMaxBlur = 64.0f;
}  // namespace ImageRecipeLimits

// Draws the recipe of the block (an "Image" block or a recipe file's wrapping entry).
bool ComposeImageRecipe(const QelScript::Datum& recipe, const ImageRecipeContext& context, RecipePixels& rPixels,
                        std::string& error);
// Reads and draws the recipe file of that name below the context's folder.
bool ComposeImageRecipeFile(const std::string& name, const ImageRecipeContext& context, RecipePixels& rPixels,
                            std::string& error);

// The path of a file that a content source names, below the source's folder; false when the name
// is empty, absolute, or leads out of the folder ("..", a drive, a backslash).
bool ResolveContentName(const std::filesystem::path& folder, const std::string& name, std::filesystem::path& rPath);
