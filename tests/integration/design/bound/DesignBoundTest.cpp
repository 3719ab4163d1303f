// Applet objects bound to the simulated runtime over a chosen design image: the
// accessors and the metadata pass against what the runtime really answers.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>
#include <string>

#include "applet/FgZoWrapperImpl.h"
#include "integration/design/bound/BoundObject.h"
#include "ravena.h"
#include "support/AppletHost.h"

namespace veko::test::bound_tests {
namespace {

using design::Zo;

// Copies the matching journal entries oldest first, so an index into the result is the order in
// which the runtime was called.
std::vector<T5SimCall> calls(const Runtime& runtime, const char* function) {
    std::vector<T5SimCall> out;
    for (uint32_t i = 0; i < runtime.journalSize(); ++i)
        if (std::strcmp(runtime.entry(i).function, function) == 0) out.push_back(runtime.entry(i));
    return out;
}

TEST(DesignBound, GeneratedImageResolvesEveryNameAndAccessorsReachTheRuntime) {
    Runtime runtime;
    BoundObject bound(VariantId::Tovika, embeddedImage("Tovika"));
    const design::DesignState& design = bound.object->design;
    // Stops the test on an id below 1, since the accesses below need ids the runtime resolved.
    for (int32_t id : design.zoParameterIds) ASSERT_GE(id, 1);

    // Camera 2 and camera 0 write the shared output selection, each with its own port.
    runtime.clearJournal();
    const uint32_t value = 60;
    // Camera 2 goes first so that the port cannot be mistaken for a running index: the journal
    // must show port 2, then port 0.
    for (int32_t camera : {2, 0})
        design.writeZo(design.cell(Zo::Trigger_TriggerOutput_SelectOutput_Select_Select_Select_Value, camera, 0), &value,
                       static_cast<uint32_t>(camera), 2, true);
    const auto writes = calls(runtime, "Fg_setParameterWithType");
    ASSERT_EQ(writes.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        // Both cameras reach the same register of process 4; only the port tells the two writes
        // apart.
        EXPECT_STREQ(writes[i].name, "Device1_Process4_Trigger_TriggerOutput_SelectOutput_Select0_Select_Select_Value");
        EXPECT_EQ(writes[i].type, 2);
        EXPECT_EQ(writes[i].result, 0);
    }
    EXPECT_EQ(writes[0].port, 2);
    EXPECT_EQ(writes[1].port, 0);

    // Starts at 0, so the expected 8 can only have come from the read.
    uint32_t parallelism = 0;
    design.readZo(design.cell(Zo::Buffer_0_LinkPixelSpace_Parallelism, 3), &parallelism, 3, 2, true);
    EXPECT_EQ(parallelism, 8u);

    // White balance of a Bayer design takes doubles; a lookup table one element.
    const double gain = 1.25;
    // The last argument makes a refused write throw its code, so no exception here means that the
    // runtime took the double.
    EXPECT_NO_THROW(design.writeZo(design.cell(Zo::White_RedCoefficient, 1), &gain, 1, 5, true));
    // The record holds the value first and the index second: 16383 goes into element 4095.
    const ArrayElementRecord entry{0x3fff, 4095};
    EXPECT_NO_THROW(design.writeZo(design.cell(Zo::LookupTable_LUTcontent, 0, 3), &entry, 0, 0x1002, true));
}

TEST(DesignBound, RuntimeCodesAreThrownUnchanged) {
    Runtime runtime;
    // Must come before the object is bound, because binding resolves the ids: camera 0's pixel
    // format then gets the id 0, which the runtime answers with -2070.
    runtime.resolveName("Device1_Process0_Buffer_0_PixelFormat", 0);
    Library control(libDir() + "/libtornel5.so");
    // Opens the same library path as the bound object, so the code 17 set here meets that object's
    // writes to camera 1's pixel format.
    control.symbol<decltype(&t5sim_failParameter)>("t5sim_failParameter")("Device1_Process1_Buffer_0_PixelFormat", 17);
    BoundObject bound(VariantId::Tovika, embeddedImage("Tovika"));
    const design::DesignState& design = bound.object->design;
    const uint32_t bits = 8;
    struct Case {
        int32_t camera;
        int32_t expected;
    } cases[] = {{0, -2070}, {1, 17}};  // an unresolved id reaches the runtime; a positive code travels too
    for (const Case& c : cases) {
        try {
            // With true as the last argument the runtime's code leaves as a thrown int; reaching
            // the next line means that nothing was thrown.
            design.writeZo(design.cell(Zo::Buffer_0_PixelFormat, c.camera), &bits, static_cast<uint32_t>(c.camera), 2, true);
            ADD_FAILURE() << c.camera;
        } catch (int code) {
            EXPECT_EQ(code, c.expected);
        }
        // The same failing write with false: the code is dropped and the caller sees no exception.
        EXPECT_NO_THROW(design.writeZo(design.cell(Zo::Buffer_0_PixelFormat, c.camera), &bits,
                                       static_cast<uint32_t>(c.camera), 2, false));
    }
    // Neither way of failing leaves a trace in the object's own last error.
    EXPECT_EQ(bound.object->getLastError(), 0);
}

// The metadata pass of a Tovika object over a hand-written design, seeded as a test needs.
class MetadataOnTheRuntime : public ::testing::Test {
protected:
    // Binds, seeds, then runs the pass, in that order. The result refers into the object held by
    // the fixture, so another call to this method would leave it dangling.
    const design::DesignState& discover(const char* image,
                                        std::initializer_list<std::pair<const char*, const char*>> seeds = {}) {
        bound = std::make_unique<BoundObject>(VariantId::Tovika, imageFromFile(image));
        for (const auto& [name, text] : seeds) EXPECT_EQ(runtime.seedValue(name, text), 0) << name;
        // Drops the calls made by binding and seeding, so that the journal checks see the pass
        // alone.
        runtime.clearJournal();
        bound->object->readDesignMetadata();
        return bound->object->design;
    }
    // Whether the pass named a design parameter that begins so.
    bool named(const std::string& prefix) const {
        // Looks at calls of every function, reads and writes alike. The trigger writes carry
        // process 4 in their names, so they never count as a visit to processes 1 to 3.
        for (uint32_t i = 0; i < runtime.journalSize(); ++i)
            if (std::string(runtime.entry(i).name).rfind(prefix, 0) == 0) return true;
        return false;
    }
    double pixelFrequencyMaximum(int32_t port) const {
        // A port or parameter without a node throws from at() and fails the test, where operator[]
        // would add an empty entry.
        return bound->object->parameterInfoNodes.at(port).at(30106)->u.floating.maximum;
    }

    // Declared before the bound object and so destroyed after it, as that object's destructor
    // still calls the runtime's release function.
    Runtime runtime;
    std::unique_ptr<BoundObject> bound;
};

TEST_F(MetadataOnTheRuntime, HandWrittenDesignIsReadWhole) {
    const design::DesignState& design = discover("metadata_complete.vsim");
    const design::DebugModules& modules = design.debugModules[0];
    ASSERT_EQ(modules.count, 2);
    EXPECT_EQ(modules.entries[0].kind, 0);
    EXPECT_STREQ(modules.entries[0].name, "Inject Before Lut");
    EXPECT_STREQ(modules.entries[0].path, "Debug_InjectBeforeLut");
    EXPECT_EQ(modules.entries[1].kind, 1);
    EXPECT_STREQ(modules.entries[1].path, "Debug_MonitorAtOutput");

    const design::OutputFormatInputs& formats = design.outputFormatInputs[0];
    ASSERT_EQ(formats.count, 3);
    // Not simply the largest width in the list: input 2 has 16 bits.
    EXPECT_EQ(formats.maxBits, 14);
    EXPECT_EQ(formats.inputs[0].formatCode, 2);
    EXPECT_EQ(formats.inputs[1].formatCode, 7);
    EXPECT_EQ(formats.inputs[2].bits, 16);
    EXPECT_EQ(formats.inputs[0].trashEnableId, 16);  // ids as the image gives them
    EXPECT_EQ(formats.inputs[1].trashEnableId, 0);
    EXPECT_EQ(formats.inputs[2].trashEnableId, 17);
    for (size_t p = 1; p < 4; ++p) EXPECT_EQ(design.debugModules[p].count, 1);

    for (const T5SimCall& read : calls(runtime, "Fg_getParameterWithType")) {
        EXPECT_EQ(read.type, 6);
        // "Device1_Process" has 15 characters; one digit and an underscore make 17. A read on port
        // 2 must therefore begin with "Device1_Process2_".
        EXPECT_EQ(std::string(read.name).substr(0, 17), "Device1_Process" + std::to_string(read.port) + "_");
    }
    for (int32_t port = 0; port < 4; ++port) EXPECT_EQ(pixelFrequencyMaximum(port), 1280.0);
}

TEST_F(MetadataOnTheRuntime, AFailureInProcessOneKeepsProcessZeroAndReadsNoFurther) {
    const design::DesignState& design = discover("metadata_process1_without_name.vsim");
    EXPECT_EQ(design.debugModules[0].count, 2);
    EXPECT_EQ(design.outputFormatInputs[0].count, 3);
    EXPECT_EQ(design.debugModules[1].count, 0);
    // 1280 shows that the pass finished this port's limit; 4000 is what a port keeps when the pass
    // ends before that step.
    EXPECT_EQ(pixelFrequencyMaximum(0), 1280.0);
    EXPECT_EQ(pixelFrequencyMaximum(1), 4000.0);
    EXPECT_FALSE(named("Device1_Process2_"));
    EXPECT_FALSE(named("Device1_Process3_"));
}

// The design-parameter writes of the pass: name suffix after the camera's trigger path, port, value.
struct TriggerWrite {
    // The full parameter name as the journal has it, device and process included.
    std::string name;
    int32_t port;
    uint32_t value;
    bool operator==(const TriggerWrite&) const = default;
};

std::vector<TriggerWrite> triggerWrites(const Runtime& runtime) {
    std::vector<TriggerWrite> out;
    // Takes every typed write in the journal, so a write of the pass to anything but a trigger
    // would also break the comparisons.
    for (const T5SimCall& call : calls(runtime, "Fg_setParameterWithType")) {
        EXPECT_EQ(call.type, 2) << call.name;
        // Stays in place when the call carries no four-byte value, and matches neither the 0 nor
        // the 1 of a reset.
        uint32_t value = 0xffffffffu;
        if (call.value != nullptr && call.valueSize == sizeof value) std::memcpy(&value, call.value, sizeof value);
        out.push_back({call.name, call.port, value});
    }
    return out;
}

// The three writes of one reset in their required order: clear mode on, queue cleared, clear mode
// off again.
std::vector<TriggerWrite> resetOf(int32_t camera) {
    const std::string path = "Device1_Process4_Trigger_TriggerCam" + std::to_string(camera) + "_";
    return {{path + "PulseFormGenerators_Clear_Mode", camera, 1},
            {path + "Generators_ClearQueuePulse_Mode", camera, 1},
            {path + "PulseFormGenerators_Clear_Mode", camera, 0}};
}

TEST_F(MetadataOnTheRuntime, EveryCamerasTriggerIsResetOnItsOwnPort) {
    discover("metadata_complete.vsim");
    std::vector<TriggerWrite> expected;
    for (int32_t camera = 0; camera < 4; ++camera) {
        const auto writes = resetOf(camera);
        expected.insert(expected.end(), writes.begin(), writes.end());
    }
    // Compares order and number too: twelve writes, three for each camera, cameras ascending.
    EXPECT_EQ(triggerWrites(runtime), expected);
}

TEST_F(MetadataOnTheRuntime, AFailedTriggerWriteEndsThePassWithTheCameraHalfReset) {
    Library control(libDir() + "/libtornel5.so");
    // Set before discover(), which binds the object and runs the pass in one go.
    control.symbol<decltype(&t5sim_failParameter)>("t5sim_failParameter")(
        "Device1_Process4_Trigger_TriggerCam1_Generators_ClearQueuePulse_Mode", -6);
    const design::DesignState& design = discover("metadata_complete.vsim");
    auto expected = resetOf(0);
    expected.push_back(resetOf(1)[0]);
    auto failed = resetOf(1)[1];
    const auto writes = triggerWrites(runtime);
    // Camera 0's three writes, camera 1's first and the refused one, which the journal records as
    // well: 3 + 1 + 1 = 5.
    ASSERT_EQ(writes.size(), 5u);
    EXPECT_EQ(std::vector<TriggerWrite>(writes.begin(), writes.begin() + 4), expected);
    EXPECT_EQ(writes[4].name, failed.name);
    EXPECT_EQ(design.debugModules[1].count, 1);  // read before the reset
    EXPECT_EQ(design.debugModules[2].count, 0);
    EXPECT_EQ(pixelFrequencyMaximum(2), 4000.0);
    // The pass handles one process whole, reset included, before the next, so a failure at camera
    // 1 leaves process 2 untouched.
    EXPECT_FALSE(named("Device1_Process2_"));
    EXPECT_EQ(bound->object->getLastError(), 0);
}

TEST_F(MetadataOnTheRuntime, SeededTextsDecideWhatIsRead) {
    const design::DesignState& design = discover(
        "metadata_complete.vsim", {{"Device1_Process0_Debug_Entries", "0"}, {"Device1_Process2_Debug_Type0", "Inject "}});
    // An entry count of 0 is no failure: process 0 names no module, yet its output formats are
    // read and the pass moves on to process 1.
    EXPECT_EQ(design.debugModules[0].count, 0);
    EXPECT_EQ(design.outputFormatInputs[0].count, 3);
    EXPECT_EQ(design.debugModules[1].count, 1);
    EXPECT_EQ(design.debugModules[2].count, 0);  // the pass ended at the type text
    EXPECT_FALSE(named("Device1_Process0_Debug_Name0"));
    EXPECT_FALSE(named("Device1_Process3_"));
}

}  // namespace
}  // namespace veko::test::bound_tests
