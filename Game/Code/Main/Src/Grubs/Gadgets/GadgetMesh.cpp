/*
 * Creates, animates and parks the extra meshes of gadgets, turning clip names into the indices
 * that BaseMesh works with.
 */
#include "Grubs/Gadgets/GadgetMesh.h"

#include "Grubs/Game/GameServices.h"
#include "Grubs/Game/TaskMan.h"

QelPtr<BaseMesh> MakeGadgetMesh(TaskObject& parent, const char* pszResource)
{
    QelPtr<BaseMesh> pMesh = CreateGameObjectOfKind<BaseMesh>(CLSID_BaseMesh);
    if (!pMesh) return nullptr;
    pMesh->Start();
    // Without a task manager the mesh is still returned, owned by the caller's pointer but outside
    // the tree.
    if (TaskMan* pTasks = TaskMan::GetInstance()) pTasks->AddChild(&parent, pMesh);
    if (pszResource) pMesh->SetResourceName(pszResource);
    return pMesh;
}

void PlayMeshClip(BaseMesh& mesh, const char* pszClip, bool bLooping)
{
    const int32_t nClip = mesh.GetClipIndex(pszClip);
    if (nClip < 0) return;
    // The slot is added only once, so a clip keeps the looping choice of its first play; a
    // different bLooping later has no effect while that slot exists.
    if (!mesh.HasAnimSlot(nClip))
        mesh.AddAnim(nClip, 1.0f, bLooping, false, 0.0f, bLooping ? BaseMesh::kEndMode_Loop : BaseMesh::kEndMode_Once, 0);
    mesh.PlayAnim(nClip);
}

void StopMeshClip(BaseMesh& mesh, const char* pszClip)
{
    mesh.StopAnimByName(pszClip);
}

float MeshClipSeconds(BaseMesh& mesh, const char* pszClip)
{
    const int32_t nClip = mesh.GetClipIndex(pszClip);
    return nClip < 0 ? 0.0f : mesh.GetClipDuration(nClip);
}

void ParkGadgetMesh(BaseMesh& mesh)
{
    mesh.SetVisible(false);
    mesh.SetPosition(kMeshParking, kMeshParking, kMeshParking);
}
