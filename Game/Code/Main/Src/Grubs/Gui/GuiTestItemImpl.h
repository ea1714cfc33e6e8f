#pragma once
// The developers' test menu: a tree of entries built in code, each a small bar with a label on
// its left, a value on its right and an optional action, navigated with the GUI users' channels.
// Entries are named by dotted paths ("Render.Wireframe"), made on first use; an entry with
// entries below it is a sub-menu that opens and closes. The GUI's start-up makes the root menu
// "GuiTest", a hidden horizontal bar beside "GuiMain". No factory: never read from a file.
//
// Type tree: TestItemImpl, ListItemImpl, BaseItemImpl, ObjectImpl.
//
// The entries are the list's children; since opening a menu moves the selected entry to the end
// of the list (so it draws over its neighbours), layout goes by each entry's ordinal (1 to 63,
// its place in the menu), never by index. A shown entry invalidates the layout as it draws, so
// the layout runs every frame while the menu shows: that drives a column's opening swing.

#include "Grubs/Gui/GuiListItemImpl.h"
#include "Grubs/Gui/GuiText.h"

#include "app/IXResourceManagers.h"

#include "XBase/QelPtr.h"

#include <cstdint>

namespace Gui {

// The test item's own bits of the flags word.
inline constexpr uint32_t kTestFlag_Open = 0x40;                           // the menu's entries show
inline constexpr uint32_t kTestFlag_Bar = kBaseFlag_StackVertical;         // keeps its width, sits against its parent's edge
inline constexpr uint32_t kTestFlag_Horizontal = kBaseFlag_StackHorizontal;  // the entries form a row

class TestItemImpl : public ListItemImpl
{
public:
    static constexpr uint32_t g_TypeId = Hash::Of("TestItemImpl");
    static constexpr float kRowHeight = 19.0f;
    static constexpr float kTextSize = 15.0f;
    // Layout slots by ordinal; slot 0 is never filled.
    static constexpr int32_t kMaxOrdinals = 64;
    static constexpr float kSwingStep = 0.17453294f;
    static constexpr float kSwingDecay = 0.975f;

    // Active and focusable; the handler data word is the item itself.
    TestItemImpl();
    ~TestItemImpl() override;

    bool IsKindOf(uint32_t TypeId) const override;
    void GetTypeId(uint32_t& TypeId) const override;
    // Kind 1 answers false (the kill goes on), 7 and 8 set the highlight, 16 navigates (select,
    // up, down, left, right); every other kind is consumed.
    bool HandleEvent(BaseEventImpl* Event) override;
    // (label + value width) x 15 + 20 by 19 (a bar keeps its width and centres itself on its
    // parent's height); an open menu lays its entries out by ordinal. A hidden item makes no
    // instances to be measured: it measures 20, as headless.
    void GetSize(Vector2& Size) override;
    // The background ("white") and the label and value texts ("Font"), when absent. Headless
    // there are none and the texts measure 0.
    void Load() override;
    int32_t Draw(int32_t Order, const ChildLayout& Transform) override;
    void Unload() override;

    // Finds or makes the entries along the dotted path and gives the last one the texts and the
    // action. Entries made on the way keep empty texts and no action.
    static TestItemImpl* AddEntry(TestItemImpl* Menu, const char* pszPath, const Text& Label, const Text& Value,
                                  TestAction pfnAction);
    // Removes the entry at the path; the ordinals above it move down by one, so they stay unique
    // and a new entry's ordinal (the count after it is added) is free. Nothing when a segment is
    // missing.
    static void RemoveEntry(TestItemImpl* Menu, const char* pszPath);
    static void SetOpen(TestItemImpl* Item, int32_t UserIndex, bool bOpen);
    // The user's selection goes to the entry of the ordinal, which moves to the end of the list;
    // nothing when no entry has it.
    static void SelectByOrdinal(TestItemImpl* Menu, int32_t UserIndex, int32_t Ordinal);
    // The handler of entries added through a handle: runs the entry's action. Always true.
    static bool RunAction(BaseItemImpl* Item, BaseEventImpl* Event);
    // The channels every test item compares input with; the GUI's start-up sets them.
    static void SetChannels(int32_t Up, int32_t Down, int32_t Left, int32_t Right, int32_t Select, int32_t Cancel);

    void SetLabel(const Text& Label) { m_Label = Label; }
    void SetValue(const Text& Value) { m_Value = Value; }
    const Text& GetLabel() const { return m_Label; }
    const Text& GetValue() const { return m_Value; }
    void SetAction(TestAction pfnAction) { m_pfnAction = pfnAction; }
    TestAction GetAction() const { return m_pfnAction; }
    int32_t GetOrdinal() const { return m_Ordinal; }
    bool IsHighlighted() const { return m_bHighlighted; }
    float GetSwingScale() const { return m_SwingScale; }

private:
    struct Channels
    {
        int32_t Up = -1, Down = -1, Left = -1, Right = -1, Select = -1, Cancel = -1;
    };
    static Channels& GetChannels();

    // The entry of the segment's id among the children, or null.
    TestItemImpl* FindEntry(uint32_t Id) const;
    // The child that has the ordinal, or -1.
    int32_t IndexOfOrdinal(int32_t Ordinal) const;
    bool Navigate(BaseEventImpl* Event);
    void LayOutEntries();
    void ApplyTextColours();
    XColor4ub GetBackgroundColour() const;

    Text m_Label;
    Text m_Value;
    TestAction m_pfnAction = nullptr;
    QelPtr<IXTextInstance> m_pLabel;
    QelPtr<IXTextInstance> m_pValue;
    QelPtr<IXSpriteSetInstance> m_pBackground;
    bool m_bHighlighted = false;
    int32_t m_Ordinal = 0;
    float m_SwingAngle = 0.0f;
    float m_SwingScale = 1.0f;
};

// The root test menu "GuiTest"; empty before the GUI starts.
Ref<TestItemImpl> GetTestRoot();

// The test menu operations of Gui::Ref (GuiObjectImpl.h).

template <class T>
Ref<TestItemImpl> Ref<T>::AddTestEntry(const char* pszPath, const Text& Label, const Text& Value, TestAction pfnAction) const
{
    if (!m_pObject) return {};
    TestItemImpl* Entry = TestItemImpl::AddEntry(Ref<TestItemImpl>::CheckType(m_pObject), pszPath, Label, Value, pfnAction);
    if (Entry) Entry->SetHandler(&TestItemImpl::RunAction);
    return Ref<TestItemImpl>(Entry);
}

template <class T>
void Ref<T>::RemoveTestEntry(const char* pszPath) const
{
    if (m_pObject) TestItemImpl::RemoveEntry(Ref<TestItemImpl>::CheckType(m_pObject), pszPath);
}

template <class T>
void Ref<T>::SetTestLabel(const Text& Label) const
{
    if (TestItemImpl* Item = Ref<TestItemImpl>::CheckType(m_pObject)) Item->SetLabel(Label);
}

template <class T>
void Ref<T>::SetTestValue(const Text& Value) const
{
    if (TestItemImpl* Item = Ref<TestItemImpl>::CheckType(m_pObject)) Item->SetValue(Value);
}

template <class T>
Text Ref<T>::GetTestLabel() const
{
    const TestItemImpl* Item = m_pObject ? Ref<TestItemImpl>::CheckType(m_pObject) : nullptr;
    return Item ? Item->GetLabel() : Text();
}

template <class T>
Text Ref<T>::GetTestValue() const
{
    const TestItemImpl* Item = m_pObject ? Ref<TestItemImpl>::CheckType(m_pObject) : nullptr;
    return Item ? Item->GetValue() : Text();
}

template <class T>
void Ref<T>::SetTestAction(TestAction pfnAction) const
{
    if (TestItemImpl* Item = Ref<TestItemImpl>::CheckType(m_pObject)) Item->SetAction(pfnAction);
}

}  // namespace Gui
