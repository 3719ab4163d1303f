// The defaults pass at start: a fixed list of setters per camera process, in order, each with
// its parameter's start value and throwing off.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "handlers/ParameterRow.h"
#include "handlers/ParameterTable.h"

namespace veko::dispatch {

// One call of a family's list: the parameter, set to its cell's start value.
struct DefaultCall {
    parameters::SdkId id;
    uint32_t presence;  // parameters::presence bits of the deliverables whose list has the call here
};

// The area-scan deliverables' list, in order.
std::span<const DefaultCall> areaScanDefaults();
// The line-scan deliverables' list: the keys their loads read in both passes, in key order.
std::span<const DefaultCall> lineScanDefaults();

// The deliverable's calls of its family's list for one camera process, in order (the same for
// every process).
std::vector<DefaultCall> defaultCalls(const VariantDescriptor& variant, const handlers::ParameterTable& table,
                                      std::span<const DefaultCall> list);

// Runs the list on camera after camera. A call that fails, or that throws anything in spite
// of the throw flag, is dropped and the pass goes on.
void runDefaultsPass(const VariantDescriptor& variant, const handlers::ParameterTable& table,
                     std::span<const DefaultCall> calls, std::span<CameraProcess> cameras,
                     const handlers::ContextOf& contextOf);

}  // namespace veko::dispatch
