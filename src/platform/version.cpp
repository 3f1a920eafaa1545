/*
 * Turns a file's modification time into a short text stamp and finds the running executable
 * through /proc; a failed system call in either ends the run.
 */
#include "platform/version.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <ctime>

#include "platform/failure.h"

namespace misthos {

std::string versionStampFrom(int month, int day, int hour, int minute) {
    char text[32];
    // The remainders cap each field at two digits (103 gives 03), so the text fits the buffer.
    std::snprintf(text, sizeof text, " ver. %02d.%02d.%02d:%02d", month % 100, day % 100, hour % 100, minute % 100);
    return text;
}

std::string versionStampOfFile(const std::filesystem::path& file) {
    struct stat info {};
    if (::stat(file.c_str(), &info) != 0) stopWithErrno(file.string());
    std::tm local{};
    localtime_r(&info.st_mtime, &local);
    // tm_mon counts from 0: March arrives as 2 and prints as 03.
    return versionStampFrom(local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min);
}

std::filesystem::path runningProgramFile() {
    std::error_code error;
    // The error_code overload reports failure without throwing.
    auto path = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) stopWithIoError(kFileNotFound, "/proc/self/exe");
    return path;
}

}  // namespace misthos
