#pragma once
// Where mixed sound goes: float stereo frames at 48 kHz, handed over in the order they were mixed.
// Three outputs, named as QEL_AUDIO names them:
//   "sdl"        an SDL audio device (XAudioSdlOutput);
//   "null"       discards: headless runs and tests (what plays advances unmixed);
//   "wav:<file>" appends every frame to a 16-bit PCM WAV file on the host (XAudioWavOutput).
// Without QEL_AUDIO the device is used where a display or an audio device is present, the null
// output elsewhere.

#include "XBase/XString.h"

#include <cstdint>
#include <memory>

class XAudioOutput
{
public:
    static constexpr uint32_t kSampleRate = 48000;
    static constexpr uint32_t kChannels = 2;

    virtual ~XAudioOutput() = default;

    // uFrames interleaved left-right pairs.
    virtual void Write(const float* pFrames, uint32_t uFrames) = 0;
    // "sdl", "null" or "wav".
    virtual const char* GetKind() const = 0;
    // True when nothing written is ever heard or kept (the null output): the mixer then only
    // advances what plays.
    virtual bool Discards() const { return false; }

    // The output the text names. Null with the reason in failure when it cannot be opened (or the
    // text names none); the caller falls back to the null output.
    static std::unique_ptr<XAudioOutput> Open(const char* pszSpec, XString& failure);
    static std::unique_ptr<XAudioOutput> OpenNull();
    // QEL_AUDIO, or the default above.
    static XString GetDefaultSpec();
};
