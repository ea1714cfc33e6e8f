/*
 * Gathers overlay text as a byte stream between draws and turns it into positioned text lines when
 * drawn. The Write methods only append to the shared buffer, so text and placing commands take
 * effect in the order they were written. DrawDebugText has FillScreenText parse that buffer,
 * applies the caller's action to the shape, then empties buffer and lines for the next round.
 * Until BuildDebugText has succeeded, text can still be written, but a draw discards it unseen.
 * The writing and parsing halves must agree on the command bytes defined below.
 */
#include "xsogl/XDebugText.h"
#include "xsogl/XOglNewContainer.h"

#include "XS/IXResourceManager.h"
#include "XS/XImage.h"
#include "XS/XOptimizeAttributesAction.h"
#include "XS/XRenderAttributes.h"
#include "XS/XScreenText.h"
#include "XS/XShape.h"
#include "XS/XTexFont.h"
#include "XS/XTextureMap.h"
#include "XS/XUpdateTransparencyAction.h"

#include "app/IXResourceManagers.h"

#include "XBase/QelmoImpl.h"
#include "XBase/StandardWrappers.h"
#include "XBase/XMemStorage.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

// The mark 0x40 is also the character '@', so it opens a command only directly after the lead NUL.
// A position command is 3 code bytes plus two 4-byte floats, 11 in all.
constexpr uint8_t kCommandLead = 0x00;
constexpr uint8_t kCommandMark = 0x40;
constexpr uint8_t kPositionCode = 0x40;
constexpr uint8_t kReturnCode = 0x3A;
constexpr uint32_t kPositionCommandBytes = 11;

// Adds the default flag while keeping flags already set; returning the argument lets the call nest
// inside AppendAttribute.
template <class T>
T* Shared(T* pAttribute)
{
    pAttribute->SetFlags(static_cast<uint8_t>(pAttribute->GetFlags() | XAttribute::kFlagDefault));
    return pAttribute;
}

// Assembles the value by shifts, so the stored byte order does not depend on the host: 00 00 80 3F
// gives 0x3F800000, which is 1.0f.
float ReadFloat(const uint8_t* p)
{
    uint32_t uBits = uint32_t{p[0]} | (uint32_t{p[1]} << 8) | (uint32_t{p[2]} << 16) | (uint32_t{p[3]} << 24);
    float f;
    std::memcpy(&f, &uBits, sizeof(f));
    return f;
}

// Does nothing when the class cannot be created or lacks IXAction. Attach takes over the reference
// from QueryInterface, so pHeld releases it on return.
void ApplyByClassId(const GUID& clsid, XContainer* pRoot)
{
    QelPtr<IXUnknown> pObject(Qelmo::Get()->CreateObject(clsid));
    IXAction* pAction = nullptr;
    if (pObject) pObject->QueryInterface(IID_IXAction, reinterpret_cast<void**>(&pAction));
    QelPtr<IXAction> pHeld;
    pHeld.Attach(pAction);
    if (pHeld) pHeld->Apply(pRoot);
}

}  // namespace

XDebugText::XDebugText() : m_pBuffer(XMemoryStream::Create())
{
    m_pBuffer->SetSize(2048);
    m_pBuffer->SetSize(0);
}

XDebugText::~XDebugText() = default;

HRESULT XDebugText::BuildDebugText(const char* pszFontImageName)
{
    m_pShape = NewContainer<XShape>(CLSID_XShape);
    m_pScreenText = NewContainer<XScreenText>(CLSID_XScreenText);
    m_pFont = NewContainer<XTexFont>(CLSID_XTexFont);
    if (!m_pShape || !m_pScreenText || !m_pFont || !pszFontImageName) return E_FAIL;

    IXResourceManager* pCache = nullptr;
    if (IXUnknown* pUnknown = Qelmo::Get()->GetInstance(CLSID_XResourceManager))
        pUnknown->QueryInterface(IID_IXResourceManager, reinterpret_cast<void**>(&pCache));
    QelPtr<IXResourceManager> pHeldCache;
    pHeldCache.Attach(pCache);
    XContainer* pFound = nullptr;
    if (!pHeldCache || XFAILED(pHeldCache->GetImage(pszFontImageName, &pFound)) || !pFound) return E_FAIL;
    // Holds the reference obtained from GetImage, so the plain pointer pImage stays valid until
    // the method returns.
    QelPtr<XContainer> pHeldImage;
    pHeldImage.Attach(pFound);
    auto* pImage = QelDynamicCast<XImage>(pFound);
    if (!pImage) return E_FAIL;

    QelPtr<XOglTextureMap> pStage = NewContainer<XOglTextureMap>(CLSID_XOglTextureMap);
    if (pStage) {
        pStage->SetTexture(pImage);
        pStage->SetBlend(kOglBlendModulate);
        if (m_pFont->GetTextureStageCount() > 0)
            m_pFont->SetTextureStage(0, pStage);
        else
            m_pFont->AppendTextureStage(pStage);
    }

    QelPtr<XDepthTest> pDepth = new XDepthTest;
    pDepth->SetCompareFunction(kCompareFunctionLess);
    pDepth->SetEnable(true);
    QelPtr<XLightingEnable> pLighting = new XLightingEnable;
    pLighting->SetEnable(false);
    QelPtr<XAlphaTest> pAlpha = new XAlphaTest;
    // Fragments with alpha of 0.05 or less are discarded, so the empty part of a glyph cell leaves
    // no trace.
    pAlpha->SetCompareFunction(kCompareFunctionGreater);
    pAlpha->SetRefValue(0.05f);
    pAlpha->SetEnable(true);
    QelPtr<XBlendModeGL> pBlend = new XBlendModeGL;
    pBlend->SetSourceFactor(kBlendFactorSrcAlpha);
    pBlend->SetDestFactor(kBlendFactorOneMinusSrcAlpha);
    QelPtr<XCullFace> pCull = new XCullFace;
    pCull->SetCullMode(kCullModeOff);
    m_pFont->AppendAttribute(Shared(static_cast<XDepthTest*>(pDepth)));
    m_pFont->AppendAttribute(Shared(static_cast<XLightingEnable*>(pLighting)));
    m_pFont->AppendAttribute(Shared(static_cast<XAlphaTest*>(pAlpha)));
    m_pFont->AppendAttribute(pBlend);
    m_pFont->AppendAttribute(Shared(static_cast<XCullFace*>(pCull)));

    BuildFontCells(m_pFont, pImage);
    m_pShape->SetName("Debug Text");
    m_pShape->SetGeometry(m_pScreenText);
    m_pShape->SetShader(m_pFont);
    // Both actions start from the shape, so its geometry and shader have to be attached by now.
    ApplyByClassId(CLSID_XUpdateTransparencyAction, m_pShape);
    ApplyByClassId(CLSID_XOptimizeAttributesAction, m_pShape);
    // Set last: a first build that failed on the way leaves it false, and DrawDebugText then skips
    // the shape.
    m_bBuilt = true;
    return S_OK;
}

// Cells are counted in whole steps, so rounding in the float steps never makes one cell too many.
void XDebugText::BuildFontCells(XTexFont* pFont, const XImage* pImage)
{
    const uint32_t uWidth = pImage->GetWidth();
    const uint32_t uHeight = pImage->GetHeight();
    const uint32_t uColumns = uWidth / kCellPixels;
    const uint32_t uRows = uHeight / kCellPixels;
    const uint32_t uCells = uColumns * uRows;
    XCoord2f* pCoords = pFont->EditCharCoords(uCells);
    XVector2f* pSizes = pFont->EditCharSizes(uCells);
    // An image under 16 pixels in either direction has no cells; leaving here also keeps a zero
    // width or height out of the divisions.
    if (uCells == 0) return;
    const float su = static_cast<float>(kCellPixels) / static_cast<float>(uWidth);
    const float sv = static_cast<float>(kCellPixels) / static_cast<float>(uHeight);
    for (uint32_t uRow = 0; uRow < uRows; ++uRow) {
        for (uint32_t uColumn = 0; uColumn < uColumns; ++uColumn) {
            const uint32_t i = uRow * uColumns + uColumn;
            // The coordinate is the cell's lower edge, with v growing upwards while rows count
            // from the top. In a 256 x 128 image su is 0.0625 and sv 0.125, so row 1, column 1 is
            // cell 17 at (0.0625, 0.75).
            pCoords[i] = {static_cast<float>(uColumn) * su, 1.0f - static_cast<float>(uRow + 1) * sv};
            pSizes[i] = {su, sv};
        }
    }
}

void XDebugText::Append(const void* pBytes, uint32_t uCount)
{
    m_pBuffer->Write(pBytes, uCount, nullptr);
}

void XDebugText::WriteDebugText(const char* pszFormat, ...)
{
    char szText[kMaxFormattedText];
    va_list args;
    va_start(args, pszFormat);
    const int nLength = std::vsnprintf(szText, sizeof(szText), pszFormat, args);
    va_end(args);
    if (nLength <= 0) return;
    // vsnprintf returns the untruncated length, so a 2000-character result is clamped to the 1023
    // characters really stored. The terminator is not appended, so the next call continues the
    // same line.
    Append(szText, static_cast<uint32_t>(std::min<int>(nLength, static_cast<int>(sizeof(szText)) - 1)));
}

void XDebugText::WriteDebugPosition(float x, float y)
{
    uint8_t command[kPositionCommandBytes] = {kCommandLead, kCommandMark, kPositionCode};
    uint32_t auBits[2];
    std::memcpy(&auBits[0], &x, 4);
    std::memcpy(&auBits[1], &y, 4);
    // Low byte first, as ReadFloat expects. These bytes may be 0x00 or 0x0A, so the parser has to
    // step over them whole.
    for (uint32_t i = 0; i < 4; ++i) {
        command[3 + i] = static_cast<uint8_t>(auBits[0] >> (8 * i));
        command[7 + i] = static_cast<uint8_t>(auBits[1] >> (8 * i));
    }
    Append(command, sizeof(command));
}

void XDebugText::WriteDebugReturn()
{
    const uint8_t command[3] = {kCommandLead, kCommandMark, kReturnCode};
    Append(command, sizeof(command));
}

void XDebugText::FillScreenText()
{
    if (!m_pScreenText) return;
    m_pScreenText->Clear();
    XStreamStats stats{};
    XStreamMapping mapping{};
    m_pBuffer->Stat(&stats);
    m_pBuffer->GetMapping(&mapping);
    const uint8_t* pData = mapping.pData;
    // Without mapped data the size counts as 0, and the loop makes one pass that adds nothing.
    const uint32_t uSize = pData ? stats.nSize : 0;

    XCoord2f position = m_Start;
    XCoord2f saved = m_Start;
    bool bPositioned = false;
    bool bLineHasText = false;
    uint32_t uSegment = 0;
    // Runs one step past the last byte so that text without a closing newline is still added.
    for (uint32_t i = 0; i <= uSize; ++i) {
        const bool bEnd = i == uSize;
        const uint8_t c = bEnd ? 0 : pData[i];
        if (bEnd || c == 0x00 || c == '\n') {
            if (i > uSegment)
                m_pScreenText->AddText(XString(reinterpret_cast<const char*>(pData + uSegment), i - uSegment), position,
                                       m_uLineSize, m_Colour);
            // Blank lines do not move the position. Text straight after a position command leaves
            // saved alone: with lines of 12 from (0, 0), "a", a placing at (100, 50), "b" and a
            // return put the next text at (0, 12), not (100, 62).
            if (bLineHasText) {
                position.y += static_cast<float>(m_uLineSize);
                if (!bPositioned) saved = position;
                bPositioned = false;
                bLineHasText = false;
            }
            uSegment = i + 1;
            if (bEnd || c != 0x00 || i + 1 >= uSize || pData[i + 1] != kCommandMark) continue;
            // A command follows its NUL: its rest must be there whole, else the text ends.
            const uint8_t code = i + 2 < uSize ? pData[i + 2] : 0;
            if (code == kPositionCode) {
                if (i + kPositionCommandBytes > uSize) break;
                position = {ReadFloat(pData + i + 3), ReadFloat(pData + i + 7)};
                bPositioned = true;
                // The loop's own increment supplies the eleventh byte, so scanning resumes just
                // behind the floats.
                i += kPositionCommandBytes - 1;
                uSegment = i + 1;
            } else if (code == kReturnCode) {
                position = saved;
                i += 2;
                uSegment = i + 1;
            } else if (i + 2 >= uSize) {
                // Only NUL and mark are left. With any other third byte the mark stays in the
                // text, so 00 40 41 starts a line "@A".
                break;
            }
            continue;
        }
        if (c != kCommandMark) bLineHasText = true;
    }
}

HRESULT XDebugText::DrawDebugText(IXAction* pDrawAction)
{
    FillScreenText();
    HRESULT hr = S_OK;
    if (m_bBuilt && pDrawAction) hr = pDrawAction->Apply(m_pShape);
    // Rewinding makes the next Append start at offset 0. This runs even when nothing was drawn or
    // the action failed, so old text never piles up.
    m_pBuffer->Seek(0, kSeekSet, nullptr);
    m_pBuffer->SetSize(0);
    if (m_pScreenText) m_pScreenText->Clear();
    return hr;
}
