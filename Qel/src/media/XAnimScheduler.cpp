/*
 * Keeps two lists of plays, those running and those waiting for their start time, and turns them
 * into clip weights and timings on the instance. Play makes a record and either starts it at once
 * or queues it; StartPlaying decides which running plays must fade out under it. Update then works
 * from the time last given to SetTime: it ends and wraps plays, starts the due ones, settles the
 * fades and writes the weights before the instance evaluates. Weights are stored on the instance
 * and read back from there, so the order of these steps matters. Records refer to clips by index
 * into masks built in SetInstance.
 */
#include "media/XAnimScheduler.h"

#include "media/MediaClassSetup.h"
#include "media/XAnimCurve.h"
#include "media/XSAnimLibrary.h"

#include "XBase/QelAssert.h"

#include <algorithm>
#include <cmath>

MEDIA_IMPLEMENT_RUNTIME_CLASS(XAnimScheduler, &CLSID_XAnimScheduler, &g_XSAnimUnit);

namespace {

bool IsAnimLooping(const ScheduledAnim& anim)
{
    return (anim.uOptions & ScheduledAnim::kOptionLoop) != 0;
}

// A play with this option neither fades others out when it starts nor is faded out by a starting
// play, and ComputeWeights leaves its weight alone. It still ends at its end time like the rest.
bool IsAnimManual(const ScheduledAnim& anim)
{
    return (anim.uOptions & ScheduledAnim::kOptionManualWeight) != 0;
}

bool IsAnimFull(const ScheduledAnim& anim)
{
    return anim.uFlags == ScheduledAnim::kFull || anim.uFlags == 4;
}

}  // namespace

// The clip masks are built only here, so the instance needs its library by now: without one
// m_nMaskClips stays 0 and Play answers -1 for every clip.
HRESULT XAnimScheduler::SetInstance(IXAnimInstance* pInstance)
{
    if (!m_playingAnims.empty()) QelAssertFailed(__FILE__, __LINE__, "m_playingAnims.size() == 0");
    if (!m_queuedAnims.empty()) QelAssertFailed(__FILE__, __LINE__, "m_queuedAnims.size() == 0");
    if (!pInstance) {
        QelAssertFailed(__FILE__, __LINE__, "pInstance != 0");
        return E_INVALIDARG;
    }
    m_pInstance = pInstance;
    // Runs after m_pInstance is set, so it is the new instance whose clip weights all go to 0.
    Stop(-1);
    BuildClipMasks();
    return S_OK;
}

void XAnimScheduler::BuildClipMasks()
{
    m_ClipMasks.clear();
    m_nMaskClips = 0;
    m_nMaskWords = 0;
    IXAnimClipLibrary* pLibrary = m_pInstance->GetClipLibrary();
    if (!pLibrary) return;
    const AnimLibInfo* pInfo = pLibrary->GetLibInfo();
    const uint32_t nClips = std::min<uint32_t>(pInfo->m_nClipCount, kMaxClips);
    m_nMaskClips = nClips;
    // Rounded up to whole words: 40 attributes take (40 + 31) / 32 = 2 words.
    m_nMaskWords = (pInfo->m_nAttributeCount + 31u) / 32u;
    m_ClipMasks.assign(size_t(nClips) * m_nMaskWords, 0u);
    for (uint32_t c = 0; c < nClips; ++c) {
        uint32_t nChannels = 0;
        const XAnimCurve* pChannels = pLibrary->GetClipChannels(c, &nChannels);
        for (uint32_t n = 0; n < nChannels; ++n) {
            const uint32_t a = pChannels[n].uAttributeIndex;
            // A channel without keys must not count as driving its attribute, or it would cause
            // fades between clips that never meet. The range check keeps the bit inside the clip's
            // own words.
            if (pChannels[n].keys.empty() || a >= pInfo->m_nAttributeCount) continue;
            // Attribute 37 is bit 5 of the clip's word 1.
            m_ClipMasks[size_t(c) * m_nMaskWords + (a >> 5)] |= 1u << (a & 31);
        }
    }
}

// Both clips must be below m_nMaskClips, since the index is not checked here; Play lets no other
// clip into the lists.
bool XAnimScheduler::Conflict(uint32_t uClipA, uint32_t uClipB) const
{
    const uint32_t* pA = &m_ClipMasks[size_t(uClipA) * m_nMaskWords];
    const uint32_t* pB = &m_ClipMasks[size_t(uClipB) * m_nMaskWords];
    for (uint32_t w = 0; w < m_nMaskWords; ++w)
        if (pA[w] & pB[w]) return true;
    return false;
}

bool XAnimScheduler::MaskEmpty(uint32_t uClip) const
{
    const uint32_t* pMask = &m_ClipMasks[size_t(uClip) * m_nMaskWords];
    return std::all_of(pMask, pMask + m_nMaskWords, [](uint32_t w) { return w == 0; });
}

// Answers 0 for a missing instance or library and for a clip out of range, which Play then refuses
// as a clip without length.
float XAnimScheduler::ClipDuration(uint32_t uClip)
{
    IXAnimClipLibrary* pLibrary = m_pInstance ? m_pInstance->GetClipLibrary() : nullptr;
    const AnimClipInfo* pInfo = pLibrary && uClip < pLibrary->GetLibInfo()->m_nClipCount ? pLibrary->GetClipInfo(uClip)
                                                                                          : nullptr;
    return pInfo ? pInfo->fDuration : 0.0f;
}

float XAnimScheduler::ClipWeight(uint32_t uClip)
{
    const AnimClipState* pState = m_pInstance->GetClipState(uClip);
    return pState ? pState->weight : 0.0f;
}

void XAnimScheduler::SetWeight(const ScheduledAnim& anim, float fWeight)
{
    m_pInstance->SetClipWeight(anim.uClipID, fWeight);
}

// Needs fEnd greater than fStart, which the callers make sure of. A 2 s clip played at speed 2
// from time 10 ends at 11: the rate is 2 and the offset -20, so at time 10.5 the local time is 2 x
// 10.5 - 20 = 1.
void XAnimScheduler::SetTiming(const ScheduledAnim& anim)
{
    // The clip's local time is 0 at the play's start and its duration at the play's end.
    const float fRate = ClipDuration(anim.uClipID) / (anim.fEnd - anim.fStart);
    m_pInstance->SetClipTiming(anim.uClipID, -anim.fStart * fRate, fRate);
}

void XAnimScheduler::Remove(AnimList& list, size_t n)
{
    // The weight goes first, while the record still names its clip. Without it the clip would keep
    // its last weight on the instance and go on being blended.
    SetWeight(list[n], 0.0f);
    list.erase(list.begin() + static_cast<std::ptrdiff_t>(n));
}

// Returns a handle, or -1 when the play is refused. A negative delay means after everything now
// scheduled; a negative fade-in means a fade as long as the overlap with what is scheduled.
int XAnimScheduler::Play(uint32_t uClipID, bool bLoop, bool bOption, float fDelay, float fSpeed, float fFadeIn,
                         bool bManualWeight)
{
    IXAnimClipLibrary* pLibrary = m_pInstance ? m_pInstance->GetClipLibrary() : nullptr;
    // The masks were made for the clips the library had when the instance was set.
    const uint32_t nClips = pLibrary ? std::min<uint32_t>(pLibrary->GetLibInfo()->m_nClipCount, m_nMaskClips) : 0;
    if (uClipID >= nClips) return -1;
    const float fDuration = ClipDuration(uClipID);
    // Written as negated comparisons so that NaN is refused too.
    if (!(fSpeed > 0.0f) || !(fDuration > 0.0f)) return -1;

    const uint32_t uHandle = m_uNextHandle++ & 0xFFFFu;
    float fRemaining = 0.0f;
    if (fDelay < 0.0f) {
        // Behind a looping play there is no end to wait for, so the play is refused.
        if (!GetRemainingTime(&fRemaining)) return -1;
        fDelay = fRemaining;
    }
    if (fFadeIn < 0.0f) {
        // The answer is not checked: with a looping play the time found so far still serves. With
        // 3 s remaining and a delay of 1 s the fade-in lasts 2 s; a play that starts after the
        // rest gets none.
        GetRemainingTime(&fRemaining);
        fFadeIn = fDelay <= fRemaining ? fRemaining - fDelay : 0.0f;
    }

    ScheduledAnim anim{};
    anim.uClipID = uClipID;
    anim.uOptions = (bLoop ? ScheduledAnim::kOptionLoop : 0u) | (bOption ? ScheduledAnim::kOptionCaller : 0u) |
                    (bManualWeight ? ScheduledAnim::kOptionManualWeight : 0u);
    anim.uHandle = uHandle;
    anim.fStart = m_fTime + fDelay;
    anim.fEnd = anim.fStart + fDuration / fSpeed;
    // A play too short to tell its end from its start at this time has no rate.
    if (!(anim.fEnd > anim.fStart)) return -1;
    anim.fStartTransitionTime = anim.fStart;
    // The fade-in can't outlast the play itself.
    anim.fEndTransitionTime = std::min(anim.fEnd, anim.fStart + fFadeIn);
    // Provisional: StartPlaying sets the flag anew once it knows whether anything conflicts.
    anim.uFlags = anim.fEndTransitionTime - anim.fStart == 0.0f ? ScheduledAnim::kFull : ScheduledAnim::kFadingIn;

    if (fDelay == 0.0f)
        StartPlaying(anim);
    else
        m_queuedAnims.push_back(anim);
    return static_cast<int>(uHandle);
}

// Changes only the times and flag of the other record; the caller removes it on true. fLatest
// gathers the end of the last fade-out, which becomes the end of the new play's fade-in.
bool XAnimScheduler::FadeOutUnder(ScheduledAnim& other, const ScheduledAnim& anim, float& fLatest) const
{
    // Each new fade-out start keeps the weight continuous: at the current time it equals the
    // weight the play had before.
    const float fNow = m_fTime;
    const float fNewEnd = anim.fEndTransitionTime;
    const float fFade = other.fEndTransitionTime - other.fStartTransitionTime;
    if (other.uFlags == ScheduledAnim::kFadingIn) {
        other.uFlags = ScheduledAnim::kFadingOut;
        float fWeight = fFade == 0.0f ? 1.0f : (fNow - other.fStartTransitionTime) / fFade;
        // The play may be past its fade-in when the next Update has not yet marked it full.
        if (fWeight > 1.0f) fWeight = 1.0f;
        if (fWeight == 0.0f) return true;
        // Solves (end - now) / (end - start) = weight for the start. At time 10 with weight 0.5
        // and a new end of 12, the start becomes 12 - 2 / 0.5 = 8, and (12 - 10) / (12 - 8) is 0.5
        // again. The zero weight has to be sorted out before this division.
        other.fStartTransitionTime = fNewEnd - (fNewEnd - fNow) / fWeight;
        other.fEndTransitionTime = fNewEnd;
        if (other.fStartTransitionTime == other.fEndTransitionTime) return true;
        fLatest = fNewEnd;
        return false;
    }
    if (other.uFlags == ScheduledAnim::kFadingOut) {
        // A fade-out that is done before the new fade-in keeps its pace. If it is the only
        // conflict and has 0.5 s left, a requested fade-in of 2 s shrinks to 0.5 s.
        if (other.fEndTransitionTime <= fNewEnd) {
            fLatest = std::max(fLatest, other.fEndTransitionTime);
            return false;
        }
        // A fade of no length has ended.
        const float fWeight = fFade == 0.0f ? 0.0f : (other.fEndTransitionTime - fNow) / fFade;
        if (fWeight == 0.0f) return true;
        other.fStartTransitionTime = fNewEnd - (fNewEnd - fNow) / fWeight;
        other.fEndTransitionTime = fNewEnd;
        fLatest = fNewEnd;
        return false;
    }
    if (IsAnimFull(other)) {
        other.uFlags = ScheduledAnim::kFadingOut;
        other.fStartTransitionTime = anim.fStartTransitionTime;
        // A play that doesn't loop has to be gone by its own end, so its fade-out stops there if
        // that comes before the end of the fade-in.
        if (IsAnimLooping(other) || fNewEnd < other.fEnd) {
            other.fEndTransitionTime = fNewEnd;
            fLatest = fNewEnd;
        } else {
            other.fEndTransitionTime = other.fEnd;
            fLatest = std::max(fLatest, other.fEnd);
        }
        return false;
    }
    QelAssertFailed(__FILE__, __LINE__, "false");
    return false;
}

// Takes a copy because it rewrites the flag and the fade times. The record is added only after the
// loop, so it never meets itself as a conflict.
void XAnimScheduler::StartPlaying(ScheduledAnim anim)
{
    const float fLength = anim.fEndTransitionTime - anim.fStartTransitionTime;
    float fLatest = m_fTime;
    bool bConflict = false;

    for (size_t i = 0; !IsAnimManual(anim) && i < m_playingAnims.size();) {
        ScheduledAnim& other = m_playingAnims[i];
        if (IsAnimManual(other) || !Conflict(anim.uClipID, other.uClipID)) {
            ++i;
            continue;
        }
        bConflict = true;
        // A new play without fade-in replaces what it conflicts with at once.
        if (fLength == 0.0f || FadeOutUnder(other, anim, fLatest))
            Remove(m_playingAnims, i);
        else
            ++i;
    }

    // Without a conflict there is nothing to blend with, so a requested fade-in is dropped and the
    // play has full weight from its start. With one, the fade-in ends together with the last
    // fade-out.
    if (bConflict) {
        anim.uFlags = ScheduledAnim::kFadingIn;
        anim.fEndTransitionTime = fLatest;
    } else {
        anim.fStartTransitionTime = anim.fStart;
        anim.uFlags = ScheduledAnim::kFull;
        anim.fEndTransitionTime = anim.fStart;
    }
    m_playingAnims.push_back(anim);
    // For a play that doesn't loop this is the only time its timing is set; a looping one gets a
    // new timing in each AdvancePlaying.
    SetTiming(anim);
}

HRESULT XAnimScheduler::Update()
{
    if (!m_pInstance) {
        QelAssertFailed(__FILE__, __LINE__, "m_pInstance != 0");
        return E_FAIL;
    }
    // Ended plays go first, so that a play due in this frame doesn't fade in over them. The fades
    // are settled once all plays have started, and the sharing comes last because it rescales the
    // weights ComputeWeights has just stored.
    AdvancePlaying();
    StartDueQueued();
    ResolveFadeIns();
    ComputeWeights();
    ShareFadingOutWeights();
    m_pInstance->SetTime(m_fTime);
    return m_pInstance->Update();
}

void XAnimScheduler::AdvancePlaying()
{
    const float fNow = m_fTime;
    for (size_t i = 0; i < m_playingAnims.size();) {
        ScheduledAnim& anim = m_playingAnims[i];
        if (anim.uFlags == ScheduledAnim::kFadingOut && fNow >= anim.fEndTransitionTime) {
            Remove(m_playingAnims, i);
            continue;
        }
        if (!IsAnimManual(anim) && anim.uFlags == ScheduledAnim::kFadingIn && anim.fEndTransitionTime <= fNow) {
            SetWeight(anim, 1.0f);
            anim.uFlags = ScheduledAnim::kFull;
        }
        if (!IsAnimLooping(anim) && fNow >= anim.fEnd) {
            // A play that ends by itself is left on its last frame.
            if (anim.uFlags == ScheduledAnim::kFadingIn || IsAnimFull(anim)) m_pInstance->PoseClipEnd(anim.uClipID);
            Remove(m_playingAnims, i);
            continue;
        }
        if (IsAnimLooping(anim)) {
            // Whole periods in one step, however long the pause since the last update.
            const float fPeriod = anim.fEnd - anim.fStart;
            if (fPeriod > 0.0f && anim.fEnd <= fNow) {
                // Moves the period so that it holds the current time. For a period from 0 to 2 at
                // time 7 this gives floor(5 / 2) + 1 = 3 periods, so 6 to 8.
                const float fPeriods = std::floor((fNow - anim.fEnd) / fPeriod) + 1.0f;
                anim.fStart += fPeriods * fPeriod;
                anim.fEnd += fPeriods * fPeriod;
                // Rounding of large times can leave the end one period short.
                if (anim.fEnd <= fNow) {
                    anim.fStart += fPeriod;
                    anim.fEnd += fPeriod;
                }
            }
            // A period lost to rounding would divide by zero in SetTiming, so the former timing
            // stays.
            if (anim.fEnd > anim.fStart) SetTiming(anim);
        }
        ++i;
    }
}

void XAnimScheduler::StartDueQueued()
{
    for (size_t i = 0; i < m_queuedAnims.size();) {
        if (m_queuedAnims[i].fStart <= m_fTime) {
            // Copied out because the erase ends the life of the queued record. The play keeps its
            // scheduled start: one due at 5 and found at 5.1 begins 0.1 s into its clip and its
            // fade.
            const ScheduledAnim anim = m_queuedAnims[i];
            m_queuedAnims.erase(m_queuedAnims.begin() + static_cast<std::ptrdiff_t>(i));
            StartPlaying(anim);
        } else {
            ++i;
        }
    }
}

// Ends fade-ins that have nothing left to blend with, and clears conflicts that one common scale
// can't share out. Say the new play drives two attributes and has weight 0.4, while two others at
// 0.6 drive one each. ShareFadingOutWeights would scale both to 0.3, and each attribute would sum
// to 0.7 instead of 1.
void XAnimScheduler::ResolveFadeIns()
{
    std::vector<size_t>& conflicting = m_Conflicting;
    for (size_t i = 0; i < m_playingAnims.size(); ++i) {
        if (m_playingAnims[i].uFlags != ScheduledAnim::kFadingIn) continue;
        conflicting.clear();
        for (size_t j = 0; j < m_playingAnims.size(); ++j)
            if (j != i && Conflict(m_playingAnims[i].uClipID, m_playingAnims[j].uClipID)) conflicting.push_back(j);
        if (conflicting.empty()) {
            m_playingAnims[i].uFlags = ScheduledAnim::kFull;
            continue;
        }
        // Plays that fade out together must drive common attributes; otherwise they all go.
        bool bApart = false;
        for (size_t a = 0; a < conflicting.size() && !bApart; ++a)
            for (size_t b = a + 1; b < conflicting.size() && !bApart; ++b) {
                const uint32_t uA = m_playingAnims[conflicting[a]].uClipID;
                const uint32_t uB = m_playingAnims[conflicting[b]].uClipID;
                bApart = MaskEmpty(uA) || MaskEmpty(uB) || !Conflict(uA, uB);
            }
        if (!bApart) continue;
        // From the highest index down, so that the removals don't shift the indices still to come.
        for (size_t k = conflicting.size(); k-- > 0;) Remove(m_playingAnims, conflicting[k]);
        // Wraps to 0 with the loop's increment. The indices have moved and other fade-ins may have
        // lost their conflicts, so the search starts over; it ends because each restart has
        // removed at least two plays.
        i = static_cast<size_t>(-1);
    }
}

void XAnimScheduler::ComputeWeights()
{
    const float fNow = m_fTime;
    for (size_t i = 0; i < m_playingAnims.size();) {
        const ScheduledAnim& anim = m_playingAnims[i];
        if (IsAnimManual(anim)) {
            ++i;
            continue;
        }
        const float fFade = anim.fEndTransitionTime - anim.fStartTransitionTime;
        float fWeight = 0.0f;
        if (anim.uFlags == ScheduledAnim::kFadingIn) {
            fWeight = fFade == 0.0f ? 1.0f : (fNow - anim.fStartTransitionTime) / fFade;
        } else if (anim.uFlags == ScheduledAnim::kFadingOut) {
            // A fade-out of no length has ended.
            if (fFade == 0.0f) {
                Remove(m_playingAnims, i);
                continue;
            }
            fWeight = (anim.fEndTransitionTime - fNow) / fFade;
        } else if (IsAnimFull(anim)) {
            fWeight = 1.0f;
        }
        // The negated form of both checks also catches NaN.
        if (!(fWeight <= 1.0f)) QelAssertFailed(__FILE__, __LINE__, "fWeight <= 1.0f");
        if (!(fWeight >= 0.0f)) QelAssertFailed(__FILE__, __LINE__, "fWeight >= 0.0f");
        SetWeight(anim, fWeight);
        ++i;
    }
}

// Scales the plays under a fade-in so that together they fill what it leaves. With 0.25 fading in
// over two plays at 0.75, the sum is 1.5 and the rest 0.75, so each becomes 0.375 and the total is
// 1. The sum has to be complete before the first weight is changed, hence the two passes.
void XAnimScheduler::ShareFadingOutWeights()
{
    for (size_t i = 0; i < m_playingAnims.size(); ++i) {
        const ScheduledAnim& anim = m_playingAnims[i];
        if (anim.uFlags != ScheduledAnim::kFadingIn) continue;
        float fSum = 0.0f;
        for (size_t j = 0; j < m_playingAnims.size(); ++j) {
            ScheduledAnim& other = m_playingAnims[j];
            if (j == i || !Conflict(anim.uClipID, other.uClipID)) continue;
            if (other.uFlags != ScheduledAnim::kFadingOut)
                QelAssertFailed(__FILE__, __LINE__, "it2->uFlags == 0x00000002");
            other.uFlags = ScheduledAnim::kFadingOut;
            fSum += ClipWeight(other.uClipID);
        }
        // Nothing to scale, and the division below needs a sum other than 0.
        if (fSum == 0.0f) continue;
        const float fRest = 1.0f - ClipWeight(anim.uClipID);
        for (size_t j = 0; j < m_playingAnims.size(); ++j) {
            const ScheduledAnim& other = m_playingAnims[j];
            if (j == i || !Conflict(anim.uClipID, other.uClipID)) continue;
            SetWeight(other, ClipWeight(other.uClipID) * fRest / fSum);
        }
    }
}

// Only stores the time; plays move on in the next Update. Play counts its delay from this time, so
// it should be set first.
IXAnimScheduler* XAnimScheduler::SetTime(float fSeconds)
{
    m_fTime = fSeconds;
    return this;
}

// Returns false when a looping play is found. The seconds then reach only to the latest end seen
// up to that play, as the search stops there. With nothing scheduled the answer is true and 0
// seconds.
bool XAnimScheduler::GetRemainingTime(float* pfSeconds)
{
    float fLast = m_fTime;
    for (const AnimList* pList : {&m_playingAnims, &m_queuedAnims})
        for (const ScheduledAnim& anim : *pList) {
            fLast = std::max(fLast, anim.fEnd);
            if (IsAnimLooping(anim)) {
                if (pfSeconds) *pfSeconds = fLast - m_fTime;
                return false;
            }
        }
    if (pfSeconds) *pfSeconds = fLast - m_fTime;
    return true;
}

// An unknown handle counts as a finished play: true and 0 seconds. For a looping play the seconds
// run to the end of its current period and the answer is false.
bool XAnimScheduler::GetAnimRemainingTime(int nHandle, float* pfSeconds)
{
    const ScheduledAnim* pAnim = FindAnim(nHandle);
    if (pfSeconds) *pfSeconds = pAnim ? std::max(m_fTime, pAnim->fEnd) - m_fTime : 0.0f;
    return !pAnim || !IsAnimLooping(*pAnim);
}

// A play still waiting in the queue answers false here, though IsScheduled answers true for it.
bool XAnimScheduler::IsPlaying(int nHandle)
{
    return std::any_of(m_playingAnims.begin(), m_playingAnims.end(), [&](const ScheduledAnim& anim) {
        return nHandle >= 0 && anim.uHandle == static_cast<uint32_t>(nHandle);
    });
}

// Taking the option away lets the current period run out, after which AdvancePlaying ends the play
// at its fEnd.
bool XAnimScheduler::SetLooping(int nHandle, bool bLoop)
{
    ScheduledAnim* pAnim = FindAnim(nHandle);
    if (!pAnim) return false;
    pAnim->uOptions = bLoop ? (pAnim->uOptions | ScheduledAnim::kOptionLoop)
                            : (pAnim->uOptions & ~ScheduledAnim::kOptionLoop);
    return true;
}

// Handle -1 stops everything and -2 drops only the queued plays; both return false, as true is
// kept for a single play found by its handle.
bool XAnimScheduler::Stop(int nHandle)
{
    if (nHandle == -1) {
        m_playingAnims.clear();
        m_queuedAnims.clear();
        IXAnimClipLibrary* pLibrary = m_pInstance ? m_pInstance->GetClipLibrary() : nullptr;
        const uint32_t nClips = pLibrary ? pLibrary->GetLibInfo()->m_nClipCount : 0;
        // Covers all clips of the library, so weights set by hand on the instance are cleared as
        // well.
        for (uint32_t c = 0; c < nClips; ++c) m_pInstance->SetClipWeight(c, 0.0f);
        return false;
    }
    if (nHandle == -2) {
        m_queuedAnims.clear();
        return false;
    }
    for (AnimList* pList : {&m_playingAnims, &m_queuedAnims})
        for (size_t i = 0; i < pList->size(); ++i)
            if (nHandle >= 0 && (*pList)[i].uHandle == static_cast<uint32_t>(nHandle)) {
                Remove(*pList, i);
                return true;
            }
    return false;
}

// The pointer leads into one of the lists and holds only until that list next changes, as with a
// Play, a Stop or an Update.
ScheduledAnim* XAnimScheduler::FindAnim(int nHandle)
{
    if (nHandle < 0 || nHandle > 0xFFFF) return nullptr;
    for (AnimList* pList : {&m_playingAnims, &m_queuedAnims})
        for (ScheduledAnim& anim : *pList)
            if (anim.uHandle == static_cast<uint32_t>(nHandle)) return &anim;
    return nullptr;
}
