// Status, identity, board and trigger-statistics readings of one camera process: the getters
// of the status rows, and the readings other handlers ask for (the software-trigger setter
// asks whether a software trigger is still being worked off).
#pragma once

#include <cstdint>
#include <cstring>
#include <string_view>

#include "handlers/ParameterRow.h"

namespace veko::handlers::status {

// Cached trigger modes and states the readings consult.
constexpr uint32_t kModeGenerator = 1;
constexpr uint32_t kModeSynchronized = 3;
constexpr uint32_t kModeSoftware = 4;
constexpr uint32_t kStateAsyncStop = 1;

// The queue fill level while the design reports the trigger queue full.
constexpr uint32_t kQueueFullLevel = 2040;
// The fill level while the frame buffer has overflowed.
constexpr uint32_t kOverflowFillLevel = 100;
// Power-over-CoaXPress ports of the board.
constexpr uint32_t kChannelPorts = 4;

// Bits of camera c in the trigger monitoring status word: three per camera.
enum class QueueStatusBit : uint32_t { ExceededPeriodLimits = 0, QueueFull = 1, MissingFrameResponse = 2 };

constexpr bool queueStatusBit(uint32_t word, int32_t camera, QueueStatusBit bit) {
    const uint32_t position = 3u * static_cast<uint32_t>(camera) + static_cast<uint32_t>(bit);
    return position < 32 && ((word >> position) & 1u) != 0;
}

// Fill class of a buffer fill level in percent: 0 below 25, 1 below 50, 2 below 75, else 3.
constexpr uint32_t fillClass(uint32_t fill) { return fill < 25 ? 0 : fill < 50 ? 1 : fill < 75 ? 2 : 3; }

// Extended camera status: bit 0 always, the overflow flag (as read) at bit 5, the fill class
// at bits 6 and 7.
constexpr uint32_t extendedCameraStatus(uint32_t fill, uint32_t overflow) {
    return 1u | ((2u * fillClass(fill) | overflow) << 5);
}

// Hertz from a period in design ticks of `tickNs` nanoseconds; a period of 0 gives +infinity.
inline double frequencyFromPeriod(uint64_t ticks, double tickNs) {
    return 1.0 / ((static_cast<double>(ticks) * tickNs) * 1e-9);
}

// The decisions of the trigger readings, apart from the reads: `read` is asked for the
// status word, the generator's queue value and its maximum-reached flag, only when needed.
enum class TriggerRead : uint8_t { QueueStatus, QueueValue, MaximumReached };

template <typename Read>
uint32_t exceededPeriodLimits(uint32_t mode, int32_t camera, Read&& read) {
    if (mode == kModeGenerator || mode == kModeSynchronized) return 0;
    return queueStatusBit(read(TriggerRead::QueueStatus), camera, QueueStatusBit::ExceededPeriodLimits) ? 1 : 0;
}

template <typename Read>
uint32_t triggerQueueFillLevel(uint32_t mode, uint32_t state, int32_t camera, Read&& read) {
    if (mode == kModeGenerator || mode == kModeSynchronized || state == kStateAsyncStop) return 0;
    if (queueStatusBit(read(TriggerRead::QueueStatus), camera, QueueStatusBit::QueueFull)) return kQueueFullLevel;
    if (const uint32_t queued = read(TriggerRead::QueueValue); queued != 0) return queued;
    return read(TriggerRead::MaximumReached) == 0 ? 1 : 0;
}

template <typename Read>
uint32_t softwareTriggerBusy(uint32_t mode, Read&& read) {
    if (mode != kModeSoftware) return 0;
    const uint32_t maximumReached = read(TriggerRead::MaximumReached);
    const uint32_t queued = read(TriggerRead::QueueValue);
    return maximumReached != 0 && queued == 0 ? 0 : 1;
}

// Pending software-trigger pulses: the queue level times the pulses per trigger, low 32 bits.
constexpr uint32_t softwareTriggerQueueLevel(uint32_t queueLevel, uint32_t multiplyPulses) {
    return queueLevel * multiplyPulses;
}

// The readings of camera `context.camera`; each throws the runtime's code of a failed read.
uint32_t readTriggerQueueFillLevel(const CameraContext& context);
uint32_t readSoftwareTriggerBusy(const CameraContext& context);
// Writes the fill level to `out` as it reads: bank 0 stays written when a later bank fails.
void readFillLevel(const CameraContext& context, uint32_t& out);
uint32_t readExtendedCameraStatus(const CameraContext& context);

// Getters of the rows (GetFunction and TextFunction).
void getFillLevel(CameraContext& context, void* out, uint32_t index, int32_t type);
void getExtendedCameraStatus(CameraContext& context, void* out, uint32_t index, int32_t type);
void getCameraStatus(CameraContext& context, void* out, uint32_t index, int32_t type);
void getDmaStatus(CameraContext& context, void* out, uint32_t index, int32_t type);
void getAlternativeBoardDetection(CameraContext& context, void* out, uint32_t index, int32_t type);
void getPixelDepth(CameraContext& context, void* out, uint32_t index, int32_t type);
void getExceededPeriodLimits(CameraContext& context, void* out, uint32_t index, int32_t type);
void getMissingFrameResponse(CameraContext& context, void* out, uint32_t index, int32_t type);
void getTriggerQueueFillLevel(CameraContext& context, void* out, uint32_t index, int32_t type);
void getSoftwareTriggerBusy(CameraContext& context, void* out, uint32_t index, int32_t type);
void getSoftwareTriggerQueueLevel(CameraContext& context, void* out, uint32_t index, int32_t type);
std::string_view appletIdText(CameraContext& context, uint32_t index);
std::string_view buildTimeText(CameraContext& context, uint32_t index);
std::string_view hapFileText(CameraContext& context, uint32_t index);

// Power-over-CoaXPress readings of ports 0 to 3, read with DMA index 0 whatever the camera.
// Type 0x1000: an ArrayBlockRecord whose values array is indexed by port (the value of port p
// lands in element p, not p - start); any other type: one element record (double channels an
// ArrayElement64Record holding the double's bits, the state an ArrayElementRecord).
void getChannelCurrent(CameraContext& context, void* out, uint32_t index, int32_t type);
void getChannelVoltage(CameraContext& context, void* out, uint32_t index, int32_t type);
void getChannelState(CameraContext& context, void* out, uint32_t index, int32_t type);

// Writes an answer in its width; the caller's storage need not be aligned.
template <typename T>
void put(void* out, T value) {
    std::memcpy(out, &value, sizeof value);
}

// A constant 32-bit answer.
template <uint32_t kValue>
void getConstant(CameraContext&, void* out, uint32_t, int32_t) {
    put(out, kValue);
}

// A design value passed on unchanged, read straight into the output with the camera as DMA
// index; a repeated group's member reads the design parameter's member of that index.
template <design::Zo kKind, int32_t kType>
void getDesignValue(CameraContext& context, void* out, uint32_t index, int32_t) {
    const int32_t camera = context.camera.index;
    context.design.readZo(context.design.cell(kKind, camera, static_cast<int32_t>(index)), out,
                          static_cast<uint32_t>(camera), kType, true);
}

// Hertz from a period the design measured in ticks of the trigger unit's clock.
template <design::Zo kKind>
void getFrequency(CameraContext& context, void* out, uint32_t, int32_t) {
    const int32_t camera = context.camera.index;
    uint32_t ticks = 0;
    context.design.readZo(context.design.cell(kKind, camera), &ticks, static_cast<uint32_t>(camera),
                          FG_VALUE_TYPE_UINT32, true);
    put(out, frequencyFromPeriod(ticks, context.variant.triggerPeriodNs));
}

}  // namespace veko::handlers::status

namespace veko::handlers {

// The feature's SDK parameter rows.
std::span<const ParameterRow> statusRows();

}  // namespace veko::handlers
