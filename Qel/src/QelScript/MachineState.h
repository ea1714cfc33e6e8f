#pragma once
// The machine state, written and read over the value streams: deterministic bytes, no pointers.
//
//   u32 script count; per script in load order: u32 name hash, u32 name length and bytes,
//       u32 global count and the values
//   u32 next fibre id; u32 fibre count; per fibre in creation order: u32 id, u32 script index,
//       u8 wait kind, u32 wait value, u32 frame count and {u32 function, u32 pc, u32 base} each,
//       u32 slot count and the values
//   u32 store value count, then {u32 hash, value} in insertion order, native functions left out
//
// Values are those of chunks (ValueCodec.h); stack slots may also hold references, written as
// u8 8, u8 area (0 a slot of the fibre's own stack, 1 a script global, 2 a store value), u32 a,
// u32 b: (slot, 0), (script index, global index) or (hash, 0).
//
// A read checks the state against the loaded scripts (the same hashes in the same order, the same
// global counts) and the store, and every fibre's frames against its code, as the chunk loader
// checks code. It reads everything into scratch first; only a read that succeeds replaces the
// fibres and overwrites the globals and store values in place.

#include "XBase/QelTypes.h"

class StreamReader;
class StreamWriter;

namespace QelScript {

class Machine;

class MachineState
{
public:
    // No fibre may be running.
    static HRESULT Write(const Machine& machine, StreamWriter& writer);
    static HRESULT Read(Machine& machine, StreamReader& reader);
};

}  // namespace QelScript
