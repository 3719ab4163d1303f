// The deliverables the build produces, by plug-in name, for tests that go over every one.
#pragma once

#include <array>
#include <ostream>
#include <span>

#include "variants/VariantDescriptor.h"

namespace veko::test {

inline constexpr std::array<const char*, 9> kAreaScanDeliverables = {
    "Tovika", "Melrun", "Pashel", "Zumbrel", "Ostavin", "Jerrik", "Nobrath", "Ivotek", "Yarrowin"};

inline constexpr std::array<const char*, 6> kLineScanDeliverables = {"Korvid",  "Hennox",  "Wendral",
                                                                     "Fuxley", "Eldmoor", "Tumbrik"};

// Area scan first, then line scan: the deliverables' id order.
inline constexpr std::array<const char*, 15> kAllDeliverables = [] {
    std::array<const char*, 15> all{};
    for (size_t i = 0; i < kAreaScanDeliverables.size(); ++i) all[i] = kAreaScanDeliverables[i];
    for (size_t i = 0; i < kLineScanDeliverables.size(); ++i) all[9 + i] = kLineScanDeliverables[i];
    return all;
}();

// A deliverable with its count of camera processes as test output shows it: "Eldmoor (1 process)".
inline void printWithProcesses(const char* name, int processes, std::ostream* os) {
    *os << name << " (" << processes << (processes == 1 ? " process)" : " processes)");
}

}  // namespace veko::test

namespace veko {

// The records of the nine area-scan and the six line-scan deliverables, in id order.
inline std::span<const VariantDescriptor> areaScanVariants() {
    return allVariants().first(test::kAreaScanDeliverables.size());
}
inline std::span<const VariantDescriptor> lineScanVariants() {
    return allVariants().subspan(test::kAreaScanDeliverables.size());
}

}  // namespace veko
