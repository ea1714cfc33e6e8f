/*
 * Keeps a fixed pool of physics objects, anchors and chains, and lets scripts and game code place
 * and change them. Start fills the pool; spawning then takes a free slot and ReleaseObject gives
 * it back, while the in-use bits and serials in m_live decide which object handles still hold. A
 * script call enters through a thunk at the end, which lists the argument names and passes the
 * stack to a hook; the hook reads its arguments, resolves the handle and forwards to the object or
 * chain. Chains note the slots of their end objects, so releasing an object also frees the chains
 * on it.
 */
#include "Grubs/World/SceneryMan.h"

#include "Grubs/Flow/FlowScriptHook.h"
#include "Grubs/Game/TaskMan.h"
#include "Grubs/Hud/HudMan.h"
#include "Grubs/Physics/Anchor.h"
#include "Grubs/Physics/DynamicWaterDrainMan.h"
#include "Grubs/Physics/DynamicWaterEmitterMan.h"
#include "Grubs/Physics/PhysicsChain.h"
#include "Grubs/Physics/PhysicsDefs.h"
#include "Grubs/Physics/PhysicsMan.h"
#include "Grubs/Physics/PhysicsObject.h"

#include "QelScript/QelScript.h"
#include "QelScript/Stack.h"
#include "QelScript/Text.h"
#include "XBase/QelAssert.h"

#include <cstdio>
#include <cstring>

GRUBS_IMPLEMENT_TASK_CLASS(SceneryMan, BaseManager, XEntityClass, &CLSID_SceneryMan);

namespace {

// A health label stays as long as a crate-collect label of count 2: 200 frames.
constexpr uint32_t kSceneryHealthLabelCount = 2;

uint32_t Name(const char* pszName)
{
    return QelScript::HashName(pszName);
}

// The names every hook reads, hashed once.
struct Names
{
    // The text in quotes is the key a hook looks up on the stack and must keep its spelling; the
    // member name is free to differ, as in tlx for "top_left_x". Several keys look alike but are
    // separate entries: "material" belongs to objects, "Material" to chains and links.
    uint32_t handle = Name("handle"), tmpl = Name("template"), x = Name("x"), y = Name("y"), angle = Name("angle");
    uint32_t pushfree = Name("pushfree"), material = Name("material"), visible = Name("visible");
    uint32_t pobjCollide = Name("pobj_collide"), indestructible = Name("indestructible"), health = Name("health");
    uint32_t rotation = Name("rotation"), valid = Name("valid"), tlx = Name("top_left_x"), tly = Name("top_left_y");
    uint32_t brx = Name("bottom_right_x"), bry = Name("bottom_right_y"), result = Name("Result");
    uint32_t invulnerable = Name("invulnerable"), activityOn = Name("activity_on"), wind = Name("wind");
    uint32_t gravity = Name("gravity"), mass = Name("mass"), moment = Name("moment"), zOffset = Name("z_offset");
    uint32_t soundId = Name("sound_id"), anchorHandle = Name("anchor_handle"), enabled = Name("enabled");
    uint32_t torque = Name("motor_torque"), maxSpeed = Name("motor_max_speed"), capped = Name("motor_speed_capped");
    uint32_t flipInterval = Name("flip_interval"), flipAngle = Name("flip_angle"), instant = Name("instant");
    uint32_t isVisible = Name("is_visible"), emitterHandle = Name("emitter_handle"), drainHandle = Name("drain_handle");
    uint32_t objectHandle = Name("object_handle"), object1 = Name("Object1handle"), object2 = Name("Object2handle");
    uint32_t offsetX = Name("OffsetX"), offsetY = Name("OffsetY"), toX = Name("ToX"), toY = Name("ToY");
    uint32_t links = Name("NumberOfLinks"), chainMaterial = Name("Material"), chain = Name("Chainhandle");
    uint32_t o1x = Name("Object1xOffset"), o1y = Name("Object1yOffset"), o2x = Name("Object2xOffset");
    uint32_t o2y = Name("Object2yOffset"), startLink = Name("StartLink"), endLink = Name("EndLink");
    uint32_t landscape = Name("Landscape"), physicsObjects = Name("PhysicsObjects"), length = Name("Length");
    uint32_t bigTension = Name("BigTension"), smallTension = Name("SmallTension");
};

// The table is built on the first call, not during static initialisation, so it does not depend on
// the order in which other files' globals are set up. The thunks' own static name arrays rely on
// this as well.
const Names& N()
{
    static const Names names;
    return names;
}

// GetEnum reads a material text against one of these lists, and the number it gives goes on
// unchanged to the object, chain or link. The order of the entries therefore carries meaning:
// moving one changes what existing scripts get.
constexpr const char* kObjectMaterials[] = {"normal", "wood", "metal", "rubber"};
constexpr const char* kChainMaterials[] = {"hidden", "rope", "metal", "rubber"};

// Covers one case: the handle passed IsHandleValid, but the pool pointer in that slot is null
// because the object could not be created in Start.
void ReportInvalidObject(const char* pszHook)
{
    QelScript::ReportFailure("%s : *** FAILURE ***\n\tretrieved invalid physics object (yet the handle was supposedly valid)\n",
                             pszHook);
}

// A chain's material: the frame's "Material" when the call passed that many arguments, else 0.
HRESULT ReadChainMaterial(QelScript::Stack& stack, uint32_t uPosition, uint32_t& uMaterial)
{
    // Set before the count is looked at, so that a call without the argument succeeds with 0.
    // uPosition is the argument's zero-based place: with position 6, a count of 6 means the
    // material was left out and a count of 7 means it is there.
    uMaterial = 0;
    if (stack.GetCount() <= uPosition) return S_OK;
    return stack[N().chainMaterial].GetEnum(uMaterial, kChainMaterials);
}

// Asks the object's own class record before the static_cast, which by itself would check nothing.
// Null comes back for a null object, for one without a class and for an ordinary PhysicsObject, so
// callers can test the result alone.
Anchor* AsAnchor(PhysicsObject* pObject)
{
    if (!pObject || !pObject->GetClass() || !pObject->GetClass()->IsKindOf(&Anchor::c_class)) return nullptr;
    return static_cast<Anchor*>(pObject);
}

// Creates an object through its class record, which hands back an IXUnknown. The downcast takes
// two steps and so reaches T by way of its IXSerializable base. A failed creation gives a null
// pointer, which Start tolerates.
template <class T>
QelPtr<T> MakePooled()
{
    QelPtr<IXUnknown> pObject = T::c_class.CreateInstance();
    return pObject ? QelPtr<T>(static_cast<T*>(static_cast<IXSerializable*>(pObject.operator->()))) : nullptr;
}

}  // namespace

SceneryMan::SceneryMan()
{
    // A second instance is reported, yet it still takes over the instance pointer on the next
    // line.
    if (c_pTheInstance != nullptr) QelAssertFailed(__FILE__, __LINE__, "c_pTheInstance == 0");
    c_pTheInstance = this;
    // With the in-use bits cleared, no handle counts as valid before Start has run. An end of -1
    // means that no object is attached there.
    m_live.m_InUse.ClearAll();
    m_live.m_ChainEnds.Fill({-1, -1});
}

// The pointer is cleared when it still names this instance; if another one has taken over since,
// it stays as it is.
SceneryMan::~SceneryMan()
{
    if (c_pTheInstance == this) c_pTheInstance = nullptr;
}

// Builds the whole pool ahead of play, so that spawning later picks a waiting object and creates
// none. Bits and serials are reset first, which makes the first handle given out for a slot carry
// serial 1.
void SceneryMan::Start()
{
    m_live.m_InUse.ClearAll();
    m_live.m_Serials.Fill(0);
    TaskMan* pTasks = TaskMan::GetInstance();
    for (uint32_t i = 0; i < kObjectsAndAnchors_Max; ++i) {
        // The slot number decides the type: below kFirstAnchorSlot lie plain objects, from there
        // on anchors. AllocateSlot's callers and the anchor visibility hooks rely on this split.
        m_pObjects[i] = i < kFirstAnchorSlot ? MakePooled<PhysicsObject>() : QelPtr<PhysicsObject>(MakePooled<Anchor>());
        // A slot whose object could not be created stays null, and the rest of the pool is still
        // filled. Code that takes a pointer from the pool has to allow for that.
        if (!m_pObjects[i]) continue;
        m_pObjects[i]->Start();
        if (pTasks) pTasks->AddChild(this, m_pObjects[i]);
        // Pooled objects wait disabled until AllocateSlot enables them. Chains, below, are not
        // disabled; their own state tells whether they are free.
        m_pObjects[i]->Disable();
    }
    for (QelPtr<PhysicsChain>& pChain : m_pChains) {
        pChain = MakePooled<PhysicsChain>();
        if (!pChain) continue;
        pChain->Start();
        if (pTasks) pTasks->AddChild(this, pChain);
    }
    m_live.m_ChainEnds.Fill({-1, -1});
}

// Looks through the saved record before anything is taken over. A chain end outside -1 to
// kObjectsAndAnchors_Max - 1 makes the call return 0 with the live data unchanged. A null pointer
// skips the check and goes straight to the base class.
uint32_t SceneryMan::RestoreLiveData(const uint8_t* pIn)
{
    if (pIn) {
        SceneryManLive run;
        // Copied into a local first, because pIn is a plain byte pointer and need not be aligned
        // for SceneryManLive. It must hold at least that many bytes.
        std::memcpy(&run, pIn, sizeof run);
        for (uint32_t i = 0; i < kMaxSceneryChains; ++i) {
            for (int32_t nEnd : {run.m_ChainEnds[i].m_First, run.m_ChainEnds[i].m_Second}) {
                if (nEnd < -1 || nEnd >= static_cast<int32_t>(kObjectsAndAnchors_Max)) {
                    QelAssertFailed(__FILE__, __LINE__, "(-1 <= nEnd) && (nEnd < kObjectsAndAnchors_Max)");
                    return 0;
                }
            }
        }
    }
    return LiveLevel::RestoreLiveData(pIn);
}

// ---- Slots and handles ----------------------------------------------------------------------

HRESULT SceneryMan::AllocateSlot(uint32_t uFirst, uint32_t uLast, uint32_t& uHandle, PhysicsObject*& pObject)
{
    // Takes the lowest free slot from uFirst to uLast, both included. The second bound keeps the
    // index inside the arrays even when a caller passes too large a range.
    for (uint32_t i = uFirst; i <= uLast && i < kObjectsAndAnchors_Max; ++i) {
        if (m_live.m_InUse.Test(i)) continue;
        m_live.m_InUse.Set(i);
        // The serial goes up with each use of the slot, so a handle from an earlier use no longer
        // matches. The cast keeps it at 16 bits, and after 65535 it wraps to 0.
        const uint16_t uSerial = static_cast<uint16_t>(m_live.m_Serials[i] + 1);
        m_live.m_Serials[i] = uSerial;
        // The slot sits in the low half and the serial in the high half. Slot 3 on its first use
        // after Start gets serial 1, so the handle is 0x00010003, or 65539.
        uHandle = i | static_cast<uint32_t>(uSerial) << 16;
        // May be null when Start could not create this object; the call still returns S_OK, so
        // callers check the pointer as well as the result.
        pObject = m_pObjects[i];
        if (pObject) pObject->Enable();
        return S_OK;
    }
    return E_FAIL;
}

// A handle holds while its slot is in use and its serial is the current one. If 0x00010003 was
// released and slot 3 was given out again, the serial there is 2 and the old handle fails. The
// range test must come first, since the slot comes from a script and indexes both arrays.
bool SceneryMan::IsHandleValid(uint32_t uHandle) const
{
    const uint32_t uSlot = SlotOf(uHandle);
    return uSlot < kObjectsAndAnchors_Max && m_live.m_InUse.Test(uSlot) && m_live.m_Serials[uSlot] == (uHandle >> 16);
}

// Null stands both for a handle that no longer holds and for a valid one whose pool slot is empty.
// ReadObject tells these two apart.
PhysicsObject* SceneryMan::GetObject(uint32_t uHandle) const
{
    return IsHandleValid(uHandle) ? static_cast<PhysicsObject*>(m_pObjects[SlotOf(uHandle)]) : nullptr;
}

// Goes by slot number and skips the in-use test, so it also returns objects that are waiting in
// the pool.
PhysicsObject* SceneryMan::GetSlotObject(uint32_t uSlot) const
{
    return uSlot < kObjectsAndAnchors_Max ? static_cast<PhysicsObject*>(m_pObjects[uSlot]) : nullptr;
}

// Chains are named by their plain index. That number carries no serial, unlike an object handle,
// so it stays the same when the chain is used again.
PhysicsChain* SceneryMan::GetChain(uint32_t uChain) const
{
    return uChain < kMaxSceneryChains ? m_pChains[uChain].operator->() : nullptr;
}

// Chains have no in-use bits here; the state each chain keeps itself is what counts. Finding one
// does not reserve it: until a chain is built on it, the next search returns the same index.
// kMaxSceneryChains means none is free.
uint32_t SceneryMan::FindFreeChain() const
{
    for (uint32_t i = 0; i < kMaxSceneryChains; ++i) {
        if (m_pChains[i] && m_pChains[i]->GetState() == PhysicsChain::kState_Free) return i;
    }
    return kMaxSceneryChains;
}

// Gives an object's slot back to the pool and frees the chains attached to it. E_FAIL means that
// the pointer is null or not from this pool.
HRESULT SceneryMan::ReleaseObject(const PhysicsObject* pObject)
{
    uint32_t uSlot = kObjectsAndAnchors_Max;
    // The pointer test in the loop condition matters: without it, null would match a slot whose
    // object could not be created.
    for (uint32_t i = 0; i < kObjectsAndAnchors_Max && pObject; ++i) {
        if (m_pObjects[i] == pObject) uSlot = i;
    }
    if (uSlot == kObjectsAndAnchors_Max) return E_FAIL;
    // Clearing the bit is enough to void the handle. The serial stays, so the next use of the slot
    // counts on from it and old handles remain void.
    m_live.m_InUse.Clear(uSlot);
    for (uint32_t i = 0; i < kMaxSceneryChains; ++i) {
        const SceneryChainEnds ends = m_live.m_ChainEnds[i];
        // Chain ends are stored as bare slots without a serial. That holds up because the chains
        // go here, before the slot can be given to another object. An unset end is -1 and matches
        // no slot.
        const bool bHangs = ends.m_First == static_cast<int32_t>(uSlot) || ends.m_Second == static_cast<int32_t>(uSlot);
        if (bHangs && m_pChains[i] && m_pChains[i]->GetState() != PhysicsChain::kState_Free) FreeChain(i);
    }
    return S_OK;
}

// The index is not checked, so callers must pass one below kMaxSceneryChains. The ends are reset
// first and are therefore cleared even when the slot has no chain and the result is E_FAIL.
HRESULT SceneryMan::FreeChain(uint32_t uChain)
{
    m_live.m_ChainEnds[uChain] = {-1, -1};
    return m_pChains[uChain] ? m_pChains[uChain]->RemoveChain() : E_FAIL;
}

// ---- Spawning for the game ------------------------------------------------------------------

PhysicsObject* SceneryMan::SpawnTemplateObject(const char* pszTemplate, float fAngle, float fPushFree, int32_t nFlag,
                                               const XVector2f& position)
{
    // Tested before a slot is taken, so a missing template uses nothing up.
    if (!pszTemplate) {
        QelAssertFailed(__FILE__, __LINE__, "Template");
        return nullptr;
    }
    uint32_t uHandle = 0;
    PhysicsObject* pObject = nullptr;
    if (XFAILED(AllocateSlot(0, kFirstAnchorSlot - 1, uHandle, pObject)) || !pObject) return nullptr;
    // Always wood, like the script hook Spawn. Unlike that hook, which passes false, the caller
    // can set the flag; any nonzero nFlag counts as true.
    pObject->Spawn(position.x, position.y, fAngle, pszTemplate, kPOMaterial_Wood, fPushFree, nFlag != 0, true);
    return pObject;
}

// The game's way to an anchor, without a script frame. It returns null when the anchor slots are
// used up or the slot holds no anchor.
Anchor* SceneryMan::SpawnTemplateAnchor(const char* pszTemplate, const XVector2f& position, float fAngle, bool bVisible)
{
    uint32_t uHandle = 0;
    PhysicsObject* pObject = nullptr;
    if (XFAILED(AllocateSlot(kFirstAnchorSlot, kObjectsAndAnchors_Max - 1, uHandle, pObject))) return nullptr;
    Anchor* pAnchor = AsAnchor(pObject);
    // The 2 is the value SpawnAnchor passes for an indestructible anchor, and the last argument is
    // the collision flag, which is off here.
    if (pAnchor) pAnchor->Create(pszTemplate, 2, position, fAngle, bVisible, false);
    return pAnchor;
}

// Shows the health of nearby objects as HUD labels. Anchors are left out, because the loop ends at
// kFirstAnchorSlot, and so are invulnerable objects and those without a valid avatar. Nothing is
// shown without a HUD or while simulating.
void SceneryMan::ShowHealthLabels(float fRange, float x, float y) const
{
    HudMan* pHud = HudMan::GetInstance();
    if (!pHud || IsSimulating()) return;
    for (uint32_t i = 0; i < kFirstAnchorSlot; ++i) {
        const PhysicsObject* pObject = m_pObjects[i];
        if (!m_live.m_InUse.Test(i) || !pObject || pObject->GetObjectLive().m_Invulnerable != 0 || !pObject->GetAvatar().IsValid())
            continue;
        const XVector2f at = pObject->GetAvatar().GetPosition();
        const float dx = at.x - x, dy = at.y - y;
        // fRange is compared with the squared distance, so callers pass the square of the radius.
        // For a radius of 50 that is 2500; an object 30 across and 40 up gives 900 + 1600 = 2500
        // and is just left out.
        if (dx * dx + dy * dy >= fRange) continue;
        // Sixteen characters hold any 32-bit number: the longest, -2147483648, takes 11 and the
        // closing zero.
        char szHealth[16];
        std::snprintf(szHealth, sizeof szHealth, "%d", pObject->GetHealth());
        pHud->ShowCrateCollect(szHealth, at, kSceneryHealthLabelCount);
    }
}

// ---- Object hooks ---------------------------------------------------------------------------

HRESULT SceneryMan::ReadObject(QelScript::Stack& stack, uint32_t uName, const char* pszHook, PhysicsObject*& pObject,
                               const std::function<HRESULT()>& readRest, uint32_t* pSlot) const
{
    // The common start of most object hooks. It reads the handle, lets readRest fetch the other
    // arguments, and checks the handle last, so an unreadable argument is returned ahead of a
    // handle that no longer holds. When the hook goes on, its arguments are complete.
    uint32_t uHandle = 0;
    HRESULT hr = stack[uName].GetUint(uHandle);
    if (XSUCCEEDED(hr) && readRest) hr = readRest();
    if (XFAILED(hr)) return hr;
    // A handle that no longer holds gives E_ABORT without a report, since scripts may well keep
    // one after its object is gone. An empty pool slot behind a valid handle gives E_FAIL instead.
    if (!IsHandleValid(uHandle)) return E_ABORT;
    pObject = m_pObjects[SlotOf(uHandle)];
    if (pSlot) *pSlot = SlotOf(uHandle);
    if (pObject) return S_OK;
    // Hooks that pass a null name get the same E_FAIL but write no report.
    if (pszHook) ReportInvalidObject(pszHook);
    return E_FAIL;
}

HRESULT SceneryMan::SpawnObject(const char* pszTemplate, float x, float y, float fAngle, int32_t eMaterial,
                                float fPushFree, QelScript::Stack& stack)
{
    // The last step shared by Spawn and SpawnMaterialObject. Both have read their arguments by
    // now, so a bad argument never uses up a slot.
    uint32_t uHandle = 0;
    PhysicsObject* pObject = nullptr;
    if (XFAILED(AllocateSlot(0, kFirstAnchorSlot - 1, uHandle, pObject)) || !pObject) {
        QelScript::ReportFailure("SceneryMan::Spawn : *** FAILURE ***\n\t...too many physics objects in use\n");
        return E_FAIL;
    }
    pObject->Spawn(x, y, fAngle, pszTemplate, eMaterial, fPushFree, false, true);
    // The handle goes back to the script in the same frame, under the name "handle", which the
    // thunks list after the inputs.
    return stack[N().handle].SetScalar(uHandle);
}

// Each read runs only if the one before it succeeded, so hr keeps the first failure and that is
// what the script call returns. The other hooks read their arguments in the same way.
HRESULT SceneryMan::Spawn(QelScript::Stack& stack)
{
    QelScript::Text tmpl;
    float x = 0.0f, y = 0.0f, fAngle = 0.0f, fPushFree = 0.0f;
    HRESULT hr = stack[N().tmpl].GetText(tmpl);
    if (XSUCCEEDED(hr)) hr = stack[N().x].GetFloat(x);
    if (XSUCCEEDED(hr)) hr = stack[N().y].GetFloat(y);
    if (XSUCCEEDED(hr)) hr = stack[N().angle].GetFloat(fAngle);
    if (XSUCCEEDED(hr)) hr = stack[N().pushfree].GetFloat(fPushFree);
    if (XFAILED(hr)) return hr;
    return SpawnObject(tmpl.CStr(), x, y, fAngle, kPOMaterial_Wood, fPushFree, stack);
}

HRESULT SceneryMan::SpawnMaterialObject(QelScript::Stack& stack)
{
    QelScript::Text tmpl;
    uint32_t uMaterial = 0;
    float x = 0.0f, y = 0.0f, fAngle = 0.0f;
    HRESULT hr = stack[N().tmpl].GetText(tmpl);
    if (XSUCCEEDED(hr)) hr = stack[N().material].GetEnum(uMaterial, kObjectMaterials);
    if (XSUCCEEDED(hr)) hr = stack[N().x].GetFloat(x);
    if (XSUCCEEDED(hr)) hr = stack[N().y].GetFloat(y);
    if (XSUCCEEDED(hr)) hr = stack[N().angle].GetFloat(fAngle);
    if (XFAILED(hr)) return hr;
    // This call has no "pushfree" argument, so 0 is passed in its place.
    return SpawnObject(tmpl.CStr(), x, y, fAngle, static_cast<int32_t>(uMaterial), 0.0f, stack);
}

// Anchors come from their own part of the pool, so plain objects cannot use up their slots, nor
// the other way round.
HRESULT SceneryMan::SpawnAnchor(QelScript::Stack& stack)
{
    QelScript::Text tmpl;
    float x = 0.0f, y = 0.0f, fAngle = 0.0f;
    bool bVisible = false, bCollide = false, bIndestructible = false;
    HRESULT hr = stack[N().tmpl].GetText(tmpl);
    if (XSUCCEEDED(hr)) hr = stack[N().x].GetFloat(x);
    if (XSUCCEEDED(hr)) hr = stack[N().y].GetFloat(y);
    if (XSUCCEEDED(hr)) hr = stack[N().angle].GetFloat(fAngle);
    if (XSUCCEEDED(hr)) hr = stack[N().visible].GetBool(bVisible);
    if (XSUCCEEDED(hr)) hr = stack[N().pobjCollide].GetBool(bCollide);
    if (XSUCCEEDED(hr)) hr = stack[N().indestructible].GetBool(bIndestructible);
    if (XFAILED(hr)) return hr;
    uint32_t uHandle = 0;
    PhysicsObject* pObject = nullptr;
    if (XFAILED(AllocateSlot(kFirstAnchorSlot, kObjectsAndAnchors_Max - 1, uHandle, pObject))) {
        QelScript::ReportFailure("SceneryMan::SpawnAnchor : *** FAILURE ***\n\t...too many anchor objects in use\n");
        return E_FAIL;
    }
    // The second argument is 2 for an indestructible anchor and 1 for an ordinary one.
    if (Anchor* pAnchor = AsAnchor(pObject)) pAnchor->Create(tmpl.CStr(), bIndestructible ? 2 : 1, {x, y}, fAngle, bVisible, bCollide);
    return stack[N().handle].SetScalar(uHandle);
}

HRESULT SceneryMan::SetObjectHealth(QelScript::Stack& stack)
{
    uint32_t uHealth = 0;
    PhysicsObject* pObject = nullptr;
    const HRESULT hr = ReadObject(stack, N().handle, "SceneryMan::SetObjectHealth", pObject,
                                  [&] { return stack[N().health].GetUint(uHealth); });
    if (XFAILED(hr)) return hr;
    // Script numbers are unsigned while health is signed. Without the limit, 3000000000 would turn
    // negative in the cast; here it becomes 2147483647.
    const int32_t nHealth = static_cast<int32_t>(uHealth > INT32_MAX ? INT32_MAX : uHealth);
    // Raises the cap when the new health lies above it, and never lowers it. With a cap of 100,
    // setting 250 asks for a cap of 250, and setting 50 afterwards leaves the cap alone.
    if (pObject->GetHealthCap() < nHealth) pObject->SetHealthCap(nHealth);
    pObject->SetHealth(nHealth);
    return S_OK;
}

HRESULT SceneryMan::GetObjectHealth(QelScript::Stack& stack)
{
    PhysicsObject* pObject = nullptr;
    const HRESULT hr = ReadObject(stack, N().handle, "SceneryMan::GetObjectHealth", pObject);
    if (XFAILED(hr)) return hr;
    // Health below zero is given as 0, because the cast to unsigned would turn -1 into 4294967295.
    return stack[N().health].SetUint(static_cast<uint32_t>(pObject->GetHealth() < 0 ? 0 : pObject->GetHealth()));
}

// Returns the same avatar angle as GetPhysicsObjectRotation, but under "angle" instead of
// "rotation", and stays silent when the pool slot is empty.
HRESULT SceneryMan::GetObjectAngle(QelScript::Stack& stack)
{
    PhysicsObject* pObject = nullptr;
    const HRESULT hr = ReadObject(stack, N().handle, nullptr, pObject);
    if (XFAILED(hr)) return hr;
    return stack[N().angle].SetFloat(pObject->GetAvatar().GetAngle());
}

HRESULT SceneryMan::GetPhysicsObjectRotation(QelScript::Stack& stack)
{
    PhysicsObject* pObject = nullptr;
    const HRESULT hr = ReadObject(stack, N().handle, "SceneryMan::GetPhysicsObjectRotation", pObject);
    if (XFAILED(hr)) return hr;
    return stack[N().rotation].SetFloat(pObject->GetAvatar().GetAngle());
}

// Lets a script ask whether its handle still holds. It therefore skips ReadObject, for which such
// a handle is a failure; here the answer is false and the call succeeds.
HRESULT SceneryMan::CheckPhysicsObject(QelScript::Stack& stack)
{
    uint32_t uHandle = 0;
    const HRESULT hr = stack[N().handle].GetUint(uHandle);
    if (XFAILED(hr)) return hr;
    stack[N().valid].SetBool(IsHandleValid(uHandle));
    return S_OK;
}

HRESULT SceneryMan::IsPhysicsObjectInRect(QelScript::Stack& stack)
{
    float fLeft = 0.0f, fTop = 0.0f, fRight = 0.0f, fBottom = 0.0f;
    HRESULT hr = stack[N().tlx].GetFloat(fLeft);
    if (XSUCCEEDED(hr)) hr = stack[N().tly].GetFloat(fTop);
    if (XSUCCEEDED(hr)) hr = stack[N().brx].GetFloat(fRight);
    if (XSUCCEEDED(hr)) hr = stack[N().bry].GetFloat(fBottom);
    if (XFAILED(hr)) return hr;
    PhysicsObject* pObject = nullptr;
    hr = ReadObject(stack, N().handle, "SceneryMan::IsPhysicsObjectInRect", pObject);
    if (XFAILED(hr)) return hr;
    const XVector2f at = pObject->GetAvatar().GetPosition();
    // The y axis points up, so the top has to be the larger value. All four comparisons are
    // strict: with left 0, right 50, bottom 0 and top 100, the point (25, 10) is inside and (50,
    // 10) is not. Swapped corners always give false.
    return stack[N().result].SetBool(fLeft < at.x && at.x < fRight && fBottom < at.y && at.y < fTop);
}

namespace {

// Wraps the text as !"text", the form of a condition that failed. File and line are those of this
// helper for every caller, which is why each message names its own hook. The longest input,
// ReadChain's 128-byte buffer, fits with the added characters.
void Report(const char* pszMessage)
{
    char szCondition[160];
    std::snprintf(szCondition, sizeof szCondition, "!\"%s\"", pszMessage);
    QelAssertFailed(__FILE__, __LINE__, szCondition);
}

}  // namespace

// The flag is set on the object itself, so unlike the wind, gravity, mass and moment hooks this
// one needs no valid avatar.
HRESULT SceneryMan::SetObjectInvulnerable(QelScript::Stack& stack)
{
    bool bOn = false;
    PhysicsObject* pObject = nullptr;
    const HRESULT hr = ReadObject(stack, N().handle, "SceneryMan::SetObjectInvulnerable", pObject,
                                  [&] { return stack[N().invulnerable].GetBool(bOn); });
    if (XFAILED(hr)) return hr;
    pObject->SetInvulnerable(bOn);
    return S_OK;
}

HRESULT SceneryMan::SetObjectActivity(QelScript::Stack& stack)
{
    bool bOn = false;
    PhysicsObject* pObject = nullptr;
    const HRESULT hr = ReadObject(stack, N().handle, "SceneryMan::SetObjectActivity", pObject,
                                  [&] { return stack[N().activityOn].GetBool(bOn); });
    if (XFAILED(hr)) return hr;
    pObject->SetActivityEnabled(bOn);
    return S_OK;
}

HRESULT SceneryMan::SetObjectWindFactor(QelScript::Stack& stack)
{
    float fValue = 0.0f;
    PhysicsObject* pObject = nullptr;
    const HRESULT hr = ReadObject(stack, N().handle, "SceneryMan::SetObjectWindFactor", pObject,
                                  [&] { return stack[N().wind].GetFloat(fValue); });
    if (XFAILED(hr)) return hr;
    // Wind, gravity, mass and moment belong to the avatar. Without a valid one these hooks change
    // nothing and still return S_OK, so a script cannot tell from the result.
    if (pObject->GetAvatar().IsValid()) pObject->GetAvatar().SetWindFactor(fValue);
    return S_OK;
}

HRESULT SceneryMan::SetObjectGravity(QelScript::Stack& stack)
{
    float fValue = 0.0f;
    PhysicsObject* pObject = nullptr;
    const HRESULT hr = ReadObject(stack, N().handle, "SceneryMan::SetObjectGravity", pObject,
                                  [&] { return stack[N().gravity].GetFloat(fValue); });
    if (XFAILED(hr)) return hr;
    if (pObject->GetAvatar().IsValid()) pObject->GetAvatar().SetGravityFactor(fValue);
    return S_OK;
}

HRESULT SceneryMan::SetObjectMass(QelScript::Stack& stack)
{
    float fValue = 0.0f;
    PhysicsObject* pObject = nullptr;
    const HRESULT hr = ReadObject(stack, N().handle, "SceneryMan::SetObjectMass", pObject,
                                  [&] { return stack[N().mass].GetFloat(fValue); });
    if (XFAILED(hr)) return hr;
    if (pObject->GetAvatar().IsValid()) pObject->GetAvatar().SetMass(fValue);
    return S_OK;
}

// Passes no hook name to ReadObject, so an empty pool slot fails here without a report. The value
// goes to the avatar's SetWorkInertia.
HRESULT SceneryMan::SetObjectMoment(QelScript::Stack& stack)
{
    float fValue = 0.0f;
    PhysicsObject* pObject = nullptr;
    const HRESULT hr =
        ReadObject(stack, N().handle, nullptr, pObject, [&] { return stack[N().moment].GetFloat(fValue); });
    if (XFAILED(hr)) return hr;
    if (pObject->GetAvatar().IsValid()) pObject->GetAvatar().SetWorkInertia(fValue);
    return S_OK;
}

HRESULT SceneryMan::SetObjectZOffset(QelScript::Stack& stack)
{
    float fValue = 0.0f;
    PhysicsObject* pObject = nullptr;
    const HRESULT hr = ReadObject(stack, N().handle, "SceneryMan::SetObjectZOffset", pObject,
                                  [&] { return stack[N().zOffset].GetFloat(fValue); });
    if (XFAILED(hr)) return hr;
    // Kept on the object and not on the avatar, so it is set whether or not the avatar is valid.
    pObject->SetZAdjustment(fValue);
    return S_OK;
}

HRESULT SceneryMan::SetObjectSpinSound(QelScript::Stack& stack)
{
    QelScript::Text sound;
    PhysicsObject* pObject = nullptr;
    const HRESULT hr = ReadObject(stack, N().handle, "SceneryMan::SetObjectSpinSound", pObject,
                                  [&] { return stack[N().soundId].GetText(sound); });
    if (XFAILED(hr)) return hr;
    pObject->SetSpinSound(sound.CStr());
    return S_OK;
}

HRESULT SceneryMan::SetMotorEnabled(QelScript::Stack& stack)
{
    bool bOn = false;
    PhysicsObject* pObject = nullptr;
    const HRESULT hr = ReadObject(stack, N().anchorHandle, "SceneryMan::SetMotorEnabled", pObject,
                                  [&] { return stack[N().enabled].GetBool(bOn); });
    if (XFAILED(hr)) return hr;
    // The handle comes under "anchor_handle", but a script can pass any object's handle there. For
    // a plain object AsAnchor gives null, and the call succeeds without doing anything; the other
    // motor hooks act alike.
    if (Anchor* pAnchor = AsAnchor(pObject)) pAnchor->SetMotorEnabled(bOn);
    return S_OK;
}

// The three values are read inside the callback so that they come before the handle check, and the
// first read that fails ends the call.
HRESULT SceneryMan::SetMotorSpeed(QelScript::Stack& stack)
{
    float fTorque = 0.0f, fMaxSpeed = 0.0f;
    bool bCapped = false;
    PhysicsObject* pObject = nullptr;
    const HRESULT hr = ReadObject(stack, N().anchorHandle, "SceneryMan::SetMotorSpeed", pObject, [&] {
        HRESULT hrRead = stack[N().torque].GetFloat(fTorque);
        if (XSUCCEEDED(hrRead)) hrRead = stack[N().maxSpeed].GetFloat(fMaxSpeed);
        if (XSUCCEEDED(hrRead)) hrRead = stack[N().capped].GetBool(bCapped);
        return hrRead;
    });
    if (XFAILED(hr)) return hr;
    if (Anchor* pAnchor = AsAnchor(pObject)) pAnchor->SetMotorSpeed(fTorque, fMaxSpeed, bCapped);
    return S_OK;
}

HRESULT SceneryMan::SetMotorFlipInterval(QelScript::Stack& stack)
{
    float fInterval = 0.0f, fAngle = 0.0f;
    bool bInstant = false;
    PhysicsObject* pObject = nullptr;
    const HRESULT hr = ReadObject(stack, N().anchorHandle, "SceneryMan::SetMotorFlipInterval", pObject, [&] {
        HRESULT hrRead = stack[N().flipInterval].GetFloat(fInterval);
        if (XSUCCEEDED(hrRead)) hrRead = stack[N().flipAngle].GetFloat(fAngle);
        if (XSUCCEEDED(hrRead)) hrRead = stack[N().instant].GetBool(bInstant);
        return hrRead;
    });
    if (XFAILED(hr)) return hr;
    // A negative interval is taken as 0, so -2.5 arrives as 0. Note the order: the instant flag is
    // read last but passed first.
    if (Anchor* pAnchor = AsAnchor(pObject)) pAnchor->SetMotorFlipInterval(bInstant, fInterval < 0.0f ? 0.0f : fInterval, fAngle);
    return S_OK;
}

HRESULT SceneryMan::SetAnchorVisibility(QelScript::Stack& stack)
{
    bool bVisible = false;
    uint32_t uSlot = 0;
    PhysicsObject* pObject = nullptr;
    const HRESULT hr = ReadObject(stack, N().anchorHandle, "SceneryMan::SetAnchorVisibility", pObject,
                                  [&] { return stack[N().isVisible].GetBool(bVisible); }, &uSlot);
    if (XFAILED(hr)) return hr;
    // SetVisible exists on plain objects too, so nothing later would stop a script from hiding one
    // through this hook. The slot number rules them out, with the same E_ABORT as a handle that no
    // longer holds.
    if (uSlot < kFirstAnchorSlot) return E_ABORT;
    pObject->SetVisible(bVisible);
    return S_OK;
}

// Refuses plain objects by slot, like SetAnchorVisibility. The call itself needs an Anchor, hence
// the further step through AsAnchor.
HRESULT SceneryMan::SetAnchorFrontMeshVisibility(QelScript::Stack& stack)
{
    bool bVisible = false;
    uint32_t uSlot = 0;
    PhysicsObject* pObject = nullptr;
    const HRESULT hr = ReadObject(stack, N().anchorHandle, nullptr, pObject,
                                  [&] { return stack[N().isVisible].GetBool(bVisible); }, &uSlot);
    if (XFAILED(hr)) return hr;
    if (uSlot < kFirstAnchorSlot) return E_ABORT;
    if (Anchor* pAnchor = AsAnchor(pObject)) pAnchor->SetFrontMeshVisible(bVisible);
    return S_OK;
}

// Resolves the object with GetObject and not ReadObject, so a handle that no longer holds is
// reported here and gives E_FAIL, not E_ABORT.
HRESULT SceneryMan::ScriptAttachWaterEmitter(QelScript::Stack& stack)
{
    uint32_t uEmitter = 0, uObject = 0;
    HRESULT hr = stack[N().emitterHandle].GetUint(uEmitter);
    if (XSUCCEEDED(hr)) hr = stack[N().objectHandle].GetUint(uObject);
    if (XFAILED(hr)) return hr;
    PhysicsObject* pObject = GetObject(uObject);
    if (!pObject) {
        QelScript::ReportFailure("SceneryMan::ScriptAttachWaterEmitter : *** FAILURE ***\n\tinvalid physics object handle\n");
        return E_FAIL;
    }
    DynamicWaterEmitterMan* pEmitters = DynamicWaterEmitterMan::GetInstance();
    // Both handles are checked before anything is attached, so a failed call leaves the object and
    // the emitter as they were.
    if (!pEmitters || !pEmitters->IsValidEmitter(uEmitter)) {
        QelScript::ReportFailure("SceneryMan::ScriptAttachWaterEmitter : *** FAILURE ***\n\tinvalid water emitter handle\n");
        return E_FAIL;
    }
    pObject->AttachWaterEmitter(uEmitter);
    // Attaching also sets the emitter's spray sound; the drain hook below has no such step.
    pEmitters->SetSpraySound(uEmitter);
    return S_OK;
}

HRESULT SceneryMan::ScriptAttachWaterDrain(QelScript::Stack& stack)
{
    uint32_t uDrain = 0, uObject = 0;
    HRESULT hr = stack[N().drainHandle].GetUint(uDrain);
    if (XSUCCEEDED(hr)) hr = stack[N().objectHandle].GetUint(uObject);
    if (XFAILED(hr)) return hr;
    PhysicsObject* pObject = GetObject(uObject);
    if (!pObject) {
        QelScript::ReportFailure("SceneryMan::ScriptAttachWaterDrain : *** FAILURE ***\n\tinvalid physics object handle\n");
        return E_FAIL;
    }
    DynamicWaterDrainMan* pDrains = DynamicWaterDrainMan::GetInstance();
    if (!pDrains || !pDrains->IsValidDrain(uDrain)) {
        QelScript::ReportFailure("SceneryMan::ScriptAttachWaterDrain : *** FAILURE ***\n\tinvalid water drain handle\n");
        return E_FAIL;
    }
    pObject->AttachWaterDrain(uDrain);
    return S_OK;
}

// ---- Chains and links -----------------------------------------------------------------------

HRESULT SceneryMan::ReadChain(QelScript::Stack& stack, uint32_t uName, const char* pszHook, bool bStarted, uint32_t& uChain)
{
    // Reads and checks a chain number for the chain hooks. Most of them have read the same number
    // before; doing it again here lets the chain be checked after the other arguments, so an
    // unreadable argument is returned before any chain report.
    HRESULT hr = stack[uName].GetUint(uChain);
    if (XFAILED(hr)) return hr;
    char szMessage[128];
    // Removal has its own wording in both messages, chosen by the hook name, so that literal has
    // to stay "RemoveChain".
    const bool bRemove = std::strcmp(pszHook, "RemoveChain") == 0;
    if (uChain >= kMaxSceneryChains || !m_pChains[uChain]) {
        std::snprintf(szMessage, sizeof szMessage, "SceneryMan::%s: There is no chain %s this handle", pszHook,
                      bRemove ? "to remove with" : "using");
        Report(szMessage);
        return E_FAIL;
    }
    const int32_t nState = m_pChains[uChain]->GetState();
    // With bStarted the chain must be in the started state, as ContinueChain and EndChain require.
    // Otherwise any state but free will do.
    if (bStarted ? nState != PhysicsChain::kState_Started : nState == PhysicsChain::kState_Free) {
        if (bRemove)
            std::snprintf(szMessage, sizeof szMessage, "SceneryMan::RemoveChain: This chain is not in use so cant be removed");
        else
            std::snprintf(szMessage, sizeof szMessage, "SceneryMan::%s: This chain is not started so cant be continued", pszHook);
        Report(szMessage);
        return E_FAIL;
    }
    return S_OK;
}

// Begins a chain that ContinueChain can lengthen and EndChain can fasten to a second object. The
// number returned under "handle" is what those calls expect as "Chainhandle".
HRESULT SceneryMan::StartChain(QelScript::Stack& stack)
{
    uint32_t uHandle = 0, uLinks = 0, uMaterial = 0;
    float fOffsetX = 0.0f, fOffsetY = 0.0f, fToX = 0.0f, fToY = 0.0f;
    HRESULT hr = stack[N().object1].GetUint(uHandle);
    if (XSUCCEEDED(hr)) hr = stack[N().offsetX].GetFloat(fOffsetX);
    if (XSUCCEEDED(hr)) hr = stack[N().offsetY].GetFloat(fOffsetY);
    if (XSUCCEEDED(hr)) hr = stack[N().toX].GetFloat(fToX);
    if (XSUCCEEDED(hr)) hr = stack[N().toY].GetFloat(fToY);
    if (XSUCCEEDED(hr)) hr = stack[N().links].GetUint(uLinks);
    // Six arguments come before the material, at places 0 to 5, so it sits at 6.
    if (XSUCCEEDED(hr)) hr = ReadChainMaterial(stack, 6, uMaterial);
    if (XFAILED(hr)) return hr;
    // The search comes before the object check, so with no chain left that is the message given,
    // even if the object handle is bad too.
    const uint32_t uChain = FindFreeChain();
    if (uChain == kMaxSceneryChains) {
        Report("SceneryMan::StartChain: No more free chains");
        return E_FAIL;
    }
    PhysicsObject* pObject = GetObject(uHandle);
    if (!pObject) {
        Report("SceneryMan::StartChain: The object handle is invalid");
        return E_FAIL;
    }
    hr = m_pChains[uChain]->CreateChainStart(uLinks, static_cast<int32_t>(uMaterial), pObject->GetAvatar(),
                                             {fOffsetX, fOffsetY}, {fToX, fToY});
    if (XFAILED(hr)) return hr;
    // Noted once the chain exists, so a failed start leaves the ends at -1. The second end stays
    // -1 until EndChain, and releasing this object already frees the unfinished chain.
    m_live.m_ChainEnds[uChain].m_First = static_cast<int32_t>(SlotOf(uHandle));
    return stack[N().handle].SetScalar(uChain);
}

HRESULT SceneryMan::ContinueChain(QelScript::Stack& stack)
{
    uint32_t uChain = 0, uLinks = 0;
    float fToX = 0.0f, fToY = 0.0f;
    HRESULT hr = stack[N().chain].GetUint(uChain);
    if (XSUCCEEDED(hr)) hr = stack[N().toX].GetFloat(fToX);
    if (XSUCCEEDED(hr)) hr = stack[N().toY].GetFloat(fToY);
    if (XSUCCEEDED(hr)) hr = stack[N().links].GetUint(uLinks);
    if (XSUCCEEDED(hr)) hr = ReadChain(stack, N().chain, "ContinueChain", true, uChain);
    if (XFAILED(hr)) return hr;
    // Adds links up to a point and not to an object, so the noted ends do not change.
    return m_pChains[uChain]->CreateChainMiddle(uLinks, {fToX, fToY});
}

HRESULT SceneryMan::EndChain(QelScript::Stack& stack)
{
    uint32_t uChain = 0, uHandle = 0, uLinks = 0;
    float fOffsetX = 0.0f, fOffsetY = 0.0f;
    HRESULT hr = stack[N().chain].GetUint(uChain);
    if (XSUCCEEDED(hr)) hr = stack[N().object1].GetUint(uHandle);
    if (XSUCCEEDED(hr)) hr = stack[N().offsetX].GetFloat(fOffsetX);
    if (XSUCCEEDED(hr)) hr = stack[N().offsetY].GetFloat(fOffsetY);
    if (XSUCCEEDED(hr)) hr = stack[N().links].GetUint(uLinks);
    if (XSUCCEEDED(hr)) hr = ReadChain(stack, N().chain, "EndChain", true, uChain);
    if (XFAILED(hr)) return hr;
    PhysicsObject* pObject = GetObject(uHandle);
    if (!pObject) {
        Report("SceneryMan::EndChain: The object handle is invalid");
        return E_FAIL;
    }
    hr = m_pChains[uChain]->CreateChainEnd(uLinks, pObject->GetAvatar(), {fOffsetX, fOffsetY});
    if (XFAILED(hr)) return hr;
    // From now on releasing either object frees the chain.
    m_live.m_ChainEnds[uChain].m_Second = static_cast<int32_t>(SlotOf(uHandle));
    return S_OK;
}

// Builds a chain between two objects in one call, in place of StartChain and EndChain. Both
// objects must resolve before the chain is touched.
HRESULT SceneryMan::AddChain(QelScript::Stack& stack)
{
    uint32_t uFirst = 0, uSecond = 0, uLinks = 0, uMaterial = 0;
    float f1x = 0.0f, f1y = 0.0f, f2x = 0.0f, f2y = 0.0f;
    HRESULT hr = stack[N().object1].GetUint(uFirst);
    if (XSUCCEEDED(hr)) hr = stack[N().o1x].GetFloat(f1x);
    if (XSUCCEEDED(hr)) hr = stack[N().o1y].GetFloat(f1y);
    if (XSUCCEEDED(hr)) hr = stack[N().object2].GetUint(uSecond);
    if (XSUCCEEDED(hr)) hr = stack[N().o2x].GetFloat(f2x);
    if (XSUCCEEDED(hr)) hr = stack[N().o2y].GetFloat(f2y);
    if (XSUCCEEDED(hr)) hr = stack[N().links].GetUint(uLinks);
    // Place 7, one later than in StartChain, because seven arguments precede the material here.
    if (XSUCCEEDED(hr)) hr = ReadChainMaterial(stack, 7, uMaterial);
    if (XFAILED(hr)) return hr;
    const uint32_t uChain = FindFreeChain();
    if (uChain == kMaxSceneryChains) {
        Report("SceneryMan::AddChain: No more free chains");
        return E_FAIL;
    }
    PhysicsObject* pFirst = GetObject(uFirst);
    PhysicsObject* pSecond = GetObject(uSecond);
    if (!pFirst || !pSecond) {
        // When both handles are bad, the first is the one named.
        Report(pFirst ? "SceneryMan::AddChain: The second object handle is invalid"
                      : "SceneryMan::AddChain: The first object handle is invalid");
        return E_FAIL;
    }
    hr = m_pChains[uChain]->CreateChain(uLinks, static_cast<int32_t>(uMaterial), pFirst->GetAvatar(), {f1x, f1y},
                                        pSecond->GetAvatar(), {f2x, f2y});
    if (XFAILED(hr)) return hr;
    // Both ends are known at once and noted together, after the chain has been built.
    m_live.m_ChainEnds[uChain] = {static_cast<int32_t>(SlotOf(uFirst)), static_cast<int32_t>(SlotOf(uSecond))};
    return stack[N().handle].SetScalar(uChain);
}

HRESULT SceneryMan::RemoveChain(QelScript::Stack& stack)
{
    uint32_t uChain = 0;
    const HRESULT hr = ReadChain(stack, N().chain, "RemoveChain", false, uChain);
    if (XFAILED(hr)) return hr;
    // ReadChain has checked the index, as FreeChain requires. Freeing also clears the noted ends,
    // so a later release of those objects leaves this chain number alone.
    return FreeChain(uChain);
}

HRESULT SceneryMan::SetChainCollision(QelScript::Stack& stack)
{
    uint32_t uChain = 0, uStart = 0, uEnd = 0;
    bool bLandscape = false, bObjects = false;
    HRESULT hr = stack[N().chain].GetUint(uChain);
    if (XSUCCEEDED(hr)) hr = stack[N().startLink].GetUint(uStart);
    if (XSUCCEEDED(hr)) hr = stack[N().endLink].GetUint(uEnd);
    if (XSUCCEEDED(hr)) hr = stack[N().landscape].GetBool(bLandscape);
    if (XSUCCEEDED(hr)) hr = stack[N().physicsObjects].GetBool(bObjects);
    if (XSUCCEEDED(hr)) hr = ReadChain(stack, N().chain, "SetChainCollision", false, uChain);
    if (XFAILED(hr)) return hr;
    // The link numbers are passed on as read, and the chain's own result becomes the result of the
    // hook.
    return m_pChains[uChain]->SetChainCollision(uStart, uEnd, bLandscape, bObjects);
}

HRESULT SceneryMan::SetChainLinkMass(QelScript::Stack& stack)
{
    uint32_t uChain = 0;
    float fMass = 0.0f;
    // Takes the chain number under "handle", while the other hooks for existing chains use
    // "Chainhandle".
    HRESULT hr = stack[N().handle].GetUint(uChain);
    if (XSUCCEEDED(hr)) hr = stack[N().mass].GetFloat(fMass);
    if (XSUCCEEDED(hr)) hr = ReadChain(stack, N().handle, "SetChainLinkMass", false, uChain);
    if (XFAILED(hr)) return hr;
    m_pChains[uChain]->SetLinkMass(fMass);
    return S_OK;
}

// Joins two objects by a single link held by PhysicsMan. It takes no chain from the pool and
// returns no handle; RemovePhysicsLink finds the link again by the same two objects.
HRESULT SceneryMan::AddPhysicsLink(QelScript::Stack& stack)
{
    uint32_t uFirst = 0, uSecond = 0, uMaterial = 0;
    float f1x = 0.0f, f1y = 0.0f, f2x = 0.0f, f2y = 0.0f, fLength = 0.0f, fBig = 0.0f, fSmall = 0.0f;
    HRESULT hr = stack[N().object1].GetUint(uFirst);
    if (XSUCCEEDED(hr)) hr = stack[N().o1x].GetFloat(f1x);
    if (XSUCCEEDED(hr)) hr = stack[N().o1y].GetFloat(f1y);
    if (XSUCCEEDED(hr)) hr = stack[N().object2].GetUint(uSecond);
    if (XSUCCEEDED(hr)) hr = stack[N().o2x].GetFloat(f2x);
    if (XSUCCEEDED(hr)) hr = stack[N().o2y].GetFloat(f2y);
    if (XSUCCEEDED(hr)) hr = stack[N().length].GetFloat(fLength);
    if (XSUCCEEDED(hr)) hr = stack[N().bigTension].GetFloat(fBig);
    if (XSUCCEEDED(hr)) hr = stack[N().smallTension].GetFloat(fSmall);
    if (XSUCCEEDED(hr)) hr = ReadChainMaterial(stack, 9, uMaterial);
    if (XFAILED(hr)) return hr;
    PhysicsObject* pFirst = GetObject(uFirst);
    PhysicsObject* pSecond = GetObject(uSecond);
    if (!pFirst || !pSecond) {
        Report(pFirst ? "SceneryMan::AddPhysicsLink: The second object handle is invalid"
                      : "SceneryMan::AddPhysicsLink: The first object handle is invalid");
        return E_FAIL;
    }
    PhysicsMan* pPhysics = PhysicsMan::GetInstance();
    // The link is made between avatar idents, so both avatars must be valid. Without them, or
    // without a physics manager, the call fails, as the script asked for something that cannot be
    // made.
    if (!pPhysics || !pFirst->GetAvatar().IsValid() || !pSecond->GetAvatar().IsValid()) return E_FAIL;
    // The length is passed twice, and the small tension goes before the big one, the reverse of
    // the order in which they are read.
    if (!pPhysics->AddLink(pFirst->GetAvatar().GetIdent(), pSecond->GetAvatar().GetIdent(), fLength, fLength, fSmall,
                           fBig, false, uMaterial, {f1x, f1y}, {f2x, f2y}))
        return E_FAIL;
    return S_OK;
}

HRESULT SceneryMan::RemovePhysicsLink(QelScript::Stack& stack)
{
    uint32_t uFirst = 0, uSecond = 0;
    HRESULT hr = stack[N().object1].GetUint(uFirst);
    if (XSUCCEEDED(hr)) hr = stack[N().object2].GetUint(uSecond);
    if (XFAILED(hr)) return hr;
    PhysicsObject* pFirst = GetObject(uFirst);
    PhysicsObject* pSecond = GetObject(uSecond);
    if (!pFirst || !pSecond) {
        Report(pFirst ? "SceneryMan::RemovePhysicsLink: The second object handle is invalid"
                      : "SceneryMan::RemovePhysicsLink: The first object handle is invalid");
        return E_FAIL;
    }
    // Nothing to take the link from counts as done: without a physics manager or valid avatars the
    // call still returns S_OK, unlike AddPhysicsLink.
    if (PhysicsMan* pPhysics = PhysicsMan::GetInstance(); pPhysics && pFirst->GetAvatar().IsValid() && pSecond->GetAvatar().IsValid())
        pPhysics->RemoveLink(pFirst->GetAvatar().GetIdent(), pSecond->GetAvatar().GetIdent());
    return S_OK;
}

// ---- Thunks ---------------------------------------------------------------------------------

namespace {

// Count is deduced from the array, so a thunk's list of names can grow or shrink without a
// separate number to keep in step.
template <size_t Count>
HRESULT Thunk(QelScript::Stack& stack, const char* pszThunk, const uint32_t (&names)[Count],
              HRESULT (SceneryMan::*pfnHook)(QelScript::Stack&))
{
    return CallFlowScriptHook<SceneryMan>(stack, pszThunk, "SceneryMan", names, Count, pfnHook);
}

}  // namespace

// Defines one static entry function per hook. The names are fetched on its first call and kept,
// and #Thunk_ passes the function's own name as text. At least one name is needed, since an array
// cannot be empty.
#define SCENERY_THUNK(Thunk_, Hook_, ...)                                                  \
    HRESULT SceneryMan::Thunk_(QelScript::Stack& stack)                                    \
    {                                                                                      \
        static const uint32_t c_names[] = {__VA_ARGS__};                                   \
        return Thunk(stack, #Thunk_, c_names, &SceneryMan::Hook_);                         \
    }

// The order of names matters, not just the set. ReadChainMaterial counts along these lists: the
// material stands at place 6 for StartChain, 7 for AddChain and 9 for AddPhysicsLink, and a name
// put in before it would shift that number. Output names such as the new handle come last.
SCENERY_THUNK(ScriptSpawnPhysicsObjectHookThunk, Spawn, N().tmpl, N().x, N().y, N().angle, N().pushfree, N().handle)
SCENERY_THUNK(ScriptSpawnMaterialObjectHookThunk, SpawnMaterialObject, N().tmpl, N().material, N().x, N().y, N().angle,
              N().handle)
SCENERY_THUNK(ScriptSpawnAnchorHookThunk, SpawnAnchor, N().tmpl, N().x, N().y, N().angle, N().visible, N().pobjCollide,
              N().indestructible, N().handle)
SCENERY_THUNK(ScriptSetPhysicsObjectHealthHookThunk, SetObjectHealth, N().handle, N().health)
SCENERY_THUNK(ScriptGetPhysicsObjectHealthHookThunk, GetObjectHealth, N().handle, N().health)
SCENERY_THUNK(ScriptGetPhysicsObjectAngleHookThunk, GetObjectAngle, N().handle, N().angle)
SCENERY_THUNK(ScriptGetPhysicsObjectRotationHookThunk, GetPhysicsObjectRotation, N().handle, N().rotation)
SCENERY_THUNK(ScriptCheckPhysicsObjectHookThunk, CheckPhysicsObject, N().handle, N().valid)
SCENERY_THUNK(ScriptIsPhysicsObjectInRectHookThunk, IsPhysicsObjectInRect, N().tlx, N().tly, N().brx, N().bry,
              N().handle, N().result)
SCENERY_THUNK(ScriptSetPhysicsObjectInvulnerableHookThunk, SetObjectInvulnerable, N().handle, N().invulnerable)
SCENERY_THUNK(ScriptSetPhysicsObjectActivityHookThunk, SetObjectActivity, N().handle, N().activityOn)
SCENERY_THUNK(ScriptSetPhysicsObjectWindFactorHookThunk, SetObjectWindFactor, N().handle, N().wind)
SCENERY_THUNK(ScriptSetPhysicsObjectGravityHookThunk, SetObjectGravity, N().handle, N().gravity)
SCENERY_THUNK(ScriptSetPhysicsObjectMassHookThunk, SetObjectMass, N().handle, N().mass)
SCENERY_THUNK(ScriptSetPhysicsObjectMomentHookThunk, SetObjectMoment, N().handle, N().moment)
SCENERY_THUNK(ScriptSetPhysicsObjectZOffsetHookThunk, SetObjectZOffset, N().handle, N().zOffset)
SCENERY_THUNK(ScriptSetObjectSpinSoundThunk, SetObjectSpinSound, N().handle, N().soundId)
SCENERY_THUNK(ScriptSetMotorEnabledHookThunk, SetMotorEnabled, N().anchorHandle, N().enabled)
SCENERY_THUNK(ScriptSetMotorSpeedHookThunk, SetMotorSpeed, N().anchorHandle, N().torque, N().maxSpeed, N().capped)
SCENERY_THUNK(ScriptSetMotorFlipHookThunk, SetMotorFlipInterval, N().anchorHandle, N().flipInterval, N().flipAngle,
              N().instant)
SCENERY_THUNK(ScriptSetAnchorVisibilityHookThunk, SetAnchorVisibility, N().anchorHandle, N().isVisible)
SCENERY_THUNK(ScriptSetAnchorFrontMeshVisibilityHookThunk, SetAnchorFrontMeshVisibility, N().anchorHandle,
              N().isVisible)
SCENERY_THUNK(ScriptAttachWaterEmitterHookThunk, ScriptAttachWaterEmitter, N().emitterHandle, N().objectHandle)
SCENERY_THUNK(ScriptAttachWaterDrainHookThunk, ScriptAttachWaterDrain, N().drainHandle, N().objectHandle)
SCENERY_THUNK(ScriptStartChainHookThunk, StartChain, N().object1, N().offsetX, N().offsetY, N().toX, N().toY,
              N().links, N().chainMaterial, N().handle)
SCENERY_THUNK(ScriptContinueChainHookThunk, ContinueChain, N().chain, N().toX, N().toY, N().links)
SCENERY_THUNK(ScriptEndChainHookThunk, EndChain, N().chain, N().object1, N().offsetX, N().offsetY, N().links)
SCENERY_THUNK(ScriptAddChainHookThunk, AddChain, N().object1, N().o1x, N().o1y, N().object2, N().o2x, N().o2y,
              N().links, N().chainMaterial, N().handle)
SCENERY_THUNK(ScriptRemoveChainHookThunk, RemoveChain, N().chain)
SCENERY_THUNK(ScriptSetChainCollisionHookThunk, SetChainCollision, N().chain, N().startLink, N().endLink,
              N().landscape, N().physicsObjects)
SCENERY_THUNK(ScriptSetChainLinkMassHookThunk, SetChainLinkMass, N().handle, N().mass)
SCENERY_THUNK(ScriptAddPhysicsLinkHookThunk, AddPhysicsLink, N().object1, N().o1x, N().o1y, N().object2, N().o2x,
              N().o2y, N().length, N().bigTension, N().smallTension, N().chainMaterial)
SCENERY_THUNK(ScriptRemovePhysicsLinkHookThunk, RemovePhysicsLink, N().object1, N().object2)

#undef SCENERY_THUNK
