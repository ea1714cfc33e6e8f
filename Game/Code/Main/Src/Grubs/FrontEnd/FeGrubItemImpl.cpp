/*
 * Shows a creature as a GUI item: a body mesh with up to three attachments, a looping mood and
 * one-shot actions. The setters mostly store what is wanted; the work happens in Draw, which calls
 * Load to build the meshes if needed, then Place, then UpdateAnims to start whatever mood or
 * action is pending. A new appearance raises the Changed flag, and the next Load tears the old
 * meshes down and builds again. Drawing the item while it is not shown releases meshes and
 * bundles, and the stored appearance lets a later drawing rebuild them.
 */
#include "Grubs/FrontEnd/FeGrubItemImpl.h"

#include "Grubs/FrontEnd/FeRandom.h"

#include "Grubs/Creatures/GrubStats.h"
#include "Grubs/Flow/BaseRoundStats.h"
#include "Grubs/Flow/BaseTurnStats.h"
#include "Grubs/Flow/TeamLogic.h"
#include "Grubs/Game/BaseMesh.h"
#include "Grubs/Game/ResourceGroupMan.h"
#include "Grubs/Gui/GuiData.h"
#include "Grubs/Gui/GuiRenderAccess.h"
#include "Grubs/Gui/GuiScreenImpl.h"
#include "Grubs/Match/MatchSpec.h"
#include "Grubs/Match/UserTeamData.h"

#include "app/IXResourceManagers.h"
#include "app/TaskManager.h"

#include "XS/XDetail.h"

#include "XCtr/XMFDescriptor.h"
#include "XCtr/XNodeCallbackAction.h"

#include "XBase/PrimitiveTypes.h"
#include "XBase/QelAssert.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <span>

namespace {

constexpr const char* const kPositiveFaces[] = {"Curious", "Daft",        "EvilGrin",    "Happy",
                                                "Normal",  "Patronising", "Incredulity", "Interested"};
constexpr const char* const kNegativeFaces[] = {"Angry", "Disgust", "Frown", "Grumpy",
                                                "Sad",   "Scared",  "Terror", "Nervous"};
constexpr const char* const kIllFaces[] = {"Ill", "Wounded"};
constexpr const char* kFallbackFace = "Normal";
constexpr const char* kVictoryFallback = "Happy";
constexpr const char* kMouthSuffix = "Mouth";
constexpr const char* kBaseClip = "Base";
// The creature statistics keep a class name for ids 0 to 15.
constexpr int32_t kMaxGrubIds = 16;
// The custom rotation's depth axis, as the owners that place a creature by hand expect it.
constexpr float kCustomDepthScale = 15.214f;
// The GUI cameras mirror their view (FeCamera), which turns every triangle's winding over: the
// creature's culled back faces would be drawn and its front faces culled, so that it looked hollow
// (the tail through the belly, the helmet's strap through the head). Mirroring the creature across
// its own left and right turns the winding back; the creature is the same either way round.
const Gui::Transform3D kUnmirror = Gui::Transform3D::Scale(-1.0f, 1.0f, 1.0f);

// Vertical shift of a class in the item, as a share of its height: a Soldier in an item 200 high
// is moved by 200 * -0.16 = -32.
struct ClassOffset
{
    const char* pszClass;
    float fFactor;  // times the item's height
};
constexpr ClassOffset kClassOffsets[] = {
    {"Soldier", -0.16f}, {"Scientist", -0.16f}, {"Scout", -0.23f}, {"Heavy", -0.02f}};

// The base and victory moods have no face list and give an empty span, so a caller must not pick
// from the result for them.
std::span<const char* const> FacesOf(FeGrubMood eMood)
{
    switch (eMood) {
        case kFeGrubMood_Positive: return kPositiveFaces;
        case kFeGrubMood_Negative: return kNegativeFaces;
        case kFeGrubMood_Ill: return kIllFaces;
        default: return {};
    }
}

// Turns the name of a dance into the name of its clip. A null or empty name, a failed lookup and
// an entry without a clip all end in the default dance, so the result is never taken from a
// half-filled record.
XString VictoryDanceByName(const char* pszName)
{
    VictoryDanceInfo info;
    if (pszName && *pszName && XSUCCEEDED(ResourceGroupMan::ReadVictoryDanceByName(pszName, info)) && info.AnimName &&
        *info.AnimName)
        return XString(info.AnimName);
    return XString(FeGrubItemImpl::kDefaultVictoryDance);
}

// Sets a float of a shader of the mesh; a mesh without it keeps its look.
void SetShaderFloat(IXMeshInstance& Mesh, const char* pszShader, const char* pszValue, float Value)
{
    IXUniformFloat* pRaw = nullptr;
    if (XFAILED(Mesh.FindShaderFloat(pszShader, pszValue, &pRaw)) || !pRaw) return;
    QelPtr<IXUniformFloat> pUniform;
    // Attach takes over the reference that the lookup handed out, so it is released on leaving the
    // function.
    pUniform.Attach(pRaw);
    pUniform->SetValue(Value);
}

// The first multi-valued field of a detail switch is its Range: one range reaching 1e38 keeps the
// switch on its first, finest, child at every distance, so a preview never shows a coarser body.
HRESULT StoreOneFarRange(IXNodeCallbackAction*, XContainer* pNode, XMFDescriptor* pField, void*)
{
    // The type test guards the cast below: only a field of 32-bit floats may be written as a
    // float.
    if (!pField || pField->GetType() != &XBase::Float32TypeInfo::c_type) return S_OK;
    if (auto* pRange = static_cast<float*>(pField->EditElements(pNode, 1, 0, nullptr))) *pRange = 1e38f;
    return S_OK;
}

// The walk that keeps the finest detail, made by its class.
QelPtr<IXNodeCallbackAction> MakeFinestDetailWalk()
{
    const QelPtr<IXUnknown> pObject(XNodeCallbackAction::c_class.CreateInstance());
    IXNodeCallbackAction* pRaw = nullptr;
    if (!pObject || XFAILED(pObject->QueryInterface(IID_IXNodeCallbackAction, reinterpret_cast<void**>(&pRaw))) || !pRaw)
        return nullptr;
    QelPtr<IXNodeCallbackAction> pWalk;
    pWalk.Attach(pRaw);
    pWalk->SetNodeCallback(&XDetailSwitch::c_class, &StoreOneFarRange, nullptr);
    return pWalk;
}

// Runs the walk over the mesh's graph; the walk is made with the first graph it meets.
void KeepTheFinestDetail(QelPtr<IXNodeCallbackAction>& pWalk, IXMeshInstance* pMesh)
{
    XContainer* pRoot = BaseMesh::GraphRootOf(pMesh);
    if (!pRoot) return;
    if (!pWalk) pWalk = MakeFinestDetailWalk();
    if (pWalk) pWalk->Apply(pRoot);
}

}  // namespace

FeGrubItemImpl::FeGrubItemImpl(Gui::DataCursor& Cursor) : Gui::BaseItemImpl(Cursor)
{
    // The reads must follow the order of the fields in the data: both scales, the text, then the
    // angle about y.
    float Scale = 1.0f;
    float SecondScale = 1.0f;
    Cursor.Read(Scale);
    Cursor.Read(SecondScale);
    // The data holds divisors while the members hold factors: a stored 2 becomes 0.5. SetScales
    // takes factors directly, without this inversion.
    m_Scale = 1.0f / Scale;
    m_SecondScale = 1.0f / SecondScale;
    Cursor.ReadName(m_Text);
    Cursor.Read(m_Angles[1]);
}

FeGrubItemImpl::~FeGrubItemImpl()
{
    UnloadSections();
    ReleaseMeshes();
}

Gui::ObjectImpl* FeGrubItemImpl::Factory(Gui::DataCursor& Cursor)
{
    return new FeGrubItemImpl(Cursor);
}

bool FeGrubItemImpl::IsKindOf(uint32_t TypeId) const
{
    return TypeId == g_TypeId || Gui::BaseItemImpl::IsKindOf(TypeId);
}

void FeGrubItemImpl::GetTypeId(uint32_t& TypeId) const
{
    TypeId = g_TypeId;
}

// ---- Appearance ---------------------------------------------------------------------------

void FeGrubItemImpl::SetAppearance(const XString& Class, const XString& Attachment0, const XString& Attachment1,
                                   const XString& Attachment2, const XString& VictoryDance)
{
    // Nothing is built here. The Changed flag set below makes the next Load drop the present
    // meshes and also lets a class that failed before be tried again.
    m_Class = Class;
    m_Attachments = {Attachment0, Attachment1, Attachment2};
    m_VictoryDance = VictoryDance;
    // Health and poison go back to those of an unhurt creature, so a caller that wants damage
    // shown must call SetHealth after this, as SetGrubByIndex does.
    m_Health = 100.0f;
    m_bPoisoned = false;
    SetFlags(Gui::kBaseFlag_Changed, 0);
    Gui::ScreenImpl::InvalidateLayout();
}

void FeGrubItemImpl::SetAppearance(const char* pszClass, const char* pszAttachment0, const char* pszAttachment1,
                                   const char* pszAttachment2, const char* pszVictoryDance)
{
    // The dance arrives here as a name to look up, whereas the XString overload stores its last
    // argument as the clip to play.
    SetAppearance(XString(pszClass), XString(pszAttachment0), XString(pszAttachment1), XString(pszAttachment2),
                  VictoryDanceByName(pszVictoryDance));
}

void FeGrubItemImpl::SetGrubFromTeamData(const UserTeamData& Team)
{
    if (Team.GetNumGrubs() == 0) {
        QelAssertFailed(__FILE__, __LINE__, "Team.GetNumGrubs() > 0");
        return;
    }
    // The first creature's class stands for the whole team; the attachments and the dance come
    // from the team's common look.
    const UserTeamNames& Look = Team.GetAppearance();
    SetAppearance(Team.GetGrub(0).Class, Look.HeadAttachmentGID, Look.EyesAttachmentGID, Look.MouthAttachmentGID,
                  VictoryDanceByName(Look.VictoryDanceAnim.CStr()));
}

void FeGrubItemImpl::SetGrubByIndex(int32_t nGrubId, FeGrubDamage eDamage)
{
    // -1 stands for no creature and leaves the present appearance as it is.
    if (nGrubId == -1) return;
    const TeamLogic* pTeams = TeamLogic::GetInstance();
    const int32_t nTeam = pTeams ? pTeams->FindGrubTeam(nGrubId) : -1;
    // An unknown creature gives team -1 and thereby no statistics, so the one test below covers a
    // missing TeamLogic, a missing team and missing GrubStats.
    const GrubStats* pStats = nTeam >= 0 ? GrubStats::GetInstance() : nullptr;
    if (!pStats) {
        QelAssertFailed(__FILE__, __LINE__, "false");
        return;
    }
    const int32_t nUnit = pTeams->FindGrubIndex(nGrubId);
    const auto uTeam = static_cast<uint32_t>(nTeam);
    const int32_t nRound = MatchSpec::GetCurrentRoundIndex();
    // Both indices are tested before the casts, since -1 would turn into a huge unsigned index.
    // Outside a round no creature counts as vital.
    const bool bVital = nRound >= 0 && nUnit >= 0 &&
                        MatchSpec::GetGrubIsVital(static_cast<uint32_t>(nRound), uTeam, static_cast<uint32_t>(nUnit));
    XString Class;
    // An id of 16 or more has no class record. Class then stays empty, and Build refuses an empty
    // class, so no creature appears.
    if (nGrubId < kMaxGrubIds) {
        const GrubClassRecord& Record = pStats->GetClassRecord(nGrubId);
        // The length is bounded by the size of the field, so a name that fills it without a
        // terminating zero is still read correctly.
        Class.Assign(Record.m_Text, static_cast<uint32_t>(strnlen(Record.m_Text, sizeof Record.m_Text)));
    }
    // A vital creature wears the vital attachment in place of its team's head attachment; eyes and
    // mouth stay those of the team.
    SetAppearance(Class, bVital ? XString(kVitalAttachment) : MatchSpec::GetHeadAttachmentGID(uTeam),
                  MatchSpec::GetEyesAttachmentGID(uTeam), MatchSpec::GetMouthAttachmentGID(uTeam),
                  MatchSpec::GetVictoryDanceAnim(uTeam));
    // This has to follow SetAppearance, which resets the health. Max uses 1 rather than 0, which
    // SetDamageLook turns into a damage of 9.9.
    switch (eDamage) {
        case kFeGrubDamage_None: SetHealth(100.0f, false); break;
        case kFeGrubDamage_Max: SetHealth(1.0f, false); break;
        case kFeGrubDamage_Live: {
            const BaseRoundStats* pRound = BaseRoundStats::GetInstance();
            // Without round statistics or a valid unit the creature is shown in full health.
            if (pRound && nUnit >= 0)
                SetHealth(static_cast<float>(pRound->GetGrubValue(uTeam, static_cast<uint32_t>(nUnit))),
                          pRound->GetGrubFlag(uTeam, static_cast<uint32_t>(nUnit)) != 0);
            else
                SetHealth(100.0f, false);
            break;
        }
        default:
            QelAssertFailed(__FILE__, __LINE__,
                            "false && \"unhandled FeGrubDamage state in FeGrubItemImpl::SetGrubByIndex()\"");
            break;
    }
}

// Only stores the values: SetDamageLook reads them while the mesh is being built, so they must be
// set before the Load that builds it.
void FeGrubItemImpl::SetHealth(float Health, bool bPoisoned)
{
    m_Health = Health;
    m_bPoisoned = bPoisoned;
}

void FeGrubItemImpl::SetText(const Gui::Text& Text)
{
    // The text shares the Changed flag with the appearance, so a new text also makes the next Load
    // rebuild the meshes.
    m_Text = Text;
    SetFlags(Gui::kBaseFlag_Changed, 0);
    Gui::ScreenImpl::InvalidateLayout();
}

// ---- Building -----------------------------------------------------------------------------

void FeGrubItemImpl::Load()
{
    // A change is handled before the early return below, because it is what allows a second build.
    // Clearing BuildFailed together with Changed gives the new appearance one fresh attempt.
    if (AreAnyFlags(Gui::kBaseFlag_Changed)) {
        SetFlags(0, uint32_t(Gui::kBaseFlag_Changed) | uint32_t(kFeGrubFlag_BuildFailed));
        UnloadSections();
        ReleaseMeshes();
        m_bBuilt = false;
    }
    // The failure flag keeps a class that cannot be built from being looked up and loaded again at
    // every drawing.
    if (m_bBuilt || AreAnyFlags(kFeGrubFlag_BuildFailed)) return;
    if (XFAILED(Build())) {
        SetFlags(kFeGrubFlag_BuildFailed, 0);
        return;
    }
    m_bBuilt = true;
    // A headless build succeeds without a mesh, so being built does not imply that m_pMesh is set.
    if (m_pMesh) {
        m_pMesh->SetActive(true);
        PoseBase();
    }
    // The new mesh plays nothing yet. This makes the mood pending again, and UpdateAnims starts it
    // later in the same Draw.
    UpdateMood();
}

HRESULT FeGrubItemImpl::Build()
{
    if (m_Class.IsEmpty()) return E_FAIL;
    GrubClassInfo Info;
    const HRESULT hClass = ResourceGroupMan::ReadGrubClassByName(m_Class.CStr(), Info);
    if (XFAILED(hClass) || !Info.MeshResource || !*Info.MeshResource) return E_FAIL;
    const char* pszShortName = Info.ShortName ? Info.ShortName : "";
    UnloadSections();

    const Gui::RenderResult eResult = Gui::RenderAccess::CreateInstance(Info.MeshResource, IID_IXMeshInstance, m_pMesh);
    // Headless is no failure: the mesh work is skipped, yet the offset is set and S_OK returned,
    // so Load does not try again. Any other result than kMade fails the build.
    if (eResult != Gui::RenderResult::kHeadless) {
        if (eResult != Gui::RenderResult::kMade) return E_FAIL;
        // Stays empty until the first mesh with a graph needs it, then serves the remaining
        // attachments and the body.
        QelPtr<IXNodeCallbackAction> pWalk;
        for (uint32_t uSlot = 0; uSlot < kAttachments; ++uSlot) BuildAttachment(uSlot, pszShortName, pWalk);
        KeepTheFinestDetail(pWalk, m_pMesh);
        SetDamageLook();
    }
    SetClassOffset();
    return S_OK;
}

// Fits one attachment to the body. An empty name or an unknown entry leaves the slot bare, and a
// failure here does not fail the build: the creature appears without that piece. m_pMesh must
// already exist, as the piece is hung on it.
void FeGrubItemImpl::BuildAttachment(uint32_t uSlot, const char* pszShortName, QelPtr<IXNodeCallbackAction>& pWalk)
{
    if (m_Attachments[uSlot].IsEmpty()) return;
    GrubAttachmentInfo Info;
    if (XFAILED(ResourceGroupMan::FindEntryByName(m_Attachments[uSlot].CStr(), pszShortName, Info)) || !Info.Resource ||
        !*Info.Resource)
        return;
    // The bundle is loaded before the instance is requested. It stays recorded even if the
    // instance then fails, so UnloadSections still gives it back.
    LoadSection(uSlot, Info.MappedPath);
    XString Resource(Info.Resource);
    // Attachments have a mesh for each class, named by the entry's resource followed by the
    // class's short name: "Hat" and "Abc" would give "HatAbc".
    Resource.Append(pszShortName);
    QelPtr<IXMeshInstance>& pAttachment = m_pAttachmentMeshes[uSlot];
    if (Gui::RenderAccess::CreateInstance(Resource.CStr(), IID_IXMeshInstance, pAttachment) != Gui::RenderResult::kMade) {
        QelAssertFailed(__FILE__, __LINE__, "XSUCCEEDED(hRes)");
        pAttachment = nullptr;
        return;
    }
    KeepTheFinestDetail(pWalk, pAttachment);
    if (XFAILED(m_pMesh->AttachChild(pAttachment, Info.Locator ? Info.Locator : ""))) {
        QelAssertFailed(__FILE__, __LINE__, "XSUCCEEDED(hRes)");
        // A piece that could not be hung on the body must not stay in its slot, or Draw would give
        // it a layer and ReleaseMeshes would try to detach it.
        pAttachment = nullptr;
        return;
    }
    pAttachment->SetActive(true);
}

void FeGrubItemImpl::SetDamageLook()
{
    const BaseTurnStats* pTurn = BaseTurnStats::GetInstance();
    // Without a current team and creature the shaders keep their own values, so outside a turn
    // neither damage nor poison is written.
    if (!pTurn || pTurn->GetCurrentTeam() == ~0u || pTurn->GetCurrentGrub() == ~0u) return;
    // Maps health to a damage from 0 to 10: 100 gives 0, 45 gives 5.5 and 0 gives 10. Health above
    // 100 is cut to 100, so the damage never goes below 0.
    const float Damage = (100.0f - std::min(m_Health, 100.0f)) / 10.0f;
    SetShaderFloat(*m_pMesh, "GrubShaderMorph", "q", Damage);
    SetShaderFloat(*m_pMesh, "GrubShader", "DamageNum", Damage);
    SetShaderFloat(*m_pMesh, "GrubShader", "PoisonNum", m_bPoisoned ? 1.0f : 0.0f);
}

void FeGrubItemImpl::SetClassOffset()
{
    // The height is read once for each build, so the offset in use belongs to the item's size at
    // that moment.
    for (const ClassOffset& Row : kClassOffsets)
        if (m_Class.Compare(Row.pszClass) == 0) m_ClassOffset = GetHeight() * Row.fFactor;
}

void FeGrubItemImpl::LoadSection(uint32_t uSlot, const char* pszMappedPath)
{
    if (!pszMappedPath || !*pszMappedPath) return;
    const QelPtr<IXGraphicalResourceManager> pManager = Gui::RenderAccess::FindManager();
    if (!pManager) return;
    if (XFAILED(pManager->LoadBundleByName(pszMappedPath))) {
        QelAssertFailed(__FILE__, __LINE__, "XSUCCEEDED(hRes)");
        return;
    }
    // Recorded only after the load succeeded: a non-empty entry means exactly one load that
    // UnloadSections has to match.
    m_LoadedSections[uSlot] = pszMappedPath;
}

// Gives back the bundles and, first, the attachments made from them, so that this item holds no
// mesh of a bundle when it is unloaded. Slots without a recorded bundle are skipped; their meshes
// are left to ReleaseMeshes, which is why teardown calls both, this one first.
void FeGrubItemImpl::UnloadSections()
{
    const QelPtr<IXGraphicalResourceManager> pManager = Gui::RenderAccess::FindManager();
    for (uint32_t uSlot = 0; uSlot < kAttachments; ++uSlot) {
        XString& Section = m_LoadedSections[uSlot];
        if (Section.IsEmpty()) continue;
        if (m_pAttachmentMeshes[uSlot]) {
            if (m_pMesh) m_pMesh->DetachChild(m_pAttachmentMeshes[uSlot]);
            m_pAttachmentMeshes[uSlot] = nullptr;
        }
        if (pManager && XFAILED(pManager->UnloadBundleByName(Section.CStr())))
            QelAssertFailed(__FILE__, __LINE__, "XSUCCEEDED(hRes)");
        // Emptying the entry makes a second call harmless, as when Load has just torn down and
        // Build calls this again.
        Section = XString();
    }
}

void FeGrubItemImpl::ReleaseMeshes()
{
    // The attachments go before the body, because detaching them needs the body still there.
    for (QelPtr<IXMeshInstance>& pAttachment : m_pAttachmentMeshes) {
        if (pAttachment && m_pMesh) m_pMesh->DetachChild(pAttachment);
        pAttachment = nullptr;
    }
    m_pMesh = nullptr;
    // The handles belong to the body just released. Kept, they would be used to stop or query
    // clips on the next mesh.
    m_MoodHandle = -1;
    m_MouthHandle = -1;
    m_ActionHandle = -1;
}

// Drops what was built but keeps class, attachments, health and mood kind. With the current mood
// forgotten, the next Load is free to choose any face of that kind.
void FeGrubItemImpl::Unload()
{
    UnloadSections();
    ReleaseMeshes();
    m_bBuilt = false;
    m_CurrentMood.Release();
    m_CurrentAction.Release();
}

// ---- Drawing ------------------------------------------------------------------------------

int32_t FeGrubItemImpl::Draw(int32_t Order, const Gui::ChildLayout& Transform)
{
    Gui::BaseItemImpl::Draw(Order, Transform);
    // A hidden item holds no meshes or bundles. It uses no place in the drawing order, so Order
    // goes back unchanged.
    if (!AreAnyFlags(Gui::kBaseFlag_Shown)) {
        Unload();
        return Order;
    }
    Load();
    if (!m_pMesh) return Order;
    const char* pszLayer = Gui::ScreenImpl::GetMode().LayerName;
    // Each mesh takes one number, the body first: from 10, a body with two attachments uses 10, 11
    // and 12 and returns 13 for the next item.
    m_pMesh->SetLayer(pszLayer, Order++);
    for (const QelPtr<IXMeshInstance>& pAttachment : m_pAttachmentMeshes)
        if (pAttachment) pAttachment->SetLayer(pszLayer, Order++);
    Place(Transform);
    // Comes after Load, so a mood that a rebuild has just made pending starts in the same pass.
    UpdateAnims();
    return Order;
}

void FeGrubItemImpl::Place(const Gui::ChildLayout& Transform)
{
    // A custom placement replaces the whole ordinary one: the layout, the angles, the class offset
    // and the scale have no part in it.
    if (m_bCustomTransform) {
        Gui::Transform3D Custom;
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c) Custom.m[r][c] = m_CustomRotation[c * 3 + r];
        Custom.m[2][2] = m_CustomRotation[8] * kCustomDepthScale;
        Custom.t = {m_CustomPosition[0], m_CustomPosition[1], m_CustomPosition[2]};
        m_pMesh->SetMatrix(Gui::RenderAccess::ToMatrix(Gui::Transform3D::Compose(Custom, kUnmirror)));
        return;
    }
    Gui::Transform3D Turn;
    Turn.SetRotateOrder(m_RotateOrder);
    Turn.SetRotation(m_Angles[0], m_Angles[1], m_Angles[2]);
    Turn.SetTranslation(XVector3f{0.0f, m_ClassOffset, kDepth});
    // The creature's mesh faces +Z, the way the GUI cameras look: a half turn about y first, so
    // that at the angles 0 it faces the player and the angles turn it from there.
    Gui::Transform3D Matrix = Gui::Transform3D::Compose(
        Gui::Transform3D::Compose(Gui::Transform3D::Compose(Gui::ScreenImpl::GetMode().Transform, Transform), Turn),
        Gui::Transform3D::Compose(Gui::Transform3D::Scale(-1.0f, 1.0f, -1.0f), kUnmirror));
    // The smaller side sets the size, so the creature is scaled evenly in an item of any
    // proportions: 200 by 300 with a factor of 0.5 gives 100.
    const float s = std::min(GetWidth(), GetHeight()) * m_Scale;
    Matrix.ScaleColumns({s, s, s});
    m_pMesh->SetMatrix(Gui::RenderAccess::ToMatrix(Matrix));
}

// ---- Moods and actions --------------------------------------------------------------------

void FeGrubItemImpl::PoseBase()
{
    // A mesh without the base clip keeps the pose it has.
    int32_t Index = -1;
    if (m_pMesh && XSUCCEEDED(m_pMesh->GetAnimIndex(kBaseClip, &Index))) m_pMesh->SetAnimIndex(Index, 0.0f, 1.0f);
}

void FeGrubItemImpl::UpdateAnims()
{
    // A request for the mood already running starts nothing, so its loop is not interrupted.
    if (!m_PendingMood.IsEmpty() && !(m_PendingMood == m_CurrentMood)) {
        StopMood();
        PoseBase();
        m_MoodHandle = m_pMesh->PlayAnim(m_PendingMood.GetChars(), m_MoodSpeed, 0.0f, 0.0f, m_bMoodLoops);
        // A name the mesh does not know, such as a missing dance, falls back to the neutral face
        // before the request is given up.
        if (m_MoodHandle < 0) {
            m_PendingMood.FromString(kFallbackFace);
            m_MoodHandle = m_pMesh->PlayAnim(m_PendingMood.GetChars(), m_MoodSpeed, 0.0f, 0.0f, m_bMoodLoops);
        }
        if (m_MoodHandle < 0) {
            QelAssertFailed(__FILE__, __LINE__, "Invalid anim");
            // Asked for once: a mesh without faces would report at every frame.
            m_PendingMood.Release();
            return;
        }
        // Each face may have a second clip for the mouth: "Happy" also plays "HappyMouth". If
        // there is none the handle is negative, which StopMood tolerates.
        XString Mouth(m_PendingMood.GetChars());
        Mouth.Append(kMouthSuffix);
        m_MouthHandle = m_pMesh->PlayAnim(Mouth.CStr(), m_MoodSpeed, 0.0f, 0.0f, m_bMoodLoops);
        // Set only now, because StopMood above has emptied it.
        m_CurrentMood = m_PendingMood;
        m_PendingMood.Release();
    }
    if (!m_PendingAction.IsEmpty() && !(m_PendingAction == m_CurrentMood)) {
        const int32_t Handle = m_pMesh->PlayAnim(m_PendingAction.GetChars(), m_ActionSpeed, 0.0f, 0.0f, false);
        if (Handle >= 0) m_ActionHandle = Handle;
        // Noted even when the clip did not start. The next pass then finds no running action and
        // goes on to bring the mood back, instead of asking for the same clip again.
        m_CurrentAction = m_PendingAction;
        m_PendingAction.Release();
        return;
    }
    // The mood comes back at the first drawing after the action: until then each pass draws.
    if (m_ActionHandle >= 0 && !m_pMesh->IsAnimDone(m_ActionHandle)) {
        Gui::ScreenImpl::InvalidateLayout();
        return;
    }
    if (!m_CurrentAction.IsEmpty()) {
        m_CurrentAction.Release();
        // Forgetting the mood lets UpdateMood choose the same face again and lets it restart. It
        // picks by m_MoodKind, so a clip that PlayMoodAnim had named is not resumed. The new mood
        // is only pending here and starts at the next drawing.
        m_CurrentMood.Release();
        m_ActionHandle = -1;
        UpdateMood();
    }
}

void FeGrubItemImpl::SetMood(FeGrubMood eMood)
{
    // The choice is made with the dance known at this moment: without one, victory becomes a
    // positive face from the list.
    m_MoodKind = eMood == kFeGrubMood_Victory && m_VictoryDance.IsEmpty() ? kFeGrubMood_Positive : eMood;
    UpdateMood();
}

void FeGrubItemImpl::UpdateMood()
{
    switch (m_MoodKind) {
        case kFeGrubMood_Base:
            StopMood();
            PoseBase();
            break;
        case kFeGrubMood_Positive:
        case kFeGrubMood_Negative:
        case kFeGrubMood_Ill: {
            const std::span<const char* const> Faces = FacesOf(m_MoodKind);
            // Draws until the face differs from the current one, so a new mood is visible as a
            // change. This ends only because every list holds at least two different names; with
            // "Ill" showing, "Wounded" is the one way out.
            do {
                m_PendingMood.FromString(Faces[FeRandomBelow(static_cast<uint32_t>(Faces.size()))]);
            } while (m_PendingMood == m_CurrentMood);
            break;
        }
        case kFeGrubMood_Victory:
            // The dance can have been emptied by a later SetAppearance after SetMood accepted
            // victory, hence the second test.
            m_PendingMood.FromString(m_VictoryDance.IsEmpty() ? kVictoryFallback : m_VictoryDance.CStr());
            // Lets the dance start over even when it is already running. The handles stay, so
            // StopMood can still stop the old clip.
            m_CurrentMood.Release();
            break;
        default: QelAssertFailed(__FILE__, __LINE__, "false"); break;
    }
    // A mood chosen by kind loops at normal speed, whatever an earlier PlayMoodAnim asked for.
    m_bMoodLoops = true;
    m_MoodSpeed = 1.0f;
    Gui::ScreenImpl::InvalidateLayout();
}

// Asks for one clip by name without touching m_MoodKind, so the next UpdateMood goes back to the
// kind set before.
void FeGrubItemImpl::PlayMoodAnim(const Gui::Text& Name, bool bLoops, float Speed)
{
    m_PendingMood = Name;
    m_bMoodLoops = bLoops;
    m_MoodSpeed = Speed;
    Gui::ScreenImpl::InvalidateLayout();
}

void FeGrubItemImpl::PlayAction(const Gui::Text& Name, float Speed)
{
    m_PendingAction = Name;
    m_ActionSpeed = Speed;
    Gui::ScreenImpl::InvalidateLayout();
}

// Stops face and mouth but leaves an action running. It also works without a mesh, where only the
// records are cleared.
void FeGrubItemImpl::StopMood()
{
    if (m_pMesh) {
        if (m_MoodHandle >= 0) m_pMesh->StopAnim(m_MoodHandle);
        if (m_MouthHandle >= 0) m_pMesh->StopAnim(m_MouthHandle);
    }
    m_MoodHandle = -1;
    m_MouthHandle = -1;
    m_CurrentMood.Release();
}

bool FeGrubItemImpl::IsMoodAnimDone() const
{
    // Tells of the clip that was started, not of a pending one: right after PlayMoodAnim it still
    // answers for the previous clip, and with nothing started it answers true.
    return !m_pMesh || m_MoodHandle < 0 || m_pMesh->IsAnimDone(m_MoodHandle);
}

bool FeGrubItemImpl::IsActionDone() const
{
    // Before the first drawing after PlayAction this can be true, since the action has no handle
    // yet.
    return !m_pMesh || m_ActionHandle < 0 || m_pMesh->IsAnimDone(m_ActionHandle);
}

// ---- Placement ----------------------------------------------------------------------------

void FeGrubItemImpl::SetOrientation(float x, float y, float z)
{
    m_Angles[0] = x;
    m_Angles[1] = y;
    m_Angles[2] = z;
    Gui::ScreenImpl::InvalidateLayout();
}

void FeGrubItemImpl::SetOrientationY(float y)
{
    // Replaces the angle read from the data; the other two angles stay.
    m_Angles[1] = y;
    Gui::ScreenImpl::InvalidateLayout();
}

void FeGrubItemImpl::SetOrientationZ(float z)
{
    m_Angles[2] = z;
    Gui::ScreenImpl::InvalidateLayout();
}

void FeGrubItemImpl::SetScales(float Scale, float SecondScale)
{
    // Place reads m_Scale at each drawing, so a new factor needs no rebuild.
    m_Scale = Scale;
    m_SecondScale = SecondScale;
}

void FeGrubItemImpl::SetTransform(const float (&Rotation)[9], const float (&Position)[3])
{
    std::copy(std::begin(Rotation), std::end(Rotation), m_CustomRotation);
    std::copy(std::begin(Position), std::end(Position), m_CustomPosition);
    m_bCustomTransform = true;
}

int32_t FeRandomIdleTime()
{
    const TaskManager* pTasks = TaskManager::GetInstance();
    // The assertion only reports a call outside a graphical update; a time is returned all the
    // same.
    if (!pTasks || !(pTasks->GetUpdateType() & g_uGraphicalMask))
        QelAssertFailed(__FILE__, __LINE__, "TaskManager::GetUpdateType() & g_uGraphicalMask");
    const float r = FeRandom().NextFloat();
    // Rounds to a whole number from 300 upwards: 0 gives 300, 0.5 gives 600 and 1 would give 900.
    return 300 + static_cast<int32_t>(std::lround(600.0f * r));
}
