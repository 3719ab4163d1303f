// The descriptions an application gets through Fg_getParameterInfoXML: well-formed, and
// read by a GenICam consumer with every described SDK parameter of the port's tree.
#include <gtest/gtest.h>

#include <arv.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "support/AppletHost.h"
#include "support/Deliverables.h"
#include "support/EnvironmentGuard.h"
#include "unit/info/TreeWalk.h"
#include "variants/VariantDescriptor.h"

namespace veko::test {
namespace {

std::string description(const AppletExports& api, void* handle, int32_t port) {
    size_t length = 0;
    EXPECT_EQ(api.Fg_getParameterInfoXML(handle, port, nullptr, &length), 0);
    std::vector<char> buffer(length);
    EXPECT_EQ(api.Fg_getParameterInfoXML(handle, port, buffer.data(), &length), 0);
    return std::string(buffer.data());
}

// Whether xmllint finds every one of the files well-formed; one run for them all, as each run
// forks the test process.
bool xmllintAccepts(const std::vector<std::string>& paths) {
    std::string command = "xmllint --noout";
    for (const std::string& path : paths) command += " '" + path + "'";
    return std::system((command + " 2>&1").c_str()) == 0;
}

bool isWritten(const testing::WalkedNode& w, bool copied) {
    const ParameterInfoNode* n = w.node;
    const int32_t type = n->type;
    if (type != 1 && type != 3 && type != 5 && type != 6 && type != 11) return false;
    if (n->exported == 0 || std::string(w.parent->name) == "Direct Register Access") return false;
    return !copied || ((n->access & 3) != 0 && n->id > 0);
}

ArvGcAccessMode accessModeOf(int32_t access) {
    switch (access & 3) {
        case 3: return ARV_GC_ACCESS_MODE_RW;
        case 2: return ARV_GC_ACCESS_MODE_WO;
        default: return ARV_GC_ACCESS_MODE_RO;
    }
}

// Kind, limits, access and entries of one written node as the consumer reads them.
void expectConsumerSees(ArvGc* gc, const ParameterInfoNode* n) {
    SCOPED_TRACE(n->sdkName);
    ArvGcNode* node = arv_gc_get_node(gc, n->sdkName);
    ASSERT_NE(node, nullptr);
    GError* error = nullptr;
    switch (n->type) {
        case 1:
        case 11: {
            ASSERT_TRUE(ARV_IS_GC_INTEGER_NODE(node));
            const auto minimum = arv_gc_integer_get_min(ARV_GC_INTEGER(node), &error);
            const auto maximum = arv_gc_integer_get_max(ARV_GC_INTEGER(node), &error);
            if (n->type == 1) {
                EXPECT_EQ(minimum, static_cast<int64_t>(static_cast<uint32_t>(n->u.integer.minimum)));
                EXPECT_EQ(maximum, static_cast<int64_t>(static_cast<uint32_t>(n->u.integer.maximum)));
            } else {
                EXPECT_EQ(minimum, n->u.integer.minimum);
                EXPECT_EQ(maximum, n->u.integer.maximum);
            }
            if (n->u.integer.increment != 0) {
                EXPECT_EQ(arv_gc_integer_get_inc(ARV_GC_INTEGER(node), &error),
                          n->type == 1 ? static_cast<int64_t>(static_cast<uint32_t>(n->u.integer.increment))
                                       : n->u.integer.increment);
            }
            break;
        }
        case 6:
            ASSERT_TRUE(ARV_IS_GC_FLOAT_NODE(node));
            EXPECT_EQ(arv_gc_float_get_min(ARV_GC_FLOAT(node), &error), n->u.floating.minimum);
            EXPECT_EQ(arv_gc_float_get_max(ARV_GC_FLOAT(node), &error), n->u.floating.maximum);
            break;
        case 5: ASSERT_TRUE(ARV_IS_GC_STRING_REG_NODE(node)); break;
        case 3: {
            ASSERT_TRUE(ARV_IS_GC_ENUMERATION(node));
            std::map<int64_t, std::string> expected, seen;
            const auto& e = n->u.enumeration;
            for (int32_t i = 0; i < e.entryCount; ++i)
                if (e.entrySymbols[i] != nullptr) expected[e.entryValues[i]] = e.entrySymbols[i];
            for (const GSList* it = arv_gc_enumeration_get_entries(ARV_GC_ENUMERATION(node)); it; it = it->next) {
                auto* entry = ARV_GC_ENUM_ENTRY(it->data);
                seen[arv_gc_enum_entry_get_value(entry, &error)] = arv_gc_feature_node_get_name(ARV_GC_FEATURE_NODE(entry));
            }
            EXPECT_EQ(seen, expected);
            break;
        }
        default: FAIL();
    }
    EXPECT_EQ(error, nullptr) << (error != nullptr ? error->message : "");
    if (error != nullptr) g_clear_error(&error);
    EXPECT_EQ(arv_gc_feature_node_get_actual_access_mode(ARV_GC_FEATURE_NODE(node)), accessModeOf(n->access));
}

// Every feature a category lists resolves to a node of the document.
void expectCategoriesResolve(ArvGc* gc) {
    ArvGcNode* root = arv_gc_get_node(gc, "Root");
    ASSERT_NE(root, nullptr);
    ASSERT_TRUE(ARV_IS_GC_CATEGORY(root));
    for (const GSList* c = arv_gc_category_get_features(ARV_GC_CATEGORY(root)); c; c = c->next) {
        ArvGcNode* category = arv_gc_get_node(gc, static_cast<const char*>(c->data));
        ASSERT_NE(category, nullptr) << static_cast<const char*>(c->data);
        ASSERT_TRUE(ARV_IS_GC_CATEGORY(category));
        for (const GSList* f = arv_gc_category_get_features(ARV_GC_CATEGORY(category)); f; f = f->next)
            EXPECT_NE(arv_gc_get_node(gc, static_cast<const char*>(f->data)), nullptr)
                << static_cast<const char*>(f->data);
    }
}

// One port's document: read by the consumer with every written node of the port's tree as the
// tree describes it; saved to `path` for the well-formedness check.
void checkPortDocument(const std::string& document, const ParameterInfoNode* firstRoot, const std::string& path) {
    std::ofstream(path, std::ios::binary) << document;

    ArvGc* gc = arv_gc_new(nullptr, document.data(), document.size());
    ASSERT_NE(gc, nullptr);
    expectCategoriesResolve(gc);
    int written = 0;
    for (const ParameterInfoNode* root = firstRoot; root; root = root->next) {
        const bool copied = std::string(root->name) == "Direct ZO Access";
        std::vector<testing::WalkedNode> nodes;
        testing::walkSubtree(root, nullptr, nodes);
        for (const auto& w : nodes)
            if (w.parent != nullptr && isWritten(w, copied)) {
                expectConsumerSees(gc, w.node);
                ++written;
            }
    }
    EXPECT_GT(written, 100);
    g_object_unref(gc);
}

// Checks every port of a started plug-in, then runs `alsoCheck` on it; returns the number of ports.
int checkEveryPort(const char* name,
                   const std::function<void(const AppletExports&, void*)>& alsoCheck = nullptr) {
    SCOPED_TRACE(name);
    Runtime runtime;
    Plugin plugin(name);
    StartedApplet applet(plugin);
    EXPECT_TRUE(applet.started());
    if (!applet.started()) return 0;
    TempDir dir;
    const AppletExports& api = plugin.api;
    std::vector<std::string> documents;
    int32_t port = 0;
    for (; api.Fg_getParameterInfo(applet.handle(), port) != nullptr; ++port) {
        SCOPED_TRACE("port " + std::to_string(port));
        documents.push_back(dir.file("port" + std::to_string(port) + ".xml"));
        checkPortDocument(description(api, applet.handle(), port), api.Fg_getParameterInfo(applet.handle(), port),
                          documents.back());
    }
    EXPECT_GE(port, 1);
    EXPECT_TRUE(xmllintAccepts(documents)) << "every port's document well-formed";
    size_t length = 0;
    EXPECT_EQ(api.Fg_getParameterInfoXML(applet.handle(), port, nullptr, &length), -2075);
    EXPECT_EQ(api.Fg_getParameterInfoXML(applet.handle(), -1, nullptr, &length), -2075);
    if (alsoCheck) alsoCheck(api, applet.handle());
    return port;
}

class GenApiDescription : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // The simulated runtime keeps a process-wide singleton on purpose; keeping the library
        // mapped between the starts keeps that singleton reachable for the leak checker.
        dlopen((libDir() + "/libtornel5.so").c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    }
    void SetUp() override {
        if (std::system("command -v xmllint >/dev/null 2>&1") != 0) GTEST_SKIP() << "xmllint not installed";
    }
};

TEST_F(GenApiDescription, EveryPortOfEveryAreaScanDeliverable) {
    for (const char* name : kAreaScanDeliverables) EXPECT_EQ(checkEveryPort(name), findVariant(name)->cameraProcesses);
}

// Twelve ports: four, two and one per line-scan deliverable.
TEST_F(GenApiDescription, EveryPortOfEveryLineScanDeliverable) {
    for (const char* name : kLineScanDeliverables) EXPECT_EQ(checkEveryPort(name), findVariant(name)->cameraProcesses);
}

// With both direct-access switches on, the copied design parameters are described too;
// the register nodes are not.
TEST_F(GenApiDescription, WithDirectAccessNodes) {
    EnvironmentGuard registers("VEKO_ENABLE_DRA", "1");
    EnvironmentGuard designParameters("VEKO_ENABLE_DZOA", "on");
    for (const char* name : {"Tovika", "Jerrik", "Yarrowin", "Korvid", "Tumbrik"}) {
        // The same start serves both checks.
        checkEveryPort(name, [](const AppletExports& api, void* handle) {
            const std::string document = description(api, handle, 0);
            EXPECT_NE(document.find("DZOA_"), std::string::npos);
            EXPECT_EQ(document.find("DRA_"), std::string::npos);
            EXPECT_STREQ(api.Fg_getParameterInfo(handle, 0)->name, "Direct ZO Access");
        });
    }
}

}  // namespace
}  // namespace veko::test
