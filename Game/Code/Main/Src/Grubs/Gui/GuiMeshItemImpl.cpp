/*
 * Shows an animated mesh in the box of a GUI item. The mesh name, the requested animation and the
 * scale are only recorded at first; Draw calls Load to make the render instance when there is
 * none, then gives it its layer, matrix and animation. Unload drops the instance, and a later Draw
 * makes it again from the name that was kept. A failed creation is remembered in a flag, so it is
 * not tried again on every Draw.
 */
#include "Grubs/Gui/GuiMeshItemImpl.h"

#include "Grubs/Gui/GuiData.h"
#include "Grubs/Gui/GuiRenderAccess.h"
#include "Grubs/Gui/GuiScreenImpl.h"

#include "app/IXResourceManagers.h"

#include "XBase/QelAssert.h"

#include <algorithm>

namespace Gui {

MeshItemImpl::MeshItemImpl(DataCursor& Cursor) : BaseItemImpl(Cursor)
{
    float ModelWidth = 0.0f;
    float ModelHeight = 0.0f;
    Cursor.Read(ModelWidth);
    Cursor.Read(ModelHeight);
    // The scale is the reciprocal of the model's size, and Draw multiplies it by the item's size.
    // A model 2 wide gives 0.5, so an item 100 wide scales it by 50 and the mesh fills the 100.
    m_ScaleX = 1.0f / ModelWidth;
    m_ScaleY = 1.0f / ModelHeight;
    Cursor.ReadName(m_MeshName);
    Cursor.ReadName(m_PendingAnim);
}

MeshItemImpl::~MeshItemImpl() = default;

ObjectImpl* MeshItemImpl::Factory(DataCursor& Cursor)
{
    return new MeshItemImpl(Cursor);
}

bool MeshItemImpl::IsKindOf(uint32_t TypeId) const
{
    return TypeId == g_TypeId || BaseItemImpl::IsKindOf(TypeId);
}

void MeshItemImpl::GetTypeId(uint32_t& TypeId) const
{
    TypeId = g_TypeId;
}

void MeshItemImpl::SetMeshName(const Text& Name)
{
    m_MeshName = Name;
    SetFlags(kBaseFlag_Changed, 0);
    ScreenImpl::InvalidateLayout();
}

void MeshItemImpl::Load()
{
    if (AreAnyFlags(kBaseFlag_Changed)) {
        // A changed name also clears the failure flag, which gives the new mesh its own attempt.
        // The play handle belonged to the old instance and goes with it.
        SetFlags(0, uint32_t(kBaseFlag_Changed) | uint32_t(kMeshFlag_LoadFailed));
        m_pInstance = nullptr;
        m_PlayHandle = -1;
    }
    if (!m_pInstance && !AreAnyFlags(kMeshFlag_LoadFailed)) {
        const RenderResult eResult = m_MeshName.IsEmpty()
                                         ? RenderResult::kNotMade
                                         : RenderAccess::CreateInstance(m_MeshName.GetChars(), IID_IXMeshInstance, m_pInstance);
        // The failure flag is not set in this case, so the next Load asks again.
        if (eResult == RenderResult::kHeadless) return;
        if (eResult != RenderResult::kMade) {
            SetFlags(kMeshFlag_LoadFailed, 0);
            return;
        }
        m_pInstance->SetActive(true);
        int32_t Index = -1;
        if (XSUCCEEDED(m_pInstance->GetAnimIndex("Base", &Index))) m_pInstance->SetAnimIndex(Index, 0.0f, 0.0f);
        // Used only when no animation was asked for. It is made pending and not played here, so
        // that Draw starts it in the same way as a requested one.
        if (m_PendingAnim.IsEmpty() && XSUCCEEDED(m_pInstance->GetAnimIndex("Default", &Index))) {
            m_PendingAnim.FromString("Default");
            m_bLoop = true;
            m_PlayValue = 1.0f;
        }
    }
    Pose();
}

void MeshItemImpl::Pose()
{
    // A negative clip means that no pose is set. Draw calls this after starting an animation, so
    // the pose is applied last.
    if (m_pInstance && m_PoseClip >= 0) m_pInstance->SetAnimIndex(m_PoseClip, m_PoseTime, 1.0f);
}

int32_t MeshItemImpl::Draw(int32_t Order, const ChildLayout& Transform)
{
    BaseItemImpl::Draw(Order, Transform);
    if (!AreAnyFlags(kBaseFlag_Shown)) {
        Unload();
        return Order;
    }
    Load();
    // Without an instance the item uses no place in the drawing order.
    if (!m_pInstance) return Order;
    // Must follow the instance check: without an instance SetUniform would only queue the request
    // again.
    ApplyUniformRequest();
    const ScreenMode& Mode = ScreenImpl::GetMode();
    m_pInstance->SetLayer(Mode.LayerName, Order);

    ChildLayout Placed = Transform;
    if (m_Depth != 0.0f) Placed.spare = m_Depth;
    Transform3D Matrix = Transform3D::Compose(Mode.Transform, Placed);
    if (m_Rotation[0] != 0.0f || m_Rotation[1] != 0.0f || m_Rotation[2] != 0.0f) {
        Transform3D Rotation;
        Rotation.SetRotation(m_Rotation[0], m_Rotation[1], m_Rotation[2]);
        Matrix = Transform3D::Compose(Matrix, Rotation);
    }
    float x = GetWidth() * m_ScaleX;
    float y = GetHeight() * m_ScaleY;
    if (AreAnyFlags(kMeshFlag_KeepAspect)) {
        // Both axes use the shorter side. For an item of 200 by 100 with scales of 0.5, x and y
        // are both 50, where the plain case gives 100 and 50.
        const float s = std::min(GetWidth(), GetHeight());
        x = s * m_ScaleX;
        y = s * m_ScaleY;
    }
    Matrix.ScaleColumns({x, y, m_bDepthScale ? x : 1.0f});
    m_pInstance->SetMatrix(RenderAccess::ToMatrix(Matrix));

    if (!m_PendingAnim.IsEmpty()) {
        if (m_PlayHandle >= 0) m_pInstance->StopAnim(m_PlayHandle);
        m_PlayHandle = m_pInstance->PlayAnim(m_PendingAnim.GetChars(), m_PlayValue, 0.0f, 0.0f, m_bLoop);
        m_CurrentAnim = m_PendingAnim;
        // Emptying the name makes the start happen once; otherwise each Draw would restart the
        // animation.
        m_PendingAnim.Release();
    }
    Pose();
    return Order + 1;
}

void MeshItemImpl::ApplyUniformRequest()
{
    if (!m_pUniformRequest) return;
    // Moved out first, so the member is already empty when SetUniform runs and the request is
    // applied once.
    const std::unique_ptr<UniformRequest> pRequest = std::move(m_pUniformRequest);
    SetUniform(pRequest->Node.c_str(), pRequest->Uniform.c_str(), pRequest->Value);
}

void MeshItemImpl::Unload()
{
    m_pInstance = nullptr;
    m_PlayHandle = -1;
    // A value still waiting for an instance is dropped as well.
    m_pUniformRequest.reset();
}

void MeshItemImpl::SetAnim(const Text& Name, bool bLoop, float PlayValue)
{
    m_PendingAnim = Name;
    m_bLoop = bLoop;
    m_PlayValue = PlayValue;
    ScreenImpl::InvalidateLayout();
}

void MeshItemImpl::StopAnim()
{
    // Only the running animation ends. A pending one is left alone and starts at the next Draw.
    if (m_pInstance && m_PlayHandle >= 0) m_pInstance->StopAnim(m_PlayHandle);
    m_PlayHandle = -1;
    m_CurrentAnim.Release();
}

bool MeshItemImpl::IsAnimDone() const
{
    // A requested animation that has not started counts as unfinished. With nothing pending and
    // nothing playing the answer is true, so a caller waiting for the end is not held up.
    if (HasPendingAnim()) return false;
    if (!m_pInstance || m_PlayHandle < 0) return true;
    return m_pInstance->IsAnimDone(m_PlayHandle);
}

int32_t MeshItemImpl::GetAnimIndex(const char* pszName) const
{
    int32_t Index = -1;
    if (!m_pInstance || XFAILED(m_pInstance->GetAnimIndex(pszName, &Index))) return -1;
    return Index;
}

float MeshItemImpl::GetAnimDuration(int32_t Index) const
{
    return m_pInstance ? m_pInstance->GetAnimDuration(Index) : 0.0f;
}

void MeshItemImpl::SetPoseClip(int32_t Index, float Time)
{
    m_PoseClip = Index;
    m_PoseTime = Time;
    Pose();
}

void MeshItemImpl::SetColour(float r, float g, float b, float a)
{
    // The colour is not stored: without an instance the call has no effect, and an instance made
    // later does not receive it.
    if (m_pInstance && m_pInstance->HasColourSet()) m_pInstance->SetColour(r, g, b, a);
}

void MeshItemImpl::SetRotation(float x, float y, float z)
{
    m_Rotation[0] = x;
    m_Rotation[1] = y;
    m_Rotation[2] = z;
}

void MeshItemImpl::SetModelScale(float x, float y)
{
    m_ScaleX = x;
    m_ScaleY = y;
}

HRESULT MeshItemImpl::GetWorldPosition(float (&Position)[3]) const
{
    if (!m_pInstance) return E_FAIL;
    XMatrix43f Matrix;
    m_pInstance->GetMatrix(Matrix);
    // Row 3 of the matrix holds the translation.
    for (int i = 0; i < 3; ++i) Position[i] = Matrix.m[3][i];
    return S_OK;
}

void MeshItemImpl::SetUniform(const char* pszNode, const char* pszUniform, float Value)
{
    if (!m_pInstance) {
        if (m_pUniformRequest)
            QelAssertFailed(__FILE__, __LINE__, "m_pUniformRequest == NULL && \"Previous request is still in progress\"");
        // There is room for one waiting request. A second one is reported and replaces the first,
        // and Draw applies it once the instance exists.
        m_pUniformRequest = std::make_unique<UniformRequest>(UniformRequest{pszNode, pszUniform, Value});
        return;
    }
    if (!*pszNode || !*pszUniform) return;
    QelPtr<IXUniformFloat> pUniform;
    IXUniformFloat* pRaw = nullptr;
    if (XFAILED(m_pInstance->FindShaderFloat(pszNode, pszUniform, &pRaw)) || !pRaw) {
        QelAssertFailed(__FILE__, __LINE__, "pShader");
        return;
    }
    pUniform.Attach(pRaw);
    pUniform->SetValue(Value);
    ScreenImpl::InvalidateLayout();
}

}  // namespace Gui
