// Save and load of the configuration file as a whole: the identity head at the top of
// the file, then the object's own port sections (writeConfiguration, applyConfiguration).
// Both hold the wrapper lock, so no set or get interleaves with them; the process locale is
// left alone: the parser converts numbers in the "C" locale itself.
#include <cerrno>
#include <cstring>
#include <string>

#include "applet/FgZoWrapper.h"
#include "logging/Logger.h"
#include "services/ConfigFileParser.h"

namespace veko {
namespace {

// Logs why a load refused the file at level 2, the text built only when that level passes;
// -5000 for the caller to store.
template <typename Why>
int32_t refused(tools::logging::Logger* logger, const char* fileName, Why&& why) {
    if (logger != nullptr && logger->isEnabled(2))
        tools::logging::logMessage(logger, 2, std::string("configuration file '") + fileName + "' refused: " + why());
    return FG_ERR_CONFIG_REJECTED;
}

auto noKey(const char* key) {
    return [key] { return std::string("no key '") + key + "'"; };
}

// Why the file to load was not read: the name, or what the system answered for it.
std::string unread(Fg_ConfigFileParser& parser, const char* fileName) {
    if (!parser.checkFileType(fileName)) return "its name does not contain \".qvh\"";
    const SafeFileResult read = parser.fileStatus();
    if (read.missing()) return "it does not exist";
    switch (read.status) {
        case SafeFileStatus::NotRegularFile: return "it is not a regular file (a folder, device or pipe)";
        case SafeFileStatus::TooLarge: return "it is larger than any configuration file";
        default: return std::string("it cannot be read: ") + std::strerror(read.error);
    }
}

// A save that wrote nothing, said at level 2 with the system's reason; the code for the caller.
int32_t unsaved(tools::logging::Logger* logger, Fg_ConfigFileParser& parser, const char* fileName, int error) {
    if (logger != nullptr && logger->isEnabled(2)) {
        const bool named = parser.checkFileType(fileName);
        tools::logging::logMessage(logger, 2,
                                   std::string("configuration file '") + (fileName ? fileName : "") +
                                       "' not saved: " +
                                       (!named ? "its name does not contain \".qvh\""
                                        : error != 0 ? std::strerror(error)
                                                     : "it cannot be written"));
    }
    return FG_ERR_CONFIG_IO;
}

}  // namespace

int32_t FgZoWrapper::saveConfig(void* /*runtimeHandle*/, const char* fileName) {
    const templates::platform::CriticalSectionGuard lock(wrapperLock);
    Fg_ConfigFileParser parser(nullptr, nullptr, false);
    errno = 0;
    if (!parser.setSaveFile(fileName)) return setLastError(unsaved(getLogger(), parser, fileName, errno));
    parser.writeConfigFileHeader();
    parser.writeConfigFile("Hersteller", getVendorName());
    parser.writeConfigFile("Typ", getAppletName());
    parser.writeConfigFile("Version", getAppletVersion());
    parser.writeConfigFileIntKey("LoadAppletId", getLoadAppletId());
    parser.writeConfigFileIntKey("AktivePort", 0);
    try {
        writeConfiguration(parser);
    } catch (int code) {
        return setLastError(code);  // the parser discards the save: the previous file stays
    }
    // The previous file is replaced only now, and only when every line reached the disk.
    errno = 0;
    if (!parser.commitSaveFile()) return setLastError(unsaved(getLogger(), parser, fileName, errno));
    return setLastError(0);
}

int32_t FgZoWrapper::loadConfig(void* /*runtimeHandle*/, const char* fileName) {
    const templates::platform::CriticalSectionGuard lock(wrapperLock);
    // The parser opens the name once and reads it whole; nothing opens the name again, so a
    // FIFO or device renamed into place is refused at that one open instead of blocking.
    Fg_ConfigFileParser parser(nullptr, fileName, true);
    if (!parser.hasFile() || !parser.checkFileType(fileName)) {
        refused(getLogger(), fileName != nullptr ? fileName : "", [&] { return unread(parser, fileName); });
        setLastError(FG_ERR_CONFIG_REJECTED);
        return FG_ERR_FILE;
    }
    // A file cut short may hold a shortened last value: refused whole before any key is read.
    if (parser.lastLineCut()) {
        return setLastError(refused(getLogger(), fileName, [] {
            return std::string("its last line is cut short (no ';' and no line end)");
        }));
    }
    char value[256];
    if (parser.parseKeyFromLine("Hersteller", value) != 0)
        return setLastError(refused(getLogger(), fileName, noKey("Hersteller")));
    const char* appletName = getAppletName();
    if (parser.parseKeyFromLine("Typ", value) != 0) return setLastError(refused(getLogger(), fileName, noKey("Typ")));
    if (appletName == nullptr || std::strcmp(value, appletName) != 0) {
        return setLastError(refused(getLogger(), fileName, [&] {
            return std::string("it belongs to '") + value + "', not to '" + (appletName ? appletName : "") + "'";
        }));
    }
    int32_t activePort = 0;
    if (parser.parseIntKeyFromHeader("AktivePort", &activePort) != 0)
        return setLastError(refused(getLogger(), fileName, noKey("AktivePort")));
    if (!applyConfiguration(parser)) return setLastError(FG_ERR_CONFIG_REJECTED);
    return setLastError(0);
}

}  // namespace veko
