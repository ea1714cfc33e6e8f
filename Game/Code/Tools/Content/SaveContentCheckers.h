#pragma once
// The content lint's checks of the save's shipped data: the initial save of a new gamer and the
// progress-lock criteria. Each loads its file as the game does and reports what the game would
// trip over.

// The initial save: one wrapping entry with "ClipData" and "MainData"; every required key reads
// through the save keys, and the template profile holds eight creatures of shipped classes, its
// customisation keys and a campaign list.
void CheckInitialSave(const char* pszName);

// The progress locks: every criterion a quest requires is defined, every built-in criterion the
// game completes or asks for is defined, and no requirements lead round in a circle.
void CheckProgressLocks(const char* pszName);
