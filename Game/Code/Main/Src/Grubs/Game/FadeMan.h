#pragma once
// Fades of the whole screen's colour and of the game's overall sound volume, on the real-time
// clock, so that they run on while the game is paused.
//
// The colour is drawn by a full-screen shape in an instance of the custom resource "Fade", whose
// geometry the game builds itself (CreateFadeGeometry, registered as "CreateFadeGeometry"); the
// manager sets its uniform "FadeColour" every graphical pass. The volume goes to the sound
// resource manager as its overall volume (SoundResourceMan::SetVolumes).
//
// The manager is a singleton graphical-pass service. Nothing here is simulation: a fade never
// changes what a match does.

#include "QelScript/Stack.h"
#include "QelScript/Store.h"
#include "XBase/QelPtr.h"
#include "XBase/XString.h"
#include "XMath/XColor.h"
#include "app/Service.h"

#include <cstdint>

class IXResourceInstance;
class XCustomInstance;
class XUniformVector4f;

inline constexpr GUID CLSID_FadeMan = QelMakeGuid("{DF1BE5DD-3CBD-4135-8D99-60CEA81BBAD1}");

class FadeMan : public Service
{
    QEL_DECLARE_TASK_CLASS(XServiceClass)

    // Bits of the fade flags: a colour fade runs, a volume fade runs.
    static constexpr uint32_t kFlag_Colour = 1;
    static constexpr uint32_t kFlag_Volume = 2;

    // The real-time clock in milliseconds; tests replace it.
    using Clock = uint32_t (*)();

    // Reports "c_pTheInstance == 0" when a manager exists already; that one stays the instance.
    FadeMan();
    ~FadeMan() override;

    static FadeMan* GetInstance() { return c_pTheInstance; }
    // Answers the clock in use before; null goes back to the engine's elapsed-milliseconds clock.
    static Clock SetClock(Clock pfnClock);

    uint32_t GetUpdateFlags() override { return kUpdateFlagGraphical; }
    // Steps the running fades; always 0.
    uint32_t GraphicalUpdate(uint32_t uTime) override;

    // Finishes any running fade first. The colour fade is drawn in the layers of the list
    // ("PostProcess:Fade"); a list other than the last one makes the fade's instance anew.
    void StartColourFade(const XColor4f& start, const XColor4f& end, uint32_t uDurationMs, const char* pszLayers);
    // Volumes lie in 0..1; others are reported and used as they are.
    void StartVolumeFade(float rStartVol, float rVolEnd, uint32_t uDurationMs);
    // Both fades, sharing the volume fade's start time.
    void StartColourAndVolumeFade(const XColor4f& start, const XColor4f& end, uint32_t uDurationMs,
                                  const char* pszLayers, float fStartVolume, float fEndVolume);
    // Ends the running fades at once at their end values; the colour fade's shape is hidden.
    void StopFade();
    // The fades stop where they stand: their current values become their start and end values,
    // with no jump of colour, volume or visibility.
    void CopyFadeState();
    // Shows or hides the fade's shape without touching the fade: while disabled the shape stays
    // hidden, and enabling it again shows it only when the fade had it shown.
    void SetOverlayEnabled(bool bEnabled);
    bool IsOverlayEnabled() const { return m_bOverlayEnabled; }
    bool IsFadeFinished() const { return m_Flags == 0; }
    // The uniform's colour becomes (0, 0, 0, 0) when the shape exists.
    void ClearFadeColour();
    void ReleaseFadeInstance();

    uint32_t GetFlags() const { return m_Flags; }
    uint32_t GetDuration() const { return m_Duration; }
    const XString& GetShapeLayers() const { return m_ShapeLayers; }
    float GetProgress() const { return m_Progress; }
    const XColor4f& GetCurrentColour() const { return m_CurrentColour; }
    IXResourceInstance* GetFadeInstance() const { return m_pFadeInstance; }
    XUniformVector4f* GetFadeColourUniform() const { return m_pFadeColour; }

    // "CreateFadeGeometry": builds the full-screen fade shape under the instance's node and hands
    // its "FadeColour" uniform to the manager. Always 0.
    static HRESULT CreateFadeGeometry(XCustomInstance* pInstance);

    // Script natives; each reads its named arguments and answers the first read failure.
    HRESULT ScriptStartColourFadeHook(QelScript::Stack& stack);
    HRESULT ScriptStartVolumeFadeHook(QelScript::Stack& stack);
    HRESULT ScriptStartColourAndVolumeFade(QelScript::Stack& stack);
    // Attach the names and call the manager's hook; "...there is no FadeMan instance" without one.
    static HRESULT ScriptStartColourFadeHookThunk(QelScript::Stack& stack);
    static HRESULT ScriptStartVolumeFadeHookThunk(QelScript::Stack& stack);
    static HRESULT ScriptStartColourAndVolumeFadeThunk(QelScript::Stack& stack);
    // The three natives under "StartColourFade", "StartVolumeFade", "StartColourAndVolumeFade".
    static HRESULT RegisterScriptHooks(QelScript::Store& store);
    static void UnregisterScriptHooks(QelScript::Store& store);

private:
    void MakeFadeInstance(const char* pszLayers);
    void SetShown(bool bShown);
    void SetUniformColour(const XColor4f& colour);
    float VolumeAt(float fProgress) const;
    static void SetOverallVolume(float fVolume);

    XColor4f m_StartColour = {0.0f, 0.0f, 0.0f, 1.0f};
    XColor4f m_EndColour = {0.0f, 0.0f, 0.0f, 0.0f};
    XColor4f m_CurrentColour = {0.0f, 0.0f, 0.0f, 0.0f};
    float m_StartVolume = 0.0f;
    float m_EndVolume = 0.0f;
    uint32_t m_StartTime = 0;
    uint32_t m_Duration = 0;
    float m_Progress = 0.0f;
    uint32_t m_Flags = 0;
    XString m_ShapeLayers;
    QelPtr<IXResourceInstance> m_pFadeInstance;
    QelPtr<XUniformVector4f> m_pFadeColour;
    // Whether the fade wants its shape shown, and whether the overlay may be shown at all.
    bool m_bShown = false;
    bool m_bOverlayEnabled = true;

    static inline FadeMan* c_pTheInstance = nullptr;
};
