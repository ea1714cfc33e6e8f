/*
 * Defines the records of the three record types themselves, which carry kind 4 and not the kind
 * they stamp on task classes.
 */
#include "app/TaskClassRecords.h"

QEL_IMPLEMENT_CLASS_EX(XServiceClass, "XServiceClass", XServiceClass, &CLSID_XServiceClass, kClassKindRecordClass,
                       nullptr, nullptr);
QEL_IMPLEMENT_CLASS_EX(XLogicEntityClass, "XLogicEntityClass", XLogicEntityClass, &CLSID_XLogicEntityClass,
                       kClassKindRecordClass, nullptr, nullptr);
QEL_IMPLEMENT_CLASS_EX(XEntityClass, "XEntityClass", XEntityClass, &CLSID_XEntityClass, kClassKindRecordClass,
                       nullptr, nullptr);
