// The lookup-table rows on a camera without a design: the refusals that come before any
// design write, and the restore after a write that fails.
#include <gtest/gtest.h>

#include "support/Families.h"
#include "handlers/lut/LutOperations.h"
#include "handlers/ParameterProcedure.h"
#include "handlers/ParameterTable.h"

namespace veko::handlers {
namespace {

using parameters::SdkId;

const ParameterRow& rowOf(SdkId id) {
    for (const ParameterRow& row : lookupTableRows())
        if (row.id == id) return row;
    throw std::runtime_error("no row");
}

class LookupTableRows : public ::testing::Test {
protected:
    int32_t set(SdkId id, const SetValue& value) {
        try {
            runSetter(context, rowOf(id), 0, value, true);
        } catch (int code) {
            return code;
        }
        return 0;
    }
    int32_t get(SdkId id, void* out, int32_t type) {
        try {
            runGetter(context, rowOf(id), 0, out, type);
        } catch (int code) {
            return code;
        }
        return 0;
    }
    static SetValue text(const char* t) { SetValue v; v.text = t; return v; }
    static SetValue record(const void* r, int32_t type) { SetValue v; v.record = r; v.type = type; return v; }
    static SetValue real(double d) { SetValue v; v.real = d; return v; }

    const VariantDescriptor& variant = *findVariant(VariantId::Tovika);
    design::DesignState design;  // no design: every write fails with -2070
    AppletContext runtime;
    BoardCells board{variant};
    CameraProcess camera{variant, 0};
    ParameterTable table{variant, test::topicsOf(variant)};
    CameraContext context{camera, variant, design, board, runtime, nullptr, table};
};

TEST_F(LookupTableRows, NullTextsAndRecordsAreRefusedBeforeAnythingChanges) {
    camera.cache.lutCustomFile = "kept.lut";
    EXPECT_EQ(set(SdkId::FG_LUT_CUSTOM_FILE, text(nullptr)), -6000);
    EXPECT_EQ(set(SdkId::FG_LUT_SAVE_FILE, text(nullptr)), -6000);
    EXPECT_EQ(camera.cache.lutCustomFile, "kept.lut");
    for (int32_t type : {FG_VALUE_TYPE_ARRAY_BLOCK, FG_VALUE_TYPE_ARRAY_ELEMENT, FG_VALUE_TYPE_UINT32})
        EXPECT_EQ(set(SdkId::FG_LUT_VALUE_RED, record(nullptr, type)), -6000) << type;
    ArrayElementRecord element{0, 0};
    EXPECT_EQ(get(SdkId::FG_LUT_VALUE_RED, nullptr, FG_VALUE_TYPE_ARRAY_ELEMENT), -2070);
    EXPECT_EQ(get(SdkId::FG_LUT_VALUE_RED, &element, FG_VALUE_TYPE_ARRAY_ELEMENT), 0);
}

TEST_F(LookupTableRows, AFailedWriteLeavesTheShadowAsItWas) {
    camera.cache.lutValueGreen[5] = 9;
    const ArrayElementRecord element{3, 5};
    EXPECT_EQ(set(SdkId::FG_LUT_VALUE_GREEN, record(&element, FG_VALUE_TYPE_ARRAY_ELEMENT)), -2070);
    EXPECT_EQ(camera.cache.lutValueGreen[5], 9u);
    uint32_t values[] = {1, 2};
    const ArrayBlockRecord block{FG_VALUE_TYPE_UINT32, 4, 2, 0, values};
    EXPECT_EQ(set(SdkId::FG_LUT_VALUE_GREEN, record(&block, FG_VALUE_TYPE_ARRAY_BLOCK)), -2070);
    EXPECT_EQ(camera.cache.lutValueGreen[4], 0u);
    EXPECT_EQ(camera.cache.lutValueGreen[5], 9u);
}

TEST_F(LookupTableRows, UnderTheCustomTypeProcessingValuesAreStoredWithoutAWrite) {
    camera.cache.lutType = 0;
    EXPECT_EQ(set(SdkId::FG_PROCESSING_GAIN, real(4096.0)), 0);
    EXPECT_EQ(camera.cache.processingGain, 4096.0);
    // Beyond the table's size, even where the row's own range would take it.
    EXPECT_EQ(set(SdkId::FG_PROCESSING_GAIN, real(4097.0)), -6000);
    EXPECT_EQ(camera.cache.processingGain, 4096.0);
    EXPECT_EQ(set(SdkId::FG_PROCESSING_GAMMA, real(0.0)), 0);
    // Under the processing type a failed first write leaves every table as it was: the
    // shadow holds what the design holds.
    camera.cache.lutType = 3;
    camera.cache.lutValueRed[0] = 11;
    camera.cache.lutValueBlue[0] = 12;
    EXPECT_EQ(set(SdkId::FG_PROCESSING_OFFSET, real(0.5)), -2070);
    EXPECT_EQ(camera.cache.processingOffset, 0.0);
    EXPECT_EQ(camera.cache.lutValueRed[0], 11u);
    EXPECT_EQ(camera.cache.lutValueBlue[0], 12u);
    // An empty custom file name under the custom type loads nothing.
    camera.cache.lutType = 0;
    EXPECT_EQ(set(SdkId::FG_LUT_CUSTOM_FILE, text("")), 0);
}

}  // namespace
}  // namespace veko::handlers
