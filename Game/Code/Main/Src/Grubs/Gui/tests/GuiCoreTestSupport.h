#pragma once
// What the list, form and core tests share: item records of the list classes written with the
// GUI file writer, a probe item that logs its draws and unloads, an event log, and a fixture
// with the core started on a root grid the size of the screen, driven a frame at a time in the
// pump's order.

#include "Grubs/Gui/tests/GuiItemTestSupport.h"

#include "Grubs/Gui/GuiCoreImpl.h"
#include "Grubs/Gui/GuiDataFileWriter.h"
#include "Grubs/Gui/GuiDataLibImpl.h"
#include "Grubs/Gui/GuiEvents.h"
#include "Grubs/Gui/GuiFormItemImpl.h"
#include "Grubs/Gui/GuiGridItemImpl.h"
#include "Grubs/Gui/GuiListItemImpl.h"
#include "Grubs/Gui/GuiScreenImpl.h"
#include "Grubs/Gui/GuiTypeLibImpl.h"

#include <gtest/gtest.h>

#include <bit>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace GuiTest {

constexpr uint32_t kShownActive = Gui::kBaseFlag_Shown | Gui::kBaseFlag_Active;
constexpr uint32_t kFocusable = kShownActive | Gui::kBaseFlag_Focusable;

// The base record's 22 bytes: no cursor, no prompt.
inline Gui::DataFileWriter::Record& WriteBase(Gui::DataFileWriter::Record& record, uint32_t Id, uint32_t Flags,
                                              float Width = 10.0f, float Height = 10.0f, uint8_t UserMask = 255)
{
    return record.U32(Id).U32(Flags).Byte(UserMask).Byte(255).Float(Width).Float(Height).U32(Gui::Hash::kSeed);
}

// A child block's type and handler ids (no handler).
inline Gui::DataFileWriter::Record& WriteChildIds(Gui::DataFileWriter::Record& record, uint32_t TypeId,
                                                  uint32_t HandlerId = Gui::Hash::kSeed)
{
    return record.U32(TypeId).U32(HandlerId);
}

// A base item's whole child block.
inline Gui::DataFileWriter::Record& WriteLeafChild(Gui::DataFileWriter::Record& record, uint32_t Id, uint32_t Flags = kFocusable)
{
    return WriteBase(WriteChildIds(record, Gui::BaseItemImpl::g_TypeId), Id, Flags);
}

inline bool LoadGuiFile(const Gui::DataFileWriter& writer)
{
    const std::string file = writer.Write();
    return Gui::DataLibImpl::Parse(reinterpret_cast<const uint8_t*>(file.data()), file.size());
}

inline void RegisterListFactories()
{
    Gui::TypeLibImpl::Add(Gui::BaseItemImpl::g_TypeId, &Gui::BaseItemImpl::Factory);
    Gui::TypeLibImpl::Add(Gui::ListItemImpl::g_TypeId, &Gui::ListItemImpl::Factory);
    Gui::TypeLibImpl::Add(Gui::GridItemImpl::g_TypeId, &Gui::GridItemImpl::Factory);
    Gui::TypeLibImpl::Add(Gui::FormItemImpl::g_TypeId, &Gui::FormItemImpl::Factory);
}

// A base item built in code.
inline Gui::Ref<Gui::BaseItemImpl> MakeItem(uint32_t Flags = kFocusable, float Width = 10.0f, float Height = 10.0f)
{
    Gui::Ref<Gui::BaseItemImpl> item(new Gui::BaseItemImpl);
    item->SetFlags(Flags, 0);
    item->SetSize(Width, Height);
    return item;
}

// An item of the class with an id, built from a record of its base fields and, for the list
// classes, no children, layouts or navigation entries (items built in code have id 0).
template <class Item>
Gui::Ref<Item> MakeNamed(const char* pszName, uint32_t Flags, float Width = 10.0f, float Height = 10.0f, uint8_t UserMask = 255)
{
    Gui::DataFileWriter writer(std::endian::native);
    Gui::DataFileWriter::Record& record = WriteBase(writer.AddRecord(1), Gui::Hash::Of(pszName), Flags, Width, Height, UserMask);
    if constexpr (std::is_base_of_v<Gui::ListItemImpl, Item>) record.U32(0).U32(0);
    if constexpr (std::is_base_of_v<Gui::FormItemImpl, Item>) record.U32(0);
    const std::string& bytes = record.GetContent();
    Gui::DataCursor cursor{reinterpret_cast<const uint8_t*>(bytes.data()), static_cast<uint32_t>(bytes.size()), false};
    return Gui::Ref<Item>(new Item(cursor));
}

// A base item that logs every draw (its order) and unload, and takes one draw slot.
class ProbeItem : public Gui::BaseItemImpl
{
public:
    explicit ProbeItem(std::vector<std::string>& log, std::string name) : m_log(log), m_name(std::move(name))
    {
        SetFlags(Gui::kBaseFlag_Shown, 0);
    }

    int32_t Draw(int32_t Order, const Gui::ChildLayout& Transform) override
    {
        Gui::BaseItemImpl::Draw(Order, Transform);
        m_log.push_back(m_name + " draw " + std::to_string(Order));
        m_transform = Transform;
        return Order + 1;
    }
    void Unload() override { m_log.push_back(m_name + " unload"); }

    const Gui::ChildLayout& LastTransform() const { return m_transform; }

private:
    std::vector<std::string>& m_log;
    std::string m_name;
    Gui::ChildLayout m_transform;
};

}  // namespace GuiTest
