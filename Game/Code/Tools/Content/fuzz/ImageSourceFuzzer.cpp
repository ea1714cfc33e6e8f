// Image recipes of any bytes, as a modder's texture reaches the content build. A recipe the reader
// refuses says why; one it draws gives every pixel of its size, the same pixels a second time,
// and an image that lays its rows and mip chain out whole. Recipes above 128 x 128 pixels are
// passed over, to keep each input quick; the reader's own bounds are held by the tests. Text
// layers find the font source "Label.font.txt" written beside the recipe.
// Seeds: readable recipes in corpus/ImageSourceFuzzer and the shipped recipes (make-seeds).

#include "Content/ContentSourceFile.h"
#include "Content/ImageContent.h"
#include "Content/ImageRecipe.h"

#include "XS/XImage.h"

#include "QelScript/QelScript.h"
#include "QelScript/Utils.h"
#include "QelStartup/RegisterAllClasses.h"
#include "XBase/QelEngine.h"
#include "XBase/fuzz/FuzzSupport.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

namespace {

std::filesystem::path g_imageFolder;

bool IsSmall(const QelScript::Datum& recipe)
{
    uint32_t uWidth = 0, uHeight = 0;
    QelScript::ToNumber("Width", &recipe, uWidth);
    QelScript::ToNumber("Height", &recipe, uHeight);
    return uWidth <= 128 && uHeight <= 128;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    QelFuzzSilenceChecks();
    RegisterAllUnits();
    RegisterAllClasses();
    QelEngineStart();
    g_imageFolder = QelFuzzScratchFolder("ImageSourceFuzzer");
    std::ofstream(g_imageFolder / "Label.font.txt") << "Font { Face = \"DejaVuSans\"; Size = 10; Ranges = \"32-126\"; }";
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    {
        const ContentSourceTree tree(std::string_view(reinterpret_cast<const char*>(pData), nSize), "Fuzz.image.txt");
        if (tree.Get() && IsSmall(*tree.Get())) {
            RecipePixels first, second;
            std::string error;
            if (ComposeImageRecipe(*tree.Get(), {g_imageFolder, nullptr, 0}, first, error)) {
                QelFuzzRequire(first.rgba.size() == size_t{first.uWidth} * first.uHeight * 4, "a pixel for every place");
                QelFuzzRequire(ComposeImageRecipe(*tree.Get(), {g_imageFolder, nullptr, 0}, second, error) && second.rgba == first.rgba,
                               "the same recipe draws the same pixels");
                QelFuzzRequire(ImageOfPixels(first) != nullptr, "the image lays out");
            } else {
                QelFuzzRequire(!error.empty(), "a refused recipe says why");
            }
        }
    }
    QelScript::ClearFailures();
    return 0;
}
