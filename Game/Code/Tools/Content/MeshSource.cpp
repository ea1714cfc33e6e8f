/*
 * Turns a parsed mesh description into a MeshDescription in two stages: entries are read one by
 * one against their own ranges, then the merged whole is checked for counts and for names that
 * refer to each other. Both public functions lead to ReadInto, which goes through ReadFileInto for
 * the includes before it reads a file's own entries, so that these can replace included ones by
 * name. References stay plain names until CheckDescription, because another file may bring in what
 * they name. The first fault ends the read, with false returned up the chain and the reason in
 * error.
 */
#include "Content/MeshSource.h"

#include "Content/ContentSourceBlock.h"
#include "Content/ContentSourceFile.h"
#include "Content/ImageRecipe.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <set>

namespace {

using QelScript::Datum;
namespace MeshLimits = MeshSourceLimits;

// Bounds positions on both sides of zero and sizes from zero up, so a placement, an outline, a
// height and a blend range share one reach.
constexpr double kMeshLength = MeshLimits::kMaxLength;

// The keys are optional: without them the transform keeps the identity it was constructed with.
// Negative scales are accepted, down to -1000, and angles may run ten full turns either way.
bool ReadPlacement(const ContentSourceBlock& block, MeshTransform& rPlace, std::string& error)
{
    return block.Vector("Translate", 3, -kMeshLength, kMeshLength, rPlace.afTranslate, error) &&
           block.Vector("Rotate", 3, -3600.0, 3600.0, rPlace.afRotate, error) &&
           block.Vector("Scale", 3, -1000.0, 1000.0, rPlace.afScale, error);
}

// An empty name is refused because the later checks take an empty reference as "none": a bone with
// an empty parent is a root. The limit of 38 is repeated wherever another entry refers to a name,
// so the two must change together.
bool ReadName(const ContentSourceBlock& block, std::string& rName, std::string& error)
{
    if (!block.Require("Name", error) || !block.String("Name", 38, rName, error)) return false;
    if (!rName.empty()) return true;
    error = block.Fault(block.Find("Name"), "Name must not be empty");
    return false;
}

// Makes one pass for the Float blocks and one for the Vector blocks, so the list holds all floats
// before the vectors, whatever their order in the source.
bool ReadUniforms(const ContentSourceBlock& block, MeshMaterial& rMaterial, std::string& error)
{
    for (const char* pszKind : {"Float", "Vector"}) {
        const bool bVector = std::strcmp(pszKind, "Vector") == 0;
        for (const Datum* pEntry : block.All(pszKind)) {
            const ContentSourceBlock uniform(*pEntry, block.What() + " " + pszKind);
            MeshUniform value;
            // The count sets how many numbers Value must supply. A float fills only afValue[0] and
            // leaves the other three at zero.
            value.uCount = bVector ? 4 : 1;
            if (!uniform.Accept({"Name", "Value"}, {}, error) || !ReadName(uniform, value.name, error) ||
                !uniform.Vector("Value", value.uCount, -1e6, 1e6, value.afValue, error))
                return false;
            rMaterial.uniforms.push_back(value);
        }
    }
    // Floats and vectors count together against the limit: 10 floats and 6 vectors make 16 and
    // pass, one more of either fails.
    if (rMaterial.uniforms.size() <= MeshLimits::kMaxUniforms) return true;
    error = block.Fault(nullptr, "a material has at most " + std::to_string(MeshLimits::kMaxUniforms) + " values");
    return false;
}

// Reads the name first through a block called just "material", then goes on with a second block
// over the same entry whose messages carry the name.
bool ReadMaterial(const Datum& entry, MeshMaterial& rMaterial, std::string& error)
{
    const ContentSourceBlock block(entry, "material");
    uint32_t uBlend = 0;
    if (!block.Accept({"Name", "Colour", "Texture", "Lit", "TeamColour", "TwoSided", "Blend"}, {"Float", "Vector"},
                      error) ||
        !ReadName(block, rMaterial.name, error))
        return false;
    const ContentSourceBlock named(entry, "material " + rMaterial.name);
    if (!named.Colour("Colour", rMaterial.uColour, error) || !named.String("Texture", 256, rMaterial.texture, error) ||
        !named.Flag("Lit", rMaterial.bLit, error) || !named.Integer("TeamColour", 0, 2, rMaterial.uTeamColour, error) ||
        !named.Flag("TwoSided", rMaterial.bTwoSided, error) ||
        !named.Choice("Blend", {"Opaque", "Alpha", "Add"}, uBlend, error) || !ReadUniforms(named, rMaterial, error))
        return false;
    // The choice is an index into the list of words given above, so that list must keep the order
    // of MeshBlendMode. Without a Blend key the index stays 0, Opaque.
    rMaterial.eBlend = static_cast<MeshBlendMode>(uBlend);
    rMaterial.uLine = entry.GetLine();
    // The position is kept as text, since faults found after merging can no longer ask the entry
    // for it.
    rMaterial.where = ContentSourceWhere(entry);
    return true;
}

// Whether the parent exists is not looked at here: it may come from an include, so
// CheckDescription decides once the bones are merged.
bool ReadBone(const Datum& entry, MeshBone& rBone, std::string& error)
{
    const ContentSourceBlock block(entry, "bone");
    if (!block.Accept({"Name", "Parent", "Translate", "Rotate", "Scale"}, {}, error) ||
        !ReadName(block, rBone.name, error) || !block.String("Parent", 38, rBone.parent, error) ||
        !ReadPlacement(block, rBone.rest, error))
        return false;
    rBone.where = ContentSourceWhere(entry);
    return true;
}

// Reads the same keys as a bone, but the parent may turn out to be a bone or a node, which
// CheckDescription tells apart by its map of groups.
bool ReadNode(const Datum& entry, MeshNode& rNode, std::string& error)
{
    const ContentSourceBlock block(entry, "node");
    if (!block.Accept({"Name", "Parent", "Translate", "Rotate", "Scale"}, {}, error) ||
        !ReadName(block, rNode.name, error) || !block.String("Parent", 38, rNode.parent, error) ||
        !ReadPlacement(block, rNode.place, error))
        return false;
    rNode.where = ContentSourceWhere(entry);
    return true;
}

// A light takes no placement keys: it sits where its parent is, and one that needs its own
// position or direction has to hang under a node.
bool ReadLight(const Datum& entry, MeshLight& rLight, std::string& error)
{
    const ContentSourceBlock block(entry, "light");
    if (!block.Accept({"Name", "Parent", "On", "Intensity", "Colour", "Directional"}, {}, error) ||
        !ReadName(block, rLight.name, error) || !block.String("Parent", 38, rLight.parent, error) ||
        !block.Flag("On", rLight.bOn, error) ||
        !block.Number("Intensity", 0.0, MeshLimits::kMaxIntensity, rLight.fIntensity, error) ||
        !block.Colour("Colour", rLight.uColour, error) || !block.Flag("Directional", rLight.bDirectional, error))
        return false;
    rLight.where = ContentSourceWhere(entry);
    return true;
}

// "x y x y ...": between uMin and uMax pairs.
bool ReadPairs(const ContentSourceBlock& block, const char* pszName, uint32_t uMin, std::vector<float>& rValues,
               std::string& error)
{
    // The numbers must come in whole pairs and within the length bound. With uMin 3, an outline
    // needs at least 6 numbers and may have 128, which is 64 points. One message covers all the
    // ways to fail, a missing key included.
    const Datum* pEntry = block.Find(pszName);
    std::vector<double> numbers;
    if (!pEntry || !ParseContentNumbers(pEntry->GetValue().CStr(), 2 * MeshLimits::kMaxOutlinePoints, numbers) ||
        numbers.size() < 2 * uMin || numbers.size() % 2 != 0 ||
        std::any_of(numbers.begin(), numbers.end(), [](double f) { return f < -kMeshLength || f > kMeshLength; })) {
        error = block.Fault(pEntry, std::string("needs ") + pszName + ": " + std::to_string(uMin) + " to " +
                                        std::to_string(MeshLimits::kMaxOutlinePoints) + " pairs of numbers \"x y\"");
        return false;
    }
    rValues.assign(numbers.begin(), numbers.end());
    return true;
}

// Reads the sides before the heights, because their product is the exact number of heights
// expected. Both are required: the part's own defaults of 0 describe no field.
bool ReadHeightField(const ContentSourceBlock& block, MeshPart& rPart, std::string& error)
{
    if (!block.Require("Columns", error) || !block.Require("Rows", error) ||
        !block.Integer("Columns", 2, MeshLimits::kMaxFieldSide, rPart.uFieldWidth, error) ||
        !block.Integer("Rows", 2, MeshLimits::kMaxFieldSide, rPart.uFieldDepth, error))
        return false;
    const Datum* pEntry = block.Find("Heights");
    std::vector<double> numbers;
    // 3 columns and 2 rows need exactly 6 numbers, and the largest field, 64 by 64, needs 4096.
    // The product also serves as the parser's limit, and the size check after it catches a list
    // that is too short.
    const size_t n = static_cast<size_t>(rPart.uFieldWidth) * rPart.uFieldDepth;
    if (!pEntry || !ParseContentNumbers(pEntry->GetValue().CStr(), static_cast<uint32_t>(n), numbers) ||
        numbers.size() != n ||
        std::any_of(numbers.begin(), numbers.end(), [](double f) { return f < -kMeshLength || f > kMeshLength; })) {
        error = block.Fault(pEntry, "needs Heights: Columns x Rows numbers, the back row first");
        return false;
    }
    rPart.heights.assign(numbers.begin(), numbers.end());
    return true;
}

// Settles what carries the part. With no Node, Bone or Blend it is bound to nothing and all the
// names stay empty, which the later checks skip.
bool ReadBinding(const ContentSourceBlock& block, MeshPart& rPart, std::string& error)
{
    if (!block.String("Node", 38, rPart.node, error) || !block.String("Bone", 38, rPart.bone, error)) return false;
    const Datum* pBlend = block.Find("Blend");
    // Counts the kinds of binding given, so that any two together are refused: a Node with a Bone
    // gives 2, as does a Bone with a Blend.
    const int nBindings = (!rPart.node.empty() ? 1 : 0) + (!rPart.bone.empty() ? 1 : 0) + (pBlend ? 1 : 0);
    if (nBindings > 1) {
        error = block.Fault(nullptr, "a part hangs under one Node, or is skinned to one Bone or a Blend of two");
        return false;
    }
    if (!pBlend) return true;
    // Only the range of each blend value is checked here. That both bones exist and that End lies
    // beyond Start is left to CheckDescription.
    const ContentSourceBlock blend(*pBlend, block.What() + " blend");
    return blend.Accept({"From", "To", "Axis", "Start", "End"}, {}, error) && blend.Require("From", error) &&
           blend.Require("To", error) && blend.String("From", 38, rPart.blendFrom, error) &&
           blend.String("To", 38, rPart.blendTo, error) && blend.Choice("Axis", {"X", "Y", "Z"}, rPart.uBlendAxis, error) &&
           blend.Number("Start", -kMeshLength, kMeshLength, rPart.fBlendStart, error) &&
           blend.Number("End", -kMeshLength, kMeshLength, rPart.fBlendEnd, error);
}

// Accepts the keys of all shapes for any shape, so a Radius on a box is read without complaint.
// Only the point lists and the height field are tied to their shape, and are required by it.
bool ReadPart(const Datum& entry, MeshPart& rPart, std::string& error)
{
    const ContentSourceBlock first(entry, "part");
    if (!first.Accept({"Name", "Shape", "Size", "Radius", "TopRadius", "TubeRadius", "Height", "Segments", "Rings",
                       "Bevel", "Outline", "Profile", "Columns", "Rows", "Heights", "Translate", "Rotate", "Scale",
                       "Material", "Node", "Bone", "Blend", "Smooth", "Colour", "TextureScale"},
                      {}, error) ||
        !ReadName(first, rPart.name, error))
        return false;
    const ContentSourceBlock block(entry, "part " + rPart.name);
    uint32_t uShape = 0;
    if (!block.Require("Shape", error) || !block.Require("Material", error) ||
        !block.Choice("Shape", {"Box", "Sphere", "Capsule", "Cylinder", "Cone", "Torus", "Extrude", "Lathe", "HeightField"},
                      uShape, error) ||
        !block.Vector("Size", 3, 0.0, kMeshLength, rPart.afSize, error) ||
        !block.Number("Radius", 0.0, kMeshLength, rPart.fRadius, error) ||
        !block.Number("Height", 0.0, kMeshLength, rPart.fHeight, error) ||
        !block.Integer("Segments", 3, MeshLimits::kMaxSegments, rPart.uSegments, error) ||
        !block.Integer("Rings", 1, MeshLimits::kMaxSegments, rPart.uRings, error) ||
        !block.Number("Bevel", 0.0, kMeshLength, rPart.fBevel, error) || !ReadPlacement(block, rPart.place, error) ||
        !block.String("Material", 38, rPart.material, error) || !ReadBinding(block, rPart, error) ||
        !block.Flag("Smooth", rPart.bSmooth, error) || !block.Colour("Colour", rPart.uColour, error) ||
        !block.Vector("TextureScale", 2, -1000.0, 1000.0, rPart.afTextureScale, error))
        return false;
    // The list of shape words above must keep the order of MeshShape, since the index is cast
    // straight to it.
    rPart.eShape = static_cast<MeshShape>(uShape);
    // The default for the second radius depends on the shape and the first radius, so it can only
    // be set after both are read. A torus of Radius 4 gets a tube of 1, and a cone comes to a
    // point.
    rPart.fRadius2 = rPart.eShape == MeshShape::Cone ? 0.0f : rPart.fRadius * 0.25f;
    // Both keys write the same field, so if a part gives both, TubeRadius is the one that stays.
    if (!block.Number("TopRadius", 0.0, kMeshLength, rPart.fRadius2, error) ||
        !block.Number("TubeRadius", 0.0, kMeshLength, rPart.fRadius2, error))
        return false;
    // Outline and Profile share the outline vector, and eShape tells which it holds. A closed
    // outline needs three points, a profile only two.
    if (rPart.eShape == MeshShape::Extrude && !ReadPairs(block, "Outline", 3, rPart.outline, error)) return false;
    if (rPart.eShape == MeshShape::Lathe && !ReadPairs(block, "Profile", 2, rPart.outline, error)) return false;
    if (rPart.eShape == MeshShape::HeightField && !ReadHeightField(block, rPart, error)) return false;
    rPart.where = ContentSourceWhere(entry);
    return true;
}

// Needs the clip's length already read, because each key's time is checked against it.
bool ReadTrack(const Datum& entry, const std::string& clip, float fLength, MeshTrack& rTrack, std::string& error)
{
    const ContentSourceBlock block(entry, "clip " + clip + " track");
    uint32_t uChannel = 0, uInterpolation = 0;
    if (!block.Accept({"Target", "Channel", "Interpolation", "Keys"}, {}, error) || !block.Require("Target", error) ||
        !block.Require("Channel", error) || !block.Require("Keys", error) ||
        !block.String("Target", 38, rTrack.target, error) ||
        !block.Choice("Channel",
                      {"Translate.X", "Translate.Y", "Translate.Z", "Rotate.X", "Rotate.Y", "Rotate.Z", "Scale.X",
                       "Scale.Y", "Scale.Z", "Visible"},
                      uChannel, error) ||
        !block.Choice("Interpolation", {"Smooth", "Linear", "Step"}, uInterpolation, error))
        return false;
    // Both word lists above follow the order of their enums. Inserting a channel in one place only
    // would send keys to the wrong channel.
    rTrack.eChannel = static_cast<MeshChannel>(uChannel);
    rTrack.eInterpolation = static_cast<MeshInterpolation>(uInterpolation);
    const Datum* pKeys = block.Find("Keys");
    std::vector<double> numbers;
    // A single pair is enough, which gives a track with one constant value. An odd count means a
    // time without its value.
    bool bFits = ParseContentNumbers(pKeys->GetValue().CStr(), 2 * MeshLimits::kMaxKeys, numbers) && numbers.size() >= 2 &&
                 numbers.size() % 2 == 0;
    // Steps from pair to pair. Times must rise strictly, so "0 0 0.4 8 0.4 2" fails at the third
    // pair, where 0.4 is not above 0.4.
    for (size_t i = 0; bFits && i < numbers.size(); i += 2)
        bFits = numbers[i] >= 0.0 && static_cast<float>(numbers[i]) <= fLength && (i == 0 || numbers[i] > numbers[i - 2]) &&
                numbers[i + 1] >= -1e6 && numbers[i + 1] <= 1e6;
    if (!bFits) {
        error = block.Fault(pKeys, "Keys must be 1 to " + std::to_string(MeshLimits::kMaxKeys) +
                                       " pairs \"time value\", times rising within the clip's Length");
        return false;
    }
    rTrack.keys.assign(numbers.begin(), numbers.end());
    rTrack.where = ContentSourceWhere(entry);
    return true;
}

// Length has to be read before the tracks, as ReadTrack takes it as the upper bound for key times.
// It is required and at least 0.001, so a clip cannot be empty in time.
bool ReadClip(const Datum& entry, MeshClip& rClip, std::string& error)
{
    const ContentSourceBlock first(entry, "clip");
    if (!first.Accept({"Name", "Length", "Loop"}, {"Track"}, error) || !ReadName(first, rClip.name, error)) return false;
    const ContentSourceBlock block(entry, "clip " + rClip.name);
    if (!block.Require("Length", error) || !block.Number("Length", 0.001, MeshLimits::kMaxTime, rClip.fLength, error) ||
        !block.Flag("Loop", rClip.bLoop, error))
        return false;
    const std::vector<const Datum*> tracks = block.All("Track");
    // Checked before any track is read, so the message can point at the first track past the
    // limit, which exists whenever this test is true.
    if (tracks.size() > MeshLimits::kMaxTracks) {
        error = block.Fault(tracks[MeshLimits::kMaxTracks], "a clip has at most " + std::to_string(MeshLimits::kMaxTracks) + " tracks");
        return false;
    }
    for (const Datum* pTrack : tracks) {
        MeshTrack track;
        if (!ReadTrack(*pTrack, rClip.name, rClip.fLength, track, error)) return false;
        rClip.tracks.push_back(std::move(track));
    }
    rClip.where = ContentSourceWhere(entry);
    return true;
}

// A later entry of a name replaces the earlier one in place (an include's, or a variant's).
template <class T>
void Merge(std::vector<T>& list, T item)
{
    // The replacement is whole: values the later entry leaves out go back to their defaults and
    // are not taken from the earlier one, and a clip loses all its old tracks. The earlier
    // position is kept, which matters for bones and nodes, since their parents must come before
    // them.
    const auto same = std::find_if(list.begin(), list.end(), [&](const T& t) { return t.name == item.name; });
    if (same != list.end())
        *same = std::move(item);
    else
        list.push_back(std::move(item));
}

// Names within one file are unique.
bool CheckUnique(const ContentSourceBlock& block, const char* pszKind, std::string& error)
{
    std::set<std::string> seen;
    for (const Datum* pEntry : block.All(pszKind)) {
        const ContentSourceBlock item(*pEntry, pszKind);
        std::string name;
        item.String("Name", 38, name, error);
        // An entry without a usable name is passed over here, as ReadName refuses it later with
        // its own message.
        if (name.empty() || seen.insert(name).second) continue;
        error = item.Fault(pEntry, std::string("a second ") + pszKind + " is named " + name);
        return false;
    }
    return true;
}

// Declared ahead because ReadInto and ReadFileInto call each other, once per level of includes.
bool ReadInto(const Datum& source, const std::filesystem::path& folder, uint32_t uDepth,
              std::vector<std::string>& inputs, MeshDescription& rMesh, std::string& error);

bool ReadFileInto(const std::string& name, const std::filesystem::path& folder, uint32_t uDepth,
                  std::vector<std::string>& inputs, MeshDescription& rMesh, std::string& error)
{
    std::filesystem::path path;
    std::string text;
    if (!ResolveContentName(folder, name, path)) {
        error = name + ": a mesh description is named by a path below its source's folder";
        return false;
    }
    // Recorded before the file is opened, so a file that cannot be read is still listed among the
    // inputs. A file included twice is listed twice.
    inputs.push_back(std::filesystem::absolute(path).string());
    if (!ReadContentFile(path.string(), text)) {
        error = name + ": cannot be read";
        return false;
    }
    // The tree lives only until this function returns. That is enough, because the readers copy
    // what they need into rMesh.
    const ContentSourceTree tree(text, path.string().c_str());
    if (!tree.Get()) {
        error = name + ": " + tree.GetError();
        return false;
    }
    // Passes on the file's own folder, so an include inside "a/b.mesh.txt" is looked up from "a",
    // not from where the first file lies.
    return ReadInto(*tree.Get(), path.parent_path(), uDepth, inputs, rMesh, error);
}

bool ReadInto(const Datum& source, const std::filesystem::path& folder, uint32_t uDepth,
              std::vector<std::string>& inputs, MeshDescription& rMesh, std::string& error)
{
    const ContentSourceBlock block(source, "mesh");
    // Refuses unknown kinds of entry, which the chain of comparisons below relies on: it has no
    // branch for them.
    if (!block.Accept({}, {"Include", "Material", "Bone", "Node", "Light", "Part", "Clip"}, error)) return false;
    for (const char* pszKind : {"Material", "Bone", "Node", "Light", "Part", "Clip"})
        if (!CheckUnique(block, pszKind, error)) return false;
    // All includes are merged first, wherever they stand in the file, so the file's own entries
    // override them. Among includes, the later one wins.
    for (const Datum* pInclude : block.All("Include")) {
        // The first source is at depth 0 and its includes may reach depth 3, so a chain has at
        // most four levels. This also ends a file that includes itself, directly or through
        // others.
        if (uDepth + 1 >= MeshLimits::kMaxIncludeDepth) {
            error = block.Fault(pInclude, "includes nest deeper than " + std::to_string(MeshLimits::kMaxIncludeDepth));
            return false;
        }
        if (!ReadFileInto(pInclude->GetValue().CStr(), folder, uDepth + 1, inputs, rMesh, error)) return false;
    }
    // Goes through the entries in source order, which becomes the order of the lists. Kinds may be
    // mixed freely, since references between them are resolved only at the end. Include entries
    // match no branch and pass through, being done already.
    for (uint32_t i = 0; i < source.GetCount(); ++i) {
        const Datum& entry = *source.GetAt(i);
        const std::string kind = entry.GetName().CStr();
        bool bRead = true;
        if (kind == "Material") {
            MeshMaterial material;
            bRead = ReadMaterial(entry, material, error);
            if (bRead) Merge(rMesh.materials, std::move(material));
        } else if (kind == "Bone") {
            MeshBone bone;
            bRead = ReadBone(entry, bone, error);
            if (bRead) Merge(rMesh.bones, std::move(bone));
        } else if (kind == "Node") {
            MeshNode node;
            bRead = ReadNode(entry, node, error);
            if (bRead) Merge(rMesh.nodes, std::move(node));
        } else if (kind == "Light") {
            MeshLight light;
            bRead = ReadLight(entry, light, error);
            if (bRead) Merge(rMesh.lights, std::move(light));
        } else if (kind == "Part") {
            MeshPart part;
            bRead = ReadPart(entry, part, error);
            if (bRead) Merge(rMesh.parts, std::move(part));
        } else if (kind == "Clip") {
            MeshClip clip;
            bRead = ReadClip(entry, clip, error);
            if (bRead) Merge(rMesh.clips, std::move(clip));
        }
        if (!bRead) return false;
    }
    return true;
}

// ---- The whole description ------------------------------------------------------------------

bool Fail(const std::string& where, const std::string& reason, std::string& error)
{
    // The constant false lets a check set the reason and leave in one return statement.
    error = where + ": " + reason;
    return false;
}

// Counts the merged list, so an entry that replaced an included one counts once. The blame falls
// on the first entry past the limit, list[uMax].
template <class T>
bool CheckCount(const std::vector<T>& list, uint32_t uMax, const char* pszWhat, std::string& error)
{
    if (list.size() <= uMax) return true;
    return Fail(list[uMax].where, std::string("a mesh has at most ") + std::to_string(uMax) + " " + pszWhat, error);
}

// Expects all includes to be merged. The order inside matters: bones fill the map of groups first,
// then nodes, and only then can lights, parts and tracks look up their names.
bool CheckDescription(const MeshDescription& mesh, std::string& error)
{
    if (!CheckCount(mesh.materials, MeshLimits::kMaxMaterials, "materials", error) ||
        !CheckCount(mesh.nodes, MeshLimits::kMaxNodes, "nodes", error) ||
        !CheckCount(mesh.lights, MeshLimits::kMaxLights, "lights", error) ||
        !CheckCount(mesh.parts, MeshLimits::kMaxParts, "parts", error) ||
        !CheckCount(mesh.clips, MeshLimits::kMaxClips, "clips", error))
        return false;
    // Kept apart from CheckCount so that the message can name the bone and say where the limit
    // comes from.
    if (mesh.bones.size() > MeshLimits::kMaxBones)
        return Fail(mesh.bones[MeshLimits::kMaxBones].where,
                    "bone " + mesh.bones[MeshLimits::kMaxBones].name + ": the skeleton has more than " +
                        std::to_string(MeshLimits::kMaxBones) + " bones, more than the skinned program takes",
                    error);
    // Bones and nodes are groups found by name: one name, one group. A parent comes first, so
    // both form trees.
    std::map<std::string, bool> groups;  // name -> is a bone
    for (const MeshBone& bone : mesh.bones) {
        // The parent is looked up before the bone itself is added, so a bone cannot be its own
        // parent, and a loop fails at its first bone. The contains test keeps operator[] from
        // adding the missing name.
        if (!bone.parent.empty() && !(groups.contains(bone.parent) && groups[bone.parent]))
            return Fail(bone.where, "bone " + bone.name + ": the parent " + bone.parent + " is no bone before it", error);
        if (!groups.emplace(bone.name, true).second)
            return Fail(bone.where, "bone " + bone.name + ": a bone or node of that name comes before", error);
    }
    for (const MeshNode& node : mesh.nodes) {
        if (!node.parent.empty() && !groups.contains(node.parent))
            return Fail(node.where, "node " + node.name + ": the parent " + node.parent + " is no bone or node before it",
                        error);
        // Merge has already made names unique within each kind, so a clash here means that a node
        // has the name of a bone.
        if (!groups.emplace(node.name, false).second)
            return Fail(node.where, "node " + node.name + ": a bone or node of that name comes before", error);
    }
    // Lights are not entered in the map: nothing can hang under one or animate it by name, and a
    // light may share its name with a bone.
    for (const MeshLight& light : mesh.lights)
        if (!light.parent.empty() && !groups.contains(light.parent))
            return Fail(light.where, "light " + light.name + ": no bone or node is named " + light.parent, error);
    // Tells a bone from a node of that name, since only a bone can be skinned to. The lookup adds
    // nothing to the map.
    const auto isBone = [&](const std::string& name) { return groups.contains(name) && groups.at(name); };
    for (const MeshPart& part : mesh.parts) {
        const std::string what = "part " + part.name + ": ";
        if (std::none_of(mesh.materials.begin(), mesh.materials.end(),
                         [&](const MeshMaterial& m) { return m.name == part.material; }))
            return Fail(part.where, what + "no material is named " + part.material, error);
        // A bone is accepted here as well: a part hung under it by Node moves rigidly with it,
        // without skinning.
        if (!part.node.empty() && !groups.contains(part.node))
            return Fail(part.where, what + "no bone or node is named " + part.node, error);
        // Unused bindings are empty and skipped, so one loop serves both the single bone and the
        // blend.
        for (const std::string& bone : {part.bone, part.blendFrom, part.blendTo})
            if (!bone.empty() && !isBone(bone)) return Fail(part.where, what + "no bone is named " + bone, error);
        // Equal ends are refused too: a blend from 2 to 8 has a width of 6, one from 2 to 2 has
        // none.
        if (!part.blendFrom.empty() && part.fBlendEnd <= part.fBlendStart)
            return Fail(part.where, what + "a blend's End must lie beyond its Start", error);
    }
    for (const MeshClip& clip : mesh.clips)
        for (const MeshTrack& track : clip.tracks)
            if (!groups.contains(track.target))
                return Fail(track.where, "clip " + clip.name + ": no bone or node is named " + track.target, error);
    return true;
}

}  // namespace

// The given tree is not added to inputs, as only files opened here are. The folder is where its
// includes are looked up.
bool ReadMeshSource(const Datum& source, const std::filesystem::path& folder, std::vector<std::string>& inputs,
                    MeshDescription& rMesh, std::string& error)
{
    // Cleared first, because entries merge by name into whatever the description holds. The inputs
    // are only appended to. After a failure rMesh may hold a partly read mesh and should not be
    // used.
    rMesh = MeshDescription();
    return ReadInto(source, folder, 0, inputs, rMesh, error) && CheckDescription(rMesh, error);
}

// Starts at depth 0 like the tree version, but the named file itself goes into inputs ahead of its
// includes.
bool ReadMeshSourceFile(const std::string& name, const std::filesystem::path& folder, std::vector<std::string>& inputs,
                        MeshDescription& rMesh, std::string& error)
{
    rMesh = MeshDescription();
    return ReadFileInto(name, folder, 0, inputs, rMesh, error) && CheckDescription(rMesh, error);
}
