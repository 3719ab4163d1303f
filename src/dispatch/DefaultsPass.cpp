/*
 * Builds the lists of start-up defaults and runs them through the parameter setters, camera after
 * camera. The area-scan list is read from its own .def table, while the line-scan list is derived
 * at compile time from the configuration key rows. defaultCalls narrows a family's list to the
 * entries a deliverable has and can set. runDefaultsPass needs such a narrowed list together with
 * the same table, since it looks its entries up without a test for a missing id.
 */
#include "dispatch/DefaultsPass.h"

#include <array>

#include "dispatch/ConfigurationFile.h"
#include "handlers/ParameterProcedure.h"

namespace veko::dispatch {
namespace {

using parameters::SdkId;
namespace presence = parameters::presence;

constexpr DefaultCall kAreaScan[] = {
#define VEKO_DEFAULT(Name, Presence) {SdkId::Name, presence::Presence},
#include "dispatch/AreaScanDefaults.def"
};

// A std::array needs its size as a constant, so the rows are counted before they are copied. The
// condition has to stay the same as in kLineScan below: a narrower one there would leave zeroed
// calls at the end of the array, a wider one would run past it.
constexpr size_t kLineScanCount = [] {
    size_t count = 0;
    for (const ConfigurationKeyRow& key : kLineScanKeyRows)
        if (key.passes == keypass::Both) ++count;
    return count;
}();

constexpr std::array<DefaultCall, kLineScanCount> kLineScan = [] {
    std::array<DefaultCall, kLineScanCount> calls{};
    size_t next = 0;
    // Only rows with all three bits count: Both is 1|2|4 = 7, so a First row (3) or a Second row
    // (5) gets no default call.
    for (const ConfigurationKeyRow& key : kLineScanKeyRows)
        if (key.passes == keypass::Both) calls[next++] = {key.id, key.presence};
    return calls;
}();

// The parameter's start value in its row's form.
handlers::SetValue startValueOf(const handlers::TableEntry& entry, const VariantDescriptor& variant,
                                int32_t process) {
    static const char kEmpty[] = "";
    handlers::SetValue value;
    const double start = startValue(entry.row->cell, variant, process, entry.index);
    // The step through int64_t lets a start value above the int32_t range keep its bit pattern:
    // 4294967295.0 becomes -1 here, where a direct conversion from double would be undefined.
    value.integer = static_cast<int32_t>(static_cast<int64_t>(start));
    value.real = start;
    value.wide = static_cast<uint64_t>(start);
    value.text = kEmpty;
    return value;
}

}  // namespace

std::span<const DefaultCall> areaScanDefaults() { return kAreaScan; }
std::span<const DefaultCall> lineScanDefaults() { return kLineScan; }

std::vector<DefaultCall> defaultCalls(const VariantDescriptor& variant, const handlers::ParameterTable& table,
                                      std::span<const DefaultCall> list) {
    std::vector<DefaultCall> calls;
    for (const DefaultCall& call : list) {
        if (!parameters::isPresentIn({nullptr, static_cast<int32_t>(call.id), call.presence}, variant)) continue;
        const int32_t entry = table.find(static_cast<int32_t>(call.id));
        if (entry < 0 || !table.entry(entry).row->settable) continue;
        calls.push_back(call);
    }
    return calls;
}

void runDefaultsPass(const VariantDescriptor& variant, const handlers::ParameterTable& table,
                     std::span<const DefaultCall> calls, std::span<CameraProcess> cameras,
                     const handlers::ContextOf& contextOf) {
    for (CameraProcess& camera : cameras) {
        handlers::CameraContext context = contextOf(camera);
        for (const DefaultCall& call : calls) {
            // The try stands inside the inner loop, so a failure costs one call and the next
            // parameter of the same camera is still set.
            try {
                const handlers::TableEntry& entry = table.entry(table.find(static_cast<int32_t>(call.id)));
                handlers::runSetter(context, *entry.row, entry.index, startValueOf(entry, variant, camera.index),
                                    false);
            } catch (...) {
                // The start never fails on a default.
            }
        }
    }
}

}  // namespace veko::dispatch
