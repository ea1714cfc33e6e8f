/*
 * Reads the drawn screen back as a PNG in the frames folder and, for a frame of a turn, adds a
 * text file of the same stem that tells where things stand on it. Wants picks the passes by turn
 * and pass number, Write makes the pair of files and WriteScreen the picture alone. Both writers
 * go through CaptureFrame first, since it makes the folder and gives the size by which the text's
 * screen positions are scaled. Frames asked for by turn and pass are noted once written, and
 * FirstMissing holds that list against the request.
 */
#include "Match/MatchFrameWriter.h"

#include "Grubs/Cameras/BadCameraMan.h"
#include "Grubs/Cameras/CameraMan.h"
#include "Grubs/Game/FadeMan.h"
#include "Grubs/Game/GameApp.h"
#include "Grubs/Game/LoadingScreen.h"
#include "Grubs/Game/GameServices.h"
#include "Grubs/Hud/HudGrubArrow.h"
#include "Grubs/Hud/HudGrubName.h"
#include "Grubs/Hud/HudMan.h"
#include "Grubs/Hud/HudMetrics.h"
#include "Grubs/Hud/HudRender.h"
#include "Grubs/Hud/HudTeamHealth.h"
#include "Grubs/Hud/HudTimer.h"
#include "Grubs/Hud/HudWind.h"
#include "Grubs/Match/TeamColours.h"

#include "XMath/XVector4.h"
#include "XS/XCamera.h"
#include "XS/XImage.h"
#include "app/QelAppServices.h"
#include "xsogl/IXOpenGLRenderManager.h"
#include "xsogl/WritePNG.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>

namespace {

// The layer whose camera places the world on the frame.
constexpr const char* kFrameLayer = "Main:Landscape";

// The render manager that draws the program's frames, while it draws them.
QelPtr<IXOpenGLRenderManager> FindDrawingRenderManager()
{
    const GameApp* pApp = GameApp::Get();
    // Null stands for every state with nothing to capture: no application, rendering switched off,
    // no render manager, a quiet one, or one without a scene script.
    if (!pApp || !(pApp->GetDisplayFlags() & QelHelp::Qel3dAppBase::kDisplayRenderingEnabled)) return nullptr;
    QelPtr<IXOpenGLRenderManager> pRender =
        QueryGameObject<IXOpenGLRenderManager>(QelGetRenderManager(), IID_IXOpenGLRenderManager);
    if (!pRender || pRender->IsQuiet() || !pRender->GetSceneScript()) return nullptr;
    return pRender;
}

// A world point (the landscape's plane, z 0) on a frame of the size, through the layer's view.
std::string ProjectToFrame(const XRenderLayerView& view, float x, float y, uint32_t uWidth, uint32_t uHeight)
{
    XVector4f clip;
    view.ViewProjection.TransformVector4(XVector4f{x, y, 0.0f, 1.0f}, clip);
    // At w of zero or less the point is not in front of the camera, and the divide would mirror it
    // or fail. A point in front but beyond the frame's edge still prints its numbers, which may be
    // negative or larger than the size.
    if (!(clip.w > 0.0f)) return "off";
    // Clip coordinates run from -1 to 1 and y points up, while the picture's rows count from the
    // top. On a frame of 1280 by 720, clip 0.5 0.5 with w 1 gives x = 1.5 * 0.5 * 1280 = 960 and y
    // = 0.5 * 0.5 * 720 = 180.
    const float fx = (clip.x / clip.w + 1.0f) * 0.5f * static_cast<float>(uWidth);
    const float fy = (1.0f - clip.y / clip.w) * 0.5f * static_cast<float>(uHeight);
    char text[64];
    std::snprintf(text, sizeof text, "%.1f %.1f", fx, fy);
    return text;
}

// A HUD point (480 units wide, y up from the bottom) on a frame of the size.
std::string HudToFrame(const XVector3f& p, uint32_t uWidth, uint32_t uHeight)
{
    // The width alone sets the scale of both axes. On 960 by 540 a unit is 2 pixels, so the HUD
    // point 100 50 prints as 200 and 540 - 100 = 440.
    const float fPixels = static_cast<float>(uWidth) / kHudWidth;
    char text[64];
    std::snprintf(text, sizeof text, "%.1f %.1f", p.x * fPixels, static_cast<float>(uHeight) - p.y * fPixels);
    return text;
}

XVector3f WorldPositionOf(IXMeshInstance* pMesh)
{
    float p[3] = {};
    pMesh->GetWorldPosition(p);
    return {p[0], p[1], p[2]};
}

// The matrix has four rows of three, and the last row holds the translation.
XVector3f TranslationOf(IXTextInstance* pText)
{
    XMatrix43f matrix;
    pText->GetMatrix(matrix);
    return {matrix.m[3][0], matrix.m[3][1], matrix.m[3][2]};
}

// What the HUD draws: which components are on, and where the drawn items of the timer, the wind
// panel, the team health panels, the name plates and the creature arrow stand.
std::string HudText(const MatchFrameFacts& facts, uint32_t uWidth, uint32_t uHeight)
{
    const HudMan* pHud = HudMan::GetInstance();
    // Without a HUD the facts simply have no hud lines.
    if (!pHud) return "";
    std::string text = pHud->IsVisible() ? "hud visible" : "hud hidden";
    for (uint32_t c = 0; c < kHudComponent_Max; ++c)
        if (pHud->IsComponentEnabled(static_cast<int32_t>(c))) text += std::string(" ") + GetHudComponentName(c);
    text += "\n";
    char line[256];
    // Any position other than 0 counts as shown, so a panel still sliding reads as shown too.
    const auto shown = [](const HudSlide& slide) { return slide.m_Position != 0 ? "shown" : "hidden"; };
    // The cast gives null for an absent element as well as for one of another type, so either case
    // leaves the line out, as does a timer without its text.
    if (const auto* pTimer = dynamic_cast<const HudTimer*>(pHud->GetElement(kHudComponent_Timer)); pTimer && pTimer->GetTurnText()) {
        std::snprintf(line, sizeof line, "hud timer %s screen %s\n", shown(pTimer->GetSlide()),
                      HudToFrame(TranslationOf(pTimer->GetTurnText()), uWidth, uHeight).c_str());
        text += line;
    }
    if (const auto* pWind = dynamic_cast<const HudWind*>(pHud->GetElement(kHudComponent_Wind)); pWind && pWind->GetPanel()) {
        std::snprintf(line, sizeof line, "hud wind %s screen %s\n", shown(pWind->GetSlide()),
                      HudToFrame(WorldPositionOf(pWind->GetPanel()), uWidth, uHeight).c_str());
        text += line;
    }
    if (const auto* pTeams = dynamic_cast<const HudTeamHealth*>(pHud->GetElement(kHudComponent_TeamHealth))) {
        for (uint32_t t = 0; t < pTeams->GetDisplayedTeamCount() && t < HudTeamHealth::kMaxTeams; ++t) {
            if (!pTeams->GetPanel(t)) continue;
            const uint32_t uColour = HudRender::TeamColourIndex(static_cast<int32_t>(t));
            const XColor4ub vivid = HudRender::ColourBytes(TeamColours::GetColour(uColour));
            const XColor4ub dark = HudRender::ColourBytes(TeamColours::GetDarkColour(uColour));
            const XColor4ub light = HudRender::ColourBytes(TeamColours::GetLightColour(uColour));
            // The team's name is looked up by the panel's number, so facts.teams must be in the
            // panels' order; a panel past its end prints "?". The word is "shown" only when the
            // panels as a whole are shown and this team's own slide is off 0.
            std::snprintf(line, sizeof line, "hud team %u %s %s colour %u %u %u dark %u %u %u light %u %u %u screen %s\n", t,
                          t < facts.teams.size() ? facts.teams[t].c_str() : "?",
                          pTeams->IsShown() && pTeams->GetTeamSlide(t).m_Position != 0 ? "shown" : "hidden", vivid.r,
                          vivid.g, vivid.b, dark.r, dark.g, dark.b, light.r, light.g, light.b,
                          HudToFrame(WorldPositionOf(pTeams->GetPanel(t)), uWidth, uHeight).c_str());
            text += line;
        }
    }
    if (const auto* pNames = dynamic_cast<const HudGrubName*>(pHud->GetElement(kHudComponent_GrubName))) {
        // Plate g is labelled with the g-th entry of facts.grubs, so that list must keep the order
        // of the plates.
        for (uint32_t g = 0; g < facts.grubs.size() && g < HudGrubName::kMaxGrubs; ++g) {
            if (!pNames->GetPlate(g)) continue;
            std::snprintf(line, sizeof line, "hud plate %s alpha %u screen %s\n", facts.grubs[g].label.c_str(),
                          pNames->GetGrubAlpha(g), HudToFrame(WorldPositionOf(pNames->GetPlate(g)), uWidth, uHeight).c_str());
            text += line;
        }
    }
    if (const auto* pArrow = dynamic_cast<const HudGrubArrow*>(pHud->GetElement(kHudComponent_GrubArrow)); pArrow && pArrow->GetArrow()) {
        std::snprintf(line, sizeof line, "hud arrow %s screen %s\n", shown(pArrow->GetSlide()),
                      HudToFrame(WorldPositionOf(pArrow->GetArrow()), uWidth, uHeight).c_str());
        text += line;
    }
    return text;
}

// The fixed parts come first, then the creatures, explosions, HUD and probes. Lines whose source
// is absent are left out, so a reader should go by a line's first words and not by its position in
// the file.
std::string FactsText(IXOpenGLRenderManager& render, const MatchFrameFacts& facts, uint32_t uWidth, uint32_t uHeight)
{
    XRenderLayerView view{};
    // The identity keeps the projection defined when the layer gives no view: w is then 1 and
    // world coordinates are taken as clip coordinates, so world 0 0 prints the middle of the
    // frame.
    if (XFAILED(render.GetLayerView(kFrameLayer, view))) view.ViewProjection.SetIdentity();
    // Holds one line at a time. snprintf stops at 255 characters, the newline among them, so a new
    // field or a longer label has to fit.
    char line[256];
    std::string text;
    std::snprintf(line, sizeof line, "frame %u %u\n", uWidth, uHeight);
    text += line;
    if (const XCamera* pCamera = QelDynamicCast<XCamera>(render.GetLayerCamera(kFrameLayer))) {
        const XVector3f& p = pCamera->GetPosition();
        const XVector3f& t = pCamera->GetTarget();
        const XVector3f& u = pCamera->GetUp();
        std::snprintf(line, sizeof line, "camera %.1f %.1f %.1f target %.1f %.1f %.1f up %.2f %.2f %.2f\n", p.x, p.y, p.z,
                      t.x, t.y, t.z, u.x, u.y, u.z);
        text += line;
    }
    // The camera the view side shows.
    if (const CameraMan* pCameras = CameraMan::GetInstance(); pCameras && pCameras->GetViewSide()) {
        std::snprintf(line, sizeof line, "view %s\n",
                      BadCameraMan::GetCameraTypeName(pCameras->GetViewSide()->GetCurrentCameraType()));
        text += line;
    }
    // What covers the round: the screen fade's alpha (0 clear, 1 black) and the loading screen.
    const FadeMan* pFade = FadeMan::GetInstance();
    const LoadingScreen* pLoading = LoadingScreen::GetInstance();
    // With the overlay off the alpha prints as 0, whatever colour the fade still holds.
    std::snprintf(line, sizeof line, "fade %.3f loading %s\n",
                  pFade && pFade->IsOverlayEnabled() ? pFade->GetCurrentColour().a : 0.0f,
                  pLoading && pLoading->IsShown() ? "shown" : "hidden");
    text += line;
    for (const MatchGrubState& grub : facts.grubs) {
        // The "-" keeps the number of fields the same for creatures that are not the current one.
        std::snprintf(line, sizeof line, "grub %s %s %d world %.1f %.1f screen %s\n", grub.label.c_str(),
                      grub.label == facts.current ? "current" : "-", grub.health, grub.x, grub.y,
                      ProjectToFrame(view, grub.x, grub.y, uWidth, uHeight).c_str());
        text += line;
    }
    for (const auto& [x, y] : facts.explosions) {
        std::snprintf(line, sizeof line, "explosion world %.1f %.1f screen %s\n", x, y,
                      ProjectToFrame(view, x, y, uWidth, uHeight).c_str());
        text += line;
    }
    text += HudText(facts, uWidth, uHeight);
    for (const MatchLandProbe& probe : facts.probes) {
        std::snprintf(line, sizeof line, "probe %s world %.1f %.1f screen %s\n", probe.land ? "land" : "air", probe.x,
                      probe.y, ProjectToFrame(view, probe.x, probe.y, uWidth, uHeight).c_str());
        text += line;
    }
    return text;
}

bool WriteFrameFile(const std::filesystem::path& path, const void* pBytes, size_t uSize, std::string& error)
{
    // An earlier file of the same name is replaced.
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(static_cast<const char*>(pBytes), static_cast<std::streamsize>(uSize));
    // Closing writes out what is still buffered, so the stream is tested only afterwards. That one
    // test also covers a failed open or write, because the stream keeps its error state.
    file.close();
    if (file) return true;
    error = "cannot write " + path.string() + ": " + std::strerror(errno);
    return false;
}

}  // namespace

bool MatchFrameWriter::Wants(uint32_t uTurn, uint32_t uPass) const
{
    if (m_options.framesFolder.empty()) return false;
    // The test for zero must come first, as the remainder by zero is undefined. With an interval
    // of 50, passes 50, 100 and 150 are taken in whatever turn they fall.
    if (m_options.frameEvery > 0 && uPass % m_options.frameEvery == 0) return true;
    return std::find(m_options.frameAt.begin(), m_options.frameAt.end(), MatchFrameAt{uTurn, uPass}) !=
           m_options.frameAt.end();
}

// Turn 3, pass 120 gives turn003-pass00120, so names sort in order of play. The widths are
// minimums: larger numbers print in full, and two of ten digits still fit the buffer.
std::string MatchFrameWriter::FrameName(uint32_t uTurn, uint32_t uPass)
{
    char name[40];
    std::snprintf(name, sizeof name, "turn%03u-pass%05u", uTurn, uPass);
    return name;
}

bool MatchFrameWriter::CaptureFrame(const std::string& where, std::vector<uint8_t>& png, uint32_t& uWidth,
                                    uint32_t& uHeight, std::string& error)
{
    const QelPtr<IXOpenGLRenderManager> pRender = FindDrawingRenderManager();
    if (!pRender) {
        error = where + "no frame was drawn (the renderer is off or quiet)";
        return false;
    }
    XImage* pRaw = nullptr;
    if (XFAILED(pRender->CaptureScreen(&pRaw)) || !pRaw) {
        error = where + "the frame could not be read back";
        return false;
    }
    QelPtr<XImage> pImage;
    // Attach takes over the reference that the capture handed out, so the image is released on
    // each return below.
    pImage.Attach(pRaw);
    uint8_t* pPng = nullptr;
    uint32_t uSize = 0;
    if (XFAILED(EncodePngImage(pImage, &pPng, &uSize))) {
        error = where + "the frame could not be encoded as PNG";
        return false;
    }
    // The encoder's buffer is freed with std::free, and it gets its owner before the copy, which
    // can throw.
    const std::unique_ptr<uint8_t, decltype(&std::free)> pHeld(pPng, &std::free);
    png.assign(pPng, pPng + uSize);
    uWidth = pImage->GetWidth();
    uHeight = pImage->GetHeight();

    const std::filesystem::path folder(m_options.framesFolder);
    std::error_code failure;
    // create_directories also returns false when the folder already exists, so only the error code
    // tells a failure. After the first success the step is skipped.
    if (!m_bFolderMade && !std::filesystem::create_directories(folder, failure) && failure) {
        error = "the frames folder " + folder.string() + " cannot be made: " + failure.message();
        return false;
    }
    m_bFolderMade = true;
    return true;
}

bool MatchFrameWriter::Write(uint32_t uTurn, uint32_t uPass, const MatchFrameFacts& facts, std::string& error)
{
    const std::string where = "turn " + std::to_string(uTurn) + " pass " + std::to_string(uPass) + ": ";
    std::vector<uint8_t> png;
    uint32_t uWidth = 0;
    uint32_t uHeight = 0;
    if (!CaptureFrame(where, png, uWidth, uHeight, error)) return false;
    const std::string stem = (std::filesystem::path(m_options.framesFolder) / FrameName(uTurn, uPass)).string();
    // The dereference relies on CaptureFrame having just succeeded through the same lookup. The
    // temporary pointer holds the manager until the text is built.
    const std::string factsText = FactsText(*FindDrawingRenderManager(), facts, uWidth, uHeight);
    // The picture goes first, and the text is not tried if it fails. The frame counts as written
    // only when both files are.
    if (!WriteFrameFile(stem + ".png", png.data(), png.size(), error) ||
        !WriteFrameFile(stem + ".txt", factsText.data(), factsText.size(), error)) {
        error = where + error;
        return false;
    }
    ++m_uWritten;
    const MatchFrameAt at{uTurn, uPass};
    // A listed frame is noted even if the interval picked it as well; a frame taken by the
    // interval alone is not.
    if (std::find(m_options.frameAt.begin(), m_options.frameAt.end(), at) != m_options.frameAt.end()) m_writtenAt.push_back(at);
    return true;
}

// The caller's stem names the file, so a repeated stem replaces the earlier picture. Such a screen
// never counts towards the frames listed by turn and pass.
bool MatchFrameWriter::WriteScreen(const std::string& stem, std::string& error)
{
    const std::string where = stem + ": ";
    std::vector<uint8_t> png;
    uint32_t uWidth = 0;
    uint32_t uHeight = 0;
    if (!CaptureFrame(where, png, uWidth, uHeight, error)) return false;
    if (!WriteFrameFile((std::filesystem::path(m_options.framesFolder) / (stem + ".png")).string(), png.data(), png.size(), error)) {
        error = where + error;
        return false;
    }
    ++m_uWritten;
    return true;
}

// Answers in the order of the request: if 3/120 and 4/10 were asked for and only the first was
// written, it returns 4/10. An empty request has nothing missing.
std::optional<MatchFrameAt> MatchFrameWriter::FirstMissing() const
{
    for (const MatchFrameAt& at : m_options.frameAt)
        if (std::find(m_writtenAt.begin(), m_writtenAt.end(), at) == m_writtenAt.end()) return at;
    return std::nullopt;
}
