#pragma once
// Two sound entity classes kept because stored data names them. RandomSound is a BaseSound with
// one byte of its own, always zero, saved and restored as it stands. RandomStereoSound forwards its
// start, update and kill to two BaseSound members and is not to be used any more (stereo sounds
// are RandomSounds); making one says so.

#include "Grubs/Sound/BaseSound.h"

#include "XBase/QelLiveLevel.h"

#include <cstdint>

inline constexpr GUID CLSID_RandomSound = QelMakeGuid("{513BF1F1-FCF1-4335-83AF-A6B78E92DB09}");
inline constexpr GUID CLSID_RandomStereoSound = QelMakeGuid("{36D8C23A-0450-46FE-B6DA-2B3C9BA9515C}");

struct RandomSoundLive
{
    uint8_t m_Reserved;
};

class RandomSound : public QelLiveLevel<BaseSound, RandomSoundLive, 1>
{
    QEL_DECLARE_TASK_CLASS(XEntityClass)
};

class RandomStereoSound : public QelLiveLevel<BaseEntity, RandomSoundLive, 1>
{
    QEL_DECLARE_TASK_CLASS(XEntityClass)

    RandomStereoSound();

    void Start() override;
    uint32_t LogicalUpdate(uint32_t uGameClock) override;
    void OnKill() override;

    BaseSound& GetSound(uint32_t uIndex) { return *m_apSounds[uIndex & 1]; }

private:
    QelPtr<BaseSound> m_apSounds[2];
};
