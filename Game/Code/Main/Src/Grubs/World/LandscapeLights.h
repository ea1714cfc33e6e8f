#pragma once
// The landscape's lighting: one light rig (a mesh whose light nodes light the landscape and the
// creatures) and the animation that moves its lights through a round's day. Loading a light set
// makes the rig on "Main:Landscape" and hands each of its lights to the lit layers; clearing
// empties the layers' light lists, also of lights others added. The game flow makes the one
// manager by class name; the round logic applies light sets on it.
//
// The lights only present the round: the rig is a mesh instance the manager holds (no entity: it
// takes no place in the task tree nor an entry of the trackable registry), the clip's time is
// the manager's own and the manager saves no bytes, so a light set coming or going never changes
// what peers and replays compare.

#include "Grubs/Game/BaseManager.h"

#include "XBase/QelPtr.h"

#include <cstdint>

class IXMeshInstance;
class XPsLight;

inline constexpr GUID CLSID_LandscapeLights = QelMakeGuid("{6B811FB8-3634-412F-A5E7-2D3D2DD74393}");

class LandscapeLights : public BaseManager
{
    QEL_DECLARE_TASK_CLASS(XEntityClass)

public:
    static constexpr const char* kClipName = "LandscapeLightsAnimClip";
    static constexpr const char* kRigLayer = "Main:Landscape";
    // The layers whose "Lights" lists the rig's lights join, in this order.
    static constexpr const char* kLitLayers[] = {"Main:Landscape", "Main:Grubs", "Main:FrontGrubs", "MainBack:Background"};

    // A second manager reports "c_pTheInstance == 0" and leaves the first one the instance.
    LandscapeLights();
    ~LandscapeLights() override;

    static LandscapeLights* GetInstance() { return c_pTheInstance; }

    // Clears the lights, makes the named set's rig, starts its animation and adds its lights to
    // the lit layers. A set the resources cannot make leaves no rig (the match tool makes no
    // mesh instances at all).
    void LoadLightSet(const char* pszName);
    // Releases the rig and empties the lit layers' light lists.
    void ClearLights();
    // Appends the light to each lit layer's list; 0.
    static int32_t AddLightToLayers(XPsLight* pLight);
    // Plays the rig's clip "LandscapeLightsAnimClip" looping, once over the round's day, from the
    // time of day the round has reached; nothing without a rig or the clip.
    void StartAnimation();

    IXMeshInstance* GetRig() const { return m_pRig; }
    // The clip's time in seconds (0 without a clip playing).
    float GetClipTime() const { return m_fClipTime; }
    float GetClipSpeed() const { return m_fClipSpeed; }
    bool IsClipPlaying() const { return m_nClip != -1; }

    uint32_t GetUpdateMask() override { return 2; }
    // Moves the rig's clip on with the game clock, looping.
    uint32_t GraphicalUpdate(uint32_t uGraphicalClock) override;
    uint32_t GetDataSize() const override { return 0; }
    uint32_t SaveLiveData(uint8_t*) const override { return 0; }
    uint32_t RestoreLiveData(const uint8_t*) override { return 0; }

private:
    static inline LandscapeLights* c_pTheInstance = nullptr;

    QelPtr<IXMeshInstance> m_pRig;
    int32_t m_nClip = -1;
    float m_fClipLength = 0.0f;
    float m_fClipSpeed = 0.0f;
    float m_fClipTime = 0.0f;
    uint32_t m_uLastClock = 0;
};
