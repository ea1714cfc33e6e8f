/*
 * Declares the concrete vertex data classes that sit under the six attribute bases. One macro
 * stamps out the plain array forms; forms with a scale, a fixed-point precision, a second array or
 * a list of channels are written out by hand. Each class has a Setup and a c_fields table, so its
 * data can be reached by field as well as through the accessors. XVertexDataSet::GetVertexCount
 * relies on that: it knows none of the array types and finds a count through field 2, so a field
 * added to a form must come after its array.
 */
#pragma once
// The typed vertex attribute sets: one class per attribute kind and storage form. Each holds its
// values in one array field at index 2 ("Coord", "Normal", "Color" or "TexCoord"; the binormal
// and tangent sets name theirs "Normal" too). A few forms add fields beside it: the quantised
// position forms a scale, an origin or a count of fractional bits, which this library stores and
// hands on unchanged (how a consumer reads the integers is its own decision).
//
// Consumers pick a form by class-kind tests: the quantised forms are kinds of their plain 16-bit
// bases, so a test for XCoord3sSet also accepts XCoord3psSet.

#include "XS/XDataArraySet.h"
#include "XS/XVertexDataSet.h"

#include "XMath/XColor.h"
#include "XMath/XCoord.h"
#include "XMath/XNormal.h"
#include "XMath/XVector3.h"
#include "XMath/XVector4.h"

inline constexpr GUID CLSID_XCoord3fSet = QelMakeGuid("{896D8D3E-E9DE-42B1-ACD0-33B0249B2838}");
inline constexpr GUID CLSID_XCoord3sSet = QelMakeGuid("{FA0A3268-9312-4824-B0F9-91C5201BEA73}");
inline constexpr GUID CLSID_XCoord3psSet = QelMakeGuid("{AA403EC1-F3A6-4A4E-AD32-E8600EC7AF5D}");
inline constexpr GUID CLSID_XCoord3sSet_4fScale = QelMakeGuid("{6CA85B5A-23E2-40F1-B000-BF667408DF49}");
inline constexpr GUID CLSID_XCoord3sSet_1uScale = QelMakeGuid("{C327099F-7DE0-462A-8F17-9D9D64DF976A}");
inline constexpr GUID CLSID_XCoord4fSet = QelMakeGuid("{4F48566F-2A7D-4F04-B189-4853F42E2CC3}");
inline constexpr GUID CLSID_XCoord4sSet = QelMakeGuid("{239614D3-B6C3-4265-BA18-D72D684D7859}");
inline constexpr GUID CLSID_XCoord4psSet = QelMakeGuid("{8BAF0309-5B3E-42A2-9B4E-955E9FBB5619}");
inline constexpr GUID CLSID_XNormal3fSet = QelMakeGuid("{5A319FAB-2807-42CF-B8F5-E45CFD49DFE1}");
inline constexpr GUID CLSID_XNormal3sSet = QelMakeGuid("{EC8CEC6B-C37D-4B5E-A2C1-AB789FDF998D}");
inline constexpr GUID CLSID_XNormal3sSet_1uScale = QelMakeGuid("{E647218D-A085-4818-A920-98CBE16F26E2}");
inline constexpr GUID CLSID_XNormal3bSet = QelMakeGuid("{2FD59F6D-C8BD-42BE-9BE3-B67FB1D53210}");
inline constexpr GUID CLSID_XNormal4fSet = QelMakeGuid("{4D28C3EE-60A8-4761-9B0E-D1C9C6451224}");
inline constexpr GUID CLSID_XNormal4bSet = QelMakeGuid("{7F368278-BF3C-4819-AD69-DB1BC3F65A7D}");
inline constexpr GUID CLSID_XBinormal3fSet = QelMakeGuid("{1E2949F2-A501-470C-A44A-757EE217F577}");
inline constexpr GUID CLSID_XBinormal3sSet = QelMakeGuid("{DF23A938-7504-459D-835E-96C081D05F36}");
inline constexpr GUID CLSID_XBinormal3bSet = QelMakeGuid("{E7A150BC-188D-4387-8FCC-7027895E9A14}");
inline constexpr GUID CLSID_XBinormal4fSet = QelMakeGuid("{9AD46626-2410-4005-9F4B-E9B3EC5BFA56}");
inline constexpr GUID CLSID_XBinormal4bSet = QelMakeGuid("{3FF60492-CD02-427C-AE58-CC5E1B7AE7FA}");
inline constexpr GUID CLSID_XTangent3fSet = QelMakeGuid("{BF24F90E-7699-4DA1-98DB-2291111397EB}");
inline constexpr GUID CLSID_XTangent3sSet = QelMakeGuid("{818C8770-B91D-48E2-8F3C-157F62CD2D65}");
inline constexpr GUID CLSID_XTangent3bSet = QelMakeGuid("{84173DE6-BAEC-473A-86B3-B644A2B42CF0}");
inline constexpr GUID CLSID_XTangent4fSet = QelMakeGuid("{D0DABC40-FA50-4B3C-9E90-F9C324C92C44}");
inline constexpr GUID CLSID_XTangent4bSet = QelMakeGuid("{55165D9B-C5EA-48E5-8D6C-CFF649178E51}");
inline constexpr GUID CLSID_XColor4fSet = QelMakeGuid("{76FE9FF8-21EB-4EF6-97AF-8321148906A9}");
inline constexpr GUID CLSID_XColor4ubSet = QelMakeGuid("{1E96CAA0-6108-4256-9425-BB3D0075970B}");
inline constexpr GUID CLSID_XColor4444Set = QelMakeGuid("{CC1DD5A5-2B77-44AC-8839-E5A638D373E1}");
inline constexpr GUID CLSID_XConstColorSet = QelMakeGuid("{BD86901B-845C-41BD-8FAF-0F352AE66A3C}");
inline constexpr GUID CLSID_XTexCoord2fSet = QelMakeGuid("{00F8A32F-30D6-4C86-B065-D3C986CF4CF0}");
inline constexpr GUID CLSID_XTexCoord3fSet = QelMakeGuid("{E9672490-9F02-4AD9-983B-E3EE700CD7B0}");
inline constexpr GUID CLSID_XTexCoord2sSet = QelMakeGuid("{ADAC2024-9D14-4C46-B4E8-93E0B4A15229}");
inline constexpr GUID CLSID_XTexCoord4sSet = QelMakeGuid("{29A5FE20-0354-4C13-B490-3F6C072A9CAD}");
inline constexpr GUID CLSID_XMultiTexCoordSet = QelMakeGuid("{98B18C27-E7B9-42B0-B681-25C6E0A704AC}");

// A set whose only field of its own is its value array.
#define XS_DECLARE_ARRAY_SET(Class, Base, Element)                               \
    class Class : public XDataArraySet<Base, Element>                            \
    {                                                                            \
        XCTR_DECLARE_CLASS()                                                     \
                                                                                 \
    public:                                                                      \
        explicit Class(XContainerClass& cls = c_class) : XDataArraySet(cls) {}   \
        static HRESULT Setup(QelClass* pClass);                                  \
                                                                                 \
    protected:                                                                   \
        ~Class() override = default;                                             \
                                                                                 \
    private:                                                                     \
        static const XFieldRecord c_fields[];                                    \
    };

// The third argument is the element type, and it need not match the set's name: binormal and
// tangent sets store XNormal elements, texture coordinates XCoord elements. A shared element type
// does not relate two sets: XTexCoord4sSet and XCoord4sSet both hold XCoord4s, yet neither is a
// kind of the other. The uses carry no semicolon because the macro body ends with one.
XS_DECLARE_ARRAY_SET(XCoord3fSet, XCoordSet, XCoord3f)
XS_DECLARE_ARRAY_SET(XCoord3sSet, XCoordSet, XCoord3s)
XS_DECLARE_ARRAY_SET(XCoord4sSet, XCoordSet, XCoord4s)
XS_DECLARE_ARRAY_SET(XNormal3fSet, XNormalSet, XNormal3f)
XS_DECLARE_ARRAY_SET(XNormal3sSet, XNormalSet, XNormal3s)
XS_DECLARE_ARRAY_SET(XNormal3bSet, XNormalSet, XNormal3b)
XS_DECLARE_ARRAY_SET(XNormal4fSet, XNormalSet, XNormal4f)
XS_DECLARE_ARRAY_SET(XNormal4bSet, XNormalSet, XNormal4b)
XS_DECLARE_ARRAY_SET(XBinormal3fSet, XBinormalSet, XNormal3f)
XS_DECLARE_ARRAY_SET(XBinormal3sSet, XBinormalSet, XNormal3s)
XS_DECLARE_ARRAY_SET(XBinormal3bSet, XBinormalSet, XNormal3b)
XS_DECLARE_ARRAY_SET(XBinormal4fSet, XBinormalSet, XNormal4f)
XS_DECLARE_ARRAY_SET(XBinormal4bSet, XBinormalSet, XNormal4b)
XS_DECLARE_ARRAY_SET(XTangent3fSet, XTangentSet, XNormal3f)
XS_DECLARE_ARRAY_SET(XTangent3sSet, XTangentSet, XNormal3s)
XS_DECLARE_ARRAY_SET(XTangent3bSet, XTangentSet, XNormal3b)
XS_DECLARE_ARRAY_SET(XTangent4fSet, XTangentSet, XNormal4f)
XS_DECLARE_ARRAY_SET(XTangent4bSet, XTangentSet, XNormal4b)
XS_DECLARE_ARRAY_SET(XColor4fSet, XColorSet, XColor4f)
XS_DECLARE_ARRAY_SET(XColor4ubSet, XColorSet, XColor4ub)
XS_DECLARE_ARRAY_SET(XColor4444Set, XColorSet, XColor4444)
XS_DECLARE_ARRAY_SET(XTexCoord2fSet, XTexCoordSet, XCoord2f)
XS_DECLARE_ARRAY_SET(XTexCoord3fSet, XTexCoordSet, XCoord3f)
XS_DECLARE_ARRAY_SET(XTexCoord2sSet, XTexCoordSet, XCoord2s)
XS_DECLARE_ARRAY_SET(XTexCoord4sSet, XTexCoordSet, XCoord4s)

#undef XS_DECLARE_ARRAY_SET

// 16-bit positions with an origin and a scale (declared scale first; Origin has the lower field
// index).
class XCoord3psSet : public XCoord3sSet
{
    // The Coord array is inherited and stays an array of XCoord3s. Code that needs Origin and
    // Scale has to test for XCoord3psSet before XCoord3sSet; in the other order the wider test
    // matches first and the two extra fields are passed over.
    XCTR_DECLARE_CLASS()

public:
    // The cls argument travels through the base constructors down to XContainer, so a derived
    // class can hand in its own class object while plain construction uses c_class. Scale starts
    // at 0, not 1, so code that fills a set by hand has to set it along with the coordinates.
    explicit XCoord3psSet(XContainerClass& cls = c_class)
        : XCoord3sSet(cls), m_Scale{0.0f, 0.0f, 0.0f}, m_Origin{0.0f, 0.0f, 0.0f}
    {
    }
    static HRESULT Setup(QelClass* pClass);

    const XCoord3f& GetOrigin() const { return m_Origin; }
    // Only the member changes. The Coord values are not requantised and VbHandle keeps its value,
    // so a new origin or scale belongs with integers that were made for it.
    void SetOrigin(const XCoord3f& origin) { m_Origin = origin; }
    const XVector3f& GetScale() const { return m_Scale; }
    void SetScale(const XVector3f& scale) { m_Scale = scale; }

protected:
    ~XCoord3psSet() override = default;

    // Members are initialised in this declared order, which need not follow the field indices: a
    // field record carries its index and its member's offset separately.
    XVector3f m_Scale;
    XCoord3f m_Origin;

private:
    static const XFieldRecord c_fields[];
};

// 16-bit positions with a four-float scale.
class XCoord3sSet_4fScale : public XCoord3sSet
{
    XCTR_DECLARE_CLASS()

public:
    explicit XCoord3sSet_4fScale(XContainerClass& cls = c_class) : XCoord3sSet(cls), m_Scale{0.0f, 0.0f, 0.0f, 0.0f} {}
    static HRESULT Setup(QelClass* pClass);

    // The positions have three components but the scale has four; the fourth is stored and
    // returned like the others and combined with nothing here.
    const XCoord4f& GetScale() const { return m_Scale; }
    void SetScale(const XCoord4f& scale) { m_Scale = scale; }

protected:
    ~XCoord3sSet_4fScale() override = default;

    XCoord4f m_Scale;

private:
    static const XFieldRecord c_fields[];
};

// 16-bit positions read as fixed-point values with FractionalBits fractional bits.
class XCoord3sSet_1uScale : public XCoord3sSet
{
    XCTR_DECLARE_CLASS()

public:
    // Zero fractional bits means whole numbers. With FractionalBits 8 a stored 384 reads as 384 /
    // 256 = 1.5; with 0 it reads as 384.
    explicit XCoord3sSet_1uScale(XContainerClass& cls = c_class) : XCoord3sSet(cls), m_FractionalBits(0) {}
    static HRESULT Setup(QelClass* pClass);

    uint8_t GetFractionalBits() const { return m_FractionalBits; }
    void SetFractionalBits(uint8_t uBits) { m_FractionalBits = uBits; }

protected:
    ~XCoord3sSet_1uScale() override = default;

    uint8_t m_FractionalBits;

private:
    static const XFieldRecord c_fields[];
};

// Four-float positions; Skinned holds the skinned positions the renderer computes (never
// archived).
class XCoord4fSet : public XDataArraySet<XCoordSet, XCoord4f>
{
    // Written out by hand because of the second array. The two are counted separately:
    // GetVertexCount reads Coord in field 2, GetSkinnedCount reads Skinned, and nothing here keeps
    // them equal.
    XCTR_DECLARE_CLASS()

public:
    explicit XCoord4fSet(XContainerClass& cls = c_class);
    static HRESULT Setup(QelClass* pClass);

    // Both readers follow m_Skinned without a null check, so it must point at an array, even an
    // empty one, for as long as the set is in use.
    uint32_t GetSkinnedCount() const { return m_Skinned->GetCount(); }
    const XCoord4f* GetSkinned() const { return static_cast<const XCoord4f*>(m_Skinned->GetElements()); }
    // Sizes Skinned to nCount elements and returns the storage for writing. Resize is given the
    // address of m_Skinned and so can put another array there; a pointer taken earlier from
    // GetSkinned or EditSkinned must be fetched again after this call.
    XCoord4f* EditSkinned(uint32_t nCount)
    {
        return static_cast<XCoord4f*>(QelArray::Resize(&m_Skinned, nCount, sizeof(XCoord4f), 0));
    }

protected:
    ~XCoord4fSet() override;

    QelArray* m_Skinned;

private:
    static const XFieldRecord c_fields[];
};

// Four-component 16-bit positions with an origin and a scale (declared scale first; Origin has
// the lower field index).
class XCoord4psSet : public XCoord4sSet
{
    // The counterpart of XCoord3psSet for XCoord4s elements, so origin and scale have a fourth
    // component too. The same order of tests applies: XCoord4psSet before XCoord4sSet. A test for
    // XCoord3sSet matches neither.
    XCTR_DECLARE_CLASS()

public:
    explicit XCoord4psSet(XContainerClass& cls = c_class)
        : XCoord4sSet(cls), m_Scale{0.0f, 0.0f, 0.0f, 0.0f}, m_Origin{0.0f, 0.0f, 0.0f, 0.0f}
    {
    }
    static HRESULT Setup(QelClass* pClass);

    const XCoord4f& GetOrigin() const { return m_Origin; }
    void SetOrigin(const XCoord4f& origin) { m_Origin = origin; }
    const XVector4f& GetScale() const { return m_Scale; }
    void SetScale(const XVector4f& scale) { m_Scale = scale; }

protected:
    ~XCoord4psSet() override = default;

    XVector4f m_Scale;
    XCoord4f m_Origin;

private:
    static const XFieldRecord c_fields[];
};

// 16-bit normals read as fixed-point values with FractionalBits fractional bits.
class XNormal3sSet_1uScale : public XNormal3sSet
{
    XCTR_DECLARE_CLASS()

public:
    // With 14 fractional bits a stored 16384 reads as 1.0 and 8192 as 0.5. The default of 0 bits
    // leaves whole numbers, in which a unit vector can only lie along an axis.
    explicit XNormal3sSet_1uScale(XContainerClass& cls = c_class) : XNormal3sSet(cls), m_FractionalBits(0) {}
    static HRESULT Setup(QelClass* pClass);

    uint8_t GetFractionalBits() const { return m_FractionalBits; }
    void SetFractionalBits(uint8_t uBits) { m_FractionalBits = uBits; }

protected:
    ~XNormal3sSet_1uScale() override = default;

    uint8_t m_FractionalBits;

private:
    static const XFieldRecord c_fields[];
};

// One colour for every vertex; opaque white by default.
class XConstColorSet : public XColorSet
{
    // The colour is a single value, not an array, so GetVertexCount answers kAnyVertexCount
    // (0xFFFFFFFF) and not 1. In a minimum over several sets it never lowers the result:
    // min(0xFFFFFFFF, 24) is 24. Test for it before using the count to size memory or a loop.
    XCTR_DECLARE_CLASS()

public:
    explicit XConstColorSet(XContainerClass& cls = c_class) : XColorSet(cls), m_Color{1.0f, 1.0f, 1.0f, 1.0f} {}
    static HRESULT Setup(QelClass* pClass);

    const XColor4f& GetColor() const { return m_Color; }
    void SetColor(const XColor4f& color) { m_Color = color; }

protected:
    ~XConstColorSet() override = default;

    XColor4f m_Color;

private:
    static const XFieldRecord c_fields[];
};

// Several channels of texture coordinates, one set each, in channel order.
class XMultiTexCoordSet : public XTexCoordSet
{
    // The set feeds as many vertices as its shortest channel: channels of 24 and 20 values feed
    // 20. Being a XTexCoordSet itself, it can by type become a channel of another such set, but
    // GetVertexCount counts a nested one as 0, and the outer set then feeds nothing.
    XCTR_DECLARE_CLASS()

public:
    explicit XMultiTexCoordSet(XContainerClass& cls = c_class);
    static HRESULT Setup(QelClass* pClass);

    uint32_t GetChannelCount() const { return m_TexCoordSets->GetCount(); }
    // Null beyond the channels, with a report.
    XTexCoordSet* GetChannel(uint32_t n) const;
    void AppendChannel(XTexCoordSet* pSet);
    void SetChannel(uint32_t n, XTexCoordSet* pSet);

protected:
    ~XMultiTexCoordSet() override;

    // An element's position is its channel number. GetVertexCount takes a null channel as 0
    // vertices. The array pointer itself must not be null, since GetChannelCount follows it
    // unchecked.
    QelArray* m_TexCoordSets;

private:
    static const XFieldRecord c_fields[];
};
