// The plug-in's level-2 records during one operation, and its level-4 records of what a load did
// not read, where the simulated board's dispatcher keeps them (its control calls, bound at run
// time); with any other dispatcher there are none, and the tool tells what it can from the
// plug-in's own answers and the file's text.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "lvsim.h"

namespace veko::demo {

// The logging dispatcher the plug-ins loaded: none (no log at all), the simulated board's (its
// control calls present), or another one, whose log the tool cannot see or switch.
enum class Dispatcher { None, Simulated, Other };
Dispatcher loadedDispatcher();

// Whether the simulated dispatcher writes the lines of this level to standard error itself
// (VSIM_LUMIVREL_LEVEL at or below it).
bool dispatcherShows(uint32_t level);

// Collects the level-2 lines of one logger from construction to lines(), and its level-4 records
// of what a load did not read. The logger's level is lowered to 2 meanwhile, where it is above,
// and set back after.
class RecordCapture {
public:
    explicit RecordCapture(const std::string& logger);
    ~RecordCapture();
    RecordCapture(const RecordCapture&) = delete;
    RecordCapture& operator=(const RecordCapture&) = delete;

    bool active() const { return active_; }
    // The lines since construction without their "thread-id=N|", oldest first; ends the capture.
    std::vector<std::string> lines();

private:
    void restore();

    bool active_ = false;
    void* library_ = nullptr;
    decltype(&lvsim_recordCount) recordCount_ = nullptr;
    decltype(&lvsim_record) record_ = nullptr;
    decltype(&lvsim_changeLevel) changeLevel_ = nullptr;
    uint64_t id_ = 0;
    int32_t previousLevel_ = 0;
    bool lowered_ = false;
    size_t first_ = 0;
};

}  // namespace veko::demo
