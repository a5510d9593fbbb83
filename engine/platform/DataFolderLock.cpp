#include "engine/platform/DataFolderLock.h"

#include <system_error>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#else
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#endif

namespace ef {
namespace fs = std::filesystem;

#ifdef __EMSCRIPTEN__
namespace {
// Module.efFolderLock: 0 asked, 1 held, 2 another tab holds it. The lock is kept by a promise that
// never settles, so it lasts until the tab closes (or crashes: the browser lets go then too).
EM_JS(void, ef_folder_lock_request, (const char* name), {
    var key = UTF8ToString(name);
    Module['efFolderLock'] = 0;
    if (!navigator.locks || !navigator.locks.request) {
        // No Web Locks (an insecure page): one tab cannot see another, so play as before.
        console.warn('emberfield: Web Locks are not available; a second tab cannot be detected');
        Module['efFolderLock'] = 1;
        return;
    }
    navigator.locks.request(key, {ifAvailable: true}, function(lock) {
        if (!lock) {
            Module['efFolderLock'] = 2;
            return;
        }
        Module['efFolderLock'] = 1;
        return new Promise(function() {});
    }).catch(function(e) {
        console.warn('emberfield: the folder lock could not be asked for: ' + e);
        Module['efFolderLock'] = 1;
    });
});
EM_JS(int, ef_folder_lock_state, (), {
    var s = Module['efFolderLock'];
    return s === undefined ? 0 : s;
});
} // namespace

DataFolderLock::~DataFolderLock() = default;

DataFolderLock::State DataFolderLock::Acquire(const fs::path& folder) {
    folder_ = folder;
    std::error_code ec;
    const fs::path absolute = fs::absolute(folder, ec);
    ef_folder_lock_request(("emberfield-data:" + (ec ? folder : absolute).lexically_normal().string()).c_str());
    state_ = State::Pending;
    return state();
}

DataFolderLock::State DataFolderLock::state() {
    if (state_ == State::Pending) {
        const int s = ef_folder_lock_state();
        if (s == 1) state_ = State::Held;
        else if (s == 2) state_ = State::Busy;
    }
    return state_;
}

void DataFolderLock::Release() { state_ = State::None; }

#else

DataFolderLock::~DataFolderLock() { Release(); }

DataFolderLock::State DataFolderLock::Acquire(const fs::path& folder) {
    Release();
    folder_ = folder;
    detail_.clear();
    const fs::path file = folder / FILE_NAME;
    int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    // A read-only folder may still hold the file of an earlier start; a read lock on it is enough
    // to tell two starts apart.
    if (fd < 0) fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        detail_ = "the lock file " + file.string() + " cannot be made: " + std::strerror(errno);
        state_ = State::Unlockable;
        return state_;
    }
    int rc;
    do rc = ::flock(fd, LOCK_EX | LOCK_NB);
    while (rc != 0 && errno == EINTR);
    if (rc != 0) {
        const int err = errno;
        ::close(fd);
        if (err == EWOULDBLOCK) {
            state_ = State::Busy;
        } else {
            detail_ = "the lock file " + file.string() + " cannot be locked: " + std::strerror(err);
            state_ = State::Unlockable;
        }
        return state_;
    }
    fd_ = fd;
    state_ = State::Held;
    // The holder's id, for a person looking at the folder; the lock itself is the flock.
    if (::ftruncate(fd_, 0) == 0) {
        const std::string pid = std::to_string(::getpid()) + "\n";
        if (::pwrite(fd_, pid.data(), pid.size(), 0) < 0) {
            // Only information; the lock holds without it.
        }
    }
    return state_;
}

DataFolderLock::State DataFolderLock::state() { return state_; }

void DataFolderLock::Release() {
    if (fd_ >= 0) ::close(fd_);  // closing the only descriptor lets go of the flock
    fd_ = -1;
    state_ = State::None;
}

#endif

std::string DataFolderLock::BusyMessage() const {
#ifdef __EMSCRIPTEN__
    return "Emberfield is already open with this data folder in another tab of this browser. Close that tab, then reload this one.";
#else
    return "Emberfield is already open with this data folder (" + folder_.string() +
           "). Close the other game first, or start with another --data-dir.";
#endif
}

DataFolderLock& DataFolderLock::Process() {
    static DataFolderLock lock;
    return lock;
}

} // namespace ef
