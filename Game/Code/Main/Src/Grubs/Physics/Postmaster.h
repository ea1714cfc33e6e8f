#pragma once
// The sensor model of the physics: every body carries one sensor of its own and shows every
// sensor a response code; for each sensor and code the Postmaster holds the handler that the
// physics step calls when a body carrying that sensor meets a body giving that code.
//
// The tables are class-level, filled when the sensors are registered and read afterwards by the
// check lister, the step and the handlers; they outlive the instance and are in no snapshot (the
// instance's live state is the task object's flag). The instance must exist before the physics
// manager starts, which registers the sensors again on each start.

#include "Grubs/Game/BaseManager.h"
#include "Grubs/Physics/CollisionCheck.h"
#include "Grubs/Gui/GuiHash.h"

#include <cstdint>

class AvatarHandle;

inline constexpr GUID CLSID_Postmaster = QelMakeGuid("{ECE94830-971E-4A1F-A2B5-E1B088389BAE}");

// Sensor ids 1 .. 49 (0 is no sensor); tokens below 150; response codes 0 .. 31 (-1: none).
inline constexpr uint32_t kPMSensorsMax = 50;
inline constexpr uint32_t kPMTokensMax = 150;
inline constexpr uint32_t kPMHandlersMax = 32;

enum SensorType : uint32_t
{
    // Takes part in the checks of the step.
    kSensorType_Contact = 0,
    // Only run by the explorer queries.
    kSensorType_Explorer = 1,
};

// One kind of sensor: its name (a literal: its token names it), its type, and its definition,
// which runs with the id given, sets the kind's mask id, keeps the id, binds its tokens and
// installs its handlers.
struct SensorKind
{
    const char* pszName;
    SensorType eType;
    void (*pfnDefine)(uint32_t uSensorID);
};

// The kinds in registration order.
struct SensorCatalogue
{
    const SensorKind* pKinds;
    uint32_t uCount;
};

// The game's catalogue (SensorCatalogue.cpp).
const SensorCatalogue& GetSensorCatalogue();

// The name of a mask type (the enumeration of a sensor's response codes), given by
// GRUBS_SENSOR_MASK_NAME(Type) after the enumeration.
template <typename T>
struct SensorMaskName;

#define GRUBS_SENSOR_MASK_NAME(Type)                                                                        \
    template <>                                                                                             \
    struct SensorMaskName<Type>                                                                             \
    {                                                                                                       \
        static constexpr const char* kName = #Type;                                                        \
    }

// The mask id of a mask type: the hash of its name (seed 5381, h = h * 33 XOR byte). It is a
// compile-time constant: every gadget's typed sensor read asks for it each frame, from any thread,
// and a cache filled on first use would be written by racing first calls.
template <typename T>
constexpr uint32_t GetSensorMaskId()
{
    constexpr uint32_t kId = Gui::Hash::Of(SensorMaskName<T>::kName);
    static_assert(kId != 0 && kId != Gui::Hash::kSeed, "a mask type needs a name");
    return kId;
}

// The mask id stored for a sensor (Postmaster::GetSensorMaskIdOf).
uint32_t Postmaster_GetSensorMaskId(uint32_t uSensorID);

class Postmaster : public BaseManager
{
    QEL_DECLARE_TASK_CLASS(XEntityClass)

    // Fills the token table with -1 and the handler table with null; the mask ids, sensor types
    // and default responses keep their values.
    Postmaster();
    ~Postmaster() override;

    Postmaster(const Postmaster&) = delete;
    Postmaster& operator=(const Postmaster&) = delete;

    static Postmaster* GetInstance() { return c_pTheInstance; }

    void Start() override { Init(); }
    uint32_t LogicalUpdate(uint32_t /*uGameClock*/) override { return UpdateLogical(); }

    // Registers the sensors inside the token writing phase, only while that phase has not
    // begun: the first Postmaster of a run names the sensors, later ones find them named.
    void Init();
    uint32_t UpdateLogical() { return 33; }

    // Gives the catalogue's kinds ids 1, 2 ... in order; a kind beyond the tables is reported
    // ("m_uSensorCount <= kPMSensorsMax") and registration stops.
    static void RegisterSensors(Postmaster* pm, const SensorCatalogue& catalogue = GetSensorCatalogue());
    uint32_t GetSensorCount() const { return m_uSensorCount; }

    // ---- Class-level tables. Out-of-range indices are reported and nothing is read or written.

    static void AddToken(uint32_t uSensorID, uint32_t uToken, int32_t nCode);
    // The handler of the token's code; a token without a code 0 .. 31 is reported
    // ("nIndex < kPMHandlersMax").
    static void SetTokenHandler(uint32_t uSensorID, uint32_t uToken, PenetrationHandlerFn pHandler);
    // -1 for an index out of range.
    static int32_t GetTokenCode(uint32_t uSensorID, uint32_t uToken);
    // Null, unreported, for a sensor of 50 or more or a code outside 0 .. 31.
    static PenetrationHandlerFn GetHandler(uint32_t uSensorID, int32_t nCode)
    {
        const uint32_t uCode = static_cast<uint32_t>(nCode);
        return (uSensorID < kPMSensorsMax && uCode < kPMHandlersMax) ? c_pHandlers[uSensorID][uCode] : nullptr;
    }
    static void SetSensorMaskId(uint32_t uSensorID, uint32_t uMaskId);
    // 0 (reported) for a sensor of 50 or more.
    static uint32_t GetSensorMaskIdOf(uint32_t uSensorID);
    // kSensorType_Contact for a sensor out of range (reported).
    static uint32_t GetSensorType(uint32_t uSensorID);
    // The responses a body's table is reset to.
    static const int32_t* GetDefaultResponses() { return c_nDefaultResponses; }
    // The sensor id of a sensor's name, through its token; -1 for a name not registered.
    static int32_t GetSensorID(const char* pszName);

    // ---- Tag strings (PostmasterTags.cpp): what a body is to every sensor, from a list of tags
    // such as "<Alliance2> <Grub>". A tag counts only with its angle brackets (a byte-exact,
    // case-sensitive search; blanks between tags do not matter); within a sensor the last
    // matching entry of its table wins, whatever the order of the tags. A null tag string is
    // reported once and taken as empty. The sensors must be registered.

    // Resets every response of the body, then applies the first and the second tag table.
    static void SetupAvatarSensors(const char* pszTags, AvatarHandle& handle);
    // Applies the second tag table (the changeable part: the active creature, an escaping
    // payload ...) without a reset: responses its matches do not write stay as they were.
    static void UpdateAvatarSensors(const char* pszTags, AvatarHandle& handle);

private:
    static Postmaster* c_pTheInstance;
    static PenetrationHandlerFn c_pHandlers[kPMSensorsMax][kPMHandlersMax];
    static int32_t c_nTokens[kPMSensorsMax][kPMTokensMax];
    static uint32_t c_uMaskIds[kPMSensorsMax];
    static uint32_t g_uSensorTypes[kPMSensorsMax];
    static int32_t c_nDefaultResponses[kPMSensorsMax];

    uint32_t m_uSensorCount = 0;
};
