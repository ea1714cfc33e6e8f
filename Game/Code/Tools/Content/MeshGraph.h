#pragma once
// The graph set of a mesh description (Content/MeshSource.h), as the mesh descriptor reads it:
//
//     <mesh root> XGroup named after the resource, identity transform
//       nodes without a parent           XGroup (transform) each, parts hung under them
//       XSkin "Skin" (skeleton: the root bone's group), when the mesh has bones
//         XPsSkinShape per material: the parts skinned to bones, one draw each
//       XPsShape per material of the parts under no bone or node
//     bones: XGroup (transform: the rest pose) > XBone (PoseMatrix: the inverse of the bone's
//            rest in mesh space) and the bone's child bones, nodes and rigid parts
//
// plus the clip library (culled), one attribute per animated channel of a bone or node. Each
// material is a programmable shader instance named as the material, drawing with the shipped
// mesh programs ("Root.Mesh.Vert", "Root.Mesh.Skinned.32", "Root.Mesh.Frag") and carrying its
// values as uniforms, so that a search for "<material>|<value>" finds them.

#include "Content/MeshSource.h"

#include "XS/XPsProg.h"
#include "XS/XTextureMap.h"

#include "XBase/QelPtr.h"

#include <filesystem>
#include <map>
#include <string>
#include <vector>

class IXGraphSet;
class XNode;

// The textures that the meshes of one bundle share, by recipe file name ("" is the plain white
// texel that untextured materials draw with).
using MeshTextureCache = std::map<std::string, QelPtr<XOglTextureMap>>;

struct MeshGraph
{
    QelPtr<IXGraphSet> pSet;
    XNode* pRoot = nullptr;  // held by the set
};

// False with the reason ("<file>(<line>): part Body: ...").
bool BuildMeshGraph(const MeshDescription& mesh, const std::string& name, const std::filesystem::path& folder,
                    std::vector<std::string>& inputs, MeshTextureCache& textures, MeshGraph& rGraph,
                    std::string& error);

// A reference to a program of the shader program library, which the game resolves by name.
QelPtr<XPsProgReference> ProgramReference(const char* pszName, PsProgTypeEnum eType);

// The names of the mesh programs, which the shader program library must hold.
inline constexpr const char* kMeshVertexProgram = "Root.Mesh.Vert";
inline constexpr const char* kMeshSkinnedProgram = "Root.Mesh.Skinned.32";
inline constexpr const char* kMeshFragmentProgram = "Root.Mesh.Frag";
