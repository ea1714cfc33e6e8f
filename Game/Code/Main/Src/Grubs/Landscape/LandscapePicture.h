#pragma once
// A picture of a landscape at pixel size: one byte per pixel, 0 for no land and 255 for land, row
// 0 at the bottom. The random landscape generator draws its mask into one and copies it into
// another; it hands the picture out in kSplits equal buffers of width x height / kSplits bytes
// (the last one takes any remainder), which lie one after another, so pixel (x, y) is byte
// y x width + x of the whole.

#include <cstdint>
#include <cstring>
#include <memory>

class LandscapePicture
{
public:
    static constexpr uint32_t kSplits = 16;

    // A new picture of the size, every byte `fill`.
    void Allocate(uint32_t width, uint32_t height, uint8_t fill)
    {
        m_Width = width;
        m_Height = height;
        m_pPixels = std::make_unique<uint8_t[]>(GetSize());
        std::memset(m_pPixels.get(), fill, GetSize());
    }
    void Free()
    {
        m_pPixels.reset();
        m_Width = m_Height = 0;
    }
    bool IsAllocated() const { return m_pPixels != nullptr; }

    uint32_t GetWidth() const { return m_Width; }
    uint32_t GetHeight() const { return m_Height; }
    size_t GetSize() const { return size_t(m_Width) * m_Height; }
    // Bytes per buffer.
    uint32_t GetBufferSize() const { return static_cast<uint32_t>(GetSize() / kSplits); }

    // Unchecked: callers keep x below the width and y below the height.
    uint8_t At(uint32_t x, uint32_t y) const { return m_pPixels[size_t(y) * m_Width + x]; }
    void Set(uint32_t x, uint32_t y, uint8_t value) { m_pPixels[size_t(y) * m_Width + x] = value; }
    uint8_t* GetPixels() { return m_pPixels.get(); }
    const uint8_t* GetPixels() const { return m_pPixels.get(); }

private:
    uint32_t m_Width = 0;
    uint32_t m_Height = 0;
    std::unique_ptr<uint8_t[]> m_pPixels;
};
