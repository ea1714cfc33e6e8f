/*
 * Keeps one GUI file in memory and answers lookups with pointers into it. Load reads the bytes and
 * passes them to Parse, which builds a complete state aside and installs it only when every check
 * has passed. Find and Open then rely on those checks and do not test offsets or lengths again.
 * Every load, Init or Done frees the old body, so earlier cursors and entries must not be used
 * afterwards.
 */
#include "Grubs/Gui/GuiDataLibImpl.h"

#include "Grubs/Gui/GuiByteOrder.h"
#include "Grubs/Gui/GuiFileBytes.h"
#include "Grubs/Gui/GuiIdTable.h"

#include "XBase/QelAssert.h"

#include <cstring>
#include <memory>
#include <vector>

namespace {

// Header: flag, marker and body size.
constexpr size_t kGuiDataHeaderSize = 9;

struct GuiDataLibState
{
    std::unique_ptr<uint8_t[]> Body;
    uint32_t Size = 0;
    Gui::IdTable Table;
    bool bSwap = false;
    bool bFlag = false;
};

GuiDataLibState& GuiDataLib()
{
    // Built on the first call, so it does not depend on the start-up order of other statics.
    static GuiDataLibState state;
    return state;
}

}  // namespace

namespace Gui {

void DataLibImpl::Init()
{
    Done();
}

void DataLibImpl::Done()
{
    GuiDataLib() = GuiDataLibState();
}

void DataLibImpl::Load()
{
    // Cleared before reading, so a missing file does not leave the previous one in place.
    GuiDataLib() = GuiDataLibState();
    std::vector<uint8_t> bytes;
    const HRESULT Result = ReadFileBytes(kPath, bytes);
    if (!XSUCCEEDED(Result)) {
        QelAssertFailed(__FILE__, __LINE__, "XSUCCEEDED(Result)");
        return;
    }
    Parse(bytes.data(), bytes.size());
}

bool DataLibImpl::Parse(const uint8_t* pBytes, size_t nSize)
{
    GuiDataLibState& lib = GuiDataLib();
    lib = GuiDataLibState();
    GuiDataLibState parsed;
    bool bValid = pBytes && nSize >= kGuiDataHeaderSize;
    if (bValid) {
        parsed.bFlag = pBytes[0] != 0;
        // The marker comes first because the body size after it can only be read once the byte
        // order is known.
        parsed.bSwap = MarkerSaysSwap(pBytes + 1);
        const uint32_t nBody = LoadU32(pBytes + 5, parsed.bSwap);
        // The header test above keeps this subtraction from wrapping. Bytes after the body are
        // tolerated and not copied.
        bValid = nBody <= nSize - kGuiDataHeaderSize;
        if (bValid) {
            parsed.Size = nBody;
            parsed.Body = std::make_unique<uint8_t[]>(nBody ? nBody : 1);
            if (nBody) std::memcpy(parsed.Body.get(), pBytes + kGuiDataHeaderSize, nBody);
            const uint8_t* pBody = parsed.Body.get();
            const bool bSwap = parsed.bSwap;
            // Checked on the converted body, which the cursors read.
            const auto bRecordFits = [pBody, nBody, bSwap](uint32_t uOffset) {
                // Each test guards the subtraction in the next, so nothing wraps. In a body of 40
                // bytes, offset 30 leaves 10: 4 for the length and at most 6 of content.
                return uOffset <= nBody && nBody - uOffset >= 4 && nBody - uOffset - 4 >= LoadU32(pBody + uOffset, bSwap);
            };
            bValid = parsed.Table.Convert(parsed.Body.get(), nBody, bSwap) && parsed.Table.AllTargetsFit(bRecordFits);
        }
    }
    if (!bValid) {
        QelAssertFailed(__FILE__, __LINE__, "the GUI file is damaged");
        return false;
    }
    lib = std::move(parsed);
    return true;
}

bool DataLibImpl::HasBody()
{
    return GuiDataLib().Body != nullptr;
}

std::span<const uint8_t> DataLibImpl::GetBody()
{
    const GuiDataLibState& lib = GuiDataLib();
    return lib.Body ? std::span<const uint8_t>(lib.Body.get(), lib.Size) : std::span<const uint8_t>();
}

DataLibImpl::Entry DataLibImpl::Find(uint32_t Id)
{
    const GuiDataLibState& lib = GuiDataLib();
    if (!lib.Body) return {};
    const int64_t i = lib.Table.Find(Id);
    if (i < 0) return {};
    return {Id, lib.Body.get() + lib.Table.GetOffset(static_cast<uint32_t>(i))};
}

bool DataLibImpl::Open(DataCursor& Cursor, uint32_t Id)
{
    const Entry entry = Find(Id);
    Cursor.m_Data = entry.Record;
    // Just enough for the length prefix, which is then read with the usual check and byte order.
    // The real length replaces it below.
    Cursor.m_Size = 4;
    Cursor.m_Swap = GuiDataLib().bSwap;
    if (!entry.Record) return false;
    uint32_t uLength = 0;
    Cursor.Read(uLength);
    Cursor.m_Size = uLength;
    return true;
}

bool DataLibImpl::GetFlag()
{
    return GuiDataLib().bFlag;
}

bool DataLibImpl::IsByteSwapped()
{
    return GuiDataLib().bSwap;
}

void DataLibImpl::SwapIfNeeded(uint32_t& Value)
{
    if (GuiDataLib().bSwap) Value = SwapBytes32(Value);
}

uint32_t DataLibImpl::GetRecordCount()
{
    return GuiDataLib().Table.GetCount();
}

uint32_t DataLibImpl::GetRecordId(uint32_t Index)
{
    const GuiDataLibState& lib = GuiDataLib();
    QELASSERT(Index < lib.Table.GetCount());
    // An index out of range gives 0, which looks the same as a record whose id is 0.
    return Index < lib.Table.GetCount() ? lib.Table.GetId(Index) : 0;
}

}  // namespace Gui
