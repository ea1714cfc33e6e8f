/*
 * Keeps a toy's place, its layer name and the one sound it holds, and supplies refusing defaults
 * for the attachment calls that derived toys override. ReadDefinition stores the defined position,
 * while SetPosition writes the current one, so the two differ until the toy is placed. Two flags
 * follow from placing: the moved flag, consumed by TakeMovedFlag, and the position-set flag, which
 * limits GetLocatorPosition for a fixed toy until Deactivate or a new definition clears it.
 */
#include "Grubs/FrontEnd/ToyPositioned.h"

#include "Grubs/FrontEnd/FeTransition.h"
#include "Grubs/FrontEnd/ToyMan.h"
#include "Grubs/Game/Dictionary.h"
#include "Grubs/Game/ResourceGroupRecords.h"
#include "Grubs/Sound/SoundMan.h"
#include "Grubs/World/BackgroundMan.h"

#include "app/IXResourceManagers.h"

#include "XBase/QelAssert.h"
#include "XMath/XMatrix43.h"

#include <algorithm>
#include <cstring>

GRUBS_IMPLEMENT_TASK_CLASS(ToyPositioned, ToyBase, XEntityClass, &CLSID_ToyPositioned);

namespace {

void CopyVector(float (&out)[3], const XVector3f& v)
{
    out[0] = v.x;
    out[1] = v.y;
    out[2] = v.z;
}

}  // namespace

ToyPositioned::ToyPositioned()
{
    AddKind(kFeToyType_Positioned);
    m_live.m_Locator = Dictionary::kNoText;
    m_live.m_AttachTo = Dictionary::kNoText;
}

uint32_t ToyPositioned::LogicalUpdate(uint32_t)
{
    // UpdatePosition is empty at this level, so a movable toy follows something only if its class
    // overrides it.
    if (IsMovable()) UpdatePosition();
    return 33;
}

void ToyPositioned::Deactivate(bool bReleaseSound)
{
    if (bReleaseSound) ReleaseSound();
    // Lets a fixed toy look its locator up again after the next activation; with the flag left on,
    // GetLocatorPosition would refuse.
    m_live.m_bPositionSet = 0;
    MarkInactive();
}

// Reading clears the flag, so one change is seen by one caller: a second call answers false until
// SetPosition changes a coordinate.
bool ToyPositioned::TakeMovedFlag()
{
    const bool bMoved = m_live.m_bMoved != 0;
    m_live.m_bMoved = 0;
    return bMoved;
}

HRESULT ToyPositioned::AttachParticle(BaseParticleEffect*, const char*, bool)
{
    return E_FAIL;
}

HRESULT ToyPositioned::AttachMesh(BaseMesh*, const char*, bool)
{
    return E_FAIL;
}

HRESULT ToyPositioned::AttachMeshInstance(IXMeshInstance*, const char*, bool)
{
    return E_FAIL;
}

HRESULT ToyPositioned::AttachTo(ToyPositioned*, const char*)
{
    return E_FAIL;
}

void ToyPositioned::SetPosition(float x, float y, float z)
{
    float(&current)[3] = m_live.m_CurrentPosition;
    // The comparison is exact, with no tolerance. Placing a toy at (0, 0, 0) when it is already
    // there leaves the moved flag as it was, yet still marks the position as set.
    if (current[0] != x || current[1] != y || current[2] != z) {
        CopyVector(current, {x, y, z});
        m_live.m_bMoved = 1;
    }
    m_live.m_bPositionSet = 1;
}

void ToyPositioned::ReadDefinition(const ToyInfo& info)
{
    ToyBase::ReadDefinition(info);
    m_live.m_AttachTo = InternName(info.AttachTo);
    m_live.m_Locator = InternName(info.Locator);
    CopyVector(m_live.m_Position, info.Position);
    CopyVector(m_live.m_Scale, info.Scale);
    m_live.m_bMovable = info.Movable ? 1 : 0;
    // The current position is not touched here; a caller has to pass the defined position to
    // SetPosition to make it current.
    m_live.m_bPositionSet = 0;
}

bool ToyPositioned::IsForeground() const
{
    return std::strcmp(GetAttachTo(), "FOREGROUND") == 0;
}

void ToyPositioned::SetLayerName(const char* pszName)
{
    const char* pszText = pszName ? pszName : "";
    const size_t uLength = std::strlen(pszText);
    if (uLength >= kLayerNameSize)
        QelAssertFailed(__FILE__, __LINE__, "uSize > QelStrlen( layerName ) && \"Toy layer name exceeds buffer size\"");
    // The bytes after the terminator stay zero: the name is part of the run.
    std::memset(m_live.m_LayerName, 0, sizeof m_live.m_LayerName);
    // Copies at most 63 characters, so the last of the 64 zeroed bytes always ends the name. A
    // name of 70 characters is reported and loses its last 7.
    std::memcpy(m_live.m_LayerName, pszText, std::min<size_t>(uLength, kLayerNameSize - 1));
}

HRESULT ToyPositioned::GetLocatorPosition(XVector3f& out)
{
    // Only a fixed toy that has been placed is refused. The call itself does not set the flag,
    // SetPosition does, so the limit starts once the result has been used to place the toy.
    if (!IsMovable() && IsPositionSet()) {
        QelAssertFailed(__FILE__, __LINE__,
                        "((IsPositionSet()==false && IsMovable()==false) || IsMovable()==true) && \"Don't call this more "
                        "than once\"");
        return E_FAIL;
    }
    const ToyMan* pToys = ToyMan::GetInstance();
    // The id is tested before its text is fetched, and the text is then tested too, so an empty
    // name never reaches the node lookup.
    if (m_live.m_Locator == Dictionary::kNoText || !pToys) return E_FAIL;
    const char* pszNode = GetLocator();
    if (!pszNode[0]) return E_FAIL;

    XMatrix43f matrix;
    if (pToys->IsInGame()) {
        BackgroundMan* pBackground = BackgroundMan::GetInstance();
        if (!pBackground || XFAILED(pBackground->GetNodeWorldMatrix(pszNode, matrix))) return E_FAIL;
    } else {
        const QelPtr<IXMeshInstance> pScene = FeGetBackgroundInstance();
        if (!pScene || XFAILED(pScene->GetNodeMatrix(pszNode, matrix))) return E_FAIL;
    }
    // The fourth row of the matrix holds the translation; rotation and scale are dropped.
    out = {matrix.m[3][0], matrix.m[3][1], matrix.m[3][2]};
    return S_OK;
}

void ToyPositioned::PlaySound(const char* pszEvent, const XVector3f& position)
{
    const SoundMan* pSounds = SoundMan::GetInstance();
    QelPtr<IXSoundInstance> pSound = pSounds && pszEvent ? pSounds->FindEvent(pszEvent) : nullptr;
    // Assigned even when null: an unknown event name still makes the toy let go of the sound it
    // held.
    m_pSound = pSound;
    if (!m_pSound) return;
    // The position is given before Play, so the sound does not start at another place.
    m_pSound->SetPosition(position, true);
    m_pSound->Play();
}

void ToyPositioned::StopSound()
{
    if (m_pSound) m_pSound->Stop();
}

void ToyPositioned::SetSoundParameter(const char* pszName, float fValue)
{
    // A value set while no sound is held is dropped, not remembered, so parameters have to be set
    // after PlaySound.
    if (!m_pSound || !pszName) return;
    if (std::strcmp(pszName, "Volume") == 0) {
        m_pSound->SetVolume(fValue, true);
    } else {
        m_pSound->SetParameter(pszName, fValue);
    }
}

void ToyPositioned::Peek(uint32_t uFourCC, PeekPokeData& data, uint8_t)
{
    // A peek is answered only while the data is still unset and incomplete, which keeps an earlier
    // answer from being overwritten. Poke tests the type the other way round, as it needs a value
    // to read.
    if (data.m_eType != PeekPokeData::kt_Unset || data.IsComplete()) return;
    if (uFourCC != MakeFourCC("Pos3") && uFourCC != MakeFourCC("GrP3")) return;
    Trackable::WriteVector3(data, GetCurrentPosition());
    Trackable::MarkComplete(data);
}

void ToyPositioned::Poke(uint32_t uFourCC, PeekPokeData& data, uint8_t)
{
    if (data.m_eType == PeekPokeData::kt_Unset || data.IsComplete()) return;
    if (uFourCC != MakeFourCC("Pos3")) return;
    const XVector3f position = Trackable::ReadVector3(data);
    // SetPosition is virtual, so a poke also moves what a derived toy carries, such as the effect
    // of a particle toy.
    SetPosition(position.x, position.y, position.z);
}
