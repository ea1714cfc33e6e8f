// The input linker's links as game-state snapshots and replay files carry them: any bytes, after a
// byte-order mark of either kind, go through Linker::Load against a few registrations. A load that
// is accepted saves back to the bytes it read; a refused one leaves every node as it was.

#include "Grubs/Users/LogicalGuiInput.h"

#include "XBase/QelPtr.h"
#include "XBase/StreamReader.h"
#include "XBase/StreamWriter.h"
#include "XBase/XMemStorage.h"
#include "XBase/fuzz/FuzzSupport.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

bool LinkerFuzzHandler(Gui::BaseItemImpl*, Gui::BaseEventImpl*)
{
    return false;
}

std::string LinkerFuzzBytes(XMemoryStream* pStream)
{
    XStreamStats stats{};
    XStreamMapping mapping{};
    pStream->Stat(&stats);
    pStream->GetMapping(&mapping);
    return std::string(reinterpret_cast<const char*>(mapping.pData), stats.nSize);
}

// The linker's state, mark included.
std::string LinkerFuzzSave(bool bSwap)
{
    const QelPtr<XMemoryStream> pStream(XMemoryStream::Create());
    StreamWriter writer;
    writer.Attach(pStream, bSwap);
    QelFuzzRequire(Linker::Save(writer) == S_OK, "the links save to memory");
    return LinkerFuzzBytes(pStream);
}

// Every input starts from the same registrations and links.
void LinkerFuzzRestart()
{
    Linker::Clear();
    Linker::Register("TurnLogic", 0, &LinkerFuzzHandler, 1);
    Linker::Register("TurnLogic", 1, &LinkerFuzzHandler, 2);
    Linker::Register("MolePayload", 7, &LinkerFuzzHandler, 3);
    Linker::Register("Grub", 0, &LinkerFuzzHandler, 4);
    Linker::Link("TurnLogic", LogicalGuiInput::kNode_Game, 0);
    Linker::Link("TurnLogic", LogicalGuiInput::kNode_Turn, 1);
}

void LinkerFuzzWriteSeeds()
{
    if (!QelFuzzSeedsWanted()) return;
    LinkerFuzzRestart();
    QelFuzzWriteSeed("two-links", LinkerFuzzSave(false));
    Linker::Link("MolePayload", LogicalGuiInput::kNode_Payload, 7);
    Linker::Link("Grub", LogicalGuiInput::kNode_Grub, 0);
    Linker::Link("Grub", LogicalGuiInput::kNode_AimAid, 0);
    QelFuzzWriteSeed("four-links", LinkerFuzzSave(false));
    QelFuzzWriteSeed("four-links-swapped", LinkerFuzzSave(true));
    Linker::Clear();
    QelFuzzWriteSeed("empty", LinkerFuzzSave(false));
}

void LinkerFuzzLoad(const std::string& bytes)
{
    LinkerFuzzRestart();
    const std::string before = LinkerFuzzSave(false);
    const QelPtr<XMemoryStream> pStream(XMemoryStream::Create());
    pStream->SetData(bytes.data(), static_cast<uint32_t>(bytes.size()));
    StreamReader reader;
    if (XFAILED(reader.Attach(pStream))) return;
    if (XFAILED(Linker::Load(reader))) {
        QelFuzzRequire(LinkerFuzzSave(false) == before, "a refused load changes no node");
        return;
    }
    const std::string saved = LinkerFuzzSave(reader.IsSwapping());
    QelFuzzRequire(bytes.compare(0, saved.size(), saved) == 0, "an accepted load saves back to the bytes it read");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    QelFuzzSilenceChecks();
    LinkerFuzzWriteSeeds();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    static const std::string s_marks[2] = {LinkerFuzzSave(false).substr(0, 2), LinkerFuzzSave(true).substr(0, 2)};
    const std::string body(reinterpret_cast<const char*>(pData), nSize);
    // The bytes as they come (mark included), then after each mark.
    LinkerFuzzLoad(body);
    for (const std::string& mark : s_marks) LinkerFuzzLoad(mark + body);
    return 0;
}
