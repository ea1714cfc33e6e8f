#pragma once
// The scene objects the random landscape screen shows with its live preview, in the landscape's
// layers: the cavern water ("CavernWater", a band of water across the bottom, modelled for a
// screen 768 units wide and scaled to the screen's width, centred on it) and the preview
// background ("RandomLandPreviewBackground", a backdrop behind the land, above the middle and
// 400 units deep), whose look follows the cavern flag of the settings: open sky, or the dark of a
// cavern. The preview is laid out in the GUI's screen units (1024 x 576), which are the
// landscape's world units too (a 2048-pixel-wide landscape is 1024 units wide), so both are
// placed by that screen's size.
//
// Drawing only: nothing of it reaches the match. Headless (no graphical resource manager)
// nothing is made and nothing reported; a manager that makes no instance is reported once per
// object. Main thread only.

#include "app/IXResourceManagers.h"

#include "XBase/QelPtr.h"

class RandomLandPreviewScene
{
public:
    static constexpr const char* kLayers = "Main:Landscape,ForegroundShadow:Shadow";
    static constexpr const char* kCavernWater = "CavernWater";
    static constexpr const char* kBackground = "RandomLandPreviewBackground";
    // The screen the preview is laid out on, and the width the cavern water is modelled for.
    static constexpr float kScreenWidth = 1024.0f;
    static constexpr float kScreenHeight = 576.0f;
    static constexpr float kModelWidth = 768.0f;
    // The backdrop's height, in half screen heights, and its depth.
    static constexpr float kBackgroundHeight = 1.2f;
    static constexpr float kBackgroundDepth = -400.0f;
    // The backdrop's tints: as modelled (sky), and darkened for a cavern.
    static constexpr float kSkyTint[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    static constexpr float kCavernTint[4] = {0.22f, 0.18f, 0.16f, 1.0f};

    RandomLandPreviewScene() = default;
    ~RandomLandPreviewScene();
    RandomLandPreviewScene(const RandomLandPreviewScene&) = delete;
    RandomLandPreviewScene& operator=(const RandomLandPreviewScene&) = delete;

    // Makes and places the cavern water (once).
    void LoadCavernWater();
    // Makes the backdrop (once), places it and gives it the look of the cavern flag.
    void ShowBackground(bool bCavern);
    // Takes both out of the scene.
    void Release();

    IXMeshInstance* GetCavernWater() const { return m_pCavernWater; }
    IXMeshInstance* GetBackground() const { return m_pBackground; }
    bool IsCavern() const { return m_bCavern; }

private:
    // The instance of the resource in kLayers, active; null headless or when none is made (then
    // reported once, as the flag records).
    static QelPtr<IXMeshInstance> Make(const char* pszName, bool& bReported);

    QelPtr<IXMeshInstance> m_pCavernWater;
    QelPtr<IXMeshInstance> m_pBackground;
    bool m_bCavern = false;
    bool m_bWaterReported = false;
    bool m_bBackgroundReported = false;
};
