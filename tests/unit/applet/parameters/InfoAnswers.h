// Info requests as the tests ask them, over small stand-in blocks for the design image and
// the icon, and the answers every deliverable gives alike whatever its sensor family.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>

#include "parameters/AppletInfo.h"
#include "variants/VariantDescriptor.h"

namespace veko::testing {

inline constexpr unsigned char kImageBytes[] = {1, 2, 3, 4, 5};
inline constexpr unsigned char kIconBytes[] = {9, 8, 7};
inline const parameters::EmbeddedBlocks kBlocks{{kImageBytes, sizeof kImageBytes}, {kIconBytes, sizeof kIconBytes}};

struct Answer {
    int32_t result = 0;
    size_t number = 0xDEADBEEF;  // untouched unless written
    const void* text = reinterpret_cast<const void*>(0x1);
};

inline Answer ask(const VariantDescriptor& v, int32_t request, uint32_t index = 0, uint32_t subIndex = 0) {
    Answer a;
    a.result = parameters::answerInfo(v, kBlocks, request, index, subIndex, &a.number, &a.text);
    return a;
}

// A text answer: result 0 and the number cell untouched; a null text reads as empty.
inline std::string textOf(const VariantDescriptor& v, int32_t request) {
    const Answer a = ask(v, request);
    EXPECT_EQ(a.result, 0);
    EXPECT_EQ(a.number, 0xDEADBEEFu);
    return a.text != nullptr ? static_cast<const char*>(a.text) : "";
}

// What a deliverable answers alike in both sensor families, from its record and the blocks.
struct PlainAnswers {
    int32_t rgb;              // 0x350
    int32_t processes;        // 0x700, 0x750, 0x760, 0x1200
    int32_t triggerUnit;      // 0xB00: 1 where the area trigger unit is
    const char* sensorText;   // 0x1010
    const char* classText;    // 0x1020
    const char* version;      // 0x1060
    const char* stamp;        // 0x1070
};

inline void expectPlainAnswers(const VariantDescriptor& v, const PlainAnswers& e) {
    const std::pair<int32_t, int32_t> constants[] = {{0x410, 0}, {0x415, 1}, {0x800, 0x20001}, {0x870, 0},
                                                     {0x880, 0x757}, {0x890, 0}, {0xA00, 0}, {0xB00, e.triggerUnit},
                                                     {0xC00, 0}, {0xD00, 0}};
    EXPECT_EQ(ask(v, 0x350).result, e.rgb);
    for (const auto& [request, result] : constants) {
        const Answer a = ask(v, request);
        EXPECT_EQ(a.result, result) << std::hex << request;
        EXPECT_EQ(a.number, 0xDEADBEEFu);
        EXPECT_EQ(a.text, reinterpret_cast<const void*>(0x1));
    }
    for (int32_t request : {0x700, 0x750, 0x760, 0x1200}) EXPECT_EQ(ask(v, request).result, e.processes);
    EXPECT_EQ(textOf(v, 0x1010), e.sensorText);
    EXPECT_EQ(textOf(v, 0x1020), e.classText);
    EXPECT_EQ(textOf(v, 0x1050), v.name);
    EXPECT_EQ(textOf(v, 0x1060), e.version);
    EXPECT_EQ(textOf(v, 0x1070), e.stamp);

    // The blocks are handed out whole, whatever the index and sub-index.
    for (const auto& [index, subIndex] : {std::pair{0u, 0u}, std::pair{3u, 9u}}) {
        const Answer image = ask(v, 0x412, index, subIndex), icon = ask(v, 0x411, index, subIndex);
        EXPECT_EQ(image.result, 0);
        EXPECT_EQ(image.number, sizeof kImageBytes);
        EXPECT_EQ(image.text, kImageBytes);
        EXPECT_EQ(icon.result, 0);
        EXPECT_EQ(icon.number, sizeof kIconBytes);
        EXPECT_EQ(icon.text, kIconBytes);
    }
    // 0x900 writes a 32-bit zero and nothing beyond it.
    uint64_t cell = ~uint64_t{0};
    EXPECT_EQ(parameters::answerInfo(v, kBlocks, 0x900, 0, 0, &cell, nullptr), 0);
    EXPECT_EQ(cell, 0xFFFFFFFF00000000u);
}

}  // namespace veko::testing
