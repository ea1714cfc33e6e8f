// Restores task-tree state blocks of any bytes (as replays and peers hand them over) onto a tree
// of a root, a plain entity, a mesh entity and the exit points (whose run names its exit points,
// directions and the creatures' states).

#include "Grubs/Game/BaseEntity.h"
#include "Grubs/Game/BaseMesh.h"
#include "Grubs/Game/TaskMan.h"
#include "Grubs/World/ExitPointMan.h"

#include "XBase/QelAssert.h"

#include <cstddef>
#include <cstdint>

namespace {

void IgnoreReport(const QelAssertReport&) {}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    static const QelAssertSink s_quiet = QelSetAssertSink(&IgnoreReport);
    (void)s_quiet;
    QelPtr<TaskMan> pTaskMan = new TaskMan();
    QelPtr<TaskObject> pRoot = new TaskObject();
    QelPtr<BaseEntity> pEntity = new BaseEntity();
    QelPtr<BaseMesh> pMesh = new BaseMesh();
    QelPtr<ExitPointMan> pExits = new ExitPointMan();
    pExits->Start();
    pTaskMan->SetRoot(pRoot);
    pTaskMan->AddChild(pRoot, pEntity);
    pTaskMan->AddChild(pEntity, pMesh);
    pTaskMan->AddChild(pRoot, pExits);
    if (pTaskMan->RestoreState(pData, static_cast<uint32_t>(nSize))) {
        pTaskMan->LogicalUpdate(0);
        pTaskMan->GraphicalUpdate(16);
    }
    pTaskMan->ClearRoot();
    return 0;
}
