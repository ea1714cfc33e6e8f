#pragma once
// Matrix entries: items of a display list that make Matrix the render context's current world
// (XMatrixEntry), view (XViewMatrixEntry) or projection (XProjectionMatrixEntry) matrix for the
// shapes that follow. The cull-and-sort action keeps pools of them, built in place and stamped
// with their class indices as the factory stamps them, and sets Matrix before each use; a new
// entry holds the identity.
//
// Archives of version 0 carried a 16-bit frustum mask before Matrix; it is read and dropped.

#include "XCtr/XContainer.h"

#include "XMath/XMatrix4.h"

inline constexpr GUID CLSID_XMatrixEntry = QelMakeGuid("{CDE7DFF9-2195-4355-AD0D-01CD046938B9}");
inline constexpr GUID CLSID_XProjectionMatrixEntry = QelMakeGuid("{6FB60C8C-6D1D-4E7F-92C2-B5ECA14E48E9}");
inline constexpr GUID CLSID_XViewMatrixEntry = QelMakeGuid("{6734C849-75B9-4057-A32A-47E7DB1BBE23}");

class XMatrixEntry : public XContainer
{
    XCTR_DECLARE_CLASS()

public:
    explicit XMatrixEntry(XContainerClass& cls = c_class);
    static HRESULT Setup(QelClass* pClass);

    const XMatrix4f& GetMatrix() const { return m_Matrix; }
    void SetMatrix(const XMatrix4f& matrix) { m_Matrix = matrix; }

protected:
    ~XMatrixEntry() override = default;

    XMatrix4f m_Matrix;

private:
    static const XFieldRecord c_fields[];
};

class XProjectionMatrixEntry : public XMatrixEntry
{
    XCTR_DECLARE_CLASS()

public:
    explicit XProjectionMatrixEntry(XContainerClass& cls = c_class) : XMatrixEntry(cls) {}

protected:
    ~XProjectionMatrixEntry() override = default;
};

class XViewMatrixEntry : public XMatrixEntry
{
    XCTR_DECLARE_CLASS()

public:
    explicit XViewMatrixEntry(XContainerClass& cls = c_class) : XMatrixEntry(cls) {}

protected:
    ~XViewMatrixEntry() override = default;
};
