#pragma once
// A toy with a place in the scene: the position and scale of its definition, the name of a
// locator (a node of the background scene) or of something to attach to, a movable flag, the
// current position with a "moved" flag, a layer name and the one sound it plays.
//
// The sound is an event instance of the sound manager, held outside the run: it is not part of
// snapshots, and after a restore the toy simply holds what it held. Every other toy derives from
// this one.
//
// Live run (116 bytes, then the toy base's block): Locator, AttachTo, Position, the current
// position, the moved flag, Scale, Movable, the position-set flag and the layer name (63
// characters at most, zero-filled after its terminator).

#include "Grubs/FrontEnd/ToyBase.h"

#include "app/IXMediaManagers.h"

#include "XBase/QelPtr.h"
#include "XMath/XVector3.h"

class BaseMesh;
class BaseParticleEffect;
class IXMeshInstance;

inline constexpr GUID CLSID_ToyPositioned = QelMakeGuid("{CF6B36EF-5CA3-45C0-AD32-1F143A5FDD42}");

struct ToyPositionedLive
{
    int32_t m_Locator;
    int32_t m_AttachTo;
    float m_Position[3];
    float m_CurrentPosition[3];
    uint8_t m_bMoved;
    uint8_t m_aPad0[3];
    float m_Scale[3];
    uint8_t m_bMovable;
    uint8_t m_bPositionSet;
    char m_LayerName[64];
    uint8_t m_aPad1[2];
};

static_assert(sizeof(ToyPositionedLive) == 116, "the positioned toy's run is 116 bytes");
static_assert(offsetof(ToyPositionedLive, m_CurrentPosition) == 20 && offsetof(ToyPositionedLive, m_Scale) == 36 &&
                  offsetof(ToyPositionedLive, m_LayerName) == 50,
              "the positioned toy's run keeps its field offsets");

class ToyPositioned : public QelLiveLevel<ToyBase, ToyPositionedLive, 116>
{
    QEL_DECLARE_TASK_CLASS(XEntityClass)

    static constexpr uint32_t kLayerNameSize = 64;

    ToyPositioned();

    // A movable toy follows its place (UpdatePosition); answers 33.
    uint32_t LogicalUpdate(uint32_t uGameClock) override;
    // With bReleaseSound the held sound goes; the position is no longer set; inactive.
    void Deactivate(bool bReleaseSound) override;

    // Takes the moved flag.
    bool TakeMovedFlag();
    // Only toys that own a mesh take attachments; a plain positioned toy answers E_FAIL.
    virtual HRESULT AttachParticle(BaseParticleEffect* pEffect, const char* pszLocator, bool bUseLighting);
    virtual HRESULT AttachMesh(BaseMesh* pMesh, const char* pszLocator, bool bShareShaders);
    virtual HRESULT AttachMeshInstance(IXMeshInstance* pInstance, const char* pszLocator, bool bShareShaders);
    virtual HRESULT AttachTo(ToyPositioned* pToy, const char* pszLocator);
    // Moved only when a coordinate changes; placed in every case.
    virtual void SetPosition(float x, float y, float z);
    virtual void UpdatePosition() {}

    // The base part, then AttachTo, Locator, Position, Scale and Movable; not placed yet.
    void ReadDefinition(const ToyInfo& info) override;

    const char* GetLocator() const { return NameText(m_live.m_Locator); }
    const char* GetAttachTo() const { return NameText(m_live.m_AttachTo); }
    bool IsForeground() const;
    bool IsMovable() const { return m_live.m_bMovable != 0; }
    bool IsPositionSet() const { return m_live.m_bPositionSet != 0; }
    XVector3f GetPosition() const { return Vector(m_live.m_Position); }
    XVector3f GetCurrentPosition() const { return Vector(m_live.m_CurrentPosition); }
    XVector3f GetScale() const { return Vector(m_live.m_Scale); }

    // A name of 64 characters or more is reported and cut to 63.
    void SetLayerName(const char* pszName);
    const char* GetLayerName() const { return m_live.m_LayerName; }

    // The translation of the Locator node's world matrix: the match background's scene in a
    // match, the front-end background's scene otherwise. A fixed toy is placed once: a second
    // call is reported and answers E_FAIL. E_FAIL without a Locator, a manager or the node.
    HRESULT GetLocatorPosition(XVector3f& out);

    // The event by name from the sound manager, replacing the held one, at the position, started.
    void PlaySound(const char* pszEvent, const XVector3f& position);
    // Stops the held event; the toy keeps it.
    void StopSound();
    // "Volume" is the event's volume; any other name an event parameter of that name.
    void SetSoundParameter(const char* pszName, float fValue);
    IXSoundInstance* GetSound() const { return m_pSound; }

    // "Pos3" and "GrP3" answer the current position; a "Pos3" poke places the toy.
    void Peek(uint32_t uFourCC, PeekPokeData& data, uint8_t uSubId) override;
    void Poke(uint32_t uFourCC, PeekPokeData& data, uint8_t uSubId) override;

    const ToyPositionedLive& GetPositionedLive() const { return m_live; }

protected:
    void ReleaseSound() { m_pSound = nullptr; }

private:
    static XVector3f Vector(const float (&v)[3]) { return {v[0], v[1], v[2]}; }

    QelPtr<IXSoundInstance> m_pSound;
};
