#pragma once
// Sprite sets: geometry that a shape draws as many small textured quads at once. Sprite i has
// a frame (FrameNumber[i], a rectangle of the shape's texture font), a position, a rotation in
// radians, a size (the quad's half extents), a colour and an enable flag, each kept in an array
// of its own. With n frame numbers, Position holds exactly n entries, Rotation and Enable 0 or
// n, Size and Color 0, 1 (one for every sprite) or n.
//
// The members differ in how the draw orients the quads and in some types:
//   XSpriteSet             quads in the plane of the current transform's X and Y axes;
//   XBillboardSpriteSet    quads built in camera space, so they face the camera;
//   XPlaneAlignedSpriteSet quads spanning Size.x along PlaneXAxis and Size.y along PlaneYAxis,
//                          two axes the owner sets at run time (never stored);
//   XDepthSpriteSet        three-component sizes and a depth image (no draw handler);
//   XMultiPageSpriteSet    16-bit frame numbers over several font pages, a stored RenderHints
//                          and a top and bottom colour gradient.
//
// The arrays come from files: IsValid tells whether their lengths keep the rules (and, given
// the font's frame count, whether every frame exists), and the draw draws nothing of a set that
// does not. Every set carries a "geometry changed" mark, set when it is made and by every
// array edit through it; the renderer clears it when it has taken the arrays in.

#include "XS/XGeometry.h"

#include "XMath/XColor.h"
#include "XMath/XCoord.h"
#include "XMath/XVector2.h"
#include "XMath/XVector3.h"

class XImage;

inline constexpr GUID CLSID_XSpriteSet = QelMakeGuid("{40EC7673-FB47-4B31-A3FC-F96EC0C4BBBA}");
inline constexpr GUID CLSID_XDepthSpriteSet = QelMakeGuid("{47C81F60-A115-446C-8973-13F1746DB8F3}");
inline constexpr GUID CLSID_XBillboardSpriteSet = QelMakeGuid("{4985D553-9683-4548-AAC6-A3C71E896C68}");
inline constexpr GUID CLSID_XPlaneAlignedSpriteSet = QelMakeGuid("{FB56F686-ACF9-436F-936C-D11B3A4CAEA1}");
inline constexpr GUID CLSID_XMultiPageSpriteSet = QelMakeGuid("{F345786F-5CF1-43AB-AB41-0E40776D0897}");

// The six per-sprite arrays, the render hints and the geometry-changed mark that every sprite set
// has; TFrame and TSize are the frame number and size types of the set. Not a class of its own to
// the object model: its members are the reflected fields of the class built on it.
template <class TFrame, class TSize>
class XSpriteArrays : public XGeometry
{
public:
    // The number of sprites: the FrameNumber entries.
    uint32_t GetSpriteCount() const;
    const TFrame* GetFrameNumbers() const;
    uint32_t GetPositionCount() const;
    const XCoord3f* GetPositions() const;
    uint32_t GetRotationCount() const;
    const float* GetRotations() const;
    uint32_t GetSizeCount() const;
    const TSize* GetSizes() const;
    uint32_t GetColorCount() const;
    const XColor4ub* GetColors() const;
    uint32_t GetEnableCount() const;
    const uint8_t* GetEnables() const;

    // nCount writable entries of the set's own array; the entries kept keep their values. Each
    // sets the geometry-changed mark.
    TFrame* EditFrameNumbers(uint32_t nCount);
    XCoord3f* EditPositions(uint32_t nCount);
    float* EditRotations(uint32_t nCount);
    TSize* EditSizes(uint32_t nCount);
    XColor4ub* EditColors(uint32_t nCount);
    uint8_t* EditEnables(uint32_t nCount);

    uint8_t GetRenderHints() const { return m_RenderHints; }
    void SetRenderHints(uint8_t uHints) { m_RenderHints = uHints; }

    bool IsGeometryChanged() const { return m_GeometryChanged != 0; }
    void SetGeometryChanged(bool bChanged) { m_GeometryChanged = bChanged ? 1 : 0; }

    // The array lengths keep the rules above.
    bool IsValid() const;
    // As IsValid, and every frame number is below the font's frame count.
    bool IsValid(uint32_t nFontFrames) const;

protected:
    explicit XSpriteArrays(XContainerClass& cls);
    ~XSpriteArrays() override;

    QelArray* m_FrameNumber;
    QelArray* m_Position;
    QelArray* m_Rotation;
    QelArray* m_Size;
    QelArray* m_Color;
    QelArray* m_Enable;
    uint8_t m_RenderHints;
    uint8_t m_GeometryChanged;
};

extern template class XSpriteArrays<uint8_t, XVector2f>;
extern template class XSpriteArrays<uint8_t, XVector3f>;
extern template class XSpriteArrays<uint16_t, XVector2f>;

class XSpriteSet : public XSpriteArrays<uint8_t, XVector2f>
{
    XCTR_DECLARE_CLASS()

public:
    explicit XSpriteSet(XContainerClass& cls = c_class);
    static HRESULT Setup(QelClass* pClass);

    // The renderer's cached vertex-buffer state of the set; run-time values, never archived.
    uint32_t GetCurrentVBStride() const { return m_CurrentVBStride; }
    void SetCurrentVBStride(uint32_t uStride) { m_CurrentVBStride = uStride; }
    uint32_t GetIndexAPIHandle() const { return m_IndexAPIHandle; }
    void SetIndexAPIHandle(uint32_t uHandle) { m_IndexAPIHandle = uHandle; }
    uint32_t GetCurrentMaxSpriteCount() const { return m_CurrentMaxSpriteCount; }
    void SetCurrentMaxSpriteCount(uint32_t nCount) { m_CurrentMaxSpriteCount = nCount; }

protected:
    ~XSpriteSet() override = default;

    uint32_t m_CurrentVBStride;
    uint32_t m_IndexAPIHandle;
    uint32_t m_CurrentMaxSpriteCount;

private:
    static const XFieldRecord c_fields[];
};

class XBillboardSpriteSet : public XSpriteSet
{
    XCTR_DECLARE_CLASS()

public:
    explicit XBillboardSpriteSet(XContainerClass& cls = c_class) : XSpriteSet(cls) {}

protected:
    ~XBillboardSpriteSet() override = default;
};

class XPlaneAlignedSpriteSet : public XSpriteSet
{
    XCTR_DECLARE_CLASS()

public:
    explicit XPlaneAlignedSpriteSet(XContainerClass& cls = c_class);
    static HRESULT Setup(QelClass* pClass);

    const XVector3f& GetPlaneXAxis() const { return m_PlaneXAxis; }
    void SetPlaneXAxis(const XVector3f& axis) { m_PlaneXAxis = axis; }
    const XVector3f& GetPlaneYAxis() const { return m_PlaneYAxis; }
    void SetPlaneYAxis(const XVector3f& axis) { m_PlaneYAxis = axis; }

protected:
    ~XPlaneAlignedSpriteSet() override = default;

    XVector3f m_PlaneXAxis;
    XVector3f m_PlaneYAxis;

private:
    static const XFieldRecord c_fields[];
};

class XDepthSpriteSet : public XSpriteArrays<uint8_t, XVector3f>
{
    XCTR_DECLARE_CLASS()

public:
    explicit XDepthSpriteSet(XContainerClass& cls = c_class);
    static HRESULT Setup(QelClass* pClass);

    XImage* GetDepthImage() const;
    void SetDepthImage(XImage* pImage);

    // The renderer's cached vertex-buffer state of the set; run-time values, never archived.
    uint32_t GetCurrentVBStride() const { return m_CurrentVBStride; }
    void SetCurrentVBStride(uint32_t uStride) { m_CurrentVBStride = uStride; }
    uint32_t GetIndexAPIHandle() const { return m_IndexAPIHandle; }
    void SetIndexAPIHandle(uint32_t uHandle) { m_IndexAPIHandle = uHandle; }
    uint32_t GetCurrentMaxSpriteCount() const { return m_CurrentMaxSpriteCount; }
    void SetCurrentMaxSpriteCount(uint32_t nCount) { m_CurrentMaxSpriteCount = nCount; }

protected:
    ~XDepthSpriteSet() override;

    XContainer* m_DepthImage;
    uint32_t m_CurrentVBStride;
    uint32_t m_IndexAPIHandle;
    uint32_t m_CurrentMaxSpriteCount;

private:
    static const XFieldRecord c_fields[];
};

// Each value is the position of its name, which text archives store.
enum GradientFlags : uint32_t
{
    kGradientNone,
    kGradientTop,
    kGradientBottom,
    kGradientBoth,
};

class XMultiPageSpriteSet : public XSpriteArrays<uint16_t, XVector2f>
{
    XCTR_DECLARE_CLASS()

public:
    explicit XMultiPageSpriteSet(XContainerClass& cls = c_class);
    static HRESULT Setup(QelClass* pClass);

    GradientFlags GetGradientSettings() const { return static_cast<GradientFlags>(m_GradientSettings); }
    void SetGradientSettings(GradientFlags eFlags) { m_GradientSettings = eFlags; }
    const XColor4ub& GetTopColor() const { return m_TopColor; }
    void SetTopColor(const XColor4ub& colour) { m_TopColor = colour; }
    const XColor4ub& GetBottomColor() const { return m_BottomColor; }
    void SetBottomColor(const XColor4ub& colour) { m_BottomColor = colour; }
    uint32_t GetFirstGradientCharacter() const { return m_FirstGradientCharacter; }
    void SetFirstGradientCharacter(uint32_t uCharacter) { m_FirstGradientCharacter = uCharacter; }

protected:
    ~XMultiPageSpriteSet() override = default;

    uint32_t m_GradientSettings;
    XColor4ub m_TopColor;
    XColor4ub m_BottomColor;
    uint32_t m_FirstGradientCharacter;

private:
    static const XFieldRecord c_fields[];
};
