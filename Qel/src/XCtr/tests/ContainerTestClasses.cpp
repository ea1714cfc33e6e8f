/*
 * Builds the reflection data for a base and a derived container class and sets both classes up
 * afresh for a test. Static rows describe the fields, and the two Setup functions hand them to the
 * descriptor type that matches each row's value type before completing the class. Both work on the
 * static c_class objects, so the state is shared by the whole test program. SetUpTestClasses first
 * shuts down what earlier tests left and then sets up the base ahead of the derived class.
 */
#include "ContainerTestClasses.h"

#include "XBase/PrimitiveTypes.h"

namespace XCtrTest {

XCTR_IMPLEMENT_CLASS(TestBase, XContainer, &CLSID_TestBase, &TestBase::Setup);
XCTR_IMPLEMENT_CLASS(TestDerived, TestBase, &CLSID_TestDerived, &TestDerived::Setup);

namespace {

using namespace XBase;

// The last entry of a row is the field's default. It need not agree with the member initialiser:
// Weight has 1.0 here, while m_fWeight starts at 0.0.
XFieldRecord g_baseFields[] = {
    {"Id", MakeFieldLayout(XCTR_FIELD_OFFSET(TestBase, m_uId), 0, kFieldDeclared), &Uint32TypeInfo::c_type, nullptr, nullptr, 0,
     nullptr, nullptr, 0},
    {"Weight", MakeFieldLayout(XCTR_FIELD_OFFSET(TestBase, m_fWeight), 1, kFieldDeclared), &Float32TypeInfo::c_type, nullptr,
     nullptr, 0, nullptr, nullptr, MakeFieldDefault(1.0f)},
};

// A name's position is its enumerator's value, so the order must follow UpdateMode; the null ends
// the list.
const char* const g_modeNames[] = {"kUpdateModeStatic", "kUpdateModeDynamic", "kUpdateModeIgnore", nullptr};
const XFieldTypeParams g_modeParams = {"UpdateMode", 0, g_modeNames};

// Attribute lists end with a null pair. The two tables after these nest them: "Obsolete" carries
// FromVersion 3 and "Schema" carries FromVersion 2.
const FieldAttribute g_fromVersion3[] = {{"3", "FromVersion"}, {nullptr, nullptr}};
const FieldAttribute g_fromVersion2[] = {{"2", "FromVersion"}, {nullptr, nullptr}};
const XFieldAttribute g_obsolete[] = {{"Obsolete", g_fromVersion3}, {nullptr, nullptr}};
const XFieldAttribute g_schema[] = {{"Schema", g_fromVersion2}, {nullptr, nullptr}};

// The setter of "Level" goes through the object, as generated accessors do.
void GetLevel(const XContainer* pCtr, void* pValue)
{
    *static_cast<uint8_t*>(pValue) = static_cast<const TestDerived*>(pCtr)->m_uLevel;
}
void SetLevel(XContainer* pCtr, const void* pValue)
{
    static_cast<TestDerived*>(pCtr)->m_uLevel = *static_cast<const uint8_t*>(pValue);
}

// Setup picks these rows by position, so moving one means changing the calls there. The layout
// indices run on from the base's 0 and 1, from 2 to 9. OldCount has no member behind it, hence
// offset 0.
XFieldRecord g_derivedFields[] = {
    {"Visible", MakeFieldLayout(XCTR_FIELD_OFFSET(TestDerived, m_bVisible), 2, kFieldDeclared), &BooleanTypeInfo::c_type,
     nullptr, nullptr, 0, nullptr, nullptr, 1},
    {"Level", MakeFieldLayout(XCTR_FIELD_OFFSET(TestDerived, m_uLevel), 3, kFieldDeclared), &Uint8TypeInfo::c_type, nullptr,
     nullptr, 0, &GetLevel, &SetLevel, 0},
    {"Mode", MakeFieldLayout(XCTR_FIELD_OFFSET(TestDerived, m_eMode), 4, kFieldDeclared), &EnumTypeInfo::c_type, &g_modeParams,
     nullptr, 0, nullptr, nullptr, kUpdateModeDynamic},
    {"Name", MakeFieldLayout(XCTR_FIELD_OFFSET(TestDerived, m_name), 5, kFieldDeclared), &StringTypeInfo::c_type, nullptr,
     nullptr, 0, nullptr, nullptr, 0},
    {"Values", MakeFieldLayout(XCTR_FIELD_OFFSET(TestDerived, m_pValues), 6, kFieldDeclared | kFieldMulti),
     &Uint32TypeInfo::c_type, nullptr, nullptr, 0, nullptr, nullptr, 0},
    {"Scratch", MakeFieldLayout(XCTR_FIELD_OFFSET(TestDerived, m_nScratch), 7, kFieldDeclared | kFieldTransient),
     &Int32TypeInfo::c_type, nullptr, nullptr, 0, nullptr, nullptr, 0},
    {"OldCount", MakeFieldLayout(0, 8, kFieldDeclared | kFieldObsolete), &Uint16TypeInfo::c_type, nullptr, g_obsolete,
     0, nullptr, nullptr, 0},
    {"Schema", MakeFieldLayout(XCTR_FIELD_OFFSET(TestDerived, m_nSchema), 9, kFieldDeclared), &Int32TypeInfo::c_type, nullptr,
     g_schema, 0, nullptr, nullptr, 0},
};

}  // namespace

HRESULT TestBase::Setup(QelClass* pClass)
{
    QELASSERT(pClass == &c_class);
    XSFUint32Descriptor::Create(g_baseFields[0], &c_class);
    XSFFloat32Descriptor::Create(g_baseFields[1], &c_class);
    XContainerClass::CompleteSetup(&c_class);
    return S_OK;
}

HRESULT TestDerived::Setup(QelClass* pClass)
{
    QELASSERT(pClass == &c_class);
    XSFBoolDescriptor::Create(g_derivedFields[0], &c_class);
    XSFUint8Descriptor::Create(g_derivedFields[1], &c_class);
    XSFEnumDescriptor::Create(g_derivedFields[2], &c_class);
    XSFStringDescriptor::Create(g_derivedFields[3], &c_class);
    // The multi-value descriptor takes the class first and the row second, the reverse of the
    // single-value ones.
    XMFUint32Descriptor::Create(&c_class, g_derivedFields[4]);
    XSFInt32Descriptor::Create(g_derivedFields[5], &c_class);
    XSFUint16Descriptor::Create(g_derivedFields[6], &c_class);
    XSFInt32Descriptor::Create(g_derivedFields[7], &c_class);
    XContainerClass::CompleteSetup(&c_class);
    return S_OK;
}

void SetUpTestClasses()
{
    XContainerClass::ShutdownAll();
    // The root's record stays initialised through the shutdown when other tests' classes set it
    // up first: the registry would pass it by, and it must hold index 0 again.
    if (XContainer::c_class.IsInitialised()) XContainer::SetupClass(&XContainer::c_class);
    // The first time through the class registry, as objects are made; afterwards directly.
    if (!TestDerived::c_class.IsInitialised()) {
        // Returning after this call keeps the direct calls below from setting up again a class
        // just initialised.
        TestDerived::c_class.EnsureInitialised();
        return;
    }
    // Here TestDerived still counts as initialised after the shutdown, so both Setup functions are
    // called by hand. The base goes first because the derived field indices continue its own.
    TestBase::Setup(&TestBase::c_class);
    TestDerived::Setup(&TestDerived::c_class);
}

}  // namespace XCtrTest
