#include "Grubs/GameClasses.h"

#include "Grubs/BaseEntity.h"
#include "Grubs/BaseManager.h"
#include "Grubs/BaseMesh.h"
#include "Grubs/GrubStats.h"
#include "Grubs/LandscapeMan.h"
#include "Grubs/PhysicalEntity.h"
#include "Grubs/PhysicsMan.h"
#include "Grubs/Postmaster.h"
#include "Grubs/ResourceGroupMan.h"
#include "Grubs/TaskMan.h"
#include "Grubs/TaskObject.h"

#include "XBase/QelAssert.h"
#include "XBase/QelClassManager.h"

void RegisterGameClasses()
{
    // The game's order; classes not in the program yet have no entry.
    QelClass* const apClasses[] = {
        &TaskObject::c_class,
        &TaskMan::c_class,
        &BaseMesh::c_class,
        &BaseManager::c_class,
        &BaseEntity::c_class,
        &LandscapeMan::c_class,
        &PhysicsMan::c_class,
        &Postmaster::c_class,
        // Behind the game's own list: the physics classes first, then the rest.
        &PhysicalEntity::c_class,
        &ResourceGroupMan::c_class,
        &GrubStats::c_class,
    };
    for (QelClass* pClass : apClasses) {
        QELASSERT(((pClass) != 0) && QelIsValidAddress((pClass), sizeof(QelClass), false));
        QelClassManager::RegisterClass(pClass);
    }
}
