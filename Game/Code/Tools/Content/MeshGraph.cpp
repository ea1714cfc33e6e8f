/*
 * Turns a mesh description into a scene graph: groups for bones and nodes, lights, shapes with
 * their shaders and textures, and a library of animation clips, put together in one graph set. The
 * builder works in a fixed order because later steps look up by name what earlier ones stored:
 * bones, then nodes, then lights, then parts. Parts are first tessellated into buckets that gather
 * triangles able to share a draw; when the last part is in, the buckets become shapes. The texture
 * cache and the list of inputs belong to the caller and carry over from one mesh to the next.
 */
#include "Content/MeshGraph.h"

#include "Content/ContentMath.h"
#include "Content/ImageContent.h"
#include "Content/ImageRecipe.h"
#include "Content/MeshTessellator.h"

#include "Grubs/Game/SceneObjects.h"

#include "XCtr/XFieldDescriptor.h"

#include "XS/IXAnimation.h"
#include "XS/XBone.h"
#include "XS/XGraphSet.h"
#include "XS/XGroup.h"
#include "XS/XPsLight.h"
#include "XS/XImage.h"
#include "XS/XIndexArray.h"
#include "XS/XPsGeoSet.h"
#include "XS/XPsProg.h"
#include "XS/XPsShaderInstance.h"
#include "XS/XPsShape.h"
#include "XS/XPsTextureReference.h"
#include "XS/XRenderAttributes.h"
#include "XS/XSkin.h"
#include "XS/XTextureMap.h"
#include "XS/XTransform.h"
#include "XS/XUniform.h"

#include "media/XAnimCurve.h"

#include "XBase/QelmoImpl.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// A vertex of a draw: the tessellated vertex in its shape's coordinates, its colour and up to two
// bones with their weights.
struct DrawVertex
{
    MeshVertex vertex;
    float afColour[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    // Skeleton indices, held as floats because they go out in a float vertex stream.
    float afBones[2] = {0.0f, 0.0f};
    // The defaults put the full weight on the first bone, so a part bound to a single bone has
    // just its index to fill in.
    float afWeights[2] = {1.0f, 0.0f};
};

// The triangles of one shape: one material, either skinned or hung under one group.
struct DrawBucket
{
    // Points into the description's material list and is compared by address in BucketFor, so that
    // list must stay put while buckets exist.
    const MeshMaterial* pMaterial = nullptr;
    std::string group;  // empty: the mesh root; for a skinned bucket, unused
    bool bSkinned = false;
    std::vector<DrawVertex> vertices;
    // Three to a triangle, counted from the bucket's own first vertex; GeometryOf narrows them to
    // 16 bits.
    std::vector<uint32_t> indices;
    std::string where;  // the first part's, for faults
};

XVector3f Vector3(const float* p, double fScale = 1.0)
{
    return {static_cast<float>(p[0] * fScale), static_cast<float>(p[1] * fScale), static_cast<float>(p[2] * fScale)};
}

// Rotations come in degrees and are set in radians. BuildSkeleton derives the bones' rest matrices
// from the same values through MeshMatrix::Of, so the rotate order here must agree with that
// function's, or skinned parts would be displaced even at rest.
QelPtr<XTransform> TransformOf(const MeshTransform& t)
{
    QelPtr<XTransform> pTransform = MakeSceneObject<XTransform>();
    pTransform->SetTranslate(Vector3(t.afTranslate));
    pTransform->SetRotate(Vector3(t.afRotate, ContentMath::kPi / 180.0));
    pTransform->SetScale(Vector3(t.afScale));
    pTransform->SetRotateOrder(kRotateOrderXYZ);
    return pTransform;
}

QelPtr<XGroup> GroupOf(const std::string& name, const MeshTransform& t)
{
    QelPtr<XGroup> pGroup = MakeSceneObject<XGroup>();
    pGroup->SetName(name.c_str());
    pGroup->SetCore(TransformOf(t));
    return pGroup;
}

// Narrowing comes last, after products and inverses have been worked out in MeshMatrix's own
// precision.
XMatrix4f FloatMatrix(const MeshMatrix& m)
{
    XMatrix4f out;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) out.m[i][j] = static_cast<float>(m.m[i][j]);
    return out;
}

// Writes four floats in the order R, G, B, A, although alpha is the top byte of the input:
// FF5A3A1E gives 90/255, 58/255, 30/255 and 1, or about 0.353, 0.227, 0.118 and 1.
void ArgbToFloats(uint32_t uArgb, float* p)
{
    p[0] = static_cast<float>((uArgb >> 16) & 0xFF) / 255.0f;
    p[1] = static_cast<float>((uArgb >> 8) & 0xFF) / 255.0f;
    p[2] = static_cast<float>(uArgb & 0xFF) / 255.0f;
    p[3] = static_cast<float>(uArgb >> 24) / 255.0f;
}

// ---- Materials ----------------------------------------------------------------------------------

template <class T>
QelPtr<XUniformInstance> NamedUniform(const char* pszName, QelPtr<T> pUniform)
{
    // The name goes on the uniform itself; the instance merely wraps it for the shader's list.
    pUniform->SetName(pszName);
    QelPtr<XUniformInstance> pInstance = MakeSceneObject<XUniformInstance>();
    pInstance->SetContents(pUniform);
    return pInstance;
}

QelPtr<XUniformInstance> FloatUniform(const char* pszName, float f)
{
    QelPtr<XUniformFloat> pUniform = MakeSceneObject<XUniformFloat>();
    pUniform->SetValue(f);
    return NamedUniform(pszName, pUniform);
}

QelPtr<XUniformInstance> VectorUniform(const char* pszName, const float* p)
{
    QelPtr<XUniformVector4f> pUniform = MakeSceneObject<XUniformVector4f>();
    pUniform->SetValue(XVector4f{p[0], p[1], p[2], p[3]});
    return NamedUniform(pszName, pUniform);
}

}  // namespace

// Stands outside the unnamed namespace, so it has external linkage, unlike the helpers around it.
// It records a name and a type and does not check that such a program exists.
QelPtr<XPsProgReference> ProgramReference(const char* pszName, PsProgTypeEnum eType)
{
    QelPtr<XPsProgReference> pReference = MakeSceneObject<XPsProgReference>();
    pReference->SetName(pszName);
    pReference->SetType(eType);
    return pReference;
}

namespace {

// The texture of a material: its recipe's image, shared by every mesh of the bundle; the white
// texel for none.
XOglTextureMap* MaterialTexture(const MeshMaterial& material, const std::filesystem::path& folder,
                                std::vector<std::string>& inputs, MeshTextureCache& textures, std::string& error)
{
    // The key is the name as the material writes it, without the folder, so one cache suits meshes
    // whose names are resolved from the same folder. The empty name is a key too, which lets
    // untextured materials share one white texel.
    const auto found = textures.find(material.texture);
    if (found != textures.end()) return found->second;
    RecipePixels pixels;
    // A real 1 x 1 image rather than no texture, so that the shader has something bound to
    // texture0 for every material.
    if (material.texture.empty()) {
        pixels.uWidth = pixels.uHeight = 1;
        pixels.rgba = {0xFF, 0xFF, 0xFF, 0xFF};
    } else if (!ComposeImageRecipeFile(material.texture, {folder, &inputs, 0}, pixels, error)) {
        error = material.where + ": material " + material.name + ": " + error;
        return nullptr;
    }
    QelPtr<XImage> pImage = ImageOfPixels(pixels);
    QelPtr<XOglTextureMap> pMap = MakeSceneObject<XOglTextureMap>();
    if (!pImage || !pMap) {
        error = material.where + ": material " + material.name + ": the texture cannot be laid out";
        return nullptr;
    }
    pMap->SetTexture(pImage);
    // Filtering between mip levels is asked for when the image has more than one; otherwise the
    // map keeps its default.
    if (pImage->GetMipLevels() > 1) pMap->SetMipFilter(kFilterModeLinear);
    // Stored after the last failure exit, so a texture that could not be made leaves no entry. The
    // cache's reference also keeps the map alive once the local pointer goes, which the raw
    // pointer returned here depends on.
    textures[material.texture] = pMap;
    return pMap;
}

void SetMaterialStates(XPsShaderInstance* pShader, const MeshMaterial& material)
{
    QelPtr<XDepthTest> pDepth = MakeSceneObject<XDepthTest>();
    pDepth->SetEnable(true);
    // Equal depth passes, so a surface drawn again at the same depth is not rejected.
    pDepth->SetCompareFunction(kCompareFunctionLessEqual);
    QelPtr<XZBufferWriteEnable> pDepthWrite = MakeSceneObject<XZBufferWriteEnable>();
    // A blended surface is tested against depth but leaves none behind, so it cannot hide another
    // one drawn after it.
    pDepthWrite->SetEnable(material.eBlend == MeshBlendMode::Opaque);
    QelPtr<XCullFace> pCull = MakeSceneObject<XCullFace>();
    pCull->SetCullMode(material.bTwoSided ? kCullModeOff : kCullModeBack);
    QelPtr<XBlendModeGL> pBlend = MakeSceneObject<XBlendModeGL>();
    // The two factors together make the mode. For a source of alpha 0.25, Opaque gives the source
    // unchanged, Add gives 0.25 of the source plus all of what lies below, and the remaining mode
    // gives 0.25 of the source plus 0.75 of what lies below.
    pBlend->SetSourceFactor(material.eBlend == MeshBlendMode::Opaque ? kBlendFactorOne : kBlendFactorSrcAlpha);
    pBlend->SetDestFactor(material.eBlend == MeshBlendMode::Opaque  ? kBlendFactorZero
                          : material.eBlend == MeshBlendMode::Add ? kBlendFactorOne
                                                                  : kBlendFactorOneMinusSrcAlpha);
    for (XAttribute* pAttribute : {static_cast<XAttribute*>(pDepth), static_cast<XAttribute*>(pDepthWrite),
                                   static_cast<XAttribute*>(pCull), static_cast<XAttribute*>(pBlend)})
        XShader::SetAttribute(pShader, pAttribute);
    // Blended materials draw in the transparent bin, after the opaque ones and back to front.
    if (material.eBlend != MeshBlendMode::Opaque) pShader->SetShaderFlags(0x2);
}

// The skinned and the rigid shader of a material differ in their vertex program and in two extra
// matrix uniforms, which is why ShaderFor keeps them apart. Uniform and texture names must match
// the parameters of the programs.
QelPtr<XPsShaderInstance> MakeMaterialShader(const MeshMaterial& material, bool bSkinned, XOglTextureMap* pTexture)
{
    QelPtr<XPsShaderPrototype> pPrototype = MakeSceneObject<XPsShaderPrototype>();
    pPrototype->AppendProgram(bSkinned ? ProgramReference(kMeshSkinnedProgram, kPsProgType_SkinnedVert)
                                       : ProgramReference(kMeshVertexProgram, kPsProgType_Vert));
    pPrototype->AppendProgram(ProgramReference(kMeshFragmentProgram, kPsProgType_Frag));
    QelPtr<XPsShaderInstance> pShader = MakeSceneObject<XPsShaderInstance>();
    pShader->SetName(material.name.c_str());
    pShader->SetPrototype(pPrototype);
    QelPtr<XPsTextureReference> pReference = MakeSceneObject<XPsTextureReference>();
    pReference->SetPsParameterName("texture0");
    pReference->SetTextureMap(pTexture);
    pShader->AppendTexture(pReference);

    float afColour[4];
    ArgbToFloats(material.uColour, afColour);
    // A material that carries a gauge's strength, an icon sheet's cell, a cover's fade or a
    // highlight is drawn as one (look z: 1 a gauge, 2 an icon sheet of 8 x 9 cells, 3 the
    // value-icon sheet of 8 x 20, 4 a cover as opaque as its fade).
    const auto carries = [&](const char* pszName) {
        // Only a single-valued uniform counts; a vector of the same name does not change the look.
        return std::any_of(material.uniforms.begin(), material.uniforms.end(),
                           [&](const MeshUniform& value) { return value.uCount == 1 && value.name == pszName; });
    };
    // x is the lit switch, y the team colour's number, z the look and w the highlight. The tests
    // for z run in order of precedence, so a material with both FadeNum and StrengthNum gets 4,
    // not 1.
    const float afLook[4] = {material.bLit ? 1.0f : 0.0f, static_cast<float>(material.uTeamColour),
                             carries("FadeNum") ? 4.0f : carries("Icon_numberNum") ? 3.0f : carries("IconnumberNum") ? 2.0f : carries("StrengthNum") ? 1.0f : 0.0f,
                             carries("Normal_highlightNum") ? 1.0f : 0.0f};
    pShader->AppendUniform(NamedUniform("ModelViewProj", MakeSceneObject<XUniformWorldViewProjectionMatrix>()));
    if (bSkinned) {
        pShader->AppendUniform(NamedUniform("ViewMatrix", MakeSceneObject<XUniformViewMatrix>()));
        pShader->AppendUniform(NamedUniform("skinMatrixs", MakeSceneObject<XUniformMatrixArray>()));
    }
    pShader->AppendUniform(VectorUniform("colour0", afColour));
    pShader->AppendUniform(VectorUniform("MeshLook", afLook));
    pShader->AppendUniform(FloatUniform("AlphaNum", 1.0f));
    // Every material sets the ghost look (a placed or carried object's see-through copy), off
    // unless the game turns it on: the program keeps a value from one draw to the next, so a
    // material without it would draw as the last ghost did.
    if (!carries("GhostNum")) pShader->AppendUniform(FloatUniform("GhostNum", 0.0f));
    if (material.uTeamColour != 0) pShader->AppendUniform(FloatUniform("TeamcolourNum", 0.0f));
    // Any count other than one goes out as a full vector of four floats: with a count of 2, the
    // last two elements of afValue are sent as they stand.
    for (const MeshUniform& value : material.uniforms)
        pShader->AppendUniform(value.uCount == 1 ? FloatUniform(value.name.c_str(), value.afValue[0])
                                                 : VectorUniform(value.name.c_str(), value.afValue));
    SetMaterialStates(pShader, material);
    return pShader;
}

// ---- Geometry -----------------------------------------------------------------------------------

QelPtr<XPsVertexDataSet> Stream(const char* pszName, PsVertexStreamUsageEnum eUsage, int32_t nDimensions,
                                const std::vector<float>& values)
{
    QelPtr<XPsVertexDataSet> pStream = MakeSceneObject<XPsVertexDataSet>();
    pStream->SetPsParameterName(pszName);
    pStream->SetFormat(GL_FLOAT);
    pStream->SetDimensions(nDimensions);
    pStream->SetUsageType(eUsage);
    // The floats are copied below in the machine's own byte order, so this flag holds for a build
    // on a little-endian machine.
    pStream->SetLittleEndian(true);
    const auto nBytes = static_cast<uint32_t>(values.size() * sizeof(float));
    // An empty stream asks for no buffer and copies nothing.
    if (nBytes) std::memcpy(pStream->EditData(nBytes), values.data(), nBytes);
    // Counts vertices, not floats: 12 floats of 3 dimensions are 4 elements. The division drops a
    // remainder, so the values must come in whole vertices.
    pStream->SetElementCount(static_cast<int32_t>(values.size()) / nDimensions);
    return pStream;
}

// Splits the bucket's vertices into one stream per attribute. The streams run in parallel, so
// element i of each belongs to vertex i and one index list serves them all.
QelPtr<XPsGeoSet> GeometryOf(const DrawBucket& bucket)
{
    std::vector<float> positions, normals, texCoords, colours, bones, weights;
    for (const DrawVertex& v : bucket.vertices) {
        positions.insert(positions.end(), std::begin(v.vertex.afPosition), std::end(v.vertex.afPosition));
        normals.insert(normals.end(), std::begin(v.vertex.afNormal), std::end(v.vertex.afNormal));
        texCoords.insert(texCoords.end(), std::begin(v.vertex.afTexCoord), std::end(v.vertex.afTexCoord));
        colours.insert(colours.end(), std::begin(v.afColour), std::end(v.afColour));
        // Filled up to four components to match the four dimensions declared below; the two spare
        // slots name bone 0 with weight 0 and so add nothing.
        bones.insert(bones.end(), {v.afBones[0], v.afBones[1], 0.0f, 0.0f});
        weights.insert(weights.end(), {v.afWeights[0], v.afWeights[1], 0.0f, 0.0f});
    }
    QelPtr<XPsGeoSet> pSet = MakeSceneObject<XPsGeoSet>();
    pSet->SetType(XPsGeoSet::kPsGeoType_IndexedTriangles);
    pSet->SetPrimitiveCount(static_cast<uint32_t>(bucket.indices.size() / 3));
    pSet->AppendVertexData(Stream("INvert.position", kPsVertexStreamUsage_Position, 3, positions));
    pSet->AppendVertexData(Stream("INvert.normal", kPsVertexStreamUsage_Normal, 3, normals));
    pSet->AppendVertexData(Stream("INvert.texCoord", kPsVertexStreamUsage_TexCoord0, 2, texCoords));
    pSet->AppendVertexData(Stream("INvert.colour", kPsVertexStreamUsage_Colour, 4, colours));
    // A rigid shape gets neither stream, as its vertex program is the one without skinning.
    if (bucket.bSkinned) {
        pSet->AppendVertexData(Stream("INvert.blendIndices", kPsVertexStreamUsage_BlendIndices, 4, bones));
        pSet->AppendVertexData(Stream("INvert.blendWeights", kPsVertexStreamUsage_BlendWeight, 4, weights));
    }
    QelPtr<XIndexSet> pIndices = MakeSceneObject<XIndexSet>();
    uint16_t* pData = pIndices->EditData(static_cast<uint32_t>(bucket.indices.size()));
    // The cast relies on AddPart having refused a bucket with more than kMaxVertices vertices;
    // that limit must not rise above 65536, or indices would wrap to the wrong vertices.
    for (size_t i = 0; i < bucket.indices.size(); ++i) pData[i] = static_cast<uint16_t>(bucket.indices[i]);
    pSet->SetIndexSet(pIndices);
    return pSet;
}

// Starts from the empty box, which is also the result for a bucket without vertices. Positions of
// a skinned bucket are already in mesh space, so its box is that of the rest pose; a rigid
// bucket's box is in its group's space.
XBoundBox BoxOf(const DrawBucket& bucket)
{
    XBoundBox box = XBoundBox::kEmpty;
    for (const DrawVertex& v : bucket.vertices) {
        const float* p = v.vertex.afPosition;
        box.minimum = {std::min(box.minimum.x, p[0]), std::min(box.minimum.y, p[1]), std::min(box.minimum.z, p[2])};
        box.maximum = {std::max(box.maximum.x, p[0]), std::max(box.maximum.y, p[1]), std::max(box.maximum.z, p[2])};
    }
    return box;
}

// Centred on the box and reaching to its corners: a box of 2 x 4 x 4 has half sides 1, 2 and 2, so
// the radius is the root of 1 + 4 + 4, which is 3.
XBoundSphere SphereOf(const XBoundBox& box)
{
    XBoundSphere sphere;
    sphere.center = {(box.minimum.x + box.maximum.x) * 0.5f, (box.minimum.y + box.maximum.y) * 0.5f,
                     (box.minimum.z + box.maximum.z) * 0.5f};
    const float dx = box.maximum.x - sphere.center.x, dy = box.maximum.y - sphere.center.y,
                dz = box.maximum.z - sphere.center.z;
    sphere.radius = std::sqrt(dx * dx + dy * dy + dz * dz);
    return sphere;
}

// ---- Clips ----------------------------------------------------------------------------------

// The track as a key-frame curve of its attribute: rotations in radians, visibility as steps of
// 0 and 1. Smooth tracks take the slope through their neighbours at each key, flat at the ends of
// a clip that plays once and joined across the end of a looping one that starts where it ends.
XAnimCurve MeshTrackCurve(const MeshClip& clip, const MeshTrack& track, uint16_t uAttribute)
{
    const bool bVisible = track.eChannel == MeshChannel::Visible;
    // A range test, so RotateX to RotateZ must stay next to each other in MeshChannel.
    const bool bRotate = track.eChannel >= MeshChannel::RotateX && track.eChannel <= MeshChannel::RotateZ;
    // Visibility has no in-between values, so it steps whatever interpolation the track asks for.
    const MeshInterpolation eMode = bVisible ? MeshInterpolation::Step : track.eInterpolation;
    // The keys are a flat list of time and value pairs: six floats are three keys.
    const size_t n = track.keys.size() / 2;
    std::vector<float> t(n), v(n);
    for (size_t k = 0; k < n; ++k) {
        t[k] = track.keys[2 * k];
        const float f = track.keys[2 * k + 1];
        // Converted before any slope is taken, so slopes of a rotation are in radians per unit of
        // time. A visibility of exactly 0.5 counts as hidden.
        v[k] = bVisible ? (f > 0.5f ? 1.0f : 0.0f) : bRotate ? static_cast<float>(ContentMath::Radians(f)) : f;
    }
    // Two keys at the same time give a flat slope instead of a division by zero.
    const auto slope = [&](size_t a, size_t b) { return t[b] > t[a] ? (v[b] - v[a]) / (t[b] - t[a]) : 0.0f; };
    // Joining needs keys exactly at 0 and at the clip's length with exactly equal values, and at
    // least one key between them to supply neighbours. The test on n comes before front() and
    // back(), which keeps an empty track away from them.
    const bool bJoined = clip.bLoop && n > 2 && t.front() == 0.0f && t.back() == clip.fLength && v.front() == v.back();
    XAnimCurve curve;
    curve.uFlags = XAnimCurve::kMustContribute;
    curve.ePreInfinity = kInfinityConstant;
    curve.ePostInfinity = kInfinityConstant;
    curve.uAttributeIndex = uAttribute;
    for (size_t k = 0; k < n; ++k) {
        float fIn = 0.0f, fOut = 0.0f;
        if (eMode == MeshInterpolation::Linear) {
            // Each side of a key takes the slope of the straight segment it touches; the first and
            // last key, lacking one side, reuse the other. For keys (0, 0), (1, 2), (2, 2) the
            // middle one comes in at 2 and leaves at 0. A lone key is flat.
            fIn = k > 0 ? slope(k - 1, k) : (n > 1 ? slope(0, 1) : 0.0f);
            fOut = k + 1 < n ? slope(k, k + 1) : fIn;
        } else if (eMode == MeshInterpolation::Smooth && n > 1) {
            if (k > 0 && k + 1 < n) {
                // The slope from the previous key to the next, the same on both sides so the curve
                // has no corner: for keys (0, 0), (1, 2), (2, 2) the middle one gets (2 - 0) / (2
                // - 0) = 1.
                fIn = fOut = slope(k - 1, k + 1);
            } else if (bJoined) {
                // The neighbours of the seam are the second key and the last but one, their
                // distance measured across the end of the clip. With length 4 and keys (0, 0), (1,
                // 3), (3, 1), (4, 0) the span is 1 + 1 = 2 and the slope (3 - 1) / 2 = 1, given to
                // both the first and the last key so the loop runs through without a kink.
                const float fSpan = t[1] + (clip.fLength - t[n - 2]);
                fIn = fOut = fSpan > 0.0f ? (v[1] - v[n - 2]) / fSpan : 0.0f;
            }
        }
        const bool bStep = eMode == MeshInterpolation::Step;
        // Tangents are stored as pairs, 1 and the slope. A step key has 0 and 0 as its outgoing
        // pair, which is what sets it apart from a smooth key with a flat slope.
        curve.keys.push_back({t[k], v[k], 1.0f, fIn, bStep ? 0.0f : 1.0f, bStep ? 0.0f : fOut});
    }
    return curve;
}

// ---- The mesh ------------------------------------------------------------------------------

class MeshGraphBuilder
{
public:
    // Keeps references to all four arguments, so they must outlive the builder. One builder serves
    // one Build: its groups, bones and buckets are added to and never cleared.
    MeshGraphBuilder(const MeshDescription& mesh, const std::filesystem::path& folder, std::vector<std::string>& inputs,
                     MeshTextureCache& textures)
        : m_mesh(mesh), m_folder(folder), m_inputs(inputs), m_textures(textures)
    {
    }

    bool Build(const std::string& name, MeshGraph& rGraph, std::string& error);

private:
    void BuildSkeleton();
    void BuildNodes();
    void BuildLights();
    bool AddPart(const MeshPart& part, std::string& error);
    DrawBucket& BucketFor(const MeshMaterial& material, const std::string& group, bool bSkinned, const MeshPart& part);
    bool BuildShapes(std::string& error);
    XPsShaderInstance* ShaderFor(const MeshMaterial& material, bool bSkinned, std::string& error);
    QelPtr<IXAnimClipLibrary> BuildClips(const std::string& name);

    // The index is also the bone's place in m_bones and m_boneRest. A name that no bone has gives
    // -1, which callers read as "no parent", "not skinned" or "no blend".
    int32_t BoneIndex(const std::string& name) const
    {
        for (size_t i = 0; i < m_mesh.bones.size(); ++i)
            if (m_mesh.bones[i].name == name) return static_cast<int32_t>(i);
        return -1;
    }
    // The empty name stands for the mesh root. An unknown name gives null, which the callers do
    // not test, so a parent has to be in m_groups before anything is hung under it.
    XGroup* GroupNamed(const std::string& name) const
    {
        if (name.empty()) return m_pRoot;
        const auto found = m_groups.find(name);
        return found != m_groups.end() ? found->second.operator XGroup*() : nullptr;
    }

    const MeshDescription& m_mesh;
    const std::filesystem::path& m_folder;
    std::vector<std::string>& m_inputs;
    MeshTextureCache& m_textures;
    QelPtr<XGroup> m_pRoot;
    // Bones and nodes share these names, so a node can hang under a bone; a repeated name would
    // replace the earlier entry.
    std::map<std::string, QelPtr<XGroup>> m_groups;
    std::vector<QelPtr<XBone>> m_bones;        // skeleton order
    std::vector<MeshMatrix> m_boneRest;        // each bone's rest in mesh space
    std::vector<DrawBucket> m_buckets;
    // By material name and whether skinned, since the two kinds use different vertex programs.
    std::map<std::pair<std::string, bool>, QelPtr<XPsShaderInstance>> m_shaders;
};

void MeshGraphBuilder::BuildSkeleton()
{
    // Parents must come before their children in the list: the parent's rest matrix is read from
    // m_boneRest while that is still being filled.
    for (const MeshBone& bone : m_mesh.bones) {
        QelPtr<XGroup> pGroup = GroupOf(bone.name, bone.rest);
        const int32_t nParent = BoneIndex(bone.parent);
        const MeshMatrix local = MeshMatrix::Of(bone.rest);
        // The child's matrix stands on the left, so its own transform applies first and the
        // parent's after it. With a root moved by 10 in x and a child by 5, the child's rest lies
        // at 15.
        m_boneRest.push_back(nParent >= 0 ? local * m_boneRest[static_cast<size_t>(nParent)] : local);
        QelPtr<XBone> pBone = MakeSceneObject<XBone>();
        // The inverse of the rest takes a vertex from mesh space into the bone's own space,
        // undoing what AddPart applies to skinned vertices.
        pBone->SetPoseMatrix(FloatMatrix(m_boneRest.back().InverseAffine()));
        pGroup->AppendChild(pBone);
        // A bone without a parent is not hung under the mesh root; BuildShapes hands the first
        // bone's group to the skin as the skeleton, so the first bone has to be the root above the
        // others.
        if (nParent >= 0) GroupNamed(bone.parent)->AppendChild(pGroup);
        m_groups[bone.name] = pGroup;
        m_bones.push_back(pBone);
    }
}

void MeshGraphBuilder::BuildNodes()
{
    for (const MeshNode& node : m_mesh.nodes) {
        QelPtr<XGroup> pGroup = GroupOf(node.name, node.place);
        // The parent may be the mesh root, a bone or a node earlier in the list.
        GroupNamed(node.parent)->AppendChild(pGroup);
        m_groups[node.name] = pGroup;
    }
}

void MeshGraphBuilder::BuildLights()
{
    for (const MeshLight& light : m_mesh.lights) {
        QelPtr<XPsLight> pLight = MakeSceneObject<XPsLight>();
        pLight->SetName(light.name.c_str());
        pLight->SetEnable(light.bOn);
        pLight->SetIntensity(light.fIntensity);
        // Picks one byte of the colour by its shift; the top byte is not used.
        const auto channel = [&](uint32_t uShift) { return static_cast<float>((light.uColour >> uShift) & 0xFFu) / 255.0f; };
        pLight->SetColour(XColor3f{channel(16), channel(8), channel(0)});
        pLight->SetIsDirectional(light.bDirectional);
        GroupNamed(light.parent)->AppendChild(pLight);
    }
}

// Finds the bucket for a part or starts one. Skinned parts share a bucket by material alone, even
// on different bones, as each vertex names its bones; rigid parts must also share their group,
// whose transform moves them. The reference points into m_buckets and holds until the next call,
// which may move the vector's contents.
DrawBucket& MeshGraphBuilder::BucketFor(const MeshMaterial& material, const std::string& group, bool bSkinned,
                                        const MeshPart& part)
{
    for (DrawBucket& bucket : m_buckets)
        if (bucket.pMaterial == &material && bucket.bSkinned == bSkinned && (bSkinned || bucket.group == group))
            return bucket;
    DrawBucket& bucket = m_buckets.emplace_back();
    bucket.pMaterial = &material;
    bucket.group = group;
    bucket.bSkinned = bSkinned;
    bucket.where = part.where;
    return bucket;
}

bool MeshGraphBuilder::AddPart(const MeshPart& part, std::string& error)
{
    MeshTriangles triangles;
    if (!TessellatePart(part, triangles, error)) {
        error = part.where + ": part " + part.name + ": " + error;
        return false;
    }
    // The result is used without a test for the end, so the part's material must be one that the
    // mesh declares.
    const MeshMaterial& material = *std::find_if(m_mesh.materials.begin(), m_mesh.materials.end(),
                                                 [&](const MeshMaterial& m) { return m.name == part.material; });
    // Under a bone, in a mesh with bones, a part is skinned to it; under a node it hangs rigid.
    const std::string& bound = !part.bone.empty() ? part.bone : !part.blendFrom.empty() ? part.blendFrom : part.node;
    // The name tried is the part's bone, else the start of its blend, else its node, so a node
    // name that is really a bone's also leads to skinning.
    const int32_t nBone = BoneIndex(bound);
    const int32_t nTo = BoneIndex(part.blendTo);
    const bool bSkinned = nBone >= 0;
    DrawBucket& bucket = BucketFor(material, bSkinned ? std::string() : part.node, bSkinned, part);
    // The tessellator counts from 0 for each part, while the bucket may already hold others: with
    // 24 vertices present, index 0 of this part becomes 24.
    const uint32_t uFirst = static_cast<uint32_t>(bucket.vertices.size());
    for (const MeshVertex& v : triangles.vertices) {
        DrawVertex d;
        d.vertex = v;
        ArgbToFloats(part.uColour, d.afColour);
        if (bSkinned) {
            // Into mesh space through the bone's rest; the skin takes it back out by the bone.
            const MeshMatrix& rest = m_boneRest[static_cast<size_t>(nBone)];
            rest.TransformPoint(v.afPosition, d.vertex.afPosition);
            rest.TransformNormal(v.afNormal, d.vertex.afNormal);
            d.afBones[0] = static_cast<float>(nBone);
            if (nTo >= 0) {
                // Measured on the part's local coordinate, before its placement, and eased at both
                // ends. With start 2, end 6 and a vertex at 3, t is 0.25 and the eased value
                // 0.0625 * 2.5 = 0.15625, so the weights are 0.84375 and 0.15625. Start and end
                // must differ, as their difference is the divisor.
                const float f = (v.afLocal[part.uBlendAxis] - part.fBlendStart) / (part.fBlendEnd - part.fBlendStart);
                const float t = std::clamp(f, 0.0f, 1.0f);
                const float fSmooth = t * t * (3.0f - 2.0f * t);
                d.afBones[1] = static_cast<float>(nTo);
                d.afWeights[0] = 1.0f - fSmooth;
                d.afWeights[1] = fSmooth;
            }
        }
        bucket.vertices.push_back(d);
    }
    for (uint32_t i : triangles.indices) bucket.indices.push_back(uFirst + i);
    // Checked on the whole bucket, so several small parts can pass the limit together, and the
    // fault names the part that tipped it over. The bucket is left overfull, but Build stops on
    // false.
    if (bucket.vertices.size() <= MeshSourceLimits::kMaxVertices) return true;
    error = part.where + ": part " + part.name + ": the material " + material.name + " has more than " +
            std::to_string(MeshSourceLimits::kMaxVertices) + " vertices, more than a draw takes";
    return false;
}

XPsShaderInstance* MeshGraphBuilder::ShaderFor(const MeshMaterial& material, bool bSkinned, std::string& error)
{
    // Looking up creates an empty slot, filled below on success. The map holds the owning
    // reference; callers get a borrowed pointer. On failure the slot stays null.
    QelPtr<XPsShaderInstance>& pShader = m_shaders[{material.name, bSkinned}];
    if (pShader) return pShader;
    XOglTextureMap* pTexture = MaterialTexture(material, m_folder, m_inputs, m_textures, error);
    if (!pTexture) return nullptr;
    pShader = MakeMaterialShader(material, bSkinned, pTexture);
    return pShader;
}

bool MeshGraphBuilder::BuildShapes(std::string& error)
{
    QelPtr<XSkin> pSkin;
    // A bucket is skinned only when BoneIndex found a bone, so the skin exists whenever one of
    // them needs it.
    if (!m_bones.empty()) {
        pSkin = MakeSceneObject<XSkin>();
        pSkin->SetName("Skin");
        pSkin->SetVisible(1);
        pSkin->SetSkeleton(m_groups[m_mesh.bones.front().name]);
        m_pRoot->AppendChild(pSkin);
    }
    for (const DrawBucket& bucket : m_buckets) {
        XPsShaderInstance* pShader = ShaderFor(*bucket.pMaterial, bucket.bSkinned, error);
        if (!pShader) return false;
        QelPtr<XPsShape> pShape;
        if (bucket.bSkinned) {
            QelPtr<XPsSkinShape> pSkinShape = MakeSceneObject<XPsSkinShape>();
            // The full skeleton in its order, because the bone indices in the vertices are
            // positions in that list; leaving out an unused bone would shift the ones after it.
            for (XBone* pBone : m_bones) pSkinShape->AppendBone(pBone);
            pShape = static_cast<XPsShape*>(pSkinShape);
        } else {
            pShape = MakeSceneObject<XPsShape>();
        }
        pShape->SetName(bucket.pMaterial->name.c_str());
        pShape->SetShader(pShader);
        pShape->XShape::SetGeometry(GeometryOf(bucket));
        const XBoundBox box = BoxOf(bucket);
        pShape->SetBoundBox(box);
        pShape->SetBounds(SphereOf(box));
        // Skinned vertices are in mesh space and go under the skin; rigid ones are in their
        // group's space and need its transform above them.
        XInteriorNode* pParent = bucket.bSkinned ? static_cast<XInteriorNode*>(pSkin) : GroupNamed(bucket.group);
        pParent->AppendChild(pShape);
    }
    return true;
}

// One attribute per animated channel of a group's transform (or of a group's visibility), in the
// order the tracks first name them; a clip keys only the channels it has tracks for.
QelPtr<IXAnimClipLibrary> MeshGraphBuilder::BuildClips(const std::string& name)
{
    // Null stands for having no clips, and Build then leaves the "clips" entry out of the set.
    if (m_mesh.clips.empty()) return nullptr;
    IXAnimClipLibrary* pRaw = nullptr;
    if (XFAILED(Qelmo::Get()->CreateInstance(CLSID_XAnimClipLibrary, IID_IXAnimClipLibrary,
                                              reinterpret_cast<void**>(&pRaw))) ||
        !pRaw)
        return nullptr;
    QelPtr<IXAnimClipLibrary> pLibrary;
    pLibrary.Attach(pRaw);
    pLibrary->SetName(name.c_str());

    // Finds a field's index by its exact name. A name that is not there yields 0, the same as the
    // first field, so the names below must match the classes.
    const auto fieldOf = [](XContainerClass& cls, const char* pszField) {
        for (uint32_t n = 0; n < cls.GetFieldCount(); ++n)
            if (std::strcmp(cls.GetField(n)->GetName(), pszField) == 0) return static_cast<uint8_t>(n);
        return uint8_t{0};
    };
    // In the order of MeshChannel's groups of three, as the channel divided by 3 picks from this
    // array and the remainder picks the component: channel 4 gives 4 / 3 = 1, Rotate, and 4 % 3 =
    // 1, its second component.
    const uint8_t aFields[3] = {fieldOf(XTransform::c_class, "Translate"), fieldOf(XTransform::c_class, "Rotate"),
                                fieldOf(XTransform::c_class, "Scale")};
    const uint8_t uVisible = fieldOf(XGroup::c_class, "Visible");
    std::vector<std::pair<std::string, MeshChannel>> attributes;
    // Gives the index of a target and channel pair, adding the pair when it is new, so tracks of
    // different clips for the same channel share one attribute.
    const auto attributeOf = [&](const MeshTrack& track) {
        const std::pair<std::string, MeshChannel> key{track.target, track.eChannel};
        const auto found = std::find(attributes.begin(), attributes.end(), key);
        if (found != attributes.end()) return static_cast<uint16_t>(found - attributes.begin());
        attributes.push_back(key);
        return static_cast<uint16_t>(attributes.size() - 1);
    };
    // A first pass over every clip, so the attribute count is final before a clip is added; the
    // calls in the later loop then just find their index.
    for (const MeshClip& clip : m_mesh.clips)
        for (const MeshTrack& track : clip.tracks) attributeOf(track);
    pLibrary->SetAttributeCount(static_cast<uint32_t>(attributes.size()));
    for (size_t a = 0; a < attributes.size(); ++a) {
        const auto eChannel = static_cast<uint32_t>(attributes[a].second);
        AnimAttributeInfo* pInfo = pLibrary->GetAttribute(static_cast<uint32_t>(a));
        // Set first, so that the whole-struct assignments below can carry the path over while
        // replacing the other members.
        pInfo->nodePath = attributes[a].first.c_str();
        if (attributes[a].second == MeshChannel::Visible) {
            // The group itself; of two clips the one that shows it wins.
            *pInfo = {pInfo->nodePath, uVisible, 0, kAnimAttrMaximum};
        } else {
            *pInfo = {pInfo->nodePath, aFields[eChannel / 3], static_cast<uint8_t>(eChannel % 3),
                      static_cast<uint16_t>(kAnimAttrGroupCore | kAnimAttrNormalise)};
        }
    }
    // Built with a channel per attribute in every clip; those a clip has no track for stay without
    // keys, and the culling drops them.
    for (const MeshClip& clip : m_mesh.clips) {
        XAnimCurve* pCurves = nullptr;
        pLibrary->AddClip({clip.name.c_str(), clip.fLength}, &pCurves);
        for (const MeshTrack& track : clip.tracks) {
            const uint16_t uAttribute = attributeOf(track);
            // Placed by attribute, not by the track's position in the clip. If a clip has two
            // tracks for the same target and channel, the later one replaces the earlier.
            pCurves[uAttribute] = MeshTrackCurve(clip, track, uAttribute);
        }
    }
    // After the last clip, when every curve is in place.
    pLibrary->Optimise();
    return pLibrary;
}

bool MeshGraphBuilder::Build(const std::string& name, MeshGraph& rGraph, std::string& error)
{
    // The root comes first, as the empty parent name resolves to it; it takes the mesh's name and
    // a default transform.
    m_pRoot = GroupOf(name, MeshTransform());
    BuildSkeleton();
    BuildNodes();
    BuildLights();
    for (const MeshPart& part : m_mesh.parts)
        if (!AddPart(part, error)) return false;
    if (!BuildShapes(error)) return false;
    QelPtr<XGraphSet> pSet = new XGraphSet;
    pSet->AddItem(GUID_PrimaryGraph, static_cast<XContainer*>(m_pRoot), "graph");
    if (QelPtr<IXAnimClipLibrary> pClips = BuildClips(name)) pSet->AddItem(GUID_PrimaryGraph, pClips, "clips");
    // The result is written at the very end, so a failed build leaves rGraph as it was.
    rGraph.pSet = static_cast<IXGraphSet*>(pSet);
    rGraph.pRoot = m_pRoot;
    return true;
}

}  // namespace

// On false, error says why and rGraph is untouched, but inputs and textures may already have grown
// by what was read before the failure.
bool BuildMeshGraph(const MeshDescription& mesh, const std::string& name, const std::filesystem::path& folder,
                    std::vector<std::string>& inputs, MeshTextureCache& textures, MeshGraph& rGraph, std::string& error)
{
    MeshGraphBuilder builder(mesh, folder, inputs, textures);
    return builder.Build(name, rGraph, error);
}
