#pragma once
// The header that every engine object carries behind its interface's virtual table pointer,
// and the policies that decide where an object lives and what its last Release does.

#include <atomic>
#include <cstdint>

class QelObjectBase;

// Frees an object's dynamic-field record. Installed by the dynamic-field manager while it exists.
using QelDxFieldReleaser = void (*)(QelObjectBase& object);

class QelObjectBase
{
public:
    // Count and class index 0, no dynamic-field record, flag byte 2, unlinked.
    void Init();
    // As Init, stamping the index of the object's class (objects that keep a class index).
    void InitWithValue(uint16_t uClassIndex);

    // Hands a dynamic-field record, when the object has one, back to the dynamic-field manager.
    void ReleaseDxFields();

    uint16_t GetClassIndex() const { return m_nClassIndex; }
    // Classes whose index moves restamp their live objects.
    void SetClassIndex(uint16_t uClassIndex) { m_nClassIndex = uClassIndex; }

    // Bits 0-23 of the dynamic-field word: the object's record, 0 = none.
    uint32_t GetDxFieldIndex() const { return m_uDxField & kDxIndexMask; }
    void SetDxFieldIndex(uint32_t uIndex);
    // Bits 24-31 of the dynamic-field word: the object's flag byte.
    uint8_t GetObjectFlags() const { return static_cast<uint8_t>(m_uDxField >> 24); }
    void SetObjectFlags(uint8_t uFlags);

    // A class's list of live objects runs through these headers; the class record owns the head.
    // Linking puts the object at the front; unlinking joins its neighbours and clears its links.
    void LinkLive(QelObjectBase*& pHead);
    void UnlinkLive(QelObjectBase*& pHead);
    QelObjectBase* GetNextLive() const { return m_pNext; }
    QelObjectBase* GetPrevLive() const { return m_pPrev; }

    // Returns the previous releaser; null uninstalls it.
    static QelDxFieldReleaser SetDxFieldReleaser(QelDxFieldReleaser pfn);

protected:
    QelObjectBase() { Init(); }
    ~QelObjectBase() { ReleaseDxFields(); }
    // A copy is a new object: it starts with its own fresh header.
    QelObjectBase(const QelObjectBase&) { Init(); }
    QelObjectBase& operator=(const QelObjectBase&) { return *this; }

    static constexpr uint32_t kDxIndexMask = 0x00FFFFFF;

    std::atomic<uint16_t> m_nRefCnt;
    uint16_t m_nClassIndex;
    uint32_t m_uDxField;
    QelObjectBase* m_pNext;
    QelObjectBase* m_pPrev;
};

// What a QelObject does with its count.
enum class QelLastRelease
{
    kDelete,     // final-release step, then the object deletes itself
    kKeep,       // nothing: the object stays
    kHookOnly,   // final-release step (the last-release hook); the object is not deleted
    kUncounted,  // no count: AddRef and Release answer 1
};

namespace QEL {

// Tasks, entities, managers, services and most engine objects.
struct OnHeap : QelObjectBase
{
    static constexpr QelLastRelease kLastRelease = QelLastRelease::kDelete;
};

// Objects that keep their class index and sit in their class's live list (data containers).
// The class's constructor stamps the index (InitWithValue) and links the object; its
// final-release step unlinks it.
struct OnHeapWithID : QelObjectBase
{
    static constexpr QelLastRelease kLastRelease = QelLastRelease::kDelete;
};

// Objects whose owner frees them otherwise (log streams, class observers).
struct OnHeapNoDestroy : QelObjectBase
{
    static constexpr QelLastRelease kLastRelease = QelLastRelease::kKeep;
};

// Counted objects that live inside another object or on the stack.
struct OnStack : QelObjectBase
{
    static constexpr QelLastRelease kLastRelease = QelLastRelease::kHookOnly;
};

// Static objects that are never counted (the application, the static null stream).
struct OnStackNoRefCnt : QelObjectBase
{
    static constexpr QelLastRelease kLastRelease = QelLastRelease::kUncounted;
};

}  // namespace QEL
