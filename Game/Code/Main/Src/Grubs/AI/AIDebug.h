#pragma once
// The computer players' debug overlay: coloured dots and short labels at world positions, drawn
// while the AI thinks (the darkside search of the influence map, the shot search). Nothing in the
// program makes it: a developer's set-up does. Every caller asks GetInstance first and draws
// nothing without one, so in the game the overlay costs nothing and looks up no resource.
//
// Made, it takes two sprite sets of "DebugCollisionSprites" (1050 label markers, 1000 dots) and
// 1050 texts of "Font"; each is reused round robin, the oldest first. Drawing never changes the
// simulation: the overlay is no task object and keeps nothing any run holds.

#include "app/IXResourceManagers.h"

#include "XBase/QelPtr.h"

#include <cstdint>
#include <vector>

class AIDebug
{
public:
    static constexpr uint32_t kMaxLabels = 1050;
    static constexpr uint32_t kMaxDots = 1000;
    static constexpr const char* kSpriteResource = "DebugCollisionSprites";
    static constexpr const char* kFontResource = "Font";
    static constexpr float kLabelScale = 3.0f;
    // The label's text stands this many of the marker's sizes up and to the left.
    static constexpr float kLabelOffset = 0.8f;

    // Loads the resources ("No debug sprite resource!" when the first sprite set cannot be made;
    // the overlay then draws what it has). A second overlay reports "c_pTheInstance == 0".
    AIDebug();
    ~AIDebug();
    AIDebug(const AIDebug&) = delete;
    AIDebug& operator=(const AIDebug&) = delete;

    static AIDebug* GetInstance() { return c_pTheInstance; }

    // A dot of the colour at (x, y), size x size; the 1001st takes the first slot again.
    void AddDot(float x, float y, uint8_t red, uint8_t green, uint8_t blue, float fSize);
    // An orange marker of the size at (x, y) with the text in white beside it; the 1051st takes
    // the first slot again.
    void AddLabel(const char* pszText, float x, float y, float fWidth, float fHeight);
    void ClearLabels();
    void ClearDots();

    uint32_t GetDotCount() const { return m_uDotCount; }
    uint32_t GetLabelCount() const { return m_uLabelCount; }

private:
    QelPtr<IXSpriteSetInstance> m_pLabelSprites;
    std::vector<QelPtr<IXTextInstance>> m_Labels;
    uint32_t m_uLabelCount = 0;
    QelPtr<IXSpriteSetInstance> m_pDotSprites;
    uint32_t m_uDotCount = 0;

    static inline AIDebug* c_pTheInstance = nullptr;
};
