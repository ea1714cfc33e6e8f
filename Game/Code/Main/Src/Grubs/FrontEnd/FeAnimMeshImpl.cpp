/*
 * Draws a menu mesh frozen in two clip poses, plus a separate cover mesh with an adjustable fade
 * value. Draw works lazily: it loads the mesh when the item is shown, places it and returns the
 * next free draw order, and it gives up both meshes when the item is hidden. DrawGlow takes the
 * same course for the cover, sharing PoseClips and PlaceInstance so that given the same transform
 * the two line up. Flags carry requests between calls: a changed item makes Load start again, and
 * a changed glow waits until DrawGlow has a cover to send it to.
 */
#include "Grubs/FrontEnd/FeAnimMeshImpl.h"

#include "Grubs/Gui/GuiData.h"
#include "Grubs/Gui/GuiRenderAccess.h"
#include "Grubs/Gui/GuiScreenImpl.h"

#include "app/IXResourceManagers.h"

#include "XBase/QelAssert.h"

#include <cmath>

namespace {

constexpr const char* kGlowNode = "FE_Flat_PanelGlow";
constexpr const char* kGlowFade = "FadeNum";
// The panel's blueprint texture is laid out for a 512 x 512 item.
constexpr float kPanelUnit = 512.0f;

// Turns a failed lookup into -1, so callers test one value for both presence and index.
int32_t FindClip(IXMeshInstance& Instance, const char* pszName)
{
    int32_t Index = -1;
    return XSUCCEEDED(Instance.GetAnimIndex(pszName, &Index)) ? Index : -1;
}

// An empty clip name, or one the instance does not have, is passed over, so the cover need not
// carry the same clips as the panel.
void PoseClip(IXMeshInstance& Instance, const Gui::Text& Clip, float Time)
{
    if (Clip.IsEmpty()) return;
    const int32_t Index = FindClip(Instance, Clip.GetChars());
    if (Index >= 0) Instance.SetAnimIndex(Index, Time, 1.0f);
}

}  // namespace

FeAnimMeshImpl::FeAnimMeshImpl()
{
    QelAssertFailed(__FILE__, __LINE__, "false && \"do you really want to create this kind of object on the fly?\"");
}

// The base constructor reads its part of the record first. The reads here must stay in the
// record's order, both names before both times.
FeAnimMeshImpl::FeAnimMeshImpl(Gui::DataCursor& Cursor) : Gui::MeshItemImpl(Cursor)
{
    Cursor.ReadName(m_FirstClip);
    Cursor.ReadName(m_SecondClip);
    Cursor.Read(m_FirstClipTime);
    Cursor.Read(m_SecondClipTime);
}

FeAnimMeshImpl::~FeAnimMeshImpl() = default;

Gui::ObjectImpl* FeAnimMeshImpl::Factory(Gui::DataCursor& Cursor)
{
    return new FeAnimMeshImpl(Cursor);
}

bool FeAnimMeshImpl::IsKindOf(uint32_t TypeId) const
{
    return TypeId == g_TypeId || Gui::MeshItemImpl::IsKindOf(TypeId);
}

void FeAnimMeshImpl::GetTypeId(uint32_t& TypeId) const
{
    TypeId = g_TypeId;
}

// Runs on every shown draw, not just the first, so the panel scale follows a later change of the
// item's size.
void FeAnimMeshImpl::Load()
{
    if (AreAnyFlags(Gui::kBaseFlag_Changed)) {
        // Clearing the failure mark together with the change mark gives the new state one fresh
        // try further down in this same call.
        SetFlags(0, uint32_t(Gui::kBaseFlag_Changed) | uint32_t(Gui::kMeshFlag_LoadFailed));
        m_pInstance = nullptr;
        m_PlayHandle = -1;
    }
    if (!m_pInstance && !AreAnyFlags(Gui::kMeshFlag_LoadFailed)) {
        const Gui::RenderResult eResult =
            m_MeshName.IsEmpty() ? Gui::RenderResult::kNotMade
                                 : Gui::RenderAccess::CreateInstance(m_MeshName.GetChars(), IID_IXMeshInstance, m_pInstance);
        // Headless is not marked as a failure, so the next draw asks again; an empty name or a
        // failed creation is marked and stops the asking.
        if (eResult == Gui::RenderResult::kHeadless) return;
        if (eResult != Gui::RenderResult::kMade) {
            SetFlags(Gui::kMeshFlag_LoadFailed, 0);
            return;
        }
        m_pInstance->SetActive(true);
    }
    if (!m_pInstance) return;

    PoseClips(*m_pInstance);
    SetPanelScale();
    const int32_t Base = FindClip(*m_pInstance, "Base");
    if (Base >= 0) m_pInstance->SetAnimIndex(Base, 0.0f, 0.0f);
    // A name already pending is kept. Otherwise "Go" wins over "Default" when the mesh has both.
    if (m_PendingAnim.IsEmpty()) {
        const char* pszAnim = FindClip(*m_pInstance, "Go") >= 0        ? "Go"
                              : FindClip(*m_pInstance, "Default") >= 0 ? "Default"
                                                                       : nullptr;
        if (pszAnim) {
            Gui::Text Anim;
            Anim.FromString(pszAnim);
            SetAnim(Anim, true, 1.0f);
        }
    }
}

void FeAnimMeshImpl::PoseClips(IXMeshInstance& Instance) const
{
    PoseClip(Instance, m_FirstClip, m_FirstClipTime);
    PoseClip(Instance, m_SecondClip, m_SecondClipTime);
}

// Sends the size in panel units: an item of 1024 x 256 gives 2.0 and 0.5, and one of 512 x 512
// gives 1.0 twice.
void FeAnimMeshImpl::SetPanelScale()
{
    IXUniformVector4f* pRaw = nullptr;
    if (XFAILED(m_pInstance->FindShaderVector4(kPanelMaterial, kPanelScale, &pRaw)) || !pRaw) {
        // The remembered pointer is only compared, never followed, so it holds no reference to the
        // instance.
        if (m_pReportedPanel != m_pInstance.operator->()) QelAssertFailed(__FILE__, __LINE__, "pShader");
        m_pReportedPanel = m_pInstance.operator->();
        return;
    }
    QelPtr<IXUniformVector4f> pUniform;
    pUniform.Attach(pRaw);
    pUniform->SetValue(GetWidth() / kPanelUnit, GetHeight() / kPanelUnit, 1.0f, 1.0f);
}

void FeAnimMeshImpl::PlaceInstance(IXMeshInstance& Instance, int32_t Order, const Gui::ChildLayout& Transform) const
{
    const Gui::ScreenMode& Mode = Gui::ScreenImpl::GetMode();
    Instance.SetLayer(Mode.LayerName, Order);
    Instance.SetMatrix(Gui::RenderAccess::ToMatrix(Gui::Transform3D::Compose(Mode.Transform, Transform)));
}

// Order is a running count: a drawn mesh given 7 returns 8, while a hidden or unmade one returns 7
// and leaves that place to the next item.
int32_t FeAnimMeshImpl::Draw(int32_t Order, const Gui::ChildLayout& Transform)
{
    Gui::BaseItemImpl::Draw(Order, Transform);
    if (!AreAnyFlags(Gui::kBaseFlag_Shown)) {
        Unload();
        return Order;
    }
    Load();
    if (!m_pInstance) return Order;
    ApplyUniformRequest();
    PlaceInstance(*m_pInstance, Order, Transform);
    return Order + 1;
}

void FeAnimMeshImpl::Unload()
{
    ReleaseGlow();
    m_pInstance = nullptr;
    m_PlayHandle = -1;
    m_pUniformRequest.reset();
}

int32_t FeAnimMeshImpl::DrawGlow(int32_t Order, const Gui::ChildLayout& Transform)
{
    Gui::BaseItemImpl::Draw(Order, Transform);
    if (!AreAnyFlags(Gui::kBaseFlag_Shown) || m_Glow < kGlowEpsilon) return Order;
    BuildGlow();
    if (!m_pGlowMesh) return Order;
    PlaceInstance(*m_pGlowMesh, Order, Transform);
    // SetGlow and BuildGlow raise this flag. It stays up through draws that return early above, so
    // the value is sent once a cover exists.
    if (AreAnyFlags(kFeAnimMeshFlag_GlowChanged)) {
        IXUniformFloat* pRaw = nullptr;
        if (XFAILED(m_pGlowMesh->FindShaderFloat(kGlowNode, kGlowFade, &pRaw)) || !pRaw) {
            QelAssertFailed(__FILE__, __LINE__, "pShader");
        } else {
            QelPtr<IXUniformFloat> pUniform;
            pUniform.Attach(pRaw);
            pUniform->SetValue(m_Glow);
        }
        // Cleared either way: a cover without the shader would report every frame.
        SetFlags(0, kFeAnimMeshFlag_GlowChanged);
    }
    return Order + 1;
}

void FeAnimMeshImpl::BuildGlow()
{
    // ReleaseGlow leaves the failure mark set, so hiding and showing the item does not bring
    // another attempt.
    if (m_pGlowMesh || m_bGlowFailed) return;
    const Gui::RenderResult eResult = Gui::RenderAccess::CreateInstance(kCoverMesh, IID_IXMeshInstance, m_pGlowMesh);
    if (eResult == Gui::RenderResult::kHeadless) return;
    if (eResult != Gui::RenderResult::kMade) {
        m_bGlowFailed = true;
        return;
    }
    m_pGlowMesh->SetActive(true);
    PoseClips(*m_pGlowMesh);
    // A cover made again after the item was hidden starts at its material's value.
    SetFlags(kFeAnimMeshFlag_GlowChanged, 0);
}

void FeAnimMeshImpl::ReleaseGlow()
{
    m_pGlowMesh = nullptr;
}

// Several changes between two draws cost one send: 0.2 to 0.5 and then 0.8 sends just 0.8.
void FeAnimMeshImpl::SetGlow(float Glow)
{
    if (std::fabs(m_Glow - Glow) > kGlowEpsilon) SetFlags(kFeAnimMeshFlag_GlowChanged, 0);
    m_Glow = Glow;
}
