#pragma once
// A rope or chain of the scenery: a line of small box avatars (segments) joined by physics links,
// hanging from a physics object or an anchor and ending free or at a second object. A chain is
// built whole between two objects, or started at one object, continued towards points and ended
// at another. It applies gravity to its segments and removes itself when an end link breaks.
//
// The rope is drawn as a textured strip of one quad per segment; BuildRopeStrip computes it. Its
// scene objects hang under the chain's own instance of the resource "GrappleRope" (in the physics
// links' render layer); without a resource manager or that resource a chain has no graphics.
//
// Live state: the 320-byte run below (35 segment handles, the end objects as avatar slots, state,
// count, offsets and material), then the task object's flag (321 bytes).

#include "Grubs/Game/TaskObject.h"
#include "Grubs/Physics/AvatarHandle.h"
#include "Grubs/Physics/RibbonGraphics.h"

#include "XBase/QelLiveLevel.h"
#include "XBase/QelTypes.h"
#include "XMath/XVector2.h"

#include <cstddef>
#include <cstdint>

class XCustomInstance;

inline constexpr GUID CLSID_PhysicsChain = QelMakeGuid("{3FD87C49-F59E-46E5-9390-5200413D35C7}");

inline constexpr uint32_t kMaxChainSegments = 35;

struct PhysicsChainLive
{
    AvatarHandle m_Segments[kMaxChainSegments];
    uint16_t m_StartObject;  // avatar slot; 0xFFFF none
    uint16_t m_EndObject;
    int32_t m_State;         // 0 free, 1 started, 2 finished
    uint32_t m_Count;        // segments placed
    uint8_t m_Initialised;
    uint8_t m_Reserved293[3];
    float m_StartOffset[2];
    float m_EndOffset[2];
    int32_t m_Reserved312;
    int32_t m_Material;      // link material: 0 not drawn, 1 rope, 2 metal, 3 rubber
};

static_assert(sizeof(PhysicsChainLive) == 320, "a chain's run is 320 bytes");
static_assert(offsetof(PhysicsChainLive, m_StartObject) == 280 && offsetof(PhysicsChainLive, m_Initialised) == 292 &&
                  offsetof(PhysicsChainLive, m_Material) == 316,
              "the chain's run keeps its field order");

// The rope's strip: four vertices per segment quad (36 quads), two triangles per quad.
struct RopeStrip
{
    static constexpr uint32_t kQuads = 36;
    static constexpr uint32_t kVertices = 4 * kQuads;
    static constexpr uint32_t kIndices = 6 * kQuads;

    float m_Positions[kVertices * 3];
    float m_TexCoords[kVertices * 2];
    uint16_t m_Indices[kIndices];
    uint32_t m_Triangles;

    // Every position at the origin, each quad's texture coordinates (1,1) (0,1) (1,0) (0,0), the
    // index list, 72 triangles.
    RopeStrip();
};

class PhysicsChain : public QelLiveLevel<TaskObject, PhysicsChainLive, 320>
{
    using LiveLevel = QelLiveLevel<TaskObject, PhysicsChainLive, 320>;

    QEL_DECLARE_TASK_CLASS(XEntityClass)

    enum eState : int32_t
    {
        kState_Free = 0,
        kState_Started = 1,
        kState_Finished = 2,
    };

    // A started chain holds at most this many segments; continuing ones stay below 35.
    static constexpr uint32_t kMaxStartSegments = 34;
    static constexpr float kBuildStiffness = 10.0f;
    static constexpr float kAnchoredChainMass = 1.4f;
    static constexpr float kSegmentMass = 5.4f;

    PhysicsChain();
    // Removes a chain in use.
    ~PhysicsChain() override;

    // First start: count 0 and the rope's strip. Later: a chain in use is removed.
    void Start() override;
    uint32_t GetUpdateMask() override { return 3; }
    // Gravity on the placed segments; a broken end link removes the chain.
    uint32_t LogicalUpdate(uint32_t uGameClock) override;
    // The rope's strip, shown only for a finished chain whose ends can be read.
    uint32_t GraphicalUpdate(uint32_t uGraphicalClock) override;

    // Each answers S_OK, or E_FAIL with a report and the chain unchanged (a failing attach point
    // in the middle of construction leaves the segments built so far). Objects are avatars.
    HRESULT CreateChain(uint32_t n, int32_t eMaterial, const AvatarHandle& from, const XVector2f& fromOffset,
                        const AvatarHandle& to, const XVector2f& toOffset);
    HRESULT CreateChainStart(uint32_t n, int32_t eMaterial, const AvatarHandle& start, const XVector2f& startOffset,
                             const XVector2f& target);
    HRESULT CreateChainMiddle(uint32_t n, const XVector2f& target);
    HRESULT CreateChainEnd(uint32_t n, const AvatarHandle& end, const XVector2f& endOffset);
    // Segments first..last collide with the landscape (bit 0) and physics objects (bit 1).
    HRESULT SetChainCollision(uint32_t uFirst, uint32_t uLast, bool bLandscape, bool bObjects);
    void SetLinkMass(float fMass);
    HRESULT RemoveChain();

    // The strip of the points: P0 the start attach point, then the segment centres; the end
    // attach point steers the last normal. uCount segments, at most 35.
    static void BuildRopeStrip(RopeStrip& strip, const XVector2f& start, const XVector2f* pCentres, uint32_t uCount,
                               const XVector2f& end);

    int32_t GetState() const { return m_live.m_State; }
    uint32_t GetCount() const { return m_live.m_Count; }
    const AvatarHandle& GetSegment(uint32_t i) const { return m_live.m_Segments[i < kMaxChainSegments ? i : 0]; }
    bool IsRopeShown() const { return m_bRopeShown; }
    const RopeStrip& GetRopeStrip() const { return m_Strip; }
    // The rope's scene objects; not built without a resource manager or the "GrappleRope" resource.
    const RibbonGraphics& GetRopeGraphics() const { return m_Rope; }
    XCustomInstance* GetRopeNode() const { return m_pRopeNode; }

private:
    HRESULT CreateFirstSegment(const XVector2f& point);
    HRESULT CreateNextSegment(const XVector2f& point);
    HRESULT CreateLastSegment();
    void CreateSegmentAvatars();
    void PlaceSegment(uint32_t i, const XVector2f& point);
    // The object's position plus the offset turned by its angle; false for an object that is not
    // there.
    bool GetAttachPoint(uint16_t uObject, const float* pfOffset, XVector2f& out) const;
    void Clear();
    // A count restored from outside held to the table.
    uint32_t SafeCount() const;
    void Init();
    // Once per chain: Init calls it while the rope has no shape.
    void InitRopeGraphics();
    // The graphical update's drawing side: the strip into the streams, the rope shown or hidden.
    void UpdateRopeGraphics();

    RopeStrip m_Strip;
    bool m_bRopeShown = false;
    QelPtr<XCustomInstance> m_pRopeNode;
    RibbonGraphics m_Rope;
};
