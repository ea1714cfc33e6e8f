#pragma once
// One playing (or playable) copy of an event of the description: its own volume, pitch, place,
// parameter values and chosen variation, and where its sound has got to. The event system owns
// every instance and advances them only in its update, so what an instance reports (playing,
// fading, ended) changes only there.
//
// Playback: the variation's sound plays from its start at 48 kHz times the pitch (linear
// interpolation between its frames). A looping event starts again at its end; an event with a
// key-off point plays the stretch before that point over and over until it is keyed off, then
// plays on to the end. Stop with a fade lowers the sound evenly to silence over the event's
// fade-out; StopNow ends it at once. A paused instance holds its place and is silent.

#include "media/XAudioProject.h"

#include "XMath/XVector3.h"

#include <cstdint>
#include <memory>
#include <vector>

class XAudioSound;

class XAudioEventInstance
{
public:
    enum class State : uint8_t
    {
        kIdle,
        kPlaying,
        kFading,
    };

    XAudioEventInstance(const XAudioEventDesc& event, uint32_t uEvent);

    const XAudioEventDesc& GetEvent() const { return *m_pEvent; }
    uint32_t GetEventIndex() const { return m_uEvent; }
    State GetState() const { return m_state; }
    // Where in its sound the instance plays, in the sound's frames.
    double GetCursor() const { return m_dCursor; }
    bool IsPlaying() const { return m_state != State::kIdle; }
    // Freed by the event system once it has ended.
    bool IsOneShot() const { return m_bOneShot; }
    void MarkOneShot() { m_bOneShot = true; }

    bool IsPaused() const { return m_bPaused; }
    void SetPaused(bool bPaused) { m_bPaused = bPaused; }
    float GetVolume() const { return m_fVolume; }
    // Clamped to 0-1; a value that is no number leaves the volume as it is.
    void SetVolume(float fVolume);
    float GetPitch() const { return m_fPitch; }
    // Clamped to the description's pitch range.
    void SetPitch(float fPitch);
    const XVector3f& GetPosition() const { return m_position; }
    void SetPosition(const XVector3f& position) { m_position = position; }

    // Parameters by their index in the event; values are clamped into the parameter's range.
    uint32_t GetParameterCount() const { return static_cast<uint32_t>(m_parameters.size()); }
    int32_t FindParameter(const char* pszName) const;
    bool SetParameter(int32_t nIndex, float fValue);
    bool GetParameter(int32_t nIndex, float& fValue) const;

    // The variation the "MultiSelect" parameter picks: its value truncated, within the sounds.
    uint32_t GetSelectedVariation() const;
    uint32_t GetVariation() const { return m_uVariation; }

    // Starts the variation from the beginning (a null sound plays silence: a one-shot then ends at
    // the next update).
    void Start(uint32_t uVariation, std::shared_ptr<const XAudioSound> pSound);
    void Stop();
    void StopWithFade();
    // False when the event has no key-off point.
    bool KeyOff();

    // The length of what plays in ms at the current pitch: -1 for an endless event, 0 when there
    // is no sound.
    int32_t GetLengthMs() const;

    // Adds uFrames stereo frames into pOut with the two channel gains, and advances.
    void Mix(float* pOut, uint32_t uFrames, float fLeftGain, float fRightGain);
    // Advances over uFrames exactly as Mix does, without reading a sample: for an output that
    // hears nothing.
    void Advance(uint32_t uFrames);

private:
    // Mix (kHeard) or Advance: one walk of the cursor, so that the two cannot drift apart.
    template <bool kHeard>
    void Play(float* pOut, uint32_t uFrames, float fLeftGain, float fRightGain);

    const XAudioEventDesc* m_pEvent;
    uint32_t m_uEvent;
    State m_state = State::kIdle;
    bool m_bPaused = false;
    bool m_bKeyedOff = false;
    bool m_bOneShot = false;
    float m_fVolume;
    float m_fPitch;
    XVector3f m_position = {0.0f, 0.0f, 0.0f};
    std::vector<float> m_parameters;
    uint32_t m_uVariation = 0;
    std::shared_ptr<const XAudioSound> m_pSound;
    double m_dCursor = 0.0;
    uint32_t m_uFadeFrames = 0;
    uint32_t m_uFadeLeft = 0;
};
