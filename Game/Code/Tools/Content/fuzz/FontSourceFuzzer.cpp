// Font sources of any bytes, as a modder's font reaches the content build. A source the reader
// refuses says why; one it accepts rasterises into a sheet whose cells are all of one size, with
// '?' first where the face has it, and into pages every glyph's cell lies inside of. Sizes above
// 32 pixels and more than 256 code points are passed over to keep each input quick; the reader's
// own bounds are held by the tests.
// Seeds: readable sources in corpus/FontSourceFuzzer and the shipped ones (make-seeds).

#include "Content/ContentSourceFile.h"
#include "Content/FontRaster.h"
#include "Content/GlyphPages.h"

#include "XS/XPsTexFont.h"

#include "QelScript/QelScript.h"
#include "QelStartup/RegisterAllClasses.h"
#include "XBase/QelEngine.h"
#include "XBase/fuzz/FuzzSupport.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace {

bool IsSmall(const FontSource& font)
{
    uint32_t uCodes = 0;
    for (const auto& [uFirst, uLast] : font.ranges) uCodes += uLast - uFirst + 1;
    return font.uSize <= 32 && uCodes <= 256;
}

void CheckSheet(const GlyphSheet& sheet)
{
    for (const GlyphCell& glyph : sheet.glyphs)
        QelFuzzRequire(glyph.pixels.size() == size_t{sheet.uCellWidth} * sheet.uCellHeight, "every cell of the sheet's size");
    std::string error;
    QelPtr<XPsMultiTexFont> pFont = BuildGlyphPages(sheet, error);
    QelFuzzRequire(pFont != nullptr, "a rasterised sheet makes pages");
    for (uint32_t p = 0; pFont && p < pFont->GetPageCount(); ++p) {
        const XPsMultiTexFontPage* pPage = pFont->GetPage(p);
        for (uint32_t g = 0; g < pPage->GetCharacterMapCount(); ++g) {
            // The page stores each cell's corner and size; the rectangle's far edges come out of a
            // float subtraction, so a cell on the page's edge may land a rounding step beyond it.
            constexpr float kRounding = 1e-6f;
            XFontRect rect{};
            QelFuzzRequire(pPage->GetGlyphRect(g, &rect) && rect.u0 >= -kRounding && rect.u1 <= 1.0f + kRounding &&
                               rect.v0 >= -kRounding && rect.v1 <= 1.0f + kRounding,
                           "every cell lies inside its page");
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    QelFuzzSilenceChecks();
    RegisterAllUnits();
    RegisterAllClasses();
    QelEngineStart();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    {
        const ContentSourceTree tree(std::string_view(reinterpret_cast<const char*>(pData), nSize), "Fuzz.font.txt");
        FontSource font;
        std::string error;
        if (tree.Get()) {
            if (!ReadFontSource(*tree.Get(), font, error)) {
                QelFuzzRequire(!error.empty(), "a refused source says why");
            } else if (IsSmall(font)) {
                GlyphSheet sheet;
                if (RasteriseFont(font, sheet, error))
                    CheckSheet(sheet);
                else
                    QelFuzzRequire(!error.empty(), "a face that draws nothing says why");
            }
        }
    }
    QelScript::ClearFailures();
    return 0;
}
