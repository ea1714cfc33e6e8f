/*
 * Turns a base clock into a movie time that follows a sound stream: a reading that sees the played
 * frames advance moves the shared origin, later readings count on from it by the base clock, and a
 * shared maximum keeps the result from falling.
 */
#include "media/XMovieSoundClock.h"

#include "media/XAudioUserStream.h"

#include <algorithm>

XMovieSoundClock::XMovieSoundClock(XMovieDecoder::Clock base, std::shared_ptr<const XAudioUserStream> pStream)
    : m_base(std::move(base)), m_pStream(std::move(pStream)), m_pState(std::make_shared<State>())
{
    m_nStartPlayed = m_pStream ? m_pStream->GetPlayedFrames() : 0;
    m_pState->nPlayed.store(m_nStartPlayed, std::memory_order_relaxed);
    m_pState->nOrigin.store(m_base ? int64_t{m_base()} : 0, std::memory_order_relaxed);
}

uint32_t XMovieSoundClock::operator()() const
{
    const int64_t nBase = m_base ? int64_t{m_base()} : 0;
    State& state = *m_pState;
    if (m_pStream) {
        const uint64_t nPlayed = m_pStream->GetPlayedFrames();
        uint64_t nSeen = state.nPlayed.load(std::memory_order_acquire);
        // The first caller to see the sound move re-anchors the time on what was heard.
        if (nPlayed > nSeen && state.nPlayed.compare_exchange_strong(nSeen, nPlayed, std::memory_order_acq_rel)) {
            // At 48000 Hz, 24000 frames since the start are 500 ms; with the base clock at 10700
            // the origin becomes 10200, so a reading 20 ms later gives 520.
            const uint64_t nHeardMs = (nPlayed - m_nStartPlayed) * 1000 / m_pStream->GetSampleRate();
            state.nOrigin.store(nBase - static_cast<int64_t>(nHeardMs), std::memory_order_release);
        }
    }
    const int64_t nTime = nBase - state.nOrigin.load(std::memory_order_acquire);
    const uint32_t uTime = nTime < 0 ? 0u : static_cast<uint32_t>(nTime);
    uint32_t uLast = state.uLast.load(std::memory_order_acquire);
    while (uTime > uLast && !state.uLast.compare_exchange_weak(uLast, uTime, std::memory_order_acq_rel)) {
    }
    return std::max(uTime, uLast);
}
