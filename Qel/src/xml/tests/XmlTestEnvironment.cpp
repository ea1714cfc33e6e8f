#include "XmlTestSupport.h"

#include "xml/XXmlLibrary.h"

#include "XBase/QelClassManager.h"
#include "XBase/QelEngine.h"
#include "XBase/RegisterXBaseClasses.h"
#include "XBase/XBaseUnit.h"
#include "XCtr/XCtrLibrary.h"
#include "XMath/XMathUnit.h"

#include <gtest/gtest.h>

namespace {

// The libraries the archives stand on and the test classes register in the program's order and
// the engine starts once for all tests: the reader finds classes by name in the class registry,
// and the file operations make the archives by class id.
class XmlArchiveEngine : public ::testing::Environment
{
public:
    void SetUp() override
    {
        RegisterXBaseUnit();
        XMathUnit();
        RegisterXCtrUnit();
        RegisterXXmlUnit();
        RegisterXBaseClasses();
        RegisterXCtrClasses();
        XXmlRegisterClasses();
        for (QelClass* pClass : {&XmlTest::XmlProbe::c_class, &XmlTest::XmlNode::c_class,
                                 static_cast<QelClass*>(&XmlTest::XmlPart::c_class)})
            QelClassManager::RegisterClass(pClass);
        QelEngineStart();
    }

    void TearDown() override
    {
        QelEngineStop();
        for (XUnit* pUnit = XAutoInit::GetFirstUnit(); pUnit; pUnit = XAutoInit::GetFirstUnit())
            XAutoInit::UnregisterUnit(pUnit);
    }
};

[[maybe_unused]] const ::testing::Environment* const g_pXmlArchiveEngine =
    ::testing::AddGlobalTestEnvironment(new XmlArchiveEngine);

}  // namespace
