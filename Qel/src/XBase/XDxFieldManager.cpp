/*
 * Lays the declared fields out one behind another and keeps the records that hold each object's
 * values. A descriptor asks for the bytes up to its field's end, the index in the object's header
 * picks the slot, and only the write path creates or grows a record. Freed slots are chained by
 * index through the table and reused before it grows. The hook set by the constructor brings a
 * destroyed object's record back here, where its references are dropped before the memory is
 * freed.
 */
#include "XBase/XDxFieldManager.h"

#include "XBase/QelAssert.h"
#include "XBase/QelPtr.h"
#include "XBase/StandardWrappers.h"

#include <cstdlib>

QEL_IMPLEMENT_SINGLETON_CLASS(XDxFieldManager, XDxFieldManager, &CLSID_XDxFieldManager);

XDxFieldManager* XDxFieldManager::c_pManager = nullptr;

XDxFieldManager::XDxFieldManager(uint32_t uMaxSlots)
    : m_uDataSize(0), m_uFreeHead(0), m_uMaxSlots(uMaxSlots < kMaxSlots ? uMaxSlots : kMaxSlots)
{
    // Slot 0 is the empty record of every object without dynamic data.
    m_CtrData.PushBack(Slot{nullptr, 0, 0});
    c_pManager = this;
    QelObjectBase::SetDxFieldReleaser(&ReleaseObjectFields);
}

XDxFieldManager::~XDxFieldManager()
{
    // Only the registered manager takes the hook down; one that was replaced leaves its
    // successor's in place.
    if (c_pManager == this) {
        c_pManager = nullptr;
        QelObjectBase::SetDxFieldReleaser(nullptr);
    }
    for (Slot& slot : m_CtrData) std::free(slot.pData);
    m_CtrData.Clear();
    m_Descriptors.Clear();
}

void XDxFieldManager::ReleaseObjectFields(QelObjectBase& object)
{
    if (c_pManager) c_pManager->FreeIndex(object);
}

IXDxFieldDescriptor* XDxFieldManager::FindDescriptor(const char* pszName)
{
    for (uint32_t i = 0; i < m_Descriptors.size(); ++i) {
        IXDxFieldDescriptor* pDescriptor = GetDescriptor(i);
        if (QelStricmp(pDescriptor->GetName(), pszName) == 0) return pDescriptor;
    }
    return nullptr;
}

HRESULT XDxFieldManager::Reserved5(uintptr_t)
{
    return E_NOTIMPL;
}

IXDxFieldDescriptor* XDxFieldManager::GetDescriptor(uint32_t nIndex)
{
    QELASSERT(nIndex < m_Descriptors.size());
    if (nIndex >= m_Descriptors.size()) return nullptr;
    // The downcast holds because CreateField alone fills the array, and only with descriptors.
    return static_cast<IXDxFieldDescriptor*>(static_cast<IXUnknown*>(m_Descriptors[nIndex]));
}

template <class Descriptor>
Descriptor* XDxFieldManager::CreateField(const char* pszName)
{
    const char* pszField = pszName ? pszName : "";
    // The empty name counts as a name too, so a second unnamed field is refused.
    if (FindDescriptor(pszField)) return nullptr;

    QelPtr<Descriptor> pDescriptor(new Descriptor());
    const uint32_t uSize = pDescriptor->GetSize();
    // The value type's alignment; the GUID, which has no type record, that of its first member.
    const uint32_t uAlignment = alignof(typename Descriptor::Value);
    // Rounds up to the alignment: after one bool the size is 1, so an int32 goes to (1 + 3) / 4 *
    // 4 = 4 and the size becomes 8.
    const uint32_t uOffset = (m_uDataSize + uAlignment - 1) / uAlignment * uAlignment;
    // Offsets and indices are 16-bit in the descriptors.
    QELASSERT(uOffset + uSize <= 0xFFFF && m_Descriptors.size() < 0xFFFF);
    if (uOffset + uSize > 0xFFFF || m_Descriptors.size() >= 0xFFFF) return nullptr;

    pDescriptor->Bind(this, static_cast<uint16_t>(m_Descriptors.size()), pszField, static_cast<uint16_t>(uOffset));
    m_Descriptors.Insert(m_Descriptors.End(), static_cast<IXDxFieldDescriptor*>(pDescriptor));
    m_uDataSize = uOffset + uSize;
    return pDescriptor;
}

XDxBoolDescriptor* XDxFieldManager::CreateBoolField(const char* pszName)
{
    return CreateField<XDxBoolDescriptor>(pszName);
}

XDxInt32Descriptor* XDxFieldManager::CreateInt32Field(const char* pszName)
{
    return CreateField<XDxInt32Descriptor>(pszName);
}

XDxUint32Descriptor* XDxFieldManager::CreateUint32Field(const char* pszName)
{
    return CreateField<XDxUint32Descriptor>(pszName);
}

XDxGuidDescriptor* XDxFieldManager::CreateGuidField(const char* pszName)
{
    return CreateField<XDxGuidDescriptor>(pszName);
}

XDxRefDescriptor* XDxFieldManager::CreateRefField(const char* pszName)
{
    return CreateField<XDxRefDescriptor>(pszName);
}

// nLine is the caller's line, for the report. The pointer holds only until the table grows.
XDxFieldManager::Slot* XDxFieldManager::FindSlot(QelObjectBase& object, int nLine)
{
    const uint32_t nIndex = object.GetDxFieldIndex();
    if (nIndex < m_CtrData.size()) return &m_CtrData[nIndex];
    QelAssertFailed(__FILE__, nLine, "nIndex < m_CtrData.size()");
    return nullptr;
}

uint8_t* XDxFieldManager::GetData(QelObjectBase& object, uint32_t nBytes)
{
    const Slot* pSlot = FindSlot(object, __LINE__);
    // Index 0 needs no case of its own: slot 0 never gets data, so it answers null here.
    if (!pSlot || !pSlot->pData || pSlot->uSize < nBytes) return nullptr;
    return pSlot->pData;
}

uint8_t* XDxFieldManager::GetWritableData(QelObjectBase& object, uint32_t nBytes)
{
    if (!FindSlot(object, __LINE__)) return nullptr;

    uint32_t nIndex = object.GetDxFieldIndex();
    if (nIndex == 0) {
        if (m_uFreeHead != 0) {
            nIndex = m_uFreeHead;
            // Last freed, first reused: with slot 5 freed and then 7, this takes 7 and leaves 5 as
            // the head.
            m_uFreeHead = m_CtrData[nIndex].uNextFree;
            m_CtrData[nIndex] = Slot{nullptr, 0, 0};
        } else {
            nIndex = m_CtrData.size();
            // A wider index would be cut to 24 bits and share another object's record.
            if (nIndex >= m_uMaxSlots) {
                QelAssertFailed(__FILE__, __LINE__, "nIndex < (1 << 24)");
                return nullptr;
            }
            m_CtrData.PushBack(Slot{nullptr, 0, 0});
        }
        object.SetDxFieldIndex(nIndex);
    }

    // Looked up only now, because the PushBack above may move the table and leave an earlier
    // reference dangling.
    Slot& slot = m_CtrData[nIndex];
    // Grows to exactly nBytes: a 4-byte record asked for 12 keeps its 4 bytes and gets 8 zero
    // bytes, which read as defaults. A smaller request changes nothing.
    if (nBytes > slot.uSize) {
        auto* pData = static_cast<uint8_t*>(std::malloc(nBytes));
        if (slot.pData) QelMemcpy(pData, slot.pData, slot.uSize);
        QelMemset(pData + slot.uSize, 0, nBytes - slot.uSize);
        std::free(slot.pData);
        slot.pData = pData;
        slot.uSize = nBytes;
    }
    return slot.pData;
}

uint32_t XDxFieldManager::FreeIndex(QelObjectBase& object)
{
    const uint32_t nIndex = object.GetDxFieldIndex();
    QELASSERT(nIndex);
    if (nIndex == 0 || !FindSlot(object, __LINE__)) return 0;

    for (uint32_t i = 0; i < m_Descriptors.size(); ++i) {
        IXDxFieldDescriptor* pDescriptor = GetDescriptor(i);
        // Unset fields are skipped because Set would grow a record that is about to be freed. The
        // type test also makes the cast below valid.
        if (pDescriptor->GetType() != &XBase::InterfaceTypeInfo::c_type || pDescriptor->IsUnset(object)) continue;
        static_cast<IXDxRefDescriptor*>(pDescriptor)->Set(object, nullptr);
    }

    // Fetched after the loop, since releasing an object can run code that adds slots and moves the
    // table.
    Slot& slot = m_CtrData[nIndex];
    std::free(slot.pData);
    slot = Slot{nullptr, 0, m_uFreeHead};
    m_uFreeHead = nIndex;
    return nIndex;
}
