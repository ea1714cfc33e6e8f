#pragma once
// The meshes a gadget shows beside its holder (the plug of the plug hole, the aeroplane of an air
// strike, the explosion tool's reticle): children of the gadget in the task tree, named clips
// played once, parked far outside the world while unused.

#include "Grubs/Game/BaseMesh.h"

#include "XBase/QelPtr.h"

class TaskObject;

// Where an unused gadget mesh waits.
inline constexpr float kMeshParking = -999.9f;

// A started mesh of the resource, a child of the parent in the task tree; null without the mesh
// class.
QelPtr<BaseMesh> MakeGadgetMesh(TaskObject& parent, const char* pszResource);

// The clip played from its start (a slot made for it first); nothing for a clip the mesh lacks.
void PlayMeshClip(BaseMesh& mesh, const char* pszClip, bool bLooping = false);
void StopMeshClip(BaseMesh& mesh, const char* pszClip);
// The clip's length in seconds; 0 for a clip the mesh lacks.
float MeshClipSeconds(BaseMesh& mesh, const char* pszClip);
// Not shown, at (-999.9, -999.9, -999.9).
void ParkGadgetMesh(BaseMesh& mesh);
