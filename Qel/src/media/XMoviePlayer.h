#pragma once
// The movie player: builds the movie's quad under the root render instance and drives one black
// box per movie, alone or through a play list.
//
// The scene: the root instance's scene node (a custom instance's one child, an interior node)
// gets one shape "MoviePlayer" drawing a unit quad with the programs "Root.Movie.Vert" and
// "Root.Movie.Frag", the texture "VideoTexture0" of an image "VideoImage0" and the uniform
// "ModelViewProj". Every play call stops what plays and replaces the shape, so a second play
// never stacks a second quad.
//
// Play lists copy their names: the caller's array may go once the call returns. Entries never
// loop by themselves; the list's loop flag starts it again after its last entry. Each entry after
// the first gets a new black box at volume 1.

#include "media/IXMovieBlackBox.h"

#include "XBase/QelObject.h"
#include "XBase/QelPtr.h"
#include "XBase/QelSingletonClass.h"
#include "XBase/XString.h"

#include <cstdint>
#include <vector>

class IXResourceInstance;
class XImage;
class XInteriorNode;
class XMovieBlackBoxPC;
class XPsShape;
class XTextureMap;

class XMoviePlayer : public QelObject<IXMoviePlayer, QEL::OnHeap>
{
    QEL_DECLARE_SINGLETON_CLASS()

public:
    static constexpr const char* kShapeName = "MoviePlayer";
    // Play lists longer than this are cut to it (reported).
    static constexpr uint32_t kMaxListEntries = 64;

    XMoviePlayer() = default;
    ~XMoviePlayer() override;

    QEL_BEGIN_INTERFACE_MAP(XMoviePlayer)
        QEL_INTERFACE_ENTRY(IXMoviePlayer)
    QEL_END_INTERFACE_MAP()

    // The render instance whose scene node takes the quad (its resource instance is kept); its
    // enable flag goes false. Null lets the root go.
    void SetRoot(IXUnknown* pRenderInstance);
    IXResourceInstance* GetRoot() const { return m_pRoot; }
    // Shows or hides the root (the black box shows it with each frame, hides it at its close).
    void SetRootEnabled(bool bEnabled);

    void Play(const char* pszName, uint32_t uWidth, uint32_t uHeight, bool bLoop, float fVolume);
    // A count of 0 (or null names) is refused: reported, nothing plays.
    void PlayList(uint32_t uCount, const char* const* ppszNames, uint32_t uWidth, uint32_t uHeight, bool bLoop,
                  float fVolume);
    // Whether a movie plays; advances lists and loops, and stops at the end.
    bool Update();
    void Stop();

    XMovieBlackBoxPC* GetBlackBox() const { return m_pBlackBox; }
    XTextureMap* GetTextureMap() const { return m_pTextureMap; }
    XImage* GetImage() const { return m_pImage; }
    bool IsListMode() const { return m_bListMode; }
    int32_t GetCurrentIndex() const { return m_nCurrent; }

protected:
    void FinalRelease() override;

private:
    // The scene node under the root that holds the quad; null (reported) without one.
    XInteriorNode* FindSceneNode();
    void RemoveShape();
    void BuildMovieScene(uint32_t uWidth, uint32_t uHeight);
    // A new black box, its graph and the open; false when any step fails (the player stops).
    bool StartBlackBox(const char* pszName, bool bLoop, float fVolume);

    QelPtr<XMovieBlackBoxPC> m_pBlackBox;
    QelPtr<XTextureMap> m_pTextureMap;
    QelPtr<XImage> m_pImage;
    QelPtr<IXResourceInstance> m_pRoot;
    QelPtr<XPsShape> m_pShape;
    bool m_bListMode = false;
    bool m_bLoop = false;
    int32_t m_nCurrent = 0;
    std::vector<XString> m_names;
};
