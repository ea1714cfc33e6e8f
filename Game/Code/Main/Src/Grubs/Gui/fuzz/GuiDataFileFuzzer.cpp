// Front-end GUI files of any bytes, handed to the data library's parse as a replaced
// "data:/FrontEnd.gui" would be. An accepted file has every record of its table opened and read
// to its end, once in 4-byte values and once byte by byte, then once more past the end; every
// read stays inside the loaded body.

#include "Grubs/Gui/GuiDataFileWriter.h"
#include "Grubs/Gui/GuiDataLibImpl.h"

#include "XBase/fuzz/FuzzSupport.h"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace {

std::string GuiDataFuzzSeed(std::endian order, uint8_t flag)
{
    Gui::DataFileWriter writer(order);
    writer.SetFlag(flag);
    writer.AddRecord(Gui::Hash::Of("Empty"));
    writer.AddItem(Gui::Hash::Of("MainMenu"), Gui::Hash::Of("ListItemImpl"))
        .Float(0.5f)
        .I32(-3)
        .U16(7)
        .Colour(0xFF, 0x10, 0x20, 0x30)
        .TextId("Gui.Play")
        .Bytes("Frame", 5);
    writer.AddRecord(Gui::Hash::Of("Odd")).Byte(1).Byte(2).Byte(3);
    return writer.Write();
}

bool GuiDataInside(std::span<const uint8_t> body, const uint8_t* p, uint32_t nSize)
{
    return p >= body.data() && p <= body.data() + body.size() && nSize <= static_cast<size_t>(body.data() + body.size() - p);
}

void GuiDataReadRecord(uint32_t uId, uint32_t nStep)
{
    const std::span<const uint8_t> body = Gui::DataLibImpl::GetBody();
    Gui::DataCursor cursor;
    QelFuzzRequire(Gui::DataLibImpl::Open(cursor, uId), "every id of the table opens");
    QelFuzzRequire(GuiDataInside(body, cursor.m_Data, cursor.m_Size), "a record lies inside the body");
    uint8_t bytes[4];
    while (cursor.m_Size >= nStep) {
        if (nStep == 4) cursor.Read(4, bytes);
        else cursor.ReadBytes(1, bytes);
        QelFuzzRequire(GuiDataInside(body, cursor.m_Data, cursor.m_Size), "reads stay inside the body");
    }
    cursor.Read(4, bytes);  // past the record's end: reported, nothing read
    QelFuzzRequire(cursor.m_Size == 0 && GuiDataInside(body, cursor.m_Data, 0), "a read past the record stays put");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    QelFuzzSilenceChecks();
    QelFuzzWriteSeed("native", GuiDataFuzzSeed(std::endian::little, 0));
    QelFuzzWriteSeed("swapped", GuiDataFuzzSeed(std::endian::big, 1));
    QelFuzzWriteSeed("empty", Gui::DataFileWriter().Write());
    Gui::DataFileWriter zero(std::endian::big);
    zero.AddRecord(Gui::Hash::Of("Zero"));
    QelFuzzWriteSeed("zero-length", zero.Write());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    Gui::DataLibImpl::Init();
    if (Gui::DataLibImpl::Parse(pData, nSize)) {
        for (uint32_t i = 0; i < Gui::DataLibImpl::GetRecordCount(); ++i) {
            GuiDataReadRecord(Gui::DataLibImpl::GetRecordId(i), 4);
            GuiDataReadRecord(Gui::DataLibImpl::GetRecordId(i), 1);
        }
    } else {
        QelFuzzRequire(!Gui::DataLibImpl::HasBody(), "a refused file leaves no body");
    }
    Gui::DataLibImpl::Done();
    return 0;
}
