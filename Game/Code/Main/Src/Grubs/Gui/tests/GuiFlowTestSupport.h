#pragma once
// A GUI file for the flow tests and the flow fuzzer: the standard styles (paragraph spacing 3,
// font "Font" at size 10, spaces 2, 5 and 10), named styles and items to embed.
//
//   TopPage  page, vertical alignment 1 (top)     Left   paragraph, alignment 4
//   Fill     page, vertical alignment 3           Just   paragraph, alignment 12
//   Big      font "Big", size 20                  Button a base item 20 x 10
//   Badge    a base item 50 x 40

#include "Grubs/Gui/GuiBaseItemImpl.h"
#include "Grubs/Gui/GuiDataFileWriter.h"
#include "Grubs/Gui/GuiDataLibImpl.h"
#include "Grubs/Gui/GuiTypeLibImpl.h"

#include <bit>
#include <cstring>
#include <string>

namespace GuiTest {

inline void WriteFlowPage(Gui::DataFileWriter& Writer, const char* pszName, uint32_t Alignment, uint8_t Spacing)
{
    Writer.AddRecord(Gui::Hash::Of(pszName)).U32(0).U32(Alignment).Byte(Spacing);
}

inline void WriteFlowPara(Gui::DataFileWriter& Writer, const char* pszName, uint32_t Alignment, uint8_t Spacing)
{
    Writer.AddRecord(Gui::Hash::Of(pszName)).U32(0).U32(Alignment).Byte(Spacing).Byte(0);
}

inline void WriteFlowFont(Gui::DataFileWriter& Writer, const char* pszName, const char* pszFont, float Size)
{
    Writer.AddRecord(Gui::Hash::Of(pszName))
        .U32(0)
        .U32(static_cast<uint32_t>(std::strlen(pszFont)))
        .Bytes(pszFont, std::strlen(pszFont))
        .Float(Size)
        .Colour(255, 200, 100, 50)
        .Byte(2)
        .Byte(5)
        .Byte(10);
}

inline void WriteFlowItem(Gui::DataFileWriter& Writer, const char* pszName, float Width, float Height)
{
    Writer.AddItem(Gui::Hash::Of(pszName), Gui::BaseItemImpl::g_TypeId)
        .U32(Gui::Hash::Of(pszName))
        .U32(Gui::kBaseFlag_Shown)
        .Byte(255)
        .Byte(255)
        .Float(Width)
        .Float(Height)
        .U32(Gui::Hash::kSeed);
}

// Loads the flow styles and items as the GUI file and registers the base item's factory.
inline bool LoadFlowGuiFile(std::endian Order = std::endian::native, bool bStandardStyles = true)
{
    Gui::DataFileWriter Writer(Order);
    if (bStandardStyles) {
        WriteFlowPage(Writer, "StdPage", 0xffffffff, 3);
        WriteFlowPara(Writer, "StdPara", 0xffffffff, 0);
        WriteFlowFont(Writer, "StdFont", "Font", 10.0f);
    }
    WriteFlowPage(Writer, "TopPage", 1, 0);
    WriteFlowPage(Writer, "Fill", 3, 0);
    WriteFlowPara(Writer, "Left", 4, 0);
    WriteFlowPara(Writer, "Just", 12, 0);
    WriteFlowFont(Writer, "Big", "Big", 20.0f);
    WriteFlowItem(Writer, "Button", 20.0f, 10.0f);
    WriteFlowItem(Writer, "Badge", 50.0f, 40.0f);
    if (!Gui::TypeLibImpl::Find(Gui::BaseItemImpl::g_TypeId))
        Gui::TypeLibImpl::Add(Gui::BaseItemImpl::g_TypeId, &Gui::BaseItemImpl::Factory);
    const std::string File = Writer.Write();
    return Gui::DataLibImpl::Parse(reinterpret_cast<const uint8_t*>(File.data()), File.size());
}

}  // namespace GuiTest
