#include "Grubs/FrontEnd/FeBaseScreen.h"

#include "Grubs/Gui/GuiData.h"
#include "Grubs/Gui/GuiGeometry.h"
#include "Grubs/Gui/GuiHash.h"

#include "XBase/QelAssert.h"

#include <algorithm>

namespace {

constexpr uint32_t kNoBackgroundName = Gui::Hash::Of("POSITION");
constexpr uint32_t kFragmentRecordSize = 16;

// Reads past bytes the screen does not keep. A count beyond the record is reported once by the
// cursor, which then stands at the record's end; the loop never runs longer than the record.
void SkipScreenBytes(Gui::DataCursor& Cursor, uint64_t uBytes)
{
    uint8_t scratch[64];
    while (uBytes > 0) {
        const uint32_t uChunk = static_cast<uint32_t>(std::min<uint64_t>(uBytes, sizeof scratch));
        const bool bShort = Cursor.m_Size < uChunk;
        Cursor.ReadBytes(uChunk, scratch);
        if (bShort) return;
        uBytes -= uChunk;
    }
}

}  // namespace

FeBaseScreen::FeBaseScreen(Gui::DataCursor& Cursor) : Gui::FormItemImpl(Cursor)
{
    // The form part ended the record early (or the record holds nothing more).
    if (Cursor.m_Size != 0) ReadScreen(Cursor);
}

void FeBaseScreen::ReadScreen(Gui::DataCursor& Cursor)
{
    Cursor.ReadBytes(1, &m_bDialog);
    Cursor.ReadName(m_BackgroundName);
    if (Gui::Hash(m_BackgroundName) == kNoBackgroundName) m_BackgroundName.Release();
    Cursor.Read(m_InitialFocus);
    Cursor.Read(m_BackgroundPosition.x);
    Cursor.Read(m_BackgroundPosition.y);
    Cursor.Read(m_BackgroundPosition.z);
    // The data gives the turn about y first; the screen keeps (about x, about y, 0).
    float fAboutY = 0.0f, fAboutX = 0.0f;
    Cursor.Read(fAboutY);
    Cursor.Read(fAboutX);
    m_BackgroundRotation = {Gui::DegreesToRadians(fAboutX), Gui::DegreesToRadians(fAboutY), 0.0f};
    ReadFragments(Cursor);
}

void FeBaseScreen::ReadFragments(Gui::DataCursor& Cursor)
{
    uint32_t uMaxFragments = 0;
    Cursor.Read(uMaxFragments);
    Cursor.Read(m_uNumFragments);
    QELASSERT(uMaxFragments <= kMaxFragments);
    if (m_uNumFragments > uMaxFragments) {
        QelAssertFailed(__FILE__, __LINE__, "m_uNumFragments <= uMaxFragments");
        m_uNumFragments = uMaxFragments;
    }
    m_uNumFragments = std::min(m_uNumFragments, kMaxFragments);
    QELASSERT(m_uNumFragments != 0);

    // Bounds 0 to N are kept, even for N = 0, so that the record's layout is read as written.
    const uint64_t uSkipped = uint64_t(uMaxFragments) - m_uNumFragments;
    for (uint32_t i = 0; i <= m_uNumFragments; ++i) Cursor.Read(m_FragmentBounds[i]);
    SkipScreenBytes(Cursor, uSkipped * sizeof(float));
    for (uint32_t i = 0; i < m_uNumFragments; ++i) {
        Fragment& fragment = m_Fragments[i];
        Cursor.Read(fragment.Position.x);
        Cursor.Read(fragment.Position.y);
        Cursor.Read(fragment.Position.z);
        Cursor.Read(fragment.Angle);
    }
    SkipScreenBytes(Cursor, uSkipped * kFragmentRecordSize);
}

Gui::ObjectImpl* FeBaseScreen::Factory(Gui::DataCursor& Cursor)
{
    return new FeBaseScreen(Cursor);
}

bool FeBaseScreen::IsKindOf(uint32_t TypeId) const
{
    return TypeId == g_TypeId || Gui::FormItemImpl::IsKindOf(TypeId);
}

void FeBaseScreen::GetTypeId(uint32_t& TypeId) const
{
    TypeId = g_TypeId;
}

float FeBaseScreen::GetFragmentBound(uint32_t uIndex) const
{
    return uIndex <= m_uNumFragments ? m_FragmentBounds[uIndex] : 0.0f;
}

FeBaseScreen::Fragment FeBaseScreen::GetFragment(uint32_t uIndex) const
{
    return uIndex < m_uNumFragments ? m_Fragments[uIndex] : Fragment{};
}
