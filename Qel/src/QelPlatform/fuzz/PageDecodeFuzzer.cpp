// The page encoding from outside (peer packets, lobby data, stored records): one object read with
// ReadObject over a dictionary of forms that holds every field kind, nested pages and lists. An
// input must never make the reader allocate more than a small multiple of its own size (the
// memory limit), and whatever it accepts must write back as the bytes it read, save the zero a
// string sent without one gains; that writing reads again to itself. The same input split across
// the two spans of a buffer stream must read the same. Seeds: pages written by the encoder.

#include "QelPlatform/Impl/DataBuffImpl.h"
#include "QelPlatform/Impl/DataDictImpl.h"
#include "QelPlatform/Impl/DataPageImpl.h"
#include "QelPlatform/Impl/DataSizeImpl.h"

#include "QelPlatform/fuzz/PageFuzzSupport.h"
#include "XBase/fuzz/FuzzSupport.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace QelPlatform;

// Inputs above this are skipped: the memory limit below allows 8 bytes of handles per byte.
constexpr size_t kMaxPageInput = 64 * 1024;

const char* const kFuzzForms = R"(data_forms {
    Leaf {
        b = kClassId_Bool; u8 = kClassId_Uint8; u16 = kClassId_Uint16; u32 = kClassId_Uint32;
        u64 = kClassId_Uint64; s8 = kClassId_Sint8; s16 = kClassId_Sint16; s32 = kClassId_Sint32;
        s64 = kClassId_Sint64; f32 = kClassId_Float32; f64 = kClassId_Float64; text = kClassId_String;
        bytes = kClassId_Buffer;
    }
    Branch = Leaf { list = kClassId_Vector; child = kClassId_DataPage; gamer = kClassId_Gamer; odd = kClassId_Unknown; }
    Empty;
})";

const Handle<DataDictImpl>& FuzzDict()
{
    static const Handle<DataDictImpl> s_dict = FuzzDictOf(kFuzzForms);
    return s_dict;
}

// Reads one object from the two spans; the bytes taken go to uRead.
bool DecodeForFuzzing(std::vector<uint8_t>& first, std::vector<uint8_t>& second, Handle<ObjectImpl>& object,
                      uint32_t& uRead)
{
    const Handle<DataBuffImpl> buffer = DataBuffImpl::Create(FuzzDict());
    buffer->Reset(first.data(), first.data() + first.size(), second.data(), second.data() + second.size());
    const bool bRead = buffer->ReadObject(object);
    uRead = buffer->GetTotal();
    return bRead;
}

Handle<DataPageImpl> FuzzLeaf(uint32_t uSeed)
{
    const Handle<DataPageImpl> leaf = FuzzDict()->CreatePage("Leaf");
    DataBuffer bytes;
    for (uint32_t i = 0; i < uSeed % 7; ++i) bytes.PushBack(static_cast<uint8_t>(i * 37));
    leaf->Set("b", true);
    leaf->Set("u8", static_cast<uint8_t>(uSeed));
    leaf->Set("u16", uint16_t{0xABCD});
    leaf->Set("u32", uSeed * 2654435761u);
    leaf->Set("u64", uint64_t{0x0110000100000042u});
    leaf->Set("s8", int8_t{-2});
    leaf->Set("s16", int16_t{-300});
    leaf->Set("s32", int32_t{-70000});
    leaf->Set("s64", int64_t{-1});
    leaf->Set("f32", 1.25f);
    leaf->Set("f64", -2.5);
    leaf->Set("text", uSeed % 2 ? "a name" : "");
    leaf->Set("bytes", bytes);
    return leaf;
}

void WriteFuzzSeed(const char* pszName, const Handle<ObjectImpl>& object)
{
    QelFuzzWriteSeed(pszName, EncodeForFuzzing(object));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* pArgc, char*** pArgv)
{
    QelFuzzLimitMemory(pArgc, pArgv, 1);
    if (!QelFuzzSeedsWanted()) return 0;

    WriteFuzzSeed("null", Handle<ObjectImpl>());
    WriteFuzzSeed("empty", FuzzDict()->CreatePage("Empty"));
    WriteFuzzSeed("leaf", FuzzLeaf(3));

    const Handle<DataPageImpl> branch = FuzzDict()->CreatePage("Branch");
    const Handle<DataPageImpl> inner = FuzzDict()->CreatePage("Branch");
    inner->Set("child", FuzzLeaf(4));
    HandleVector list;
    list.PushBack(FuzzLeaf(5));
    list.PushBack(Handle<ObjectImpl>());
    list.PushBack(inner);
    branch->Set("list", list);
    branch->Set("child", FuzzLeaf(6));
    branch->Set("text", "branch");
    WriteFuzzSeed("branch", branch);

    Handle<DataPageImpl> chain = FuzzDict()->CreatePage("Branch");
    for (uint32_t i = 1; i < DataSizeImpl::kMaxDepth; ++i) {
        const Handle<DataPageImpl> outer = FuzzDict()->CreatePage("Branch");
        outer->Set("child", chain);
        chain = outer;
    }
    WriteFuzzSeed("deepest-chain", chain);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t uSize)
{
    if (uSize > kMaxPageInput) return 0;
    std::vector<uint8_t> whole(pData, pData + uSize), none;
    Handle<ObjectImpl> object;
    uint32_t uRead = 0;
    const bool bRead = DecodeForFuzzing(whole, none, object, uRead);

    const size_t nHalf = uSize / 2;
    std::vector<uint8_t> first(pData, pData + nHalf), second(pData + nHalf, pData + uSize);
    Handle<ObjectImpl> split;
    uint32_t uSplitRead = 0;
    const bool bSplitRead = DecodeForFuzzing(first, second, split, uSplitRead);
    QelFuzzRequire(bSplitRead == bRead, "the input reads the same across two spans");
    if (!bRead) return 0;
    QelFuzzRequire(uSplitRead == uRead, "the input reads as many bytes across two spans");

    bool bWritten = false;
    const std::string again = EncodeForFuzzing(object, &bWritten);
    QelFuzzRequire(bWritten, "what was read writes again");
    QelFuzzRequire(EncodeForFuzzing(split) == again, "both reads write the same bytes");
    if (again.size() == uRead) {
        QelFuzzRequire(std::memcmp(again.data(), pData, uRead) == 0, "what was read writes back as its bytes");
        return 0;
    }
    // Only strings sent without their zero may have grown, each by that zero.
    QelFuzzRequire(again.size() > uRead, "a writing never loses bytes of what was read");
    std::vector<uint8_t> rewritten(again.begin(), again.end());
    Handle<ObjectImpl> reread;
    uint32_t uReread = 0;
    QelFuzzRequire(DecodeForFuzzing(rewritten, none, reread, uReread) && uReread == again.size(),
                   "the writing reads again");
    QelFuzzRequire(EncodeForFuzzing(reread) == again, "the writing reads back to itself");
    return 0;
}
