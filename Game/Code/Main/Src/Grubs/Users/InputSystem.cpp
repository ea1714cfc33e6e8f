/*
 * Keeps three process-wide registries as fixed arrays, each packed from index 0 with its own
 * count, so lookups are linear scans up to that count. Initialise takes a reference on the tree
 * pools and adds the device templates; channels are registered after it because it empties them.
 * Sources and devices come and go through the same template helpers. The binder functions at the
 * end turn channel indices into channel names on export, and hand definitions to the binder on
 * import.
 */
#include "Grubs/Users/InputSystem.h"

#include "Grubs/Users/DefaultBindings.h"
#include "Grubs/Users/RawInputTranslator.h"

#include "XBase/QelAssert.h"
#include "XBase/StandardWrappers.h"

using QelScript::Datum;

namespace InputSystem {

namespace {

const char* g_Channels[g_ChannelLimit] = {};
uint32_t g_ChannelCount = 0;
QelPtr<InputSource> g_Sources[g_SourceLimit];
uint32_t g_SourceCount = 0;
QelPtr<InputDevice> g_Devices[g_DeviceLimit];
uint32_t g_DeviceCount = 0;
bool g_Initialised = false;

// Removal does not keep order: with A, B, C and a count of 3, removing A copies C into slot 0,
// clears slot 2 and leaves the count at 2. An index kept from before a removal may therefore name
// another entry or none.
template <class T, uint32_t N>
void RemoveEntry(QelPtr<T> (&entries)[N], uint32_t& uCount, T* pEntry)
{
    for (uint32_t i = 0; i < uCount; ++i) {
        if (entries[i] != pEntry) continue;
        entries[i] = entries[uCount - 1];
        // Clearing the old last slot drops its extra reference. When the removed entry is itself
        // the last one, the copy above changes nothing and this line alone removes it.
        entries[--uCount] = nullptr;
        return;
    }
}

template <class T, uint32_t N>
T* FindEntry(const QelPtr<T> (&entries)[N], uint32_t uCount, const char* pszName)
{
    if (!pszName) return nullptr;
    for (uint32_t i = 0; i < uCount; ++i)
        if (QelStricmp(entries[i]->GetName().CStr(), pszName) == 0) return entries[i];
    return nullptr;
}

template <class T, uint32_t N>
void ReleaseEntries(QelPtr<T> (&entries)[N], uint32_t& uCount)
{
    for (uint32_t i = 0; i < uCount; ++i) entries[i] = nullptr;
    uCount = 0;
}

void AddTemplate(QelPtr<InputDevice> pDevice)
{
    if (pDevice) AddDevice(pDevice);
}

}  // namespace

// ---- Channels --------------------------------------------------------------------------------

uint32_t RegisterChannel(const char* pszName)
{
    QELASSERT(pszName != 0);
    QELASSERT(g_ChannelCount < g_ChannelLimit);
    // The result is a count, not the new channel's index: the first registration answers 1 for
    // index 0. A refused one answers the unchanged count.
    if (pszName && g_ChannelCount < g_ChannelLimit) g_Channels[g_ChannelCount++] = pszName;
    return g_ChannelCount;
}

uint32_t FindChannel(const char* pszName)
{
    if (!pszName) return kNoChannel;
    for (uint32_t i = 0; i < g_ChannelCount; ++i)
        if (QelStricmp(g_Channels[i], pszName) == 0) return i;
    return kNoChannel;
}

const char* GetChannel(uint32_t Index)
{
    QELASSERT(Index < g_ChannelCount);
    return Index < g_ChannelCount ? g_Channels[Index] : nullptr;
}

uint32_t GetChannelCount()
{
    return g_ChannelCount;
}

// ---- Sources and devices ---------------------------------------------------------------------

HRESULT AddSource(InputSource* pSource)
{
    QELASSERT(g_SourceCount != g_SourceLimit);
    if (!pSource || g_SourceCount == g_SourceLimit) return E_FAIL;
    g_Sources[g_SourceCount++] = pSource;
    return S_OK;
}

void RemoveSource(InputSource* pSource)
{
    RemoveEntry(g_Sources, g_SourceCount, pSource);
}

InputSource* GetSource(uint32_t Index)
{
    return Index < g_SourceCount ? static_cast<InputSource*>(g_Sources[Index]) : nullptr;
}

InputSource* FindSource(const char* pszName)
{
    return FindEntry(g_Sources, g_SourceCount, pszName);
}

uint32_t GetSourceCount()
{
    return g_SourceCount;
}

HRESULT AddDevice(InputDevice* pDevice)
{
    QELASSERT(g_DeviceCount != g_DeviceLimit);
    if (!pDevice || g_DeviceCount == g_DeviceLimit) return E_FAIL;
    g_Devices[g_DeviceCount++] = pDevice;
    return S_OK;
}

void RemoveDevice(InputDevice* pDevice)
{
    RemoveEntry(g_Devices, g_DeviceCount, pDevice);
}

InputDevice* GetDevice(uint32_t Index)
{
    return Index < g_DeviceCount ? static_cast<InputDevice*>(g_Devices[Index]) : nullptr;
}

InputDevice* FindDevice(const char* pszName)
{
    return FindEntry(g_Devices, g_DeviceCount, pszName);
}

uint32_t GetDeviceCount()
{
    return g_DeviceCount;
}

// ---- Life cycle ------------------------------------------------------------------------------

void Initialise()
{
    // Shutting down first keeps the pool reference balanced and stops the three templates from
    // being registered twice.
    if (g_Initialised) Shutdown();
    Datum::AddPoolRef();
    g_Initialised = true;
    AddTemplate(RawInputTranslator::KeyboardTemplate());
    AddTemplate(RawInputTranslator::MouseTemplate());
    AddTemplate(RawInputTranslator::GamePadTemplate());
    // Only the count is reset. Old name pointers stay in the array but cannot be reached, since
    // lookups stop at the count.
    g_ChannelCount = 0;
}

void Shutdown()
{
    // Done even without an Initialise, because AddSource and AddDevice do not ask for one.
    ReleaseEntries(g_Devices, g_DeviceCount);
    ReleaseEntries(g_Sources, g_SourceCount);
    if (!g_Initialised) return;
    // The default bindings hold a tree, so they let go of it before the pool reference is given
    // back.
    DefaultBindings::Release();
    g_Initialised = false;
    Datum::ReleasePoolRef();
}

bool IsInitialised()
{
    return g_Initialised;
}

bool IsActionDown(const char* pszActionName)
{
    for (uint32_t i = 0; i < g_SourceCount; ++i) {
        const InputDevice* pDevice = g_Sources[i]->GetDevice();
        uint32_t uIndex = 0;
        // Sources without a device, or whose device lacks the action, are passed over so that a
        // later source can still answer.
        if (!pDevice || XFAILED(pDevice->FindAction(pszActionName, uIndex))) continue;
        if (g_Sources[i]->GetValue(uIndex) >= 1.0f) return true;
    }
    return false;
}

// ---- Binders ---------------------------------------------------------------------------------

QelPtr<Datum> ExportBinders(const InputBinder* pBinder)
{
    QelPtr<Datum> pRoot = Datum::AllocNode();
    pRoot->SetName("Binder");
    if (!pBinder) return pRoot;
    // Both limits apply: a binder with more mappers than there are registered channels has no name
    // for the rest.
    for (uint32_t i = 0; i < pBinder->GetMapperCount() && i < g_ChannelCount; ++i) {
        const InputMapper* pMapper = pBinder->GetMapper(i);
        if (!pMapper) continue;
        const QelPtr<Datum> pChannel = pMapper->ToDatum();
        pChannel->SetName(g_Channels[i]);
        pRoot->AppendChild(pChannel);
    }
    return pRoot;
}

Datum* ExportBinders(const InputBinder* pBinder, Datum* pParent)
{
    const QelPtr<Datum> pRoot = ExportBinders(pBinder);
    if (!pParent) return nullptr;
    pParent->AppendChild(pRoot);
    // The plain pointer holds no reference of its own; the local one ends here.
    return pRoot;
}

HRESULT ImportBinders(InputBinder* pBinder, const Datum* pDatum)
{
    return ImportBinders(pBinder, pDatum, [](const char* pszName) { return FindSource(pszName); });
}

HRESULT ImportBinders(InputBinder* pBinder, const Datum* pDatum, const InputSourceResolver& resolver)
{
    if (!pBinder || !pDatum) return E_FAIL;
    if (QelStricmp(pDatum->GetName().CStr(), "Binder") != 0) return pBinder->SetChannelDefinition(pDatum, resolver);
    HRESULT hr = S_OK;
    for (uint32_t i = 0; i < pDatum->GetCount(); ++i)
        if (XFAILED(pBinder->SetChannelDefinition(pDatum->GetAt(i), resolver))) hr = E_FAIL;
    return hr;
}

}  // namespace InputSystem
