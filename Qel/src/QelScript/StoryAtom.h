#pragma once
// One word of the rule grammar: its exact text (case matters), its type and its code in the
// lexicon that made it. A word that reads wholly as a finite decimal number is of the number type
// and keeps its value, so "5.0" and "5.000000" are two atoms of equal value.
//
// Atoms live in their lexicon's pool at fixed addresses until the pool goes, or until a state
// restore replaces the lexicon's run-time tail. In memory they are passed as const StoryAtom*
// (null is "no atom"); files and states hold codes.

#include "XBase/XString.h"

#include <cstdint>

class StoryAtom
{
public:
    // Atom types. Words are plain; numbers also carry their value.
    static constexpr uint8_t kType_Norm = 0;
    static constexpr uint8_t kType_Number = 1;

    // The longest text an atom may have, in bytes (the shortest is 1).
    static constexpr uint32_t kMaxLength = 1024;

    uint8_t GetType() const { return m_Type; }
    bool IsNumber() const { return m_Type == kType_Number; }
    uint32_t GetCode() const { return m_Code; }
    const char* GetText() const { return m_Text.CStr(); }
    uint32_t GetLength() const { return m_Text.GetLength(); }
    // The value of a number atom; 0 for a plain word.
    float GetValue() const { return m_Value; }

    // The one classifier of story words: true when the uLength bytes read wholly as a finite
    // decimal number (optional sign, digits, optional fraction and exponent, no locale), with the
    // value rounded to float. AddWords, AddNumber and the grammar compiler all ask it, so a number
    // written with "%f" and the same text added as words make the same atom.
    static bool ReadNumber(const char* pText, uint32_t uLength, float& fValue);

private:
    friend class StoryAtomPool;
    friend class StoryLexicon;

    StoryAtom() = default;

    XString m_Text;
    float m_Value = 0;
    uint32_t m_Code = 0;
    uint8_t m_Type = kType_Norm;
};
