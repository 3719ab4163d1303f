/*
 * Ties the cells of a deliverable's name list to runtime ids and passes reads and writes on to the
 * attached runtime. prepare selects the list and sizes the tables, attach supplies the runtime,
 * and resolveIds needs both to fill zoParameterIds, which runs parallel to the list. After that,
 * readZo and writeZo go through access, which checks the request and picks the runtime call.
 */
#include "design/DesignState.h"

#include <string>

#include "veko/fg_types.h"

namespace veko::design {

// Resets the ids to 0, so resolveIds has to run again after each prepare.
void DesignState::prepare(const VariantDescriptor& variant) {
    parameters_ = &designParameters(variant.id);
    zoParameterIds.assign(parameters_->size(), 0);
    pulses_.assign(parameters_->size(), false);
    for (size_t cell = 0; cell < parameters_->size(); ++cell)
        pulses_[cell] = firesCommand(static_cast<Zo>(parameters_->kindIndex(cell)));
    const auto processes = static_cast<size_t>(variant.cameraProcesses > 0 ? variant.cameraProcesses : 0);
    debugModules.assign(processes, DebugModules{});
    outputFormatInputs.assign(processes, OutputFormatInputs{});
}

void DesignState::attach(std::unique_ptr<DesignRuntime> runtime) {
    ownedRuntime_ = std::move(runtime);
    runtime_ = ownedRuntime_.get();
}

// The runtime is borrowed here and must outlive its use; one owned from an earlier attach is
// destroyed.
void DesignState::attach(const DesignRuntime& runtime) {
    ownedRuntime_.reset();
    runtime_ = &runtime;
}

void DesignState::resolveIds() {
    const DesignParameterList& list = *parameters_;
    zoParameterIds.resize(list.size(), 0);
    for (size_t cell = 0; cell < list.size(); ++cell) {
        const std::string& name = list.name(cell);
        const int32_t id = runtime_ != nullptr ? runtime_->parameterIdByName(name.c_str()) : 0;
        zoParameterIds[cell] = id;
        // An id below 1 is stored all the same and the loop goes on, so one missing name doesn't
        // stop the rest.
        if (id < 1 && runtime_ != nullptr && runtime_->warningEnabled())
            runtime_->warn("cannot retrieve ZO id for ZO parameter: '" + name + "'");
    }
}

int32_t DesignState::id(int32_t cell) const {
    if (cell < 0 || static_cast<size_t>(cell) >= zoParameterIds.size()) return 0;
    return zoParameterIds[static_cast<size_t>(cell)];
}

int32_t DesignState::access(int32_t cell, ZoDirection direction, void* value, uint32_t port, int32_t type) const {
    if (value == nullptr) return FG_ERR_INVALID;
    // A cell without this accessor is a caller's mistake, not a runtime matter.
    if (cell < 0 || static_cast<size_t>(cell) >= parameters_->size() ||
        static_cast<size_t>(cell) >= zoParameterIds.size())
        return FG_ERR_INVALID;
    const auto has = static_cast<uint8_t>(parameters_->kind(static_cast<size_t>(cell)).direction);
    // Directions are bits: ReadWrite 3 & Read 2 is 2 and passes, while Write 1 & Read 2 is 0 and
    // is refused.
    if ((has & static_cast<uint8_t>(direction)) == 0) return FG_ERR_INVALID;
    if (runtime_ == nullptr) return FG_ERR_RUNTIME_FUNCTION_MISSING;
    const int32_t id = zoParameterIds[static_cast<size_t>(cell)];
    if (direction == ZoDirection::Read) return runtime_->getParameterWithType(id, value, port, type);
    // A command register written 2 fires its command and keeps its level.
    if (static_cast<size_t>(cell) < pulses_.size() && pulses_[static_cast<size_t>(cell)] &&
        (type == FG_VALUE_TYPE_UINT32 || type == FG_VALUE_TYPE_INT32) &&
        *static_cast<const uint32_t*>(value) == kPulse)
        return runtime_->pulseParameter(id, value, port, type);
    // Commands written with a value other than kPulse, or with another type, end here too.
    return runtime_->setParameterWithType(id, value, port, type);
}

void DesignState::writeZo(int32_t cell, const void* value, uint32_t port, int32_t type, bool throwOnError) const {
    // The runtime only reads a written value.
    const int32_t status = access(cell, ZoDirection::Write, const_cast<void*>(value), port, type);
    // Throws the bare int32_t status, so a handler has to catch that type.
    if (status != 0 && throwOnError) throw status;
}

void DesignState::readZo(int32_t cell, void* value, uint32_t port, int32_t type, bool throwOnError) const {
    const int32_t status = access(cell, ZoDirection::Read, value, port, type);
    if (status != 0 && throwOnError) throw status;
}

}  // namespace veko::design
