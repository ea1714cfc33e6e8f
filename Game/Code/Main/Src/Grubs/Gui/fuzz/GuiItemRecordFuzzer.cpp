// Item records of any bytes, built into items as the shipped "data:/FrontEnd.gui" would have
// them built. The first byte picks a registered item class (its low seven bits) and the file's
// byte order (its top bit); the remaining bytes are the record's content after its type and
// handler ids, in a one-record file written by the GUI file writer. The item is created, shown,
// sized and drawn at the headless screen, and no read of its factory leaves the record.

#include "Grubs/Gui/GuiBaseItem.h"
#include "Grubs/Gui/GuiBaseItemImpl.h"
#include "Grubs/Gui/GuiChatImpl.h"
#include "Grubs/Gui/GuiData.h"
#include "Grubs/Gui/GuiDataFileWriter.h"
#include "Grubs/Gui/GuiDataLibImpl.h"
#include "Grubs/Gui/GuiScreenImpl.h"
#include "Grubs/Gui/GuiTextLibImpl.h"
#include "Grubs/Gui/GuiTextTableWriter.h"
#include "Grubs/Gui/GuiTypeLibImpl.h"

#include "XBase/fuzz/FuzzSupport.h"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <string>

namespace {

const uint32_t kGuiFuzzItemId = Gui::Hash::Of("FuzzedItem");

// The factory, checked: whatever it reads stays inside the record it was given.
template <Gui::TypeLibImpl::Factory pfnFactory>
Gui::ObjectImpl* GuiFuzzChecked(Gui::DataCursor& Cursor)
{
    const uint8_t* pStart = Cursor.m_Data;
    const uint8_t* pEnd = Cursor.m_Data + Cursor.m_Size;
    Gui::ObjectImpl* pObject = pfnFactory(Cursor);
    QelFuzzRequire(pStart <= Cursor.m_Data && Cursor.m_Data + Cursor.m_Size == pEnd, "no read leaves the record");
    return pObject;
}

struct GuiFuzzClass
{
    uint32_t TypeId;
    Gui::TypeLibImpl::Factory pfnFactory;
};

// Every item class with a factory; the item classes add theirs here.
const GuiFuzzClass kGuiFuzzClasses[] = {
    {Gui::BaseItemImpl::g_TypeId, &GuiFuzzChecked<&Gui::BaseItemImpl::Factory>},
};
constexpr size_t kGuiFuzzClassCount = sizeof(kGuiFuzzClasses) / sizeof(kGuiFuzzClasses[0]);

std::string GuiFuzzSeed(uint8_t uSelector, const Gui::DataFileWriter::Record& content)
{
    return std::string(1, static_cast<char>(uSelector)) + content.GetContent();
}

void GuiFuzzWriteBaseSeeds()
{
    for (const std::endian order : {std::endian::little, std::endian::big}) {
        Gui::DataFileWriter writer(order);
        const uint8_t uOrderBit = order == std::endian::big ? 0x80 : 0x00;
        const char* pszOrder = order == std::endian::big ? "big" : "little";
        const Gui::DataFileWriter::Record& shown =
            writer.AddRecord(1).U32(kGuiFuzzItemId).U32(0x33).Byte(255).Byte(3).Float(200.0f).Float(100.0f).TextId("Gui.Prompt");
        QelFuzzWriteSeed(std::string("base-") + pszOrder, GuiFuzzSeed(uOrderBit, shown));
        const Gui::DataFileWriter::Record& odd =
            writer.AddRecord(2).U32(0).U32(0xFFFFFFFF).Byte(0).Byte(255).Float(-1.0f).Float(1e30f).U32(5381).U32(7);
        QelFuzzWriteSeed(std::string("base-odd-") + pszOrder, GuiFuzzSeed(uOrderBit, odd));
    }
    Gui::DataFileWriter writer;
    QelFuzzWriteSeed("base-short", GuiFuzzSeed(0, writer.AddRecord(3).U32(kGuiFuzzItemId).U32(0x3)));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    QelFuzzSilenceChecks();
    GuiFuzzWriteBaseSeeds();
    Gui::TypeLibImpl::Clear();
    for (const GuiFuzzClass& entry : kGuiFuzzClasses) Gui::TypeLibImpl::Add(entry.TypeId, entry.pfnFactory);
    Gui::TextTableWriter texts;
    texts.Add("Gui.Prompt", "Press to play");
    const std::string table = texts.Write();
    Gui::TextLibImpl::Init();
    Gui::TextLibImpl::ParseMain(0, reinterpret_cast<const uint8_t*>(table.data()), table.size());
    Gui::ScreenImpl::Init({1024.0f, 576.0f}, {512.0f, 288.0f});
    Gui::ChatImpl::Init();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    if (nSize == 0) return 0;
    const GuiFuzzClass& entry = kGuiFuzzClasses[(pData[0] & 0x7F) % kGuiFuzzClassCount];
    Gui::DataFileWriter writer((pData[0] & 0x80) ? std::endian::big : std::endian::little);
    writer.AddItem(kGuiFuzzItemId, entry.TypeId).Bytes(pData + 1, nSize - 1);
    const std::string file = writer.Write();

    Gui::DataLibImpl::Init();
    QelFuzzRequire(Gui::DataLibImpl::Parse(reinterpret_cast<const uint8_t*>(file.data()), file.size()), "a written file loads");
    {
        Gui::Ref<Gui::BaseItemImpl> item;
        Gui::BaseItem::Create(nullptr, item, kGuiFuzzItemId);
        QelFuzzRequire(!item.IsEmpty(), "a registered class builds its item");
        item->SetFlags(Gui::kBaseFlag_Shown | Gui::kBaseFlag_Active, 0);
        Gui::Vector2 size;
        item->GetSize(size);
        item->Draw(0, Gui::ChildLayout::Identity());
        Gui::ScreenImpl::HitTest({0.0f, 0.0f});
        Gui::ScreenImpl::RecycleHitRegions();
    }
    Gui::DataLibImpl::Done();
    return 0;
}
