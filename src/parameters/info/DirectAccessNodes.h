// The nodes that close every port's tree: the design's registers ("Direct Register
// Access", DRA_ names) and design parameters copied from the runtime's own tree
// ("Direct ZO Access", DZOA_ names).
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "parameters/info/ParameterTree.h"

namespace veko::parameters {

// The design's register map as the hardware-applet runtime answers for it.
class RegisterMap {
public:
    virtual ~RegisterMap() = default;
    virtual int32_t count() const = 0;                      // registers are numbered 1..count
    virtual const char* name(uint32_t number) const = 0;    // null past the last register
    virtual int32_t address(const char* name) const = 0;
    virtual int32_t width(int32_t address) const = 0;       // bits
    virtual bool writable(int32_t address) const = 0;
};

// The register map of an opened design image, through ravena.
class DesignImageRegisterMap final : public RegisterMap {
public:
    explicit DesignImageRegisterMap(void* image) : image_(image) {}
    int32_t count() const override;
    const char* name(uint32_t number) const override;
    int32_t address(const char* name) const override;
    int32_t width(int32_t address) const override;
    bool writable(int32_t address) const override;

private:
    void* image_;
};

// 2^width - 1: 0 for a width of 0 or less, all ones from 64 bits on.
uint64_t registerMaximum(int32_t width);

// "Direct Register Access" of a port: one node per register, in register order; registers
// without a name or outside the register band (addresses 1..1000000) get none, as in the
// SDK tables.
void addDirectRegisterNodes(ParameterInfoRegistry& registry, const RegisterMap& registers, int32_t port,
                            ParameterInfoIndex& index);

// "Direct ZO Access" of a port: for every DZOA_ name (key order) the runtime's node of that
// design parameter, copied below mirrors of its runtime categories.
void addDirectZoNodes(ParameterInfoRegistry& registry, const std::map<std::string, int32_t>& directZoParameterIds,
                      const ParameterInfoNode* runtimeRoot, int32_t port, ParameterInfoIndex& index);

}  // namespace veko::parameters
