/*
 * Checks the static class records of the application classes: what each record reports about
 * itself, the order in which registration links them, and how the base chain ends. The records and
 * the pending list are shared by the whole process, so the registration test empties that list
 * again before it returns. The other two tests read the records directly, without registering them
 * first.
 */
#include "app/Entity.h"
#include "app/InputService.h"
#include "app/LogicEntity.h"
#include "app/MessageRegistrationService.h"
#include "app/QelTaskAppBase.h"
#include "app/TaskManager.h"
#include "app/TelnetService.h"
#include "app/TimerService.h"
#include "app/XAppClasses.h"
#include "app/XMessageRelayService.h"

#include "XBase/QelAssertCapture.h"
#include "XBase/QelClassManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(XAppClassesTest, RecordsCarryTheirKindsAndBases)
{
    struct Case
    {
        QelClass* pClass;
        const char* name;
        uint32_t kind;
        // A record with no further base names itself here, as TaskManager, BaseTask and
        // XServiceClass do.
        QelClass* pBase;
        // The record of the record's own type. A service described by a plain QelClass would fail
        // on this field even with the right name and category.
        QelClass* pRecordClass;
    } cases[] = {
        {&TaskManager::c_class, "TaskManager", 0, &TaskManager::c_class, &QelClass::c_class},
        {&BaseTask::c_class, "BaseTask", 0, &BaseTask::c_class, &QelClass::c_class},
        {&Service::c_class, "Service", 10, &BaseTask::c_class, &XServiceClass::c_class},
        {&LogicEntity::c_class, "LogicEntity", 11, &BaseTask::c_class, &XLogicEntityClass::c_class},
        {&Entity::c_class, "Entity", 9, &BaseTask::c_class, &XEntityClass::c_class},
        {&TimerService::c_class, "TimerService", 10, &Service::c_class, &XServiceClass::c_class},
        {&TelnetService::c_class, "TelnetService", 10, &Service::c_class, &XServiceClass::c_class},
        {&InputService::c_class, "InputService", 10, &Service::c_class, &XServiceClass::c_class},
        {&XServiceClass::c_class, "XServiceClass", 4, &XServiceClass::c_class, &QelClass::c_class},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(std::string(c.pClass->GetName()), c.name);
        EXPECT_EQ(c.pClass->GetCategory(), c.kind) << c.name;
        EXPECT_EQ(c.pClass->GetBaseClass(), c.pBase) << c.name;
        EXPECT_EQ(c.pClass->GetClass(), c.pRecordClass) << c.name;
    }
    // These compare addresses: the record must point at the CLSID constant itself, and an equal
    // copy would not do.
    EXPECT_EQ(TelnetService::c_class.GetGuid(), &CLSID_TelnetService);
    EXPECT_EQ(InputService::c_class.GetGuid(), &CLSID_InputService);
}

TEST(XAppClassesTest, RegistrationLinksTheRecordsInItsOrder)
{
    RegisterXAppClasses();
    std::vector<std::string> names;
    // The walk stops at 13 names, the number expected below, so a ring in the links cannot keep it
    // running.
    for (QelClass* p = QelClassManager::GetFirstPending(); p && names.size() < 13; p = p->GetNextClass())
        names.push_back(p->GetName());
    // Vectors compare length and order as well as content. The loop after this takes the head
    // until none is left, which works because unregistering a record unlinks it.
    EXPECT_EQ(names, (std::vector<std::string>{"TelnetService", "XMessageRelayService", "Entity", "LogicEntity",
                                               "InputService", "MessageRegistrationService", "Service", "TimerService",
                                               "XEntityClass", "XLogicEntityClass", "XServiceClass", "BaseTask",
                                               "TaskManager"}));
    while (QelClass* p = QelClassManager::GetFirstPending()) QelClassManager::UnregisterClass(p);
}

// The application classes are never made by class id: no record has a creator, and the chain
// ends at the root, whose base is itself.
TEST(XAppClassesTest, ApplicationRecordsChainUpToTheRoot)
{
    using namespace QelHelp;
    std::vector<std::string> chain;
    // The root points at itself, so the walk never meets null and has to stop at the self-link
    // tested below. The bound of 4 is one more than the three records expected, so a surplus
    // record would show in the comparison.
    for (QelClass* p = &QelTaskAppBase::c_class; chain.size() < 4; p = p->GetBaseClass()) {
        chain.push_back(p->GetName());
        EXPECT_EQ(p->GetCategory(), 0u) << p->GetName();
        EXPECT_EQ(p->GetGuid(), nullptr) << p->GetName();
        QelAssertCapture capture;
        EXPECT_EQ(p->CreateInstance(), nullptr) << p->GetName();
        if (p->GetBaseClass() == p) break;
    }
    EXPECT_EQ(chain, (std::vector<std::string>{"QelTaskAppBase", "Qel3dAppBase", "QelAppBase"}));
    EXPECT_TRUE(QelTaskAppBase::c_class.IsKindOf(&QelAppBase::c_class));
    EXPECT_TRUE(QelTaskAppBase::c_class.IsKindOf(&Qel3dAppBase::c_class));
    // The relation runs one way only: the base is no kind of the class derived from it.
    EXPECT_FALSE(QelAppBase::c_class.IsKindOf(&QelTaskAppBase::c_class));
}

}  // namespace
