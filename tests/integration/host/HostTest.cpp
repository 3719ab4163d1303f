// The nine area-scan plug-ins as an application uses them: start, walk the parameters and
// their descriptions, the events, every port's GenApi document, a configuration file written
// and read back, the Info requests, and the release.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "parameters/SdkEventTable.h"
#include "support/AppletHost.h"
#include "support/Deliverables.h"

namespace veko::test {
namespace {

// The runtime stays loaded for the whole program, as in a host process.
[[maybe_unused]] void* const kRuntimePinned = dlopen((libDir() + "/libtornel5.so").c_str(), RTLD_NOW | RTLD_LOCAL);

constexpr int32_t kParamDescr = 24114;
constexpr size_t kDescriptionBuffer = 242;
void* const kBoard = reinterpret_cast<void*>(0xB0A4D);

struct Deliverable {
    const char* name;
    int32_t processes;
};

void PrintTo(const Deliverable& d, std::ostream* os) { printWithProcesses(d.name, d.processes, os); }

constexpr Deliverable kAreaScan[] = {{"Tovika", 4}, {"Melrun", 4},  {"Pashel", 4},  {"Zumbrel", 2}, {"Ostavin", 2},
                                     {"Jerrik", 2}, {"Nobrath", 1}, {"Ivotek", 1}, {"Yarrowin", 1}};

// A started plug-in with its exports.
class Host {
public:
    explicit Host(const Deliverable& d) : plugin_(d.name), applet_(plugin_, 0, kBoard) {}
    const AppletExports& api() const { return plugin_.api; }
    void* handle() { return applet_.handle(); }
    bool started() const { return applet_.started() && applet_.status == 0; }
    int32_t lastError() { return api().Fg_getLastErrorNumber(handle()); }

    // FG_PARAM_DESCR of a name on a port: by value in a 242-byte buffer and handed out with
    // type 22 (then released); both must agree.
    std::string description(const std::string& name, int32_t port) {
        char buffer[kDescriptionBuffer] = {};
        std::strncpy(buffer, name.c_str(), sizeof buffer - 1);
        EXPECT_EQ(api().Fg_getParameterWithType(handle(), kParamDescr, buffer, port, FG_VALUE_TYPE_STRING), 0) << name;
        EXPECT_EQ(lastError(), 0);
        const std::string byValue(buffer, strnlen(buffer, sizeof buffer));
        EXPECT_LT(byValue.size(), sizeof buffer);

        char request[kDescriptionBuffer] = {};
        std::strncpy(request, name.c_str(), sizeof request - 1);
        EXPECT_EQ(api().Fg_getParameterWithType(handle(), kParamDescr, request, port, FG_VALUE_TYPE_HANDED_OUT_STRING),
                  0);
        char* handedOut = nullptr;
        std::memcpy(&handedOut, request, sizeof handedOut);
        if (handedOut == nullptr) {
            ADD_FAILURE() << "no text handed out for " << name;
            return byValue;
        }
        EXPECT_EQ(byValue, handedOut) << name;
        EXPECT_EQ(api().Fg_freeParameterStringWithType(handle(), kParamDescr, handedOut, port,
                                                       FG_VALUE_TYPE_HANDED_OUT_STRING),
                  0);
        return byValue;
    }

    std::string document(int32_t port, int32_t* status) {
        size_t length = 0;
        *status = api().Fg_getParameterInfoXML(handle(), port, nullptr, &length);
        if (*status != 0) return {};
        std::vector<char> buffer(length);
        size_t tooShort = length - 1;
        EXPECT_EQ(api().Fg_getParameterInfoXML(handle(), port, buffer.data(), &tooShort), FG_ERR_BUFFER_TOO_SMALL);
        size_t exact = length;
        EXPECT_EQ(api().Fg_getParameterInfoXML(handle(), port, buffer.data(), &exact), 0);
        EXPECT_EQ(exact, length);
        EXPECT_EQ(std::strlen(buffer.data()) + 1, length);
        return buffer.data();
    }

private:
    Plugin plugin_;
    StartedApplet applet_;
};

class EveryDeliverable : public testing::TestWithParam<Deliverable> {};

// Every parameter by index: a name, an id, the id found again by the name, and a description
// on every port that reads the same by value and handed out.
TEST_P(EveryDeliverable, ParametersByIndexWithTheirDescriptions) {
    Host host(GetParam());
    ASSERT_TRUE(host.started());
    const int32_t count = host.api().Fg_getNrOfParameter(host.handle());
    ASSERT_GT(count, 100);
    std::set<std::string> names;
    std::set<int32_t> ids;
    size_t described = 0;
    for (int32_t i = 0; i < count; ++i) {
        const char* name = host.api().Fg_getParameterName(host.handle(), i);
        ASSERT_NE(name, nullptr) << i;
        EXPECT_EQ(host.lastError(), 0);
        const int32_t id = host.api().Fg_getParameterId(host.handle(), i);
        EXPECT_GT(id, 0) << name;
        EXPECT_EQ(host.api().Fg_getParameterIdByName(host.handle(), name), id) << name;
        EXPECT_TRUE(names.insert(name).second) << "listed twice: " << name;
        EXPECT_TRUE(ids.insert(id).second) << "id listed twice: " << id;
        const std::string text = host.description(name, 0);
        if (text != "-" && !text.empty()) ++described;
        for (int32_t port = 1; port < GetParam().processes; ++port) EXPECT_EQ(host.description(name, port), text);
    }
    EXPECT_GT(described, names.size() / 2);
    EXPECT_EQ(host.description("FG_NO_SUCH_PARAMETER", 0), "-");

    EXPECT_EQ(host.api().Fg_getParameterName(host.handle(), count), nullptr);
    EXPECT_EQ(host.lastError(), FG_ERR_INVALID);
    EXPECT_EQ(host.api().Fg_getParameterId(host.handle(), -1), FG_ERR_INVALID);
    EXPECT_EQ(host.api().Fg_getParameterIdByName(host.handle(), "FG_NO_SUCH_PARAMETER"), FG_ERR_INVALID);
    char buffer[kDescriptionBuffer] = "FG_WIDTH";
    EXPECT_EQ(host.api().Fg_getParameterWithType(host.handle(), kParamDescr, buffer, GetParam().processes, 6),
              FG_ERR_INVALID);
    EXPECT_EQ(host.lastError(), FG_ERR_INVALID);
}

// Each SDK event name of every camera and each event the design lists: one bit, and the bit
// names an event whose mask is that bit again.
TEST_P(EveryDeliverable, EventNamesToMasksAndBack) {
    Host host(GetParam());
    ASSERT_TRUE(host.started());
    for (const parameters::SdkEventRow& row : parameters::sdkEventRows(GetParam().processes)) {
        const uint64_t mask = host.api().Fg_getEventMask(host.handle(), row.sdkName.c_str());
        ASSERT_NE(mask, 0u) << row.sdkName;
        EXPECT_EQ(mask & (mask - 1), 0u) << row.sdkName;
        EXPECT_EQ(host.lastError(), 0);
        const char* name = host.api().Fg_getEventName(host.handle(), mask);
        ASSERT_NE(name, nullptr) << row.sdkName;
        EXPECT_EQ(host.api().Fg_getEventMask(host.handle(), name), mask) << name;
    }
    size_t named = 0;
    for (int bit = 0; bit < 64; ++bit) {
        const uint64_t mask = uint64_t{1} << bit;
        const char* name = host.api().Fg_getEventName(host.handle(), mask);
        if (name == nullptr) continue;
        ++named;
        EXPECT_EQ(host.api().Fg_getEventMask(host.handle(), name), mask) << name;
    }
    EXPECT_GT(named, 0u);
    EXPECT_EQ(host.api().Fg_getEventMask(host.handle(), "FG_NO_SUCH_EVENT"), 0u);
    EXPECT_EQ(host.lastError(), FG_ERR_INVALID);
    EXPECT_EQ(host.api().Fg_getEventMask(host.handle(), nullptr), 0u);
    EXPECT_EQ(host.api().Fg_getEventName(host.handle(), 0), nullptr);
    EXPECT_EQ(host.api().Fg_getEventName(host.handle(), 3), nullptr);
}

// Every camera port has a document the size query announces; the next port has none.
TEST_P(EveryDeliverable, EveryPortDescribedInXml) {
    Host host(GetParam());
    ASSERT_TRUE(host.started());
    std::string first;
    for (int32_t port = 0; port < GetParam().processes; ++port) {
        int32_t status = 1;
        const std::string xml = host.document(port, &status);
        ASSERT_EQ(status, 0) << "port " << port;
        EXPECT_EQ(xml.rfind("<?xml", 0), 0u);
        EXPECT_NE(xml.find("</RegisterDescription>"), std::string::npos);
        if (port == 0) first = xml;
        else EXPECT_EQ(xml.size() > first.size() / 2, true);
    }
    int32_t status = 0;
    host.document(GetParam().processes, &status);
    EXPECT_EQ(status, FG_ERR_INVALID_SELECTION);
    EXPECT_EQ(host.lastError(), FG_ERR_INVALID_SELECTION);
    EXPECT_EQ(host.api().Fg_getParameterInfoXML(host.handle(), 0, nullptr, nullptr), FG_ERR_INVALID);
}

// A file the applet writes it reads back; another deliverable refuses it; files it cannot
// write or read are failures, never success.
TEST_P(EveryDeliverable, ConfigurationWrittenAndReadBack) {
    TempDir dir;
    Host host(GetParam());
    ASSERT_TRUE(host.started());
    const std::string file = dir.file("camera.qvh");
    ASSERT_EQ(host.api().Fg_saveConfig(host.handle(), file.c_str()), 0);
    std::ifstream in(file);
    std::string head;
    std::getline(in, head);
    EXPECT_EQ(head, "[Kamerasektion]");
    EXPECT_EQ(host.api().Fg_loadConfig(host.handle(), file.c_str()), 0);
    EXPECT_EQ(host.lastError(), 0);

    const Deliverable& other = std::strcmp(GetParam().name, "Tovika") == 0 ? kAreaScan[1] : kAreaScan[0];
    Host second(other);
    ASSERT_TRUE(second.started());
    EXPECT_EQ(second.api().Fg_loadConfig(second.handle(), file.c_str()), FG_ERR_CONFIG_REJECTED);

    EXPECT_EQ(host.api().Fg_saveConfig(host.handle(), dir.file("camera.txt").c_str()), FG_ERR_CONFIG_IO);
    EXPECT_EQ(host.api().Fg_saveConfig(host.handle(), dir.file("missing/camera.qvh").c_str()), FG_ERR_CONFIG_IO);
    EXPECT_EQ(host.lastError(), FG_ERR_CONFIG_IO);
    EXPECT_EQ(host.api().Fg_saveConfig(host.handle(), nullptr), FG_ERR_CONFIG_IO);
    EXPECT_EQ(host.api().Fg_loadConfig(host.handle(), dir.file("absent.qvh").c_str()), FG_ERR_FILE);
    EXPECT_EQ(host.lastError(), FG_ERR_CONFIG_REJECTED);
    EXPECT_EQ(host.api().Fg_loadConfig(host.handle(), nullptr), FG_ERR_FILE);

    // A device in the file's place is no configuration file: one that never ends would be
    // read without bound.
    ASSERT_EQ(symlink("/dev/null", dir.file("device.qvh").c_str()), 0);
    EXPECT_EQ(host.api().Fg_loadConfig(host.handle(), dir.file("device.qvh").c_str()), FG_ERR_FILE);
    EXPECT_EQ(host.lastError(), FG_ERR_CONFIG_REJECTED);
}

// The fixed questions answer for the deliverable and for its latest start.
TEST_P(EveryDeliverable, InfoRequests) {
    Host host(GetParam());
    ASSERT_TRUE(host.started());
    const AppletExports& api = host.api();
    const int32_t n = GetParam().processes;
    EXPECT_EQ(api.Info(0x1200, 0, 0, nullptr, nullptr), n);
    const void* text = nullptr;
    EXPECT_EQ(api.Info(0x1050, 0, 0, nullptr, &text), 0);
    EXPECT_STREQ(static_cast<const char*>(text), GetParam().name);
    size_t size = 0;
    text = nullptr;
    EXPECT_EQ(api.Info(0x412, 0, 0, &size, &text), 0);
    ASSERT_NE(text, nullptr);
    EXPECT_GT(size, 0u);
    void* cell = nullptr;
    EXPECT_EQ(api.Info(0x1030, 0, 0, &cell, nullptr), 0);
    EXPECT_EQ(cell, kBoard);
    EXPECT_EQ(api.Info(0x1240, static_cast<uint32_t>(n - 1), 0, nullptr, nullptr), n - 1);
    EXPECT_EQ(api.Info(0x1240, static_cast<uint32_t>(n), 0, nullptr, nullptr), FG_ERR_INVALID);
    EXPECT_EQ(api.Info(0x1100, 0, 0, nullptr, nullptr), FG_ERR_INVALID);
    EXPECT_EQ(api.Info(0x7FFFFFFF, 0, 0, nullptr, nullptr), FG_ERR_NOT_AVAILABLE);
    int32_t processes = 0;
    EXPECT_EQ(api.Fg_getParameterWithType(host.handle(), 3070, &processes, 99, FG_VALUE_TYPE_INT32), 0);
    EXPECT_EQ(processes, n);
}

// The release gives the runtime handle back and clears the handle's word; the cleared handle
// is a null handle from then on.
TEST_P(EveryDeliverable, FreedOnce) {
    Plugin plugin(GetParam().name);
    AppletHandle handle;
    int32_t status = 1;
    handle.object = plugin.api.Std_entry(kBoard, &status, 0);
    ASSERT_NE(handle.object, nullptr);
    ASSERT_EQ(status, 0);
    char request[kDescriptionBuffer] = "FG_WIDTH";
    ASSERT_EQ(plugin.api.Fg_getParameterWithType(handle.handle(), kParamDescr, request, 0, 22), 0);  // left to the release
    EXPECT_EQ(plugin.api.Fg_FreeGrabber(handle.handle()), 0);
    EXPECT_EQ(handle.object, nullptr);
    EXPECT_EQ(plugin.api.Fg_FreeGrabber(handle.handle()), FG_ERR_NULL_HANDLE);
    EXPECT_EQ(plugin.api.Fg_getNrOfParameter(handle.handle()), FG_ERR_NULL_HANDLE);
    EXPECT_EQ(plugin.api.Fg_getParameterName(handle.handle(), 0), nullptr);
    EXPECT_EQ(plugin.api.Fg_getLastErrorNumber(handle.handle()), FG_ERR_NULL_HANDLE);
    size_t length = 0;
    EXPECT_EQ(plugin.api.Fg_getParameterInfoXML(handle.handle(), 0, nullptr, &length), FG_ERR_NULL_HANDLE);
    EXPECT_EQ(plugin.api.Fg_saveConfig(nullptr, "x.qvh"), FG_ERR_NULL_HANDLE);
}

// The threads of one application on one handle: descriptions handed out and returned, the
// documents of every port, configuration files, lookups and the process count, all at once.
TEST(HostThreads, OneHandleManyCallers) {
    TempDir dir;
    Host host(kAreaScan[0]);
    ASSERT_TRUE(host.started());
    const AppletExports& api = host.api();
    void* handle = host.handle();
    std::vector<std::thread> threads;
    for (int32_t t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            const std::string file = dir.file("thread" + std::to_string(t) + ".qvh");
            for (int i = 0; i < 20; ++i) {
                char request[kDescriptionBuffer] = "FG_WIDTH";
                ASSERT_EQ(api.Fg_getParameterWithType(handle, kParamDescr, request, t, 22), 0);
                char* text = nullptr;
                std::memcpy(&text, request, sizeof text);
                ASSERT_NE(text, nullptr);
                EXPECT_GT(std::strlen(text), 0u);
                EXPECT_EQ(api.Fg_freeParameterStringWithType(handle, kParamDescr, text, t, 22), 0);
                int32_t processes = 0;
                EXPECT_EQ(api.Fg_getParameterWithType(handle, 3070, &processes, t, FG_VALUE_TYPE_INT32), 0);
                EXPECT_EQ(processes, 4);
                EXPECT_NE(api.Fg_getEventMask(handle, "FG_OVERFLOW_CAM0"), 0u);
                EXPECT_GT(api.Fg_getParameterIdByName(handle, "FG_WIDTH"), 0);
                EXPECT_EQ(api.Fg_saveConfig(handle, file.c_str()), 0);
                EXPECT_EQ(api.Fg_loadConfig(handle, file.c_str()), 0);
                if (i % 5 == 0) {
                    size_t length = 0;
                    EXPECT_EQ(api.Fg_getParameterInfoXML(handle, t, nullptr, &length), 0);
                    EXPECT_GT(length, 1u);
                }
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
}

INSTANTIATE_TEST_SUITE_P(AreaScan, EveryDeliverable, testing::ValuesIn(kAreaScan),
                         [](const testing::TestParamInfo<Deliverable>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace veko::test
