#pragma once
// Reads the text of a render-pass script into a SceneScript's lists (SceneScript::Parse runs it).
//
// The scanner works on a position inside one NUL-terminated text and never steps past the NUL:
// a search that finds no target before the end fails the block. Integers are read as C's atoi
// reads them but held in 64 bits, so that no script can overflow a dimension unnoticed.

#include "XRm/SceneScript.h"

#include <cstdint>

// The names the text form writes: "Unknown" for codes outside the tables.
const char* SceneSurfaceFormatName(uint32_t uFormat);
const char* SceneSortModeName(SceneSortMode mode);

class SceneScriptParser
{
public:
    SceneScriptParser(SceneScript& script, const char* pszText) : m_Script(script), m_pszStart(pszText), m_p(pszText) {}

    // 0, or E_FAIL at the first error; the blocks completed before it stay in the script.
    // *pbStartedBlock is false when the text held something that starts no block.
    HRESULT Run(bool* pbStartedBlock);

private:
    HRESULT ParseSurface();
    HRESULT ParseCanvas();
    HRESULT ParsePass();
    HRESULT ParsePassAttributes(ScenePass& pass, int32_t iRefWidth, int32_t iRefHeight);
    HRESULT ParsePassBody(ScenePass& pass);
    HRESULT ParseCallFunction(ScenePass& pass);
    HRESULT ParseSort(SceneSortMode aSort[2]);
    HRESULT ParseSurfaceSize(const char* pszKeyword, const char* pszError, int32_t iReference, int16_t* piSize, XString* pText);
    HRESULT ParseCanvasSurface(int32_t* piSurface);

    void SkipSpace();
    bool MatchKeyword(const char* pszKeyword);
    bool ReadQuoted(XString* pText);
    bool ReadUntil(char c, XString* pWord);
    bool SkipTo(char c);
    int64_t ReadInteger();
    // false with the diagnostic given for a zero denominator or a result outside int32.
    bool ParseDimension(int32_t iReference, int32_t* piValue);
    bool ReadCode(uint32_t* puCode);

    // Gives the diagnostic with the line around the current position; always E_FAIL.
    HRESULT Fail(const XString& message);
    void ReportError(const char* pPosition) const;

    SceneScript& m_Script;
    const char* m_pszStart;
    const char* m_p;
};
