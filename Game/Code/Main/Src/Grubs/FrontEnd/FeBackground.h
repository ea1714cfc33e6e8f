#pragma once
// The 3-D scene behind the front-end screens: one background for the whole program, instantiated
// from the graphical resource named by the screen that asks for it, placed with a position and a
// rotation, lit with the main menu's lightmap, and faded out and in while screens change. It also
// applies the front end's depth-of-field settings ("scripts:/Scripts/FrontendDof.txt", blocks
// "Title" and "Menu") to the post-process settings g_DofTweaks.
//
// Module state, main thread only: Init loads the settings, Shutdown releases them with the
// instance. The displayed placement is where the instance stands now; the target is where the
// background placement blend (FeBlendBackground) ends. Set makes both equal at once.
//
// Headless (no graphical resource manager) no instance is made: the name, the placements and
// the fades still run, and placing the background does nothing.

#include "Grubs/Gui/GuiText.h"

#include "app/IXResourceManagers.h"

#include "XBase/QelPtr.h"
#include "XMath/XVector3.h"

#include <cstdint>

struct DofTweaks;

namespace QelScript {
class Datum;
}

namespace FeBackground {

inline constexpr const char* kDofPath = "scripts:/Scripts/FrontendDof.txt";
inline constexpr const char* kSceneLayers = "Main:GuiBackground,ForegroundShadow:Shadow";
inline constexpr const char* kFadeLayer = "PostProcess:GuiBackFade";
// The name buffer's size: a longer name is cut to kNameSize - 1 bytes.
inline constexpr uint32_t kNameSize = 128;
inline constexpr uint32_t kNoGuiUser = ~0u;

// Rotations in radians (x, y, z), z 0 from the screens.
struct Placement
{
    XVector3f DisplayedPosition{0.0f, 0.0f, 0.0f};
    XVector3f DisplayedRotation{0.0f, 0.0f, 0.0f};
    XVector3f TargetPosition{0.0f, 0.0f, 0.0f};
    XVector3f TargetRotation{0.0f, 0.0f, 0.0f};
    bool bMovePending = false;  // a placement blend runs
};

void Init();
// The toys' group is left; the scene and the settings are released.
void Shutdown();

// The background of a screen. Only the first may come without a GUI user (kNoGuiUser); a later one
// without is reported ("(QelStrlen(g_CurrentBackground) == 0) || (GuiToken != ~0u)") and still
// set. In a match only the name and the displayed placement are kept. Otherwise the front end's
// toy group is left, the scene is made anew (even for the same name), the target placement
// follows, the front end's toy manager is made when there is none, the toys of that name are
// selected for the GUI user's peep (a new peep refreshes the toys of the team's look) and the
// running front-end effect is removed.
void Set(const Gui::Text& Name, const XVector3f& Position, const XVector3f& Rotation, uint32_t GuiToken);
// The random landscape screen's and the editor's form: the scene and both placements, the shadow
// light from the scene's locator and both shadow boxes (0, 0, -123) to (1024, 512, height + 16).
void SetWithShadowBounds(const Gui::Text& Name, const XVector3f& Position, const XVector3f& Rotation,
                         float fHeight);
// Makes the current background's instance in kSceneLayers, places it and hands the main menu's
// lightmap ("LM_MainMenu") to the shaders as "ThemeLightmap". Nothing for an empty name.
HRESULT LoadScene();
// The instance at the displayed placement, scale 1, with the tint colour; nothing without one.
void PlaceScene();
// No scene and no name (the screens under the GUI root are hidden).
void ClearScene();

const char* GetCurrentName();
Placement& GetPlacement();
// Null when there is none.
QelPtr<IXMeshInstance> GetInstance();

// The "Menu" or the "Title" block into g_DofTweaks, WaterColB's w forced to 1, and the flag that
// holds the themes' own settings back cleared, so that the next match applies its theme's.
void LoadDepthOfField();
void LoadTitleDepthOfField();
// The eleven keys of a block into the tweaks; each key that does not read is reported ("<Key> not
// found in DOF tweaks") and keeps its value. Answers how many keys were read. The content lint
// checks the shipped file with it.
uint32_t ReadDepthOfField(const QelScript::Datum* pBlock, DofTweaks& Tweaks);
inline constexpr uint32_t kDofKeyCount = 11;

// The background fades of a screen change: a colour fade on kFadeLayer over the time (whole
// milliseconds), from black to clear (FadeOut) or from clear to black (FadeIn), and an effect
// step that counts the time down.
void FadeOut(float fMilliseconds);
void FadeIn(float fMilliseconds);

}  // namespace FeBackground
