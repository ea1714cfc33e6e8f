#pragma once
// The image of a bitmap or sprite-set resource in a bundle source, in one of three forms:
//
//     Image = "Land_D.image.txt";                                  // a recipe file beside the bundle source
//     Image { Width = 64; Height = 64; Layer { ... } ... }          // a recipe inline (Content/ImageRecipe.h)
//     Image { Width = 2; Height = 1; Row = "FFFF0000 FF0000FF"; }   // hex rows, for tiny images
//
// Made A8R8G8B8 (bytes R, G, B, A), rows bottom first as every image keeps them (the source's top
// row last), with the mip chain of box-filtered halves when the recipe asks for it.

#include "QelScript/Datum.h"
#include "XBase/QelPtr.h"

#include <filesystem>
#include <string>
#include <vector>

class XImage;
struct RecipePixels;

// The resource's image; null with the reason. Files read go into inputs.
QelPtr<XImage> MakeResourceImage(const QelScript::Datum& resource, const std::filesystem::path& folder,
                                 std::vector<std::string>& inputs, std::string& error);

// The image of recipe pixels, with their mip chain when they ask for one.
QelPtr<XImage> ImageOfPixels(const RecipePixels& pixels);
