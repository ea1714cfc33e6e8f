// The payload's tuning readers, its sound and mesh clips, and what it tells stories and trackers.

#include "Grubs/Payloads/BasePayload.h"

#include "Grubs/Game/BaseMesh.h"

#include "QelScript/StoryArchive.h"
#include "QelScript/StoryHelper.h"
#include "QelScript/Utils.h"
#include "XBase/QelAssert.h"
#include "XBase/StandardWrappers.h"

namespace {

// Passes the result through unchanged, so a failed read trips the assert and still reaches the
// caller as a failure code.
HRESULT ReportPayloadTuning(HRESULT Result)
{
    QELASSERT(XSUCCEEDED(Result));
    return Result;
}

// The role goes in before the name, and both describe methods share this order. With no archive
// the call does nothing.
void AddPayloadStoryWords(StoryHelper& context, const char* pszRole, const XString& storyName)
{
    StoryArchive* pArchive = context.GetArchive();
    if (!pArchive) return;
    pArchive->AddWords(pszRole);
    pArchive->AddWords(storyName.CStr());
}

}  // namespace

// ---- Tuning ---------------------------------------------------------------------------------------

HRESULT BasePayload::ReadTuning(const char* pszKey, bool& bOut) const
{
    return ReportPayloadTuning(QelScript::ToBool(pszKey, m_pPayloadDatum, bOut));
}

HRESULT BasePayload::ReadTuning(const char* pszKey, int32_t& nOut) const
{
    return ReportPayloadTuning(QelScript::ToNumber(pszKey, m_pPayloadDatum, nOut));
}

HRESULT BasePayload::ReadTuning(const char* pszKey, uint32_t& uOut) const
{
    return ReportPayloadTuning(QelScript::ToNumber(pszKey, m_pPayloadDatum, uOut));
}

// Unlike the other overloads, this one checks the range of what it read. Callers such as
// UpdateWater set a default first and ignore the result: there a failed or rejected
// BarrierDepthOffset leaves the depth at 0.
HRESULT BasePayload::ReadTuning(const char* pszKey, float& fOut) const
{
    // The read goes into a copy, so fOut changes only once both the read and the range test have
    // passed.
    float fValue = fOut;
    const HRESULT Result = ReportPayloadTuning(QelScript::ToNumber(pszKey, m_pPayloadDatum, fValue));
    if (XFAILED(Result)) return Result;
    // Written as a negated in-range test so that NaN is refused too: it fails both comparisons,
    // whereas fValue > kMaxTuning || fValue < -kMaxTuning would let it through.
    if (!(fValue <= kMaxTuning && fValue >= -kMaxTuning)) {
        QelAssertFailed(__FILE__, __LINE__, "(fValue <= kMaxTuning) && (fValue >= -kMaxTuning)");
        return E_FAIL;
    }
    fOut = fValue;
    return Result;
}

HRESULT BasePayload::ReadTuning(const char* pszKey, XString& out) const
{
    return ReportPayloadTuning(QelScript::ToString(pszKey, m_pPayloadDatum, out));
}

HRESULT BasePayload::ReadTuning(const char* pszKey, XVector3f& vOut) const
{
    return ReportPayloadTuning(QelScript::ToVector(pszKey, m_pPayloadDatum, vOut));
}

HRESULT BasePayload::ReadTuning(const char* pszKey, uint8_t (&rgba)[4]) const
{
    return ReportPayloadTuning(QelScript::ToColour(pszKey, m_pPayloadDatum, rgba));
}

HRESULT BasePayload::ReadTuning(const char* pszKey, const char* const* ppNames, uint32_t uCount, uint32_t& uOut) const
{
    return ReportPayloadTuning(QelScript::ToIndex(pszKey, m_pPayloadDatum, ppNames, uCount, uOut));
}

XString BasePayload::GetStoryName() const
{
    XString name;
    // Without a datum the name stays empty and no read is tried, so the assert on failed reads
    // isn't reached.
    if (m_pPayloadDatum) ReadTuning("StoryName", name);
    return name;
}

XString BasePayload::GetMeshName() const
{
    XString name;
    if (m_pPayloadDatum) ReadTuning("PayloadMesh", name);
    return name;
}

// ---- Sound and mesh clips -------------------------------------------------------------------------

void BasePayload::PlaySound(const char* pszEvent)
{
    if (!m_pSound || !pszEvent || !*pszEvent) return;
    m_pSound->SetSoundId(pszEvent);
    // The cue test comes after SetSoundId because it has to judge the event just set, not the one
    // before it.
    if (m_pSound->HasCue()) m_pSound->PlayAtAvatar(GetAvatar());
}

void BasePayload::PlayMeshAnim(const char* pszName, bool bLooping)
{
    if (!m_pMesh || !pszName || !*pszName) return;
    const int32_t nClip = m_pMesh->GetClipIndex(pszName);
    // A negative index means the mesh has no such clip, and the request is dropped before a slot
    // is made for it.
    if (nClip < 0) return;
    // The slot is added on first use and then reused. bLooping counts only when the slot is added
    // here; a later call with another value plays the existing slot as it is.
    if (!m_pMesh->HasAnimSlot(nClip))
        m_pMesh->AddAnim(nClip, 1.0f, bLooping, false, 0.0f, bLooping ? BaseMesh::kEndMode_Loop : BaseMesh::kEndMode_Once, 0);
    m_pMesh->PlayAnim(nClip);
}

void BasePayload::StopMeshAnim(const char* pszName)
{
    if (m_pMesh && pszName && *pszName) m_pMesh->StopAnimByName(pszName);
}

bool BasePayload::IsMeshAnimPlaying(const char* pszName) const
{
    if (!m_pMesh || !pszName || !*pszName) return false;
    return m_pMesh->IsAnimPlaying(m_pMesh->GetClipIndex(pszName));
}

// Zero also stands for a missing mesh or an empty name, so it doesn't prove that the clip is at
// its start.
float BasePayload::GetMeshAnimTime(const char* pszName) const
{
    if (!m_pMesh || !pszName || !*pszName) return 0.0f;
    return m_pMesh->GetAnimTime(m_pMesh->GetClipIndex(pszName));
}

float BasePayload::GetMeshAnimLength(const char* pszName) const
{
    if (!m_pMesh || !pszName || !*pszName) return 0.0f;
    return m_pMesh->GetClipDuration(m_pMesh->GetClipIndex(pszName));
}

void BasePayload::SetMeshAnimSpeed(const char* pszName, float fSpeed)
{
    if (m_pMesh && pszName && *pszName) m_pMesh->SetAnimSpeed(m_pMesh->GetClipIndex(pszName), fSpeed);
}

// ---- Stories and tracking -------------------------------------------------------------------------

void BasePayload::DescribeAsSource(StoryHelper& context)
{
    AddPayloadStoryWords(context, "Source", GetStoryName());
}

void BasePayload::DescribeAsTarget(StoryHelper& context)
{
    AddPayloadStoryWords(context, "Target", GetStoryName());
}

void BasePayload::Peek(uint32_t uFourCC, PeekPokeData& data, uint8_t uSubId)
{
    LiveLevel::Peek(uFourCC, data, uSubId);
    // The base class answers first. Data it has given a type or completed is left alone, so the
    // codes below can't override its answer.
    if (data.m_eType != PeekPokeData::kt_Unset || data.IsComplete()) return;
    if (uFourCC == MakeFourCC("TRad")) {
        Trackable::WriteFloat32(data, 100.0f);
    } else if (uFourCC == MakeFourCC("Alli")) {
        Trackable::WriteUint32(data, static_cast<uint32_t>(m_live.m_OwnerTeam));
    } else if (uFourCC == MakeFourCC("Type")) {
        Trackable::WriteUint32(data, 4);
    } else if (uFourCC == MakeFourCC("Scen")) {
        Trackable::WriteInt32(data, m_live.m_SceneValue);
    } else {
        // An unknown code leaves before MarkComplete, so the request stays open instead of passing
        // for answered.
        return;
    }
    Trackable::MarkComplete(data);
}

void BasePayload::Poke(uint32_t uFourCC, PeekPokeData& data, uint8_t uSubId)
{
    LiveLevel::Poke(uFourCC, data, uSubId);
    // The type test is the reverse of Peek's: a poke must arrive with a value, while a peek must
    // arrive without one. Of the four codes Peek answers here, only "Scen" can be written.
    if (data.IsComplete() || data.m_eType == PeekPokeData::kt_Unset || uFourCC != MakeFourCC("Scen")) return;
    m_live.m_SceneValue = Trackable::ReadInt32(data);
}
