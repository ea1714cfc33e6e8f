// Restores a snapshot's data buffer from any bytes, as a peer or a replay file hands it over (the
// first 4 bytes are the header size, little-endian; the rest is the buffer), into the live flow
// world, then runs ten logical passes. A buffer that does not fit is refused; nothing crashes.
// The seeds are takes of the world itself.

#include "FlowFuzzWorld.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FlowFuzzWorld& world = TheFlowFuzzWorld();
    world.Run(3);
    QelFuzzWriteSeed("tree", world.TakeSeed(DataSnapshot::kFlag_Tree));
    QelFuzzWriteSeed("tree-dictionary", world.TakeSeed(DataSnapshot::kFlag_Tree | DataSnapshot::kFlag_Dictionary));
    QelFuzzWriteSeed("dictionary-gui", world.TakeSeed(DataSnapshot::kFlag_Dictionary | DataSnapshot::kFlag_GuiUser0));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t uSize)
{
    FlowFuzzWorld& world = TheFlowFuzzWorld();
    if (uSize < 4) return 0;
    const uint32_t uHeader = pData[0] | (pData[1] << 8) | (pData[2] << 16) | (static_cast<uint32_t>(pData[3]) << 24);
    DataSnapshot snapshot;
    snapshot.SetData(pData + 4, static_cast<uint32_t>(uSize - 4), uHeader);
    snapshot.QueueRestore();
    DataSnapshot::ProcessToDos();
    world.Run(10);
    return 0;
}
