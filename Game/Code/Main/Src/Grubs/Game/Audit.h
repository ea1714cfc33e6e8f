#pragma once
// The crash-audit log's word to the game: a process-wide flag it sets when the game must stop.
// The game flow reads it while a match ends and then requests the game's exit.

class Audit
{
public:
    static void RequestStop() { c_bStopRequested = true; }
    static bool IsStopRequested() { return c_bStopRequested; }
    // Forgets the request (tests).
    static void ClearStop() { c_bStopRequested = false; }

private:
    static inline bool c_bStopRequested = false;
};
