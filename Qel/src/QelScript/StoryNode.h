#pragma once
// One node of a rule's expression: a number, the value of a name, a call, a word (the value of a
// word assignment), or an operator over its children. A sieve or a story function receives its
// call node and evaluates the arguments it needs through the reader.

#include <cstdint>
#include <vector>

class StoryAtom;

class StoryNode
{
public:
    // Node kinds, as the grammar file numbers them.
    enum Kind : uint8_t
    {
        kKind_Number = 0,
        kKind_Value = 1,  // the value of the atom's name, queried in the same evaluation
        kKind_Call = 2,   // the atom names the function or sieve; the children are the arguments
        kKind_Word = 3,
        kKind_Negate = 4,
        kKind_Add = 5,
        kKind_Subtract = 6,
        kKind_Multiply = 7,
        kKind_Divide = 8,
        kKind_Less = 9,
        kKind_LessEqual = 10,
        kKind_Greater = 11,
        kKind_GreaterEqual = 12,
        kKind_Equal = 13,
        kKind_NotEqual = 14,
        kKind_Count
    };

    StoryNode() = default;
    StoryNode(Kind eKind, const StoryAtom* pAtom, float fNumber) : m_Kind(eKind), m_fNumber(fNumber), m_pAtom(pAtom) {}

    Kind GetKind() const { return m_Kind; }
    const StoryAtom* GetAtom() const { return m_pAtom; }
    float GetNumber() const { return m_fNumber; }

    uint32_t GetCount() const { return static_cast<uint32_t>(m_Children.size()); }
    // Reports "Index < GetCount()" and answers null out of range.
    const StoryNode* GetChild(uint32_t Index) const;

    StoryNode& AddChild(StoryNode child);

    // The deepest path from this node down, counting the node itself.
    uint32_t GetDepth() const;

private:
    Kind m_Kind = kKind_Number;
    float m_fNumber = 0;
    const StoryAtom* m_pAtom = nullptr;
    std::vector<StoryNode> m_Children;
};
