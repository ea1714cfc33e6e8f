#pragma once
// Two small questions of the platform layer's game side. Whether a gopher's request succeeded (the
// pump, the lobby and the screens' default event handling carry out their step only while it has
// not), and the reset of the match confab's and finder's status words once neither is engaged
// (the in-game menu, the score keeper and the match-search dialogs). Both are pure: the callers
// hand in the result and the words of the objects they hold.

#include "XBase/Result.h"

#include <cstdint>

namespace Platform {

// Bits 5 to 7 of a method's status word: the states in which it is engaged.
inline constexpr uint32_t kMethodEngagedBits = 0xE0;

// True only for kResult_Success: a request still pending or running has not succeeded.
bool IsGopherSucceeded(QelResult Result);
// An idle method's word with bits 0 and 5 set and bits 1 to 4 and 6 to 9 cleared; an engaged
// one's unchanged.
uint32_t ResetMethodStatus(uint32_t uStatus);
// The confab's word, then the finder's; a null word (no such object) is left alone.
void ResetMatchMethods(uint32_t* pConfabStatus, uint32_t* pFinderStatus);

}  // namespace Platform
