// Parameter tool of the simulated board: starts a deliverable the way an application does and
// runs the commands of its command line in order on that one start: list, get, set, describe,
// write a port's GenApi XML, save and load configuration files.
#include <unistd.h>

#include <dirent.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "Session.h"

namespace {

using veko::demo::Failure;
using veko::demo::Session;

// Kept apart from the longer text so that a start without arguments prints this one line to
// standard error, while --help prints both parts to standard output.
constexpr const char* kSynopsis = "usage: veko_demo [--applets DIR] DELIVERABLE [COMMAND ...]\n";
constexpr const char* kUsage =
    "\n"
    "Starts DELIVERABLE (Tovika, Korvid, ...; or the path of a plug-in) on the simulated board and\n"
    "runs the commands in order; without a command it shows what the deliverable is.\n"
    "\n"
    "  info                what the deliverable is: version, camera processes, parameters\n"
    "  list                the parameters of the port: name, id, value form, access, value, limits\n"
    "  get NAME            a parameter's value (NAME: an SDK name such as FG_WIDTH, or an id)\n"
    "  set NAME=VALUE      a number, or one of the parameter's own symbolic values\n"
    "                      (FG_AREATRIGGERMODE=ATM_SOFTWARE); shows what the plug-in reads back,\n"
    "                      and that every port reads it where the setting is board-wide; a\n"
    "                      parameter without a setter is said to be read-only\n"
    "  describe NAME       the description and information node of a parameter, and whether\n"
    "                      it is board-wide (every port reads one value)\n"
    "  xml PATH            the port's GenApi XML into the file PATH, or into\n"
    "                      PATH/<DELIVERABLE>_port<N>.xml when PATH is a folder\n"
    "  save FILE           a configuration file (its name must contain .qvh)\n"
    "  load FILE           a configuration file; names every value of it the deliverable does\n"
    "                      not hold after, one line a key of a port (the file's value; refused,\n"
    "                      adjusted, not taken where another value of a board-wide setting\n"
    "                      replaced it, or not loaded where a load does not read the key) with\n"
    "                      the value kept, and what the load did not read: a key the deliverable\n"
    "                      lacks, a key's second line, the section of a port it lacks. Where\n"
    "                      the simulated dispatcher runs, the line adds the code, the runtime's\n"
    "                      failing export and design parameter, the key that replaced a value\n"
    "                      and what ended a section\n"
    "  port N              the following commands act on camera process N (0 at first)\n"
    "\n"
    "  --applets DIR       the folder of the plug-ins (default: the installation's, or the build's)\n"
    "  --help              this text\n"
    "\n"
    "Lines about a value name the port when it is not 0 (a load's always). A failing command\n"
    "ends the run with a message naming the status code, and exit status 1; a wrong command line\n"
    "(an unknown deliverable, command or option, a missing argument, set without NAME=VALUE, port\n"
    "without a number) runs nothing and gives exit status 2. VSIM_LUMIVREL_LEVEL=<0..7> shows the\n"
    "plug-in's log lines at or above that level on standard error; with VEKO_ENABLE_DZOA=1 the\n"
    "design parameters (DZOA_...) are listed, read and set by name like the others.\n";

// One parsed command. The whole command line is turned into a list of these before the plug-in is
// started, so a mistake in the last command keeps the first from running. The argument stays empty
// for info and list.
struct Command {
    std::string name;
    std::string argument;
};

// Decides whether main consumes the next word as this command's argument. A name missing here but
// accepted by isCommand would leave its argument to be parsed as the next command.
bool takesArgument(const std::string& name) {
    for (const char* command : {"get", "set", "describe", "xml", "save", "load", "port"})
        if (name == command) return true;
    return false;
}

// The gate for what reaches run(), which silently does nothing for a name it has no branch for. A
// new command therefore needs an entry here or in takesArgument, and a branch in run().
bool isCommand(const std::string& name) { return takesArgument(name) || name == "info" || name == "list"; }

// A command line naming what does not exist: exit status 2, like a misspelled command.
struct UsageError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Tests for presence only: a folder passes as well as a file, and so does a file that can't be
// read.
bool exists(const std::string& path) { return access(path.c_str(), F_OK) == 0; }

// Accepts what strtol reads to the end of the text: "-1" and "+2" pass, "12x" stops at the x and
// fails. The empty text needs its own test, since there the end pointer also stands on the
// terminating zero. Range isn't checked here; run() limits the port.
bool isNumber(const std::string& text) {
    char* end = nullptr;
    std::strtol(text.c_str(), &end, 10);
    return !text.empty() && *end == '\0';
}

// The deliverables in a folder: its plug-ins, without the runtime's lib*.so.
std::string deliverablesIn(const std::string& folder) {
    std::vector<std::string> names;
    // A folder that can't be opened adds no names, so the result is an empty text and not an
    // error.
    if (DIR* directory = opendir(folder.c_str())) {
        while (const dirent* entry = readdir(directory)) {
            const std::string file = entry->d_name;
            // The size test keeps out a file called just ".so", which would give an empty name.
            // rfind with position 0 matches "lib" at the start only. "Tovika.so" has 9 characters
            // and is listed as its first 6, "Tovika".
            if (file.size() > 3 && file.compare(file.size() - 3, 3, ".so") == 0 && file.rfind("lib", 0) != 0)
                names.push_back(file.substr(0, file.size() - 3));
        }
        closedir(directory);
    }
    // readdir promises no order; sorting gives the same message on each run.
    std::sort(names.begin(), names.end());
    std::string text;
    for (const std::string& name : names) text += (text.empty() ? "" : ", ") + name;
    return text;
}

std::string executableFolder() {
    std::vector<char> path(4096);
    // readlink writes no terminating zero, so the text is built from the returned length.
    const ssize_t length = readlink("/proc/self/exe", path.data(), path.size() - 1);
    // Without a readable link the search falls back to paths relative to the current folder.
    if (length <= 0) return ".";
    std::string text(path.data(), static_cast<size_t>(length));
    const size_t slash = text.rfind('/');
    // "/opt/demo/bin/veko_demo" gives "/opt/demo/bin". A program directly in the root gives an
    // empty text, which still works because the caller adds the next slash.
    return slash == std::string::npos ? "." : text.substr(0, slash);
}

// The folder holding <name>.so: the installed layout's, then the build tree's, beside this program.
std::string appletFolder(const std::string& name) {
    const std::string self = executableFolder();
    std::string known;
    for (const char* relative : {VEKO_DEMO_APPLETS_FROM_BIN, "../lib"}) {
        const std::string folder = self + "/" + relative;
        // The first folder holding the plug-in wins, so a copy in the second is not looked at.
        if (exists(folder + "/" + name + ".so")) return folder;
        // Collected only for the error message, from the first folder that has any deliverables.
        if (known.empty()) known = deliverablesIn(folder);
    }
    throw UsageError("unknown deliverable '" + name + "': no plug-in " + name + ".so below " + self + "/" +
                     VEKO_DEMO_APPLETS_FROM_BIN + " or " + self + "/../lib (see --applets)" +
                     (known.empty() ? "" : "; there are " + known));
}

// Runs one command on the shared session. A port command changes the session for the commands
// after it, so their order matters. Failures pass through to main and end the run.
void run(Session& session, const Command& command) {
    const std::string& a = command.argument;
    if (command.name == "info") session.info();
    else if (command.name == "list") session.list();
    else if (command.name == "get") session.get(a);
    else if (command.name == "set") session.set(a);
    else if (command.name == "describe") session.describe(a);
    else if (command.name == "xml") session.writeXml(a);
    else if (command.name == "save") session.save(a);
    else if (command.name == "load") session.load(a);
    else if (command.name == "port") {
        char* end = nullptr;
        const long port = std::strtol(a.c_str(), &end, 10);
        if (a.empty() || *end != '\0') throw Failure("port " + a + ": not a number");
        // The range is tested on the long before narrowing, because a cast alone could turn a huge
        // number into a valid port: 4294967296 would become 0. Anything below -1 or above 1000 is
        // passed on as -1.
        session.selectPort(port < -1 || port > 1000 ? -1 : static_cast<int32_t>(port));
    }
}

// The mistake and where the usage is, not the whole usage text.
int usageError(const std::string& message) {
    // Returns the exit status so that main can report and leave in one statement.
    std::fprintf(stderr, "veko_demo: %s\nveko_demo: run 'veko_demo --help' for the commands and options\n",
                 message.c_str());
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty()) {
        std::fprintf(stderr, "%sveko_demo: run 'veko_demo --help' for the commands and options\n", kSynopsis);
        return 2;
    }
    std::string folder;
    std::string deliverable;
    std::vector<Command> commands;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Takes effect wherever the loop reaches it, even after commands, but an earlier mistake
        // is reported first. In "get --help" it is the argument of get.
        if (arg == "--help" || arg == "-h") {
            std::fputs(kSynopsis, stdout);
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (arg == "--applets") {
            if (i + 1 == args.size()) return usageError("--applets needs a folder");
            // Steps over the folder so it isn't parsed as the deliverable. When the option is
            // repeated, the last one counts.
            folder = args[++i];
        } else if (arg.size() > 1 && arg[0] == '-') {
            return usageError("unknown option '" + arg + "'");
        } else if (deliverable.empty()) {
            deliverable = arg;
        } else if (!isCommand(arg)) {
            return usageError("unknown command '" + arg + "'");
        } else if (takesArgument(arg)) {
            if (i + 1 == args.size()) return usageError(arg + " needs an argument");
            // Taken as it stands, even with a leading dash, which is what lets "port -1" through
            // the option test.
            const std::string& argument = args[++i];
            // Requires a non-empty name before the first equals sign. "FG_WIDTH=" passes here with
            // an empty value.
            if (arg == "set" && (argument.find('=') == std::string::npos || argument[0] == '='))
                return usageError("set " + argument + ": expected NAME=VALUE");
            if (arg == "port" && !isNumber(argument)) return usageError("port " + argument + ": not a number");
            commands.push_back({arg, argument});
        } else {
            commands.push_back({arg, ""});
        }
    }
    if (deliverable.empty()) return usageError("no deliverable named");
    if (commands.empty()) commands.push_back({"info", ""});
    // Lines reach a pipe in the order a terminal shows them among the plug-in's log lines.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);

    try {
        // A path names the plug-in itself.
        const size_t slash = deliverable.rfind('/');
        // "/x/y/Tovika.so" becomes folder "/x/y" and deliverable "Tovika"; the folder replaces one
        // given with --applets. The ending may be left out.
        if (slash != std::string::npos) {
            folder = deliverable.substr(0, slash);
            deliverable = deliverable.substr(slash + 1);
            if (deliverable.size() > 3 && deliverable.compare(deliverable.size() - 3, 3, ".so") == 0)
                deliverable.resize(deliverable.size() - 3);
        }
        if (folder.empty()) folder = appletFolder(deliverable);
        else if (!exists(folder + "/" + deliverable + ".so"))
            throw UsageError("unknown deliverable '" + deliverable + "': no plug-in " + folder + "/" + deliverable +
                             ".so");
        // One session serves all commands and lives only inside the try block, so after a failure
        // it is destroyed before the message below is printed.
        Session session(folder, deliverable);
        for (const Command& command : commands) run(session, command);
    } catch (const UsageError& wrong) {
        // This handler has to come before the general one, which would also catch a UsageError and
        // return 1 instead of 2.
        return usageError(wrong.what());
    } catch (const std::exception& failure) {
        // Pushes out what earlier commands printed, including an unfinished line, before the error
        // message.
        std::fflush(stdout);
        std::fprintf(stderr, "veko_demo: %s\n", failure.what());
        return 1;
    }
    return 0;
}
