#pragma once
// A toy without a body that follows the first GUI user's pointer (a mouse cursor) or the front
// end's highlight position (a highlight cursor), for other toys to look at. Only a movable cursor
// follows.
//
// Live run: the cursor kind (4 bytes), then the positioned toy's block.

#include "Grubs/FrontEnd/ToyPositioned.h"

inline constexpr GUID CLSID_ToyCursor = QelMakeGuid("{07D97730-98E4-412E-9F00-5D3BA5D9C071}");

struct ToyCursorLive
{
    uint32_t m_CursorKind;
};

static_assert(sizeof(ToyCursorLive) == 4, "the cursor's run is its kind");

class ToyCursor : public QelLiveLevel<ToyPositioned, ToyCursorLive, 4>
{
    QEL_DECLARE_TASK_CLASS(XEntityClass)

    static constexpr uint32_t kCursor_Mouse = 0;
    static constexpr uint32_t kCursor_Highlight = 1;
    // GUI units to scene units, and the height above the definition's place.
    static constexpr float kPointerScale = 20.0f;
    static constexpr float kPointerHeight = 100.0f;

    ToyCursor() { AddKind(kFeToyType_Cursor); }

    void ReadDefinition(const ToyInfo& info) override;
    // Mouse: Position + (pointer x 20, pointer y 20, 100); highlight: Position + the highlight.
    void UpdatePosition() override;

    uint32_t GetCursorKind() const { return m_live.m_CursorKind; }
};
