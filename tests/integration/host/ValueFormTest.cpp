// The value form a caller learns from a parameter's information node is the width a read
// writes: no getter writes past the form its node promises (a caller sizes its buffer by it).
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "support/AppletHost.h"
#include "support/Deliverables.h"
#include "veko/fg_loader.h"

namespace veko::test::valueform_tests {
namespace {

[[maybe_unused]] void* const kRuntimePinned = dlopen((libDir() + "/libtornel5.so").c_str(), RTLD_NOW | RTLD_LOCAL);

constexpr unsigned char kUntouched = 0xA5;

// The bytes a read may write, and the type to read with; 0 for the arrays, read through records.
struct Form {
    size_t width;
    int32_t type;
};

Form formOf(const ParameterInfoNode* node) {
    if (node == nullptr) return {8, FG_VALUE_TYPE_INT64};  // the runtime's numbers
    switch (node->type) {
        case PARAMETER_INFO_INT:
        case PARAMETER_INFO_ENUM:
        case PARAMETER_INFO_SIGNED_INT: return {4, FG_VALUE_TYPE_INT32};
        case PARAMETER_INFO_DOUBLE: return {8, FG_VALUE_TYPE_DOUBLE};
        case PARAMETER_INFO_UINT64:
        case PARAMETER_INFO_TRIPLE64: return {8, FG_VALUE_TYPE_UINT64};
        case PARAMETER_INFO_STRING: return {sizeof(char*), FG_VALUE_TYPE_HANDED_OUT_STRING};
        default: return {0, 0};
    }
}

class ValueForms : public testing::TestWithParam<const char*> {};

TEST_P(ValueForms, ReadsWriteNoMoreThanTheNodeSays) {
    Plugin plugin(GetParam());
    StartedApplet applet(plugin);
    ASSERT_TRUE(applet.started());
    const AppletExports& api = plugin.api;
    const int32_t ports = api.Info(0x1200, 0, 0, nullptr, nullptr);
    const int32_t count = api.Fg_getNrOfParameter(applet.handle());
    size_t read = 0;
    for (int32_t port = 0; port < ports; ++port) {
        for (int32_t i = 0; i < count; ++i) {
            const int32_t id = api.Fg_getParameterId(applet.handle(), i);
            const ParameterInfoNode* node = veko_findParameterInfo(api.Fg_getParameterInfo(applet.handle(), port), id);
            if (node != nullptr && (node->access & 1) == 0) continue;
            const Form form = formOf(node);
            if (form.width == 0) continue;
            alignas(8) unsigned char cell[32];
            std::memset(cell, kUntouched, sizeof cell);
            // 64-bit reads are zeroed by the export first; a narrower answer leaves zeros above it.
            if (api.Fg_getParameterWithType(applet.handle(), id, cell, port, form.type) != 0) continue;
            ++read;
            for (size_t b = form.width; b < sizeof cell; ++b)
                ASSERT_EQ(cell[b], kUntouched) << GetParam() << " port " << port << ": "
                                               << api.Fg_getParameterName(applet.handle(), i) << " wrote byte " << b;
            if (form.type == FG_VALUE_TYPE_HANDED_OUT_STRING) {
                char* text = nullptr;
                std::memcpy(&text, cell, sizeof text);
                ASSERT_NE(text, nullptr);
                api.Fg_freeParameterStringWithType(applet.handle(), id, text, port, FG_VALUE_TYPE_HANDED_OUT_STRING);
            }
        }
    }
    // Line scan answers only its runtime numbers so far; area scan nearly everything.
    EXPECT_GT(read, 0u);
}

INSTANTIATE_TEST_SUITE_P(All, ValueForms, testing::ValuesIn(kAllDeliverables),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
}  // namespace veko::test::valueform_tests
