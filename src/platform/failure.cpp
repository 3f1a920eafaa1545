#include "platform/failure.h"

#include <cerrno>

namespace misthos {

void stopProgram(int code) { throw ProgramStop(code, false); }

void stopWithIoError(int dosError, std::string detail) { throw ProgramStop(dosError, true, std::move(detail)); }

void stopWithErrno(std::string detail) { stopWithIoError(dosErrorFromErrno(errno), std::move(detail)); }

int dosErrorFromErrno(int err) {
    switch (err) {
        case ENOENT: return 2;     // file not found (the path case is told apart by the caller)
        case ENOTDIR: return 3;    // path not found
        case EMFILE:
        case ENFILE: return 4;     // too many open files
        case EACCES:
        case EPERM:
        case EISDIR:
        case EEXIST: return 5;     // access denied
        case EBADF: return 6;      // invalid handle
        case ENOTEMPTY: return 16; // cannot remove the directory
        case EXDEV: return 17;     // not the same device
        case ENOSPC:
        case EDQUOT: return 101;   // disk full
        case EROFS: return 150;    // write-protected
        case ENXIO:
        case ENODEV: return 152;   // drive not ready
        case EIO: return 162;      // hardware failure
        case ESPIPE: return 156;   // seek error
        default: return 162;
    }
}

}  // namespace misthos
