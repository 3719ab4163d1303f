// The line-scan deliverables' parameter tables against the lists of their set dispatch: every
// id with a setter, every read-only id, and nothing else.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

#include "support/Families.h"
#include "handlers/ParameterTable.h"
#include "variants/VariantDescriptor.h"

namespace veko {
namespace {

// Korvid's ids with a setter (111), the three lookup-table colours split by block type.
constexpr int32_t kSettable[] = {
    8102, 8112, 8115, 8900, 24040, 24050, 110063,                          // line trigger
    9100, 9110, 9120, 110065, 200370, 200371,                              // shaft encoder
    96, 8300, 8420, 8600, 8700, 10030, 24060,                              // exsync and flash
    8104, 8106, 8113, 8116, 8118, 110064, 110067,                          // image trigger
    8800, 8801,                                                            // software trigger
    200338, 200354, 200384, 200385, 200386, 200387, 200388, 200389, 200390, 200391, 200392, 200393,
    200410, 200411, 200412, 200413, 200414, 200415, 200416, 200417, 200418, 200419,  // sources and outputs
    14020, 200420, 200421, 200430, 200431, 200438, 200440, 200441, 200442, 200443,  // analyzers, events, digital out
    100, 200, 300, 400, 200220, 200221, 200368, 300112,                    // geometry and pixel format
    700, 13030, 25111, 200352, 200396,                                     // output format, image path
    300005, 300009, 300010, 300011,                                        // lookup tables
    600, 4010, 12030, 13000, 13010, 25110, 30099, 30102, 30105, 30106, 110017, 110021, 200322, 200325, 200326,
    200327, 200328, 200329, 200355, 200356, 200369, 300000, 300002, 300003, 300004, 900000, 900001, 900002,
    900003, 900004, 900010, 900011, 900013,                                // shared with area scan
};

// Read-only in every line-scan deliverable (55).
constexpr int32_t kReadOnly[] = {
    601, 2000, 2050, 3050, 3060, 3070, 3080, 3090, 4000, 5210, 14010, 24010, 24011, 24020, 24030, 24092, 24108,
    24114, 30100, 30101, 110066, 110086, 110087, 200341, 200342, 200343, 200349, 200350, 200351, 200353, 200372,
    200373, 200374, 200375, 200376, 200377, 200378, 200381, 200422, 200423, 200424, 200425, 200432, 200433, 200434,
    200435, 200439, 300006, 300007, 300008, 900006, 900007, 900008, 900009, 900012,
};

constexpr int32_t kColourOnly[] = {13000, 13010, 13030, 300009, 300010, 300011};
constexpr int32_t kGrayTable = 300001;
constexpr int32_t kLutEnable = 12030;

struct Expected {
    VariantId id;
    size_t settable;
};
constexpr Expected kExpected[] = {
    {VariantId::Korvid, 111}, {VariantId::Hennox, 106}, {VariantId::Wendral, 111},
    {VariantId::Fuxley, 106}, {VariantId::Eldmoor, 111}, {VariantId::Tumbrik, 105},
};

TEST(LineDispatchTable, HoldsExactlyTheListedIds) {
    static_assert(std::size(kSettable) == 111);
    static_assert(std::size(kReadOnly) == 55);
    for (const Expected& expected : kExpected) {
        const VariantDescriptor& variant = *findVariant(expected.id);
        SCOPED_TRACE(variant.name);
        std::set<int32_t> settable(std::begin(kSettable), std::end(kSettable));
        if (variant.colour == Colour::Gray) {
            for (int32_t id : kColourOnly) settable.erase(id);
            settable.insert(kGrayTable);
        }
        if (!variant.lut.hasEnable) settable.erase(kLutEnable);
        const handlers::ParameterTable table(variant, test::topicsOf(variant));
        std::set<int32_t> foundSettable;
        std::set<int32_t> foundReadOnly;
        for (const handlers::TableEntry& entry : table.entries())
            (entry.row->settable ? foundSettable : foundReadOnly).insert(entry.id);
        EXPECT_EQ(foundSettable, settable);
        EXPECT_EQ(foundReadOnly, std::set<int32_t>(std::begin(kReadOnly), std::end(kReadOnly)));
        EXPECT_EQ(settable.size(), expected.settable);
        EXPECT_EQ(table.entries().size(), expected.settable + 55);
    }
}

}  // namespace
}  // namespace veko
