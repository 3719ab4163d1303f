// Design-side state of an applet object: the design-parameter id table with its
// accessors, and the design metadata read at start.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "design/DesignParameters.h"
#include "design/DesignRuntime.h"
#include "variants/VariantDescriptor.h"

namespace veko::design {

// One id per design parameter of the deliverable, in resolution order; 0 until resolved.
using DesignParameterIdTable = std::vector<int32_t>;

constexpr size_t kMetadataEntries = 16;
constexpr size_t kMetadataTextRoom = 128;  // 127 characters and the NUL

struct DebugModuleEntry {
    int32_t kind = 0;  // 0 "Inject", 1 "InjectMonitor"
    char name[kMetadataTextRoom] = {};
    char path[kMetadataTextRoom] = {};
};

struct DebugModules {
    int32_t count = 0;  // entries read completely
    std::array<DebugModuleEntry, kMetadataEntries> entries{};
};

struct OutputFormatInput {
    int32_t formatCode = 0;
    int32_t bits = 0;
    bool enabled = false;       // the input has a trash switch
    int32_t trashEnableId = 0;  // as the runtime answered; 0 when not enabled
};

struct OutputFormatInputs {
    int32_t count = 0;  // inputs read completely
    int32_t maxBits = 0;
    std::array<OutputFormatInput, kMetadataEntries> inputs{};
};

class DesignState {
public:
    DesignParameterIdTable zoParameterIds;
    std::vector<DebugModules> debugModules;              // per camera process
    std::vector<OutputFormatInputs> outputFormatInputs;  // per camera process

    // Fits the tables to the deliverable: its name list, every id 0, empty metadata.
    void prepare(const VariantDescriptor& variant);
    // The runtime the resolution and the accessors use (owned, or the caller's).
    void attach(std::unique_ptr<DesignRuntime> runtime);
    void attach(const DesignRuntime& runtime);

    const DesignParameterList& parameters() const { return *parameters_; }

    // Asks the runtime for every name's id, in list order, and keeps each answer; an
    // answer below 1 is offered to the log. Throws nothing of its own.
    void resolveIds();

    // The cell of a design parameter for camera c (index: generator, select, bank or
    // lookup table), -1 when the deliverable lacks it. Lookup tables: index = channel
    // (0 red, 1 green, 2 blue; 0 gray), and channel + 3 for the second table of six.
    int32_t cell(Zo kind, int32_t camera, int32_t index = 0) const { return parameters_->cell(kind, camera, index); }
    // The id kept in a cell (0 for a cell the deliverable lacks).
    int32_t id(int32_t cell) const;

    // The accessors: hand value, port and type unchanged to the runtime's typed set or
    // get with the cell's id. A null value, a cell the deliverable lacks, or a
    // direction the parameter does not have fail with -2070; a non-zero runtime result
    // fails with itself. With throwOnError a failure is thrown as an int, else dropped.
    void writeZo(int32_t cell, const void* value, uint32_t port, int32_t type, bool throwOnError) const;
    void readZo(int32_t cell, void* value, uint32_t port, int32_t type, bool throwOnError) const;

    const DesignRuntime* runtime() const { return runtime_; }

private:
    int32_t access(int32_t cell, ZoDirection direction, void* value, uint32_t port, int32_t type) const;

    const DesignParameterList* parameters_ = &noDesignParameters();
    std::unique_ptr<DesignRuntime> ownedRuntime_;
    const DesignRuntime* runtime_ = nullptr;
    // By cell: a command register, whose value 2 is a command's pulse.
    std::vector<bool> pulses_;
    static constexpr uint32_t kPulse = 2;
};

}  // namespace veko::design
