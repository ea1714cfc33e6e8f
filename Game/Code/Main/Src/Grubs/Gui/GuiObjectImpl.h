#pragma once
// The root of every GUI object (items and events): an intrusive count, a type test by numeric
// type id, and one way to end an object's life. Code outside the library holds GUI objects
// through Gui::Ref handles and converts between classes only through checked casts.
//
// Type ids are the Gui::Hash of the unqualified class name, compile-time constants. A class
// answers IsKindOf for its own id and the ids of its bases in the GUI's type tree (which need not
// follow the C++ bases: an item is no TreeItemImpl).
//
// Counts are a plain int32_t: main thread only. An object starts at 0; the first handle that
// receives it takes the first reference, and the release that brings it back to 0 calls Destroy.

#include "Grubs/Gui/GuiHash.h"

#include "XBase/StandardWrappers.h"

#include <cstdint>
#include <type_traits>
#include <utility>

class XImage;

namespace Gui {

class BaseEventImpl;
class BaseItemImpl;
class TestItemImpl;
class Text;
struct Colour;
struct NavEntry;
struct Vector2;
enum NavLink : int32_t;

// An item's event handler: true when it dealt with the event.
using ItemHandler = bool (*)(BaseItemImpl* Item, BaseEventImpl* Event);

template <class T>
class Ref;
// What a test menu entry runs when it is chosen.
using TestAction = void (*)(const Ref<TestItemImpl>& Entry);

// The names of the text alignments, stored beside the type ids for the text items.
inline constexpr uint32_t g_LeftAlignId = Hash::Of("Left");
inline constexpr uint32_t g_RightAlignId = Hash::Of("Right");
inline constexpr uint32_t g_CentreAlignId = Hash::Of("Centre");

class ObjectImpl
{
public:
    static constexpr uint32_t g_TypeId = Hash::Of("ObjectImpl");

    ObjectImpl() = default;
    ObjectImpl(const ObjectImpl&) = delete;
    ObjectImpl& operator=(const ObjectImpl&) = delete;
    // Reports an object destroyed with references outstanding ("m_Refs == 0").
    virtual ~ObjectImpl();

    virtual bool IsKindOf(uint32_t TypeId) const;
    virtual void GetTypeId(uint32_t& TypeId) const;
    // Ends the object when its last reference goes: deletes it. Events, which live on their
    // sender's stack, override it with nothing.
    virtual void Destroy();

    int32_t GetRefs() const { return m_Refs; }

    // Both do nothing for null.
    static void AddRef(ObjectImpl* pObject);
    static void Release(ObjectImpl* pObject);

    // The test behind every checked cast and typed assignment: true for null and for an object
    // of the class; otherwise reports "(Item == 0) || Item->IsKindOf(type::g_TypeId)".
    static bool CheckKind(const ObjectImpl* Item, uint32_t TypeId);

private:
    int32_t m_Refs = 0;
};

// A counted handle: one pointer to the object's own address, null when empty. T only selects
// the type id that the checked operations test. Where the Part's checked operations carry on
// with an object of another class, these report and leave the handle empty (a checked cast
// answers null), so no object is ever used as a class it is not.
template <class T>
class Ref
{
public:
    Ref() = default;
    // Checked.
    explicit Ref(ObjectImpl* pObject) { Assign(pObject); }
    Ref(const Ref& other) : m_pObject(other.m_pObject) { ObjectImpl::AddRef(m_pObject); }
    Ref(Ref&& other) noexcept : m_pObject(std::exchange(other.m_pObject, nullptr)) {}
    // Checked copy and hand-over from a handle of another class.
    template <class U>
    Ref(const Ref<U>& other)
    {
        CopyFrom(other);
    }
    template <class U>
    Ref(Ref<U>&& other)
    {
        Assign(std::move(other));
    }
    ~Ref() { ObjectImpl::Release(m_pObject); }

    Ref& operator=(const Ref& other)
    {
        Store(other.m_pObject);
        return *this;
    }
    Ref& operator=(Ref&& other) noexcept
    {
        if (this != &other) {
            ObjectImpl* pOld = std::exchange(m_pObject, std::exchange(other.m_pObject, nullptr));
            ObjectImpl::Release(pOld);
        }
        return *this;
    }

    // Takes a reference to the object (checked unless T is ObjectImpl), then releases the one
    // held before: assigning the object already held keeps it alive. A factory's fresh object
    // (count 0) gets its first reference here.
    void Assign(ObjectImpl* pObject)
    {
        if (!IsAccepted(pObject)) {
            Release();
            return;
        }
        Store(pObject);
    }
    // As Assign, with the object of another handle.
    template <class U>
    void CopyFrom(const Ref<U>& other)
    {
        Assign(other.GetObject());
    }
    // Takes over the other handle's reference. On a failed check the handle is left empty and
    // the handed-in reference released.
    template <class U>
    void Assign(Ref<U>&& other)
    {
        ObjectImpl* pHanded = other.Detach();
        if (!IsAccepted(pHanded)) {
            Release();
            ObjectImpl::Release(pHanded);
            return;
        }
        ObjectImpl* pOld = std::exchange(m_pObject, pHanded);
        ObjectImpl::Release(pOld);
    }

    // Releases the object and empties the handle; nothing for an empty handle.
    void Release()
    {
        ObjectImpl::Release(std::exchange(m_pObject, nullptr));
    }
    // Gives up the handle's reference to the caller.
    ObjectImpl* Detach() { return std::exchange(m_pObject, nullptr); }

    // The raw pointer after the check; null for null or an object of another class.
    static T* CheckType(ObjectImpl* pObject)
    {
        return IsAccepted(pObject) ? static_cast<T*>(pObject) : nullptr;
    }

    T* Get() const { return static_cast<T*>(m_pObject); }
    T* operator->() const { return Get(); }
    ObjectImpl* GetObject() const { return m_pObject; }
    bool IsEmpty() const { return m_pObject == nullptr; }
    explicit operator bool() const { return m_pObject != nullptr; }

    // The object's own class id; 0 for an empty handle.
    uint32_t GetTypeId() const
    {
        uint32_t TypeId = 0;
        if (m_pObject) m_pObject->GetTypeId(TypeId);
        return TypeId;
    }
    // False for an empty handle.
    bool IsKindOf(uint32_t TypeId) const { return m_pObject && m_pObject->IsKindOf(TypeId); }

    // Operations on the referenced item, for handles of item classes (T is BaseItemImpl or one of
    // its C++ descendants); they are defined with the item (GuiBaseItemImpl.h). On an empty
    // handle each does nothing or answers the empty value (0, false, none, the empty text).
    uint32_t GetId() const;
    // Queue the item on the kill or the pump list once; the list holds a reference of its own.
    void QueueKill() const;
    void QueuePump() const;
    // Clears the item's handler, queues the kill and empties this handle.
    void Kill();
    void SetEnabled(bool bEnabled) const;
    bool IsShown() const;
    bool AreAnyFlags(uint32_t Mask) const;
    bool AreAllFlags(uint32_t Mask) const;
    // The item's SetSize, then the layout is redone at the next pump.
    void SetSize(float Width, float Height) const;
    uint8_t GetUserMask() const;
    void SetUserMask(uint32_t UserMask) const;
    // -1 for none.
    int32_t GetCursorIndex() const;
    void SetCursorIndex(int32_t CursorIndex) const;
    // The handler data word and the handler.
    uintptr_t GetUserData() const;
    void SetUserData(uintptr_t Data) const;
    ItemHandler GetHandler() const;
    void SetHandler(ItemHandler pfnHandler) const;
    // The item's parent, checked as a base item.
    Ref<BaseItemImpl> GetParent() const;
    Text GetPromptText() const;
    bool HasPromptText() const;
    // Shows the text as the item's prompt (sets the prompt flag).
    void SetPromptText(const Text& PromptText) const;
    // Builds the GUI file's item Id into this handle, checked for T (GuiBaseItem.h).
    void Create(uint32_t Id, ItemHandler Handler = nullptr, uintptr_t HandlerData = 0);

    // Operations on the referenced list, for handles of list classes (T is ListItemImpl or one
    // of its C++ descendants); they are defined with the lists' reference operations
    // (GuiGridItem.h). Items found come back counted, empty when there is none; the items handed
    // in stay the caller's. On an empty handle each does nothing or answers the empty value.
    Ref<BaseItemImpl> GetChildById(uint32_t Id) const;
    Ref<BaseItemImpl> GetChildAt(int32_t Index) const;
    // The first child with the id from Index on; Index moves past every child looked at.
    Ref<BaseItemImpl> FindNextById(uint32_t Id, int32_t& Index) const;
    Ref<BaseItemImpl> FindPath(const char* pszPath) const;
    // The path formatted into 256 characters; a longer one or a format error is reported
    // ("(Size >= 0) && (Size < sizeof(Buff))") and finds nothing.
    Ref<BaseItemImpl> FindPathF(const char* pszFormat, ...) const QEL_PRINTF_FORMAT(2, 3);
    // The offset of a child's layout record, found by item (which must be a child) or index.
    Vector2 GetChildLayout(const Ref<BaseItemImpl>& Item) const;
    Vector2 GetChildPositionAt(int32_t Index) const;
    // Set a child's offset or rotation; the layout is redone at the next pump either way.
    void SetChildPosition(const Ref<BaseItemImpl>& Item, Vector2 Position) const;
    void SetChildPositionAt(int32_t Index, Vector2 Position) const;
    void SetChildRotation(const Ref<BaseItemImpl>& Item, float Degrees) const;
    void SetChildRotationAt(int32_t Index, float Degrees) const;
    // Selects the child for the user; nothing when the item is no child.
    void SelectChild(int32_t UserIndex, const Ref<BaseItemImpl>& Item) const;
    void SetUserIndex(int32_t UserIndex, int32_t Index) const;
    void AddChild(const Ref<BaseItemImpl>& Item) const;
    void AddChildFirst(const Ref<BaseItemImpl>& Item) const;
    void InsertChild(int32_t Index, const Ref<BaseItemImpl>& Item) const;
    // Each finds the child by item or id and does nothing when there is none; by index the
    // list's index check reports.
    void RemoveChild(const Ref<BaseItemImpl>& Item) const;
    void RemoveById(uint32_t Id) const;
    void RemoveAt(int32_t Index) const;
    void ReplaceChild(const Ref<BaseItemImpl>& Old, const Ref<BaseItemImpl>& New) const;
    void ReplaceById(uint32_t Id, const Ref<BaseItemImpl>& New) const;
    void ReplaceAt(int32_t Index, const Ref<BaseItemImpl>& New) const;
    void MoveToFirst(const Ref<BaseItemImpl>& Item) const;
    void MoveToFirstById(uint32_t Id) const;
    void MoveToLast(const Ref<BaseItemImpl>& Item) const;
    void MoveToLastById(uint32_t Id) const;
    void RemoveAll() const;
    // Builds the GUI file's item Id into Out and adds it; nothing is added when none was built.
    void CreateChild(Ref<BaseItemImpl>& Out, uint32_t Id, ItemHandler Handler = nullptr, uintptr_t HandlerData = 0) const;

    // Operations on the referenced form's navigation map, for handles of form classes; defined
    // with the form (GuiFormItemImpl.h).
    void SetLink(NavLink Link, uint32_t ItemId, uint32_t TargetId) const;
    // 0 when the item has no entry.
    uint32_t GetLink(NavLink Link, uint32_t ItemId) const;
    const NavEntry* FindNavEntry(uint32_t ItemId) const;
    // The first item's right link becomes the second, the second's left link the first; LinkUpDown
    // likewise with down and up.
    void LinkLeftRight(uint32_t FirstId, uint32_t SecondId) const;
    void LinkUpDown(uint32_t FirstId, uint32_t SecondId) const;

    // Operations on the referenced text or flow item (T is TextItemImpl, FlowItemImpl or one of
    // their C++ descendants); defined in GuiItemRefs.h, which both items' headers include. Each
    // makes the new text and hands it to the item's SetText. On an empty handle each does nothing
    // and GetText answers the empty text.
    void SetText(const Text& NewText) const;
    Text GetText() const;
    // Null gives the empty text.
    void SetTextString(const char* pszText) const;
    // Formatted as the item's class formats: a text item up to 4,095 characters, a flow item up
    // to 127; a cut text is reported ("(Size >= 0) && (Size < sizeof(Buff))").
    void SetTextF(const char* pszFormat, ...) const QEL_PRINTF_FORMAT(2, 3);
    // The localised text of the id, with each "#key#" and "%key%" replaced by its value in the
    // forms with pairs; an id no text table holds sets the empty text.
    void SetTextId(uint32_t TextId) const;
    void SetTextId(uint32_t TextId, const char* pszKey, const char* pszValue) const;
    void SetTextId(uint32_t TextId, const char* pszKey, const char* pszValue, const char* pszKey2,
                   const char* pszValue2) const;
    void SetTextIdReplace(uint32_t TextId, const char* pszKey, const char* pszValue) const;
    void SetTextIdReplace(uint32_t TextId, const char* pszKey, const char* pszValue, const char* pszKey2,
                          const char* pszValue2) const;
    // Shows the page of the referenced flow item (GuiFlowItemImpl.h).
    void SetPage(int32_t Index) const;
    // The colour of a text or icon item (GuiItemRefs.h); the default colour for an empty handle.
    void SetColour(Colour NewColour) const;
    Colour GetColour() const;

    // Operations on the referenced text item, defined with it (GuiTextItemImpl.h). Empty handles
    // answer the empty text, the default colour and size 0.
    void SetFont(const Text& FontName) const;
    Text GetFont() const;
    void SetColours(Colour NewColour, Colour Second) const;
    void SetShadowColour(Colour NewColour) const;
    Colour GetShadowColour() const;
    void StartFade(Colour From, uint32_t Milliseconds) const;
    void SetAlignLeft() const;
    void SetAlignCentre() const;
    void SetAlignRight() const;
    void SetFontSize(float Size) const;
    void SetFontSize(uint8_t Size) const;
    float GetFontSize() const;
    // The size truncated to a byte.
    void GetFontSize(uint8_t& Size) const;

    // Operations on the referenced icon item, defined with it (GuiIconItemImpl.h).
    void SetIconName(const Text& Name, uint32_t Frame) const;
    void SetIconName(const Text& Name) const;
    Text GetIconName() const;
    void SetFrame(uint32_t Frame) const;
    uint32_t GetFrame() const;
    void SetImage(const XImage* pImage) const;

    // Operations on the referenced mesh item, defined with it (GuiMeshItemImpl.h). An empty handle
    // answers as a mesh item without an instance does: the animation is done, clip index -1,
    // duration 0, no world position (E_FAIL).
    void SetMeshName(const Text& Name) const;
    Text GetMeshName() const;
    void SetAnim(const Text& Name, bool bLoop, float PlayValue) const;
    void StopAnim() const;
    bool HasPendingAnim() const;
    bool IsAnimDone() const;
    int32_t GetAnimIndex(const char* pszName) const;
    float GetAnimDuration(int32_t Index) const;
    void SetPoseClip(int32_t Index, float Time) const;
    void SetColour(float r, float g, float b, float a) const;
    void SetDepth(float Depth) const;
    void SetRotation(float x, float y, float z) const;
    void SetModelScale(float x, float y) const;
    void SetDepthScale() const;
    int32_t GetWorldPosition(float (&Position)[3]) const;
    void SetUniform(const char* pszNode, const char* pszUniform, float Value) const;

    // Operations on the referenced test menu, defined with it (GuiTestItemImpl.h). An empty
    // handle does nothing and answers an empty handle or the empty text.
    //
    // The entry at the dotted path, made on the way as needed, with the texts and the action; it
    // runs the action when chosen.
    Ref<TestItemImpl> AddTestEntry(const char* pszPath, const Text& Label, const Text& Value, TestAction pfnAction) const;
    void RemoveTestEntry(const char* pszPath) const;
    void SetTestLabel(const Text& Label) const;
    void SetTestValue(const Text& Value) const;
    Text GetTestLabel() const;
    Text GetTestValue() const;
    void SetTestAction(TestAction pfnAction) const;

private:
    static bool IsAccepted(ObjectImpl* pObject)
    {
        if constexpr (std::is_same_v<T, ObjectImpl>) return true;
        else return ObjectImpl::CheckKind(pObject, T::g_TypeId);
    }

    void Store(ObjectImpl* pObject)
    {
        ObjectImpl::AddRef(pObject);
        ObjectImpl* pOld = std::exchange(m_pObject, pObject);
        ObjectImpl::Release(pOld);
    }

    ObjectImpl* m_pObject = nullptr;
};

}  // namespace Gui
