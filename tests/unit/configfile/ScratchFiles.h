// Scratch directories and whole-file helpers for the configuration-file tests.
#pragma once

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace veko::testing {

class ScratchDir {
public:
    ScratchDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "veko-config-XXXXXX").string();
        path_ = mkdtemp(pattern.data()) != nullptr ? pattern : std::string();
    }
    ~ScratchDir() {
        std::error_code ignored;
        if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    std::string file(const std::string& name) const { return path_ + "/" + name; }
    size_t entryCount() const {
        return static_cast<size_t>(std::distance(std::filesystem::directory_iterator(path_),
                                                 std::filesystem::directory_iterator()));
    }

private:
    std::string path_;
};

inline void writeFile(const std::string& path, const std::string& content) {
    std::ofstream(path, std::ios::binary) << content;
}

inline std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

inline std::string withCrlf(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

// Makes this process's file writes fail beyond a few bytes, as on a full device.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &previous_);
        rlimit limited = previous_;
        limited.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limited);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &previous_);
        std::signal(SIGXFSZ, previousHandler_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit previous_{};
    void (*previousHandler_)(int);
};

// A file of the given size that takes no disk space: a hole after the given head.
inline bool writeSparseFile(const std::string& path, const std::string& head, off_t size) {
    writeFile(path, head);
    return truncate(path.c_str(), size) == 0;
}

// Guards code that must never wait on a FIFO. Should the code still run after the deadline
// (it is blocked in an open or read of one of the FIFOs), a writer opens each FIFO that is
// waited on, so that the blocked reader wakes up and the test ends; finish() then reports it.
class FifoWatch {
public:
    explicit FifoWatch(std::vector<std::string> fifos, std::chrono::seconds deadline = std::chrono::seconds(20))
        : fifos_(std::move(fifos)), thread_([this, deadline] { watch(deadline); }) {}
    ~FifoWatch() { finish(); }
    FifoWatch(const FifoWatch&) = delete;
    FifoWatch& operator=(const FifoWatch&) = delete;

    // Stops the watch; true when no reader had to be woken.
    bool finish() {
        {
            std::lock_guard<std::mutex> hold(lock_);
            done_ = true;
        }
        wake_.notify_all();
        if (thread_.joinable()) thread_.join();
        return !woken_;
    }

private:
    void watch(std::chrono::seconds deadline) {
        std::unique_lock<std::mutex> hold(lock_);
        if (wake_.wait_for(hold, deadline, [this] { return done_; })) return;
        while (!done_) {
            for (const std::string& path : fifos_) {
                // Succeeds only while a reader has the FIFO open or is opening it.
                const int fd = open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
                if (fd < 0) continue;
                struct stat status {};
                if (fstat(fd, &status) == 0 && S_ISFIFO(status.st_mode)) woken_ = true;
                close(fd);
            }
            wake_.wait_for(hold, std::chrono::milliseconds(10), [this] { return done_; });
        }
    }

    std::vector<std::string> fifos_;
    std::mutex lock_;
    std::condition_variable wake_;
    bool done_ = false;
    bool woken_ = false;
    std::thread thread_;
};

}  // namespace veko::testing
