#pragma once
// The base of every reflected data object: scene-graph nodes, geometry, materials, images,
// resources and the game's data objects. A container declares no fields of its own; each class
// describes its fields with descriptors held by its class record (XContainerClass), so every
// container is written and read by one routine (its "CTNR" chunk), copied field by field and
// searched for references.
//
// Containers keep their class index in their header and sit in their class's live list: each
// class's constructor passes its record to XContainer's, and the last Release unlinks it.
//
// A class whose fields include multi-valued ones starts each with a reference to its kind's
// initial-value array (QelArrayManager::GetInitialValue) and releases it when destroyed.

#include "XCtr/XContainerClass.h"

#include "XBase/QEL.h"
#include "XBase/QelObject.h"
#include "XBase/XString.h"

#include <cstdint>

class QelArray;

inline constexpr GUID CLSID_XContainer = QelMakeGuid("{5E1CD446-48A3-44FE-A55A-E247B8F5E713}");

class XContainer : public QelObject<IXSerializable, QEL::OnHeapWithID>
{
    XCTR_DECLARE_CLASS()

public:
    // The value array of multi-valued fields.
    using FieldArray = QelArray;

    // The internal flag bits that archives store and CopyFrom copies.
    static constexpr uint8_t kInternalFlags = 0x0D;
    // The run-time "changed" bit of the internal flags: derived data (a transform's matrix, a
    // render attribute's state) must be brought up to date. Never archived.
    static constexpr uint8_t kFlagChanged = 0x02;
    // Animation writes this object's fields every frame: it is kept apart when graphs are
    // flattened (0x08) and is no longer shared between copies (0x01 cleared).
    static constexpr uint8_t kFlagAnimated = 0x08;
    static constexpr uint8_t kFlagShared = 0x01;

    QEL_BEGIN_INTERFACE_MAP(XContainer)
        QEL_INTERFACE_ENTRY(IXSerializable)
        QEL_INTERFACE_ENTRY(IXTypedObject)
    QEL_END_INTERFACE_MAP()

    // The base class's factory.
    static IXUnknown* Create();
    // The XContainer class's set-up (it declares no fields).
    static HRESULT SetupClass(QelClass* pClass);

    // The "CTNR" chunk: the tag, the internal flags, then the fields, most-derived class first,
    // each class's fields in declaration order. The first failure ends it and is answered.
    HRESULT Write(IXObjectOutputStream* pStream) override;
    // Reads the chunk back; a missing tag answers E_FAIL and changes nothing.
    HRESULT Read(IXObjectInputStream* pStream) override;
    // Scene nodes answer their name; the base answers the empty string.
    virtual const XString& GetName();

    XContainerClass* GetContainerClass() { return static_cast<XContainerClass*>(GetClass()); }
    uint8_t GetFlags() const { return GetObjectFlags(); }
    void SetFlags(uint8_t uFlags) { SetObjectFlags(uFlags); }
    bool IsChanged() const { return (GetObjectFlags() & kFlagChanged) != 0; }
    void SetChanged() { SetObjectFlags(static_cast<uint8_t>(GetObjectFlags() | kFlagChanged)); }
    void ClearChanged() { SetObjectFlags(static_cast<uint8_t>(GetObjectFlags() & ~kFlagChanged)); }

    // Copies every field of pSrc, an object of the same class, except obsolete ones, and the
    // internal flag bits.
    void CopyFrom(XContainer* pSrc);
    // A new object of this class (count 0) holding a copy of this one's fields.
    XContainer* Clone();
    // Copies field n of the complete field list from pSrc.
    void CopyField(uint32_t nField, XContainer* pSrc);
    // Copies pSrc's field nSrcField into pDest's field nDestField through the latter's descriptor.
    static void CopyField(XContainer* pDest, uint32_t nDestField, XContainer* pSrc, uint32_t nSrcField);

    // Over every live container of an initialised container class: every container-reference
    // field (single-valued, or an element of a multi-valued one) that names one of the nOld
    // objects ppOld names pNew instead. The references given up are released once the walk is
    // over, so no object dies while the live lists are walked. Answers the number replaced.
    static uint32_t ReplaceReferences(XContainer* const* ppOld, uint32_t nOld, XContainer* pNew);
    // Over every live container: where a multi-valued field holds ppOld[j], stores ppNew[j]
    // (references are the caller's business). Answers the number replaced.
    static uint32_t ReplaceArrays(QelArray* const* ppOld, QelArray* const* ppNew, uint32_t nCount);
    // Over every pair of live containers of one class: a later object's multi-valued field that
    // holds its own array equal to the earlier object's shares the earlier one's array instead.
    // Answers the number of fields shared.
    static uint32_t ShareEqualArrays();

protected:
    explicit XContainer(XContainerClass& cls = c_class);
    ~XContainer() override = default;

    void FinalRelease() override;
};
