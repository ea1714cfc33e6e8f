#include "Grubs/FrontEnd/FeCamera.h"

#include "Grubs/Game/GameApp.h"
#include "Grubs/Gui/GuiScreenImpl.h"

#include "XBase/QelAssert.h"
#include "XS/XCamera.h"

namespace {

void SetUpGuiCamera(XCamera* pCamera, Gui::Vector2 Gui, const XCameraFrustum& frustum)
{
    if (!pCamera) return;
    pCamera->SetPosition(Gui.x * 0.5f, Gui.y * 0.5f, 0.0f);
    pCamera->SetTarget(Gui.x * 0.5f, Gui.y * 0.5f, FeCamera::kPlaneDistance);
    pCamera->SetUpDirection(0.0f, 1.0f, 0.0f);
    pCamera->SetFrustum(frustum);
}

}  // namespace

void FeCamera::Update()
{
    if (GameApp* pApp = GameApp::Get()) {
        Update(pApp->GetWidth(), pApp->GetHeight(), pApp->GetGuiCamera(), pApp->GetSecondGuiCamera());
        return;
    }
    const Gui::Vector2 gui = Gui::ScreenImpl::GetSize();
    Update(static_cast<uint32_t>(gui.x), static_cast<uint32_t>(gui.y), nullptr, nullptr);
}

void FeCamera::Update(uint32_t uDisplayWidth, uint32_t uDisplayHeight, XCamera* pFirst, XCamera* pSecond)
{
    const Gui::Vector2 gui = Gui::ScreenImpl::GetSize();
    // A GUI that has not started has no plane to look at.
    if (uDisplayWidth == 0 || uDisplayHeight == 0 || !(gui.x > 0.0f && gui.y > 0.0f)) return;
    const float fGuiAspect = gui.x / gui.y;
    const float fScreenAspect = static_cast<float>(uDisplayWidth) / static_cast<float>(uDisplayHeight);
    const float fMinAspect = kMinAspect;
    QELASSERT((fGuiAspect > fMinAspect) && "this case isn't handled below - someone needs to implement it");

    // The half sizes of the view at unit distance: the plane fills the view vertically; across,
    // a wider display shows the GUI's width, a narrower one what its own shape allows.
    const float t = (gui.y * 0.5f) / kPlaneDistance;
    float r;
    if (fScreenAspect > fGuiAspect) r = fGuiAspect * t;
    else if (fScreenAspect > fMinAspect) r = fScreenAspect * t;
    else r = ((gui.x * 0.5f) / kPlaneDistance) / fMinAspect;

    // The cameras look along +Z with +Y up. The engine's views are right-handed, so such a view
    // sees +X on its left: the screens' plane mirrored, every GUI quad turned back to front and
    // culled. The frustum's left and right are swapped, which mirrors the projection back: +X is
    // on the right and the quads face the camera, as the screens are laid out.
    const XCameraFrustum frustum{r, -r, -t, t, kNear, kFar, false};
    SetUpGuiCamera(pFirst, gui, frustum);
    SetUpGuiCamera(pSecond, gui, frustum);

    const float a = r / t;
    Gui::ScreenImpl::SetPointerRect({0.0f, 0.0f}, {2.0f * a * gui.y, 2.0f * gui.y});
    Gui::ScreenImpl::RefreshModes();
}

XVector3f FeCamera::GetGuiCameraPosition()
{
    const GameApp* pApp = GameApp::Get();
    const XCamera* pCamera = pApp ? pApp->GetGuiCamera() : nullptr;
    return pCamera ? pCamera->GetPosition() : XVector3f{0.0f, 0.0f, 0.0f};
}
