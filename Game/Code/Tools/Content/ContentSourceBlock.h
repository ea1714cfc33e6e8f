#pragma once
// One block of a readable content source (an image recipe, a mesh description, a font source),
// read entry by entry. The block says which names it knows: each single entry at most once, each
// list entry any number of times; any other name is refused. Every fault names the source file,
// the line and the block: "<file>(<line>): <block>: <reason>".
//
// Values are read strictly: a number is the whole text of the entry, within its range; a vector
// is a text of n numbers separated by spaces ("0 1.5 -2"); a colour is eight hex digits AARRGGBB.
// An entry that is absent leaves the caller's value as it is.

#include "QelScript/Datum.h"

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

class ContentSourceBlock
{
public:
    // What names the block in faults ("layer 3", "part Body").
    ContentSourceBlock(const QelScript::Datum& block, std::string what);

    const QelScript::Datum& Get() const { return m_block; }
    const std::string& What() const { return m_what; }

    // False with the first entry whose name is neither a single nor a list name, or a single given
    // twice. Names are compared exactly.
    bool Accept(std::initializer_list<const char*> singles, std::initializer_list<const char*> lists,
                std::string& error) const;

    // The entry of that name, or null.
    const QelScript::Datum* Find(const char* pszName) const;
    bool Has(const char* pszName) const { return Find(pszName) != nullptr; }
    // The entries of that name, in source order.
    std::vector<const QelScript::Datum*> All(const char* pszName) const;

    // False with a fault when the entry is absent.
    bool Require(const char* pszName, std::string& error) const;
    bool Number(const char* pszName, double fLow, double fHigh, float& rValue, std::string& error) const;
    bool Integer(const char* pszName, int64_t nLow, int64_t nHigh, int32_t& rValue, std::string& error) const;
    bool Integer(const char* pszName, int64_t nLow, int64_t nHigh, uint32_t& rValue, std::string& error) const;
    bool Flag(const char* pszName, bool& rValue, std::string& error) const;
    // n numbers, each within the range.
    bool Vector(const char* pszName, uint32_t n, double fLow, double fHigh, float* pValues, std::string& error) const;
    bool Colour(const char* pszName, uint32_t& rArgb, std::string& error) const;
    // At most uMaxLength bytes, no control characters.
    bool String(const char* pszName, size_t uMaxLength, std::string& rValue, std::string& error) const;
    // The index of the entry's value among the choices.
    bool Choice(const char* pszName, std::initializer_list<const char*> choices, uint32_t& rIndex,
                std::string& error) const;

    // "<file>(<line>): <block>: <reason>" for the entry (the block's own line for null).
    std::string Fault(const QelScript::Datum* pEntry, const std::string& reason) const;

private:
    const QelScript::Datum& m_block;
    std::string m_what;
};

// The numbers of a text separated by spaces; false when a word is no number or there are more
// than uMax of them.
bool ParseContentNumbers(const std::string& text, uint32_t uMax, std::vector<double>& rNumbers);
// The "file(line)" of an entry.
std::string ContentSourceWhere(const QelScript::Datum& entry);
