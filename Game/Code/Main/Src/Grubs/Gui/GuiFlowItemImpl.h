#pragma once
// A page of styled text: localised text with markup that chooses page, paragraph and font styles
// ("{Page}", "{Page NAME}", "{Para}", "{Para NAME}", "{font NAME}"), embeds items of the GUI file
// in the running text ("{item NAME}") and puts items in the corners ("{icon tl NAME}", tl, tr, bl
// or br), around which the text flows. Setting a text parses, measures and lays it out
// (GuiFlowLayout.h) and shows page 0; screens turn pages by index. The embedded items of the shown
// page and the corner items are the list's children.
//
// Outside text (player names, chat, lobby and crew texts) must go through StripTags before it is
// shown here: "{item NAME}" builds items of the GUI file.
//
// A text that cannot be laid out shows "!"; when even that fails the view stays empty (no pages;
// the corner items are still added).
//
// Type tree: FlowItemImpl, ListItemImpl, BaseItemImpl, ObjectImpl.

#include "Grubs/Gui/GuiFlowLayout.h"
#include "Grubs/Gui/GuiListItemImpl.h"
#include "Grubs/Gui/GuiText.h"

#include "XBase/XString.h"

#include <cstdarg>
#include <cstdint>
#include <memory>

namespace Gui {

class FlowItemImpl : public ListItemImpl
{
public:
    static constexpr uint32_t g_TypeId = Hash::Of("FlowItemImpl");
    // Bytes SetTextF formats into.
    static constexpr size_t kFormatSize = 128;

    FlowItemImpl() = default;
    // The list block, then a text id (u32) whose localised text is set.
    explicit FlowItemImpl(DataCursor& Cursor);
    ~FlowItemImpl() override;

    static ObjectImpl* Factory(DataCursor& Cursor);

    bool IsKindOf(uint32_t TypeId) const override;
    void GetTypeId(uint32_t& TypeId) const override;
    // Makes the shown page's text instances, one per font used on it.
    void Load() override;
    // Hidden, unloads and answers Order. Otherwise places the page's text instances at Order,
    // Order + 1 ..., puts the embedded items at their places and draws the children.
    int32_t Draw(int32_t Order, const ChildLayout& Transform) override;
    void Unload() override;

    // Parses, lays out and shows page 0 of the text. Outside text goes through StripTags first.
    void SetText(const Text& NewText);
    // Formats into 128 bytes; a longer result is reported ("(Size >= 0) && (Size < sizeof(Buff))")
    // and cut.
    void SetTextF(const char* pszFormat, ...) QEL_PRINTF_FORMAT(2, 3);
    Text GetText() const { return m_Source; }
    // Shows the page; nothing for the page shown. An index outside the pages removes the embedded
    // items and keeps the page text.
    void SetPage(int32_t Index);
    int32_t GetPage() const { return m_PageIndex; }
    int32_t GetPageCount() const { return m_pView ? static_cast<int32_t>(m_pView->Pages.size()) : 0; }
    // Search states of the last layout (the benchmark's figure).
    uint32_t GetLastStateCount() const { return m_LastStates; }
    const FlowBook* GetBook() const { return m_pBook.get(); }
    const FlowView* GetView() const { return m_pView.get(); }

    // Removes the markup tags from the text; false when it is or becomes empty. A tag without its
    // "}" stays, and shows as a word.
    static bool StripTags(XString& Text);

private:
    // Builds the book and view of the text; false when no layout was found.
    bool Build(const Text& NewText);
    void Free();
    const FlowPage* CurrentPage() const;
    void AddCorners();

    Text m_Source;
    std::unique_ptr<FlowBook> m_pBook;
    std::unique_ptr<FlowView> m_pView;
    int32_t m_PageIndex = -1;
    int32_t m_CurrentPage = -1;
    bool m_bLoaded = false;
    uint32_t m_LastStates = 0;
};

// What SetTextF formats for a flow item: into 128 bytes, a longer result reported
// ("(Size >= 0) && (Size < sizeof(Buff))") and cut.
void FormatItemText(const FlowItemImpl* Flow, Text& Out, const char* pszFormat, va_list Args) QEL_PRINTF_FORMAT(3, 0);

}  // namespace Gui

#include "Grubs/Gui/GuiItemRefs.h"

namespace Gui {

template <class T>
void Ref<T>::SetPage(int32_t Index) const
{
    if (T* Flow = Get()) Flow->SetPage(Index);
}

}  // namespace Gui
