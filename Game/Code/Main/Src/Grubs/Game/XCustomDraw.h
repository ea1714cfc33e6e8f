#pragma once
// A scene node that the game draws itself: the draw action hands each visible one to the entity
// that owns it (CustomDraw::Draw). It is a shape without shader or geometry, so that the
// cull-and-sort action files it as it files any leaf, and its bound covers everything, so that it
// is never culled.
//
// The owner is a counted reference and the user value a plain number; neither is a field of the
// container, so no archive or live run ever holds them.

#include "XS/XShape.h"

#include "XBase/QelPtr.h"

#include <cstdint>

class CustomDraw;

inline constexpr GUID CLSID_XCustomDraw = QelMakeGuid("{E7001468-301D-4D80-8806-6FE002A6E155}");

class XCustomDraw : public XShape
{
    XCTR_DECLARE_CLASS()

public:
    explicit XCustomDraw(XContainerClass& cls = c_class);

    CustomDraw* GetOwner() const;
    // Adds a reference to the new owner and releases the previous one; null empties it.
    void SetOwner(CustomDraw* pOwner);
    uint32_t GetUserValue() const { return m_uUserValue; }
    void SetUserValue(uint32_t uValue) { m_uUserValue = uValue; }
    // The bound of the box from (-1e8, -1e8, -1e8) to (1e8, 1e8, 1e8).
    void SetCoverEverything();

protected:
    ~XCustomDraw() override;

private:
    QelPtr<CustomDraw> m_pOwner;
    uint32_t m_uUserValue = 0;
};
