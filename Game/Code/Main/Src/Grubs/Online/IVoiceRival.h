#pragma once
// One member of the current match session as voice chat sees it: its gamer code, whether it plays
// on this machine, its voice status (kVoiceStatus_None: no voice), its voice settings, and the
// voice messages of the session's voice object. The session's members come from the game's
// platform seam (IGamePlatform::CollectVoiceRivals); the match session's confab implements this.
// A member without a voice object sends nothing.

#include "QelPlatform/Gamer.h"

#include "XBase/IXUnknown.h"

#include <cstdint>

inline constexpr GUID IID_IVoiceRival = QelMakeGuid("{3C7E1A92-58D4-4B1F-9E26-A0D47F3B6C18}");

class IVoiceRival : public IXUnknown
{
public:
    static constexpr uint32_t kVoiceStatus_None = 5;

    virtual uint64_t GetGamerCode() = 0;
    virtual bool IsLocal() = 0;
    virtual uint32_t GetVoiceStatus() = 0;
    // The activation threshold and the hold time in milliseconds.
    virtual void GetVoiceSettings(float& fThreshold, uint32_t& uHoldMilliseconds) = 0;
    virtual void SetVoiceSettings(float fThreshold, uint32_t uHoldMilliseconds) = 0;
    // The gamer who plays a local member on this machine (its save data holds "+MicMode"); null
    // for a remote member.
    virtual QelPlatform::Gamer GetLocalGamer() = 0;
    virtual bool HasVoiceObject() = 0;
    // Whether the member's voice has arrived within the last moments (the HUD's voice marks); a
    // member without a voice object never talks.
    virtual bool IsTalking() { return false; }

    // ---- The voice object's messages ----------------------------------------------------------
    // "ConfabVoiceEnable": the member's voice slot (its voice user).
    virtual void EnableVoice(uint32_t uVoiceUser) = 0;
    // "ConfabVoiceSetMicMode": a local member's microphone mode (MicModeEnum).
    virtual void SetMicMode(uint32_t uMicMode) = 0;
    // "ConfabVoiceUseSpeakers": the member's voice on the speakers, or not.
    virtual void UseSpeakers(bool bYes) = 0;
    // "ConfabVoiceUseHeadset": the source's voice to this member's headset, or not; the source is
    // a local player.
    virtual void UseHeadset(uint64_t uSourceRivalCode, bool bYes) = 0;
};
