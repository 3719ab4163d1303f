// Signal-source codes of the line-scan designs as their select modules take them: a select
// index and an invert flag. The codes follow the rule of parameters/AllowedValues.h; which of
// them a design knows depends only on its number of cameras.
#pragma once

#include <cstdint>
#include <optional>

namespace veko::handlers::line {

struct SignalSelect {
    uint32_t select = 0;
    uint32_t invert = 0;
    bool operator==(const SignalSelect&) const = default;
};

// The select index of a code in a design with `cameras` cameras (Gnd and Vcc share index 0);
// none for a value that is no code there.
std::optional<uint32_t> signalSelectIndex(int32_t code, int32_t cameras);

// True when a design with `cameras` cameras knows the code: the check a cell filled from
// outside the setters needs before translating it.
inline bool isSignalSourceCode(int32_t code, int32_t cameras) { return signalSelectIndex(code, cameras).has_value(); }

// Code and polarity as the design takes them. Vcc is ground inverted and Gnd ignores the
// polarity; otherwise FG_LOW (0) inverts and any other polarity does not. A code the design
// lacks throws -2031.
SignalSelect translateSignalSource(int32_t code, int32_t polarity, int32_t cameras);

}  // namespace veko::handlers::line
