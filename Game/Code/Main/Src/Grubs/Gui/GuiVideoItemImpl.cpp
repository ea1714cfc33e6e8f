/*
 * Plays a movie or a list of movies through the application's one movie manager and places its
 * render instance like any other item. Drawing drives the start: Draw calls Load until the item
 * counts as playing, and Unload undoes what Load made. The flag behind IsAMoviePlaying is shared
 * by all video items, while m_bPlaying belongs to one item. Changing the movie either hands it to
 * the running manager at once or asks for a new layout.
 */
#include "Grubs/Gui/GuiVideoItemImpl.h"

#include "Grubs/Gui/GuiData.h"
#include "Grubs/Gui/GuiRenderAccess.h"
#include "Grubs/Gui/GuiScreenImpl.h"

#include "Grubs/Game/GameOptions.h"

#include "app/IXMediaManagers.h"
#include "app/QelTaskAppBase.h"

#include "XBase/QelAssert.h"

#include <algorithm>
#include <cstdio>

namespace {

// The option when the game's options hold it, else the default.
bool GuiVideoOption(const char* pszPath, bool bDefault)
{
    bool bValue = bDefault;
    GameOptions::GetBool(pszPath, bValue);
    return bValue;
}

// The path of a short name; false (reported) when it does not fit the buffer with its NUL.
template <size_t N>
bool GuiVideoPath(std::array<char, N>& Path, const char* pszName)
{
    // snprintf returns the length without the NUL, so n must stay below N. The prefix
    // "data:/Movies/" takes 13 characters, which leaves 50 for a name in a 64-byte list entry and
    // 242 in the 256-byte single path.
    const int n = std::snprintf(Path.data(), N, Gui::VideoItemImpl::kPathFormat, pszName);
    if (n >= 0 && static_cast<size_t>(n) < N) return true;
    QelAssertFailed(__FILE__, __LINE__, "the movie's path is too long");
    return false;
}

QelHelp::QelTaskAppBase* GuiVideoApp()
{
    return QelHelp::QelTaskAppBase::GetTaskApp();
}

}  // namespace

namespace Gui {

VideoItemImpl::VideoItemImpl(DataCursor& Cursor) : BaseItemImpl(Cursor)
{
    Cursor.ReadName(m_MovieName);
    Cursor.Read(m_FrameWidth);
    Cursor.Read(m_FrameHeight);
    Cursor.ReadBytes(1, &m_Loop);
    Cursor.ReadBytes(1, &m_SecondOption);
    m_bHasMovie = !m_MovieName.IsEmpty();
}

VideoItemImpl::~VideoItemImpl()
{
    // A virtual call in a destructor stops at the class being destroyed, so this runs
    // VideoItemImpl's Unload even for a derived item.
    Unload();
}

ObjectImpl* VideoItemImpl::Factory(DataCursor& Cursor)
{
    return new VideoItemImpl(Cursor);
}

bool VideoItemImpl::IsKindOf(uint32_t TypeId) const
{
    return TypeId == g_TypeId || BaseItemImpl::IsKindOf(TypeId);
}

void VideoItemImpl::GetTypeId(uint32_t& TypeId) const
{
    TypeId = g_TypeId;
}

bool& VideoItemImpl::AMoviePlaying()
{
    static bool m_bAMoviePlaying = false;
    return m_bAMoviePlaying;
}

bool VideoItemImpl::IsAMoviePlaying()
{
    return AMoviePlaying();
}

void VideoItemImpl::StartPlayback(IXMovieManager* pManager)
{
    if (!m_bHasMovie) return;
    std::array<char, kPathSize> Path{};
    // Only a single movie builds its path here; the paths of a list were built and checked in
    // SetMovieList.
    if (m_bSingleMovie && (GuiVideoOption("?NoMovies", false) || !GuiVideoPath(Path, m_MovieName.GetChars()))) return;
    const float Volume = GuiVideoOption("?NoSound", false) ? 0.0f : 1.0f;
    pManager->SetOptions(m_SecondOption, m_Loop);
    if (m_bSingleMovie) {
        pManager->Play(Path.data(), m_FrameWidth, m_FrameHeight, Volume);
    } else {
        std::vector<const char*> Paths;
        // The pointers refer to the entries of m_MovieList, which must not change before the call
        // below. An empty list is passed on with a count of 0.
        for (const auto& Entry : m_MovieList) Paths.push_back(Entry.data());
        pManager->PlayList(static_cast<uint32_t>(Paths.size()), Paths.data(), m_FrameWidth, m_FrameHeight, Volume);
    }
    AMoviePlaying() = true;
}

void VideoItemImpl::Load()
{
    if (!GuiVideoOption("?ShowMovies", true) || !AreAnyFlags(kBaseFlag_Shown)) return;
    const bool m_bAMoviePlaying = AMoviePlaying();
    QELASSERT(!m_bAMoviePlaying);
    QelHelp::QelTaskAppBase* pApp = GuiVideoApp();
    if (!pApp) return;
    if (!m_pInstance) {
        const RenderResult eResult = RenderAccess::CreateInstance(kInstanceName, IID_IXPlacedInstance, m_pInstance);
        // A failed start is tried again at the next draw, so without m_bReported the same failure
        // would be reported frame after frame.
        if (eResult == RenderResult::kNotMade && !m_bReported) {
            m_bReported = true;
            QelAssertFailed(__FILE__, __LINE__, "the render instance \"MovieInstance\" cannot be made");
        }
        if (eResult != RenderResult::kMade) return;
    }
    // A manager that another item made is kept and just receives this item's movie; this item's
    // instance goes into a manager only when there was none.
    if (!pApp->GetMovieManager()) pApp->CreateMovieManager(static_cast<IXUnknown*>(m_pInstance));
    IXMovieManager* pManager = pApp->GetMovieManager();
    if (!pManager) {
        if (!m_bReported) {
            m_bReported = true;
            QelAssertFailed(__FILE__, __LINE__, "no movie manager: the movie class is not in the program");
        }
        // Releasing the instance makes Draw return its Order unchanged, so nothing is placed for a
        // movie that cannot play. The next Load makes the instance again.
        m_pInstance = nullptr;
        return;
    }
    StartPlayback(pManager);
    // Set even when StartPlayback returned early, for example for an empty name. Draw then stops
    // calling Load, and Unload still takes down the manager and the instance.
    m_bPlaying = true;
}

int32_t VideoItemImpl::Draw(int32_t Order, const ChildLayout& Transform)
{
    BaseItemImpl::Draw(Order, Transform);
    if (!m_bPlaying) Load();
    // Without an instance the item uses up no place in the layer: Order 7 comes back as 7, but as
    // 8 once the instance is placed.
    if (!m_pInstance) return Order;
    const ScreenMode& Mode = ScreenImpl::GetMode();
    Transform3D Matrix = Transform3D::Compose(Mode.Transform, Transform);
    Matrix.ScaleColumns({GetWidth(), GetHeight(), 1.0f});
    m_pInstance->SetLayer(Mode.LayerName, Order);
    m_pInstance->SetMatrix(RenderAccess::ToMatrix(Matrix));
    return Order + 1;
}

void VideoItemImpl::Unload()
{
    // Makes a second call harmless, such as the destructor's after the parent list has already
    // unloaded the item.
    if (!m_bPlaying || !m_pInstance) return;
    // The manager was created on the render instance, so it is destroyed before the instance is
    // released.
    if (QelHelp::QelTaskAppBase* pApp = GuiVideoApp(); pApp && pApp->GetMovieManager()) pApp->DestroyMovieManager();
    AMoviePlaying() = false;
    m_pInstance = nullptr;
    m_bPlaying = false;
}

void VideoItemImpl::Restart()
{
    QelHelp::QelTaskAppBase* pApp = GuiVideoApp();
    IXMovieManager* pManager = pApp ? pApp->GetMovieManager() : nullptr;
    if (AMoviePlaying() && pManager) {
        pManager->Stop();
        // The manager is reused, not rebuilt, and takes over this item's frame size, options and
        // volume along with the movie.
        StartPlayback(pManager);
        return;
    }
    ScreenImpl::InvalidateLayout();
}

void VideoItemImpl::SetMovie(const Text& Name)
{
    m_bSingleMovie = true;
    m_MovieName = Name;
    m_bHasMovie = !Name.IsEmpty();
    Restart();
}

void VideoItemImpl::SetMovieList(int32_t Count, const char (*pNames)[kEntrySize])
{
    m_bSingleMovie = false;
    m_MovieList.clear();
    // A null array, or a Count of 0 or less, leaves the list empty.
    for (int32_t i = 0; pNames && i < Count; ++i) {
        // A name may fill its whole entry without a terminator.
        char Name[kEntrySize + 1] = {};
        std::copy(pNames[i], pNames[i] + kEntrySize, Name);
        std::array<char, kEntrySize> Path{};
        if (GuiVideoPath(Path, Name)) m_MovieList.push_back(Path);
    }
    m_bHasMovie = true;
    Restart();
}

}  // namespace Gui
