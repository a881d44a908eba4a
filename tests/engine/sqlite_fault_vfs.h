#pragma once
// A default SQLite file system that fails one chosen call: the unix one underneath, with every
// call of the chosen kind (read, write, sync or truncate) on every file (the database, its -wal,
// its journal) counted, and call number `failAt` answered as the unix file system answers an
// EIO: a read with SQLITE_IOERR_CORRUPTFS, a write, sync or truncate with its SQLITE_IOERR_*
// code and nothing done. Memory-mapped reads are refused so that every read is counted.
// Installed as the default for its scope, so the game's own opening code meets the fault.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstring>

namespace rd {

class ReadFaultVfs {
public:
    ReadFaultVfs() {
        real_ = sqlite3_vfs_find("unix");
        EXPECT_NE(real_, nullptr);
        vfs_ = *real_;
        vfs_.szOsFile = static_cast<int>(sizeof(File)) + real_->szOsFile;
        vfs_.zName = "rd-read-fault";
        vfs_.pAppData = this;
        vfs_.xOpen = &Open;
        previous_ = sqlite3_vfs_find(nullptr);
        EXPECT_EQ(sqlite3_vfs_register(&vfs_, 1), SQLITE_OK);
    }
    ~ReadFaultVfs() {
        sqlite3_vfs_unregister(&vfs_);
        if (previous_) sqlite3_vfs_register(previous_, 1);
    }
    ReadFaultVfs(const ReadFaultVfs&) = delete;
    ReadFaultVfs& operator=(const ReadFaultVfs&) = delete;

    enum class Call { Read, Write, Sync, Truncate };
    // The kind of call counted and failed.
    Call kind = Call::Read;
    // 1-based number of the call that fails; 0 fails none.
    int failAt = 0;
    // Calls of the kind since the count was last reset, and whether the chosen one was reached.
    int reads = 0;
    bool failed = false;
    void Reset(int fail, Call call = Call::Read) {
        kind = call;
        failAt = fail;
        reads = 0;
        failed = false;
    }

private:
    struct File {
        sqlite3_file base;
        ReadFaultVfs* owner;
        sqlite3_file* real;  // follows this struct in the same allocation
    };

    static sqlite3_file* Real(sqlite3_file* f) { return reinterpret_cast<File*>(f)->real; }

    static int Open(sqlite3_vfs* vfs, sqlite3_filename name, sqlite3_file* file, int flags,
                    int* outFlags) {
        auto* self = static_cast<ReadFaultVfs*>(vfs->pAppData);
        auto* f = reinterpret_cast<File*>(file);
        f->owner = self;
        f->real = reinterpret_cast<sqlite3_file*>(f + 1);
        f->base.pMethods = nullptr;
        int rc = self->real_->xOpen(self->real_, name, f->real, flags, outFlags);
        if (f->real->pMethods) {
            self->methods_ = *f->real->pMethods;
            self->methods_.xClose = [](sqlite3_file* x) {
                return Real(x)->pMethods->xClose(Real(x));
            };
            self->methods_.xRead = &Read;
            self->methods_.xWrite = [](sqlite3_file* x, const void* b, int n, sqlite3_int64 o) {
                if (Fails(x, Call::Write)) return SQLITE_IOERR_WRITE;
                return Real(x)->pMethods->xWrite(Real(x), b, n, o);
            };
            self->methods_.xTruncate = [](sqlite3_file* x, sqlite3_int64 n) {
                if (Fails(x, Call::Truncate)) return SQLITE_IOERR_TRUNCATE;
                return Real(x)->pMethods->xTruncate(Real(x), n);
            };
            self->methods_.xSync = [](sqlite3_file* x, int fl) {
                if (Fails(x, Call::Sync)) return SQLITE_IOERR_FSYNC;
                return Real(x)->pMethods->xSync(Real(x), fl);
            };
            self->methods_.xFileSize = [](sqlite3_file* x, sqlite3_int64* n) {
                return Real(x)->pMethods->xFileSize(Real(x), n);
            };
            self->methods_.xLock = [](sqlite3_file* x, int l) {
                return Real(x)->pMethods->xLock(Real(x), l);
            };
            self->methods_.xUnlock = [](sqlite3_file* x, int l) {
                return Real(x)->pMethods->xUnlock(Real(x), l);
            };
            self->methods_.xCheckReservedLock = [](sqlite3_file* x, int* out) {
                return Real(x)->pMethods->xCheckReservedLock(Real(x), out);
            };
            self->methods_.xFileControl = [](sqlite3_file* x, int op, void* arg) {
                return Real(x)->pMethods->xFileControl(Real(x), op, arg);
            };
            self->methods_.xSectorSize = [](sqlite3_file* x) {
                return Real(x)->pMethods->xSectorSize(Real(x));
            };
            self->methods_.xDeviceCharacteristics = [](sqlite3_file* x) {
                return Real(x)->pMethods->xDeviceCharacteristics(Real(x));
            };
            self->methods_.xShmMap = [](sqlite3_file* x, int pg, int sz, int ext,
                                        void volatile** pp) {
                return Real(x)->pMethods->xShmMap(Real(x), pg, sz, ext, pp);
            };
            self->methods_.xShmLock = [](sqlite3_file* x, int off, int n, int fl) {
                return Real(x)->pMethods->xShmLock(Real(x), off, n, fl);
            };
            self->methods_.xShmBarrier = [](sqlite3_file* x) {
                Real(x)->pMethods->xShmBarrier(Real(x));
            };
            self->methods_.xShmUnmap = [](sqlite3_file* x, int del) {
                return Real(x)->pMethods->xShmUnmap(Real(x), del);
            };
            self->methods_.xFetch = [](sqlite3_file*, sqlite3_int64, int, void** pp) {
                *pp = nullptr;
                return SQLITE_OK;
            };
            self->methods_.xUnfetch = [](sqlite3_file*, sqlite3_int64, void*) { return SQLITE_OK; };
            f->base.pMethods = &self->methods_;
        }
        return rc;
    }

    // Counts a call of `call`'s kind; true when it is the one to fail.
    static bool Fails(sqlite3_file* x, Call call) {
        ReadFaultVfs* self = reinterpret_cast<File*>(x)->owner;
        if (self->kind != call || ++self->reads != self->failAt) return false;
        self->failed = true;
        return true;
    }

    static int Read(sqlite3_file* x, void* buffer, int n, sqlite3_int64 offset) {
        if (Fails(x, Call::Read)) {
            std::memset(buffer, 0, static_cast<size_t>(n));
            return SQLITE_IOERR_CORRUPTFS;
        }
        return Real(x)->pMethods->xRead(Real(x), buffer, n, offset);
    }

    sqlite3_vfs vfs_{};
    sqlite3_vfs* real_ = nullptr;
    sqlite3_vfs* previous_ = nullptr;
    sqlite3_io_methods methods_{};
};

}  // namespace rd
