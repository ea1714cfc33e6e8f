#pragma once
// The base of every vertex attribute set and the six attribute bases that name the attribute
// kind (geometry sets refer to one set of each kind). The values themselves live in the typed
// sets (XVertexAttributeSets.h).
//
// SlHandle and VbHandle belong to the renderer and are never archived: SlHandle caches the
// vertex-program input the set feeds (-1 not looked up yet, 0 none), VbHandle is the set's vertex
// buffer (0 none). Both are 32-bit ids of the renderer's, never addresses.

#include "XCtr/XContainer.h"

#include <cstdint>

inline constexpr GUID CLSID_XVertexDataSet = QelMakeGuid("{C5E4D088-A8CA-4A64-A6ED-A17534CB4271}");
inline constexpr GUID CLSID_XCoordSet = QelMakeGuid("{3F6F9329-3368-46C9-8C1F-5D7068E5B6FB}");
inline constexpr GUID CLSID_XNormalSet = QelMakeGuid("{B388D1D9-5A78-451C-88D2-012ABCBC06F4}");
inline constexpr GUID CLSID_XBinormalSet = QelMakeGuid("{F6DD0F6C-BEBE-4CC2-B714-4950A1856A89}");
inline constexpr GUID CLSID_XTangentSet = QelMakeGuid("{C722E567-8545-4FA6-9D9B-F6614DBECFD8}");
inline constexpr GUID CLSID_XColorSet = QelMakeGuid("{7245A8DC-FC83-4375-BC62-5D6A2E48B277}");
inline constexpr GUID CLSID_XTexCoordSet = QelMakeGuid("{1918AFD0-3D89-4FC8-AE3F-D129A8F7F7D0}");

class XVertexDataSet : public XContainer
{
    XCTR_DECLARE_CLASS()

public:
    static constexpr int32_t kSlHandleUnknown = -1;
    // What a set without vertex data of its own feeds (a constant colour): any count.
    static constexpr uint32_t kAnyVertexCount = 0xFFFFFFFF;

    explicit XVertexDataSet(XContainerClass& cls = c_class) : XContainer(cls), m_SlHandle(kSlHandleUnknown), m_VbHandle(0) {}
    static HRESULT Setup(QelClass* pClass);

    int32_t GetSlHandle() const { return m_SlHandle; }
    void SetSlHandle(int32_t nHandle) { m_SlHandle = nHandle; }
    int32_t GetVbHandle() const { return m_VbHandle; }
    void SetVbHandle(int32_t nHandle) { m_VbHandle = nHandle; }

    // The vertices the set's data feeds: its values' count, the fewest of its channels for
    // multi-channel texture coordinates, the whole vertices of a weight set's weights,
    // kAnyVertexCount for a constant colour, 0 for a set without data.
    uint32_t GetVertexCount();

protected:
    ~XVertexDataSet() override = default;

    // The count of the set's own value array (field 2).
    uint32_t GetOwnVertexCount();

    int32_t m_SlHandle;
    int32_t m_VbHandle;

private:
    static const XFieldRecord c_fields[];
};

#define XS_DECLARE_ATTRIBUTE_BASE(Class)                                    \
    class Class : public XVertexDataSet                                     \
    {                                                                       \
        XCTR_DECLARE_CLASS()                                                \
                                                                            \
    public:                                                                 \
        explicit Class(XContainerClass& cls = c_class) : XVertexDataSet(cls) {} \
                                                                            \
    protected:                                                              \
        ~Class() override = default;                                        \
    };

XS_DECLARE_ATTRIBUTE_BASE(XCoordSet)
XS_DECLARE_ATTRIBUTE_BASE(XNormalSet)
XS_DECLARE_ATTRIBUTE_BASE(XBinormalSet)
XS_DECLARE_ATTRIBUTE_BASE(XTangentSet)
XS_DECLARE_ATTRIBUTE_BASE(XColorSet)
XS_DECLARE_ATTRIBUTE_BASE(XTexCoordSet)

#undef XS_DECLARE_ATTRIBUTE_BASE
