#pragma once
// The camera of the fly-over at the start of a match. Its view is not computed: an animated rig,
// the mesh resource "Camera" placed at the middle of the landscape, carries two nodes, "Cam" (the
// eye) and "Aim" (the look-at), and while the rig plays its clip "In" the camera copies them every
// frame. The view side starts the clip when an intro request wins, poses the rig at the clip's
// start for a static intro request (Hold), and watches Finished.
//
// Headless (no graphical resource manager) there is no rig and nothing is reported: the camera
// never moves and never finishes. With a manager, a rig that does not load is reported and the
// camera goes on without one. Finished stays set for the camera's life; neither Start nor a
// restore clears flags.

#include "Grubs/Cameras/LocalCamera.h"

#include "app/IXResourceManagers.h"

#include "XBase/QelPtr.h"

#include <cstdint>

inline constexpr GUID CLSID_IntroCam = QelMakeGuid("{0C22705F-2B98-49F1-8082-7CED35E2689D}");

enum eIntroFlag : uint32_t
{
    kIntroFlag_Playing = 4,
    kIntroFlag_Hold = 5,
    kIntroFlag_Finished = 6,
};

class IntroCam : public LocalCamera
{
    QEL_DECLARE_TASK_CLASS(XEntityClass)

    // The local camera's start, then the rig, placed at the middle of the landscape.
    void Start() override;
    // Nothing: the rig drives the view, and queued components are never applied.
    uint32_t LogicalUpdate(uint32_t) override { return kUpdateIntervalMs; }
    // While playing or held, the view takes the rig's "Cam" and "Aim"; the end of a played clip
    // sets Finished.
    uint32_t GraphicalUpdate(uint32_t uGraphicalClock) override;

    // Plays the rig's clip "In" from its start; Hold ends.
    void StartIntro();
    // Poses the rig at the start of "In" without playing it, and holds there.
    void PoseAtIntroStart();

    IXMeshInstance* GetRig() const { return m_pRig; }

private:
    // The clip "In" of the rig, or -1 (a rig without it plays nothing and finishes at once).
    int32_t FindIntroClip() const;

    QelPtr<IXMeshInstance> m_pRig;
    // The play of "In" started last; -1 for none.
    int32_t m_nPlay = -1;
};
