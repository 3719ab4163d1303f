// The deliverables the build produces, by plug-in name, for tests that go over every one.
#pragma once

#include <array>

namespace veko::test {

inline constexpr std::array<const char*, 9> kAreaScanDeliverables = {
    "Tovika", "Melrun", "Pashel", "Zumbrel", "Ostavin", "Jerrik", "Nobrath", "Ivotek", "Yarrowin"};

// Area scan first; the line-scan deliverables join once they are built.
inline constexpr auto kAllDeliverables = kAreaScanDeliverables;

}  // namespace veko::test
