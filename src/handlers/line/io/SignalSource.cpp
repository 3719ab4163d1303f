/*
 * Turns a signal-source code into the select index and invert flag of a select module. One
 * constexpr table drives the lookup: the first family that holds the code gives the index,
 * computed from the code's position in that family. The translation answers ground and Vcc itself,
 * sends other codes through the lookup and throws when that finds nothing. Nothing is kept between
 * calls, so the camera count passed in decides which camera codes exist.
 */
#include "handlers/line/io/SignalSource.h"

#include "parameters/AllowedValues.h"
#include "veko/fg_types.h"

namespace veko::handlers::line {
namespace {

using parameters::CameraSignal;
using parameters::TransferSignal;

constexpr int32_t kUnknownSource = FG_ERR_RUNTIME_MISSING;
constexpr int32_t kPolarityLow = 0;  // FG_LOW

// A family of codes: member k has code firstCode + k * codeStep and select index
// firstSelect + k * selectStep; a camera family has one member per camera of the design.
struct Family {
    int32_t firstCode;
    int32_t codeStep;
    int32_t members;  // 0: one per camera
    uint32_t firstSelect;
    uint32_t selectStep;
};

constexpr int32_t kPerCamera = 0;
// Measured on Exsync alone but used by every per-camera family, transfer signals included, so all
// of them must keep the same code distance between cameras.
constexpr int32_t kCameraStep =
    parameters::signalCode(1, CameraSignal::Exsync) - parameters::signalCode(0, CameraSignal::Exsync);
// The front inputs use this step too, though it is measured on the GPIs.
constexpr int32_t kInputStep = parameters::gpiSignalCode(1) - parameters::gpiSignalCode(0);

// Five signals per camera from index 1, the inputs from 21, the front inputs from 29, four
// transfer signals per camera from 33.
constexpr Family kFamilies[] = {
    {parameters::kSignalGnd, 1, 1, 0, 0},
    {parameters::kSignalVcc, 1, 1, 0, 0},
    {parameters::signalCode(0, CameraSignal::Exsync), kCameraStep, kPerCamera, 1, 5},
    {parameters::signalCode(0, CameraSignal::Exsync2), kCameraStep, kPerCamera, 2, 5},
    {parameters::signalCode(0, CameraSignal::Flash), kCameraStep, kPerCamera, 3, 5},
    {parameters::signalCode(0, CameraSignal::Lval), kCameraStep, kPerCamera, 4, 5},
    {parameters::signalCode(0, CameraSignal::Fval), kCameraStep, kPerCamera, 5, 5},
    {parameters::gpiSignalCode(0), kInputStep, parameters::kGpiCount, 21, 1},
    {parameters::frontGpiSignalCode(0), kInputStep, parameters::kFrontGpiCount, 29, 1},
    {parameters::signalCode(0, TransferSignal::LineStart), kCameraStep, kPerCamera, 33, 4},
    {parameters::signalCode(0, TransferSignal::LineEnd), kCameraStep, kPerCamera, 34, 4},
    {parameters::signalCode(0, TransferSignal::FrameStart), kCameraStep, kPerCamera, 35, 4},
    {parameters::signalCode(0, TransferSignal::FrameEnd), kCameraStep, kPerCamera, 36, 4},
};

}  // namespace

std::optional<uint32_t> signalSelectIndex(int32_t code, int32_t cameras) {
    for (const Family& family : kFamilies) {
        // Keeps the offset non-negative; a negative multiple of the step would pass both tests
        // below.
        if (code < family.firstCode) continue;
        const int32_t offset = code - family.firstCode;
        const int32_t members = family.members == kPerCamera ? cameras : family.members;
        // A miss only rules out this family, as a later one may hold the code. With 0 cameras the
        // per-camera families match nothing.
        if (offset % family.codeStep != 0 || offset / family.codeStep >= members) continue;
        // Flash of camera 1 lies one step in, so it gets 3 + 1 * 5 = 8. A fifth camera's Exsync
        // would get 21, the first input's index.
        return family.firstSelect + static_cast<uint32_t>(offset / family.codeStep) * family.selectStep;
    }
    return std::nullopt;
}

SignalSelect translateSignalSource(int32_t code, int32_t polarity, int32_t cameras) {
    // Both constants share index 0, so they are settled before polarity could flip one into the
    // other.
    if (code == parameters::kSignalGnd) return {0, 0};
    if (code == parameters::kSignalVcc) return {0, 1};
    const std::optional<uint32_t> select = signalSelectIndex(code, cameras);
    if (!select) throw kUnknownSource;
    return {*select, polarity == kPolarityLow ? 1u : 0u};
}

}  // namespace veko::handlers::line
