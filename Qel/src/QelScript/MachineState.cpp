/*
 * Turns the scripts' globals, the live fibres and the store's data into a byte stream and back.
 * Writing goes through scripts, fibres and store in that order, and reading takes them in the same
 * order because no section carries a tag. Pointers become indices or hashes on the way out and are
 * resolved against the loaded scripts and the store on the way in. Reading collects globals,
 * fibres and store values in the reader's members, and the commit step moves them into the machine
 * once all three sections have passed their checks. The scripts must therefore be loaded, and the
 * store filled, before a read.
 */
#include "QelScript/MachineState.h"

#include "QelScript/Machine.h"
#include "QelScript/QelScript.h"
#include "QelScript/ValueCodec.h"
#include "XBase/StandardWrappers.h"
#include "XBase/StreamReader.h"
#include "XBase/StreamWriter.h"

#include <cstdarg>
#include <set>
#include <utility>

namespace QelScript {

namespace {

constexpr uint8_t kStateReferenceKind = static_cast<uint8_t>(ValueKind::Reference);
constexpr uint32_t kStateFrameBytes = 3 * 4;
// The least a fibre can take: id, script index, wait kind, wait value, frame count, one frame and
// slot count, so 4 + 4 + 1 + 4 + 4 + 12 + 4 = 33 bytes. It must change together with WriteFibre
// and ReadFibre.
constexpr uint32_t kStateFibreBytes = 4 + 4 + 1 + 4 + 4 + kStateFrameBytes + 4;

// These numbers are written to the stream, so renumbering them makes existing states unreadable or
// points their references elsewhere.
enum class ReferenceArea : uint8_t
{
    Slot = 0,
    Global = 1,
    StoreValue = 2,
};

// Finds p by identity, not by equal content: two slots may hold the same value, and only the
// address tells which one is meant. On a miss uIndex keeps what it had, which LocateReference
// relies on.
bool FindStateValue(const Value* pFirst, size_t uCount, const Value* p, uint32_t& uIndex)
{
    for (size_t i = 0; i < uCount; ++i) {
        if (pFirst + i == p) {
            uIndex = static_cast<uint32_t>(i);
            return true;
        }
    }
    return false;
}

// ---- Writing ----------------------------------------------------------------------------------

class MachineStateWriter
{
public:
    MachineStateWriter(const Machine& machine, StreamWriter& writer) : m_machine(machine), m_writer(writer) {}

    // Stops at the first failure and hands its result up. Nothing here takes back bytes already
    // written, so after a failure the caller holds an incomplete state.
    HRESULT Write()
    {
        HRESULT hr = WriteScripts();
        if (XSUCCEEDED(hr)) hr = WriteFibres();
        if (XSUCCEEDED(hr)) hr = WriteStore();
        return hr;
    }

private:
    // The position of a script in this list is the number by which fibres and global references
    // name it later, so all three must use the order of GetScripts.
    HRESULT WriteScripts()
    {
        const auto& scripts = m_machine.GetScripts();
        HRESULT hr = m_writer.WriteValue(static_cast<uint32_t>(scripts.size()));
        for (size_t i = 0; i < scripts.size() && XSUCCEEDED(hr); ++i) {
            const Script& script = *scripts[i];
            hr = m_writer.WriteValue(script.name.GetHash());
            if (XSUCCEEDED(hr)) hr = WriteText(m_writer, script.name);
            if (XSUCCEEDED(hr)) hr = WriteValues(script.globals.data(), script.globals.size());
        }
        return hr;
    }

    HRESULT WriteValues(const Value* pValues, size_t uCount)
    {
        HRESULT hr = m_writer.WriteValue(static_cast<uint32_t>(uCount));
        for (size_t i = 0; i < uCount && XSUCCEEDED(hr); ++i) hr = WritePlain(pValues[i]);
        return hr;
    }

    // Adds a text only when the kind is numbered from Method up; other failures travel up as the
    // result alone.
    HRESULT WritePlain(const Value& value)
    {
        const HRESULT hr = WriteValue(m_writer, value);
        if (XFAILED(hr) && value.GetKind() >= ValueKind::Method)
            ReportFailure("QelScript::WriteState : *** FAILURE ***\n\t...a global or store value holds a %s\n",
                          Value::KindName(value.GetKind()));
        return hr;
    }

    HRESULT WriteFibres()
    {
        // The count precedes the records, so live fibres are counted first. Dead fibres may still
        // be in the list, and both loops must skip them by the same test or the count would not
        // match what follows.
        uint32_t uLive = 0;
        for (const auto& pFibre : m_machine.GetFibres()) uLive += pFibre->IsLive() ? 1 : 0;
        HRESULT hr = m_writer.WriteValue(m_machine.GetNextFibreId());
        if (XSUCCEEDED(hr)) hr = m_writer.WriteValue(uLive);
        for (const auto& pFibre : m_machine.GetFibres()) {
            if (XSUCCEEDED(hr) && pFibre->IsLive()) hr = WriteFibre(*pFibre);
        }
        return hr;
    }

    HRESULT WriteFibre(const Fibre& fibre)
    {
        const auto& scripts = m_machine.GetScripts();
        // The script is found by identity of the shared pointer, and its index stands in for the
        // pointer in the stream.
        uint32_t uScript = 0;
        while (uScript < scripts.size() && scripts[uScript] != fibre.pScript) ++uScript;

        HRESULT hr = m_writer.WriteValue(fibre.uId);
        if (XSUCCEEDED(hr)) hr = m_writer.WriteValue(uScript);
        if (XSUCCEEDED(hr)) hr = m_writer.WriteValue(static_cast<uint8_t>(fibre.eWait));
        if (XSUCCEEDED(hr)) hr = m_writer.WriteValue(fibre.uWaitValue);
        if (XSUCCEEDED(hr)) hr = m_writer.WriteValue(static_cast<uint32_t>(fibre.frames.size()));
        for (size_t i = 0; i < fibre.frames.size() && XSUCCEEDED(hr); ++i) {
            hr = m_writer.WriteValue(fibre.frames[i].uFunction);
            if (XSUCCEEDED(hr)) hr = m_writer.WriteValue(fibre.frames[i].uPc);
            if (XSUCCEEDED(hr)) hr = m_writer.WriteValue(fibre.frames[i].uBase);
        }
        const uint32_t uSlots = fibre.stack.GetTop();
        if (XSUCCEEDED(hr)) hr = m_writer.WriteValue(uSlots);
        for (uint32_t i = 0; i < uSlots && XSUCCEEDED(hr); ++i) hr = WriteSlot(fibre, fibre.stack.GetSlots()[i]);
        return hr;
    }

    // A reference to global 2 of script 1 becomes the kind byte 8, the area byte 1, then the words
    // 1 and 2. An area that needs one word leaves b at its initial 0, which keeps the bytes
    // deterministic.
    HRESULT WriteSlot(const Fibre& fibre, const Value& value)
    {
        if (value.GetKind() != ValueKind::Reference) return WritePlain(value);
        ReferenceArea eArea = ReferenceArea::Slot;
        uint32_t a = 0;
        uint32_t b = 0;
        // Located before anything is written, so an unresolvable reference leaves no half-written
        // slot behind.
        if (!LocateReference(fibre, value.AsReference(), eArea, a, b)) {
            ReportFailure("QelScript::WriteState : *** FAILURE ***\n\t...a reference to a value outside the machine\n");
            return E_FAIL;
        }
        HRESULT hr = m_writer.WriteValue(kStateReferenceKind);
        if (XSUCCEEDED(hr)) hr = m_writer.WriteValue(static_cast<uint8_t>(eArea));
        if (XSUCCEEDED(hr)) hr = m_writer.WriteValue(a);
        if (XSUCCEEDED(hr)) hr = m_writer.WriteValue(b);
        return hr;
    }

    // Searches the fibre's own slots below the top, then the globals of each script, then the
    // store. Other fibres' stacks are not searched, so a reference into one of them makes the
    // write fail.
    bool LocateReference(const Fibre& fibre, const Value* pTarget, ReferenceArea& eArea, uint32_t& a, uint32_t& b) const
    {
        if (FindStateValue(fibre.stack.GetSlots(), fibre.stack.GetTop(), pTarget, a)) {
            eArea = ReferenceArea::Slot;
            return true;
        }
        const auto& scripts = m_machine.GetScripts();
        for (size_t i = 0; i < scripts.size(); ++i) {
            if (FindStateValue(scripts[i]->globals.data(), scripts[i]->globals.size(), pTarget, b)) {
                eArea = ReferenceArea::Global;
                a = static_cast<uint32_t>(i);
                return true;
            }
        }
        for (const Store::Entry& entry : m_machine.GetStore().GetEntries()) {
            if (entry.pValue == pTarget) {
                eArea = ReferenceArea::StoreValue;
                a = entry.uHash;
                return true;
            }
        }
        return false;
    }

    HRESULT WriteStore()
    {
        const auto& entries = m_machine.GetStore().GetEntries();
        uint32_t uCount = 0;
        // Methods are left out here and in the loop below by the same test, since the reader
        // refuses to overwrite a native function and would reject a state that listed one.
        for (const Store::Entry& entry : entries) uCount += entry.pValue->GetKind() != ValueKind::Method ? 1 : 0;
        HRESULT hr = m_writer.WriteValue(uCount);
        for (const Store::Entry& entry : entries) {
            if (XFAILED(hr) || entry.pValue->GetKind() == ValueKind::Method) continue;
            hr = m_writer.WriteValue(entry.uHash);
            if (XSUCCEEDED(hr)) hr = WritePlain(*entry.pValue);
        }
        return hr;
    }

    const Machine& m_machine;
    StreamWriter& m_writer;
};

// ---- Reading ----------------------------------------------------------------------------------

class MachineStateReader
{
public:
    MachineStateReader(Machine& machine, StreamReader& reader) : m_machine(machine), m_in(reader) {}

    HRESULT Read()
    {
        if (!m_in.IsSized()) Fail("couldn't size the stream");
        // The sections run in this order because fibres index the script list that ReadScripts has
        // just matched. A failure in any of them returns before Commit, leaving the machine as it
        // was.
        if (!m_in.IsSized() || !ReadScripts() || !ReadFibres() || !ReadStore()) return E_FAIL;
        Commit();
        return S_OK;
    }

private:
    // The result is false in every case, so that callers can report and return in one statement.
    // The finished reason goes through a %s, so a percent sign in a script's name is not taken as
    // a format again.
    bool Fail(const char* pszFormat, ...) QEL_PRINTF_FORMAT(2, 3)
    {
        char reason[160];
        va_list args;
        va_start(args, pszFormat);
        QelVsnprintf(reason, sizeof(reason), pszFormat, args);
        va_end(args);
        ReportFailure("QelScript::ReadState : *** FAILURE ***\n\t...%s\n", reason);
        return false;
    }

    bool ReadScripts()
    {
        const auto& scripts = m_machine.GetScripts();
        uint32_t uCount = 0;
        // 12 bytes is the least a script takes: hash, name length and global count, with an empty
        // name and no globals.
        if (!m_in.ReadCount(uCount, 12)) return Fail("couldn't read the script count");
        if (uCount != scripts.size()) return Fail("the state holds %u scripts, the machine %zu", uCount, scripts.size());
        m_globals.resize(uCount);
        for (uint32_t i = 0; i < uCount; ++i) {
            uint32_t uHash = 0;
            Text name;
            uint32_t uGlobals = 0;
            if (!m_in.ReadU32(uHash) || !m_in.ReadText(name) || !m_in.ReadCount(uGlobals, 1))
                return Fail("couldn't read script %u", i);
            // The name itself is read only to get past it; the hash decides. The equal global
            // count is what lets Commit index the script's globals by the scratch list's size.
            if (uHash != scripts[i]->name.GetHash() || uGlobals != scripts[i]->globals.size())
                return Fail("script %u is not '%s'", i, scripts[i]->name.CStr());
            m_globals[i].resize(uGlobals);
            for (Value& value : m_globals[i])
                if (!m_in.ReadPlainValue(value)) return Fail("couldn't read the globals of script %u", i);
        }
        return true;
    }

    bool ReadFibres()
    {
        uint32_t uCount = 0;
        // Id 0 is reserved: MakeFibre answers it on failure and GetFibreIdent when no fibre runs.
        if (!m_in.ReadU32(m_uNextFibreId) || m_uNextFibreId == 0) return Fail("couldn't read the next fibre id");
        if (!m_in.ReadCount(uCount, kStateFibreBytes)) return Fail("couldn't read the fibre count");
        std::set<uint32_t> ids;
        for (uint32_t i = 0; i < uCount; ++i) {
            if (!ReadFibre()) return Fail("couldn't read fibre %u", i);
            // Ids must be unique because KillFibre and IsFibreLive name a fibre by its id alone.
            if (!ids.insert(m_fibres.back()->uId).second) return Fail("fibre %u repeats an id", i);
        }
        return true;
    }

    bool ReadFibre()
    {
        uint32_t uId = 0;
        uint32_t uScript = 0;
        uint8_t uWait = 0;
        uint32_t uWaitValue = 0;
        uint32_t uFrames = 0;
        // Each value is checked before it is used below: the script index before it selects a
        // script, the frame count before it sizes the frames. At least one frame is required
        // because FramesFitCode looks at frame 0 unconditionally.
        if (!m_in.ReadU32(uId) || uId == 0 || !m_in.ReadU32(uScript) || uScript >= m_machine.GetScripts().size() ||
            !m_in.ReadU8(uWait) || (uWait != static_cast<uint8_t>(WaitKind::Time) && uWait != static_cast<uint8_t>(WaitKind::Event)) ||
            !m_in.ReadU32(uWaitValue) || !m_in.ReadCount(uFrames, kStateFrameBytes) || uFrames == 0 ||
            uFrames > Fibre::kMaxFrames)
            return false;

        auto pFibre = std::make_unique<Fibre>(uId, m_machine.GetScripts()[uScript]);
        pFibre->eWait = static_cast<WaitKind>(uWait);
        pFibre->uWaitValue = uWaitValue;
        pFibre->frames.resize(uFrames);
        for (CallFrame& frame : pFibre->frames)
            if (!m_in.ReadU32(frame.uFunction) || !m_in.ReadU32(frame.uPc) || !m_in.ReadU32(frame.uBase)) return false;

        uint32_t uSlots = 0;
        if (!m_in.ReadCount(uSlots, 1) || uSlots > pFibre->stack.GetCapacity()) return false;
        // Slots are filled while the stack's top is not yet set, which is why ReadSlot is given
        // uSlots as the bound for slot references.
        Value* pSlots = pFibre->stack.GetSlots();
        for (uint32_t i = 0; i < uSlots; ++i)
            if (!ReadSlot(*pFibre, uSlots, pSlots[i])) return false;
        pFibre->stack.SetTop(uSlots);
        // This waits until all slots are read, since slot 0 may refer to slot 5, whose kind is not
        // known while slot 0 is being read. It also catches a slot that refers to itself.
        for (uint32_t i = 0; i < uSlots; ++i) {
            // A reference to a reference would let a chain form.
            if (pSlots[i].GetKind() == ValueKind::Reference && pSlots[i].AsReference()->GetKind() == ValueKind::Reference)
                return false;
        }
        if (!FramesFitCode(*pFibre, uSlots)) return false;
        // Moving the pointer leaves the fibre where it is, so references into its own stack stay
        // valid.
        m_fibres.push_back(std::move(pFibre));
        return true;
    }

    bool ReadSlot(Fibre& fibre, uint32_t uSlots, Value& slot)
    {
        uint8_t uKind = 0;
        if (!m_in.ReadU8(uKind)) return false;
        if (uKind != kStateReferenceKind) return m_in.ReadPayload(uKind, slot);

        uint8_t uArea = 0;
        uint32_t a = 0;
        uint32_t b = 0;
        if (!m_in.ReadU8(uArea) || !m_in.ReadU32(a) || !m_in.ReadU32(b)) return false;
        Value* pTarget = nullptr;
        switch (static_cast<ReferenceArea>(uArea)) {
        case ReferenceArea::Slot:
            if (a < uSlots) pTarget = &fibre.stack.GetSlots()[a];
            break;
        // The target is the live global, not its scratch copy. Commit assigns globals in place, so
        // the address still holds afterwards; the same goes for store values.
        case ReferenceArea::Global:
            if (a < m_machine.GetScripts().size() && b < m_machine.GetScripts()[a]->globals.size())
                pTarget = &m_machine.GetScripts()[a]->globals[b];
            break;
        case ReferenceArea::StoreValue: pTarget = DataInStore(a); break;
        }
        // Also reached for an area number the switch does not know.
        if (!pTarget) return false;
        slot = Value::FromReference(pTarget);
        return true;
    }

    // The frames are what the code could have made: each caller's pc follows a CALL of the next
    // frame's function, each callee's base is where that call put it, the top frame's operands
    // fill the slots, and every frame fits the stack.
    bool FramesFitCode(const Fibre& fibre, uint32_t uSlots) const
    {
        const Chunk& chunk = fibre.pScript->chunk;
        const auto& functions = chunk.GetFunctions();
        const auto& code = chunk.GetCode();
        const auto& frames = fibre.frames;
        if (frames[0].uBase != 0) return false;
        for (size_t k = 0; k < frames.size(); ++k) {
            const CallFrame& frame = frames[k];
            if (frame.uFunction >= functions.size()) return false;
            const Chunk::Function& function = functions[frame.uFunction];
            if (frame.uPc < function.uOffset || frame.uPc >= function.uEnd || chunk.GetDepth(frame.uPc) == Chunk::kNoDepth)
                return false;
            // Summed in 64 bits, because the base comes from the stream: 0xFFFFFFFF plus a frame
            // size of 2 would wrap to 1 in 32 bits and pass the capacity test.
            const uint64_t uOperands = static_cast<uint64_t>(frame.uBase) + function.GetFrameSize();
            if (uOperands + function.uMaxDepth > fibre.stack.GetCapacity()) return false;
            // With base 0, a frame size of 3 and a depth of 2 at the pc, the stack must hold
            // exactly 5 slots.
            if (k + 1 == frames.size()) return uOperands + chunk.GetDepth(frame.uPc) == uSlots;

            // A CALL takes three words: opcode, function index and argument count. The subtraction
            // may wrap for a small pc, so the comparison with the function's offset must come
            // first in the condition, before uCall is used as an index.
            const uint32_t uCall = frame.uPc - 3;
            if (frame.uPc < function.uOffset + 3 || chunk.GetDepth(uCall) == Chunk::kNoDepth ||
                code[uCall] != static_cast<uint32_t>(Opcode::CALL) || code[uCall + 1] != frames[k + 1].uFunction)
                return false;
            // The arguments on top of the caller's operands become the callee's first slots. A
            // caller at base 0 with frame size 3 and depth 4 before a call with 2 arguments puts
            // the callee at 0 + 3 + 4 - 2 = 5.
            if (uOperands + chunk.GetDepth(uCall) - code[uCall + 2] != frames[k + 1].uBase) return false;
        }
        return false;
    }

    // A store value the state may overwrite: present, and neither a native function nor a
    // reference.
    Value* DataInStore(uint32_t uHash) const
    {
        Value* pValue = m_machine.GetStore().Find(uHash);
        if (!pValue || pValue->GetKind() == ValueKind::Method || pValue->GetKind() == ValueKind::Reference) return nullptr;
        return pValue;
    }

    bool ReadStore()
    {
        uint32_t uCount = 0;
        // 5 bytes is the least an entry takes: the hash and a value's kind byte.
        if (!m_in.ReadCount(uCount, 5)) return Fail("couldn't read the store value count");
        m_storeValues.resize(uCount);
        for (uint32_t i = 0; i < uCount; ++i) {
            uint32_t uHash = 0;
            if (!m_in.ReadU32(uHash) || !m_in.ReadPlainValue(m_storeValues[i].second))
                return Fail("couldn't read store value %u", i);
            // Keeps the address for Commit, so no store entry may be added or removed in between.
            // A hash listed twice is accepted, and the later value wins.
            m_storeValues[i].first = DataInStore(uHash);
            if (!m_storeValues[i].first) return Fail("the value '0x%.8X' is not data of this store", uHash);
        }
        return true;
    }

    // Runs once per reader, as it moves the fibres out. Store data that the state does not mention
    // keeps its present value.
    void Commit()
    {
        const auto& scripts = m_machine.GetScripts();
        for (size_t i = 0; i < scripts.size(); ++i)
            for (size_t g = 0; g < m_globals[i].size(); ++g) scripts[i]->globals[g] = m_globals[i][g];
        for (auto& [pValue, value] : m_storeValues) *pValue = value;
        m_machine.ReplaceFibres(std::move(m_fibres), m_uNextFibreId);
    }

    Machine& m_machine;
    ValueReader m_in;
    std::vector<std::vector<Value>> m_globals;
    std::vector<std::unique_ptr<Fibre>> m_fibres;
    uint32_t m_uNextFibreId = 0;
    std::vector<std::pair<Value*, Value>> m_storeValues;
};

}  // namespace

HRESULT MachineState::Write(const Machine& machine, StreamWriter& writer)
{
    return MachineStateWriter(machine, writer).Write();
}

HRESULT MachineState::Read(Machine& machine, StreamReader& reader)
{
    return MachineStateReader(machine, reader).Read();
}

}  // namespace QelScript
