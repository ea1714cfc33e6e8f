#pragma once
// The base of every render attribute: one piece of fixed-function render state (depth test,
// blending, line width ...) held as a small container in a shader's attribute list. Attribute
// classes have category 3. Each object keeps its class's render-attribute index (1 to 31; 0 for
// XAttribute itself and for a class the render-state manager does not know), which the manager
// uses to keep one current attribute per kind.
//
// Every field setter of an attribute class sets the "changed" bit, so the renderer sends the
// attribute again. Two internal flags are the render-state manager's: "default" marks the class
// default it keeps, "inactive" (archived) makes a shader's list pass over the attribute.

#include "XCtr/XContainer.h"

#include <cstdint>

inline constexpr GUID CLSID_XAttribute = QelMakeGuid("{8CB8D55A-66B7-4FC6-8635-E74C3CEC029B}");

class XAttribute : public XContainer
{
    XCTR_DECLARE_CLASS()

public:
    // The category of render attribute classes.
    static constexpr uint32_t kCategory = 3;
    static constexpr uint8_t kFlagDefault = 0x01;
    static constexpr uint8_t kFlagInactive = 0x04;

    // Takes the index of the most-derived class, whose record every constructor passes down.
    explicit XAttribute(XContainerClass& cls = c_class);

    // Whether the two describe the same state: the same class (exactly) and equal fields.
    virtual bool IsEqual(XAttribute* pOther);
    // Every field of the class's complete list compared through its descriptor, except run-time
    // and obsolete fields. A reference field cannot take part in a comparison by value: it is
    // reported and the attributes are unequal. The caller has checked that the classes match.
    bool FieldsEqual(XAttribute* pOther);

    uint16_t GetAttributeIndex() const { return m_uAttributeIndex; }
    bool IsDefault() const { return (GetFlags() & kFlagDefault) != 0; }
    bool IsInactive() const { return (GetFlags() & kFlagInactive) != 0; }

protected:
    ~XAttribute() override = default;

    // IsEqual of the kinds with an enable switch: two disabled attributes that both carry flag
    // 0x01 (shared defaults) describe the same state whatever their other fields hold; otherwise
    // the fields decide.
    template <class T>
    static bool IsEqualOrBothDisabled(T* pThis, XAttribute* pOther)
    {
        if (!pOther || pOther->GetClass() != pThis->GetClass()) return false;
        const T* pOtherKind = static_cast<const T*>(pOther);
        if (!pOtherKind->GetEnable() && pOtherKind->IsDefault() && !pThis->GetEnable() && pThis->IsDefault())
            return true;
        return pThis->FieldsEqual(pOther);
    }

    // What every field setter of an attribute class does: stores the value and sets the changed
    // bit, also when the value is the one held.
    template <class TField, class TValue>
    void StoreField(TField& field, TValue value)
    {
        field = static_cast<TField>(value);
        SetChanged();
    }

    uint16_t m_uAttributeIndex;
};
