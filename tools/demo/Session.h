// A deliverable started on the simulated board through its exports, as an application starts
// it, with the parameter operations of the command-line tool. Every failure is thrown as a
// Failure whose text names the status code.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "LoadReport.h"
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
    // Saves a configuration file; a refused save names the text a file cannot carry, or the
    // system's reason.
    void save(const std::string& file);
    // Loads a configuration file and names every value of it the object does not hold after,
    // port by port, one line a key (refused, adjusted, not taken, not loaded; the value kept),
    // and what the load did not read.
    void load(const std::string& file);

private:
    void* handle() { return &object_; }
    // The name the applet gives itself (a configuration file's head holds it); the plug-in's
    // file name when it gives none.
    std::string appletName();
    // "port N: " before a line about a value when the port is not 0.
    std::string portPrefix() const;
    // The id of a name or a number; throws, after what, for a name the deliverable lacks.
    int32_t idOf(const std::string& parameter, const std::string& what);
    // The id of a listed name the plug-in's name lookup does not know (the DZOA_ design
    // parameters), from the port's information tree; negative when the tree lacks it too.
    int32_t idInTree(const char* name);
    // The name the plug-in lists for an id, else its node's SDK name; empty when it has neither.
    std::string nameOf(int32_t id);
    // A parameter given by id as "FG_WIDTH (100)"; a name as given.
    std::string shownName(const std::string& parameter, int32_t id);
    const ParameterInfoNode* nodeOf(int32_t id);
    // The value as shown to a reader (an entry with its symbol, a text quoted); throws Failure
    // with the code when the read fails.
    std::string read(int32_t id, const ParameterInfoNode* node);
    // The value as a configuration file holds it.
    std::string readRaw(int32_t id, const ParameterInfoNode* node);
    // A file in a scratch folder of the session's own; empty when none can be made.
    std::string scratchFile();
    // The object's state as its own save holds it, or read by the getters for the keys given
    // where the save is refused.
    Sections state(const Sections& keys);
    static bool sameState(const Sections& a, const Sections& b);
    // A file's value of a key on a port as a reader expects it (ShownValue).
    std::string shownAs(int32_t port, const std::string& key, const std::string& raw, bool withSymbol);
    // The texts a save refused, from its records, or else from the texts the object holds.
    static std::string uncarriedTexts(const std::vector<std::string>& lines);
    std::string uncarriedTexts();
    // What failed with the code, the last error when it differs, and the tool's own reason
    // (why). A code's pointer to the log stays only where a log may say more: a dispatcher
    // runs and why is empty; the switch that shows the log is named where the simulated
    // dispatcher hides lines the tool has not read itself (logRead: it read the level-2 lines).
    std::string failure(const std::string& what, int32_t code, const std::string& why = "", bool logRead = false);
    // Throws the failure.
    [[noreturn]] void fail(const std::string& what, int32_t code);

    std::string name_;
    VekoApplet api_{};
    void* preloaded_ = nullptr;
    void* object_ = nullptr;
    int32_t processes_ = 0;
    int32_t port_ = 0;
    std::string scratch_;
};

}  // namespace veko::demo
