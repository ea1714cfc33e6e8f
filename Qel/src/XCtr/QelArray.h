#pragma once
// Value arrays of multi-valued container fields: one C-heap block holding a small counted header
// and, behind it, the elements. Containers copied from one another share an array; every write
// goes through Resize, which first gives the writing field a private copy when the array is
// shared (copy on write) and grows it when it is too small.
//
// Four kinds, by what the elements are: plain bytes (QelArray itself), container pointers
// (QelContainerArray), XString texts (QelStringArray) and interface pointers (QelInterfaceArray).
// The last three hold a reference to each element; their element size is that of a pointer.
// Element references are released in one loop per thread, not one call per level of arrays that
// hold one another's owners, so a tree of nodes of any depth is freed on any stack, in the order
// a recursive walk would free it.
// Each kind has one static manager that makes its arrays and keeps two permanent empty arrays:
// the one Resize installs for an emptied field, and the initial value of new containers' fields.
//
// Counts are not atomic: an array belongs to one thread. A count that reaches 0xFFFF is reported
// and stays there, keeping the array for good, so it can never wrap and free an array under its
// holders (every container's field starts out holding the one initial-value array).

#include "XBase/IXUnknown.h"

#include <cstdint>

class QelArrayManager;

class QelArray : public IXUnknown
{
public:
    // Resize flags.
    static constexpr uint32_t kDiscardValues = 0x01;  // the old values need not be kept
    static constexpr uint32_t kEmptyWhenZero = 0x08;  // a count of 0 installs the shared empty array
    // The array flags of the initial-value arrays.
    static constexpr uint16_t kInitialValueArray = 0x0002;

    // Arrays answer no interface query: E_NOTIMPL.
    HRESULT QueryInterface(const GUID& riid, void** ppv) override;
    // The count before the increment.
    uint32_t AddRef() override;
    // The count after the decrement; the last one destroys the elements and frees the block.
    uint32_t Release() override;

    // A new array of the same kind and array flags holding nCount elements of nElementSize bytes,
    // with the old elements copied when bCopy is set. A growing private plain array rounds its
    // room up to a power of two of elements.
    virtual QelArray* Clone(uint32_t nCount, uint32_t nElementSize, bool bCopy);
    // An array of nCount elements that takes this one's place: the caller's reference to this
    // array is given up, and the caller takes one to the answer. A private counted array that
    // has the room answers itself, with the caller's reference kept.
    virtual QelArray* Reallocate(uint32_t nCount, uint32_t nElementSize, bool bKeep);
    // Changes the count in place (the room must suffice); counted kinds release what they drop.
    virtual void SetCount(uint32_t nCount);
    virtual QelArrayManager* GetManager();

    uint16_t GetRefCount() const { return m_nRefCnt; }
    uint32_t GetCount() const { return m_nCount; }
    // Bytes of element room behind the header.
    uint32_t GetCapacity() const { return m_nCapacity; }
    uint16_t GetChanges() const { return m_nChanges; }
    uint16_t GetArrayFlags() const { return m_uArrayFlags; }
    void* GetElements() { return reinterpret_cast<char*>(this) + sizeof(QelArray); }
    const void* GetElements() const { return reinterpret_cast<const char*>(this) + sizeof(QelArray); }
    void AddChange() { ++m_nChanges; }

    // The one write entry of a field's array (*ppSlot): afterwards the slot holds a private array
    // of nCount elements, and its writable elements are answered. See the flags above.
    static void* Resize(QelArray** ppSlot, uint32_t nCount, uint32_t nElementSize, uint32_t uFlags);

    // A new array of kind T with nCapacity bytes of zeroed room, count 0.
    template <class T>
    static T* Allocate(uint32_t nCapacity, uint16_t uArrayFlags);

protected:
    QelArray(uint32_t nCapacity, uint16_t uArrayFlags);
    ~QelArray() override = default;

    // nCount * nElementSize, which must fit the 32-bit room (else std::bad_alloc).
    static uint32_t RoomFor(uint64_t nCount, uint32_t nElementSize);
    void SetCountRaw(uint32_t nCount) { m_nCount = nCount; }
    bool IsShared() const { return m_nRefCnt > 1; }

private:
    static void* AllocateBlock(uint32_t nCapacity);

    uint16_t m_nRefCnt;
    uint16_t m_uObjectFlags;  // 0x02: made on the heap
    uint32_t m_nCapacity;
    uint32_t m_nCount;
    uint16_t m_nChanges;
    uint16_t m_uArrayFlags;
};

static_assert(sizeof(QelArray) % alignof(void*) == 0, "elements behind the header are pointer-aligned");

// Makes the arrays of one kind and keeps its two permanent empty arrays (created on first use
// and by StartModule, given up by StopModule).
class QelArrayManager
{
public:
    constexpr QelArrayManager() = default;
    virtual ~QelArrayManager() = default;

    // A new array with count 0; the middle argument is not used.
    virtual QelArray* NewArray(uint32_t nCapacity, uint32_t uUnused, uint16_t uArrayFlags);
    // The kind's shared empty array, which Resize installs for an emptied field.
    QelArray* GetEmpty();
    // The empty array that new containers' fields start with (array flags 0x0002); the caller
    // takes a reference to it.
    QelArray* GetInitialValue();

    // The plain kind's manager.
    static QelArrayManager c_manager;

    // The "MFImpl" module of the container library: makes the eight permanent empty arrays, and
    // gives up its references to them (an array still held elsewhere lives on until released).
    static HRESULT StartModule();
    static HRESULT StopModule();

private:
    void MakeShared();
    void DropShared();

    QelArray* m_pEmpty = nullptr;
    QelArray* m_pInitialValue = nullptr;
};

template <class T>
T* QelArray::Allocate(uint32_t nCapacity, uint16_t uArrayFlags)
{
    static_assert(sizeof(T) == sizeof(QelArray), "every kind shares the header's layout");
    return ::new (AllocateBlock(nCapacity)) T(nCapacity, uArrayFlags);
}

// The kinds that hold a reference to each element. Slot is the element as stored.
template <class Slot>
class QelCountedArray : public QelArray
{
public:
    QelArray* Clone(uint32_t nCount, uint32_t nElementSize, bool bCopy) override;
    QelArray* Reallocate(uint32_t nCount, uint32_t nElementSize, bool bKeep) override;
    void SetCount(uint32_t nCount) override;

protected:
    using QelArray::QelArray;
    ~QelCountedArray() override;

    Slot* Slots() { return static_cast<Slot*>(GetElements()); }
    // An empty array of this kind with the same array flags.
    QelArray* NewOfMyKind(uint32_t nCapacity);
};

class QelContainerArray final : public QelCountedArray<IXUnknown*>
{
public:
    QelArrayManager* GetManager() override;

private:
    friend class QelArray;
    using QelCountedArray::QelCountedArray;
};

class QelInterfaceArray final : public QelCountedArray<IXUnknown*>
{
public:
    QelArrayManager* GetManager() override;

private:
    friend class QelArray;
    using QelCountedArray::QelCountedArray;
};

class XString;

class QelStringArray final : public QelCountedArray<XString>
{
public:
    QelArrayManager* GetManager() override;

private:
    friend class QelArray;
    using QelCountedArray::QelCountedArray;
};

template <class Kind>
class QelKindArrayManager : public QelArrayManager
{
public:
    constexpr QelKindArrayManager() = default;

    QelArray* NewArray(uint32_t nCapacity, uint32_t, uint16_t uArrayFlags) override
    {
        return QelArray::Allocate<Kind>(nCapacity, uArrayFlags);
    }
};

class QelContainerArrayManager final : public QelKindArrayManager<QelContainerArray>
{
public:
    static QelContainerArrayManager c_manager;
};

class QelInterfaceArrayManager final : public QelKindArrayManager<QelInterfaceArray>
{
public:
    static QelInterfaceArrayManager c_manager;
};

class QelStringArrayManager final : public QelKindArrayManager<QelStringArray>
{
public:
    static QelStringArrayManager c_manager;
};
