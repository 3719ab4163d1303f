// Small platform services: a busy-waiting delay, unique temporary files, environment switches.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace veko {

struct Delay {
    int64_t seconds = 0;
    int32_t nanoseconds = 0;
};

// Busy-waits on the monotonic clock (whole microseconds); for waits far below a time slice.
int32_t preciseDelay(const Delay& delay);

// Creates a new file from a template whose six characters before a suffix of suffixLength are
// "XXXXXX"; they are replaced in the template. Returns the open descriptor, or -1 (a bad template
// is left unchanged; after exhausting the attempts the template is emptied).
int makeUniqueTempFile(std::string& templatePath, size_t suffixLength);

// An empty, closed file "coef-XXXXXX.tiff" in the temporary directory; its path, or nothing.
std::optional<std::string> createCoefTempFile();
void deleteTempFile(const std::string& path);

// Stores 0 in the status when one is given.
void clearStatus(int32_t* status);

// Same length and equal character by character after upper-case folding in the global locale.
bool equalsIgnoreCase(std::string_view text, std::string_view literal);

// Whether a settings or environment value switches something on: the whole value is
// "yes", "true", "on" or "1" in any case.
bool isSwitchOn(std::string_view value);

// Whether the environment variable is set to "yes", "true", "on" or "1" in any case (exact name).
bool environmentSwitchOn(const char* name);

}  // namespace veko
