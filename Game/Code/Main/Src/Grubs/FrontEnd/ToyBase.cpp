/*
 * Holds a toy's identity and its active state in the live run. ReadDefinition turns the
 * definition's texts into dictionary ids, and the matching methods then compare ids instead of
 * strings. Activation changes the task's enabled state and the active flag together. Values that a
 * restored run may have wrong are checked on reading and never corrected in place.
 */
#include "Grubs/FrontEnd/ToyBase.h"

#include "Grubs/FrontEnd/FeTransition.h"
#include "Grubs/Game/Dictionary.h"
#include "Grubs/Game/ResourceGroupRecords.h"

#include "XBase/QelAssert.h"

#include <cstring>

GRUBS_IMPLEMENT_TASK_CLASS(ToyBase, BaseEntity, XEntityClass, &CLSID_ToyBase);

ToyBase::ToyBase()
{
    // Assigned, not ORed: this is the first kind bit, and derived classes add theirs through
    // AddKind.
    m_live.m_Kind = kFeToyType_Base;
    m_live.m_GID = Dictionary::kNoText;
    m_live.m_Background = Dictionary::kNoText;
    m_live.m_bFirstActivation = 1;
    m_live.m_Tag = Dictionary::kNoText;
    m_live.m_ToyType = Dictionary::kNoText;
    m_live.m_SlotIndex = -1;
    m_live.m_ProgressRequired = Dictionary::kNoText;
}

void ToyBase::Start()
{
    Disable();
}

uint32_t ToyBase::LogicalUpdate(uint32_t)
{
    return 33;
}

void ToyBase::Activate(bool)
{
    MarkActive();
}

void ToyBase::Deactivate(bool)
{
    MarkInactive();
}

void ToyBase::MarkActive()
{
    Enable();
    m_live.m_bActive = 1;
    // Other toys keep the flag at 1 however often they are activated.
    if (m_live.m_bAllGroups) m_live.m_bFirstActivation = 0;
}

void ToyBase::MarkInactive()
{
    Disable();
    m_live.m_bActive = 0;
}

void ToyBase::ReadDefinition(const ToyInfo& info)
{
    m_live.m_GID = InternName(info.GroupName);
    m_live.m_ToyType = InternName(info.ToyType);
    m_live.m_Background = InternName(info.Background);
    m_live.m_ProgressRequired = InternName(info.ProgressRequired);
    m_live.m_Tag = InternName(info.Tag);
    // The comparison is case-sensitive, and a null Background gives 0.
    m_live.m_bAllGroups = info.Background && std::strcmp(info.Background, "ALL") == 0 ? 1 : 0;
}

bool ToyBase::Matches(const char* pszToyID) const
{
    if (!pszToyID || !pszToyID[0]) {
        QelAssertFailed(__FILE__, __LINE__, "pszToyID!=NULL && pszToyID[0]!=0 && \"No toyID was passed in\"");
        return false;
    }
    return MatchesId(Dictionary::FindText(pszToyID));
}

bool ToyBase::MatchesId(int32_t nName) const
{
    // Unset names hold kNoText too, so without this test an unknown name would match every toy
    // that lacks a GID, Tag or ToyType.
    if (nName == Dictionary::kNoText) return false;
    return nName == m_live.m_GID || nName == m_live.m_Tag || nName == m_live.m_ToyType;
}

bool ToyBase::IsAvailable() const
{
    if (m_live.m_ProgressRequired == Dictionary::kNoText) return true;
    return FeToyCriterionMet(NameText(m_live.m_ProgressRequired));
}

uint32_t ToyBase::GetKind() const
{
    // The nine kind bits add up to at most 511, so 0x1FF passes and 0x200 is reported.
    if (m_live.m_Kind >= kFeToyType_Max) {
        QelAssertFailed(__FILE__, __LINE__, "m_Kind<kFeToyType_Max && \"A toy kind has bits no toy class sets\"");
        return 0;
    }
    return m_live.m_Kind;
}

int32_t ToyBase::GetSlotIndex() const
{
    // -1 is a valid answer here, meaning no slot; 127 passes, while 128 is reported and becomes
    // -1.
    if (m_live.m_SlotIndex < -1 || m_live.m_SlotIndex >= kMaxSlots) {
        QelAssertFailed(__FILE__, __LINE__, "m_SlotIndex<kMaxToys && \"A toy slot index out of range\"");
        return -1;
    }
    return m_live.m_SlotIndex;
}

const char* ToyBase::NameText(int32_t nId)
{
    if (nId == Dictionary::kNoText) return "";
    if (!Dictionary::Holds(nId)) {
        QelAssertFailed(__FILE__, __LINE__, "Dictionary::Holds(nId) && \"A toy name the dictionary does not hold\"");
        return "";
    }
    return Dictionary::GetText(nId);
}

int32_t ToyBase::InternName(const char* pszText)
{
    return Dictionary::InternText(pszText);
}
