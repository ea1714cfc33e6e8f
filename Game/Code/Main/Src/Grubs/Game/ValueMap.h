#pragma once
// Value tables: each allowed value of a setting with the word data files store for it, the label
// and icon a front-end multi-state button shows for it, and its place in the order the button
// steps through. The scheme value mappings and the button value mappings own such tables;
// screens own tables of their own.
//
//   const ValueMap<uint8_t> turnTime(kTurnTimeEntries, "Gui.Common.Seconds");
//   turnTime.FindByName("45") == 45;  turnTime.FindWord(45) is "45";  turnTime.FindByValue(45) == 2
//
// Lookups by word compare exactly (case matters) and take the first match; lookups by value take
// the first entry with an equal value (floats compared exactly, texts byte for byte). Misses and
// entries out of range are reported and answer the type's zero value.

#include "XBase/QelAssert.h"
#include "XBase/StandardWrappers.h"

#include <cstdint>
#include <type_traits>
#include <vector>

// What a multi-state button needs of a table, whatever its value type.
class ValueMapBase
{
public:
    virtual ~ValueMapBase() = default;

    // A text-table key ("Gui.Leaderboards.Filter.All"), or an image name for buttons that show
    // icons; "" for an entry without a label and out of range (reported "Entry < m_Entries").
    virtual const char* GetLabel(uint32_t Entry) const = 0;
    // The icon number, 0 for none; 0xFF out of range (reported).
    virtual uint32_t GetIcon(uint32_t Entry) const = 0;
    // The word data files store; "" for an entry without a word and out of range (reported).
    virtual const char* GetWord(uint32_t Entry) const = 0;

    uint32_t GetNumEntries() const { return m_Entries; }
    // The text-table key through which labels are shown ("Gui.Common.Seconds"), or null.
    const char* GetUnits() const { return m_Units; }

protected:
    ValueMapBase(uint32_t uEntries, const char* pszUnits) : m_Entries(uEntries), m_Units(pszUnits) {}
    ValueMapBase(const ValueMapBase&) = default;
    ValueMapBase& operator=(const ValueMapBase&) = default;

    uint32_t m_Entries;
    const char* m_Units;
};

template <class T>
struct ValueMapEntry
{
    uint32_t Icon;
    const char* Label;
    const char* Word;
    T Value;
};

template <class T>
class ValueMap final : public ValueMapBase
{
public:
    // Copies the entries; their texts must outlive the table (they are literals).
    ValueMap(const ValueMapEntry<T>* pEntries, uint32_t uCount, const char* pszUnits = nullptr)
        : ValueMapBase(uCount, pszUnits), m_Table(pEntries, pEntries + uCount)
    {
    }
    template <size_t N>
    explicit ValueMap(const ValueMapEntry<T> (&entries)[N], const char* pszUnits = nullptr)
        : ValueMap(entries, static_cast<uint32_t>(N), pszUnits)
    {
    }

    const char* GetLabel(uint32_t Entry) const override { return IsEntry(Entry) ? m_Table[Entry].Label : ""; }
    uint32_t GetIcon(uint32_t Entry) const override { return IsEntry(Entry) ? m_Table[Entry].Icon : 0xFF; }
    const char* GetWord(uint32_t Entry) const override { return IsEntry(Entry) ? m_Table[Entry].Word : ""; }

    // The value of entry Entry; out of range, T's zero.
    T GetValue(uint32_t Entry) const { return IsEntry(Entry) ? m_Table[Entry].Value : T{}; }

    // The value stored under the word; a word no entry has is reported ("false") and gives T's zero.
    T FindByName(const char* pszWord) const
    {
        for (const ValueMapEntry<T>& entry : m_Table)
            if (SameText(entry.Word, pszWord)) return entry.Value;
        QELASSERT(false);
        return T{};
    }

    // The word of the value; a value no entry has is reported ("false") and gives null.
    const char* FindWord(T value) const
    {
        const uint32_t uEntry = IndexOf(value);
        if (uEntry < m_Entries) return m_Table[uEntry].Word;
        QELASSERT(false);
        return nullptr;
    }

    // The index of the entry with the value; a value no entry has is reported ("false") and
    // gives 0.
    uint32_t FindByValue(T value) const
    {
        const uint32_t uEntry = IndexOf(value);
        if (uEntry < m_Entries) return uEntry;
        QELASSERT(false);
        return 0;
    }

private:
    bool IsEntry(uint32_t Entry) const
    {
        QELASSERT(Entry < m_Entries);
        return Entry < m_Entries;
    }

    static bool SameText(const char* pszA, const char* pszB)
    {
        if (!pszA || !pszB) return pszA == pszB;
        return QelStrcmp(pszA, pszB) == 0;
    }

    static bool SameValue(const T& a, const T& b)
    {
        if constexpr (std::is_same_v<T, const char*>) {
            return SameText(a, b);
        } else {
            return a == b;
        }
    }

    // The first entry with the value; m_Entries when none has it.
    uint32_t IndexOf(const T& value) const
    {
        for (uint32_t i = 0; i < m_Entries; ++i)
            if (SameValue(m_Table[i].Value, value)) return i;
        return m_Entries;
    }

    std::vector<ValueMapEntry<T>> m_Table;
};
