// Restores task-tree state blocks of any bytes (as replays and peers hand them over) onto a tree
// of a root, a plain entity, a mesh entity and the exit points (whose run names its exit points,
// directions and the creatures' states). Besides make-seeds' blocks, the tree's own saved block is
// a seed, so that the fuzzer starts from the format as the tree writes it today.

#include "Grubs/Game/BaseEntity.h"
#include "Grubs/Game/BaseMesh.h"
#include "Grubs/Game/TaskMan.h"
#include "Grubs/World/ExitPointMan.h"

#include "XBase/QelAssert.h"
#include "XBase/fuzz/FuzzSupport.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

void IgnoreReport(const QelAssertReport&) {}

// The fuzzer's tree: a root, a plain entity holding a mesh entity, and the exit points.
struct FuzzTree {
    QelPtr<TaskMan> pTaskMan = new TaskMan();
    QelPtr<TaskObject> pRoot = new TaskObject();
    QelPtr<BaseEntity> pEntity = new BaseEntity();
    QelPtr<BaseMesh> pMesh = new BaseMesh();
    QelPtr<ExitPointMan> pExits = new ExitPointMan();

    FuzzTree()
    {
        pExits->Start();
        pTaskMan->SetRoot(pRoot);
        pTaskMan->AddChild(pRoot, pEntity);
        pTaskMan->AddChild(pEntity, pMesh);
        pTaskMan->AddChild(pRoot, pExits);
    }
    ~FuzzTree() { pTaskMan->ClearRoot(); }
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    if (!QelFuzzSeedsWanted()) return 0;
    FuzzTree tree;
    std::string bytes(tree.pTaskMan->GetStateSize(), '\0');
    tree.pTaskMan->SaveState(reinterpret_cast<uint8_t*>(bytes.data()));
    QelFuzzWriteSeed("saved", bytes);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    static const QelAssertSink s_quiet = QelSetAssertSink(&IgnoreReport);
    (void)s_quiet;
    FuzzTree tree;
    if (tree.pTaskMan->RestoreState(pData, static_cast<uint32_t>(nSize))) {
        tree.pTaskMan->LogicalUpdate(0);
        tree.pTaskMan->GraphicalUpdate(16);
    }
    return 0;
}
