#pragma once
// Images and the small graphs that reach them, for the image operations' and actions' tests.

#include "SceneTestSupport.h"

#include "XS/XGeoSet.h"
#include "XS/XGroup.h"
#include "XS/XImage.h"
#include "XS/XShader.h"
#include "XS/XShape.h"
#include "XS/XTextureMap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace XSTest {

// An image of the format and size laid out with uLevels levels, level 0 (or as much of Data as
// the bytes cover) filled from bytes.
inline QelPtr<XImage> NewFilledImage(ImageFormat eFormat, uint16_t uWidth, uint16_t uHeight,
                                     const std::vector<uint8_t>& bytes, uint16_t uLevels = 1)
{
    QelPtr<XImage> image = New<XImage>();
    image->SetFormat(eFormat);
    image->SetWidth(uWidth);
    image->SetHeight(uHeight);
    image->SetMipLevels(uLevels);
    EXPECT_EQ(image->Allocate(), S_OK);
    uint32_t nBytes = 0;
    image->GetData(&nBytes);
    if (!bytes.empty()) std::memcpy(image->GetWritableData(), bytes.data(), std::min<size_t>(nBytes, bytes.size()));
    return image;
}

inline std::vector<uint8_t> ImageBytes(const XImage* pImage)
{
    uint32_t nBytes = 0;
    const uint8_t* p = pImage->GetData(&nBytes);
    return {p, p + nBytes};
}

inline std::vector<uint32_t> ImageOffsets(const XImage* pImage)
{
    uint32_t nCount = 0;
    const uint32_t* p = pImage->GetOffsets(&nCount);
    return {p, p + nCount};
}

inline std::vector<uint32_t> ImageStrides(const XImage* pImage)
{
    uint32_t nCount = 0;
    const uint32_t* p = pImage->GetStrides(&nCount);
    return {p, p + nCount};
}

// nCount bytes counting up from uFirst in steps of uStep (wrapping).
inline std::vector<uint8_t> ByteRamp(size_t nCount, uint32_t uFirst = 0, uint32_t uStep = 1)
{
    std::vector<uint8_t> bytes(nCount);
    for (size_t i = 0; i < nCount; ++i) bytes[i] = static_cast<uint8_t>(uFirst + i * uStep);
    return bytes;
}

// A group holding a shape with geometry whose simple shader's one stage is the texture map.
inline QelPtr<XGroup> GraphWithMap(XTextureStage* pStage)
{
    QelPtr<XSimpleShader> shader = New<XSimpleShader>();
    shader->AppendTextureStage(pStage);
    QelPtr<XShape> shape = New<XShape>();
    shape->SetShader(shader);
    shape->SetGeometry(New<XTriangleSet>());
    QelPtr<XGroup> root = New<XGroup>();
    root->AppendChild(shape);
    return root;
}

inline QelPtr<XTextureMap> MapOf(XImage* pImage)
{
    QelPtr<XTextureMap> map = New<XTextureMap>();
    map->SetTexture(pImage);
    return map;
}

}  // namespace XSTest
