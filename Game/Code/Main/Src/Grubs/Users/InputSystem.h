#pragma once
// The input registries between the engine's devices and the game's logic:
//   channels: the names of everything a player can do ("Fire", "WalkLeftRight"); gameplay code,
//             the GUI and binders use a channel's index, found once by name;
//   devices:  kinds of hardware with their named, coded actions (InputDevice.h);
//   sources:  live instances of devices holding one value per action (InputSource.h).
// Fixed capacities; a registration past one is reported and refused, so nothing is written past
// a registry. Names match ignoring ASCII case. Sources and devices are held by one reference per
// entry; channel names are borrowed, so only texts that live for the run are registered.
//
// Initialise (when the game sets up its input) registers the keyboard, mouse and pad templates
// and empties the channels; Shutdown lets every device and source go and drops the default
// bindings' tree. The registries hold configuration trees from Initialise to Shutdown, so tree
// users may rely on the tree pools between the two.

#include "Grubs/Users/InputBinder.h"
#include "Grubs/Users/InputDevice.h"
#include "Grubs/Users/InputSource.h"

#include "QelScript/Datum.h"

#include "XBase/QelPtr.h"
#include "XBase/QelTypes.h"

#include <cstdint>

namespace InputSystem {

inline constexpr uint32_t g_ChannelLimit = 86;
inline constexpr uint32_t g_SourceLimit = 32;
inline constexpr uint32_t g_DeviceLimit = 24;
// FindChannel's answer for a name that is not registered.
inline constexpr uint32_t kNoChannel = ~0u;

// Appends without looking for duplicates; answers the new count.
uint32_t RegisterChannel(const char* pszName);
uint32_t FindChannel(const char* pszName);
// An index not below the count is reported ("Index < g_ChannelCount") and gives null.
const char* GetChannel(uint32_t Index);
uint32_t GetChannelCount();

// E_FAIL when the registry is full (reported) or the source is null.
HRESULT AddSource(InputSource* pSource);
// Moves the last entry into the gap, so registry order changes. An unregistered source is ignored.
void RemoveSource(InputSource* pSource);
// Null at or past the count.
InputSource* GetSource(uint32_t Index);
// The first registered source of that name, or null.
InputSource* FindSource(const char* pszName);
uint32_t GetSourceCount();

HRESULT AddDevice(InputDevice* pDevice);
void RemoveDevice(InputDevice* pDevice);
InputDevice* GetDevice(uint32_t Index);
InputDevice* FindDevice(const char* pszName);
uint32_t GetDeviceCount();

// Starts again from nothing when called twice.
void Initialise();
void Shutdown();
bool IsInitialised();

// True when some registered source whose device has the action holds a value of at least 1.0
// for it: any keyboard's "Space" skips a sequence.
bool IsActionDown(const char* pszActionName);

// The binder in the "Binder" form (InputBinder.h): a new node, or one appended as the last child
// of pParent. Unbound channels and binder entries beyond the channel registry are left out.
QelPtr<QelScript::Datum> ExportBinders(const InputBinder* pBinder);
QelScript::Datum* ExportBinders(const InputBinder* pBinder, QelScript::Datum* pParent);
// A "Binder" node defines each channel of its children, another node one channel. Channels it
// does not mention keep their trees; E_FAIL when any definition failed (the others still take
// effect). Source names go through the resolver, or FindSource.
HRESULT ImportBinders(InputBinder* pBinder, const QelScript::Datum* pDatum);
HRESULT ImportBinders(InputBinder* pBinder, const QelScript::Datum* pDatum, const InputSourceResolver& resolver);

}  // namespace InputSystem
