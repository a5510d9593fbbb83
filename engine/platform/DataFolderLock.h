#pragma once
// One writer per data folder. Two game processes on one folder would each keep their own copy of
// every key and write it back, so the last writer wins and a save comes out mixed. The process
// that plays from a folder holds this lock for its whole life; a second one is told and refused.
//
// Natively: an exclusive flock() on "<folder>/emberfield.lock". The kernel lets go of it when the
// process ends in any way (a crash or a kill -9 included), so no stale lock is ever left behind;
// the file itself stays and only carries the holder's process id, for a person who looks.
// In the browser: a Web Lock named after the folder, held until the tab closes. The request is
// answered asynchronously, so the engine waits (drawing nothing, saving nothing) until it is.
#include <filesystem>
#include <string>

namespace ef {

class DataFolderLock {
public:
    enum class State {
        None,        // not asked for
        Pending,     // browser: asked, not answered yet
        Held,        // this process is the folder's writer
        Busy,        // another process holds the folder
        Unlockable,  // the folder cannot hold a lock file (read-only): nobody can write there
    };

    DataFolderLock() = default;
    ~DataFolderLock();
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;

    // Asks for the folder. Natively the answer is there at once; in the browser it may be Pending.
    State Acquire(const std::filesystem::path& folder);
    // The current answer (the browser's arrives between frames).
    State state();
    void Release();

    const std::filesystem::path& folder() const { return folder_; }
    // What the player is told when another process holds the folder.
    std::string BusyMessage() const;
    // Why the folder could not hold a lock file (Unlockable), for the log.
    const std::string& detail() const { return detail_; }

    // The lock of the running program (Program takes it; the browser frame loop waits on it).
    static DataFolderLock& Process();
    static constexpr const char* FILE_NAME = "emberfield.lock";

private:
    std::filesystem::path folder_;
    State state_ = State::None;
    std::string detail_;
    int fd_ = -1;
};

} // namespace ef
