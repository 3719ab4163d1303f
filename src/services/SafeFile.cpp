#include "services/SafeFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>

namespace veko {
namespace {

class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

SafeFileResult failure(SafeFileStatus status, int error, std::string& content) {
    content.clear();
    return {status, error};
}

// Opens path once without blocking and checks what the descriptor names. On Ok, fd holds
// the open descriptor and size the size fstat gave.
SafeFileResult openRegularFile(const char* path, size_t maxBytes, int& fd, size_t& size) {
    fd = -1;
    if (path == nullptr) return {SafeFileStatus::OpenFailed, ENOENT};
    // O_NONBLOCK: opening a FIFO without a writer returns at once instead of waiting.
    // O_NOCTTY: a terminal opened here never becomes the process's controlling terminal.
    int opened;
    do {
        opened = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    } while (opened < 0 && errno == EINTR);
    if (opened < 0) return {SafeFileStatus::OpenFailed, errno};
    struct stat status {};
    SafeFileResult result{SafeFileStatus::Ok, 0};
    if (fstat(opened, &status) != 0) {
        result = {SafeFileStatus::ReadFailed, errno};
    } else if (!S_ISREG(status.st_mode)) {
        result = {SafeFileStatus::NotRegularFile, 0};
    } else if (status.st_size < 0 || static_cast<unsigned long long>(status.st_size) > maxBytes) {
        result = {SafeFileStatus::TooLarge, 0};
    }
    if (!result.ok()) {
        close(opened);
        return result;
    }
    fd = opened;
    size = static_cast<size_t>(status.st_size);
    return result;
}

}  // namespace

SafeFileResult probeRegularFile(const char* path, size_t maxBytes) {
    int fd = -1;
    size_t size = 0;
    const SafeFileResult result = openRegularFile(path, maxBytes, fd, size);
    if (fd >= 0) close(fd);
    return result;
}

SafeFileResult readRegularFile(const char* path, std::string& content, size_t maxBytes) {
    content.clear();
    int fd = -1;
    size_t size = 0;
    const SafeFileResult opened = openRegularFile(path, maxBytes, fd, size);
    if (!opened.ok()) return opened;
    const Descriptor file(fd);

    // The size is only a hint: the file may grow or shrink while it is read. One byte past
    // the limit is asked for so that a file grown beyond it is told apart from one at it.
    const size_t readLimit = maxBytes == SIZE_MAX ? maxBytes : maxBytes + 1;
    content.resize(std::min(size, readLimit - 1) + 1);
    size_t filled = 0;
    while (filled < readLimit) {
        if (filled == content.size()) content.resize(std::min(readLimit, std::max<size_t>(content.size() * 2, 4096)));
        const ssize_t got = read(file.get(), content.data() + filled, content.size() - filled);
        if (got < 0) {
            if (errno == EINTR) continue;
            return failure(SafeFileStatus::ReadFailed, errno, content);
        }
        if (got == 0) break;
        filled += static_cast<size_t>(got);
    }
    if (filled > maxBytes) return failure(SafeFileStatus::TooLarge, 0, content);
    content.resize(filled);
    return {SafeFileStatus::Ok, 0};
}

const char* describe(SafeFileStatus status) {
    switch (status) {
        case SafeFileStatus::Ok: return "read";
        case SafeFileStatus::OpenFailed: return "cannot be opened";
        case SafeFileStatus::NotRegularFile: return "not a regular file";
        case SafeFileStatus::TooLarge: return "larger than the limit";
        case SafeFileStatus::ReadFailed: return "read failed";
    }
    return "refused";
}

}  // namespace veko
