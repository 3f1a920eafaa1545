/*
 * Raises the ProgramStop that ends a run and maps system error numbers to DOS ones. The two I/O
 * variants set ioError, so that a number both families use, such as 3, gets the right message.
 */
#include "platform/failure.h"

#include <cerrno>

namespace misthos {

void stopProgram(int code) { throw ProgramStop(code, false); }

void stopWithIoError(int dosError, std::string detail) { throw ProgramStop(dosError, true, std::move(detail)); }

// errno is read here, so no clean-up may run between the failed call and this one; a caller that
// must clean up first saves errno and uses stopWithIoError().
void stopWithErrno(std::string detail) { stopWithIoError(dosErrorFromErrno(errno), std::move(detail)); }

int dosErrorFromErrno(int err) {
    switch (err) {
        case ENOENT: return kFileNotFound;  // the path case is told apart by the caller
        case ENOTDIR: return kPathNotFound;
        case EMFILE:
        case ENFILE: return kTooManyOpenFiles;
        case EACCES:
        case EPERM:
        case EISDIR:
        case EEXIST: return kAccessDenied;
        case EBADF: return kInvalidHandle;
        case ENOTEMPTY: return kCannotRemoveDirectory;
        case EXDEV: return kNotSameDevice;
        case ENOSPC:
        case EDQUOT: return kDiskFull;
        case EROFS: return kWriteProtected;
        case ENXIO:
        case ENODEV: return kDriveNotReady;
        case EIO: return kHardwareFailure;
        case ESPIPE: return kSeekError;
        default: return kHardwareFailure;
    }
}

}  // namespace misthos
