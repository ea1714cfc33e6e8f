#pragma once
// The record types of task classes. A task class's record is one of these, and its class kind
// (the record's category, the low four bits of its class word) tells the task manager which
// category the task belongs to. The three record types are classes themselves, of kind 4.
//
// A task class declares its record with QEL_DECLARE_TASK_CLASS(RecordType) and defines it with
// QEL_IMPLEMENT_TASK_CLASS(Class, Base, RecordType, &CLSID_Class).

#include "XBase/QelClass.h"

// Class kinds of the task classes.
inline constexpr uint32_t kClassKindRecordClass = 4;
inline constexpr uint32_t kClassKindEntity = 9;
inline constexpr uint32_t kClassKindService = 10;
inline constexpr uint32_t kClassKindLogicEntity = 11;

inline constexpr GUID CLSID_XServiceClass = QelMakeGuid("{84272031-B83C-4C5B-A022-3DD90291CC3C}");
inline constexpr GUID CLSID_XLogicEntityClass = QelMakeGuid("{8269A2E3-BFBB-4E0C-89DD-8677BAAC3835}");
inline constexpr GUID CLSID_XEntityClass = QelMakeGuid("{7078E624-3DB0-41BA-B4BE-516267E17009}");

// A class record that stamps its class with one task kind.
template <uint32_t Kind>
class XTaskClassRecord : public QelClass
{
public:
    XTaskClassRecord(const XBase::TypeDescription& info, QelClass* pBaseClass, QelCreateInstanceFn pfnCreateInstance)
        : QelClass(info, pBaseClass, pfnCreateInstance, Kind, nullptr)
    {
    }
};

// Records of Service and its subclasses.
class XServiceClass : public XTaskClassRecord<kClassKindService>
{
    QEL_DECLARE_CLASS()
    using XTaskClassRecord::XTaskClassRecord;
};

// Records of LogicEntity and its subclasses.
class XLogicEntityClass : public XTaskClassRecord<kClassKindLogicEntity>
{
    QEL_DECLARE_CLASS()
    using XTaskClassRecord::XTaskClassRecord;
};

// Records of Entity and its subclasses.
class XEntityClass : public XTaskClassRecord<kClassKindEntity>
{
    QEL_DECLARE_CLASS()
    using XTaskClassRecord::XTaskClassRecord;
};

#define QEL_DECLARE_TASK_CLASS(Record)          \
public:                                         \
    static const XBase::TypeDescription c_info; \
    static Record c_class;                      \
    QelClass* GetClass() override { return &c_class; }

#define QEL_IMPLEMENT_TASK_CLASS(Class, Base, Record, pGuid)                                                 \
    const XBase::TypeDescription Class::c_info = XBase::MakeClassDescription(#Class, sizeof(Class), pGuid); \
    Record Class::c_class(Class::c_info, &Base::c_class, &QelFactory<Class>)
