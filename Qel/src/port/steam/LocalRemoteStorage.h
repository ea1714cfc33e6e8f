#pragma once
// The remote storage of the Steam stand-in: a player's cloud files as plain files in one folder
// (DataHome.h), each in the stored form of RemoteFile.h.
//
// Every file is written whole or not at all: the new bytes go to "<name>.tmp" in the same
// folder, which is flushed to disk; the current file, when it verifies, becomes "<name>.prev"; the
// temporary file is renamed over the name and the folder is flushed. A crash at any point leaves
// either the old or the new file readable under the name, or (between the two renames) the old
// one as "<name>.prev".
//
// A file that does not verify (cut short, a byte changed) is refused with one report naming the
// file and the reason, and its previous copy is answered when that verifies. Nothing is deleted
// or overwritten on a read: a damaged file stays on disk until the next whole save replaces it.
// Names are single file names: one holding '/', ".", "..", the empty name, and names ending in
// the stand-in's own ".tmp" or ".prev", are refused.
//
// Called from any thread; one lock guards it.

#include <cstdint>
#include <mutex>
#include <span>
#include <string>
#include <vector>

namespace port::steam {

class LocalRemoteStorage
{
public:
    // Where a test stops a write, to stand for a failure or a crash at that point.
    enum class Fault
    {
        kNone,
        // The temporary file's write fails; it is removed.
        kFailWrite,
        // Stops (as a crash would) with the temporary file written, before anything is renamed.
        kStopBeforeKeepingPrevious,
        // Stops with the current file already kept as the previous one, before the new one is in
        // its place.
        kStopBeforeReplacing,
    };

    enum class State
    {
        kMissing,
        kGood,
        // Stored, but neither the file nor its previous copy verifies.
        kDamaged,
    };

    struct Contents
    {
        State eState = State::kMissing;
        std::vector<uint8_t> payload;
    };

    // Files larger than this are refused as damaged (the client's own limit per file).
    static constexpr size_t kMaxStoredSize = 100u << 20;

    // The folder is made when the first file is written.
    explicit LocalRemoteStorage(std::string folder);

    const std::string& GetFolder() const { return m_Folder; }

    // False when nothing new was stored (reported); the files on disk are then as they were,
    // apart from a temporary file left by a stop.
    bool Write(const std::string& name, std::span<const uint8_t> payload);
    Contents Read(const std::string& name);
    // True for a name with a current or a previous copy, good or not.
    bool Exists(const std::string& name);
    // Removes the file and its previous copy; true when there was one.
    bool Delete(const std::string& name);

    void SetFaultForTests(Fault eFault);

private:
    bool WriteLocked(const std::string& name, std::span<const uint8_t> payload);
    // Reports once per name until the name is written or deleted.
    void ReportOnce(const std::string& name, const std::string& text);
    std::string PathOf(const std::string& name) const { return m_Folder + "/" + name; }

    const std::string m_Folder;
    std::mutex m_Mutex;
    Fault m_eFault = Fault::kNone;
    std::vector<std::string> m_Reported;
};

}  // namespace port::steam
