// One camera process of an opened applet: its cache, the values last applied to the
// design apart from the cache, and its information-tree nodes resolved once after start.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "handlers/SdkParameterCache.h"
#include "handlers/lut/GammaTable.h"
#include "veko/fg_types.h"

namespace veko {

// What the handlers last gave the design outside the cache, per camera process.
struct AppliedValues {
    explicit AppliedValues(const VariantDescriptor& variant) : bayerPhase(variant.colour == Colour::Bayer ? 2 : 0) {
        startSimulator(variant);
    }

    // The simulator as a camera starts, at construction and again after the start's design
    // metadata: no gaps, 1024 x 1024, the record's pixel-rate ceiling (the frame rate in
    // effect is its cache cell).
    void startSimulator(const VariantDescriptor& variant) {
        simulatorWidth = 1024;
        simulatorLineGap = 0;
        simulatorHeight = 1024;
        simulatorFrameGap = 0;
        simulatorPixelRate = variant.simulator.maxPixelRate;
    }

    uint32_t simulatorWidth = 0;
    uint32_t simulatorLineGap = 0;
    uint32_t simulatorHeight = 0;
    uint32_t simulatorFrameGap = 0;
    double simulatorPixelRate = 0.0;  // the simulator's pixel-rate ceiling, pixels per second
    int32_t bayerPhase;  // Bayer deliverables; 0 elsewhere
    // What the area trigger unit was last given, for the setters that act on the value they
    // replace (the mode switch goes from the old pair to the new one); the start's trigger
    // reset puts them back to these start values.
    uint32_t areaTriggerMode = 1;  // ATM_GENERATOR
    uint32_t triggerState = 2;     // TS_SYNC_STOP
    uint32_t multiplyPulses = 1;
};

// One output of the line trigger module: the signal it carries and its polarity.
struct OutputSetting {
    uint32_t source = 0;
    uint32_t polarity = 0;
    bool operator==(const OutputSetting&) const = default;
};

// The applet-wide cells a row can read by index (Get::BoardCell).
enum class BoardArray : uint8_t { OutputSelection, LineOutputSource, LineOutputPolarity };

// Cells of the whole board, shared by every camera process.
struct BoardCells {
    explicit BoardCells(const VariantDescriptor& variant) : triggerOutSelect(variant.outputSelections) {
        if (variant.sensor != Sensor::Line) return;
        for (uint32_t output = 0; output < lineoutput::Count; ++output)
            lineOutputs[output] = {startOutputSource(variant, output), 1};
    }
    // Area scan: the source codes last written for GPO 0 to 7 and front GPO 0 and 1.
    std::array<uint32_t, 10> triggerOutSelect;
    // Line scan: the shared output settings, by lineoutput index, as last set through any
    // port; their getters answer from here. All zero in an area-scan deliverable.
    std::array<OutputSetting, lineoutput::Count> lineOutputs{};

    // Member `index` of an array; null past its end.
    const uint32_t* cell(BoardArray array, size_t index) const {
        switch (array) {
            case BoardArray::OutputSelection:
                return index < triggerOutSelect.size() ? &triggerOutSelect[index] : nullptr;
            case BoardArray::LineOutputSource:
                return index < lineOutputs.size() ? &lineOutputs[index].source : nullptr;
            case BoardArray::LineOutputPolarity:
                return index < lineOutputs.size() ? &lineOutputs[index].polarity : nullptr;
        }
        return nullptr;
    }
};

// A published field of a tree node that setters change.
enum class NodeField : uint8_t { Access, IntMinimum, IntMaximum, DoubleMaximum };

// A field change made before the camera's nodes exist: the build of the trees hands it over.
struct NodeEdit {
    int32_t sdkId;
    NodeField field;
    bool atLeastMinimum;  // an integer maximum that publishes the minimum where it falls below
    int32_t integer;      // access and integer limits
    double real;          // double limits
};

struct CameraProcess {
    CameraProcess(const VariantDescriptor& variant, int32_t camera)
        : index(camera), cache(variant, camera), applied(variant) {
        nodeEdits.reserve(kNodeEditRoom);
    }

    // More fields than the setters of any deliverable change, so that a set before the trees
    // are built does not allocate.
    static constexpr size_t kNodeEditRoom = 128;

    int32_t index;
    SdkParameterCache cache;
    AppliedValues applied;
    // Tree node of each entry of the parameter table on this camera's port; null where the
    // port describes no such parameter. Empty until the trees are built, on their first use.
    std::vector<ParameterInfoNode*> nodes;
    // Field changes made while `nodes` is empty, the latest per parameter and field.
    std::vector<NodeEdit> nodeEdits;
    // Builds the trees of every port (the applet object's); a read of a node field before
    // they exist calls it. Empty where nothing builds them.
    std::function<void()> buildNodes;
    // While set, every node field written keeps its value before the write here, and the
    // lookup tables theirs before their first change (the processing curve's powers only save
    // work: any of them fills the same tables), with the journal tags of the steps that changed
    // them: the design's tables, which the runtime journal does not keep, are written from them.
    std::vector<NodeEdit>* nodeUndo = nullptr;
    struct TablesKept {
        std::vector<uint32_t> tables;  // every channel, one after another
        std::vector<uint16_t> tags;
        bool kept = false;
    };
    TablesKept* lutUndo = nullptr;
    // A text a getter computed, kept until the dispatcher has copied it (calls are serialised).
    std::string text;
    // The powers of the processing curve last computed, for a gain change to scale.
    handlers::lut::GammaCurve gammaCurve;
};

}  // namespace veko
