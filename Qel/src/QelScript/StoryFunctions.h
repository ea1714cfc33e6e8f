#pragma once
// The story functions every grammar knows:
//   min(a, b), max(a, b), abs(a), clamp(x, lo, hi) (x below lo gives lo, above hi gives hi),
//   if(c, a, b) (a when c is not 0, else b; only that branch is evaluated),
//   lerp(a, b, t) = a + (b - a) x t,
//   story(Name): the number after the last Name of the story (the name is not evaluated; fails
//   when there is none), has(Word): 1 when the story holds the word, else 0.
// A call with another argument count fails the query.

#include <cstdint>

class StoryGrammar;

// Registers each function whose name the grammar's lexicon holds (a name the lexicon lacks cannot
// be called by its rules); never adds atoms.
void RegisterStoryFunctions(StoryGrammar& Grammar);

// The argument count of a story function, or -1 for a name that is none; the compiler checks
// calls against it.
int32_t GetStoryFunctionArity(const char* pszName);
// Whether the function takes its argument as a bare name rather than a value (story, has).
bool IsStoryFunctionOnName(const char* pszName);
