#pragma once
// A 3-D mesh in a menu, scaled so that its model extent fills the item (both axes by the smaller
// side with keep-aspect), optionally rotated and pushed in depth; it plays clips by name and sets
// shader values of its nodes. The instance is made by the first draw while shown and posed at
// "Base"; a mesh with a "Default" clip plays it looped unless another clip waits. Clips,
// poses and shader values asked for before the instance exists are applied by the first draw
// that has one.
//
// A mesh that cannot be made sets kMeshFlag_LoadFailed and is not asked for again until
// SetMeshName names one (the flag is cleared by every change). Headless nothing is made, asked
// for or reported.
//
// Type tree: MeshItemImpl, BaseItemImpl, ObjectImpl.

#include "Grubs/Gui/GuiBaseItemImpl.h"

#include "XBase/QelPtr.h"

#include <cstdint>
#include <memory>
#include <string>

class IXMeshInstance;

namespace Gui {

enum MeshFlag : uint32_t
{
    kMeshFlag_KeepAspect = 0x10000,   // both axes scale by the smaller of width and height
    kMeshFlag_LoadFailed = 0x2000000, // no instance could be made of the name
};

class MeshItemImpl : public BaseItemImpl
{
public:
    static constexpr uint32_t g_TypeId = Hash::Of("MeshItemImpl");

    MeshItemImpl() = default;
    // The base record, then: model width and height (f32 each, kept as their inverses), mesh name
    // and animation name (length u32 and bytes each; the animation waits for the first draw).
    explicit MeshItemImpl(DataCursor& Cursor);
    ~MeshItemImpl() override;

    static ObjectImpl* Factory(DataCursor& Cursor);

    bool IsKindOf(uint32_t TypeId) const override;
    void GetTypeId(uint32_t& TypeId) const override;
    void Load() override;
    // Registers the hit region when shown and active; hidden, unloads and answers Order. Otherwise
    // places the mesh at Order (the answer is Order + 1), starts a waiting clip and applies the
    // pose.
    int32_t Draw(int32_t Order, const ChildLayout& Transform) override;
    // Keeps the waiting clip and the pose, so that a mesh shown again resumes them.
    void Unload() override;

    void SetMeshName(const Text& Name);
    Text GetMeshName() const { return m_MeshName; }
    // The clip starts at the next draw that has an instance.
    void SetAnim(const Text& Name, bool bLoop, float PlayValue);
    void StopAnim();
    bool HasPendingAnim() const { return !m_PendingAnim.IsEmpty(); }
    Text GetCurrentAnim() const { return m_CurrentAnim; }
    // False while a clip waits; true without an instance or a playing clip.
    bool IsAnimDone() const;
    // -1 when not loaded or not found.
    int32_t GetAnimIndex(const char* pszName) const;
    // Seconds; 0 when not loaded.
    float GetAnimDuration(int32_t Index) const;
    // Poses the mesh at the clip and time (weight 1) now and after every draw.
    void SetPoseClip(int32_t Index, float Time);
    // The instance's constant colour, when loaded and it has a colour set.
    void SetColour(float r, float g, float b, float a);
    // Replaces the transform's spare value (its depth) when not 0.
    void SetDepth(float Depth) { m_Depth = Depth; }
    // Radians about x, y and z, applied to the mesh before the screen's transform.
    void SetRotation(float x, float y, float z);
    void SetModelScale(float x, float y);
    // The z scale follows the x scale.
    void SetDepthScale() { m_bDepthScale = true; }
    // The translation of the instance's matrix; E_FAIL when not loaded.
    HRESULT GetWorldPosition(float (&Position)[3]) const;
    // Sets a float value of the shader on the named node. Loaded: a node or value the mesh lacks
    // is reported ("pShader") and nothing is set. Before the instance exists the request waits
    // for the first draw that has one; a second request replaces it, reported ("m_pUniformRequest
    // == NULL && \"Previous request is still in progress\"").
    void SetUniform(const char* pszNode, const char* pszUniform, float Value);
    bool IsLoaded() const { return m_pInstance != nullptr; }

private:
    struct UniformRequest
    {
        std::string Node;
        std::string Uniform;
        float Value = 0.0f;
    };

    void Pose();

    float m_ScaleX = 1.0f;
    float m_ScaleY = 1.0f;
    Text m_MeshName;
    Text m_PendingAnim;
    Text m_CurrentAnim;
    float m_PlayValue = 1.0f;
    float m_PoseTime = 0.0f;
    QelPtr<IXMeshInstance> m_pInstance;
    int32_t m_PlayHandle = -1;
    int32_t m_PoseClip = -1;
    bool m_bLoop = false;
    float m_Depth = 0.0f;
    float m_Rotation[3] = {0.0f, 0.0f, 0.0f};
    bool m_bDepthScale = false;
    std::unique_ptr<UniformRequest> m_pUniformRequest;
};

}  // namespace Gui
