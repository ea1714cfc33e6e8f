#pragma once
// One sound event the game holds: made by the audio manager's CreateSoundInstance, it starts,
// stops, pauses, moves and parameterises its event instance. Play picks a random variation of a
// multi-variation event and remembers that variation's lip-sync id.
//
// Every live instance is in one list, oldest first, which the manager's all-sound operations walk.
// An instance made by class id, or detached by the manager's shutdown, has no event: every
// operation then answers E_FAIL, 0, -1 or false (IsPaused true) and does nothing. Releasing a
// playing instance stops its sound at once.
//
// The variation comes from the first draw r of a fresh random generator seeded with the engine's
// millisecond clock: v = ((r & 0xFFFFFE) / 16777215) x the multi-select parameter's maximum, held
// below the maximum and above 0; the variation is v truncated. The clock can be replaced for
// tests; it never comes from the match's own random stream.

#include "media/XAudioLiveList.h"

#include "app/IXMediaManagers.h"

#include "XBase/QEL.h"
#include "XBase/QelClass.h"
#include "XBase/QelObject.h"
#include "XBase/XString.h"

#include <cstdint>

inline constexpr GUID CLSID_XSoundInstance = QelMakeGuid("{19C5E63A-755D-4232-B445-20F7D22B14C4}");

class XAudioEventInstance;
class XAudioEventSystem;
class XAudioManager;

class XSoundInstance : public QelObject<IXSoundInstance, QEL::OnHeap>, public XAudioLiveList<XSoundInstance>
{
    QEL_DECLARE_CLASS()

public:
    using SeedClock = uint32_t (*)();

    XSoundInstance() = default;

    QEL_BEGIN_INTERFACE_MAP(XSoundInstance)
        QEL_INTERFACE_ENTRY(IXSoundInstance)
        QEL_INTERFACE_ENTRY(IXTypedObject)
    QEL_END_INTERFACE_MAP()

    HRESULT Play() override;
    HRESULT StopNow() override;
    HRESULT Stop() override;
    HRESULT Pause() override;
    HRESULT Resume() override;
    bool IsPlaying() override;
    bool IsPaused() override;
    bool IsLooping() override;
    HRESULT GetLipSyncId(int32_t* pnId) override;
    HRESULT SetVolume(float fVolume, bool bThisInstance) override;
    float GetVolume(bool bThisInstance) override;
    HRESULT SetPosition(const XVector3f& position, bool bThisInstance) override;
    XVector3f GetPosition() override;
    HRESULT SetPitch(float fPitch, bool bThisInstance) override;
    float GetPitch(bool bThisInstance) override;
    int32_t GetLengthMs() override;
    int32_t FindParameter(const char* pszName) override;
    HRESULT SetParameterByIndex(int32_t nIndex, float fValue) override;
    HRESULT SetParameter(const char* pszName, float fValue) override;
    float GetParameterByIndex(int32_t nIndex) override;
    float GetParameter(const char* pszName) override;
    bool Is3D() override;
    HRESULT KeyOff() override;

    // The manager's side: the event instance it made for this one, and the event's name.
    void Attach(XAudioManager* pManager, XAudioEventSystem* pSystem, XAudioEventInstance* pEvent, const char* pszName);
    // Stops the event at once and lets it go; the instance has no event from then on.
    void Detach();
    XAudioEventInstance* GetEventInstance() const { return m_pEvent; }
    const XString& GetName() const { return m_name; }

    // Null puts the engine's millisecond clock back.
    static void SetSeedClock(SeedClock pfnClock);
    // The multi-select value of a draw: ((r & 0xFFFFFE) / 16777215) x fMaximum, held within the
    // range as Play holds it.
    static float MultiSelectValue(uint32_t uDraw, float fMaximum);
    // The value of the first draw of a generator seeded with the seed clock.
    static float DrawMultiSelectValue(float fMaximum);

protected:
    ~XSoundInstance() override;

private:
    XAudioManager* m_pManager = nullptr;
    XAudioEventSystem* m_pSystem = nullptr;
    XAudioEventInstance* m_pEvent = nullptr;
    XString m_name;
    int32_t m_nLipSyncId = -1;
    static inline SeedClock c_pfnSeedClock = nullptr;
};
