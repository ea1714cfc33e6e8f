#include "media/XAudioEventInstance.h"

#include "media/XAudioOutput.h"
#include "media/XAudioSound.h"

#include "XBase/StandardWrappers.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr float kAudioSampleScale = 1.0f / 32768.0f;

// The steps of dStep a cursor takes, at most uMost, while it is below dEnd and every sum stays
// below the next power of two above it: there each sum rounds to a multiple of the same spacing,
// so each step adds dStep rounded to that spacing, and the cursor after n steps is exactly
// dCursor + n times that amount. None where a sum could round otherwise: at 0, or when dStep
// lies halfway between two multiples (that tie rounds to even, by the cursor's last bit).
uint32_t AudioCursorRun(double& dCursor, double dStep, double dEnd, uint32_t uMost)
{
    if (!(dCursor > 0.0) || !(dStep > 0.0)) return 0;
    int nExponent = 0;
    std::frexp(dCursor, &nExponent);
    const double dTop = std::ldexp(1.0, nExponent);
    const double dSpacing = std::ldexp(1.0, nExponent - std::numeric_limits<double>::digits);
    const double dUnits = dStep / dSpacing;
    const double dWhole = std::floor(dUnits);
    const double dFraction = dUnits - dWhole;
    if (dFraction == 0.5) return 0;
    const double dAdd = (dFraction > 0.5 ? dWhole + 1.0 : dWhole) * dSpacing;
    // n steps hold while the cursor after the last is below dTop and the one before it below
    // dEnd; both only fail from some n on, and each sum below dTop is exact.
    const auto holds = [&](uint32_t n) {
        return n == 0 || (dCursor + double(n) * dAdd < dTop && dCursor + double(n - 1) * dAdd < dEnd);
    };
    uint32_t uLow = 0, uHigh = uMost;
    while (uLow < uHigh) {
        const uint32_t uMid = uHigh - (uHigh - uLow) / 2;
        if (holds(uMid))
            uLow = uMid;
        else
            uHigh = uMid - 1;
    }
    dCursor += double(uLow) * dAdd;
    return uLow;
}

// Adds dStep to the cursor once a frame, at most uMost times, while it is below dEnd, and
// answers the frames stepped: the same sums as one addition a frame, in runs where they allow.
uint32_t AudioStepCursor(double& dCursor, double dStep, double dEnd, uint32_t uMost)
{
    uint32_t uStepped = 0;
    while (uStepped < uMost && dCursor < dEnd) {
        const uint32_t uRun = AudioCursorRun(dCursor, dStep, dEnd, uMost - uStepped);
        if (uRun != 0) {
            uStepped += uRun;
            continue;
        }
        dCursor += dStep;
        ++uStepped;
    }
    return uStepped;
}

}  // namespace

XAudioEventInstance::XAudioEventInstance(const XAudioEventDesc& event, uint32_t uEvent)
    : m_pEvent(&event), m_uEvent(uEvent), m_fVolume(event.fVolume), m_fPitch(event.fPitch)
{
    m_parameters.reserve(event.parameters.size());
    for (const XAudioParameterDesc& parameter : event.parameters) m_parameters.push_back(parameter.fMin);
}

void XAudioEventInstance::SetVolume(float fVolume)
{
    if (fVolume == fVolume) m_fVolume = std::clamp(fVolume, 0.0f, 1.0f);
}

void XAudioEventInstance::SetPitch(float fPitch)
{
    if (fPitch == fPitch) m_fPitch = std::clamp(fPitch, XAudioProject::kMinPitch, XAudioProject::kMaxPitch);
}

int32_t XAudioEventInstance::FindParameter(const char* pszName) const
{
    if (!pszName) return -1;
    for (size_t n = 0; n < m_pEvent->parameters.size(); ++n)
        if (QelStrcmp(m_pEvent->parameters[n].name.CStr(), pszName) == 0) return static_cast<int32_t>(n);
    return -1;
}

bool XAudioEventInstance::SetParameter(int32_t nIndex, float fValue)
{
    if (nIndex < 0 || static_cast<size_t>(nIndex) >= m_parameters.size() || fValue != fValue) return false;
    const XAudioParameterDesc& parameter = m_pEvent->parameters[nIndex];
    m_parameters[nIndex] = std::clamp(fValue, parameter.fMin, parameter.fMax);
    return true;
}

bool XAudioEventInstance::GetParameter(int32_t nIndex, float& fValue) const
{
    if (nIndex < 0 || static_cast<size_t>(nIndex) >= m_parameters.size()) return false;
    fValue = m_parameters[nIndex];
    return true;
}

uint32_t XAudioEventInstance::GetSelectedVariation() const
{
    const size_t nSounds = m_pEvent->sounds.size();
    if (m_pEvent->nMultiSelect < 0 || nSounds == 0) return 0;
    const float fValue = std::max(m_parameters[m_pEvent->nMultiSelect], 0.0f);
    return static_cast<uint32_t>(std::min<float>(std::trunc(fValue), static_cast<float>(nSounds - 1)));
}

void XAudioEventInstance::Start(uint32_t uVariation, std::shared_ptr<const XAudioSound> pSound)
{
    m_uVariation = uVariation;
    m_pSound = std::move(pSound);
    m_state = State::kPlaying;
    m_bKeyedOff = false;
    m_dCursor = 0.0;
    m_uFadeFrames = 0;
    m_uFadeLeft = 0;
}

void XAudioEventInstance::Stop()
{
    m_state = State::kIdle;
}

void XAudioEventInstance::StopWithFade()
{
    if (m_state != State::kPlaying) return;
    m_uFadeFrames = m_pEvent->uFadeOutMs * (XAudioOutput::kSampleRate / 1000);
    if (m_uFadeFrames == 0) {
        m_state = State::kIdle;
        return;
    }
    m_uFadeLeft = m_uFadeFrames;
    m_state = State::kFading;
}

bool XAudioEventInstance::KeyOff()
{
    if (m_pEvent->nKeyOffMs < 0) return false;
    m_bKeyedOff = true;
    return true;
}

int32_t XAudioEventInstance::GetLengthMs() const
{
    if (m_pEvent->bEndless) return -1;
    if (!m_pSound || m_pSound->GetSampleRate() == 0) return 0;
    const double dMs = double(m_pSound->GetFrames()) * 1000.0 / m_pSound->GetSampleRate() / m_fPitch;
    return static_cast<int32_t>(std::min(dMs, 2147483647.0));
}

void XAudioEventInstance::Mix(float* pOut, uint32_t uFrames, float fLeftGain, float fRightGain)
{
    Play<true>(pOut, uFrames, fLeftGain, fRightGain);
}

void XAudioEventInstance::Advance(uint32_t uFrames)
{
    Play<false>(nullptr, uFrames, 0.0f, 0.0f);
}

template <bool kHeard>
void XAudioEventInstance::Play(float* pOut, uint32_t uFrames, float fLeftGain, float fRightGain)
{
    if (m_state == State::kIdle || m_bPaused) return;
    const XAudioSound* pSound = m_pSound.get();
    const uint32_t uSoundFrames = pSound ? pSound->GetFrames() : 0;
    if (uSoundFrames == 0) {
        // Nothing to play: a one-shot is over, a looping event plays silence until it stops.
        if (!m_pEvent->bLoop) m_state = State::kIdle;
        if (m_state == State::kFading) {
            m_uFadeLeft -= std::min(m_uFadeLeft, uFrames);
            if (m_uFadeLeft == 0) m_state = State::kIdle;
        }
        return;
    }

    [[maybe_unused]] const uint32_t uChannels = pSound->GetChannels();
    [[maybe_unused]] const int16_t* pSamples = pSound->GetSamples();
    const double dRate = pSound->GetSampleRate();
    const double dStep = m_fPitch * dRate / XAudioOutput::kSampleRate;
    const double dSustainEnd = m_pEvent->nKeyOffMs < 0
                                   ? 0.0
                                   : std::min<double>(std::max(1.0, m_pEvent->nKeyOffMs * dRate / 1000.0), uSoundFrames);
    // A 3-D event is heard from one point: its channels are mixed to one before panning.
    [[maybe_unused]] const bool bDownmix = m_pEvent->b3D && uChannels == 2;

    for (uint32_t u = 0; u < uFrames; ++u) {
        const bool bSustaining = dSustainEnd > 0.0 && !m_bKeyedOff;
        const bool bWraps = bSustaining || (m_pEvent->bLoop && !m_bKeyedOff);
        const double dEnd = bSustaining ? dSustainEnd : static_cast<double>(uSoundFrames);
        if (m_dCursor >= dEnd) {
            if (!bWraps) {
                m_state = State::kIdle;
                return;
            }
            m_dCursor = std::fmod(m_dCursor, dEnd);
        }
        if constexpr (!kHeard) {
            // Unheard, the frames before the next end, wrap or end of the fade only move the
            // cursor: the same sums in the same order, without the rest of a frame's work.
            const uint32_t uMost = m_state == State::kFading ? std::min(uFrames - u, m_uFadeLeft) : uFrames - u;
            double dCursor = m_dCursor;
            const uint32_t uStepped = AudioStepCursor(dCursor, dStep, dEnd, uMost);
            if (uStepped > 0) {
                m_dCursor = dCursor;
                if (m_state == State::kFading) m_uFadeLeft -= uStepped;
                u += uStepped - 1;
                continue;
            }
        }
        // The fade's last frame is silent; the instance ends on the frame after it.
        [[maybe_unused]] float fFade = 1.0f;
        if (m_state == State::kFading) {
            if (m_uFadeLeft == 0) {
                m_state = State::kIdle;
                return;
            }
            fFade = static_cast<float>(--m_uFadeLeft) / static_cast<float>(m_uFadeFrames);
        }
        if constexpr (kHeard) {
            const uint32_t uFrame = static_cast<uint32_t>(m_dCursor);
            const uint32_t uLast = static_cast<uint32_t>(std::ceil(dEnd)) - 1;
            const uint32_t uNext = uFrame < uLast ? uFrame + 1 : (bWraps ? 0 : uFrame);
            const float fFraction = static_cast<float>(m_dCursor - uFrame);

            const int16_t* pA = pSamples + size_t(uFrame) * uChannels;
            const int16_t* pB = pSamples + size_t(uNext) * uChannels;
            float fLeft = (pA[0] + (pB[0] - pA[0]) * fFraction) * kAudioSampleScale;
            float fRight = uChannels == 2 ? (pA[1] + (pB[1] - pA[1]) * fFraction) * kAudioSampleScale : fLeft;
            if (bDownmix) fLeft = fRight = (fLeft + fRight) * 0.5f;
            pOut[size_t(u) * 2] += fLeft * fLeftGain * fFade;
            pOut[size_t(u) * 2 + 1] += fRight * fRightGain * fFade;
        }
        m_dCursor += dStep;
    }
}
