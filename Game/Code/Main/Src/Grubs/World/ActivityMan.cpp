/*
 * Keeps a packed list of the world's running activities: the live records fill the front and blank
 * ones follow. Adds append and give an id, setters and removals look that id up again, and the
 * queries scan the live part. Records move on removal, so callers hold ids and not places. Adds,
 * setters and removals change nothing while the simulation runs, though a restore or Start still
 * does.
 */
#include "Grubs/World/ActivityMan.h"

#include "Grubs/Physics/PhysicsDefs.h"

#include "XBase/QelAssert.h"

#include <cstddef>
#include <cstring>

GRUBS_IMPLEMENT_TASK_CLASS(ActivityMan, BaseManager, XEntityClass, &CLSID_ActivityMan);

ActivityMan::ActivityMan()
{
    if (c_pTheInstance != nullptr) QelAssertFailed(__FILE__, __LINE__, "c_pTheInstance == 0");
    c_pTheInstance = this;
    m_live.m_Activities.Fill(BlankActivity());
}

ActivityMan::~ActivityMan()
{
    // A newer manager may have taken the pointer over in its constructor, so it is cleared just
    // when it still names this object.
    if (c_pTheInstance == this) c_pTheInstance = nullptr;
}

void ActivityMan::Start()
{
    m_live.m_Activities.Fill(BlankActivity());
    m_live.m_Count = 0;
    m_live.m_Motion[0] = 0.0f;
    m_live.m_Motion[1] = 0.0f;
}

uint32_t ActivityMan::RestoreLiveData(const uint8_t* pIn)
{
    if (pIn) {
        uint32_t uCount = 0;
        int32_t nLastId = 0;
        // The fields are copied out by offset because the byte run need not be aligned for the
        // struct. A null run skips the checks and goes straight to the base class.
        std::memcpy(&uCount, pIn + offsetof(ActivityManLive, m_Count), sizeof uCount);
        std::memcpy(&nLastId, pIn + offsetof(ActivityManLive, m_LastId), sizeof nLastId);
        // Must come before the loop, which trusts the count to stay within the 32 records.
        if (uCount > kMaxActivities) {
            QelAssertFailed(__FILE__, __LINE__, "m_Count <= kMaxActivities");
            return 0;
        }
        // A last id below a live record's would give that record's id again.
        for (uint32_t i = 0; i < uCount; ++i) {
            int32_t nId = 0;
            std::memcpy(&nId, pIn + offsetof(ActivityManLive, m_Activities) + i * sizeof(Activity) + offsetof(Activity, m_Id),
                        sizeof nId);
            if (nId > nLastId) {
                QelAssertFailed(__FILE__, __LINE__, "m_LastId >= every live id");
                return 0;
            }
        }
    }
    return LiveLevel::RestoreLiveData(pIn);
}

int32_t ActivityMan::AddActivity(TrackableHandle owner)
{
    if (IsSimulating() || m_live.m_Count >= kMaxActivities) return -1;
    // Incremented before use, so the first id is 1 and 0 stays with blank records. A refused add
    // returns earlier and uses up no id.
    const int32_t nId = ++m_live.m_LastId;
    m_live.m_Activities[m_live.m_Count++] = {nId, 0, {0, 0, 0}, kInterest_None, owner};
    return nId;
}

void ActivityMan::RemoveActivity(int32_t nId)
{
    if (IsSimulating()) return;
    const int32_t nAt = FindFromLast(nId);
    if (nAt < 0) return;
    const uint32_t uLast = m_live.m_Count - 1;
    // Removing id 2 from ids 1, 2, 3, 4 leaves 1, 4, 3: list order is not kept. When the record is
    // itself the last, it is copied onto itself and then blanked.
    m_live.m_Activities[static_cast<uint32_t>(nAt)] = m_live.m_Activities[uLast];
    m_live.m_Activities[uLast] = BlankActivity();
    m_live.m_Count = uLast;
}

void ActivityMan::SetActivityType(int32_t nId, int32_t nInterest)
{
    if (IsSimulating()) return;
    const int32_t nAt = FindFromFirst(nId);
    if (nAt >= 0) m_live.m_Activities[static_cast<uint32_t>(nAt)].m_Interest = nInterest;
}

void ActivityMan::SetActivityFlag(int32_t nId, uint8_t uFlag)
{
    if (IsSimulating()) return;
    const int32_t nAt = FindFromFirst(nId);
    if (nAt >= 0) m_live.m_Activities[static_cast<uint32_t>(nAt)].m_Flag = uFlag;
}

void ActivityMan::SetActivityOwner(int32_t nId, TrackableHandle owner)
{
    if (IsSimulating()) return;
    const int32_t nAt = FindFromLast(nId);
    if (nAt >= 0) m_live.m_Activities[static_cast<uint32_t>(nAt)].m_Owner = owner;
}

const TrackableHandle* ActivityMan::CollectActivities(int32_t nMinInterest, uint32_t& uCount)
{
    uCount = 0;
    for (uint32_t i = 0; i < m_live.m_Count; ++i) {
        const Activity& activity = m_live.m_Activities[i];
        // The low 16 bits alone decide, so an owner with a sub-index in its top byte but index
        // 0xFFFF is skipped too.
        if ((activity.m_Owner & 0xFFFFu) == 0xFFFFu || activity.m_Interest < nMinInterest) continue;
        m_Collected[uCount++] = activity.m_Owner;
    }
    return m_Collected;
}

bool ActivityMan::IsBusy() const
{
    for (uint32_t i = 0; i < m_live.m_Count; ++i) {
        if (m_live.m_Activities[i].m_Flag != 0) return true;
    }
    return false;
}

Activity ActivityMan::GetActivity(uint32_t uIndex) const
{
    return uIndex < m_live.m_Count ? m_live.m_Activities[uIndex] : BlankActivity();
}

int32_t ActivityMan::FindFromFirst(int32_t nId) const
{
    for (uint32_t i = 0; i < m_live.m_Count; ++i) {
        if (m_live.m_Activities[i].m_Id == nId) return static_cast<int32_t>(i);
    }
    return -1;
}

int32_t ActivityMan::FindFromLast(int32_t nId) const
{
    // The test reads i before the decrement, so the unsigned index stops after place 0 and an
    // empty list is never entered.
    for (uint32_t i = m_live.m_Count; i-- > 0;) {
        if (m_live.m_Activities[i].m_Id == nId) return static_cast<int32_t>(i);
    }
    return -1;
}
