#pragma once
// A sieve takes over the evaluation of calls to one name while it is listed with a story reader:
// a gadget that caps what a rule hands out, for one. The reader asks listed sieves before the
// grammar's story functions.

#include "XBase/QelTypes.h"

class StoryAtom;
class StoryNode;
class StoryReader;

class StorySieve
{
public:
    StorySieve() = default;
    virtual ~StorySieve() = default;

    StorySieve(const StorySieve&) = delete;
    StorySieve& operator=(const StorySieve&) = delete;

    const StoryAtom* GetAtom() const { return m_Atom; }
    // The atom of the name the sieve answers for. Setting a different atom once one is set is
    // reported ("(m_Atom == 0) || (m_Atom == Atom)") and keeps the first.
    void SetAtom(const StoryAtom* Atom);

    // Evaluates a call node with the sieve's atom: its children through Reader.Evaluate, the
    // result into Out. Answers 0 or a failure, which fails the query.
    virtual HRESULT Filter(StoryReader& Reader, const StoryNode* Node, float& Out) = 0;

private:
    const StoryAtom* m_Atom = nullptr;
};
