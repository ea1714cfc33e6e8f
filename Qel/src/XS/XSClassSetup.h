#pragma once
// What the scene-graph classes' sources share to describe their fields: the flag combinations of
// their field records, the archive version rules, a record maker, the set-up of a class without
// fields of its own, the setter of fields that mark their object changed and the assignment of a
// counted reference.
//
// Each class keeps its records in a private static array c_fields, in field order, and its set-up
// makes one descriptor from each in that order (archives are written and read in the order the
// descriptors were made, so another order would corrupt them silently).

#include "XCtr/QelArray.h"
#include "XCtr/XContainer.h"
#include "XCtr/XContainerClass.h"
#include "XCtr/XFieldRecord.h"

#include "XMath/XMatrix4.h"

#include "XBase/QelAssert.h"
#include "XBase/PrimitiveTypes.h"
#include "XBase/TypeInfo.h"

#include <cstdint>

namespace XS {

inline constexpr uint8_t kSingle = kFieldDeclared;                             // 0x08
inline constexpr uint8_t kArray = kFieldDeclared | kFieldMulti;                // 0x09
inline constexpr uint8_t kDataArray = kArray | kFieldVertexData;               // 0x49: vertex and index data
inline constexpr uint8_t kTransientSingle = kFieldDeclared | kFieldTransient;  // 0x0C: renderer handles
inline constexpr uint8_t kTransientArray = kArray | kFieldTransient;           // 0x0D
inline constexpr uint8_t kObsoleteSingle = kFieldDeclared | kFieldObsolete;    // 0x28: no storage
inline constexpr uint8_t kObsoleteArray = kArray | kFieldObsolete;             // 0x29: no storage
// Obsolete fields that were never archived either: nothing is read for them.
inline constexpr uint8_t kObsoleteTransientSingle = kTransientSingle | kFieldObsolete;  // 0x2C

inline constexpr XBase::FieldAttribute kFromVersion1[] = {{"1", "FromVersion"}, {nullptr, nullptr}};
inline constexpr XBase::FieldAttribute kFromVersion2[] = {{"2", "FromVersion"}, {nullptr, nullptr}};
inline constexpr XBase::FieldAttribute kFromVersion3[] = {{"3", "FromVersion"}, {nullptr, nullptr}};
inline constexpr XBase::FieldAttribute kFromVersion4[] = {{"4", "FromVersion"}, {nullptr, nullptr}};
inline constexpr XBase::FieldAttribute kFromVersion5[] = {{"5", "FromVersion"}, {nullptr, nullptr}};
inline constexpr XBase::FieldAttribute kFromVersion6[] = {{"6", "FromVersion"}, {nullptr, nullptr}};
inline constexpr XBase::FieldAttribute kFromVersion7[] = {{"7", "FromVersion"}, {nullptr, nullptr}};

// Read only from archives whose class version is at least N.
inline constexpr XFieldAttribute kSchemaFrom2[] = {{"Schema", kFromVersion2}, {nullptr, nullptr}};
inline constexpr XFieldAttribute kSchemaFrom3[] = {{"Schema", kFromVersion3}, {nullptr, nullptr}};
inline constexpr XFieldAttribute kSchemaFrom4[] = {{"Schema", kFromVersion4}, {nullptr, nullptr}};
inline constexpr XFieldAttribute kSchemaFrom5[] = {{"Schema", kFromVersion5}, {nullptr, nullptr}};
inline constexpr XFieldAttribute kSchemaFrom6[] = {{"Schema", kFromVersion6}, {nullptr, nullptr}};
inline constexpr XFieldAttribute kSchemaFrom7[] = {{"Schema", kFromVersion7}, {nullptr, nullptr}};
// Read and dropped from archives whose class version is below N.
inline constexpr XFieldAttribute kObsoleteFrom1[] = {{"Obsolete", kFromVersion1}, {nullptr, nullptr}};
inline constexpr XFieldAttribute kObsoleteFrom2[] = {{"Obsolete", kFromVersion2}, {nullptr, nullptr}};
inline constexpr XFieldAttribute kObsoleteFrom3[] = {{"Obsolete", kFromVersion3}, {nullptr, nullptr}};
inline constexpr XFieldAttribute kObsoleteFrom5[] = {{"Obsolete", kFromVersion5}, {nullptr, nullptr}};
inline constexpr XFieldAttribute kObsoleteFrom6[] = {{"Obsolete", kFromVersion6}, {nullptr, nullptr}};

// The values of enumerations shared by several classes.
inline constexpr const char* kUpdateModeNames[] = {"kUpdateModeStatic", "kUpdateModeDynamic", "kUpdateModeIgnore",
                                                   nullptr};
inline constexpr XFieldTypeParams kUpdateModeParams = {"UpdateMode", 0, kUpdateModeNames};
inline constexpr const char* kOglBlendNames[] = {"kOglBlendReplace", "kOglBlendModulate", "kOglBlendDecal",
                                                 "kOglBlendBlend", "kOglBlendAdd", nullptr};
inline constexpr XFieldTypeParams kOglBlendParams = {"OglBlend", 0, kOglBlendNames};

constexpr XFieldRecord MakeRecord(const char* pszName, uint16_t uOffset, uint8_t uIndex, uint8_t uFlags,
                                  XBase::TypeInfo* pType, const XFieldTypeParams* pParams = nullptr,
                                  const XFieldAttribute* pAttributes = nullptr, uint64_t uDefault = 0,
                                  XFieldGetFn pfnGet = nullptr, XFieldSetFn pfnSet = nullptr)
{
    return {pszName, MakeFieldLayout(uOffset, uIndex, uFlags), pType, pParams, pAttributes, 0, pfnGet, pfnSet, uDefault};
}

// The set-up of a class that declares no field: its index and its field list.
template <class T>
HRESULT SetupWithoutFields(QelClass* pClass)
{
    QELASSERT(pClass == &T::c_class);
    XContainerClass::CompleteSetup(&T::c_class);
    return S_OK;
}

// The check a set-up starts with: it runs for its own class's record. A failure is reported as
// coming from pszSource, the name under which the class's group reports its set-up, and the
// set-up goes on.
#define XS_CHECK_SETUP(pszSource) XS::CheckSetupRecord(pClass, &c_class, pszSource, __LINE__)

inline void CheckSetupRecord(const QelClass* pClass, const QelClass* pOwn, const char* pszSource, int nLine)
{
    if (pClass != pOwn) QelAssertFailed(pszSource, nLine, "pClass == &c_class");
}

inline XMatrix4f IdentityMatrix4f()
{
    XMatrix4f identity;
    identity.SetIdentity();
    return identity;
}

// The class and value type of a pointer to a data member.
template <class TMember>
struct MemberOf;
template <class TClass, class TValue>
struct MemberOf<TValue TClass::*>
{
    using Class = TClass;
    using Value = TValue;
};

// The field-record setter of a field whose every write sets the changed bit (render attributes:
// the renderer makes the attribute's state again), even a write of the value it holds.
template <auto pMember>
void SetFieldAndMarkChanged(XContainer* pCtr, const void* pValue)
{
    using Member = MemberOf<decltype(pMember)>;
    auto* pObject = static_cast<typename Member::Class*>(pCtr);
    pObject->*pMember = *static_cast<const typename Member::Value*>(pValue);
    pObject->SetChanged();
}

// Stores a counted reference: the new target gains its reference before the old one loses its
// own, so storing the target already held is safe.
inline void AssignReference(XContainer*& pSlot, XContainer* pNew)
{
    if (pNew) pNew->AddRef();
    XContainer* pOld = pSlot;
    pSlot = pNew;
    if (pOld) pOld->Release();
}

// Calls fn with every live object of class T itself: an object sits in the live list of its
// most-derived class only, so each subclass is a walk of its own. fn must end no object.
template <class T, class Fn>
void ForEachLive(Fn fn)
{
    for (QelObjectBase* pObject = T::c_class.GetFirstLive(); pObject; pObject = pObject->GetNextLive())
        fn(static_cast<T*>(static_cast<XContainer*>(pObject)));
}

// Releases a counted reference and clears the slot; destructors call it in field order.
inline void ReleaseReference(XContainer*& pSlot)
{
    if (pSlot) pSlot->Release();
    pSlot = nullptr;
}

// Element n of a multi-valued reference field; null beyond its count, with a report.
inline XContainer* ReferenceAt(const QelArray* pArray, uint32_t n)
{
    QELASSERT(n < pArray->GetCount());
    if (n >= pArray->GetCount()) return nullptr;
    return static_cast<XContainer* const*>(pArray->GetElements())[n];
}

}  // namespace XS
