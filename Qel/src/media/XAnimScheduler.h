#pragma once
// Decides which clips of an anim instance play: when they start, how long they last, whether they
// loop and how they cross-fade where two plays drive the same attributes. Each Update sets the
// instance's clip weights and timings, hands it the scheduler's time and lets it evaluate.
//
// Two plays conflict when their clips' masks share a bit; a clip's mask has a bit for every
// attribute one of its channels with keys drives. A play starting over conflicting ones fades in
// while they fade out, their weights on shared attributes summing to 1.
//
// Handles count every Play in 32 bits and are answered as their low 16 bits (0 to 65535). All
// state here is graphical: it advances with rendered frames and nothing in a simulation may
// read it.

#include "XS/IXAnimation.h"

#include "XBase/QEL.h"
#include "XBase/QelClass.h"
#include "XBase/QelObject.h"
#include "XBase/QelPtr.h"

#include <vector>

class XAnimScheduler : public QelObject<IXAnimScheduler, QEL::OnHeap>
{
    QEL_DECLARE_CLASS()

public:
    // Clip ids are 10 bits wide.
    static constexpr uint32_t kMaxClips = 1024;

    XAnimScheduler() = default;

    QEL_BEGIN_INTERFACE_MAP(XAnimScheduler)
        QEL_INTERFACE_ENTRY(IXAnimScheduler)
        QEL_INTERFACE_ENTRY(IXTypedObject)
    QEL_END_INTERFACE_MAP()

    HRESULT SetInstance(IXAnimInstance* pInstance) override;
    int Play(uint32_t uClipID, bool bLoop, bool bOption, float fDelay, float fSpeed, float fFadeIn,
             bool bManualWeight) override;
    IXAnimInstance* GetInstance() override { return m_pInstance; }
    HRESULT Update() override;
    IXAnimScheduler* SetTime(float fSeconds) override;
    bool GetRemainingTime(float* pfSeconds) override;
    bool GetAnimRemainingTime(int nHandle, float* pfSeconds) override;
    bool IsScheduled(int nHandle) override { return FindAnim(nHandle) != nullptr; }
    bool IsPlaying(int nHandle) override;
    bool SetLooping(int nHandle, bool bLoop) override;
    bool Stop(int nHandle) override;
    ScheduledAnim* FindAnim(int nHandle) override;

protected:
    ~XAnimScheduler() override = default;

private:
    using AnimList = std::vector<ScheduledAnim>;

    void BuildClipMasks();
    bool Conflict(uint32_t uClipA, uint32_t uClipB) const;
    bool MaskEmpty(uint32_t uClip) const;
    float ClipDuration(uint32_t uClip);
    float ClipWeight(uint32_t uClip);
    void SetWeight(const ScheduledAnim& anim, float fWeight);
    void SetTiming(const ScheduledAnim& anim);
    // Sets the play's clip weight to 0 and takes it from the list.
    void Remove(AnimList& list, size_t n);
    void StartPlaying(ScheduledAnim anim);
    // Turns a playing record that conflicts with the starting one into a fade-out ending with its
    // fade-in, moving fLatest on; true when the record has nothing left to show.
    bool FadeOutUnder(ScheduledAnim& other, const ScheduledAnim& anim, float& fLatest) const;
    // Update's steps, in order.
    void AdvancePlaying();
    void StartDueQueued();
    void ResolveFadeIns();
    void ComputeWeights();
    void ShareFadingOutWeights();

    QelPtr<IXAnimInstance> m_pInstance;
    float m_fTime = 0.0f;
    AnimList m_playingAnims;
    AnimList m_queuedAnims;
    uint32_t m_uNextHandle = 0;
    // One mask of m_nMaskWords words for each of the first m_nMaskClips clips (at most kMaxClips).
    std::vector<uint32_t> m_ClipMasks;
    // Scratch of ResolveFadeIns, kept so that a frame allocates nothing.
    std::vector<size_t> m_Conflicting;
    uint32_t m_nMaskClips = 0;
    uint32_t m_nMaskWords = 0;
};
