#pragma once
// The text fuzz target's steps, shared with the test that replays its findings: the bytes,
// NUL-terminated, go through an instance of the small fixture font (with a shadow, two pages)
// the way player names and chat do: SetText, the widths, the three fitting operations, Scroll
// and AppendText. Every glyph must stay inside the placement caches and the sprite arrays.
//
// TextFuzzWorld makes what an instance needs: a manager with a one-layer script and the text
// pool; the caller starts the engine first.

#include "TextFixtureFont.h"

#include "XRm/SceneScript.h"
#include "XRm/XGraphicalResourceManager.h"
#include "XRm/XResourceInstancePool.h"
#include "XRm/XTextInstance.h"

#include "XS/XSpriteSets.h"

#include "XBase/XString.h"
#include "XBase/fuzz/FuzzSupport.h"

#include <cstddef>
#include <cstdint>
#include <string>

class TextFuzzWorld
{
public:
    TextFuzzWorld()
    {
        SceneScript::SetDiagnosticSink([](const char*) {});
        m_pManager = new XGraphicalResourceManager;
        SceneScript* pScript = new SceneScript(1280, 720);
        pScript->AddRef();
        pScript->Parse("Define Pass 'Main' Using Canvas None {'Text'}");
        m_pManager->SetSceneScript(pScript);
        pScript->Release();
        XResourceInstancePool<XTextInstance>::InitialiseInstancePool(2);
        m_pText = XRmTextFixture::MakeText(XRmTextFixture::SmallFont(), "Font", XTextDescriptor::kFlagShadow);
    }
    ~TextFuzzWorld()
    {
        m_pText = nullptr;
        XResourceInstancePool<XTextInstance>::InitialiseInstancePool(0);
        m_pManager = nullptr;
        SceneScript::SetDiagnosticSink(nullptr);
    }

    XTextDescriptor* GetText() const { return m_pText; }

private:
    QelPtr<XGraphicalResourceManager> m_pManager;
    QelPtr<XTextDescriptor> m_pText;
};

inline void CheckTextFuzzGlyphs(XTextInstance* pInstance)
{
    const uint32_t n = pInstance->GetGlyphCount();
    XVector2f position{};
    XVector2f size{};
    for (uint32_t i = 0; i < n; ++i)
        QelFuzzRequire(pInstance->GetGlyphRect(i, position, size) == S_OK, "a glyph lies outside the placement cache");
    QelFuzzRequire(pInstance->GetGlyphRect(n, position, size) == E_FAIL, "the cache holds more than the glyphs");
    const XMultiPageSpriteSet* pSet = pInstance->GetSpriteSet();
    const uint32_t s = pInstance->HasShadow() ? 2 * n : n;
    QelFuzzRequire(pSet->GetSpriteCount() == s && pSet->GetPositionCount() == s && pSet->GetSizeCount() == s,
                   "the sprite arrays do not match the glyphs");
}

inline void RunTextFuzzInput(XTextDescriptor* pText, const uint8_t* pData, size_t uSize)
{
    const std::string text(reinterpret_cast<const char*>(pData), uSize);
    const char* pszText = text.c_str();
    QelPtr<IXResourceInstance> pHeld;
    if (XFAILED(pText->CreateInstance(pHeld, "Main:Text", false)) || !pHeld) return;
    auto* pInstance = static_cast<XTextInstance*>(static_cast<IXResourceInstance*>(pHeld));

    pInstance->SetText(pszText);
    CheckTextFuzzGlyphs(pInstance);
    pInstance->GetTextWidth();
    pInstance->GetSubstringWidth(1, 3);
    pText->GetTextWidthUtf8(pszText, nullptr);
    pText->GetTextWidthUtf8(pszText, pszText + text.size() / 2);
    const uint32_t uChars = pText->GetFittingCharCountUtf8(pszText, 3.0f, 1.0f);
    const uint32_t uBytes = pText->GetFittingByteCountUtf8(pszText, 3.0f, 1.0f);
    QelFuzzRequire(uChars <= uBytes && uBytes <= std::strlen(pszText), "fitting counts beyond the text");
    char16_t* pWide = XString::UTF8ToWide(pszText);
    pText->GetFittingCharCount(pWide, 3.0f, 1.0f);
    pText->GetTextWidth(pWide, nullptr);
    pInstance->SetTextW(pWide);
    CheckTextFuzzGlyphs(pInstance);
    delete[] pWide;

    float fOffset = 0.0f;
    for (int i = 0; i < 3 && fOffset >= 0.0f; ++i) fOffset = pInstance->Scroll(fOffset * 40.0f, 2.0f);
    CheckTextFuzzGlyphs(pInstance);
    XVector3f pen{0.0f, 0.0f, 0.0f};
    pInstance->AppendText(pszText, pszText + text.size(), pen, {1.0f, 1.0f}, 0xFFFFFFFF);
    QelFuzzRequire(pInstance->GetSpriteSet()->GetSpriteCount() >= pInstance->GetGlyphCount(),
                   "appended glyphs outrun the sprites");
}
