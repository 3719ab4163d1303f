// What a configuration load refused, as the plug-in says it in its level-2 log lines, and the
// capture of those lines through the simulated board's logging dispatcher while the load runs.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace veko::demo {

// One level-2 line of a load: a value refused ("configuration load: KEY=VALUE in [Port A]
// refused with CODE, REMARK") or a setting that did not reach the board ("configuration load:
// KEY in [Port A] did not reach the board: the runtime answered CODE"); any other line is Other
// and keeps only its text.
struct LoadLine {
    enum class Kind { Refused, NotWritten, Other };
    Kind kind = Kind::Other;
    std::string key;
    std::string value;   // the file's value (Refused)
    int32_t port = -1;
    int32_t code = 0;
    std::string remark;  // what follows the code: "the value before the load kept", ...
    std::string text;    // the whole line, without its "thread-id=N|"
};
LoadLine parseLoadLine(std::string_view line);

// Whether the dispatcher writes the lines of this level to standard error itself
// (VSIM_LUMIVREL_LEVEL at or below it).
bool dispatcherShows(uint32_t level);

// Collects the level-2 lines of one logger from construction to lines(). A logger above level 2
// is lowered to it meanwhile and set back after; without the simulated dispatcher in the process
// nothing is collected.
class LoadLogCapture {
public:
    explicit LoadLogCapture(const std::string& logger);
    ~LoadLogCapture();
    LoadLogCapture(const LoadLogCapture&) = delete;
    LoadLogCapture& operator=(const LoadLogCapture&) = delete;

    bool active() const { return active_; }
    // The lines since construction, oldest first; ends the capture.
    std::vector<std::string> lines();

private:
    void restore();

    bool active_ = false;
    void* library_ = nullptr;
    size_t (*recordCount_)() = nullptr;
    int32_t (*record_)(size_t, uint64_t*, uint32_t*, char*, size_t, int32_t*, void**) = nullptr;
    int32_t (*changeLevel_)(uint64_t, int32_t) = nullptr;
    uint64_t id_ = 0;
    int32_t previousLevel_ = 0;
    bool lowered_ = false;
    size_t first_ = 0;
};

}  // namespace veko::demo
