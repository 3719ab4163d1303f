// A deliverable started on the simulated board through its exports, as an application starts
// it, with the parameter operations of the command-line tool. Every failure is thrown as a
// Failure whose text names the status code.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "veko/fg_loader.h"

namespace veko::demo {

struct Failure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// "-7080 FG_ERR_ALIGNMENT (width or x offset not a multiple ...)"; a code the applets do not
// define is shown as the runtime's.
std::string describeStatus(int32_t code);

// A text of the plug-in as a UTF-8 terminal shows it: valid UTF-8 stays, anything else is
// taken as Latin-1 (the plug-in's units, such as the micro sign).
std::string utf8(const char* text);

// How a parameter's value travels, from the type of its information node; Runtime for a
// parameter without one (the runtime's own numbers).
enum class Form { UInt32, Int32, Int64, UInt64, Double, Text, IntArray, DoubleArray, Runtime, Unknown };
Form formOf(const ParameterInfoNode* node);
const char* formName(Form form);

class Session {
public:
    // Loads <folder>/<name>.so and starts it; throws Failure when either fails.
    Session(const std::string& folder, const std::string& name);
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    int32_t processes() const { return processes_; }
    void selectPort(int32_t port);

    void info() const;
    void list();
    void get(const std::string& parameter);
    void set(const std::string& assignment);
    void describe(const std::string& parameter);
    void writeXml(const std::string& path);
    void save(const std::string& file);
    // Loads a configuration file and names every value the plug-in refused, on every port.
    void load(const std::string& file);

private:
    void* handle() { return &object_; }
    // "port N: " before a line about a value when the port is not 0.
    std::string portPrefix() const;
    // The id of a name or a number; throws for an unknown name.
    int32_t idOf(const std::string& parameter);
    // The id of a listed name the plug-in's name lookup does not know (the DZOA_ design
    // parameters), from the port's information tree; negative when the tree lacks it too.
    int32_t idInTree(const char* name);
    // The name the plug-in lists for an id, else its node's SDK name; empty when it has neither.
    std::string nameOf(int32_t id);
    // A parameter given by id as "FG_WIDTH (100)"; a name as given.
    std::string shownName(const std::string& parameter, int32_t id);
    const ParameterInfoNode* nodeOf(int32_t id);
    // The value in the node's form as text; throws Failure with the code when the read fails.
    std::string read(int32_t id, const ParameterInfoNode* node);
    // The value of a key on a port, as the load's lines show it; empty when it cannot be read.
    std::string readKey(int32_t port, const std::string& key);
    // The load's level-2 lines, one line per refused value.
    void showLoadLines(const std::vector<std::string>& lines);
    // What failed with the code, the last error when it differs, how to see the log when the
    // message points to it, and a hint.
    std::string failure(const std::string& what, int32_t code, const std::string& hint = "");
    // Throws the failure.
    [[noreturn]] void fail(const std::string& what, int32_t code, const std::string& hint = "");

    std::string name_;
    VekoApplet api_{};
    void* preloaded_ = nullptr;
    void* object_ = nullptr;
    int32_t processes_ = 0;
    int32_t port_ = 0;
};

}  // namespace veko::demo
