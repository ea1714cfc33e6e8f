// Glyph sources of any bytes, as a modder's font reaches the content build. A source the font
// builder refuses says why; a font it makes has every glyph's cell inside its page's image, and
// the text resource drawing in it maps every character of the source to a glyph it can measure.
// Seeds: readable sources in corpus/GlyphSourceFuzzer and the shipped font (make-seeds).

#include "Content/ContentSourceFile.h"
#include "Content/FontContent.h"

#include "XRm/XTextDescriptor.h"

#include "XS/XGroup.h"
#include "XS/XPsShape.h"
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

void CheckFont(XPsMultiTexFont* pFont)
{
    for (uint32_t p = 0; p < pFont->GetPageCount(); ++p) {
        const XPsMultiTexFontPage* pPage = pFont->GetPage(p);
        for (uint32_t g = 0; g < pPage->GetCharacterMapCount(); ++g) {
            XFontRect rect{};
            QelFuzzRequire(pPage->GetGlyphRect(g, &rect), "every glyph has a cell");
            QelFuzzRequire(rect.u0 >= 0.0f && rect.u1 <= 1.0f && rect.v0 >= 0.0f && rect.v1 <= 1.0f,
                           "every cell lies inside its page");
        }
    }
    QelPtr<XPsShape> pShape = new XPsShape;
    pShape->SetShader(pFont);
    QelPtr<XGroup> pGroup = new XGroup;
    pGroup->AppendChild(pShape);
    QelPtr<XTextDescriptor> pText = new XTextDescriptor;
    pText->SetGraph(pGroup, pShape, pFont);
    pText->Load();
    pText->BuildUnicodeMap();
    for (const XTextDescriptor::UnicodeMapEntry& entry : pText->GetUnicodeMap()) {
        const uint16_t uGlyph = pText->MapCodePoint(entry.Unicode);
        const XPsMultiTexFontPage* pPage = pFont->GetPage(uGlyph >> 8);
        QelFuzzRequire(pPage && (uGlyph & 0xFF) < pPage->GetAdvanceCount(), "every character maps to a glyph");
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
        const ContentSourceTree tree(std::string_view(reinterpret_cast<const char*>(pData), nSize), "Fuzz.glyphs.txt");
        if (tree.Get()) {
            std::string error;
            QelPtr<XPsMultiTexFont> pFont = BuildGlyphFont(*tree.Get(), error);
            if (pFont) CheckFont(pFont);
            else QelFuzzRequire(!error.empty(), "a refused source says why");
        }
    }
    QelScript::ClearFailures();
    return 0;
}
