/*
 * Runs the tape in two alternating parts. The logical update collects answered news into the pool,
 * ages it, moves the slide and scrolls the active items; the graphical update creates the drawing
 * instances and places them from that state. The two meet in the active item list: an item starts
 * with an assumed width, and the graphical side replaces it with the measured one, on which the
 * logical side's spacing and removal depend. Each active item holds a lock on its pool entry from
 * the moment it is added until it has left on the left side.
 */
#include "Grubs/FrontEnd/FeNewsTicker.h"

#include "Grubs/FrontEnd/FeCamera.h"

#include "Grubs/Gui/GuiHash.h"
#include "Grubs/Gui/GuiRenderAccess.h"
#include "Grubs/Gui/GuiScreenImpl.h"
#include "Grubs/Online/PlatformRequests.h"

#include "QelPlatform/DataPage.h"

#include "XBase/QelAssert.h"

#include "app/IXResourceManagers.h"

#include <algorithm>
#include <string>
#include <vector>

GRUBS_IMPLEMENT_TASK_CLASS(FeNewsTicker, BaseManager, XEntityClass, &CLSID_FeNewsTicker);

namespace {

constexpr uint32_t kMaxParams = 2;
// The tape and then its texts are placed last in their layer at every update (order -1), so that
// they are drawn over the screens and the texts over the tape; the texts a little nearer the GUI
// cameras (which look along +Z).
constexpr int32_t kLastInLayer = -1;
constexpr float kTextLift = -1.0f;

XVector3f Plus(const XVector3f& a, const XVector3f& b)
{
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}

XVector3f Times(const XVector3f& v, float s)
{
    return {v.x * s, v.y * s, v.z * s};
}

// On the screens' plane, as a screen places its fragments: the position in GUI units about the
// middle of the view, its z the depth in front of the GUI cameras, scaled as the GUI's mode scales
// and moved to the cameras. Through the GUI's base mode itself the tape lay at the cameras and
// was never seen.
Gui::Transform3D Placement(const XVector3f& Position, float fScale)
{
    Gui::Transform3D Place = Gui::Transform3D::Scale(fScale, fScale, fScale);
    Place.SetTranslation(Position);
    // Only the scale is taken from the mode's transform. The camera position is added after the
    // scaling, so it is not scaled itself.
    const XVector3f Rows = Gui::ScreenImpl::GetMode().Transform.RowLengths();
    Gui::Transform3D Placed = Gui::Transform3D::Compose(Gui::Transform3D::Scale(Rows.x, Rows.y, Rows.z), Place);
    Placed.AddTranslation(FeCamera::GetGuiCameraPosition());
    return Placed;
}

// A number field of an answered page; the default when the page lacks it.
uint32_t ReadNumber(const QelPlatform::DataPage& Page, const char* pszField, uint32_t uDefault)
{
    uint32_t uValue = 0;
    return Page.Get(pszField, uValue) == kResult_Success ? uValue : uDefault;
}

}  // namespace

FeNewsTicker::FeNewsTicker()
{
    if (c_pTheInstance != nullptr)
        QelAssertFailed(__FILE__, __LINE__, "c_pTheInstance == 0");
    else
        c_pTheInstance = this;
}

FeNewsTicker::~FeNewsTicker()
{
    if (c_pTheInstance == this) {
        c_pTheInstance = nullptr;
        // Only the ticker that checks withdraws the check.
        QelPlatform::DataPage Stop = Platform::CreateRequestPage("NewsDataCheckStop");
        if (Stop) Platform::PostRequestPage(Stop);
    }
    ReleaseInstances();
}

void FeNewsTicker::PostNews(const char* pszTextId, uint32_t uPriority, uint32_t uZoneFlags, uint32_t uLifetimeMinutes,
                            uint32_t uMaxRepeats, std::span<const FeNewsParam> Params)
{
    QelPlatform::DataPage News = Platform::CreateRequestPage("NewsDataSend");
    if (!News || !pszTextId) return;
    News.Set("Priority", uPriority);
    // Travels in minutes; TakeNews turns it into seconds and the pool into milliseconds, so 2
    // becomes 120 and then 120000.
    News.Set("Lifetime", uLifetimeMinutes);
    News.Set("MaxRepeats", uMaxRepeats);
    // Only the hash travels, and the text is looked up when the page comes back.
    News.Set("TextHash", Gui::Hash::Of(pszTextId));
    News.Set("ZoneFlags", uZoneFlags);
    std::vector<QelPlatform::DataPage> Pages;
    // The limit applies before incomplete pairs are skipped: of three pairs whose first lacks its
    // token, only the second is sent.
    for (const FeNewsParam& Param : Params.first(std::min<size_t>(Params.size(), kMaxParams))) {
        if (!Param.pszToken || !Param.pszReplacement) continue;
        QelPlatform::DataPage Pair = Platform::CreateRequestPage("NewsParam");
        if (!Pair) continue;
        Pair.Set("Token", Param.pszToken);
        Pair.Set("Replacement", Param.pszReplacement);
        Pages.push_back(Pair);
    }
    if (!Pages.empty()) News.WriteDocket("Params", Pages);
    // The item comes back through the check; nothing waits on this request.
    Platform::SendRequest(News);
}

// Needs the settings from Start, which also sets the target back to 0. The new mask affects later
// choices only; items already on the tape scroll on.
void FeNewsTicker::Show(uint32_t uZoneMask)
{
    m_ZoneMask = uZoneMask;
    m_SlideTarget = m_Config.SlideFrames;
}

void FeNewsTicker::Start()
{
    QelPlatform::DataPage Check = Platform::CreateRequestPage("NewsDataCheck");
    if (Check) m_Request = Platform::SendRequest(Check);
    m_Config.Load();
    m_SlideTarget = 0;
    m_SlidePosition = 0;
    m_Pool.SetRedisplayTime(m_Config.RedisplaySeconds * 1000u);
}

void FeNewsTicker::TakeNews()
{
    if (m_Request && m_Request.GetResult() == kResult_Success) {
        for (uint32_t i = 0; i < m_Request.GetAnswerCount(); ++i) {
            const QelPlatform::DataPage Page = m_Request.GetAnswer(i);
            if (!Page) continue;
            std::vector<QelPlatform::DataPage> Pairs;
            Page.ReadDocket("Params", Pairs);
            // The page's texts stay alive in the pages while the text is resolved.
            std::vector<XString> Texts(Pairs.size() * 2);
            std::vector<FeNewsParam> Params(Pairs.size());
            // Pair p keeps its token in Texts[p * 2] and its replacement in Texts[p * 2 + 1].
            // Texts has its full size already, so the pointers taken here stay valid. A failed
            // read leaves a null part, which makes FeResolveNewsText refuse the page.
            for (size_t p = 0; p < Pairs.size(); ++p) {
                if (Pairs[p].Get("Token", Texts[p * 2]) == kResult_Success) Params[p].pszToken = Texts[p * 2].CStr();
                if (Pairs[p].Get("Replacement", Texts[p * 2 + 1]) == kResult_Success)
                    Params[p].pszReplacement = Texts[p * 2 + 1].CStr();
            }
            Gui::Text Resolved;
            if (!FeResolveNewsText(ReadNumber(Page, "TextHash", 0), Params, Resolved)) continue;
            // A page without zones shows in every zone: with none it could never be shown.
            m_Pool.Add(Resolved, ReadNumber(Page, "ZoneFlags", FeNewsPool::kAllZones), ReadNumber(Page, "Priority", 0),
                       ReadNumber(Page, "Lifetime", 0) * 60u, ReadNumber(Page, "MaxRepeats", 0), m_LastUpdateTime);
        }
    }
    // An unfinished request is kept for the next update. Any other result, failure included, is
    // followed by a new check, so polling goes on, and a success is replaced too, so its answers
    // are filed only once.
    const QelResult Result = m_Request.GetResult();
    if (Result == kResult_Pending || Result == kResult_Running) return;
    m_Request = QelPlatform::Gopher();
    QelPlatform::DataPage Check = Platform::CreateRequestPage("NewsDataCheck");
    if (Check) m_Request = Platform::SendRequest(Check);
}

uint32_t FeNewsTicker::LogicalUpdate(uint32_t uNow)
{
    // The first update and a clock that stands still or runs backwards give 0, so the items never
    // jump or move right.
    const uint32_t uElapsed = m_bUpdated && uNow > m_LastUpdateTime ? uNow - m_LastUpdateTime : 0;
    // Set before TakeNews and ActivateNext, which pass it to the pool as the current time.
    m_LastUpdateTime = uNow;
    m_bUpdated = true;
    TakeNews();
    m_Pool.Age(uNow);
    // One step per update whatever time has passed: 10 slide frames take 10 updates.
    if (m_SlidePosition < m_SlideTarget)
        ++m_SlidePosition;
    else if (m_SlidePosition > m_SlideTarget)
        --m_SlidePosition;
    // With the tape fully in, the items stand still and keep their locks, and scrolling resumes
    // where it stopped when the tape is shown again. At most one item is added per update.
    if (m_SlidePosition != 0) {
        if (HasRoom()) ActivateNext();
        for (uint32_t i = 0; i < m_ActiveCount; ++i) m_Active[i].X -= m_Config.ScrollSpeed * static_cast<float>(uElapsed);
        RemoveLeftItems();
    }
    return kUpdateInterval;
}

bool FeNewsTicker::HasRoom() const
{
    if (m_ActiveCount == 0) return true;
    if (m_ActiveCount >= kMaxActiveEntries) return false;
    const ActiveItem& Last = m_Active[m_ActiveCount - 1];
    // True once the last item's right end is inside the tape's right edge at 512. An item starting
    // at 512 with a measured width of 200 must scroll more than 200 units; until it is measured,
    // 1000 counts.
    return Last.X + Last.Width < kTapeWidth / 2.0f;
}

void FeNewsTicker::ActivateNext()
{
    if (m_ActiveCount >= kMaxActiveEntries) {
        QelAssertFailed(__FILE__, __LINE__, "m_ActiveCount < kMaxActiveEntries");
        return;
    }
    const int32_t nHandle = m_Pool.SelectNext(m_ZoneMask, m_LastUpdateTime);
    if (nHandle == FeNewsPool::kInvalidNewsHandle) return;
    // Locked at once, so that the pool neither chooses this entry again nor replaces it while it
    // scrolls.
    m_Pool.Lock(nHandle);
    ActiveItem& Item = m_Active[m_ActiveCount];
    if (m_ActiveCount == 0) {
        Item.X = kTapeWidth / 2.0f;
    } else {
        const ActiveItem& Last = m_Active[m_ActiveCount - 1];
        // If the last item ends at 510 and the spacing is 20, the new one starts at 530.
        Item.X = Last.X + Last.Width + m_Config.Spacing;
    }
    Item.Handle = nHandle;
    Item.Text = m_Pool.Get(nHandle).Text;
    Item.Width = kUnmeasuredWidth;
    Item.pInstance = nullptr;
    ++m_ActiveCount;
}

// Closes the gaps while keeping the order, because HasRoom and ActivateNext take the last active
// item for the rightmost. When A of A, B, C has left, B moves to slot 0, C to slot 1 and the count
// becomes 2.
void FeNewsTicker::RemoveLeftItems()
{
    uint32_t uKept = 0;
    for (uint32_t i = 0; i < m_ActiveCount; ++i) {
        ActiveItem& Item = m_Active[i];
        if (Item.X + Item.Width < -kTapeWidth / 2.0f) {
            m_Pool.Unlock(Item.Handle);
            Item = ActiveItem();
            continue;
        }
        if (uKept != i) {
            m_Active[uKept] = std::move(Item);
            Item = ActiveItem();
        }
        ++uKept;
    }
    m_ActiveCount = uKept;
}

XVector3f FeNewsTicker::GetTapePosition() const
{
    // Halfway out, t is 0.5 and k is 0.25: a quarter of the hide position plus three quarters of
    // the show position. With 0 slide frames t stays 0, which avoids the division and gives the
    // hide position.
    const float t = m_Config.SlideFrames ? static_cast<float>(m_SlidePosition) / static_cast<float>(m_Config.SlideFrames) : 0.0f;
    const float k = (1.0f - t) * (1.0f - t);
    return Plus(Times(m_Config.HidePosition, k), Times(m_Config.ShowPosition, 1.0f - k));
}

uint32_t FeNewsTicker::GraphicalUpdate(uint32_t)
{
    if (m_SlidePosition == 0) {
        ReleaseInstances();
        return 0;
    }
    // Tried again at every update while there is no tape; the items are placed even without it.
    if (!m_pTape) Gui::RenderAccess::CreateInstance(kTapeMesh, IID_IXMeshInstance, m_pTape);
    const XVector3f TapePosition = GetTapePosition();
    if (m_pTape) {
        m_pTape->SetLayer(Gui::ScreenImpl::GetMode().LayerName, kLastInLayer);
        m_pTape->SetMatrix(Gui::RenderAccess::ToMatrix(Placement(TapePosition, m_Config.MeshScale)));
    }
    for (uint32_t i = 0; i < m_ActiveCount; ++i) PlaceItem(m_Active[i], TapePosition);
    return 0;
}

void FeNewsTicker::PlaceItem(ActiveItem& Item, const XVector3f& TapePosition)
{
    if (!Item.pInstance) {
        // Headless (no resource manager) the item keeps its unmeasured width.
        if (Gui::RenderAccess::CreateInstance(kFont, IID_IXTextInstance, Item.pInstance) != Gui::RenderResult::kMade ||
            !Item.pInstance) {
            if (Gui::RenderAccess::FindManager()) QelAssertFailed(__FILE__, __LINE__, "m_TextResource");
            return;
        }
        Item.pInstance->SetAlignment(IXTextInstance::kAlign_Left);
        Item.pInstance->SetText(Item.Text.GetChars());
        // Brings the measured width to the units of X, as the text is drawn at this scale: 400 at
        // a text size of 0.5 gives 200. Left alignment makes X the text's left end.
        Item.Width = Item.pInstance->GetTextWidth() * m_Config.TextSize;
    }
    // X is a distance along Direction, which FeNewsTickerConfig::Read brings to length 1.
    XVector3f Position = Plus(TapePosition, Times(m_Config.Direction, Item.X));
    Position.z += kTextLift;
    Item.pInstance->SetLayer(Gui::ScreenImpl::GetMode().LayerName, kLastInLayer);
    Item.pInstance->SetMatrix(Gui::RenderAccess::ToMatrix(Placement(Position, m_Config.TextSize)));
}

// Drops only the drawing side. Items keep handle, position and text, and PlaceItem builds and
// measures them again when the tape returns.
void FeNewsTicker::ReleaseInstances()
{
    m_pTape = nullptr;
    for (ActiveItem& Item : m_Active) Item.pInstance = nullptr;
}

// The instances go at the kill already; the news check is withdrawn only in the destructor.
void FeNewsTicker::OnKill()
{
    ReleaseInstances();
}
