/*
 * Reads typed values out of one parsed block by entry name and words each refusal with its place
 * in the source. Accept is the step that catches unknown and repeated names; the value readers
 * take the first entry Find meets, so a repeat goes unnoticed unless Accept runs. An absent entry
 * counts as success for them, which is why a mandatory one needs Require as well. A refused value
 * sets the error and leaves the caller's variable untouched, so defaults can be filled in
 * beforehand.
 */
#include "Content/ContentSourceBlock.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <sstream>

namespace {

using QelScript::Datum;

// Case counts: "Size" and "size" are two names.
bool NamedExactly(const Datum& entry, const char* pszName)
{
    return std::strcmp(entry.GetName().CStr(), pszName) == 0;
}

// from_chars takes no leading plus, so one is stepped over. It stops at the first character that
// does not fit, so "12px" fails on the end test, and it reads "inf" and "nan", which isfinite
// refuses.
bool ParseOneNumber(const std::string& text, double& rValue)
{
    const char* pBegin = text.data();
    const char* pEnd = pBegin + text.size();
    if (pBegin != pEnd && *pBegin == '+') ++pBegin;
    const auto result = std::from_chars(pBegin, pEnd, rValue);
    return result.ec == std::errc() && result.ptr == pEnd && std::isfinite(rValue);
}

// A stream drops trailing zeros: 0.0 and 1.5 give "0 to 1.5", where std::to_string would give
// "0.000000 to 1.500000".
std::string RangeText(double fLow, double fHigh)
{
    std::ostringstream text;
    text << fLow << " to " << fHigh;
    return text.str();
}

}  // namespace

// Commas and tabs separate like spaces, so "0, 1.5 -2" gives three numbers. An empty text succeeds
// with none, and after a failure rNumbers holds the numbers before the refused word.
bool ParseContentNumbers(const std::string& text, uint32_t uMax, std::vector<double>& rNumbers)
{
    rNumbers.clear();
    size_t nAt = 0;
    while (nAt < text.size()) {
        while (nAt < text.size() && (text[nAt] == ' ' || text[nAt] == '\t' || text[nAt] == ',')) ++nAt;
        if (nAt == text.size()) break;
        size_t nEnd = nAt;
        while (nEnd < text.size() && text[nEnd] != ' ' && text[nEnd] != '\t' && text[nEnd] != ',') ++nEnd;
        double fValue = 0.0;
        // The count is tested before the word is read: with uMax 3, "1 2 3 4" fails at the "4",
        // while separators after the "3" do no harm.
        if (rNumbers.size() == uMax || !ParseOneNumber(text.substr(nAt, nEnd - nAt), fValue)) return false;
        rNumbers.push_back(fValue);
        nAt = nEnd;
    }
    return true;
}

std::string ContentSourceWhere(const Datum& entry)
{
    const std::string source = entry.GetSource().CStr();
    return std::filesystem::path(source).filename().string() + "(" + std::to_string(entry.GetLine()) + ")";
}

// The block is kept by reference, so the tree that owns it must outlive this object.
ContentSourceBlock::ContentSourceBlock(const Datum& block, std::string what) : m_block(block), m_what(std::move(what))
{
}

bool ContentSourceBlock::Accept(std::initializer_list<const char*> singles, std::initializer_list<const char*> lists,
                                std::string& error) const
{
    for (uint32_t i = 0; i < m_block.GetCount(); ++i) {
        const Datum& entry = *m_block.GetAt(i);
        bool bList = false, bSingle = false;
        for (const char* pszName : lists) bList = bList || NamedExactly(entry, pszName);
        for (const char* pszName : singles) bSingle = bSingle || NamedExactly(entry, pszName);
        // A list name wins: a name given in both lists may repeat.
        if (bList) continue;
        if (!bSingle) {
            error = Fault(&entry, std::string("no entry is named ") + entry.GetName().CStr() + " here");
            return false;
        }
        // Only earlier entries are compared, so the fault names the line of the repeat: for A, B,
        // A it is found at i = 2 against j = 0.
        for (uint32_t j = 0; j < i; ++j)
            if (NamedExactly(*m_block.GetAt(j), entry.GetName().CStr())) {
                error = Fault(&entry, std::string(entry.GetName().CStr()) + " is given twice");
                return false;
            }
    }
    return true;
}

const Datum* ContentSourceBlock::Find(const char* pszName) const
{
    for (uint32_t i = 0; i < m_block.GetCount(); ++i)
        if (NamedExactly(*m_block.GetAt(i), pszName)) return m_block.GetAt(i);
    return nullptr;
}

std::vector<const Datum*> ContentSourceBlock::All(const char* pszName) const
{
    std::vector<const Datum*> entries;
    for (uint32_t i = 0; i < m_block.GetCount(); ++i)
        if (NamedExactly(*m_block.GetAt(i), pszName)) entries.push_back(m_block.GetAt(i));
    return entries;
}

bool ContentSourceBlock::Require(const char* pszName, std::string& error) const
{
    if (Has(pszName)) return true;
    // There is no entry to point at, so the fault carries the block's own line.
    error = Fault(nullptr, std::string("needs ") + pszName);
    return false;
}

bool ContentSourceBlock::Number(const char* pszName, double fLow, double fHigh, float& rValue, std::string& error) const
{
    const Datum* pEntry = Find(pszName);
    if (!pEntry) return true;
    double fValue = 0.0;
    // Both bounds are inclusive and are tested as double, before the value is rounded to float.
    if (!ParseOneNumber(pEntry->GetValue().CStr(), fValue) || fValue < fLow || fValue > fHigh) {
        error = Fault(pEntry, std::string(pszName) + " must be a number from " + RangeText(fLow, fHigh));
        return false;
    }
    rValue = static_cast<float>(fValue);
    return true;
}

bool ContentSourceBlock::Integer(const char* pszName, int64_t nLow, int64_t nHigh, int32_t& rValue,
                                 std::string& error) const
{
    const Datum* pEntry = Find(pszName);
    if (!pEntry) return true;
    double fValue = 0.0;
    // The text is read as a double, so "3.0" and "1e2" pass as 3 and 100, while "2.5" differs from
    // its floor and is refused.
    if (!ParseOneNumber(pEntry->GetValue().CStr(), fValue) || fValue != std::floor(fValue) ||
        fValue < static_cast<double>(nLow) || fValue > static_cast<double>(nHigh)) {
        error = Fault(pEntry, std::string(pszName) + " must be a whole number from " + std::to_string(nLow) + " to " +
                                  std::to_string(nHigh));
        return false;
    }
    // The caller's range must lie within int32_t, or this cast could meet a value it cannot hold.
    rValue = static_cast<int32_t>(fValue);
    return true;
}

// Goes through the signed reader, so the range is cut to 0 to 2147483647 and the fault names the
// cut range. An absent entry brings rValue back unchanged through the two casts.
bool ContentSourceBlock::Integer(const char* pszName, int64_t nLow, int64_t nHigh, uint32_t& rValue,
                                 std::string& error) const
{
    int32_t nValue = static_cast<int32_t>(rValue);
    if (nHigh > INT32_MAX) nHigh = INT32_MAX;
    if (!Integer(pszName, std::max<int64_t>(nLow, 0), nHigh, nValue, error)) return false;
    rValue = static_cast<uint32_t>(nValue);
    return true;
}

// Only the numbers 0 and 1 are taken; a word such as "true" is refused as no whole number.
bool ContentSourceBlock::Flag(const char* pszName, bool& rValue, std::string& error) const
{
    int32_t nValue = rValue ? 1 : 0;
    if (!Integer(pszName, 0, 1, nValue, error)) return false;
    rValue = nValue != 0;
    return true;
}

bool ContentSourceBlock::Vector(const char* pszName, uint32_t n, double fLow, double fHigh, float* pValues,
                                std::string& error) const
{
    const Datum* pEntry = Find(pszName);
    if (!pEntry) return true;
    std::vector<double> numbers;
    // ParseContentNumbers refuses more than n numbers but lets fewer through, hence the size test:
    // for n = 3, "1 2" parses and is still refused.
    bool bFits = ParseContentNumbers(pEntry->GetValue().CStr(), n, numbers) && numbers.size() == n;
    for (double f : numbers) bFits = bFits && f >= fLow && f <= fHigh;
    if (!bFits) {
        error = Fault(pEntry, std::string(pszName) + " must be " + std::to_string(n) + " numbers from " +
                                  RangeText(fLow, fHigh));
        return false;
    }
    // pValues needs room for n floats. It is written only once all of them fit, so a fault never
    // leaves a half-changed vector.
    for (uint32_t i = 0; i < n; ++i) pValues[i] = static_cast<float>(numbers[i]);
    return true;
}

bool ContentSourceBlock::Colour(const char* pszName, uint32_t& rArgb, std::string& error) const
{
    const Datum* pEntry = Find(pszName);
    if (!pEntry) return true;
    const std::string text = pEntry->GetValue().CStr();
    uint32_t uValue = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), uValue, 16);
    // from_chars would also take a shorter text, so the length is tested too: "80FF0000" gives
    // 0x80FF0000, "FF0000" is refused for its missing alpha.
    if (text.size() != 8 || result.ec != std::errc() || result.ptr != text.data() + text.size()) {
        error = Fault(pEntry, std::string(pszName) + " must be eight hex digits, AARRGGBB");
        return false;
    }
    rArgb = uValue;
    return true;
}

bool ContentSourceBlock::String(const char* pszName, size_t uMaxLength, std::string& rValue, std::string& error) const
{
    const Datum* pEntry = Find(pszName);
    if (!pEntry) return true;
    const std::string text = pEntry->GetValue().CStr();
    bool bPlain = text.size() <= uMaxLength;
    // The bytes are compared unsigned, so those from 0x80 up, as in UTF-8 text, pass. The length
    // limit counts bytes too, not letters.
    for (unsigned char c : text) bPlain = bPlain && c >= 0x20 && c != 0x7F;
    if (!bPlain) {
        error = Fault(pEntry, std::string(pszName) + " must be a text of at most " + std::to_string(uMaxLength) +
                                  " characters without control characters");
        return false;
    }
    rValue = text;
    return true;
}

bool ContentSourceBlock::Choice(const char* pszName, std::initializer_list<const char*> choices, uint32_t& rIndex,
                                std::string& error) const
{
    const Datum* pEntry = Find(pszName);
    if (!pEntry) return true;
    uint32_t uIndex = 0;
    std::string names;
    for (const char* pszChoice : choices) {
        if (std::strcmp(pEntry->GetValue().CStr(), pszChoice) == 0) {
            rIndex = uIndex;
            return true;
        }
        // Counts the choice and lists it for the fault in one step. For "add", "mul" and the value
        // "mul", the first miss raises uIndex to 1, which the match then returns.
        names += (uIndex++ ? ", " : "") + std::string(pszChoice);
    }
    error = Fault(pEntry, std::string(pszName) + " must be one of " + names);
    return false;
}

std::string ContentSourceBlock::Fault(const Datum* pEntry, const std::string& reason) const
{
    return ContentSourceWhere(pEntry ? *pEntry : m_block) + ": " + m_what + ": " + reason;
}
