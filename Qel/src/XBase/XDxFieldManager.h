#pragma once
// The dynamic-field manager: declares dynamic fields (XDxFieldDescriptor.h) and keeps each
// object's dynamic-data record. An object's header carries a 24-bit index into the manager's slot
// table, 0 for an object without dynamic data; the object's first write gives it a slot (the most
// recently freed one first) and its destruction frees the slot, releasing the objects its reference
// fields hold.
//
// One manager at a time (a singleton class, made by asking the object manager for
// CLSID_XDxFieldManager); while it exists, destroyed objects hand it their records. Fields are
// only ever added, and their offsets never move. Used from one thread at a time.

#include "XBase/QEL.h"
#include "XBase/QelObject.h"
#include "XBase/QelRefArray.h"
#include "XBase/QelSingletonClass.h"
#include "XBase/XDxFieldDescriptor.h"
#include "xtl/vector"

#include <cstdint>

inline constexpr GUID CLSID_XDxFieldManager = QelMakeGuid("{3FDEFA5A-DE21-4416-8F2F-2CE0EDA3902E}");
inline constexpr GUID IID_IXDxFieldManager = QelMakeGuid("{7437A033-8615-4F36-8499-BF38F3548F80}");

class IXDxFieldManager : public IXUnknown
{
public:
    // The first field whose name equals pszName ignoring case, or null.
    virtual IXDxFieldDescriptor* FindDescriptor(const char* pszName) = 0;
    // Has no meaning; E_NOTIMPL.
    virtual HRESULT Reserved5(uintptr_t nArgument) = 0;
    virtual uint32_t GetDescriptorCount() = 0;
    // No reference added; null, with a report, beyond the count.
    virtual IXDxFieldDescriptor* GetDescriptor(uint32_t nIndex) = 0;
    // A new field, or null when the name is taken (ignoring case). A null name makes an empty one.
    virtual XDxBoolDescriptor* CreateBoolField(const char* pszName) = 0;
    virtual XDxInt32Descriptor* CreateInt32Field(const char* pszName) = 0;
    virtual XDxUint32Descriptor* CreateUint32Field(const char* pszName) = 0;
    virtual XDxGuidDescriptor* CreateGuidField(const char* pszName) = 0;
    virtual XDxRefDescriptor* CreateRefField(const char* pszName) = 0;
    virtual QelClass* GetClass() = 0;
};

class XDxFieldManager : public QelObject<IXDxFieldManager, QEL::OnHeap>
{
    QEL_DECLARE_SINGLETON_CLASS()

    // uMaxSlots bounds the slot table below the 24-bit limit (tests use small tables).
    explicit XDxFieldManager(uint32_t uMaxSlots = kMaxSlots);
    ~XDxFieldManager() override;

    QEL_BEGIN_INTERFACE_MAP(XDxFieldManager)
        QEL_INTERFACE_ENTRY(IXDxFieldManager)
    QEL_END_INTERFACE_MAP()

    // The manager while one exists, else null.
    static XDxFieldManager* Get() { return c_pManager; }

    IXDxFieldDescriptor* FindDescriptor(const char* pszName) override;
    HRESULT Reserved5(uintptr_t nArgument) override;
    uint32_t GetDescriptorCount() override { return m_Descriptors.size(); }
    IXDxFieldDescriptor* GetDescriptor(uint32_t nIndex) override;
    XDxBoolDescriptor* CreateBoolField(const char* pszName) override;
    XDxInt32Descriptor* CreateInt32Field(const char* pszName) override;
    XDxUint32Descriptor* CreateUint32Field(const char* pszName) override;
    XDxGuidDescriptor* CreateGuidField(const char* pszName) override;
    XDxRefDescriptor* CreateRefField(const char* pszName) override;

    // Bytes of one object's record as the fields are laid out so far.
    uint32_t GetDataSize() const { return m_uDataSize; }

    // The object's record when it holds at least nBytes; null otherwise (always for index 0).
    uint8_t* GetData(QelObjectBase& object, uint32_t nBytes);
    // The object's record, grown to nBytes (new bytes 0); the object gets a slot on its first
    // write. Null when the object's index lies outside the slot table or every one of the 2^24 - 1
    // slots (or of the manager's smaller bound) is taken; the object's index then stays as it was.
    uint8_t* GetWritableData(QelObjectBase& object, uint32_t nBytes);
    // Releases the object's references, frees its record and its slot (handed out next); answers
    // the freed index. The object's own index is left: the object is being destroyed.
    uint32_t FreeIndex(QelObjectBase& object);

    static constexpr uint32_t kMaxSlots = 1u << 24;

protected:
    void FinalRelease() override { QelSingleton<XDxFieldManager>::Forget(this); }

private:
    struct Slot
    {
        uint8_t* pData;  // malloc'd record, or null
        uint32_t uSize;
        uint32_t uNextFree;  // free slots: the next free slot, 0 ends the list
    };

    template <class Descriptor>
    Descriptor* CreateField(const char* pszName);
    // The object's slot; null, with a report, for an index outside the table.
    Slot* FindSlot(QelObjectBase& object, int nLine);

    static void ReleaseObjectFields(QelObjectBase& object);

    static XDxFieldManager* c_pManager;

    QelRefArray m_Descriptors;
    uint32_t m_uDataSize;
    xtl::vector<Slot> m_CtrData;
    uint32_t m_uFreeHead;
    uint32_t m_uMaxSlots;
};
