// FG_PARAM_DESCR of the line-scan applet objects: texts, the 881-byte caller buffer,
// handed-out copies and refused ports.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <memory>
#include <string>

#include "parameters/SdkDescriptions.h"
#include "support/Deliverables.h"
#include "unit/applet/parameters/BuiltObject.h"

namespace veko {
namespace {

using testing::builtObject;

constexpr int32_t kLineScanDescr = 24114;
constexpr int32_t kLineScanHandedOut = FG_VALUE_TYPE_HANDED_OUT_STRING;
// 880 characters and the terminator; the assertion stops the build when the header's constant
// moves, as the guard band and the longest-text test below depend on it.
constexpr size_t kLineScanBuffer = VEKO_PARAM_DESCR_BUFFER_SIZE_LINE_SCAN;
static_assert(kLineScanBuffer == 881);

// A caller buffer of the documented size with a guard band behind it.
struct CallerBuffer {
    std::array<char, kLineScanBuffer + 16> bytes;
    explicit CallerBuffer(const std::string& name) {
        // The filler is not zero, so the name needs the terminator copied with it; a zero filler
        // would hide an overrun that writes a terminator at the end.
        bytes.fill('#');
        std::memcpy(bytes.data(), name.c_str(), name.size() + 1);
    }
    char* data() { return bytes.data(); }
    bool guardIntact() const {
        for (size_t i = kLineScanBuffer; i < bytes.size(); ++i)
            if (bytes[i] != '#') return false;
        return true;
    }
};

// One buffer carries the name in and the text out. A failed call comes back as text such as
// "<error -2070>", which cannot be mistaken for a description in a comparison.
std::string describeLineScan(FgZoWrapperImpl& object, const std::string& name, uint32_t port, int32_t* status = nullptr) {
    CallerBuffer buffer(name);
    const int32_t result = object.getParameterWithType(kLineScanDescr, buffer.data(), port, FG_VALUE_TYPE_STRING);
    EXPECT_TRUE(buffer.guardIntact()) << name;
    if (status) *status = result;
    return result == 0 ? std::string(buffer.data()) : "<error " + std::to_string(result) + ">";
}

// A handed-out copy; the caller frees it.
char* handOut(FgZoWrapperImpl& object, const char* name, uint32_t port) {
    // The cell holds the name on the way in and a char* on the way out, hence the alignment. 64
    // bytes take the longest name used here, 35 characters and a terminator.
    alignas(char*) char cell[64] = {};
    std::strcpy(cell, name);
    EXPECT_EQ(object.getParameterWithType(kLineScanDescr, cell, port, kLineScanHandedOut), 0);
    char* pointer = nullptr;
    std::memcpy(&pointer, cell, sizeof pointer);
    return pointer;
}

TEST(LineScanDescriptionAccess, TextsOnEveryPortOfTheDeliverable) {
    const std::string width =
        "Image width of the acquisition ROI. If VantagePoint is set to TopRight or BottomRight the With + XOffset must "
        "be smaller than the SensorWidth.";
    auto korvid = builtObject(*findVariant(VariantId::Korvid));
    for (uint32_t port = 0; port < 4; ++port) EXPECT_EQ(describeLineScan(*korvid, "FG_WIDTH", port), width) << port;
    EXPECT_EQ(describeLineScan(*korvid, "FG_APPLET_REVISION", 1), "Returns the applet revision.");
    EXPECT_EQ(describeLineScan(*korvid, "FG_SIGNAL_ANALYZER_CLEAR", 2), "Clear all measurement results. ");
    EXPECT_EQ(describeLineScan(*korvid, "FG_SIGNAL_ANALYZER_1_SOURCE", 0), describeLineScan(*korvid, "FG_SIGNAL_ANALYZER_0_SOURCE", 0));
    EXPECT_EQ(describeLineScan(*korvid, "FG_LUT_VALUE_RED", 3), "Field with red LUT Values.");

    // Every fixed name of every deliverable answers on every port with the same text.
    for (const VariantDescriptor& v : lineScanVariants()) {
        auto object = builtObject(v);
        for (int32_t index = 0; index < object->getNrOfParameter(); ++index) {
            const char* name = object->getParameterName(index);
            // The expected text comes from the description table itself, so this loop checks the
            // way through the object, while the literals above check the table's wording. The
            // result is dereferenced at once, so each fixed name needs an entry.
            const std::string expected(*parameters::descriptionText(name, v.sensor, v.colour));
            for (int32_t port = 0; port < v.cameraProcesses; ++port)
                EXPECT_EQ(describeLineScan(*object, name, static_cast<uint32_t>(port)), expected) << v.name << " " << name;
        }
    }
}

TEST(LineScanDescriptionAccess, DeltasOfTheGrayDeliverables) {
    // Sensor and colour do not settle the answer alone: Hennox and Tumbrik are both gray line-scan
    // deliverables, yet FG_LUT_ENABLE has a text on one and a hyphen on the other.
    const struct {
        VariantId id;
        const char* name;
        const char* text;
    } cases[] = {
        {VariantId::Hennox, "FG_LUT_VALUE", "Field with LUT Values."},
        {VariantId::Fuxley, "FG_LUT_VALUE", "Field with LUT Values."},
        {VariantId::Tumbrik, "FG_LUT_VALUE", "Field with LUT Values."},
        {VariantId::Hennox, "FG_LUT_VALUE_RED", "-"},
        {VariantId::Fuxley, "FG_SCALINGFACTOR_GREEN", "-"},
        {VariantId::Tumbrik, "FG_LUT_ENABLE", "-"},
        {VariantId::Hennox, "FG_LUT_ENABLE", "Switch the LUT and processing functionality on or off."},
        {VariantId::Korvid, "FG_LUT_VALUE", "-"},
        {VariantId::Eldmoor, "FG_SCALINGFACTOR_BLUE", "Blue gain of the Rgb white balancing."},
    };
    for (const auto& c : cases) {
        auto object = builtObject(*findVariant(c.id));
        EXPECT_EQ(describeLineScan(*object, c.name, 0), c.text) << object->variant().name << " " << c.name;
    }
}

TEST(LineScanDescriptionAccess, NamesWithoutEntryAnswerAHyphen) {
    auto object = builtObject(*findVariant(VariantId::Wendral));
    for (const char* name : {"fg_width", "FG_WIDTH ", "", "FG_PARAM_DESCR", "DRA_Ctrl", "DZOA_Device1_Process0_Width",
                             "FG_AREATRIGGERMODE", "FG_TRIGGERIN_POLARITY"}) {
        int32_t status = -1;
        // Set to an error first, so that the 0 read below shows that the successful call cleared
        // it.
        object->setLastError(-5);
        // A name without an entry is an answer and no failure: result 0, text "-". Matching is
        // exact, so a wrong case or a trailing blank counts as no entry.
        EXPECT_EQ(describeLineScan(*object, name, 1, &status), "-") << name;
        EXPECT_EQ(status, 0);
        EXPECT_EQ(object->getLastError(), 0);
    }
}

TEST(LineScanDescriptionAccess, LongestTextFillsTheDocumentedBufferExactly) {
    auto object = builtObject(*findVariant(VariantId::Tumbrik));
    CallerBuffer buffer("FG_SHAFTENCODER_COMPENSATION_ENABLE");
    ASSERT_EQ(object->getParameterWithType(kLineScanDescr, buffer.data(), 0, FG_VALUE_TYPE_STRING), 0);
    // 880 characters plus the terminator take up all 881 bytes; one more character would reach the
    // guard band.
    EXPECT_EQ(std::strlen(buffer.data()), kLineScanBuffer - 1);
    EXPECT_EQ(std::string(buffer.data()).substr(0, 25), "Enables or disables the s");
    EXPECT_TRUE(buffer.guardIntact());

    // A name that fills the buffer without a terminator is read no further than the buffer.
    auto exact = std::make_unique<char[]>(kLineScanBuffer);
    // The allocation has exactly the documented size and no terminator in it, so a search for the
    // end must stop at byte 881; with more room behind it an overread could go unnoticed.
    std::memset(exact.get(), 'A', kLineScanBuffer);
    ASSERT_EQ(object->getParameterWithType(kLineScanDescr, exact.get(), 0, FG_VALUE_TYPE_STRING), 0);
    EXPECT_STREQ(exact.get(), "-");
}

TEST(LineScanDescriptionAccess, EmptyTextsAndHandedOutCopies) {
    auto object = builtObject(*findVariant(VariantId::Hennox));
    CallerBuffer buffer("FG_NR_OF_CAMS");
    ASSERT_EQ(object->getParameterWithType(kLineScanDescr, buffer.data(), 2, FG_VALUE_TYPE_STRING), 0);
    // The name was overwritten with an empty text, so this entry exists and differs from a missing
    // one, which gives "-".
    EXPECT_EQ(buffer.data()[0], '\0');

    char* empty = handOut(*object, "FG_NR_OF_CAMS", 3);
    char* longest = handOut(*object, "FG_SHAFTENCODER_COMPENSATION_ENABLE", 0);
    ASSERT_NE(empty, nullptr);
    ASSERT_NE(longest, nullptr);
    EXPECT_STREQ(empty, "");
    EXPECT_EQ(std::strlen(longest), kLineScanBuffer - 1);
    EXPECT_EQ(object->handedOutStrings.size(), 2u);
    EXPECT_EQ(object->freeParameterStringWithType(kLineScanDescr, empty, 3, kLineScanHandedOut), 0);
    // The first call took the pointer off the object's list, so the second one no longer finds it
    // and is refused.
    EXPECT_EQ(object->freeParameterStringWithType(kLineScanDescr, empty, 3, kLineScanHandedOut), -2070);
    EXPECT_EQ(object->freeParameterStringWithType(kLineScanDescr, longest, 0, kLineScanHandedOut), 0);
    EXPECT_TRUE(object->handedOutStrings.empty());
}

TEST(LineScanDescriptionAccess, PortsWithoutCameraProcessAndWritesAreRefused) {
    // Korvid, Fuxley and Eldmoor are asked for the port right after their last one (4, 2 and 1),
    // Tumbrik for the largest unsigned value, which is -1 when read as signed.
    const std::pair<VariantId, uint32_t> refused[] = {
        {VariantId::Korvid, 4}, {VariantId::Fuxley, 2}, {VariantId::Eldmoor, 1}, {VariantId::Tumbrik, 0xFFFFFFFFu}};
    for (const auto& [id, port] : refused) {
        auto object = builtObject(*findVariant(id));
        SCOPED_TRACE(object->variant().name);
        CallerBuffer buffer("FG_WIDTH");
        EXPECT_EQ(object->getParameterWithType(kLineScanDescr, buffer.data(), port, FG_VALUE_TYPE_STRING), -2070);
        // A refused call must leave the cell alone, so the name is still there to be read.
        EXPECT_STREQ(buffer.data(), "FG_WIDTH");
        alignas(char*) char cell[16] = "FG_WIDTH";
        EXPECT_EQ(object->getParameterWithType(kLineScanDescr, cell, port, kLineScanHandedOut), -2070);
        EXPECT_STREQ(cell, "FG_WIDTH");
        EXPECT_EQ(object->getLastError(), -2070);
        EXPECT_TRUE(object->handedOutStrings.empty());

        // Port 0 exists, so the refusal comes from the writing itself and has a code of its own,
        // -12.
        EXPECT_EQ(object->setParameterWithType(kLineScanDescr, buffer.data(), 0, FG_VALUE_TYPE_STRING), -12);
        EXPECT_EQ(object->getLastError(), -12);
        EXPECT_EQ(describeLineScan(*object, "FG_WIDTH", 0).substr(0, 11), "Image width");
    }
}

}  // namespace
}  // namespace veko
