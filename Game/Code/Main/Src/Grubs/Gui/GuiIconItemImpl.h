#pragma once
// One frame of a sprite set in a colour: icons, pictures, flags, rank badges. The sprite is drawn
// item width x width factor wide and item height x height factor high. The instance is made by
// the first draw while shown ("white" when the icon has no name), released when hidden and
// rebuilt after a change of name, frame or colour. A picture made at run time replaces the
// texture's pixels (SetImage); one given before the first draw waits for it.
//
// Headless (no graphical resource manager) nothing is made or reported. A sprite set that the
// manager does not make, or an instance of another kind, is reported once; the icon draws nothing
// and asks again only after a change.
//
// Type tree: IconItemImpl, BaseItemImpl, ObjectImpl.

#include "Grubs/Gui/GuiBaseItemImpl.h"
#include "Grubs/Gui/GuiColour.h"

#include "XBase/QelPtr.h"

#include <cstdint>
#include <memory>
#include <vector>

class IXSpriteSetInstance;
class XImage;

namespace Gui {

class IconItemImpl : public BaseItemImpl
{
public:
    static constexpr uint32_t g_TypeId = Hash::Of("IconItemImpl");
    static constexpr const char* kDefaultIcon = "white";

    IconItemImpl() = default;
    // The base record, then: icon name (length u32 and bytes), width and height factors (f32),
    // frame (u32), colour (bytes a, r, g, b). The name becomes the item's text; the prompt flag
    // stays only when it was set and the record had a prompt text.
    explicit IconItemImpl(DataCursor& Cursor);
    ~IconItemImpl() override;

    static ObjectImpl* Factory(DataCursor& Cursor);

    bool IsKindOf(uint32_t TypeId) const override;
    void GetTypeId(uint32_t& TypeId) const override;
    void Load() override;
    // Registers the hit region when shown and active; hidden, unloads and answers Order.
    // Otherwise places the sprite at Order (the answer is Order + 1) and applies a waiting image.
    int32_t Draw(int32_t Order, const ChildLayout& Transform) override;
    void Unload() override;

    // Each rebuilds the instance at the next draw, even with the same values.
    void SetIconName(const Text& Name, uint32_t Frame);
    void SetIconName(const Text& Name);
    void SetColour(Colour NewColour);
    void SetFrame(uint32_t Frame);
    Text GetIconName() const { return m_IconName; }
    Colour GetColour() const { return m_Colour; }
    uint32_t GetFrame() const { return m_Frame; }
    // Copies level 0 of the image into the sprite's texture, now or at the next draw. A null
    // image is reported ("pImageIn != 0"); a second one before that draw is reported ("m_pImageToSet
    // == 0 && \"Warning last request hasn't yet happened\"") and replaces the first.
    void SetImage(const XImage* pImageIn);
    bool HasPendingImage() const { return m_pImageToSet != nullptr; }
    bool IsLoaded() const { return m_pInstance != nullptr; }

private:
    struct PendingImage
    {
        std::vector<uint8_t> Bytes;
        uint16_t Width = 0;
        uint16_t Height = 0;
        uint32_t Format = 0;
    };

    void Changed();
    void ApplyImage(const PendingImage& Image);

    uint32_t m_Frame = 0;
    float m_WidthFactor = 1.0f;
    float m_HeightFactor = 1.0f;
    Text m_IconName;
    QelPtr<IXSpriteSetInstance> m_pInstance;
    Colour m_Colour;
    std::unique_ptr<PendingImage> m_pImageToSet;
    bool m_bLoadFailed = false;
};

}  // namespace Gui

#include "Grubs/Gui/GuiItemRefs.h"

namespace Gui {

// The icon's own reference forms (GuiObjectImpl.h).

template <class T>
void Ref<T>::SetIconName(const Text& Name, uint32_t Frame) const
{
    if (T* Item = Get()) Item->SetIconName(Name, Frame);
}

template <class T>
void Ref<T>::SetIconName(const Text& Name) const
{
    if (T* Item = Get()) Item->SetIconName(Name);
}

template <class T>
Text Ref<T>::GetIconName() const
{
    return m_pObject ? Get()->GetIconName() : Text();
}

template <class T>
void Ref<T>::SetFrame(uint32_t Frame) const
{
    if (T* Item = Get()) Item->SetFrame(Frame);
}

template <class T>
uint32_t Ref<T>::GetFrame() const
{
    return m_pObject ? Get()->GetFrame() : 0;
}

template <class T>
void Ref<T>::SetImage(const XImage* pImage) const
{
    if (T* Item = Get()) Item->SetImage(pImage);
}

}  // namespace Gui
