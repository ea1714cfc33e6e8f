#pragma once
// Mesh descriptions (".mesh.txt"): the readable source of a mesh resource, made into its graph set
// by Content/MeshGraph.h. A description holds materials, a skeleton of bones, named nodes, parts
// built from primitives and clips of key-framed tracks:
//
//     Mesh
//     {
//         Include = "GrubBody.mesh.txt";       // descriptions merged in first, in order
//         Material { Name = "GrubShader"; Colour = "FFE8B070"; Lit = 1; Float { Name = "DamageNum"; Value = 0; } }
//         Bone { Name = "Root"; }
//         Bone { Name = "Head"; Parent = "Root"; Translate = "0 9 0"; }
//         Node { Name = "HatLocator"; Parent = "Head"; Translate = "0 5 0"; }
//         Light { Name = "Sun"; Parent = "HatLocator"; On = 1; Intensity = 0.4; Colour = "FFFFF0D0"; }
//         Part { Name = "Body"; Shape = "Capsule"; Radius = 4; Height = 8; Material = "GrubShader";
//                Blend { From = "Root"; To = "Head"; Axis = "Y"; Start = 2; End = 8; } }
//         Clip { Name = "Walk"; Length = 0.8; Loop = 1;
//                Track { Target = "Head"; Channel = "Rotate.Z"; Keys = "0 0 0.4 8 0.8 0"; } }
//     }
//
// Lengths are the game's world units, angles degrees, times seconds. content/README.md has the
// tables of every block. A description is outside input to the build: counts, sizes and the
// nesting of includes are bounded, and every file it names stays below its folder.

#include "QelScript/Datum.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace MeshSourceLimits {
inline constexpr uint32_t kMaxBones = 32;  // the skinned program's bone count
inline constexpr uint32_t kMaxNodes = 128;
inline constexpr uint32_t kMaxLights = 16;
inline constexpr double kMaxIntensity = 16.0;
inline constexpr uint32_t kMaxParts = 256;
inline constexpr uint32_t kMaxMaterials = 32;
inline constexpr uint32_t kMaxUniforms = 16;
inline constexpr uint32_t kMaxClips = 128;
inline constexpr uint32_t kMaxTracks = 256;
inline constexpr uint32_t kMaxKeys = 256;
inline constexpr uint32_t kMaxSegments = 64;
inline constexpr uint32_t kMaxOutlinePoints = 64;
inline constexpr uint32_t kMaxFieldSide = 64;
inline constexpr uint32_t kMaxIncludeDepth = 4;
inline constexpr uint32_t kMaxVertices = 65535;  // per material, the index sets' reach
inline constexpr double kMaxLength = 10000.0;
inline constexpr double kMaxTime = 600.0;
}  // namespace MeshSourceLimits

struct MeshTransform
{
    float afTranslate[3] = {0.0f, 0.0f, 0.0f};
    float afRotate[3] = {0.0f, 0.0f, 0.0f};  // degrees about X, then Y, then Z
    float afScale[3] = {1.0f, 1.0f, 1.0f};
};

enum class MeshBlendMode : uint32_t { Opaque, Alpha, Add };

struct MeshUniform
{
    std::string name;
    uint32_t uCount = 1;  // 1 (a float) or 4 (a vector)
    float afValue[4] = {0.0f, 0.0f, 0.0f, 0.0f};
};

struct MeshMaterial
{
    std::string name;
    uint32_t uColour = 0xFFFFFFFF;  // AARRGGBB
    std::string texture;            // an image recipe file, or empty
    bool bLit = true;
    // 0 untinted; tinted by "TeamcolourNum" holding the colour index (1, as creatures and gadgets
    // set it) or the colour number, the index + 1 (2, as the HUD sets it).
    uint32_t uTeamColour = 0;
    bool bTwoSided = false;
    MeshBlendMode eBlend = MeshBlendMode::Opaque;
    std::vector<MeshUniform> uniforms;
    uint32_t uLine = 0;
    std::string where;
};

struct MeshBone
{
    std::string name;
    std::string parent;  // empty for a root bone
    MeshTransform rest;
    std::string where;
};

struct MeshNode
{
    std::string name;
    std::string parent;  // a bone or a node; empty for the mesh root
    MeshTransform place;
    std::string where;
};

// A light node of the mesh's graph: it lights the layers its mesh's owner hands it to, pointing
// along its parent's -Z axis when directional.
struct MeshLight
{
    std::string name;
    std::string parent;  // a bone or a node; empty for the mesh root
    bool bOn = true;
    float fIntensity = 1.0f;
    uint32_t uColour = 0xFFFFFFFF;  // AARRGGBB; the alpha is not used
    bool bDirectional = true;
    std::string where;
};

enum class MeshShape : uint32_t { Box, Sphere, Capsule, Cylinder, Cone, Torus, Extrude, Lathe, HeightField };

struct MeshPart
{
    std::string name;
    MeshShape eShape = MeshShape::Box;
    float afSize[3] = {1.0f, 1.0f, 1.0f};  // a box's sides
    float fRadius = 1.0f;                  // spheres, capsules, cylinders, cones (the base), tori (the ring)
    float fRadius2 = 0.0f;                 // a cone's top, a torus's tube
    float fHeight = 1.0f;                  // capsules, cylinders, cones; an extrusion's depth
    uint32_t uSegments = 16;               // around
    uint32_t uRings = 8;                   // along
    float fBevel = 0.0f;                   // a box's rounded edges
    std::vector<float> outline;            // x y pairs: an extrusion's closed outline, a lathe's profile
    uint32_t uFieldWidth = 0, uFieldDepth = 0;
    std::vector<float> heights;            // a height field's rows, back row first
    MeshTransform place;
    std::string material;
    std::string node;                      // hung under this bone or node, unskinned
    std::string bone;                      // skinned wholly to this bone
    std::string blendFrom, blendTo;        // or blended between two bones along an axis
    uint32_t uBlendAxis = 1;               // 0 x, 1 y, 2 z in the part's own coordinates
    float fBlendStart = 0.0f, fBlendEnd = 1.0f;
    bool bSmooth = true;
    uint32_t uColour = 0xFFFFFFFF;         // the part's vertex colour, times the material's
    float afTextureScale[2] = {1.0f, 1.0f};
    std::string where;
};

enum class MeshChannel : uint32_t
{
    TranslateX, TranslateY, TranslateZ,
    RotateX, RotateY, RotateZ,
    ScaleX, ScaleY, ScaleZ,
    Visible,
};
enum class MeshInterpolation : uint32_t { Smooth, Linear, Step };

struct MeshTrack
{
    std::string target;  // a bone or a node
    MeshChannel eChannel = MeshChannel::RotateZ;
    MeshInterpolation eInterpolation = MeshInterpolation::Smooth;
    std::vector<float> keys;  // time value pairs, times rising
    std::string where;
};

struct MeshClip
{
    std::string name;
    float fLength = 1.0f;
    bool bLoop = false;
    std::vector<MeshTrack> tracks;
    std::string where;
};

struct MeshDescription
{
    std::vector<MeshMaterial> materials;
    std::vector<MeshBone> bones;
    std::vector<MeshNode> nodes;
    std::vector<MeshLight> lights;
    std::vector<MeshPart> parts;
    std::vector<MeshClip> clips;
};

// Reads the description file of that name below the folder (with its includes, whose files go
// into inputs) and checks it whole: every name a part, node, bone or track gives exists, bones
// and nodes form trees, names are unique and the counts within their bounds.
bool ReadMeshSourceFile(const std::string& name, const std::filesystem::path& folder, std::vector<std::string>& inputs,
                        MeshDescription& rMesh, std::string& error);
// The same for a tree already read.
bool ReadMeshSource(const QelScript::Datum& source, const std::filesystem::path& folder,
                    std::vector<std::string>& inputs, MeshDescription& rMesh, std::string& error);
