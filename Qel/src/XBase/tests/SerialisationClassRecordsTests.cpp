/*
 * Compares the class record behind each listed c_class with a table of fixed values: name,
 * identifier, base, category and version. A single loop walks the table and reads each record
 * through its QelClass pointer, so covering another class takes one more row. The version is not
 * in the table because it must be 0 for every row.
 */
#include "XBase/XBinaryObjectIn.h"
#include "XBase/XBinaryObjectOut.h"
#include "XBase/XBrowseManager.h"
#include "XBase/XCallbackPublisher.h"
#include "XBase/XCircularBuffer.h"
#include "XBase/XDxFieldManager.h"
#include "XBase/XMultiStorage.h"
#include "XBase/XRootPublisher.h"
#include "XBase/XTypeConverter.h"
#include "XBase/XValidatingObjectInputStream.h"
#include "XBase/XValidatingObjectOutputStream.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Archive files and the object manager name these classes by identifier, so the identifiers,
// names, bases and categories are fixed and must not drift.
TEST(SerialisationClassRecords, IdentifiersNamesBasesAndCategoriesAreFixed)
{
    struct Case
    {
        QelClass* pClass;
        const char* name;
        GUID guid;
        // A class without a parent names itself as its base, never null: XBinaryObjectOut points
        // to its own record, while XValidatingObjectOutputStream points to that of
        // XBinaryObjectOut. Code that climbs the bases has to stop when a class is its own base.
        QelClass* pBase;
        uint32_t category;
    };
    const Case cases[] = {
        {&XBinaryObjectOut::c_class, "XBinaryObjectOut", QelMakeGuid("{94CF4788-297E-4A14-8672-83CEE7075A92}"),
         &XBinaryObjectOut::c_class, 0},
        {&XBinaryObjectIn::c_class, "XBinaryObjectIn", QelMakeGuid("{5CA7F4A6-57EB-4EE2-B20A-79D64613D9A4}"),
         &XBinaryObjectIn::c_class, 0},
        {&XValidatingObjectOutputStream::c_class, "XValidatingObjectOutputStream",
         QelMakeGuid("{A700BCBE-6DFF-43C0-A828-F37847660378}"), &XBinaryObjectOut::c_class, 0},
        {&XValidatingObjectInputStream::c_class, "XValidatingObjectInputStream",
         QelMakeGuid("{2C8ACACB-B3CE-432F-8814-5AFDB21A4BC2}"), &XBinaryObjectIn::c_class, 0},
        {&XMultiStorage::c_class, "XMultiStorage", QelMakeGuid("{41278E55-9D21-4E74-BEF8-02DA954A772F}"),
         &XMultiStorage::c_class, 0},
        {&XCircularBuffer::c_class, "XCircularBuffer", QelMakeGuid("{C9D8C5A1-D0BE-4512-BA5E-AE08DC573445}"),
         &XCircularBuffer::c_class, 0},
        {&XCallbackPublisher::c_class, "XCallbackPublisher", QelMakeGuid("{557ABA73-27A7-44A3-9EC5-83AF890755EA}"),
         &XCallbackPublisher::c_class, 0},
        {&XTypeConverter::c_class, "XTypeConverter", QelMakeGuid("{9A6C24FF-EC41-423B-B6FE-D692B95B517A}"),
         &XTypeConverter::c_class, 7},
        {&XRootPublisher::c_class, "XRootPublisher", QelMakeGuid("{E37D96DE-04B5-434E-852C-B0FE65295AD9}"),
         &XRootPublisher::c_class, 7},
        {&XBrowseManager::c_class, "XBrowseManager", QelMakeGuid("{16A6BC96-1E3A-4673-94C0-A42D89B36AC3}"),
         &XBrowseManager::c_class, 7},
        {&XDxFieldManager::c_class, "XDxFieldManager", QelMakeGuid("{3FDEFA5A-DE21-4416-8F2F-2CE0EDA3902E}"),
         &XDxFieldManager::c_class, 7},
    };
    for (const Case& c : cases) {
        // Wrapping the name in std::string compares the characters; two plain char pointers would
        // compare as addresses.
        EXPECT_EQ(std::string(c.pClass->GetName()), c.name);
        // Must stop the test here on null, since the memcmp below reads through this pointer.
        ASSERT_NE(c.pClass->GetGuid(), nullptr) << c.name;
        EXPECT_EQ(std::memcmp(c.pClass->GetGuid(), &c.guid, sizeof(GUID)), 0) << c.name;
        EXPECT_EQ(c.pClass->GetBaseClass(), c.pBase) << c.name;
        EXPECT_EQ(c.pClass->GetCategory(), c.category) << c.name;
        EXPECT_EQ(c.pClass->GetInfo()->uVersion, 0u) << c.name;
    }
}

}  // namespace
