/*
 * Answers status queries for one camera process by combining design values, runtime parameters and
 * cached trigger state. Getters write their result to an untyped output with put or let the read
 * fill it directly, and failures leave as thrown integer codes. Trigger readings pass a reader
 * callback to decision templates in the header, which fetch just the registers a given mode needs.
 * The extended and plain camera status both build on readFillLevel, while text readings share one
 * buffer in the camera context.
 */
#include "handlers/CameraDesign.h"
#include "handlers/status/StatusReadings.h"

#include <cstdio>

#include "handlers/DesignText.h"

namespace veko::handlers::status {
namespace {

using design::Zo;

constexpr int32_t kInvalid = FG_ERR_INVALID;
constexpr int32_t kRuntimeMissing = FG_ERR_RUNTIME_MISSING;
constexpr int32_t kDmaStatusId = 24092;

uint32_t portOf(const CameraContext& context) { return static_cast<uint32_t>(context.camera.index); }

// One unsigned design value of this camera into a local.
uint32_t readUnsigned(const CameraContext& context, Zo kind, int32_t index = 0) {
    return readDesignWord(context, kind, index);
}

// The throw after the switch is reached just for a value outside the enumeration; the missing
// default lets a compiler warn when a new TriggerRead has no case.
uint32_t readTrigger(const CameraContext& context, TriggerRead what) {
    switch (what) {
        case TriggerRead::QueueStatus: return readUnsigned(context, Zo::Trigger_Monitoring_ReadQueueStatus_Status);
        case TriggerRead::QueueValue: return readUnsigned(context, Zo::Trigger_TriggerCam_Generators_QueueValue_Status);
        case TriggerRead::MaximumReached:
            return readUnsigned(context, Zo::Trigger_TriggerCam_Generators_Generator_MaximumReached_Status);
    }
    throw kInvalid;
}

// The lambda holds context by reference, so it must not outlive the call it is passed to.
auto triggerReader(const CameraContext& context) {
    return [&context](TriggerRead what) { return readTrigger(context, what); };
}

uint32_t cachedMode(const CameraContext& context) { return context.camera.cache.areaTriggerMode; }

// Power-over-CoaXPress channels: the design parameter of port p is looked up by name on every
// call (the design parameter table does not hold them).
enum class Channel : uint8_t { Current, Voltage, State };

void channelName(char (&name)[64], Channel channel, uint32_t port) {
    // Indexed by the numeric value of Channel, so the order here must match the enumeration. The
    // longest name is 46 characters plus at most ten digits, which fits the 64-byte buffer.
    static constexpr const char* kFormats[] = {"Device1_Process0_BoardStatus_PoCXPCurrentPort_%u",
                                               "Device1_Process0_BoardStatus_PoCXPVoltagePort_%u",
                                               "Device1_Process0_BoardStatus_PoCXPStatePort_%u"};
    std::snprintf(name, sizeof name, kFormats[static_cast<size_t>(channel)], port);
}

// Reads port p's channel into `value` (a double for current and voltage, else 32 bits); any
// failure, an unresolved name included, is -2031.
void readChannel(const CameraContext& context, Channel channel, uint32_t port, void* value) {
    char name[64];
    channelName(name, channel, port);
    const int32_t id = context.runtime.parameterIdByName(name);
    if (id <= 0) throw kRuntimeMissing;
    // The type also fixes how many bytes land at value: four for State, eight for the others, so
    // the caller's storage must match.
    const int32_t type = channel == Channel::State ? FG_VALUE_TYPE_UINT32 : FG_VALUE_TYPE_DOUBLE;
    if (context.runtime.getParameterWithType(id, value, 0, type) != 0) throw kRuntimeMissing;
}

void getChannelEntry(const CameraContext& context, Channel channel, void* out) {
    if (channel == Channel::State) {
        auto* record = static_cast<ArrayElementRecord*>(out);
        if (record->index >= kChannelPorts) throw kInvalid;
        readChannel(context, channel, record->index, &record->value);
        return;
    }
    auto* record = static_cast<ArrayElement64Record*>(out);
    if (record->index >= kChannelPorts) throw kInvalid;
    if (channel == Channel::Voltage) {
        readChannel(context, channel, record->index, &record->value);
        return;
    }
    // Current goes through a local because it is divided by 1000 before delivery: a raw 250.0 is
    // stored as 0.25. A failed read throws before the record's value is touched.
    double current = 0.0;
    readChannel(context, channel, record->index, &current);
    put(&record->value, current / 1000.0);
}

void getChannelBlock(const CameraContext& context, Channel channel, void* out) {
    const auto* record = static_cast<const ArrayBlockRecord*>(out);
    const uint32_t start = record->startIndex;
    const uint32_t count = record->count;
    // Comparing start with kChannelPorts - count avoids a wrapping sum, and count is checked first
    // so the subtraction cannot underflow. Start 1 with count 3 passes; start 2 with count 3 fails
    // because 2 > 1. A count of 0 passes and reads nothing, yet still needs a values pointer.
    if (start >= kChannelPorts || count > kChannelPorts || start > kChannelPorts - count) throw kInvalid;
    if (record->values == nullptr) throw kInvalid;
    auto* values = static_cast<unsigned char*>(record->values);
    double current = 0.0;
    // Ports are delivered one by one, so values already written stay when a later port throws.
    // With start 2, doubles land at byte offsets 16 and 24, so the array must reach start + count
    // elements.
    for (uint32_t port = start; port < start + count; ++port) {
        if (channel == Channel::State) {
            readChannel(context, channel, port, values + port * sizeof(uint32_t));
        } else if (channel == Channel::Voltage) {
            readChannel(context, channel, port, values + port * sizeof(double));
        } else {
            readChannel(context, channel, port, &current);
            put(values + port * sizeof(double), current / 1000.0);
        }
    }
}

template <Channel kChannel>
void getChannel(CameraContext& context, void* out, int32_t type) {
    if (type == FG_VALUE_TYPE_ARRAY_BLOCK) getChannelBlock(context, kChannel, out);
    else getChannelEntry(context, kChannel, out);
}

}  // namespace

// Returns 0 without a read in generator or synchronized mode or after an async stop. Otherwise the
// full bit gives 2040, then a nonzero queue value is returned as is; an empty queue gives 1 while
// the maximum-reached flag is still 0.
uint32_t readTriggerQueueFillLevel(const CameraContext& context) {
    return triggerQueueFillLevel(cachedMode(context), context.camera.cache.triggerState, context.camera.index,
                                 triggerReader(context));
}

// Outside software mode this is 0 without a read. In software mode it is 0 only when the
// maximum-reached flag is set and the queue value is 0.
uint32_t readSoftwareTriggerBusy(const CameraContext& context) {
    return softwareTriggerBusy(cachedMode(context), triggerReader(context));
}

void readFillLevel(const CameraContext& context, uint32_t& out) {
    // Overflow is checked first and replaces the level with 100, so no bank is read in that case.
    if (readUnsigned(context, Zo::Overflow_OverflowOccurred) == 1) {
        out = kOverflowFillLevel;
        return;
    }
    const int32_t camera = context.camera.index;
    context.design.readZo(context.design.cell(Zo::Buffer_0_DRAM_FillLevel, camera, 0), &out, portOf(context),
                          FG_VALUE_TYPE_UINT32, true);
    // Bank 0 is already in out, so the loop starts at 1 and keeps the maximum: levels 30, 55 and
    // 40 give 55.
    for (int32_t bank = 1; bank < context.variant.memoryBanks; ++bank) {
        const uint32_t level = readUnsigned(context, Zo::Buffer_0_DRAM_FillLevel, bank);
        if (level > out) out = level;
    }
}

uint32_t readExtendedCameraStatus(const CameraContext& context) {
    uint32_t fill = 0;
    readFillLevel(context, fill);
    // Read again on purpose: the flag is ORed in as the design reports it now.
    const uint32_t overflow = readUnsigned(context, Zo::Overflow_OverflowOccurred);
    // Fill 60 without overflow is class 2 and gives 129; fill 100 with the flag at 1 gives 225.
    return extendedCameraStatus(fill, overflow);
}

void getFillLevel(CameraContext& context, void* out, uint32_t, int32_t) {
    // Through a local: the caller's storage need not be aligned; what was read stays written.
    uint32_t level = 0;
    // Starting from the caller's bytes means that a failure before anything is read writes the
    // same value back.
    std::memcpy(&level, out, sizeof level);
    try {
        readFillLevel(context, level);
    } catch (int) {
        put(out, level);
        throw;
    }
    put(out, level);
}

void getExtendedCameraStatus(CameraContext& context, void* out, uint32_t, int32_t) {
    put(out, readExtendedCameraStatus(context));
}

// Bit 0 is set in every extended status, so a successful call answers 1; the reads still matter
// because a failing one throws instead.
void getCameraStatus(CameraContext& context, void* out, uint32_t, int32_t) {
    put(out, readExtendedCameraStatus(context) & 1u);
}

void getDmaStatus(CameraContext& context, void* out, uint32_t, int32_t) {
    // The runtime writes straight into out, and its own nonzero code is thrown unchanged, unlike
    // readChannel, which replaces it.
    if (const int32_t result = context.runtime.getParameterWithType(kDmaStatusId, out, portOf(context),
                                                                    FG_VALUE_TYPE_UINT32))
        throw result;
}

void getAlternativeBoardDetection(CameraContext& context, void* out, uint32_t, int32_t) {
    const uint32_t detected = readUnsigned(context, Zo::BoardStatus_AlternativeBoardDetection);
    // The answer inverts the design value: 0 gives 1 and 1 gives 0. Other values throw with 0
    // already written, whereas a failed read leaves out untouched.
    put(out, uint32_t{0});
    if (detected == 0) put(out, uint32_t{1});
    else if (detected != 1) throw kRuntimeMissing;
}

void getPixelDepth(CameraContext& context, void* out, uint32_t, int32_t) {
    put(out, static_cast<uint32_t>(context.variant.pixelDepth));
}

void getExceededPeriodLimits(CameraContext& context, void* out, uint32_t, int32_t) {
    put(out, exceededPeriodLimits(cachedMode(context), context.camera.index, triggerReader(context)));
}

// No trigger mode is consulted here. Camera 1 uses bit 5 of the status word; a bit position past
// 31 answers 0.
void getMissingFrameResponse(CameraContext& context, void* out, uint32_t, int32_t) {
    const uint32_t word = readTrigger(context, TriggerRead::QueueStatus);
    put(out, queueStatusBit(word, context.camera.index, QueueStatusBit::MissingFrameResponse) ? uint32_t{1} : 0u);
}

void getTriggerQueueFillLevel(CameraContext& context, void* out, uint32_t, int32_t) {
    put(out, readTriggerQueueFillLevel(context));
}

void getSoftwareTriggerBusy(CameraContext& context, void* out, uint32_t, int32_t) {
    put(out, readSoftwareTriggerBusy(context));
}

void getSoftwareTriggerQueueLevel(CameraContext& context, void* out, uint32_t, int32_t) {
    if (cachedMode(context) != kModeSoftware) {
        put(out, uint32_t{0});
        return;
    }
    // A level of 3 with 4 pulses per trigger gives 12.
    put(out, softwareTriggerQueueLevel(readTriggerQueueFillLevel(context), context.camera.cache.triggerMultiplyPulses));
}

// The returned view points into context.camera.text, which the other text getters overwrite, so it
// must be used or copied before the next one runs for this camera.
std::string_view appletIdText(CameraContext& context, uint32_t) {
    context.camera.text = readDesignTextCell(context, context.design.cell(Zo::AppletProperties_AppletUid, 0));
    return context.camera.text;
}

std::string_view buildTimeText(CameraContext& context, uint32_t) {
    context.camera.text = readDesignTextCell(context, context.design.cell(Zo::AppletProperties_BuildTime, 0));
    return context.camera.text;
}

std::string_view hapFileText(CameraContext& context, uint32_t) {
    context.camera.text = context.variant.name;
    context.camera.text += ".hap";
    return context.camera.text;
}

void getChannelCurrent(CameraContext& context, void* out, uint32_t, int32_t type) {
    getChannel<Channel::Current>(context, out, type);
}

void getChannelVoltage(CameraContext& context, void* out, uint32_t, int32_t type) {
    getChannel<Channel::Voltage>(context, out, type);
}

void getChannelState(CameraContext& context, void* out, uint32_t, int32_t type) {
    getChannel<Channel::State>(context, out, type);
}

}  // namespace veko::handlers::status
