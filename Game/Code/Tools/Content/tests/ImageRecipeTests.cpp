// Image recipes: the pixels a recipe draws, the same bytes on every run, and the recipes refused
// with the file, the line and the rule they break.

#include "Content/ContentSourceFile.h"
#include "Content/ImageContent.h"
#include "Content/ImageRecipe.h"

#include "XS/XImage.h"

#include "ContentEngineTest.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// Each test works in its own temporary folder. Write puts the sources a recipe refers to into that
// folder, and Compose parses recipe text as if it were Test.image.txt there, then draws it to RGBA
// bytes with the top row first. The drawing tests read those bytes through At and compare them
// with Near, the repeat test compares and hashes them whole, and the refusal test looks only at
// the reason Compose hands back. Sources must be written before the Compose call that names them.
class ImageRecipeTest : public ContentEngineTest
{
protected:
    void SetUp() override
    {
        // mkdtemp overwrites the six X's in place, so the pattern has to be a writable string, and
        // the folder's real name is known only after the call.
        std::string pattern = (fs::path(testing::TempDir()) / "imagerecipeXXXXXX").string();
        // A fatal failure in SetUp keeps the test body from running, so no test writes through an
        // unset folder.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        folder = pattern;
    }
    void TearDown() override { fs::remove_all(folder); }

    // The temporary stream closes at the end of the statement, so the text is on disk before a
    // following Compose opens the file.
    void Write(const std::string& name, const std::string& text) const { std::ofstream(folder / name) << text; }

    // The recipe's pixels; false with the reason.
    bool Compose(const std::string& text, RecipePixels& pixels, std::string& error) const
    {
        // The recipe itself is never written to disk: the path only gives errors their file name.
        // The refusal cases search for a part of the message, so the folder in front of
        // "Test.image.txt(1)" does no harm.
        const ContentSourceTree tree(text, (folder / "Test.image.txt").c_str());
        if (!tree.Get()) {
            error = tree.GetError();
            return false;
        }
        return ComposeImageRecipe(*tree.Get(), {folder, nullptr, 0}, pixels, error);
    }

    // Four bytes a pixel, row by row: in a 16 wide image, x 5 and y 9 start at byte (9 * 16 + 5) *
    // 4 = 596. The caller keeps x and y inside the image. Ints are returned so that differences
    // can go below zero and failures print as numbers, not characters.
    static std::array<int, 4> At(const RecipePixels& pixels, uint32_t x, uint32_t y)
    {
        const uint8_t* p = &pixels.rgba[(static_cast<size_t>(y) * pixels.uWidth + x) * 4];
        return {p[0], p[1], p[2], p[3]};
    }

    fs::path folder;
};

// Alpha counts like the colours. The slack absorbs rounding: with 2, an expected 128 accepts 126
// to 130 and refuses 131.
bool Near(const std::array<int, 4>& a, const std::array<int, 4>& b, int nSlack = 2)
{
    for (int k = 0; k < 4; ++k)
        if (std::abs(a[k] - b[k]) > nSlack) return false;
    return true;
}

// Each fill, shape, blend and derived map at the pixels that show it.
TEST_F(ImageRecipeTest, LayersDrawWhatTheySay)
{
    // Needed by the tile case below. Its columns take the ramp at their centres: column 1 is 1.5 /
    // 4 * 255, about 96, and column 3 is 3.5 / 4 * 255, about 223. Pixel 13 of the wide image is
    // column 13 % 4 = 1, so it expects 96.
    Write("Ramp4.image.txt", "Image { Width = 4; Height = 4; Layer { Fill = \"Linear\"; From = \"0 0\"; To = \"4 0\"; } }");
    struct Probe
    {
        uint32_t x, y;
        // Alpha comes last here but first in a recipe's colours: "FF336699" is expected as 0x33,
        // 0x66, 0x99, 255.
        std::array<int, 4> rgba;
    };
    const struct
    {
        const char* pszName;
        std::string layers;
        // Ramps are expected at pixel centres: across 16 pixels, x 0 gives 0.5 / 16 * 255 = 8 and
        // x 15 gives 247. Normals store a part n as (n + 1) * 127.5, with the height in alpha: the
        // slope's 70, 128, 242 is (-0.5, 0, 1) at unit length, and its 135 is the height 8.5 / 16.
        std::vector<Probe> probes;
    } cases[] = {
        {"solid", "Layer { Colour = \"FF336699\"; }", {{0, 0, {0x33, 0x66, 0x99, 255}}, {15, 15, {0x33, 0x66, 0x99, 255}}}},
        {"linear from black to white across",
         "Layer { Fill = \"Linear\"; From = \"0 0\"; To = \"16 0\"; }",
         {{0, 8, {8, 8, 8, 255}}, {15, 8, {247, 247, 247, 255}}}},
        {"checks of four", "Layer { Fill = \"Checks\"; Size = \"4 4\"; Map = \"0 FF000000; 1 FFFFFFFF\"; }",
         {{1, 1, {0, 0, 0, 255}}, {5, 1, {255, 255, 255, 255}}, {5, 5, {0, 0, 0, 255}}}},
        {"a circle over a transparent canvas",
         "Layer { Shape = \"Circle\"; Centre = \"8 8\"; Radius = 4; Colour = \"FFFF0000\"; }",
         {{8, 8, {255, 0, 0, 255}}, {0, 0, {0, 0, 0, 0}}}},
        {"an ellipse by its two radii, wide and flat",
         "Layer { Shape = \"Ellipse\"; Centre = \"8 8\"; Radius = \"6 2\"; Colour = \"FF0000FF\"; }",
         {{12, 8, {0, 0, 255, 255}}, {8, 12, {0, 0, 0, 0}}}},
        {"a triangle, half of it",
         "Layer { Shape = \"Polygon\"; Points = \"0 0 16 0 0 16\"; Colour = \"FF00FF00\"; }",
         {{2, 2, {0, 255, 0, 255}}, {13, 13, {0, 0, 0, 0}}}},
        // Shapes that reach past the image draw the part on it, up to its last row and column.
        {"a circle about the image's corner, a quarter of it",
         "Layer { Shape = \"Circle\"; Centre = \"16 16\"; Radius = 6; Colour = \"FFFF0000\"; }",
         {{15, 15, {255, 0, 0, 255}}, {12, 15, {255, 0, 0, 255}}, {8, 8, {0, 0, 0, 0}}}},
        {"a triangle from outside the image across it",
         "Layer { Shape = \"Polygon\"; Points = \"-8 -8 24 -8 -8 24\"; Colour = \"FF00FF00\"; }",
         {{0, 0, {0, 255, 0, 255}}, {6, 6, {0, 255, 0, 255}}, {14, 0, {0, 255, 0, 255}}, {14, 14, {0, 0, 0, 0}}}},
        {"multiply halves", "Layer { Colour = \"FFFFFFFF\"; } Layer { Colour = \"FF808080\"; Blend = \"Multiply\"; }",
         {{4, 4, {128, 128, 128, 255}}}},
        {"add saturates", "Layer { Colour = \"FFC0C0C0\"; } Layer { Colour = \"FFC0C0C0\"; Blend = \"Add\"; }",
         {{4, 4, {255, 255, 255, 255}}}},
        {"erase takes the alpha away", "Layer { Colour = \"FFFFFFFF\"; } Layer { Colour = \"FF000000\"; Blend = \"Erase\"; Opacity = 0.5; }",
         {{4, 4, {255, 255, 255, 128}}}},
        {"a flat height is a normal facing out",
         "Layer { Colour = \"FF808080\"; } Derive = \"Normal\"; Strength = 8;", {{3, 3, {128, 128, 255, 128}}}},
        {"a slope up to the right leans the normal left",
         "Layer { Fill = \"Linear\"; From = \"0 0\"; To = \"16 0\"; } Derive = \"Normal\"; Strength = 4;",
         {{8, 8, {70, 128, 242, 135}}}},
        // A smaller source repeats: the 4 x 4 ramp's column x % 4 and row y % 4.
        {"a source of a quarter's sides as a tile", "Layer { Fill = \"Source\"; Source = \"Ramp4.image.txt\"; }",
         {{1, 0, {96, 96, 96, 255}}, {5, 9, {96, 96, 96, 255}}, {13, 14, {96, 96, 96, 255}}, {15, 3, {223, 223, 223, 255}}}},
        {"a mask from a threshold",
         "Layer { Fill = \"Linear\"; From = \"0 0\"; To = \"16 0\"; } Derive = \"Mask\"; Threshold = 0.5;",
         {{2, 2, {255, 255, 255, 0}}, {13, 2, {255, 255, 255, 255}}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszName);
        RecipePixels pixels;
        std::string error;
        // The case's text goes inside the Image block, so it may hold entries such as Derive after
        // its layers. A recipe that fails ends the test here, since At would have no pixels to
        // read.
        ASSERT_TRUE(Compose("Image { Width = 16; Height = 16; " + c.layers + " }", pixels, error)) << error;
        for (const Probe& probe : c.probes)
            EXPECT_TRUE(Near(At(pixels, probe.x, probe.y), probe.rgba))
                << "at " << probe.x << "," << probe.y << ": " << At(pixels, probe.x, probe.y)[0] << " "
                << At(pixels, probe.x, probe.y)[1] << " " << At(pixels, probe.x, probe.y)[2] << " "
                << At(pixels, probe.x, probe.y)[3];
    }
}

// Noise, cells, stripes at an angle, a blurred shape and text from a face: the same bytes on every
// run, and the bytes these sources have always made (a change of the arithmetic shows here).
TEST_F(ImageRecipeTest, ARecipeGivesTheSameBytesEveryTime)
{
    // The range has to cover the characters of the text drawn below: "O" is 79 and "k" is 107.
    Write("Label.font.txt", "Font { Face = \"DejaVuSans-Bold\"; Size = 12; Ranges = \"32-126\"; }");
    // Each layer blends over the ones before it, so the order of the layers is part of what the
    // digest pins, as are the seeds.
    const std::string recipe =
        "Image { Width = 48; Height = 32;\n"
        "Layer { Fill = \"Fractal\"; Seed = 9; Scale = 12; Octaves = 3; Map = \"0 FF203040; 1 FFC0D0A0\"; }\n"
        "Layer { Fill = \"Cells\"; Seed = 4; Scale = 16; Mode = \"Edge\"; Blend = \"Multiply\"; Opacity = 0.5; }\n"
        "Layer { Fill = \"Stripes\"; Period = 7; Angle = 30; Smooth = 1; Blend = \"Screen\"; Opacity = 0.3; }\n"
        "Layer { Shape = \"RoundedRect\"; Rect = \"4 4 20 12\"; Corner = 4; Colour = \"FFFF8000\"; Blur = 2; }\n"
        "Layer { Shape = \"Text\"; Font = \"Label.font.txt\"; Text = \"Ok\"; At = \"36 26\"; Align = \"Centre\"; }\n"
        "MipMaps = 1; }";
    RecipePixels first, second;
    std::string error;
    ASSERT_TRUE(Compose(recipe, first, error)) << error;
    ASSERT_TRUE(Compose(recipe, second, error)) << error;
    EXPECT_EQ(first.rgba, second.rgba);
    // A 32-bit FNV-1a hash: xor the byte, then multiply, wrapping as unsigned arithmetic does. It
    // depends on the order of the bytes, so swapped pixels show as well as changed ones.
    uint32_t uDigest = 2166136261u;
    for (uint8_t b : first.rgba) uDigest = (uDigest ^ b) * 16777619u;
    // A deliberate change to how these layers draw needs a new value here; the failure message
    // prints it in hex.
    EXPECT_EQ(uDigest, 0x70A535E4u) << std::hex << uDigest;

    // The image keeps its rows bottom first and its mip chain down to one texel.
    QelPtr<XImage> pImage = ImageOfPixels(first);
    ASSERT_NE(pImage, nullptr);
    // 48 x 32 halves, rounding down, through 24 x 16, 12 x 8, 6 x 4 and 3 x 2 to 1 x 1: six
    // levels.
    EXPECT_EQ(pImage->GetMipLevels(), 6u);
    // Row 31 is the last of the 32 rows, 48 pixels of four bytes each, so this reads the red of
    // the recipe's top left pixel.
    EXPECT_EQ(pImage->GetWritableData()[(31 * 48) * 4], first.rgba[0]) << "the recipe's top row is the image's last";
}

TEST_F(ImageRecipeTest, RecipesThatBreakARuleAreRefusedNamingFileLineAndRule)
{
    // It has to be a file, because a Source is looked up in the folder. Each reading asks for the
    // same file again until the nesting limit stops it.
    Write("Loop.image.txt", "Image { Width = 4; Height = 4; Layer { Fill = \"Source\"; Source = \"Loop.image.txt\"; } }");
    // Three does not divide the 4 x 4 recipe that uses it.
    Write("Three.image.txt", "Image { Width = 3; Height = 3; }");
    const struct
    {
        const char* pszName;
        std::string recipe;
        const char* pszSays;
    } cases[] = {
        {"no size", "Image { }", "Test.image.txt(1): image: needs Width"},
        {"too wide", "Image { Width = 4097; Height = 1; }", "Width must be a whole number from 1 to 4096"},
        {"an unknown entry", "Image { Width = 1; Height = 1;\nLayer { Colour = \"FFFFFFFF\"; Tint = 3; } }",
         "Test.image.txt(2): layer 1: no entry is named Tint here"},
        {"a colour of seven digits", "Image { Width = 1; Height = 1; Layer { Colour = \"FFFFFFF\"; } }",
         "Colour must be eight hex digits"},
        {"a map falling back", "Image { Width = 1; Height = 1; Layer { Fill = \"Noise\"; Map = \"0.5 FF000000; 0.2 FFFFFFFF\"; } }",
         "Map must be 2 to 16 stops"},
        {"an unknown fill", "Image { Width = 1; Height = 1; Layer { Fill = \"Plasma\"; } }", "Fill must be one of Solid"},
        {"a polygon of two points", "Image { Width = 1; Height = 1; Layer { Shape = \"Polygon\"; Points = \"0 0 1 1\"; } }",
         "a polygon needs Points"},
        {"a circle without its radius", "Image { Width = 1; Height = 1; Layer { Shape = \"Circle\"; } }", "needs Radius"},
        {"an entry given twice", "Image { Width = 1; Width = 2; Height = 1; }", "Width is given twice"},
        {"a path out of the folder", "Image { Width = 4; Height = 4; Layer { Fill = \"Source\"; Source = \"../x.image.txt\"; } }",
         "a recipe is named by a path below its source's folder"},
        {"a recipe that names itself", "Image { Width = 4; Height = 4; Layer { Fill = \"Source\"; Source = \"Loop.image.txt\"; } }",
         "Source recipes nest deeper than 4"},
        {"a source that does not tile the recipe",
         "Image { Width = 4; Height = 4; Layer { Fill = \"Source\"; Source = \"Three.image.txt\"; } }",
         "Three.image.txt does not tile the recipe: its sides must divide the recipe's"},
        {"a font that is no font source", "Image { Width = 4; Height = 4; Layer { Shape = \"Text\"; Font = \"None.font.txt\"; Text = \"a\"; } }",
         "None.font.txt: cannot be read"},
        {"too many layers", "Image { Width = 1; Height = 1; " + [] {
             std::string layers;
             // One layer more than the 64 allowed, so the limit is tested at its edge.
             for (int i = 0; i < 65; ++i) layers += "Layer { } ";
             return layers;
         }() + "}",
         "an image has at most 64 layers"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszName);
        RecipePixels pixels;
        std::string error;
        // Not fatal, so the reason is still checked and the remaining cases still run. A case
        // passes only if the recipe is refused and for the expected reason; another rule tripping
        // first fails it.
        EXPECT_FALSE(Compose(c.recipe, pixels, error));
        EXPECT_NE(error.find(c.pszSays), std::string::npos) << error;
    }
}

}  // namespace
