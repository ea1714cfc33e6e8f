// The GPU side of the 3-D landscape: the "Landscape" custom instance and its group, the program
// references and shader instances with their render states, uniforms and textures, the two
// multi-shapes, each section's geometry and batches, the per-frame batch lists and the theme
// texture bindings.
//
// Every object is made through the object manager (which sets the classes up); without one (the
// restore fuzzer, the benchmarks) the renderer is data only. What comes from the graphical
// resource manager (the instance, the bitmaps, the library programs) needs that manager too.

#include "Grubs/Landscape/Landscape3D.h"

#include "XRm/XBitmapDescriptor.h"
#include "XRm/XCustomInstance.h"
#include "XRm/XGraphicalResourceManager.h"

#include "XBase/QelAssert.h"
#include "XBase/QelmoImpl.h"
#include "XBase/StandardWrappers.h"
#include "XS/XGroup.h"
#include "XS/XIndexArray.h"
#include "XS/XPfxEmitterBase.h"
#include "XS/XPsGeoSet.h"
#include "XS/XPsProg.h"
#include "XS/XPsShaderInstance.h"
#include "XS/XPsShape.h"
#include "XS/XPsTextureReference.h"
#include "XS/XRenderAttributes.h"
#include "XS/XTextureMap.h"
#include "XS/XUniform.h"

#include <cstring>

namespace {

// The position in this table is the reference index: CreateTextureReferences names m_pTextures[i]
// from entry i, and BindInitialTextures reads its bitmap table with the same i. Both tables and
// the texture index constants must keep one order, or a sampler gets the wrong map.
constexpr const char* kTextureReferenceNames[] = {"MainMap_D", "MainMap_N", "MainMap_Mat", "MainMap_Indestructible_D",
                                                   "MainMap_Indestructible_N", "SideMap"};
// The GL type of the vertex components: 16-bit signed integers.
constexpr int32_t kShortComponents = 5122;

// Creates an object by the class GUID of T. The result is null when there is no object manager or
// the creation fails, so callers test it before use.
template <class T>
QelPtr<T> MakeGpuObject()
{
    Qelmo* pManager = Qelmo::Get();
    if (!pManager) return nullptr;
    QelPtr<IXUnknown> pUnknown(pManager->CreateObject(*T::c_class.GetGuid()));
    if (!pUnknown) return nullptr;
    // The casts go down one base at a time, from IXUnknown through IXSerializable and XContainer
    // to T. Nothing checks them at run time: T must derive from XContainer, and its GUID must name
    // a class whose objects really are T.
    return static_cast<T*>(static_cast<XContainer*>(static_cast<IXSerializable*>(static_cast<IXUnknown*>(pUnknown))));
}

XGraphicalResourceManager* ResourceManager()
{
    return XGraphicalResourceManager::GetInstancePtr();
}

// A uniform instance over the uniform, appended to the shader instance.
void AppendLandscapeUniform(XPsShaderInstance* pInstance, XUniform* pUniform)
{
    // A null on either side is skipped, so AttachUniforms can pass on a uniform that could not be
    // made without testing it first.
    if (!pInstance || !pUniform) return;
    QelPtr<XUniformInstance> pUniformInstance = MakeGpuObject<XUniformInstance>();
    if (!pUniformInstance) return;
    pUniformInstance->SetContents(pUniform);
    pInstance->AppendUniform(pUniformInstance);
}

template <class T>
QelPtr<T> MakeNamedUniform(const char* pszName)
{
    QelPtr<T> pUniform = MakeGpuObject<T>();
    if (pUniform) pUniform->SetName(pszName);
    return pUniform;
}

QelPtr<XPsProgReference> MakeProgramReference(const char* pszName, PsProgTypeEnum eType)
{
    QelPtr<XPsProgReference> pReference = MakeGpuObject<XPsProgReference>();
    if (!pReference) return nullptr;
    pReference->SetName(pszName);
    pReference->SetType(eType);
    // Resolved now when the library holds the program; the drawing looks it up otherwise.
    if (XGraphicalResourceManager* pManager = ResourceManager())
        if (XPsProg* pProgram = pManager->GetShaderProg(pszName)) pReference->SetProg(pProgram);
    // A program that was not found is no failure here: the reference comes back with its name and
    // type only. Null means that the reference object itself could not be made.
    return pReference;
}

// Wraps a vertex and a fragment program in a new prototype and gives that to a new instance. The
// transform program is appended before the render program. Each call makes its own prototype, so
// the main and shadow instances share none.
QelPtr<XPsShaderInstance> MakeShaderInstance(XPsProgReference* pTransform, XPsProgReference* pRender)
{
    QelPtr<XPsShaderPrototype> pPrototype = MakeGpuObject<XPsShaderPrototype>();
    QelPtr<XPsShaderInstance> pInstance = MakeGpuObject<XPsShaderInstance>();
    if (!pPrototype || !pInstance) return nullptr;
    pPrototype->AppendProgram(pTransform);
    pPrototype->AppendProgram(pRender);
    pInstance->SetPrototype(pPrototype);
    return pInstance;
}

// The texture map of a bitmap resource: looked up by name, its kind checked.
XOglTextureMap* FindBitmapTexture(const char* pszName)
{
    XGraphicalResourceManager* pManager = ResourceManager();
    IXBaseResourceDescriptor* pOriginalDescriptor = pManager ? pManager->GetDescriptor(pszName) : nullptr;
    if (!pOriginalDescriptor) return nullptr;
    // This test is what makes the static_cast below valid. A name that belongs to another kind of
    // resource raises the assertion and then counts as a missing bitmap.
    if (XBitmapDescriptor::GetStaticType() != pOriginalDescriptor->GetType()) {
        QelAssertFailed(__FILE__, __LINE__, "RequiredDescriptor::GetStaticType() == pOriginalDescriptor->GetType()");
        return nullptr;
    }
    return static_cast<XBitmapDescriptor*>(pOriginalDescriptor)->GetTextureMap();
}

}  // namespace

// ---- The "Landscape" instance -------------------------------------------------------------------

void Landscape3D::CreateLandscapeInstance()
{
    m_pLandscapeInstance = nullptr;
    // The group must be cleared before CreateInstance, not after it: the geometry callback stores
    // the new group while that call is still running.
    m_pGroup = nullptr;
    XGraphicalResourceManager* pManager = ResourceManager();
    if (!pManager) return;
    QelPtr<IXResourceInstance> pInstance;
    // Creating it runs "CreateLandscapeGeometry", which hands its group to this renderer.
    pManager->CreateInstance("Landscape", pInstance, "Main:Landscape,ForegroundShadow:Shadow", false);
    m_pLandscapeInstance = pInstance;
}

HRESULT Landscape3D::OnCreateLandscapeGeometry(XCustomInstance* pInstance)
{
    // The callback finds the renderer through c_pInstance, so that pointer must be set before
    // CreateLandscapeInstance runs. Without a renderer or an instance no group is stored, and the
    // result is still 0.
    Landscape3D* pLand = c_pInstance;
    if (pLand && pInstance) pLand->m_pGroup = pInstance->GetGraph();
    return 0;
}

XGroup* Landscape3D::GetGroup() const
{
    return m_pGroup;
}

XPsShaderInstance* Landscape3D::GetShaderInstance(bool main) const
{
    return main ? m_pMainInstance : m_pShadowInstance;
}

XPsMultiShape* Landscape3D::GetMultiShape(bool main) const
{
    return main ? m_pMainShape : m_pShadowShape;
}

// ---- Programs, instances, uniforms ------------------------------------------------------------

void Landscape3D::CreateTextureReferences(bool fort)
{
    for (uint32_t i = 0; i < kTextureReferences; ++i) {
        // Cleared before the side map is skipped, so that a landscape that is no fort has a null
        // entry there. The loading methods test that entry to decide whether to bind a side map.
        m_pTextures[i] = nullptr;
        if (i == kSideMap && !fort) continue;
        m_pTextures[i] = MakeGpuObject<XPsTextureReference>();
        if (m_pTextures[i]) m_pTextures[i]->SetPsParameterName(kTextureReferenceNames[i]);
    }
}

void Landscape3D::CreatePrograms(bool fort, bool fastShader)
{
    // The fort is tested first and wins over the fast shader for the fragment program, while the
    // vertex program depends on fastShader alone. With both flags set, the pair is
    // RenderLodLandFort3Texs.Frag with RenderLodLandFast.Vert.
    const char* pszRender = fort         ? "Root.Landscape.RenderLodLandFort3Texs.Frag"
                            : fastShader ? "Root.Landscape.RenderLodLandFast.Frag"
                                         : "Root.Landscape.RenderLodLand3Texs.Frag";
    const char* pszTransform = fastShader ? "Root.Landscape.RenderLodLandFast.Vert" : "Root.Landscape.TransformLodLand.Vert";
    m_pRenderLodLandProg = MakeProgramReference(pszRender, kPsProgType_Frag);
    m_pRenderLodLandShadowProg = MakeProgramReference("Root.Landscape.RenderLodLandShadow.Frag", kPsProgType_Frag);
    m_pTransformLodLandProg = MakeProgramReference(pszTransform, kPsProgType_Vert);
    m_pTransformLodLandShadowProg = MakeProgramReference("Root.Landscape.TransformLodLandShadow.Vert", kPsProgType_Vert);
}

void Landscape3D::CreateShaderInstances()
{
    m_pMainInstance = nullptr;
    m_pShadowInstance = nullptr;
    // Needs CreatePrograms to have run. Leaving here keeps both instances null, and the later
    // steps that attach uniforms, textures and shapes test for that and do nothing.
    if (!m_pTransformLodLandProg || !m_pRenderLodLandProg) return;
    QELASSERT(m_pTransformLodLandProg);
    QELASSERT(m_pRenderLodLandProg);
    m_pMainInstance = MakeShaderInstance(m_pTransformLodLandProg, m_pRenderLodLandProg);
    m_pShadowInstance = MakeShaderInstance(m_pTransformLodLandShadowProg, m_pRenderLodLandShadowProg);
    // The list keeps one attribute per kind, so of the two fill modes the second (solid) holds.
    if (m_pMainInstance)
        for (XAttribute* pAttribute : m_MainAttributes) XShader::SetAttribute(m_pMainInstance, pAttribute);
    if (m_pShadowInstance)
        for (XAttribute* pAttribute : m_ShadowAttributes) XShader::SetAttribute(m_pShadowInstance, pAttribute);
}

void Landscape3D::AttachUniforms(bool fastShader)
{
    XPsShaderInstance* pMain = m_pMainInstance;
    XPsShaderInstance* pShadow = m_pShadowInstance;
    if (!pMain || !pShadow) return;
    // One matrix uniform serves both passes. AppendLandscapeUniform wraps it in a separate uniform
    // instance for each shader instance, so only the contents are shared.
    QelPtr<XUniformWorldViewProjectionMatrix> pModelViewProj =
        MakeNamedUniform<XUniformWorldViewProjectionMatrix>("ModelViewProj");
    AppendLandscapeUniform(pMain, pModelViewProj);
    AppendLandscapeUniform(pShadow, pModelViewProj);
    AppendLandscapeUniform(pMain, MakeNamedUniform<XUniformShadowMatrix>("ShadowMatrix"));
    AppendLandscapeUniform(pMain, GetVectorUniform("InfoFrag"));
    // The fast shader goes without InfoFragRep. The flag must therefore be the one given to
    // CreatePrograms, so that the uniforms fit the chosen program.
    if (!fastShader) AppendLandscapeUniform(pMain, GetVectorUniform("InfoFragRep"));
    for (const char* pszName : {"InfoTransform", "CamPos"}) {
        AppendLandscapeUniform(pMain, GetVectorUniform(pszName));
        AppendLandscapeUniform(pShadow, GetVectorUniform(pszName));
    }
    AppendLandscapeUniform(pMain, GetVectorUniform("IlluminationRect"));
    AppendLandscapeUniform(pMain, GetVectorUniform("IlluminationSettings"));
    if (QelPtr<XUniformProxy> pShadowColour = MakeNamedUniform<XUniformProxy>("Shadowcolour")) {
        // The shader knows this uniform as Shadowcolour, while the proxy refers to another uniform
        // by the name Themeshadowcolour. The two names have separate roles and must not be
        // swapped.
        pShadowColour->SetProxyName("Themeshadowcolour");
        AppendLandscapeUniform(pMain, pShadowColour);
    }
    AppendLandscapeUniform(pMain, GetVectorUniform("LightDir"));
    for (const char* pszName : {"ShadowIntensity", "ColourScale", "BaseWaterLevel", "IsCavern"})
        AppendLandscapeUniform(pMain, GetFloatUniform(pszName));
    AppendLandscapeUniform(pMain, GetVectorUniform("ShadowTweak"));
    for (uint32_t i = 0; i < 6; ++i) {
        char szName[16];
        // The name carries the array index as the shader spells it: i = 3 gives "Lights[3]" and
        // light index 3. The buffer of 16 is enough for one digit, as "LightTweak[5]" in the next
        // loop takes 14 characters with its terminator.
        QelSnprintf(szName, sizeof(szName), "Lights[%d]", static_cast<int>(i));
        if (QelPtr<XUniformLightData> pLight = MakeNamedUniform<XUniformLightData>(szName)) {
            pLight->SetLightIndex(i);
            AppendLandscapeUniform(pMain, pLight);
        }
    }
    for (uint32_t i = 0; i < 6; ++i) {
        char szName[16];
        QelSnprintf(szName, sizeof(szName), "LightTweak[%d]", static_cast<int>(i));
        AppendLandscapeUniform(pMain, GetVectorUniform(szName));
    }
}

// ---- Textures -----------------------------------------------------------------------------------

bool Landscape3D::BindTexture(uint32_t reference, const char* pszBitmap, bool bDummy)
{
    // An index out of range gives a null reference instead of reading past the array. The bitmap
    // is still looked up, so the result tells whether it exists even when nothing can be bound.
    XPsTextureReference* pReference = reference < kTextureReferences ? static_cast<XPsTextureReference*>(m_pTextures[reference]) : nullptr;
    XOglTextureMap* pMap = FindBitmapTexture(pszBitmap);
    // Taken before the fallback, so the dummy texture never counts as found: a caller that asks
    // for the dummy still gets false when its own bitmap is missing.
    const bool bFound = pMap != nullptr;
    if (!pMap && bDummy) pMap = FindBitmapTexture("DummyTexture");
    // A missing bitmap leaves the reference with the texture it had.
    if (pReference && pMap) pReference->SetTextureMap(pMap);
    return bFound;
}

void Landscape3D::BindInitialTextures(bool fort)
{
    if (!m_pMainInstance) return;
    static const char* const kBitmaps[] = {"Land_D", "Land_N", "Land_Mat", "Indestructible_D", "Indestructible_N",
                                           "Landscape01"};
    if (ResourceManager()) {
        for (uint32_t i = 0; i < kTextureReferences; ++i) {
            if (i == kSideMap && !fort) continue;
            BindTexture(i, kBitmaps[i], true);
            // The indestructible maps are sampled with filter setting 1; the map is the bitmap's.
            if ((i == kMainMap_Indestructible_D || i == kMainMap_Indestructible_N) && m_pTextures[i])
                if (auto* pMap = QelDynamicCast<XOglTextureMap>(m_pTextures[i]->GetTextureMap())) {
                    pMap->SetMagFilter(static_cast<FilterMode>(1));
                    pMap->SetMinFilter(static_cast<FilterMode>(1));
                }
        }
    }
    // The references are appended even without a resource manager, when they have no map yet.
    // Later loads only change the map inside a reference that is already attached, so they need
    // not append again. A second call on the same instance would append the same references twice.
    for (const QelPtr<XPsTextureReference>& pReference : m_pTextures)
        if (pReference) m_pMainInstance->AppendTexture(pReference);
}

void Landscape3D::AttachNormalMapTextures(bool obstructionMap, bool shadowMap)
{
    // Only this list is emptied. Textures that an earlier call appended stay on the shader
    // instance, so this belongs once after each CreateShaderInstances.
    m_NormalMapTextures.clear();
    if (!m_pMainInstance) return;
    if (QelPtr<XPsTextureReference> pNormal = MakeGpuObject<XPsTextureReference>()) {
        pNormal->SetPsParameterName("NormalMap");
        // The reference takes m_pNormalTexture as it is now, so the normal texture must be made
        // before this call.
        pNormal->SetTextureMap(m_pNormalTexture);
        m_NormalMapTextures.push_back(pNormal);
    }
    // A proxy ties a sampler to a render canvas buffer by name instead of holding a texture map.
    // It joins the same list as the normal map, so the one loop at the end attaches them all, in
    // the order they were added.
    const auto addProxy = [this](const char* pszSampler, const char* pszSurface) {
        QelPtr<XPsProxyTexture> pProxy = MakeGpuObject<XPsProxyTexture>();
        if (!pProxy) return;
        pProxy->SetPsParameterName(pszSampler);
        pProxy->SetRenderCanvasBufferName(pszSurface);
        m_NormalMapTextures.push_back(QelPtr<XPsTextureReference>(static_cast<XPsProxyTexture*>(pProxy)));
    };
    addProxy("IlluminationMap", "ILC");
    if (shadowMap) addProxy("ShadowMap", "Shadow");
    if (obstructionMap) addProxy("ambientmap", "ObstructionMap");
    for (const QelPtr<XPsTextureReference>& pReference : m_NormalMapTextures) m_pMainInstance->AppendTexture(pReference);
}

// ---- Multi-shapes and sections ----------------------------------------------------------------

void Landscape3D::CreateMultiShapes()
{
    m_pMainShape = nullptr;
    m_pShadowShape = nullptr;
    if (!m_pMainInstance || !m_pShadowInstance) return;
    m_pMainShape = MakeGpuObject<XPsMultiShape>();
    m_pShadowShape = MakeGpuObject<XPsMultiShape>();
    if (!m_pMainShape || !m_pShadowShape) return;
    m_pMainShape->SetName("3DLandscape");
    m_pMainShape->SetShader(m_pMainInstance);
    m_pMainShape->SetPassTag(XPfxEmitterBase::MakePassTag("NORM"));
    m_pShadowShape->SetName("3DLandscapeShadow");
    m_pShadowShape->SetShader(m_pShadowInstance);
    m_pShadowShape->SetPassTag(XPfxEmitterBase::MakePassTag("SHAD"));
    // Headless (no resource manager) there is no instance to hang the shapes under.
    if (!ResourceManager()) return;
    // The group comes from the geometry callback, so with a resource manager
    // CreateLandscapeInstance has to run before this method. Without the group the shapes exist
    // but are attached to nothing.
    QELASSERT(m_pGroup != 0);
    if (!m_pGroup) return;
    m_pGroup->AppendChild(m_pMainShape);
    m_pGroup->AppendChild(m_pShadowShape);
}

// Builds the geometry of one section at one level. The index tables must be built and
// section.vertices must already have its final size, because the element count and the buffer size
// are taken from it here.
void Landscape3D::CreateSectionObjects(uint32_t level, LandscapeSection& section)
{
    QelPtr<XPsGeoSet> pGeoSet = MakeGpuObject<XPsGeoSet>();
    QelPtr<XPsVertexDataSet> pVertexData = MakeGpuObject<XPsVertexDataSet>();
    QelPtr<XIndexSet> pIndices = MakeGpuObject<XIndexSet>();
    QelPtr<XPsGeoBatch> pMainBatch = MakeGpuObject<XPsGeoBatch>();
    QelPtr<XPsGeoBatch> pShadowBatch = MakeGpuObject<XPsGeoBatch>();
    QelPtr<XUniformVector4f> pScaler = MakeNamedUniform<XUniformVector4f>("ShortScaler");
    // All or nothing: the section's pointers are assigned only at the end, so a failure here or
    // below leaves them as they were. A section that never had a vertex data set is then passed
    // over by the upload and the batch lists.
    if (!pGeoSet || !pVertexData || !pIndices || !pMainBatch || !pShadowBatch || !pScaler) return;

    pVertexData->SetPsParameterName("INvert.Position");
    pVertexData->SetUsageType(kPsVertexStreamUsage_Position);
    pVertexData->SetFormat(kShortComponents);
    // Four components per vertex: x, y, front depth and back depth. A vertex array of 400 values
    // is thus 100 elements and 800 bytes.
    pVertexData->SetDimensions(4);
    pVertexData->SetElementCount(static_cast<int32_t>(section.vertices.size() / 4));
    pVertexData->SetLittleEndian(true);
    // This only sizes the buffer, in bytes. The vertices themselves are copied by
    // UploadStaleSections, which the stale flag set at the end asks for.
    pVertexData->EditData(static_cast<uint32_t>(section.vertices.size() * sizeof(int16_t)));
    pVertexData->SetChanged();

    // Coarse levels number only the vertices they use, and their indices are those compact
    // numbers. The level must be the one the section's vertex array was laid out for. Here
    // EditData gets a count of indices, not of bytes.
    const std::vector<uint16_t>& indices = GetLODIndices(level);
    std::copy(indices.begin(), indices.end(), pIndices->EditData(static_cast<uint32_t>(indices.size())));

    pGeoSet->AppendVertexData(pVertexData);
    pGeoSet->SetType(XPsGeoSet::kPsGeoType_IndexedTriangleStrip);
    pGeoSet->SetIndexSet(pIndices);
    // A strip of N indices has N - 2 triangles, and the degenerate ones that join the runs count
    // too: 10 indices give 8. The test keeps a count of 0 or 1 from going below zero.
    pGeoSet->SetPrimitiveCount(section.indexCount >= 2 ? section.indexCount - 2 : 0);

    // Undoes the fixed-point storage, where each component is the world value times kVertexScale,
    // truncated. With a scale of 30, a world value of 2.5 is stored as 75, and 75 / 30 gives 2.5
    // again. Both depths are stored the same way as x and y, so all four factors are equal.
    const float scale = 1.0f / kVertexScale;
    XVector4f scaler;
    scaler.Set(scale, scale, scale, scale);
    pScaler->SetValue(scaler);
    QelPtr<XUniformInstance> pScalerInstance = MakeGpuObject<XUniformInstance>();
    if (!pScalerInstance) return;
    pScalerInstance->SetContents(pScaler);
    // Both batches use the same geometry set and scaler instance, so one upload of the vertices
    // serves the main and the shadow pass.
    for (XPsGeoBatch* pBatch : {static_cast<XPsGeoBatch*>(pMainBatch), static_cast<XPsGeoBatch*>(pShadowBatch)}) {
        pBatch->SetGeometry(pGeoSet);
        pBatch->AppendUniform(pScalerInstance);
    }
    section.pGeoSet = pGeoSet;
    section.pVertexData = pVertexData;
    section.pMainBatch = pMainBatch;
    section.pShadowBatch = pShadowBatch;
    section.pShortScaler = pScaler;
    section.gpuStale = true;
}

void Landscape3D::MarkSectionModified(uint32_t level, int32_t sx, int32_t sy)
{
    // Sections lie row by row: with 5 sections across, section (2, 3) is entry 3 * 5 + 2 = 17. A
    // level or section out of range is ignored.
    if (level < kLevels && HasSection(sx, sy)) m_Sections[level][static_cast<size_t>(sy) * m_SectionsX + sx].gpuStale = true;
}

void Landscape3D::UploadStaleSections()
{
    // Goes through the sections of all levels, not just the one being drawn, so a change of level
    // finds its vertices already uploaded.
    for (std::vector<LandscapeSection>& sections : m_Sections) {
        for (LandscapeSection& section : sections) {
            // A section without a vertex data set keeps its flag, so its changes are not lost if
            // the objects are made later.
            if (!section.gpuStale || !section.pVertexData) continue;
            const uint32_t bytes = static_cast<uint32_t>(section.vertices.size() * sizeof(int16_t));
            std::memcpy(section.pVertexData->EditData(bytes), section.vertices.data(), bytes);
            section.pVertexData->SetChanged();
            // The geometry set is marked along with its vertex data. It needs no null test,
            // because CreateSectionObjects assigns it together with pVertexData.
            section.pGeoSet->SetChanged();
            section.gpuStale = false;
        }
    }
}

void Landscape3D::RebuildBatches()
{
    // The upload comes before the visibility test, so edits made while the landscape is hidden
    // still reach the vertex data.
    UploadStaleSections();
    if (m_pLandscapeInstance) m_pLandscapeInstance->SetVisible(m_bVisible);
    if (!m_pMainShape || !m_pShadowShape) return;
    // The lists are emptied and filled anew on each call, so a section that went out of view
    // leaves no batch behind. This must come before the return below: a hidden landscape ends with
    // both shapes empty.
    m_pMainShape->RemoveAllBatches();
    m_pShadowShape->RemoveAllBatches();
    if (!m_bVisible) return;
    // Only the current level is drawn. The two visibility flags are tested apart, so a section
    // outside the view can still cast its shadow into it.
    for (const LandscapeSection& section : m_Sections[m_uCurrentLOD]) {
        if (section.mainVisible && section.pMainBatch) m_pMainShape->AppendBatch(section.pMainBatch);
        if (section.shadowVisible && section.pShadowBatch) m_pShadowShape->AppendBatch(section.pShadowBatch);
    }
}

// ---- Theme bitmaps ------------------------------------------------------------------------------

void Landscape3D::LoadLandTextures()
{
    // No dummy is asked for here: a bitmap the theme lacks leaves the previous texture bound. Only
    // a missing diffuse map or fort side map raises an assertion, the others pass silently.
    const bool pBitmapDesc_D = BindTexture(kMainMap_D, "Land_D", false);
    QELASSERT(pBitmapDesc_D && "Landscape texture file not loaded - Has the theme land bundle been loaded?");
    BindTexture(kMainMap_N, "Land_N", false);
    BindTexture(kMainMap_Mat, "Land_Mat", false);
    BindTexture(kMainMap_Indestructible_D, "Indestructible_D", false);
    BindTexture(kMainMap_Indestructible_N, "Indestructible_N", false);
    if (m_pTextures[kSideMap]) {
        const bool pBitmapDesc = BindTexture(kSideMap, "Landscape01", false);
        QELASSERT(pBitmapDesc && "Landscape texture file not loaded - Has the theme land bundle been loaded?");
    }
}

void Landscape3D::LoadPreviewTextures(const char* pszPrefix)
{
    // The loop counter is also the texture reference index, so the formats must follow the order
    // diffuse, normal, material. The prefix "Ice" gives "IcePreviewLand_D", and a null prefix
    // gives "PreviewLand_D". The indestructible and side maps keep what they had.
    static const char* const kFormats[] = {"%sPreviewLand_D", "%sPreviewLand_N", "%sPreviewLand_Mat"};
    for (uint32_t i = 0; i < 3; ++i) {
        char szName[128];
        QelSnprintf(szName, sizeof(szName), kFormats[i], pszPrefix ? pszPrefix : "");
        const bool pBitmapDesc_D = BindTexture(i, szName, false);
        if (i == kMainMap_D)
            QELASSERT(pBitmapDesc_D && "Landscape texture file not loaded - Has the theme land bundle been loaded?");
    }
}

void Landscape3D::LoadFortTextures()
{
    XOglTextureMap* pFortD = FindBitmapTexture("Fort_D");
    XOglTextureMap* pFortN = FindBitmapTexture("Fort_N");
    XOglTextureMap* pRightD = FindBitmapTexture("Fort_R_D");
    XOglTextureMap* pRightN = FindBitmapTexture("Fort_R_N");
    // The copy needs all four bitmaps and is left out if one is missing. The bindings below are
    // made either way, each for the bitmap it finds.
    if (pFortD && pFortN && pRightD && pRightN)
        CopyFortHalves(pFortD->GetTexture(), pFortN->GetTexture(), pRightD->GetTexture(), pRightN->GetTexture());
    BindTexture(kMainMap_D, "Fort_D", false);
    BindTexture(kMainMap_N, "Fort_N", false);
    BindTexture(kMainMap_Mat, "Fort_Mat", false);
    // The side map shows the fort's diffuse map, the one texture at hand here.
    if (m_pTextures[kSideMap]) BindTexture(kSideMap, "Fort_D", false);
}
