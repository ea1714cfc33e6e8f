#pragma once
// Index arrays of indexed geometry: the base with the renderer's handle of its copy of the
// indices (never archived), 16-bit and 8-bit index sets, and the multi-index set, which indexes
// positions, normals, colours and texture coordinates separately.

#include "XS/XDataArraySet.h"

#include "XCtr/XContainer.h"

#include <cstdint>

inline constexpr GUID CLSID_XIndexArray = QelMakeGuid("{4F350A17-ED9F-4048-A5A2-7D1B9DBC594A}");
inline constexpr GUID CLSID_XIndexSet = QelMakeGuid("{3980830B-1963-43FA-B753-116C5DA74C16}");
inline constexpr GUID CLSID_XIndexSet8 = QelMakeGuid("{2AFBF81A-E13E-4920-8FA6-B813E68835A3}");
inline constexpr GUID CLSID_XMultiIndexSet = QelMakeGuid("{5834DADC-96BB-427B-96A4-60B1E8B3F253}");

class XIndexArray : public XContainer
{
    XCTR_DECLARE_CLASS()

public:
    explicit XIndexArray(XContainerClass& cls = c_class) : XContainer(cls), m_IndexAPIHandle(0) {}
    static HRESULT Setup(QelClass* pClass);

    uint32_t GetIndexAPIHandle() const { return m_IndexAPIHandle; }
    void SetIndexAPIHandle(uint32_t uHandle) { m_IndexAPIHandle = uHandle; }

    // The indices the array holds: an index set's count, the fewest of a multi-index set's
    // arrays, 0 for a plain index array.
    uint32_t GetIndexCount();

protected:
    ~XIndexArray() override = default;

    uint32_t m_IndexAPIHandle;

private:
    static const XFieldRecord c_fields[];
};

class XIndexSet : public XDataArraySet<XIndexArray, uint16_t>
{
    XCTR_DECLARE_CLASS()

public:
    explicit XIndexSet(XContainerClass& cls = c_class) : XDataArraySet(cls) {}
    static HRESULT Setup(QelClass* pClass);

protected:
    ~XIndexSet() override = default;

private:
    static const XFieldRecord c_fields[];
};

class XIndexSet8 : public XDataArraySet<XIndexArray, uint8_t>
{
    XCTR_DECLARE_CLASS()

public:
    explicit XIndexSet8(XContainerClass& cls = c_class) : XDataArraySet(cls) {}
    static HRESULT Setup(QelClass* pClass);

protected:
    ~XIndexSet8() override = default;

private:
    static const XFieldRecord c_fields[];
};

// Each of the four arrays may be null; each one set holds a reference of its own, so one array
// held in two fields is released once per field.
class XMultiIndexSet : public XIndexArray
{
    XCTR_DECLARE_CLASS()

public:
    explicit XMultiIndexSet(XContainerClass& cls = c_class);
    static HRESULT Setup(QelClass* pClass);

    XIndexArray* GetPositionIndices() const { return static_cast<XIndexArray*>(m_PositionIndices); }
    void SetPositionIndices(XIndexArray* pIndices);
    XIndexArray* GetNormalIndices() const { return static_cast<XIndexArray*>(m_NormalIndices); }
    void SetNormalIndices(XIndexArray* pIndices);
    XIndexArray* GetColorIndices() const { return static_cast<XIndexArray*>(m_ColorIndices); }
    void SetColorIndices(XIndexArray* pIndices);
    XIndexArray* GetTexCoordIndices() const { return static_cast<XIndexArray*>(m_TexCoordIndices); }
    void SetTexCoordIndices(XIndexArray* pIndices);

protected:
    ~XMultiIndexSet() override;

    XContainer* m_PositionIndices;
    XContainer* m_NormalIndices;
    XContainer* m_ColorIndices;
    XContainer* m_TexCoordIndices;

private:
    static const XFieldRecord c_fields[];
};
