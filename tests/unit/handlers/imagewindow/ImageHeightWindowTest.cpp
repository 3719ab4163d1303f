// The frame window of a line-scan camera as the geometry setters will call it: with an offset
// and a height the exports cannot give yet, every mode's writes in order, on the camera's port;
// a mode outside the five, which the mode's own setter refuses first, writes nothing.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "support/Families.h"
#include "design/DesignRuntime.h"
#include "handlers/ParameterTable.h"
#include "handlers/line/trigger/ImageTrigger.h"

namespace veko::handlers {
namespace {

// Keeps every set as "<name>=<value>@<port>".
class RecordingRuntime final : public design::DesignRuntime {
public:
    mutable std::vector<std::string> sets;

    // Hands out ids as 1-based positions in names_, so the first name asked for gets 1. A name
    // asked for twice gets two ids, and both lead back to the same text.
    int32_t parameterIdByName(const char* name) const override {
        names_.push_back(name);
        return static_cast<int32_t>(names_.size());
    }
    int32_t setParameterWithType(int32_t id, const void* value, uint32_t port, int32_t type) const override {
        // Undoes the 1-based numbering; at() throws for id 0 or an id never handed out, so a write
        // through an unresolved id can't be recorded.
        const std::string& name = names_.at(static_cast<size_t>(id - 1));
        uint32_t word = 0;
        // Only 32-bit unsigned values are decoded; a set of another type is still recorded, but
        // with the value 0.
        if (type == FG_VALUE_TYPE_UINT32) std::memcpy(&word, value, sizeof word);
        sets.push_back(name + "=" + std::to_string(word) + "@" + std::to_string(port));
        return 0;
    }
    int32_t getParameterWithType(int32_t, void*, uint32_t, int32_t) const override { return 0; }
    bool warningEnabled() const override { return false; }
    void warn(std::string_view) const override {}

private:
    mutable std::vector<std::string> names_;
};

class ImageHeightWindow : public ::testing::Test {
protected:
    void SetUp() override {
        variant = findVariant(VariantId::Korvid);
        design.prepare(*variant);
        // The recorder has to be attached before the ids are resolved, since the names it records
        // come from those lookups.
        design.attach(fake);
        design.resolveIds();
        camera = std::make_unique<CameraProcess>(*variant, 2);
        // Differs from the height of 200 the tests pass, so a length of 1000 can only have come
        // from this cell.
        camera->cache.imgTriggerAsyncHeight = 1000;
        board = std::make_unique<BoardCells>(*variant);
        table = std::make_unique<ParameterTable>(*variant, test::topicsOf(*variant));
    }
    // The thrown code, 0 when nothing was thrown.
    int32_t apply(int32_t yOffset, int32_t height, int32_t mode) {
        CameraContext context{*camera, *variant, design, *board, runtime, nullptr, *table};
        try {
            line::applyImageHeightWindow(context, yOffset, height, mode);
        } catch (int code) {
            return code;
        }
        return 0;
    }
    // The four writes expected for offset 16 and height 200, in order: the offset goes to 0 before
    // the length is written and to 16 after it. Only the length varies by mode.
    static std::vector<std::string> window(uint32_t length) {
        return {"Device1_Process2_Trigger_Trigger_YOffset=0@2",
                "Device1_Process2_Trigger_Trigger_YLength=" + std::to_string(length) + "@2",
                "Device1_Process2_Trigger_Trigger_YOffset=16@2", "Device1_Process2_ImageHeight_ImageHeight=200@2"};
    }

    const VariantDescriptor* variant = nullptr;
    RecordingRuntime fake;
    design::DesignState design;
    AppletContext runtime;
    // Held by pointer because their constructors need the variant, which is known only once SetUp
    // runs.
    std::unique_ptr<CameraProcess> camera;
    std::unique_ptr<BoardCells> board;
    std::unique_ptr<ParameterTable> table;
};

TEST_F(ImageHeightWindow, EveryModeFramesByItsOwnLength) {
    // Modes 0, 2 and 5 use the height itself, 8 the cached asynchronous height, and 6 the fixed
    // 0x7FFFFF (8388607).
    const std::pair<int32_t, uint32_t> modes[] = {{0, 200}, {2, 200}, {5, 200}, {8, 1000}, {6, 0x7FFFFF}};
    for (const auto& [mode, length] : modes) {
        // Without this the second mode would be compared against eight writes instead of four.
        fake.sets.clear();
        EXPECT_EQ(apply(16, 200, mode), 0) << mode;
        EXPECT_EQ(fake.sets, window(length)) << mode;
    }
}

TEST_F(ImageHeightWindow, AModeOutsideTheFiveWritesNothing) {
    for (int32_t mode : {1, 3, 4, 7, 9, -1}) {
        EXPECT_EQ(apply(16, 200, mode), -6000) << mode;
        EXPECT_TRUE(fake.sets.empty()) << mode;
    }
}

}  // namespace
}  // namespace veko::handlers
