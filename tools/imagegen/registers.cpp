// The register map of a deliverable's design: board registers, a block per camera process
// and one for the trigger process. Some are wider than 32 bits, some read-only.
#include <string>

#include "Contributions.h"

namespace veko::imagegen {
namespace {

struct RegisterRow {
    const char* name;
    int32_t offset;
    int32_t width;
    bool writable;
};

constexpr RegisterRow kBoard[] = {
    {"Board_Scratch", 1, 32, true},
    {"Board_Identification", 2, 16, false},
    {"Board_Dna", 3, 57, false},
    {"Board_Uptime", 4, 64, false},
};

constexpr RegisterRow kCameraProcess[] = {
    {"Control", 0, 32, true},
    {"Status", 1, 32, false},
    {"FrameCounter", 2, 48, false},
    {"Timestamp", 3, 64, false},
    {"LinkMask", 4, 4, true},
    {"TestPattern", 5, 1, true},
};

constexpr RegisterRow kBayer[] = {{"BayerPhase", 6, 2, true}};

constexpr RegisterRow kTriggerProcess[] = {
    {"Control", 0, 32, true},
    {"PulseCounter", 1, 40, false},
    {"QueueFillLevel", 2, 16, false},
};

// Process k's block starts at 0x1000 * (k + 1).
template <size_t N>
void addBlock(vsim::DesignImage& image, const std::string& prefix, int32_t base, const RegisterRow (&rows)[N]) {
    for (const RegisterRow& row : rows) image.registers.push_back({prefix + row.name, base + row.offset, row.width, row.writable});
}

}  // namespace

void contributeRegisters(const VariantDescriptor& variant, vsim::DesignImage& image) {
    addBlock(image, "", 0, kBoard);
    for (int32_t process = 0; process < variant.cameraProcesses; ++process) {
        const std::string prefix = "Process" + std::to_string(process) + "_";
        addBlock(image, prefix, 0x1000 * (process + 1), kCameraProcess);
        if (variant.colour == Colour::Bayer) addBlock(image, prefix, 0x1000 * (process + 1), kBayer);
    }
    const int32_t trigger = variant.cameraProcesses;
    addBlock(image, "Process" + std::to_string(trigger) + "_Trigger_", 0x1000 * (trigger + 1), kTriggerProcess);
    // The top of the address space, so direct access reaches its last register.
    image.registers.push_back({"Board_LastRegister", vsim::kMaxRegisterAddress, 32, true});
}

}  // namespace veko::imagegen
