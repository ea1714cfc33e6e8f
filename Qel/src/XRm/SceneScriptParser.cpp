/*
 * Turns the text of a render-pass script into surfaces, canvases, passes and layers by recursive
 * descent over one cursor, m_p, that moves forward through the NUL-terminated text. Parse hands
 * the text to Run, which picks a block parser by its leading keyword; the block parsers use the
 * scanning helpers and append finished definitions to the script. Surface and canvas names become
 * list indices as soon as they are read, so a definition must stand before its first use. Shadow
 * sources are kept by name and linked by Resolve after the text is read. A syntax error goes
 * through Fail, which reports the cursor's place, and E_FAIL travels back up to Parse.
 */
#include "XRm/SceneScriptParser.h"

#include "XBase/Logging.h"

#include <cstring>

namespace {

struct SceneFormatName
{
    const char* pszText;
    uint32_t uFormat;
};

// Image-format codes of the surfaces a script may ask for.
constexpr SceneFormatName kSceneSurfaceFormats[] = {
    {"RGB8", 0},   {"ARGB8", 1},   {"RGBF", 27},           {"RGBAF", 28},
    {"RGF", 31},   {"DEPTH24", 33}, {"DEPTH32", 34},       {"DEPTH24STENCIL8", 36},
};

// Indexed by SceneSortMode. ParseSort casts the index of a matching word straight to the enum, so
// the order here must stay that of the enum values.
constexpr const char* kSceneSortNames[] = {"State", "BackToFront", "FrontToBack", "Unsorted"};

// ReadInteger stops adding digits once the value reaches this, so a result stays below ten times
// the limit, about 1.1e13. Multiplied by a 16-bit reference size in ParseDimension that is at most
// about 3.6e17, which still fits int64_t.
constexpr int64_t kSceneIntegerLimit = int64_t(1) << 40;

// Narrower than the blanks ReadInteger accepts, which also include vertical tab and form feed.
bool IsSceneSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

}  // namespace

// The reverse of the lookup in ParseSurface. A code outside the table, such as the default 39 of a
// new surface, gives "Unknown", which ParseSurface does not accept as a format.
const char* SceneSurfaceFormatName(uint32_t uFormat)
{
    for (const SceneFormatName& row : kSceneSurfaceFormats)
        if (row.uFormat == uFormat) return row.pszText;
    return "Unknown";
}

const char* SceneSortModeName(SceneSortMode mode)
{
    // The enum's underlying type is unsigned, so the upper bound alone keeps the index inside the
    // table: 3 gives "Unsorted", 4 gives "Unknown".
    return mode <= kSceneSort_Unsorted ? kSceneSortNames[mode] : "Unknown";
}

HRESULT SceneScript::Parse(const char* pszText)
{
    if (!pszText) return E_POINTER;
    bool bStartedBlock = true;
    HRESULT hr = SceneScriptParser(*this, pszText).Run(&bStartedBlock);
    // Text that starts no definition ends here, without Resolve or the log entry. An error inside
    // a block goes on below, so the blocks completed before it are still resolved and logged.
    if (!bStartedBlock) return E_FAIL;
    const HRESULT hrResolve = Resolve();
    // Resolve's failure replaces the parser's result; its success leaves an earlier parse error
    // standing.
    if (XFAILED(hrResolve)) hr = hrResolve;
    XString text;
    WriteLogLine(XLogChannel::kEngine, XLogSeverity::kInfo, ToText(text).CStr());
    return hr;
}

HRESULT SceneScriptParser::Run(bool* pbStartedBlock)
{
    *pbStartedBlock = true;
    HRESULT hr = S_OK;
    // The block parsers end by skipping blanks. Blanks or comments after the last block are
    // therefore gone before this test, which then sees the terminator; otherwise the loop would
    // enter again and report a missing definition.
    while (*m_p != '\0') {
        SkipSpace();
        if (MatchKeyword("Define Surface "))
            hr = ParseSurface();
        else if (MatchKeyword("Define Canvas "))
            hr = ParseCanvas();
        else if (MatchKeyword("Define Pass "))
            hr = ParsePass();
        else {
            *pbStartedBlock = false;
            return Fail("Expected a surface/canvas/pass definition");
        }
        if (XFAILED(hr)) break;
    }
    return hr;
}

// ---------------------------------------------------------------------------------------------
// Scanning

void SceneScriptParser::SkipSpace()
{
    for (;;) {
        if (IsSceneSpace(*m_p)) {
            ++m_p;
        } else if (m_p[0] == '/' && m_p[1] == '/') {
            while (*m_p != '\0' && *m_p != '\n') ++m_p;
        } else if (m_p[0] == '/' && m_p[1] == '*') {
            // The end is searched from the comment's own slash, so "/*/" closes itself.
            const char* pEnd = std::strstr(m_p, "*/");
            // A block comment without an end swallows the rest of the text.
            m_p = pEnd ? pEnd + 2 : m_p + std::strlen(m_p);
        } else {
            return;
        }
    }
}

// Compares exactly, case included, and neither skips blanks nor asks for a word boundary. On a
// mismatch the cursor stays put, so callers can try alternatives in turn. A keyword written with a
// trailing space needs just that character: "Width" followed by a tab does not match "Width ".
bool SceneScriptParser::MatchKeyword(const char* pszKeyword)
{
    const size_t uLength = std::strlen(pszKeyword);
    if (std::strncmp(m_p, pszKeyword, uLength) != 0) return false;
    m_p += uLength;
    return true;
}

bool SceneScriptParser::ReadQuoted(XString* pText)
{
    SkipSpace();
    // The opening character must also close the string, so either kind of quote can hold the
    // other. There are no escapes.
    const char cQuote = *m_p;
    if (cQuote != '\'' && cQuote != '"') return false;
    const char* pEnd = std::strchr(m_p + 1, cQuote);
    if (!pEnd) return false;
    // The length leaves out both quotes: for 'Main' the closing quote is at offset 5, giving 5 - 0
    // - 1 = 4 characters. Until this line the caller's string is untouched, so a failed read keeps
    // its earlier value.
    pText->Assign(m_p + 1, static_cast<uint32_t>(pEnd - m_p - 1));
    m_p = pEnd + 1;
    // Blanks after the string are skipped too, so callers can test for the next keyword or bracket
    // at once.
    SkipSpace();
    return true;
}

bool SceneScriptParser::ReadUntil(char c, XString* pWord)
{
    const char* pEnd = std::strchr(m_p, c);
    if (!pEnd) return false;
    pWord->Assign(m_p, static_cast<uint32_t>(pEnd - m_p));
    // The cursor stops on the character itself and the caller steps over it, whereas SkipTo ends
    // one past it.
    m_p = pEnd;
    return true;
}

// Passes over whatever stands before the character without checking it, and searches the whole
// remaining text, not just the current line.
bool SceneScriptParser::SkipTo(char c)
{
    const char* pFound = std::strchr(m_p, c);
    if (!pFound) return false;
    m_p = pFound + 1;
    return true;
}

int64_t SceneScriptParser::ReadInteger()
{
    // atoi's reading, saturated well beyond int32 so that range checks see the overflow.
    const char* p = m_p;
    while (*p == ' ' || (*p >= '\t' && *p <= '\r')) ++p;
    bool bNegative = false;
    if (*p == '+' || *p == '-') bNegative = *p++ == '-';
    int64_t nValue = 0;
    // Later digits are still walked over but no longer counted: twenty nines read as
    // 9999999999999, far enough outside int32 for the callers' range checks or clamping to act on
    // it.
    for (; *p >= '0' && *p <= '9'; ++p)
        if (nValue < kSceneIntegerLimit) nValue = nValue * 10 + (*p - '0');
    // The position passes only the run of digits and minus signs that starts right here.
    m_p += std::strspn(m_p, "1234567890-");
    return bNegative ? -nValue : nValue;
}

// Reads a plain number, a percentage with the sign in front, or a fraction, the last two taken of
// iReference and truncated towards zero. With a reference of 1280, "%50" gives 640, "1/3" gives
// 426 and "1280" stays 1280. On failure the error is already reported and *piValue is not written.
bool SceneScriptParser::ParseDimension(int32_t iReference, int32_t* piValue)
{
    const bool bPercent = MatchKeyword("%");
    const int64_t nNumerator = ReadInteger();
    const bool bFraction = MatchKeyword("/");
    const int64_t nDenominator = bFraction ? ReadInteger() : 1;
    // This only emits a message. Parsing goes on and the fraction wins, so "%1/2" counts as 1/2.
    if (bPercent && bFraction)
        SceneScriptDiagnostic("You cannot have both a percentage sign and a numerator/denominator");
    int64_t nValue = nNumerator;
    if (bFraction) {
        // A missing denominator ends here as well, because ReadInteger gives 0 when it finds no
        // digits.
        if (nDenominator == 0) {
            Fail("Division by zero in dimension");
            return false;
        }
        nValue = nNumerator * iReference / nDenominator;
    } else if (bPercent) {
        nValue = nNumerator * iReference / 100;
    }
    if (nValue < INT32_MIN || nValue > INT32_MAX) {
        Fail("Dimension out of range");
        return false;
    }
    *piValue = static_cast<int32_t>(nValue);
    return true;
}

bool SceneScriptParser::ReadCode(uint32_t* puCode)
{
    XString text;
    if (!ReadQuoted(&text)) return false;
    uint32_t uCode = 0;
    // Packs up to four characters with the first in the lowest byte: 'ABCD' becomes 0x44434241. A
    // shorter code leaves the upper bytes 0, and characters after the fourth are ignored. The cast
    // to uint8_t keeps characters above 0x7F from sign-extending over the other bytes.
    for (uint32_t i = 0; i < 4 && i < text.GetLength(); ++i)
        uCode |= static_cast<uint32_t>(static_cast<uint8_t>(text.CStr()[i])) << (8 * i);
    *puCode = uCode;
    return true;
}

// ---------------------------------------------------------------------------------------------
// Surfaces and canvases

HRESULT SceneScriptParser::ParseSurfaceSize(const char* pszKeyword, const char* pszError, int32_t iReference,
                                            int16_t* piSize, XString* pText)
{
    if (!MatchKeyword(pszKeyword)) return Fail(pszError);
    SkipSpace();
    const char* pStart = m_p;
    int32_t iValue = 0;
    if (!ParseDimension(iReference, &iValue)) return E_FAIL;
    // ParseDimension only promises an int32, while sizes are stored in 16 bits, so this check must
    // come before the narrowing cast.
    if (iValue < INT16_MIN || iValue > INT16_MAX) return Fail("Dimension out of range");
    *piSize = static_cast<int16_t>(iValue);
    // The spelling is kept beside the computed number: "%50" of 1280 stores 640 as the size and
    // "%50" as the text. It has to be taken before the blanks are skipped, or they would become
    // part of it.
    pText->Assign(pStart, static_cast<uint32_t>(m_p - pStart));
    SkipSpace();
    return S_OK;
}

HRESULT SceneScriptParser::ParseSurface()
{
    // Held here until the definition is complete, so an early return frees it and the script never
    // sees a half-read surface.
    auto pSurface = std::make_unique<SceneSurfaceDef>();
    if (!ReadQuoted(&pSurface->name)) return Fail("Expected a surface name");
    // Canvases find their surfaces by name, so a name may be defined only once.
    if (m_Script.FindSurfaceIndex(pSurface->name.CStr()) >= 0) return Fail(pSurface->name + " defined twice");
    SkipSpace();
    if (!MatchKeyword("Format ")) return Fail("Expected 'Format'");
    XString format;
    if (!ReadQuoted(&format)) return Fail("Expected a format string");
    const SceneFormatName* pRow = nullptr;
    // Each row is bound by reference, so the pointer refers to the static table and stays valid
    // after the loop.
    for (const SceneFormatName& row : kSceneSurfaceFormats)
        if (format.Compare(row.pszText) == 0) pRow = &row;
    if (!pRow) return Fail(XString("Invalid surface format specified: ") + format);
    pSurface->format = pRow->uFormat;

    HRESULT hr = ParseSurfaceSize("Width ", "Expected Width", m_Script.GetScreenWidth(), &pSurface->width,
                                  &pSurface->widthText);
    if (XSUCCEEDED(hr))
        hr = ParseSurfaceSize("Height ", "Expected Height", m_Script.GetScreenHeight(), &pSurface->height,
                              &pSurface->heightText);
    if (XFAILED(hr)) return hr;

    XString value;
    // The three options may be left out but must come in this order. A MinFilter after MagFilter
    // stays unread here, and Run then rejects it as no definition.
    if (MatchKeyword("MinFilter")) {
        if (!ReadQuoted(&value)) return Fail("Expected a MinFilter string");
        // Any other word is accepted and leaves the default, Linear, in place. MagFilter and Clamp
        // treat unknown words the same way.
        if (value.Compare("Nearest") == 0) pSurface->minFilter = 1;
        if (value.Compare("Linear") == 0) pSurface->minFilter = 2;
    }
    SkipSpace();
    if (MatchKeyword("MagFilter")) {
        if (!ReadQuoted(&value)) return Fail("Expected a MagFilter string");
        if (value.Compare("Nearest") == 0) pSurface->magFilter = 1;
        if (value.Compare("Linear") == 0) pSurface->magFilter = 2;
    }
    SkipSpace();
    if (MatchKeyword("Clamp")) {
        if (!ReadQuoted(&value)) return Fail("Expected a Clamp string");
        if (value.Compare("True") == 0) pSurface->clamp = true;
        if (value.Compare("False") == 0) pSurface->clamp = false;
    }
    SkipSpace();
    // From here the script owns the surface.
    m_Script.AddSurface(pSurface.release());
    return S_OK;
}

HRESULT SceneScriptParser::ParseCanvasSurface(int32_t* piSurface)
{
    SkipSpace();
    // -1 marks an absent surface, so a canvas can be colour only or depth only.
    if (MatchKeyword("None")) {
        *piSurface = -1;
        return S_OK;
    }
    XString name;
    if (!ReadQuoted(&name)) return Fail("Expected surface name");
    *piSurface = m_Script.FindSurfaceIndex(name.CStr());
    if (*piSurface < 0) return Fail(XString("Surface ") + name + " not found");
    return S_OK;
}

HRESULT SceneScriptParser::ParseCanvas()
{
    auto pCanvas = std::make_unique<SceneCanvasDef>();
    if (!ReadQuoted(&pCanvas->name)) return Fail("Expected a canvas name");
    if (m_Script.FindCanvasIndex(pCanvas->name.CStr()) >= 0)
        return Fail(XString("Canvas defined twice: ") + pCanvas->name);
    SkipSpace();
    if (!MatchKeyword("Colour ")) return Fail("Expected 'Colour'");
    if (XFAILED(ParseCanvasSurface(&pCanvas->colourSurface))) return E_FAIL;
    // Needed after "None", since matching a keyword skips no blanks, whereas reading a quoted name
    // does.
    SkipSpace();
    // Belongs to the surface just read; the same word after the depth surface sets the other flag.
    if (MatchKeyword("NoResolve")) pCanvas->resolveColour = false;
    SkipSpace();
    if (!MatchKeyword("Depth ")) return Fail("Expected 'Depth'");
    if (XFAILED(ParseCanvasSurface(&pCanvas->depthSurface))) return E_FAIL;
    SkipSpace();
    if (MatchKeyword("NoResolve")) pCanvas->resolveDepth = false;
    SkipSpace();
    m_Script.AddCanvas(pCanvas.release());
    return S_OK;
}

// ---------------------------------------------------------------------------------------------
// Passes

HRESULT SceneScriptParser::ParsePass()
{
    auto pPass = std::make_unique<ScenePass>();
    XString name;
    // The name is optional. A pass without one keeps "UNDEFINED", which then also prefixes the
    // names of its layers.
    if (ReadQuoted(&name)) pPass->SetName(name);
    SkipSpace();
    if (MatchKeyword("Code")) {
        SkipSpace();
        uint32_t uCode = 0;
        if (ReadCode(&uCode)) pPass->SetCode(uCode);
    }
    if (!MatchKeyword("Using Canvas ")) return Fail("Expected 'Using Canvas'");
    int32_t iCanvas = -1;
    // With "None" the index stays -1 and the pass draws to the screen.
    if (!MatchKeyword("None")) {
        XString canvasName;
        ReadQuoted(&canvasName);
        iCanvas = m_Script.FindCanvasIndex(canvasName.CStr());
        if (iCanvas < 0) {
            XString message = XString("Invalid canvas specified: ") + canvasName + "\nAvailable canvases are:";
            for (uint32_t i = 0; i < m_Script.GetCanvasCount(); ++i)
                message = message + "\n" + m_Script.GetCanvas(i)->name;
            return Fail(message);
        }
    }
    SkipSpace();

    // A canvas with neither surface has no size of its own: the screen stands in (Resolve fails
    // such a canvas anyway).
    int32_t iRefWidth = m_Script.GetScreenWidth();
    int32_t iRefHeight = m_Script.GetScreenHeight();
    if (iCanvas >= 0) {
        const SceneCanvasDef* pCanvas = m_Script.GetCanvas(static_cast<uint32_t>(iCanvas));
        // The colour surface gives the reference size; the depth surface counts only when there is
        // no colour surface.
        const int32_t iSurface = pCanvas->colourSurface >= 0 ? pCanvas->colourSurface : pCanvas->depthSurface;
        if (iSurface >= 0) {
            const SceneSurfaceDef* pSurface = m_Script.GetSurface(static_cast<uint32_t>(iSurface));
            iRefWidth = pSurface->width;
            iRefHeight = pSurface->height;
        }
    }
    const float afViewport[4] = {0.0f, 0.0f, static_cast<float>(iRefWidth), static_cast<float>(iRefHeight)};
    const float afColour[4] = {};
    // Sets the starting state before the attributes are read: the viewport covers the whole target
    // and both clears are off. The flags must be passed as false because a new ScenePass has them
    // on.
    pPass->Configure(iCanvas, false, false, afColour, afViewport);
    pPass->SetShadowSourceName(XString());

    if (XFAILED(ParsePassAttributes(*pPass, iRefWidth, iRefHeight))) return E_FAIL;
    // ParsePassAttributes succeeds only with the cursor on the opening brace, so one step enters
    // the body.
    ++m_p;  // "{"
    // A failure here drops the pass, but layers that the body has already added stay with the
    // script.
    if (XFAILED(ParsePassBody(*pPass))) return E_FAIL;
    SkipSpace();
    m_Script.AddPass(pPass.release());
    return S_OK;
}

HRESULT SceneScriptParser::ParsePassAttributes(ScenePass& pass, int32_t iRefWidth, int32_t iRefHeight)
{
    // Attributes may come in any order and several can be taken in one round. Each branch leaves
    // the cursor at the next token, ready for the brace test. At the end of the text nothing
    // matches, so the loop ends with the syntax error rather than running on.
    while (*m_p != '{') {
        bool bConsumed = false;
        if (MatchKeyword("Viewport")) {
            bConsumed = true;
            int32_t aiViewport[4] = {};
            // x and width are measured against the target's width, y and height against its
            // height. On a 1280 by 720 target, "Viewport(0,0,%50,1/2)" gives 0, 0, 640, 360.
            const int32_t aiReference[4] = {iRefWidth, iRefHeight, iRefWidth, iRefHeight};
            if (!SkipTo('(')) return Fail("Expected '('");
            for (uint32_t i = 0; i < 4; ++i) {
                if (i > 0 && !SkipTo(',')) return Fail("Expected ','");
                if (!ParseDimension(aiReference[i], &aiViewport[i])) return E_FAIL;
            }
            SkipSpace();
            if (!MatchKeyword(")")) return Fail("Expected ')'");
            SkipSpace();
            pass.SetViewport(static_cast<float>(aiViewport[0]), static_cast<float>(aiViewport[1]),
                             static_cast<float>(aiViewport[2]), static_cast<float>(aiViewport[3]));
        }
        if (MatchKeyword("Clear Colour")) {
            bConsumed = true;
            float afColour[4] = {};
            if (!SkipTo('(')) return Fail("Expected '('");
            for (uint32_t i = 0; i < 4; ++i) {
                if (i > 0 && !SkipTo(',')) return Fail("Expected ','");
                int64_t nValue = ReadInteger();
                nValue = nValue < INT32_MIN ? INT32_MIN : nValue > INT32_MAX ? INT32_MAX : nValue;
                // Script values are on a scale of 255: 255 becomes 1.0 and 51 becomes 0.2. Larger
                // values are not cut to 1.0, so 510 becomes 2.0.
                afColour[i] = static_cast<float>(static_cast<double>(nValue) / 255.0);
            }
            SkipSpace();
            if (!MatchKeyword(")")) return Fail("Expected ) after Clear Colour");
            SkipSpace();
            pass.SetClearColour(afColour);
        }
        if (MatchKeyword("Clear Depth")) {
            bConsumed = true;
            pass.SetClearDepthFlag(true);
            SkipSpace();
        }
        if (MatchKeyword("Disabled")) {
            bConsumed = true;
            pass.SetEnabled(false);
            SkipSpace();
        }
        if (MatchKeyword("Shadow From ")) {
            bConsumed = true;
            XString source;
            // Only the name is stored, so the source pass may stand later in the text than the
            // pass that uses it.
            if (ReadQuoted(&source)) pass.SetShadowSourceName(source);
        }
        if (!bConsumed) return Fail("Syntax error reading pass description");
    }
    return S_OK;
}

// The caller has already consumed "Sort(". Blanks are skipped before each word but not trimmed
// after it, so "Sort(State, Unsorted)" is accepted, while a blank before the comma makes the first
// word "State " and fails the comparison.
HRESULT SceneScriptParser::ParseSort(SceneSortMode aSort[2])
{
    SkipSpace();
    XString first;
    if (!ReadUntil(',', &first)) return Fail("Comma expected after Sort command");
    ++m_p;
    SkipSpace();
    XString second;
    if (!ReadUntil(')', &second)) return Fail("Closing bracket expected after Sort command");
    ++m_p;
    SkipSpace();
    const XString* apWords[2] = {&first, &second};
    for (uint32_t i = 0; i < 2; ++i) {
        int32_t iMode = -1;
        for (uint32_t m = 0; m < 4; ++m)
            if (apWords[i]->Compare(kSceneSortNames[m]) == 0) iMode = static_cast<int32_t>(m);
        if (iMode < 0) return Fail("Unrecognised sorting method");
        aSort[i] = static_cast<SceneSortMode>(iMode);
    }
    return S_OK;
}

HRESULT SceneScriptParser::ParsePassBody(ScenePass& pass)
{
    // These three hold settings written before a layer. They apply to the next layer of the pass's
    // own and then return to their defaults: in "Disabled 'A' 'B'" only A is disabled.
    bool bEnabled = true;
    uint32_t uCode = 0;
    SceneSortMode aSort[2] = {kSceneSort_State, kSceneSort_BackToFront};
    // The "}" test comes before the skip: "{ }" is no empty body.
    while (*m_p != '}') {
        SkipSpace();
        if (MatchKeyword("Call Function ")) {
            if (XFAILED(ParseCallFunction(pass))) return E_FAIL;
            continue;
        }
        if (MatchKeyword("Shared ")) {
            XString name;
            if (!ReadQuoted(&name)) return Fail(XString("Error reading layer name in pass ") + pass.GetName());
            // The pass's own layers are named "pass:layer", so keeping the colon out of shared
            // names stops the two kinds from colliding.
            if (name.Find(':') >= 0) return Fail("A layer name must not contain a reference to another pass");
            // The first mention creates the layer; later ones, in this or another pass, refer to
            // the same index. Sort and code settings waiting at this point are neither applied nor
            // reset, and stay for the next layer of the pass's own.
            if (m_Script.FindLayerIndex(name.CStr()) < 0) {
                auto* pLayer = new SceneLayer;
                pLayer->SetName(name);
                // AddLayer appends, so the count before the call is the position the layer will
                // get. Taking it afterwards would be one too high.
                pLayer->SetIndex(static_cast<int32_t>(m_Script.GetLayerCount()));
                m_Script.AddLayer(pLayer);
            }
            pass.AddLayer(m_Script.FindLayerIndex(name.CStr()));
            if (!bEnabled) return Fail("You cannot specify a shared layer as being disabled");
            continue;
        }
        if (MatchKeyword("Sort(")) {
            if (XFAILED(ParseSort(aSort))) return E_FAIL;
            continue;
        }
        if (MatchKeyword("Disabled ")) {
            bEnabled = false;
            continue;
        }
        if (MatchKeyword("Code")) {
            SkipSpace();
            // If no quoted code follows, uCode keeps its value and the loop goes on from the same
            // place.
            ReadCode(&uCode);
            continue;
        }
        XString name;
        if (!ReadQuoted(&name)) return Fail(XString("Error reading layer name in pass ") + pass.GetName());
        // Layer "World" in pass "Main" becomes "Main:World", so different passes can reuse a short
        // name.
        const XString fullName = pass.GetName() + ":" + name;
        auto* pLayer = new SceneLayer;
        pLayer->SetName(fullName);
        pLayer->SetIndex(static_cast<int32_t>(m_Script.GetLayerCount()));
        pLayer->SetEnabled(bEnabled);
        pLayer->SetCode(uCode);
        pLayer->SetSort(aSort[0], aSort[1]);
        m_Script.AddLayer(pLayer);
        pass.AddLayer(m_Script.FindLayerIndex(fullName.CStr()));
        bEnabled = true;
        uCode = 0;
        aSort[0] = kSceneSort_State;
        aSort[1] = kSceneSort_BackToFront;
    }
    ++m_p;  // "}"
    return S_OK;
}

HRESULT SceneScriptParser::ParseCallFunction(ScenePass& pass)
{
    SkipSpace();
    XString name;
    ReadQuoted(&name);
    XString argument;
    // The argument is optional; without brackets the function gets an empty string.
    if (*m_p == '(') {
        ++m_p;
        ReadQuoted(&argument);
        if (*m_p == ')') ++m_p;
    }
    // The function is bound while parsing, so it must have been registered before Parse runs.
    const SceneCallbackFn function = m_Script.FindCallback(name);
    if (!function) return Fail(XString("Function ") + name + " has not been registered");
    // Before the pass's first layer there is nothing to bind to.
    if (pass.GetLayerCount() == 0)
        return Fail("You can only specify a callback AFTER a layer - create a dummy layer in necessary.");
    // Binds to the layer most recently listed in this pass. The count is known not to be 0 here,
    // so the unsigned subtraction cannot wrap. If that layer is shared, the callback joins the one
    // list that other passes naming the layer use too.
    SceneLayer* pLayer = m_Script.GetLayer(static_cast<uint32_t>(pass.GetLayer(pass.GetLayerCount() - 1)));
    if (pLayer) pLayer->AddCallback(function, argument, name);
    SkipSpace();
    return S_OK;
}

// ---------------------------------------------------------------------------------------------
// Errors

HRESULT SceneScriptParser::Fail(const XString& message)
{
    SceneScriptDiagnostic(message.CStr());
    ReportError(m_p);
    return E_FAIL;
}

void SceneScriptParser::ReportError(const char* pPosition) const
{
    const char* pLineStart = pPosition;
    while (pLineStart > m_pszStart && pLineStart[-1] != '\n') --pLineStart;
    const char* pLineEnd = pPosition;
    while (*pLineEnd != '\0' && *pLineEnd != '\n') ++pLineEnd;
    uint32_t uLine = 1;
    // Counts the line breaks before the start of the line, so the first line is number 1.
    for (const char* p = m_pszStart; p < pLineStart; ++p)
        if (*p == '\n') ++uLine;
    XString line;
    line.Format("Line %u after:", uLine);
    line.Append(pLineStart, static_cast<uint32_t>(pPosition - pLineStart));
    line.Append("*HERE*");
    line.Append(pPosition, static_cast<uint32_t>(pLineEnd - pPosition));
    SceneScriptDiagnostic(line.CStr());
}
