// FG_PARAM_DESCR through the applet object's get, set and string-release paths.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>

#include "lvsim.h"
#include "parameters/SdkParameters.h"
#include "support/Deliverables.h"
#include "unit/applet/parameters/BuiltObject.h"

namespace veko {
namespace {

using testing::builtObject;

constexpr int32_t kDescr = 24114;
constexpr int32_t kHandedOut = FG_VALUE_TYPE_HANDED_OUT_STRING;
// The longest description has 241 characters; with its terminator it needs 242 bytes.
constexpr size_t kBuffer = 242;

// The description of `name` on `port` read into a caller buffer; the status in *status.
std::string describe(FgZoWrapperImpl& object, const std::string& name, uint32_t port, int32_t* status = nullptr) {
    // One buffer serves both ways: the name goes in and the description overwrites it. The copy
    // takes the terminator along, and a name of 242 characters or more would be cut to the buffer
    // without one.
    std::array<char, kBuffer> buffer{};
    std::memcpy(buffer.data(), name.c_str(), std::min(name.size() + 1, kBuffer));
    const int32_t result = object.getParameterWithType(kDescr, buffer.data(), port, FG_VALUE_TYPE_STRING);
    if (status) *status = result;
    // A marker of its own keeps a failed read apart from "-", which is a successful answer for a
    // name without an entry.
    return result == 0 ? std::string(buffer.data()) : std::string("<error>");
}

TEST(Descriptions, QuotedTextsVerbatim) {
    // Compared character for character, so spelling, spacing and punctuation in these texts are
    // part of the expected result and must not be tidied.
    const std::pair<const char*, const char*> texts[] = {
        {"FG_TIMEOUT", "Internal framegrabber image timeout. This is independend of the runtime timeout value."},
        {"FG_HAP_FILE", "The name of the Hardware-Applet (HAP) file on which this Corvane is based."},
        {"FG_WIDTH",
         "Image width of the acquisition ROI. If VantagePoint is set to TopRight or BottomRight the With + XOffset "
         "must be smaller than the SensorWidth."},
        {"FG_YOFFSET",
         "Y-offset of the acquisition ROI.If VantagePoint is set to BottomLeft or BottomRight the Height + YOffset "
         "must be smaller than the SensorHeight."},
        {"FG_CUSTOM_BIT_SHIFT_RIGHT", "Define a custom right bit shift. Set FG_BITALIGNEMENT to custom."},
        {"FG_DEBUGREADY", "Debug-Interface, Internal Use ONLY."},
        {"FG_TRIGGER_PULSEFORMGEN3_DOWNSCALE_PHASE", "Select the pulse index for each downscale series."},
        {"FG_TRIGGEROUT_SELECT_FRONT_GPO_1", "Select the output source for this Front GPO."},
        {"FG_SCALINGFACTOR_RED", "Red gain of the Bayer white balancing."},
        {"FG_LUT_VALUE_RED", "Field with red LUT Values."},
        {"FG_TRANSFER_LEN", ""},
        {"FG_APC_STOP_TIMEOUT", ""},
    };
    auto object = builtObject(*findVariant(VariantId::Tovika));
    for (const auto& [name, text] : texts) EXPECT_EQ(describe(*object, name, 0), text) << name;
    // A name without an entry is answered with "-", without an error.
    for (const char* name : {"FG_PARAM_DESCR", "fg_timeout", "FG_TIMEOUT ", "", "DRA_Ctrl", "DZOA_x", "FG_LUT_VALUE"}) {
        // Starts at -1 so that the 0 has to come from the call. The names cover a change of case
        // and a trailing blank, since lookup is by exact match, and FG_LUT_VALUE, which Pashel
        // describes but Tovika does not.
        int32_t status = -1;
        EXPECT_EQ(describe(*object, name, 1, &status), "-") << name;
        EXPECT_EQ(status, 0);
        EXPECT_EQ(object->getLastError(), 0);
    }
}

// The same name can have a text on one variant and "-" on another, or differ in a single word: the
// red gain speaks of Bayer on Tovika and of Rgb on Melrun. A change to a shared text therefore has
// to be checked against each variant listed here.
TEST(Descriptions, DeltasOfTheColourAndLutVariants) {
    const char* kLutEnable = "Switch the LUT and processing functionality on or off.";
    const struct {
        VariantId id;
        const char* name;
        const char* text;
    } cases[] = {
        {VariantId::Pashel, "FG_LUT_VALUE", "Field with LUT Values."},
        {VariantId::Pashel, "FG_LUT_VALUE_RED", "-"},
        {VariantId::Yarrowin, "FG_SCALINGFACTOR_BLUE", "-"},
        {VariantId::Tovika, "FG_LUT_VALUE_RED", "Field with red LUT Values."},
        {VariantId::Melrun, "FG_SCALINGFACTOR_RED", "Red gain of the Rgb white balancing."},
        {VariantId::Ivotek, "FG_SCALINGFACTOR_GREEN", "Green gain of the Rgb white balancing."},
        {VariantId::Zumbrel, "FG_SCALINGFACTOR_BLUE", "Blue gain of the Bayer white balancing."},
        {VariantId::Zumbrel, "FG_LUT_ENABLE", "-"},
        {VariantId::Nobrath, "FG_LUT_ENABLE", "-"},
        {VariantId::Yarrowin, "FG_LUT_ENABLE", "-"},
        {VariantId::Jerrik, "FG_LUT_ENABLE", kLutEnable},
        {VariantId::Ostavin, "FG_LUT_ENABLE", kLutEnable},
    };
    for (const auto& c : cases) {
        auto object = builtObject(*findVariant(c.id));
        EXPECT_EQ(describe(*object, c.name, 0), c.text) << findVariant(c.id)->name << " " << c.name;
    }
}

TEST(Descriptions, EveryFixedNameOnEveryPortAndNoOtherPort) {
    const std::string timeout = "Internal framegrabber image timeout. This is independend of the runtime timeout value.";
    for (const VariantDescriptor& v : areaScanVariants()) {
        SCOPED_TRACE(v.name);
        auto object = builtObject(v);
        const auto fixed = parameters::fixedSdkParameters(v);
        // One map per camera process. Equal size together with the presence of each fixed name
        // means that, with distinct row names, a map holds the fixed parameters and nothing else.
        ASSERT_EQ(object->sdk.parameterDescriptions().size(), static_cast<size_t>(v.cameraProcesses));
        for (const auto& map : object->sdk.parameterDescriptions()) {
            EXPECT_EQ(map.size(), fixed.size());
            for (const auto& row : fixed) EXPECT_EQ(map.count(row.name), 1u) << row.name;
        }
        for (int32_t port = 0; port < v.cameraProcesses; ++port)
            EXPECT_EQ(describe(*object, "FG_TIMEOUT", static_cast<uint32_t>(port)), timeout);
        // The first port past the end, port 4, and the value that would be -1 as a signed number.
        // With four camera processes the first two are the same port; with fewer, port 4 lies
        // further out.
        for (uint32_t port : {static_cast<uint32_t>(v.cameraProcesses), 4u, 0xFFFFFFFFu}) {
            int32_t status = 0;
            // The returned text is ignored because only the status matters here; it starts at 0,
            // so -2070 must come from the call.
            describe(*object, "FG_TIMEOUT", port, &status);
            EXPECT_EQ(status, -2070) << port;
            EXPECT_EQ(object->getLastError(), -2070);
        }
    }
}

TEST(Descriptions, LongestTextFillsTheDocumentedBufferExactly) {
    auto object = builtObject(*findVariant(VariantId::Tovika));
    std::array<char, kBuffer + 8> buffer;
    // The filler makes stray writes visible. The text takes bytes 0 to 240, the terminator byte
    // 241, and byte 242 must still be '#', which shows that nothing is written past the 242 bytes
    // callers provide.
    buffer.fill('#');
    std::strcpy(buffer.data(), "FG_VANTAGEPOINT");
    ASSERT_EQ(object->getParameterWithType(kDescr, buffer.data(), 0, FG_VALUE_TYPE_STRING), 0);
    EXPECT_EQ(std::strlen(buffer.data()), 241u);
    EXPECT_EQ(buffer[241], '\0');
    EXPECT_EQ(buffer[kBuffer], '#');

    // A name that fills the buffer without a terminator is read no further than the buffer.
    auto exact = std::make_unique<char[]>(kBuffer);
    // The block is exactly 242 bytes on the heap, so a read beyond it leaves the allocation, where
    // a sanitizer can catch it. No entry has this name, hence the "-".
    std::memset(exact.get(), 'A', kBuffer);
    ASSERT_EQ(object->getParameterWithType(kDescr, exact.get(), 0, FG_VALUE_TYPE_STRING), 0);
    EXPECT_STREQ(exact.get(), "-");
}

TEST(Descriptions, HandedOutCopiesAreFreshAndReleasedOnce) {
    auto object = builtObject(*findVariant(VariantId::Zumbrel));
    // The cell carries the name in and a pointer out, stored over its first bytes. It is aligned
    // for a char* because the callee may store one there directly, and the pointer is read back
    // with memcpy so that the char array is not accessed as another type.
    auto handOut = [&](const char* name) {
        alignas(char*) char cell[64] = {};
        std::strcpy(cell, name);
        EXPECT_EQ(object->getParameterWithType(kDescr, cell, 1, kHandedOut), 0);
        char* pointer = nullptr;
        std::memcpy(&pointer, cell, sizeof pointer);
        return pointer;
    };
    char* first = handOut("FG_WIDTH");
    char* second = handOut("FG_WIDTH");
    char* missing = handOut("no such name");
    // Two reads of one name must give separate allocations with equal text, or releasing one would
    // invalidate the other. The "-" for an unknown name is a tracked copy too, which makes three
    // entries and obliges the caller to release it as well.
    ASSERT_NE(first, second);
    EXPECT_STREQ(first, second);
    EXPECT_STREQ(missing, "-");
    EXPECT_EQ(object->handedOutStrings.size(), 3u);

    // A value no call here returns, so it can only survive if the release leaves the last error
    // alone.
    object->setLastError(-5);
    EXPECT_EQ(object->freeParameterStringWithType(kDescr, first, 1, kHandedOut), 0);
    EXPECT_EQ(object->getLastError(), -5);  // a release of our own string leaves the last error
    // The first release removed the pointer from the table, so the second finds no entry and is
    // refused instead of freeing the memory twice.
    EXPECT_EQ(object->freeParameterStringWithType(kDescr, first, 1, kHandedOut), -2070);
    EXPECT_EQ(object->getLastError(), -2070);
    // Our own string goes back to us whatever id and port come with it, never to the runtime.
    EXPECT_EQ(object->freeParameterStringWithType(2500000, second, 7, kHandedOut), 0);
    EXPECT_EQ(object->freeParameterStringWithType(100, missing, 0, kHandedOut), 0);
    EXPECT_TRUE(object->handedOutStrings.empty());

    // A pointer we never handed out: unknown port first, then unknown id.
    char foreign[] = "not ours";
    EXPECT_EQ(object->freeParameterStringWithType(kDescr, foreign, 2, kHandedOut), -2070);
    EXPECT_EQ(object->freeParameterStringWithType(kDescr, foreign, 0, kHandedOut), -2070);
    EXPECT_EQ(object->getLastError(), -2070);
    // Strings still out when the object goes are released with it (the sanitizer build checks).
    handOut("FG_HEIGHT");
}

TEST(Descriptions, RefusedAsReadOnlyAndNullValues) {
    constexpr uint64_t kLoggerId = 4711;
    lvsim_mapLogger("veko.wrapper.Tovika", kLoggerId);
    lvsim_setThreshold(kLoggerId, 4);
    auto object = builtObject(*findVariant(VariantId::Tovika));
    // Drops whatever was logged while the object was built, so the search below sees only records
    // from the refused set.
    lvsim_clearRecords();

    char name[kBuffer] = "FG_TIMEOUT";
    EXPECT_EQ(object->setParameterWithType(kDescr, name, 3, FG_VALUE_TYPE_STRING), -12);
    EXPECT_EQ(object->getLastError(), -12);
    bool logged = false;
    // Other records may be present, so the loop looks for one that has the right logger, level and
    // message. The rfind from position 0 is a starts-with test for the thread prefix.
    for (size_t i = 0; i < lvsim_recordCount(); ++i) {
        char text[256];
        uint64_t id = 0;
        uint32_t level = 0;
        lvsim_record(i, &id, &level, text, sizeof text, nullptr, nullptr);
        const std::string line = text;
        if (id == kLoggerId && level == 4 &&
            line.find("|trying to set read-only SDK parameter 'FG_PARAM_DESCR' on process 3!") != std::string::npos &&
            line.rfind("thread-id=", 0) == 0)
            logged = true;
    }
    EXPECT_TRUE(logged);
    // The refused set must not have changed the description; nine characters are enough to tell it
    // from "-" and "<error>".
    EXPECT_EQ(describe(*object, "FG_TIMEOUT", 3).substr(0, 9), "Internal ");

    // A null value gives -2070 even for a set, so it is checked before the read-only refusal,
    // which would give -12.
    EXPECT_EQ(object->setParameterWithType(kDescr, nullptr, 0, FG_VALUE_TYPE_STRING), -2070);
    EXPECT_EQ(object->getParameterWithType(kDescr, nullptr, 0, FG_VALUE_TYPE_STRING), -2070);
    EXPECT_EQ(object->getLastError(), -2070);
    // The unknown port also wins over read-only: port 3 gave -12 above, port 4 gives -2070.
    EXPECT_EQ(object->setParameterWithType(kDescr, name, 4, FG_VALUE_TYPE_STRING), -2070);
}

TEST(ParameterAccess, ProcessCountUnknownIdsAndTheRuntimeBand) {
    for (const VariantDescriptor& v : areaScanVariants()) {
        auto object = builtObject(v);
        // Id 3070 reports the number of camera processes; -1 is no possible count, so a call that
        // wrote nothing would fail the comparison.
        int32_t processes = -1;
        EXPECT_EQ(object->getParameterWithType(3070, &processes, 0, FG_VALUE_TYPE_UINT32), 0);
        EXPECT_EQ(processes, v.cameraProcesses) << v.name;
    }
    auto object = builtObject(*findVariant(VariantId::Nobrath));
    uint32_t value = 0;
    // This id is unknown and lies below the runtime's band, so the object refuses it itself with
    // -2070.
    EXPECT_EQ(object->getParameterWithType(123456, &value, 0, FG_VALUE_TYPE_UINT32), -2070);
    EXPECT_EQ(object->setParameterWithType(123456, &value, 0, FG_VALUE_TYPE_UINT32), -2070);
    // Above 2000000 the runtime answers; without one bound that is -12, recorded.
    EXPECT_EQ(object->getParameterWithType(2000005, &value, 9, FG_VALUE_TYPE_UINT32), -12);
    // Port 9 does not exist on Nobrath, yet the code is -12 and not -2070: ids in this band are
    // passed on before the port is checked.
    EXPECT_EQ(object->getLastError(), -12);
    EXPECT_EQ(object->setParameterWithType(2000005, &value, 9, FG_VALUE_TYPE_UINT32), -12);
}

}  // namespace
}  // namespace veko
