#pragma once
// An item that plays a movie, or a list of movies, named by short names under "data:/Movies/":
// attract and intro screens, how-to-play clips. Its first draw while shown makes the
// application's movie manager on the render instance "MovieInstance" (a custom resource of the
// Startup bundle, placed through IXPlacedInstance) and starts the movie; the instance is drawn in
// the item's place, the movie's unit quad scaled to the item. A hidden video item does not stop itself: its parent
// list's Unload does, as does its destruction.
//
// One movie plays program-wide (IsAMoviePlaying). A second item may find the first one's manager
// running; setting its movie then switches the running manager to it.
//
// Headless (no graphical resource manager, no movie class, no application) nothing is made and
// nothing plays; the item reports a missing movie class or instance once, where a resource
// manager exists.
//
// Type tree: VideoItemImpl, BaseItemImpl, ObjectImpl.

#include "Grubs/Gui/GuiBaseItemImpl.h"
#include "Grubs/Gui/GuiText.h"

#include "app/IXResourceManagers.h"

#include "XBase/QelPtr.h"

#include <array>
#include <cstdint>
#include <vector>

class IXMovieManager;

namespace Gui {

class VideoItemImpl : public BaseItemImpl
{
public:
    static constexpr uint32_t g_TypeId = Hash::Of("VideoItemImpl");
    // A list entry holds a whole path with its terminator; a single path at most 255 characters.
    static constexpr size_t kEntrySize = 64;
    static constexpr size_t kPathSize = 256;
    static constexpr const char* kPathFormat = "data:/Movies/%s";
    static constexpr const char* kInstanceName = "MovieInstance";

    VideoItemImpl() = default;
    // After the base record: the name (u32 length, bytes), frame width and height (u32), loop
    // (u8) and the second option (u8).
    explicit VideoItemImpl(DataCursor& Cursor);
    ~VideoItemImpl() override;

    static ObjectImpl* Factory(DataCursor& Cursor);

    bool IsKindOf(uint32_t TypeId) const override;
    void GetTypeId(uint32_t& TypeId) const override;
    // Makes the movie manager and starts the movie when shown (and "?ShowMovies" is not false).
    // A movie playing already is reported ("!m_bAMoviePlaying") and the start goes on.
    void Load() override;
    int32_t Draw(int32_t Order, const ChildLayout& Transform) override;
    // Stops the movie this item started: the manager goes and the instance is released.
    void Unload() override;

    // Single movie mode; an empty name plays nothing. While a movie plays anywhere, the manager
    // switches to this one; otherwise the next pump lays out and the next draw starts it.
    void SetMovie(const Text& Name);
    // List mode: each name becomes a path in a 64-byte entry. A name whose path does not fit is
    // reported and left out; the others play.
    void SetMovieList(int32_t Count, const char (*pNames)[kEntrySize]);

    static bool IsAMoviePlaying();
    bool IsPlaying() const { return m_bPlaying; }
    // The single movie's short name; empty in list mode and when none is set.
    Text GetMovieName() const { return m_bSingleMovie ? m_MovieName : Text(); }
    int32_t GetListCount() const { return static_cast<int32_t>(m_MovieList.size()); }

private:
    static bool& AMoviePlaying();
    // The movie or list handed to the manager with the options and the volume.
    void StartPlayback(IXMovieManager* pManager);
    void Restart();

    bool m_bHasMovie = false;
    bool m_bPlaying = false;
    QelPtr<IXPlacedInstance> m_pInstance;
    Text m_MovieName;
    uint32_t m_FrameWidth = 0;
    uint32_t m_FrameHeight = 0;
    uint8_t m_Loop = 0;
    uint8_t m_SecondOption = 0;
    std::vector<std::array<char, kEntrySize>> m_MovieList;
    bool m_bSingleMovie = true;
    // A missing movie class or instance is reported once per item.
    bool m_bReported = false;
};

// The video operations of Gui::Ref (GuiObjectImpl.h).

template <class T>
void Ref<T>::SetMovie(const Text& Name) const
{
    if (VideoItemImpl* Item = Ref<VideoItemImpl>::CheckType(m_pObject)) Item->SetMovie(Name);
}

template <class T>
void Ref<T>::SetMovieList(int32_t Count, const char (*pNames)[64]) const
{
    if (VideoItemImpl* Item = Ref<VideoItemImpl>::CheckType(m_pObject)) Item->SetMovieList(Count, pNames);
}

}  // namespace Gui
