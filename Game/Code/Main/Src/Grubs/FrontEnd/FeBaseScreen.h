#pragma once
// The GUI item of every front-end screen and pop-up: a form that also carries the screen's
// description for the screen stack and the background (whether it is a dialog laid over the
// screen below it, the background scene's name and placement, the child every GUI user's focus
// starts on) and its cut into up to two 3-D panels, the fragments.
//
// Type tree: FeBaseScreen, FormItemImpl, GridItemImpl, ListItemImpl, BaseItemImpl, ObjectImpl.
// Code tests for a screen with IsKindOf(FeBaseScreen::g_TypeId).
//
// Record, after the form's fields (32-bit values in the file's byte order):
//   dialog flag          u8 (not 0: a dialog)
//   background name      u32 length n, n bytes (a scene name; "POSITION" stands for none)
//   initial focus        u32, the Gui::Hash of a child's name
//   background position  3 float32 (x, y, z)
//   background rotation  2 float32 in degrees: the turn about y, then about x
//   maximum fragments M  u32, at most kMaxFragments
//   fragment count N     u32, 1 to M
//   bounds               N + 1 float32, then M - N float32 that are skipped
//   fragments            N records {x, y, z, angle in degrees}, then M - N records skipped
// Counts out of range are reported and repaired in this order: M above kMaxFragments is reported
// ("uMaxFragments <= kMaxFragments") and kept, since it only says how much to skip; N above M is
// reported ("m_uNumFragments <= uMaxFragments") and becomes M; N above kMaxFragments becomes
// kMaxFragments; N = 0 is reported ("m_uNumFragments != 0") and kept: such a screen has no
// fragment. A record that ends early is reported by the cursor; what is missing keeps its
// initial value, and a form part that stopped early leaves the screen's fields unread.

#include "Grubs/Gui/GuiFormItemImpl.h"
#include "Grubs/Gui/GuiText.h"

#include "XMath/XVector3.h"

#include <cstdint>

class FeBaseScreen : public Gui::FormItemImpl
{
public:
    static constexpr uint32_t g_TypeId = Gui::Hash::Of("FeBaseScreen");
    static constexpr uint32_t kMaxFragments = 2;

    // One panel of the screen: where it stands and its turn about the vertical axis.
    struct Fragment
    {
        XVector3f Position{0.0f, 0.0f, 0.0f};
        float Angle = 0.0f;  // degrees
    };

    explicit FeBaseScreen(Gui::DataCursor& Cursor);

    // The type library's factory: a new screen from its record, no reference yet.
    static Gui::ObjectImpl* Factory(Gui::DataCursor& Cursor);

    bool IsKindOf(uint32_t TypeId) const override;
    void GetTypeId(uint32_t& TypeId) const override;

    bool IsDialog() const { return m_bDialog != 0; }
    // Empty for a screen that names no background.
    const Gui::Text& GetBackgroundName() const { return m_BackgroundName; }
    const XVector3f& GetBackgroundPosition() const { return m_BackgroundPosition; }
    // Radians: x the turn about x, y the turn about y, z 0.
    const XVector3f& GetBackgroundRotation() const { return m_BackgroundRotation; }
    uint32_t GetInitialFocus() const { return m_InitialFocus; }

    uint32_t GetFragmentCount() const { return m_uNumFragments; }
    // The x of the cut before fragment f (f up to the count): fragment f spans bound f to f + 1.
    float GetFragmentBound(uint32_t uIndex) const;
    // Fragment f, f below the count; a default fragment otherwise.
    Fragment GetFragment(uint32_t uIndex) const;

private:
    void ReadScreen(Gui::DataCursor& Cursor);
    void ReadFragments(Gui::DataCursor& Cursor);

    uint8_t m_bDialog = 0;
    Gui::Text m_BackgroundName;
    uint32_t m_InitialFocus = Gui::Hash::kSeed;
    XVector3f m_BackgroundPosition{0.0f, 0.0f, 0.0f};
    XVector3f m_BackgroundRotation{0.0f, 0.0f, 0.0f};
    uint32_t m_uNumFragments = 0;
    float m_FragmentBounds[kMaxFragments + 1] = {};
    Fragment m_Fragments[kMaxFragments];
};
