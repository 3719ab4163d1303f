// Writes the public header of named constants from the tables the applets themselves use:
// the SDK parameter ids of both sensor families, the symbolic values of every deliverable, the
// configuration keys a load does not read, those every port reads one value of, and the Info
// request codes.
//   veko_headergen OUT.h
// Fails when one name would stand for two numbers, or a key for two load behaviours.
#include <cctype>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include "dispatch/ConfigurationKeys.h"
#include "handlers/FamilyTopics.h"
#include "parameters/AppletInfo.h"
#include "parameters/SdkParameters.h"
#include "parameters/SymbolicValues.h"
#include "variants/VariantDescriptor.h"
#include "veko/fg_status.h"

namespace {

using veko::Sensor;
using veko::VariantDescriptor;

struct InfoRequest {
    const char* name;
    int32_t code;
    const char* answer;
};

constexpr InfoRequest kInfoRequests[] = {
#define VEKO_INFO_REQUEST(name, code, answer) {#name, code, answer},
#include "parameters/InfoRequests.def"
};

// "NrOfProcesses" -> "NR_OF_PROCESSES", "PortFlag1210" -> "PORT_FLAG_1210".
std::string upperSnake(const std::string& name) {
    std::string out;
    for (size_t i = 0; i < name.size(); ++i) {
        const char c = name[i];
        const auto u = static_cast<unsigned char>(c);
        const bool boundary = std::isupper(u) || std::isdigit(u);
        if (i > 0 && boundary && std::islower(static_cast<unsigned char>(name[i - 1]))) out += '_';
        out += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return out;
}

// Where a name is known: every deliverable, a sensor family, or the deliverables by name.
std::string whereKnown(const std::set<std::string>& deliverables) {
    std::set<std::string> area, line;
    for (const VariantDescriptor& variant : veko::allVariants())
        (variant.sensor == Sensor::Area ? area : line).insert(variant.name);
    if (deliverables.size() == area.size() + line.size()) return "every deliverable";
    if (deliverables == area) return "the area-scan deliverables";
    if (deliverables == line) return "the line-scan deliverables";
    std::string text;
    for (const VariantDescriptor& variant : veko::allVariants()) {
        if (deliverables.count(variant.name) == 0) continue;
        text += (text.empty() ? "" : ", ") + std::string(variant.name);
    }
    return text;
}

class Names {
public:
    // False when the name is already taken by another number.
    bool claim(const std::string& name, long long value, const char* list) {
        auto [it, added] = taken_.emplace(name, std::make_pair(value, list));
        if (added || it->second.first == value) return true;
        std::fprintf(stderr, "veko_headergen: %s is %lld in the %s and %lld in the %s\n", name.c_str(),
                     it->second.first, it->second.second, value, list);
        return false;
    }

private:
    std::map<std::string, std::pair<long long, const char*>> taken_;
};

bool sdkIds(std::ostringstream& out, Names& names) {
    // Rows in list order, area first; a line-scan row of an area name is the same entry.
    std::vector<std::string> order;
    std::map<std::string, std::pair<int32_t, std::set<std::string>>> rows;
    for (Sensor sensor : {Sensor::Area, Sensor::Line}) {
        const char* family = sensor == Sensor::Area ? "area scan" : "line scan";
        for (const veko::parameters::SdkParameterRow& row : veko::parameters::sdkParameterRows(sensor)) {
            auto [it, added] = rows.try_emplace(row.name, row.id, std::set<std::string>{});
            if (added) order.push_back(row.name);
            if (it->second.first != row.id) {
                std::fprintf(stderr, "veko_headergen: %s has two ids\n", row.name);
                return false;
            }
            it->second.second.insert(family);
        }
    }
    out << "/* SDK parameter ids of both sensor families. A deliverable offers its own subset (the\n"
           " * comment names the families that have the name; Fg_getParameterIdByName tells for one\n"
           " * deliverable); the same id answers on every camera process, chosen by the port. */\n"
           "enum FgSdkParameterId {\n";
    bool ok = true;
    for (const std::string& name : order) {
        const auto& [id, families] = rows[name];
        ok = names.claim(name, id, "SDK parameter ids") && ok;
        out << "    " << name << " = " << id << ", /* "
            << (families.size() == 2 ? "area and line scan" : *families.begin()) << " */\n";
    }
    ok = names.claim("FG_PARAM_DESCR", veko::parameters::kParamDescrId, "SDK parameter ids") && ok;
    out << "    FG_PARAM_DESCR = " << veko::parameters::kParamDescrId
        << " /* read only: the description of the parameter whose name the value holds */\n};\n\n";
    return ok;
}

bool symbolicValues(std::ostringstream& out, Names& names) {
    std::map<std::string, std::pair<int32_t, std::set<std::string>>> values;
    bool ok = true;
    for (const VariantDescriptor& variant : veko::allVariants()) {
        for (const auto& [name, value] : veko::parameters::symbolicValueTable(variant).values) {
            auto [it, added] = values.try_emplace(name, value, std::set<std::string>{});
            if (it->second.first != value) {
                std::fprintf(stderr, "veko_headergen: symbolic value %s is %d and %d\n", name.c_str(),
                             it->second.first, value);
                ok = false;
            }
            it->second.second.insert(variant.name);
        }
    }
    out << "/* Symbolic values of the enumerated parameters: the numbers Info answers for the names\n"
           " * (VEKO_INFO_SYMBOLIC_VALUE) in the deliverables that know them (the comment names them).\n"
           " * A value is accepted only where the parameter's information node lists it. */\n"
           "enum FgSymbolicValue {\n";
    for (const auto& [name, entry] : values) {
        ok = names.claim(name, entry.first, "symbolic values") && ok;
        out << "    " << name << " = " << entry.first << ", /* " << whereKnown(entry.second) << " */\n";
    }
    out << "    VEKO_SYMBOLIC_VALUE_COUNT = " << values.size() << " /* the number of names above */\n};\n\n";
    return ok;
}

bool infoRequests(std::ostringstream& out, Names& names) {
    out << "/* Request codes of Info(request, index, subIndex, value, text): what each answers. */\n"
           "enum VekoInfoRequest {\n";
    bool ok = true;
    char hex[16];
    for (const InfoRequest& request : kInfoRequests) {
        const std::string name = "VEKO_INFO_" + upperSnake(request.name);
        ok = names.claim(name, request.code, "Info request codes") && ok;
        std::snprintf(hex, sizeof hex, "0x%X", static_cast<unsigned>(request.code));
        out << "    " << name << " = " << hex << ", /* " << request.answer << " */\n";
    }
    out << "    VEKO_INFO_REQUEST_COUNT = " << std::size(kInfoRequests) << " /* the number of codes above */\n};\n";
    return ok;
}

// Every row of the sensor families' key tables with its SDK name, area first, in table order;
// false when a row's id has no name.
template <typename Visit>
bool forEachKey(Visit visit) {
    using veko::dispatch::ConfigurationKeyRow;
    for (Sensor sensor : {Sensor::Area, Sensor::Line}) {
        const std::span<const ConfigurationKeyRow> table =
            sensor == Sensor::Area ? std::span<const ConfigurationKeyRow>(veko::dispatch::kAreaScanKeyRows)
                                   : std::span<const ConfigurationKeyRow>(veko::dispatch::kLineScanKeyRows);
        for (const ConfigurationKeyRow& row : table) {
            const veko::parameters::SdkParameterRow* sdk =
                veko::parameters::findSdkParameter(static_cast<int32_t>(row.id), sensor);
            if (sdk == nullptr) {
                std::fprintf(stderr, "veko_headergen: key %d has no SDK name\n", static_cast<int>(row.id));
                return false;
            }
            visit(sensor, row, sdk->name);
        }
    }
    return true;
}

// X(name) for each name, in the order given.
void xList(std::ostringstream& out, const char* macro, const std::vector<std::string>& names) {
    out << "#define " << macro << "(X)";
    for (const std::string& name : names) out << " \\\n    X(" << name << ")";
    out << "\n\n";
}

// One list for both families: a key must mean the same to every load. `what` names the property.
struct KeyProperty {
    const char* what;
    std::map<std::string, bool> of{};
    std::vector<std::string> named{};  // the keys that have it, in table order
    bool ok = true;

    void note(const std::string& name, bool has) {
        const auto [it, added] = of.emplace(name, has);
        if (!added && it->second != has) {
            std::fprintf(stderr, "veko_headergen: %s is %s in one key table row and not in another\n", name.c_str(),
                         what);
            ok = false;
        }
        if (added && has) named.push_back(name);
    }
};

bool keysNotLoaded(std::ostringstream& out) {
    namespace keypass = veko::dispatch::keypass;
    KeyProperty notRead{"left by a load"};
    const bool named = forEachKey([&](Sensor, const veko::dispatch::ConfigurationKeyRow& row, const char* name) {
        notRead.note(name, (row.passes & (keypass::Pass1 | keypass::Pass2)) == 0);
    });
    out << "/* The keys of a configuration file's port sections that a load does not read, whatever\n"
           " * the file holds for them: a save writes them for the file's reader (the debug module's\n"
           " * source and enables, readings), and a load leaves the object's values. From the load passes\n"
           " * of the sensor families' key tables: X(name) for each, in table order. */\n";
    xList(out, "VEKO_CONFIG_KEYS_NOT_LOADED", notRead.named);
    return named && notRead.ok;
}

// The ids of a family's board-wide parameters, from the rows of its features.
std::set<int32_t> boardWideIds(Sensor sensor) {
    std::set<int32_t> ids;
    const auto topics = sensor == Sensor::Area ? veko::handlers::areaScanTopics() : veko::handlers::lineScanTopics();
    for (const veko::handlers::RowsFunction rows : topics)
        for (const veko::handlers::ParameterRow& row : rows())
            if (row.boardWide)
                for (uint32_t index = 0; index < row.count; ++index) ids.insert(row.idOf(index));
    return ids;
}

bool keysBoardWide(std::ostringstream& out) {
    const std::set<int32_t> area = boardWideIds(Sensor::Area);
    const std::set<int32_t> line = boardWideIds(Sensor::Line);
    KeyProperty shared{"board-wide"};
    const bool named = forEachKey([&](Sensor sensor, const veko::dispatch::ConfigurationKeyRow& row, const char* name) {
        shared.note(name, (sensor == Sensor::Area ? area : line).count(static_cast<int32_t>(row.id)) != 0);
    });
    out << "/* The keys of a configuration file's port sections whose parameter every port reads as one\n"
           " * value of the board's, whichever port set it last: a later section's value, or another key's,\n"
           " * replaces a section's. From the parameter rows of both sensor families: X(name) for each, in\n"
           " * key table order. */\n";
    xList(out, "VEKO_CONFIG_KEYS_BOARD_WIDE", shared.named);
    return named && shared.ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: veko_headergen OUT.h\n");
        return 2;
    }
    Names names;
    bool ok = true;
#define VEKO_STATUS_CLAIM(name, code, meaning) ok = names.claim(#name, code, "status codes") && ok;
    VEKO_STATUS_CODES(VEKO_STATUS_CLAIM)
#undef VEKO_STATUS_CLAIM
    std::ostringstream out;
    out << "/* Generated at build time from the applets' own tables: do not edit.\n"
           " * The SDK parameter ids, the symbolic values of the enumerated parameters, the keys of a\n"
           " * configuration file that a load does not read and those of board-wide settings, and the\n"
           " * Info request codes, as named constants. */\n"
           "#ifndef VEKO_FG_PARAMETERS_H\n#define VEKO_FG_PARAMETERS_H\n\n";
    ok = sdkIds(out, names) && ok;
    ok = symbolicValues(out, names) && ok;
    ok = keysNotLoaded(out) && ok;
    ok = keysBoardWide(out) && ok;
    ok = infoRequests(out, names) && ok;
    out << "\n#endif\n";
    if (!ok) return 1;
    std::ofstream file(argv[1], std::ios::binary);
    file << out.str();
    file.close();
    if (!file) {
        std::fprintf(stderr, "veko_headergen: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
