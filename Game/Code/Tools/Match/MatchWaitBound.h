#pragma once
// The bound of one of the harness's waits for the game: the boot to the front end, a round coming
// into play, the game stopping. The loading and the fades on the way run on wall time, and a
// process on a loaded machine gets only a share of a core, so a bound on wall time alone failed
// correct runs: a sanitized match's start spends some 10 processor seconds, which took over a
// minute of wall time at a load of 55 on 13 cores. The bound runs out once the process has spent
// its limit in processor time since the wait began (the game busy without getting there: a loop)
// or five times its limit in wall time (the game not working at all: a blocked wait), so a hang
// still ends the run, and a correct run fails only on a machine giving it under a fifth of a core.

#include <chrono>
#include <ctime>
#include <string>

class MatchWaitBound
{
public:
    static constexpr int kWallFactor = 5;

    // Begins the wait now, with its limit of processor time.
    void Start(std::chrono::milliseconds limit);
    bool IsStarted() const { return m_bStarted; }
    void Stop() { m_bStarted = false; }
    // Whether a started wait has run out of either time.
    bool HasRunOut() const;
    // The bound as a report says it: "60 s of processor time (300 s of wall time)".
    std::string Describe() const;

private:
    static std::chrono::duration<double> ProcessorTime();

    bool m_bStarted = false;
    std::chrono::milliseconds m_limit{0};
    std::chrono::duration<double> m_processorStart{0.0};
    std::chrono::steady_clock::time_point m_wallStart;
};
