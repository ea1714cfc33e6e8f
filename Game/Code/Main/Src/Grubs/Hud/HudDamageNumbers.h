#pragma once
// The amounts by which creatures' health changes, as numbers that jump up from the creature, fall
// back under gravity and fade out (component kHudComponent_DamageNumbers). Up to 50 are alive at
// once in a ring: the 51st takes the oldest slot. The element ignores its component switch: the
// numbers are drawn whenever they are alive, and they move once per rendered frame, so their speed
// follows the frame rate.
//
// Numbers are added from the logical pass (HudMan::AddDamageNumber, never while the AI simulates);
// their launch speeds are drawn from the graphical random stream in the next graphical update, so
// the simulation's stream is never touched and a number costs the same draws on every machine
// that draws it.
//
// Opacity over a life of F frames from A with shape R (0.5: linear) is a t^2 + b t + A with
// a = A (2R - 1) / F^2 and b = -2 A R / F: A at t = 0, 0 at t = F.

#include "Grubs/Hud/HudBase.h"

#include "app/IXResourceManagers.h"

#include "XBase/QelPtr.h"
#include "XMath/XVector2.h"
#include "XMath/XVector3.h"

class HudDamageNumbers : public HudBase
{
public:
    static constexpr uint32_t kMaxNumbers = 50;

    void Initialise() override;
    void Shutdown() override {}
    void Show(int32_t /*nPerFrame*/) override {}
    void Hide(int32_t /*nPerFrame*/) override {}
    void LoadSettings(const QelScript::Datum& settings) override;
    void GraphicalUpdate(uint32_t uClock) override;

    // A number for the amount (a positive amount is damage, shown "12"; a negative one healing,
    // shown "+12"; 0 adds nothing) at the world point, in the colour (red in the lowest byte; its
    // alpha is the fade's).
    void AddNumber(int32_t nAmount, const XVector2f& position, uint32_t uColour);
    void ClearAll();

    // The number's text for the amount.
    static void FormatAmount(int32_t nAmount, char (&szText)[16]);

    bool IsActive(uint32_t uSlot) const { return uSlot < kMaxNumbers && m_abActive[uSlot] != 0; }
    uint32_t GetNextSlot() const { return m_uNextSlot; }
    IXTextInstance* GetText(uint32_t uSlot) const { return uSlot < kMaxNumbers ? static_cast<IXTextInstance*>(m_apTexts[uSlot]) : nullptr; }
    float GetFadeA() const { return m_fFadeA; }
    float GetFadeB() const { return m_fFadeB; }
    XVector2f GetPosition(uint32_t uSlot) const { return uSlot < kMaxNumbers ? m_Slots[uSlot].position : XVector2f{}; }
    XVector2f GetVelocity(uint32_t uSlot) const { return uSlot < kMaxNumbers ? m_Slots[uSlot].velocity : XVector2f{}; }

private:
    struct Slot
    {
        XVector2f position = {0.0f, 0.0f};
        XVector2f velocity = {0.0f, 0.0f};
        float fAge = 0.0f;
        uint32_t uColour = 0;
        bool bLaunched = false;
    };

    void Launch(Slot& slot);
    void Step(uint32_t uSlot);

    QelPtr<IXTextInstance> m_apTexts[kMaxNumbers];
    XVector3f m_Size = {0.0f, 0.0f, 0.0f};
    float m_fMinHeight = 0.0f;
    float m_fHeightVariation = 0.0f;
    float m_fSpread = 0.0f;
    float m_fGravity = 0.0f;
    float m_fAlpha = 0.0f;
    float m_fFadeA = 0.0f;
    float m_fFadeB = 0.0f;
    float m_fFramesToFade = 1.0f;
    uint32_t m_uNextSlot = 0;
    uint8_t m_abActive[kMaxNumbers] = {};
    Slot m_Slots[kMaxNumbers];
};
