/*
 * Start reads the process's processor clock and the steady clock, and HasRunOut measures fresh
 * readings against both, so calling Start again renews both limits.
 */
#include "Match/MatchWaitBound.h"

#include <cstdio>

void MatchWaitBound::Start(std::chrono::milliseconds limit)
{
    m_bStarted = true;
    m_limit = limit;
    m_processorStart = ProcessorTime();
    m_wallStart = std::chrono::steady_clock::now();
}

bool MatchWaitBound::HasRunOut() const
{
    // Before Start and after Stop the old readings are ignored.
    if (!m_bStarted) return false;
    // The limit converts to floating point here, so fractions of a millisecond count.
    if (ProcessorTime() - m_processorStart > m_limit) return true;
    return std::chrono::steady_clock::now() - m_wallStart > kWallFactor * m_limit;
}

std::string MatchWaitBound::Describe() const
{
    const auto seconds = [](std::chrono::milliseconds limit) {
        char text[32];
        // %g drops trailing zeros: 1500 ms gives "1.5", and its wall limit "7.5".
        std::snprintf(text, sizeof text, "%g", std::chrono::duration<double>(limit).count());
        return std::string(text);
    };
    return seconds(m_limit) + " s of processor time (" + seconds(kWallFactor * m_limit) + " s of wall time)";
}

// Every thread of the process: the game's workers count as the main loop does.
std::chrono::duration<double> MatchWaitBound::ProcessorTime()
{
    return std::chrono::duration<double>(static_cast<double>(std::clock()) / CLOCKS_PER_SEC);
}
