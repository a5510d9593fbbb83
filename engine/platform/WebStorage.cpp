#include "engine/platform/WebStorage.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#include <sqlite3.h>

#include <cstddef>

namespace ef::WebStorage {
namespace {

bool unsavedWrites = false;
sqlite3_vfs* baseVfs = nullptr;
sqlite3_vfs noticingVfs;

// Our file wraps the default VFS's file, which lives in the same allocation right after it.
struct NoticingFile {
    sqlite3_file self;
    sqlite3_file* real;
};
constexpr int kHeader = static_cast<int>((sizeof(NoticingFile) + 7) & ~std::size_t(7));

sqlite3_file* Real(sqlite3_file* f) { return reinterpret_cast<NoticingFile*>(f)->real; }

int Close(sqlite3_file* f) {
    sqlite3_file* real = Real(f);
    int rc = real->pMethods ? real->pMethods->xClose(real) : SQLITE_OK;
    f->pMethods = nullptr;
    return rc;
}
int Read(sqlite3_file* f, void* buf, int n, sqlite3_int64 off) { return Real(f)->pMethods->xRead(Real(f), buf, n, off); }
int Write(sqlite3_file* f, const void* buf, int n, sqlite3_int64 off) {
    unsavedWrites = true;
    return Real(f)->pMethods->xWrite(Real(f), buf, n, off);
}
int Truncate(sqlite3_file* f, sqlite3_int64 size) {
    unsavedWrites = true;
    return Real(f)->pMethods->xTruncate(Real(f), size);
}
int Sync(sqlite3_file* f, int flags) { return Real(f)->pMethods->xSync(Real(f), flags); }
int FileSize(sqlite3_file* f, sqlite3_int64* size) { return Real(f)->pMethods->xFileSize(Real(f), size); }
int Lock(sqlite3_file* f, int level) { return Real(f)->pMethods->xLock(Real(f), level); }
int Unlock(sqlite3_file* f, int level) { return Real(f)->pMethods->xUnlock(Real(f), level); }
int CheckReservedLock(sqlite3_file* f, int* out) { return Real(f)->pMethods->xCheckReservedLock(Real(f), out); }
int FileControl(sqlite3_file* f, int op, void* arg) { return Real(f)->pMethods->xFileControl(Real(f), op, arg); }
int SectorSize(sqlite3_file* f) { return Real(f)->pMethods->xSectorSize(Real(f)); }
int DeviceCharacteristics(sqlite3_file* f) { return Real(f)->pMethods->xDeviceCharacteristics(Real(f)); }

// Version 1 methods: no shared memory, so SQLite keeps a rollback journal instead of WAL (the
// browser's file system cannot share memory between connections) and each commit is whole in
// the database file before the folder is copied.
const sqlite3_io_methods kMethods = {
    1, Close, Read, Write, Truncate, Sync, FileSize, Lock, Unlock, CheckReservedLock, FileControl, SectorSize,
    DeviceCharacteristics, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
};

int Open(sqlite3_vfs*, const char* name, sqlite3_file* f, int flags, int* outFlags) {
    auto* file = reinterpret_cast<NoticingFile*>(f);
    file->real = reinterpret_cast<sqlite3_file*>(reinterpret_cast<char*>(f) + kHeader);
    file->real->pMethods = nullptr;
    f->pMethods = nullptr;
    int rc = baseVfs->xOpen(baseVfs, name, file->real, flags, outFlags);
    if (file->real->pMethods) f->pMethods = &kMethods;
    return rc;
}

int Delete(sqlite3_vfs*, const char* name, int syncDir) {
    unsavedWrites = true; // a journal going away is the end of a commit
    return baseVfs->xDelete(baseVfs, name, syncDir);
}

bool Install() {
    baseVfs = sqlite3_vfs_find(nullptr);
    if (!baseVfs) return false;
    noticingVfs = *baseVfs;
    noticingVfs.iVersion = baseVfs->iVersion;
    noticingVfs.szOsFile = kHeader + baseVfs->szOsFile;
    noticingVfs.zName = "emberfield-web";
    noticingVfs.pNext = nullptr;
    noticingVfs.xOpen = Open;
    noticingVfs.xDelete = Delete;
    return sqlite3_vfs_register(&noticingVfs, 1) == SQLITE_OK;
}

// Before main, so every database is opened through it.
const bool installed = Install();

} // namespace

bool HasUnsavedWrites() { return unsavedWrites; }

void PersistIfChanged() {
    if (!unsavedWrites || !installed) return;
    unsavedWrites = false;
    // web/pre.js copies the folder; a copy asked for while one runs is queued there.
    EM_ASM({ if (Module['efPersist']) Module['efPersist'](); });
}

} // namespace ef::WebStorage

#else

namespace ef::WebStorage {
bool HasUnsavedWrites() { return false; }
void PersistIfChanged() {}
} // namespace ef::WebStorage

#endif
