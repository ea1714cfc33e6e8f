#pragma once
// The pacing clock of a movie whose sound plays: the time is the sound's played position, so the
// picture keeps with what is heard however early or late the mixer takes its samples. Between two
// takes of the mixer, and once the sound has run dry or stalls (a movie longer than its track, an
// output that plays nothing), the base clock carries the time on from the last position heard.
// The time never runs backwards: when the sound falls behind, the clock holds until it catches up.
//
// Copies share one state, and every copy may be called from any thread (the decoding thread paces
// its frames with it while the main thread reads the elapsed time).

#include "media/XMovieDecoder.h"

#include <atomic>
#include <cstdint>
#include <memory>

class XAudioUserStream;

class XMovieSoundClock
{
public:
    // The clock starts at 0 with the stream's current played position.
    XMovieSoundClock(XMovieDecoder::Clock base, std::shared_ptr<const XAudioUserStream> pStream);

    uint32_t operator()() const;

private:
    struct State
    {
        std::atomic<uint64_t> nPlayed{0};
        // The base clock's reading at the movie's time 0, as the last heard position puts it.
        std::atomic<int64_t> nOrigin{0};
        std::atomic<uint32_t> uLast{0};
    };

    XMovieDecoder::Clock m_base;
    std::shared_ptr<const XAudioUserStream> m_pStream;
    uint64_t m_nStartPlayed = 0;
    std::shared_ptr<State> m_pState;
};
