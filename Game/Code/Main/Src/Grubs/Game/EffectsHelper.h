#pragma once
// The graphical service of the frame's post-process: it owns the smoke effect (the smoke, blur
// and blit passes and the final combination) and the smoke's fluid, and drives both once per
// frame: the fluid's obstruction map (unpaused, with a 3-D landscape), the smoke's step, then the
// final program's values from the view. In an application that draws no frames (a headless
// match) a frame does nothing.
//
// The game flow makes it by class identifier. Main thread only.

#include "Grubs/Landscape/Fluid.h"
#include "Grubs/Landscape/SmokeEffect.h"

#include "XBase/QelPtr.h"
#include "app/Service.h"

inline constexpr GUID CLSID_EffectsHelper = QelMakeGuid("{FE2F336D-199F-4BEF-A3E8-200051F24BE5}");

class EffectsHelper : public Service
{
    QEL_DECLARE_TASK_CLASS(XServiceClass)

    // Makes the smoke effect, then the fluid.
    EffectsHelper();
    // The fluid goes first, then the smoke effect.
    ~EffectsHelper() override;

    // The helper last made, while it lives.
    static EffectsHelper* GetInstance() { return c_pTheInstance; }

    uint32_t GetUpdateFlags() override { return kUpdateFlagGraphical; }
    // Answers kUpdateNextFrame.
    uint32_t GraphicalUpdate(uint32_t uTime) override;

    SmokeEffect& GetSmoke() { return m_Smoke; }
    Fluid& GetFluid() { return m_Fluid; }

private:
    static inline EffectsHelper* c_pTheInstance = nullptr;

    SmokeEffect m_Smoke;
    Fluid m_Fluid;
};
