// The defaults pass at start: a fixed list of setters per camera process, in order, with
// the deliverable's default values and throwing off.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "handlers/ParameterRow.h"
#include "handlers/ParameterTable.h"

namespace veko::dispatch {

// Where a default comes from besides a literal.
enum class DefaultSource : uint8_t { Literal, PixelFormat, Format, OutputSelection, EmptyText };

struct DefaultCall {
    parameters::SdkId id;
    DefaultSource source;
    double value;           // Literal: the value (integers exactly)
    uint32_t colours;       // parameters::presence bits of the deliverables whose list has the call here
};

// The area-scan deliverables' list, in order; a call a deliverable lacks is left out.
std::span<const DefaultCall> areaScanDefaults();

// The deliverable's calls of its family's list for one camera process, in order (the same for
// every process).
std::vector<DefaultCall> defaultCalls(const VariantDescriptor& variant, const handlers::ParameterTable& table,
                                      std::span<const DefaultCall> list);

// Runs the list on camera after camera. A call that fails, or that throws anything in spite
// of the throw flag, is dropped and the pass goes on.
void runDefaultsPass(const VariantDescriptor& variant, const handlers::ParameterTable& table,
                     std::span<const DefaultCall> calls, std::span<CameraProcess> cameras,
                     const std::function<handlers::CameraContext(CameraProcess&)>& contextOf);

}  // namespace veko::dispatch
