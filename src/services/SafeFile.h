// Reading a whole file that anyone may have put in place: the path is opened once, without
// blocking, and everything after the open (the type and size check, the reads) goes through
// that one descriptor, so a file swapped in after the check is never the one read. A FIFO,
// a device, a directory or an oversized file is refused before a byte is read, and no read
// takes in more than the stated limit, even from a file that grows meanwhile. Neither the
// process locale nor anything else process-wide is touched.
#pragma once

#include <cerrno>
#include <cstddef>
#include <string>

namespace veko {

// Far above any real configuration, settings or lookup-table file.
inline constexpr size_t kSafeFileDefaultLimit = size_t{16} << 20;

enum class SafeFileStatus {
    Ok,
    OpenFailed,      // the path does not open for reading (error tells why: ENOENT for a missing file)
    NotRegularFile,  // a FIFO, device, socket or directory
    TooLarge,        // more bytes than the limit, by its size or by what the reads found
    ReadFailed,      // a read failed (error tells why)
};

struct SafeFileResult {
    SafeFileStatus status = SafeFileStatus::OpenFailed;
    int error = 0;  // errno of a failed open or read, else 0

    bool ok() const { return status == SafeFileStatus::Ok; }
    // Whether nothing was at the path: refusals of an existing file are worth reporting, a
    // missing file usually is not.
    bool missing() const { return status == SafeFileStatus::OpenFailed && error == ENOENT; }
};

// Reads the regular file at path whole into content, at most maxBytes bytes: open once with
// O_RDONLY | O_NONBLOCK | O_CLOEXEC, fstat on that descriptor, read through it to its end.
// content holds the file's bytes on Ok and is empty otherwise. Throws only std::bad_alloc.
SafeFileResult readRegularFile(const char* path, std::string& content, size_t maxBytes = kSafeFileDefaultLimit);

// The same open and check without reading: Ok when path names a regular file of at most
// maxBytes bytes that opens for reading.
SafeFileResult probeRegularFile(const char* path, size_t maxBytes = kSafeFileDefaultLimit);

// A short text for log lines: "cannot be opened", "not a regular file", "larger than the limit" ...
const char* describe(SafeFileStatus status);

}  // namespace veko
