#pragma once
// The landscape's draw containers: a bitmap landscape (its size, geometry and image chunks and,
// on the PC, its indestructibility map) and a 3-D landscape (its front and back depth maps), each
// with a PC and a console variant. They live in object streams only: the engine makes them by
// class identifier when a stream names them, and nothing draws them beyond a plain shape. The
// landscape that is played and drawn is the span array and Landscape3D.

#include "XS/XShape.h"

#include "XBase/QelGuid.h"

#include <cstdint>

class QelArray;
class XShader;
class XTriangleStripSet;
struct XUnit;

inline constexpr GUID UNITID_XLandscape = QelMakeGuid("{8B7C2206-C504-45EF-9201-2597427EE48D}");
inline constexpr GUID CLSID_XBitmapLandscape = QelMakeGuid("{A70BE9AD-52DF-4DF2-9810-A5D1AF98681D}");
inline constexpr GUID CLSID_X3DLandscape = QelMakeGuid("{733A4676-E87D-44E0-A95E-A250D004CB69}");
inline constexpr GUID CLSID_XPCBitmapLandscape = QelMakeGuid("{DF581461-C236-469C-B2FE-493B1E46043A}");
inline constexpr GUID CLSID_XPC3DLandscape = QelMakeGuid("{8C135278-3C4C-46BD-9322-FAAD26E8CBD1}");
inline constexpr GUID CLSID_XXenonBitmapLandscape = QelMakeGuid("{C8FBFE3B-2388-4B8C-A947-AB150A1618CF}");
inline constexpr GUID CLSID_XXenon3DLandscape = QelMakeGuid("{769CC251-24E3-4527-BAAE-CEB6D74262E1}");

// The unit "XLandscape" (not an engine unit); listing it again changes nothing.
void RegisterXLandscapeUnit();
XUnit* GetXLandscapeUnit();
// The six class records, in the game's registration order.
void RegisterLandscapeClasses();

class XBitmapLandscape : public XShape
{
    XCTR_DECLARE_CLASS()

public:
    explicit XBitmapLandscape(XContainerClass& cls = c_class);
    static HRESULT Setup(QelClass* pClass);

    uint32_t GetWidth() const { return m_Width; }
    void SetWidth(uint32_t uWidth) { m_Width = uWidth; }
    uint32_t GetHeight() const { return m_Height; }
    void SetHeight(uint32_t uHeight) { m_Height = uHeight; }

protected:
    ~XBitmapLandscape() override = default;

    uint32_t m_Width;
    uint32_t m_Height;

private:
    static const XFieldRecord c_fields[];
};

class X3DLandscape : public XShape
{
    XCTR_DECLARE_CLASS()

public:
    explicit X3DLandscape(XContainerClass& cls = c_class);
    static HRESULT Setup(QelClass* pClass);

    uint32_t GetFrontDepthCount() const;
    const uint16_t* GetFrontDepthMap() const;
    uint16_t* EditFrontDepthMap(uint32_t nCount);
    uint32_t GetBackDepthCount() const;
    const uint16_t* GetBackDepthMap() const;
    uint16_t* EditBackDepthMap(uint32_t nCount);

protected:
    ~X3DLandscape() override;

    QelArray* m_FrontDepthMap;
    QelArray* m_BackDepthMap;

private:
    static const XFieldRecord c_fields[];
};

// The geometry and image chunks both bitmap variants add.
class XPCBitmapLandscape : public XBitmapLandscape
{
    XCTR_DECLARE_CLASS()

public:
    explicit XPCBitmapLandscape(XContainerClass& cls = c_class);
    static HRESULT Setup(QelClass* pClass);

    uint32_t GetGeometryChunkCount() const;
    XTriangleStripSet* GetGeometryChunk(uint32_t n) const;
    void AppendGeometryChunk(XTriangleStripSet* pChunk);
    uint32_t GetImageChunkCount() const;
    XShader* GetImageChunk(uint32_t n) const;
    void AppendImageChunk(XShader* pChunk);
    uint32_t GetIndestructibleCount() const;
    const uint8_t* GetIndestructibleMap() const;
    uint8_t* EditIndestructibleMap(uint32_t nCount);

protected:
    ~XPCBitmapLandscape() override;

    QelArray* m_GeometryChunks;
    QelArray* m_ImageChunks;
    QelArray* m_IndestructibleMap;

private:
    static const XFieldRecord c_fields[];
};

class XPC3DLandscape : public X3DLandscape
{
    XCTR_DECLARE_CLASS()

public:
    explicit XPC3DLandscape(XContainerClass& cls = c_class) : X3DLandscape(cls) {}
    static HRESULT Setup(QelClass* pClass);

protected:
    ~XPC3DLandscape() override = default;
};

// The console bitmap landscape has no indestructibility map.
class XXenonBitmapLandscape : public XBitmapLandscape
{
    XCTR_DECLARE_CLASS()

public:
    explicit XXenonBitmapLandscape(XContainerClass& cls = c_class);
    static HRESULT Setup(QelClass* pClass);

    uint32_t GetGeometryChunkCount() const;
    XTriangleStripSet* GetGeometryChunk(uint32_t n) const;
    void AppendGeometryChunk(XTriangleStripSet* pChunk);
    uint32_t GetImageChunkCount() const;
    XShader* GetImageChunk(uint32_t n) const;
    void AppendImageChunk(XShader* pChunk);

protected:
    ~XXenonBitmapLandscape() override;

    QelArray* m_GeometryChunks;
    QelArray* m_ImageChunks;

private:
    static const XFieldRecord c_fields[];
};

class XXenon3DLandscape : public X3DLandscape
{
    XCTR_DECLARE_CLASS()

public:
    explicit XXenon3DLandscape(XContainerClass& cls = c_class) : X3DLandscape(cls) {}
    static HRESULT Setup(QelClass* pClass);

protected:
    ~XXenon3DLandscape() override = default;
};
