#pragma once
// A front-end mesh posed at two clips at fixed times (a panel frame held at a state of its unfold,
// say), its "FE_Panel" blueprint shader scaled to the item's size, with an optional glowing cover
// ("FEPanelCoverup") drawn over it by DrawGlow at an adjustable strength.
//
// The record is the mesh item's, then the first and second clip names (length u32 and bytes each)
// and the two clip times (f32 each). The mesh is made by the first draw while shown in the current
// screen mode's layer and is drawn unscaled: the screen mode's matrix with the given transform. A
// mesh that cannot be made is not asked for again until the name changes; a cover that cannot be
// made is never asked for again; a cover made anew gets the current glow. A mesh with a "Go" clip,
// else one with "Default", gets it as its animation name (the mesh item's draw, which would play
// it, is replaced: the item shows the two poses). Headless nothing is made or reported.
//
// Type tree: FeAnimMeshImpl, MeshItemImpl, BaseItemImpl, ObjectImpl.

#include "Grubs/Gui/GuiMeshItemImpl.h"

#include <cstdint>

enum FeAnimMeshFlag : uint32_t
{
    kFeAnimMeshFlag_GlowChanged = 0x4000000,  // the cover's fade is sent at its next draw
};

class FeAnimMeshImpl : public Gui::MeshItemImpl
{
public:
    static constexpr uint32_t g_TypeId = Gui::Hash::Of("FeAnimMeshImpl");
    static constexpr const char* kCoverMesh = "FEPanelCoverup";
    // The shipped panel mesh, and the blueprint material and vector every panel mesh carries.
    static constexpr const char* kPanelMesh = "FE_Panel";
    static constexpr const char* kPanelMaterial = "FE_Panel";
    static constexpr const char* kPanelScale = "BlueprintscaleColor";
    // Glows below this draw no cover; changes of no more than it are not sent.
    static constexpr float kGlowEpsilon = 0.00001f;

    // Reported: the item is meant to come from the GUI file; it keeps empty clips at time 0.
    FeAnimMeshImpl();
    explicit FeAnimMeshImpl(Gui::DataCursor& Cursor);
    ~FeAnimMeshImpl() override;

    static Gui::ObjectImpl* Factory(Gui::DataCursor& Cursor);

    bool IsKindOf(uint32_t TypeId) const override;
    void GetTypeId(uint32_t& TypeId) const override;
    void Load() override;
    int32_t Draw(int32_t Order, const Gui::ChildLayout& Transform) override;
    void Unload() override;

    // Draws the cover at Order while shown and glowing (the answer is Order + 1 when drawn).
    virtual int32_t DrawGlow(int32_t Order, const Gui::ChildLayout& Transform);
    virtual void BuildGlow();
    virtual void ReleaseGlow();

    void SetGlow(float Glow);
    float GetGlow() const { return m_Glow; }
    // The clip the mesh item would play ("Go" or "Default" once loaded); this item only poses.
    Gui::Text GetAnimationName() const { return m_PendingAnim; }

private:
    // The two clips at their times, each only when the instance has it.
    void PoseClips(IXMeshInstance& Instance) const;
    void PlaceInstance(IXMeshInstance& Instance, int32_t Order, const Gui::ChildLayout& Transform) const;
    void SetPanelScale();

    Gui::Text m_FirstClip;
    Gui::Text m_SecondClip;
    float m_FirstClipTime = 0.0f;
    float m_SecondClipTime = 0.0f;
    float m_Glow = 0.0f;
    QelPtr<IXMeshInstance> m_pGlowMesh;
    bool m_bGlowFailed = false;
    // The instance whose panel shader was reported missing: once per instance, not every frame.
    const IXMeshInstance* m_pReportedPanel = nullptr;
};
