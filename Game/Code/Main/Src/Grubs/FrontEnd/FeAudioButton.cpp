/*
 * Ties the volume control's child items to one button that shows a level and remembers what each
 * user points at. Children are found by the hash of their names, and Refresh gives each one found
 * the same static handler with the button's address as its data. Pointer events on a child then
 * come back through PartHandler, which turns the child's id into a part number and stores it for
 * the event's user. SetLevel works the other way, from a number to the segments' meshes.
 */
#include "Grubs/FrontEnd/FeAudioButton.h"

#include "Grubs/FrontEnd/FeEvents.h"
#include "Grubs/Gui/GuiEvents.h"
#include "Grubs/Gui/GuiGridItem.h"
#include "Grubs/Gui/GuiMeshItemImpl.h"

#include <cstdio>
#include <iterator>

namespace FeAudio {

constexpr uint32_t kMuteId = Gui::Hash::Of("BoxMusicMute");
constexpr uint32_t kMinusId = Gui::Hash::Of("BoxMusicMinus");
constexpr uint32_t kPlusId = Gui::Hash::Of("BoxMusicPlus");
// The parts that are not segments, by part number (minus, plus, mute).
constexpr uint32_t kEndIds[] = {kMinusId, kPlusId, kMuteId};

// Segment 3 hashes "BoxMusicSegment3". The buffer holds the 15 letters, up to ten digits and the
// terminator, 26 characters at most.
uint32_t SegmentId(uint32_t i)
{
    char szName[32];
    std::snprintf(szName, sizeof(szName), "BoxMusicSegment%u", i);
    return Gui::Hash::Of(szName);
}

}  // namespace FeAudio

FeAudioButton::FeAudioButton(Gui::DataCursor& Cursor) : FeButtonItemImpl(Cursor)
{
    // During construction the base class cannot reach this class's override, so the parts are
    // bound by this call.
    Refresh();
}

Gui::ObjectImpl* FeAudioButton::Factory(Gui::DataCursor& Cursor)
{
    return new FeAudioButton(Cursor);
}

bool FeAudioButton::IsKindOf(uint32_t TypeId) const
{
    return TypeId == g_TypeId || FeButtonItemImpl::IsKindOf(TypeId);
}

void FeAudioButton::GetTypeId(uint32_t& TypeId) const
{
    TypeId = g_TypeId;
}

void FeAudioButton::Refresh()
{
    FeButtonItemImpl::Refresh();
    m_Level = kMaxLevel;
    // Thirteen parts in one pass: i from 0 to 9 names a segment, and 10, 11 and 12 index kEndIds
    // at 0, 1 and 2.
    for (uint32_t i = 0; i < kSegments + std::size(FeAudio::kEndIds); ++i) {
        // The segments, then the minus, plus and mute children.
        Gui::BaseItemImpl* pPart = FindById(i < kSegments ? FeAudio::SegmentId(i) : FeAudio::kEndIds[i - kSegments]);
        if (!pPart) continue;
        pPart->SetHandler(&PartHandler);
        // PartHandler casts this number straight back to FeAudioButton*, so it must be stored from
        // a pointer of exactly that type, and the button must live as long as its parts can send
        // events.
        pPart->SetHandlerData(reinterpret_cast<uintptr_t>(this));
        pPart->SetFlags(Gui::kBaseFlag_Active, 0);
    }
    for (int32_t& nPart : m_HoverPart) nPart = kPart_None;
}

void FeAudioButton::SetLevel(uint32_t uLevel)
{
    if (uLevel > kMaxLevel) uLevel = kMaxLevel;
    if (uLevel == m_Level) return;
    m_Level = uLevel;
    // Level 3 lights segments 0 to 2 and gives 3 to 9 the off mesh; level 0 lights none.
    for (uint32_t i = 0; i < kSegments; ++i) {
        Gui::Text mesh;
        mesh.FromString(i < uLevel ? kSegmentMesh : kSegmentOffMesh);
        Gui::Ref<Gui::MeshItemImpl>(FindById(FeAudio::SegmentId(i))).SetMeshName(mesh);
    }
}

int32_t FeAudioButton::GetHoverPart(int32_t nUser) const
{
    return nUser >= 0 && nUser < Gui::kMaxUsers ? m_HoverPart[nUser] : kPart_None;
}

// kEndIds is indexed by part number here, so its order must match kPart_Minus, kPart_Plus and
// kPart_Mute.
int32_t FeAudioButton::PartOf(uint32_t uId)
{
    for (int32_t nPart = kPart_Minus; nPart <= kPart_Mute; ++nPart)
        if (uId == FeAudio::kEndIds[nPart]) return nPart;
    for (uint32_t i = 0; i < kSegments; ++i)
        if (uId == FeAudio::SegmentId(i)) return kPart_FirstSegment + static_cast<int32_t>(i);
    return kPart_None;
}

bool FeAudioButton::PartHandler(Gui::BaseItemImpl* pItem, Gui::BaseEventImpl* pEvent)
{
    auto* pButton = pItem ? reinterpret_cast<FeAudioButton*>(pItem->GetHandlerData()) : nullptr;
    if (!pButton || !pEvent) return false;
    const int32_t nUser = FeUserOf(pEvent, -1);
    // The user number indexes m_HoverPart, so an event without a valid user is dropped before it
    // can touch the array.
    if (nUser < 0 || nUser >= Gui::kMaxUsers) return false;
    const int32_t nKind = pEvent->GetKind();
    if (nKind == Gui::kEvent_PointerEntered) {
        pButton->m_HoverPart[nUser] = PartOf(pItem->GetId());
        // The part becomes its list's current item for the user.
        if (Gui::TreeItemImpl* pParent = pItem->GetParent(); pParent && pParent->IsKindOf(Gui::ListItemImpl::g_TypeId)) {
            auto* pList = static_cast<Gui::ListItemImpl*>(pParent);
            const int32_t nIndex = pList->IndexOf(pItem);
            if (nIndex >= 0) pList->SetUserIndex(nUser, nIndex);
        }
    } else if (nKind == Gui::kEvent_PointerLeft) {
        pButton->m_HoverPart[nUser] = kPart_None;
    }
    return false;
}
