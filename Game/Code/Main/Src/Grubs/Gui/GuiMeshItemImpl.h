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
#include "XBase/QelTypes.h"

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
    Text GetPendingAnim() const { return m_PendingAnim; }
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
    float GetDepth() const { return m_Depth; }
    // Radians about x, y and z, applied to the mesh before the screen's transform.
    void SetRotation(float x, float y, float z);
    void SetModelScale(float x, float y);
    float GetModelScaleX() const { return m_ScaleX; }
    float GetModelScaleY() const { return m_ScaleY; }
    // The z scale follows the x scale.
    void SetDepthScale() { m_bDepthScale = true; }
    bool IsDepthScaled() const { return m_bDepthScale; }
    // The translation of the instance's matrix; E_FAIL when not loaded.
    HRESULT GetWorldPosition(float (&Position)[3]) const;
    // Sets a float value of the shader on the named node. Loaded: a node or value the mesh lacks
    // is reported ("pShader") and nothing is set. Before the instance exists the request waits
    // for the first draw that has one; a second request replaces it, reported ("m_pUniformRequest
    // == NULL && \"Previous request is still in progress\"").
    void SetUniform(const char* pszNode, const char* pszUniform, float Value);
    bool IsLoaded() const { return m_pInstance != nullptr; }
    // The instance while loaded (null before the first draw that makes it and headless).
    IXMeshInstance* GetInstance() const { return m_pInstance; }

protected:
    struct UniformRequest
    {
        std::string Node;
        std::string Uniform;
        float Value = 0.0f;
    };

    // Sends a waiting uniform request to the instance (which must exist) and frees it.
    void ApplyUniformRequest();

    // What derived meshes (the front end's animated panels) load and draw their own way.
    float m_ScaleX = 1.0f;
    float m_ScaleY = 1.0f;
    Text m_MeshName;
    Text m_PendingAnim;
    Text m_CurrentAnim;
    float m_PlayValue = 1.0f;
    QelPtr<IXMeshInstance> m_pInstance;
    int32_t m_PlayHandle = -1;
    bool m_bLoop = false;
    std::unique_ptr<UniformRequest> m_pUniformRequest;

private:
    void Pose();

    float m_PoseTime = 0.0f;
    int32_t m_PoseClip = -1;
    float m_Depth = 0.0f;
    float m_Rotation[3] = {0.0f, 0.0f, 0.0f};
    bool m_bDepthScale = false;
};

// The mesh's own reference forms (GuiObjectImpl.h). An empty handle answers as a mesh without an
// instance.

template <class T>
void Ref<T>::SetMeshName(const Text& Name) const
{
    if (T* Item = Get()) Item->SetMeshName(Name);
}

template <class T>
Text Ref<T>::GetMeshName() const
{
    return m_pObject ? Get()->GetMeshName() : Text();
}

template <class T>
void Ref<T>::SetAnim(const Text& Name, bool bLoop, float PlayValue) const
{
    if (T* Item = Get()) Item->SetAnim(Name, bLoop, PlayValue);
}

template <class T>
void Ref<T>::StopAnim() const
{
    if (T* Item = Get()) Item->StopAnim();
}

template <class T>
bool Ref<T>::HasPendingAnim() const
{
    return m_pObject ? Get()->HasPendingAnim() : false;
}

template <class T>
bool Ref<T>::IsAnimDone() const
{
    return m_pObject ? Get()->IsAnimDone() : true;
}

template <class T>
int32_t Ref<T>::GetAnimIndex(const char* pszName) const
{
    return m_pObject ? Get()->GetAnimIndex(pszName) : -1;
}

template <class T>
float Ref<T>::GetAnimDuration(int32_t Index) const
{
    return m_pObject ? Get()->GetAnimDuration(Index) : 0.0f;
}

template <class T>
void Ref<T>::SetPoseClip(int32_t Index, float Time) const
{
    if (T* Item = Get()) Item->SetPoseClip(Index, Time);
}

template <class T>
void Ref<T>::SetColour(float r, float g, float b, float a) const
{
    if (T* Item = Get()) Item->SetColour(r, g, b, a);
}

template <class T>
void Ref<T>::SetDepth(float Depth) const
{
    if (T* Item = Get()) Item->SetDepth(Depth);
}

template <class T>
void Ref<T>::SetRotation(float x, float y, float z) const
{
    if (T* Item = Get()) Item->SetRotation(x, y, z);
}

template <class T>
void Ref<T>::SetModelScale(float x, float y) const
{
    if (T* Item = Get()) Item->SetModelScale(x, y);
}

template <class T>
void Ref<T>::SetDepthScale() const
{
    if (T* Item = Get()) Item->SetDepthScale();
}

template <class T>
HRESULT Ref<T>::GetWorldPosition(float (&Position)[3]) const
{
    return m_pObject ? Get()->GetWorldPosition(Position) : E_FAIL;
}

template <class T>
void Ref<T>::SetUniform(const char* pszNode, const char* pszUniform, float Value) const
{
    if (T* Item = Get()) Item->SetUniform(pszNode, pszUniform, Value);
}

}  // namespace Gui
