/*
 * Turns the parameter tree of one port into a GenApi XML description and keeps the result in the
 * registry for the next request. portXmlDocument is the entry: it returns the kept document if
 * nothing changed, rewrites changed limits and access modes in place if the layout is the same,
 * and otherwise builds the text anew. A build writes the parameter nodes while walking the tree
 * under the registry's read lock, gathers category membership on the side and appends the
 * categories afterwards. While writing, it notes the position and value of each field that may
 * change later, and the in-place rewrite depends on those notes.
 */
#include "parameters/info/ParameterInfoBuilderXML.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <type_traits>
#include <vector>

#include "parameters/info/ParameterInfoRegistry.h"
#include "logging/Logger.h"

namespace veko {
namespace {

// Compared with the caption of a node's direct parent: parameters right below such a category are
// not written.
constexpr const char* kDirectRegisterAccess = "Direct Register Access";
// Compared with the caption of a top-level node: it marks the whole subtree below as copied, which
// brings in the lacksRegister check.
constexpr const char* kDirectZoAccess = "Direct ZO Access";
constexpr const char* kGenApiNamespace = "http://www.genicam.org/GenApi/Version_1_0";
constexpr const char* kReplacement = "\xEF\xBF\xBD";  // U+FFFD

// The characters XML 1.0 allows in a document. Control characters other than tab, LF and CR, the
// surrogates, U+FFFE and U+FFFF are excluded even when their UTF-8 form is correct, as a parser
// would reject the whole document because of one of them.
bool isXmlChar(uint32_t c) {
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
           (c >= 0x10000 && c <= 0x10FFFF);
}

// Length of the well-formed UTF-8 sequence at text[i] and its code point; 0 when the
// bytes there are not one (stray continuation, overlong form, surrogate, cut short).
size_t decodeUtf8(std::string_view text, size_t i, uint32_t& codePoint) {
    // The caller guarantees i < text.size(). The code point is meaningful only if the returned
    // length is not 0, since a sequence that fails halfway leaves a partial value in it.
    const auto lead = static_cast<unsigned char>(text[i]);
    size_t length;
    // The smallest code point that needs this many bytes. It exposes overlong forms: C0 80 decodes
    // to 0, which is below 0x80.
    uint32_t minimum;
    if (lead < 0x80) {
        codePoint = lead;
        return 1;
    } else if ((lead & 0xE0) == 0xC0) {
        length = 2, minimum = 0x80, codePoint = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, minimum = 0x800, codePoint = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, minimum = 0x10000, codePoint = lead & 0x07;
    } else {
        return 0;
    }
    // Must come before the loop, which would otherwise read past the end of a sequence that is cut
    // short.
    if (text.size() - i < length) return 0;
    for (size_t k = 1; k < length; ++k) {
        const auto next = static_cast<unsigned char>(text[i + k]);
        if ((next & 0xC0) != 0x80) return 0;
        // Each continuation byte adds six bits. E2 82 AC starts with 0x2, becomes 0x82 and then
        // 0x20AC.
        codePoint = (codePoint << 6) | (next & 0x3F);
    }
    // The upper bound is needed because a four-byte lead can carry values up to 0x1FFFFF, beyond
    // the last Unicode code point.
    if (codePoint < minimum || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF)) return 0;
    return length;
}

// Bytes copied as they are: printable ASCII but the five special characters, tab, LF, CR.
constexpr bool isPlain(unsigned char c) {
    // Everything accepted here is also a valid XML character that needs no escape, so the fast
    // path in appendEscaped gives the same text as decoding would. A byte added to this set must
    // meet both conditions.
    return (c >= 0x20 && c < 0x7F && c != '"' && c != '&' && c != '\'' && c != '<' && c != '>') || c == 0x9 ||
           c == 0xA || c == 0xD;
}

// Works for element text and for attribute values in either kind of quote, because both quote
// characters are escaped. Text that already holds entities is escaped again, so it must be passed
// through once.
void appendEscaped(std::string& out, std::string_view text) {
    size_t i = 0;
    while (i < text.size()) {
        // A run of plain bytes in one append; only the rest is decoded.
        size_t end = i;
        while (end < text.size() && isPlain(static_cast<unsigned char>(text[end]))) ++end;
        if (end != i) {
            out.append(text.data() + i, end - i);
            i = end;
            if (i == text.size()) break;
        }
        uint32_t c = 0;
        const size_t length = decodeUtf8(text, i, c);
        if (length == 0 || !isXmlChar(c)) {
            out += kReplacement;
            // A malformed byte is skipped alone, so that decoding can pick up again at the very
            // next byte; a well-formed but forbidden character is skipped whole. The cut-off
            // sequence E2 82 thus gives two replacement characters, and the control character 0x1B
            // gives one.
            i += length == 0 ? 1 : length;
            continue;
        }
        switch (c) {
            case '"': out += "&quot;"; break;
            case '&': out += "&amp;"; break;
            case '\'': out += "&apos;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            default: out.append(text.substr(i, length)); break;
        }
        i += length;
    }
}

// Lets a null string of a node count as empty. The view points into the node's text and must not
// outlive it.
std::string_view textOf(const char* text) { return text != nullptr ? std::string_view(text) : std::string_view(); }

template <typename T>
void appendNumber(std::string& out, T value) {
    // Large enough for the shortest form of any double and for any 64-bit integer. std::to_chars
    // ignores the locale, so the decimal separator is always a point, and it writes no terminator,
    // hence the append up to result.ptr.
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, result.ptr);
}

// Shortest text that reads back as the same double, so a client can set the advertised
// limit itself; non-finite values take the forms xs:double knows.
void appendDouble(std::string& out, double value) {
    // std::to_chars would write "nan" and "inf", which xs:double does not accept.
    if (std::isnan(value)) out += "NaN";
    else if (std::isinf(value)) out += value > 0 ? "INF" : "-INF";
    else appendNumber(out, value);
}

const char* accessMode(int32_t access) {
    // Bit 0 stands for reading and bit 1 for writing; higher bits do not show in the document.
    // With neither bit set the element is written with empty text.
    switch (access & 3) {
        case 3: return "RW";
        case 1: return "RO";
        case 2: return "WO";
        default: return "";
    }
}

template <typename T>
void writeLimit(std::string& out, const char* tag, T value) {
    out += '<';
    out += tag;
    out += '>';
    if constexpr (std::is_floating_point_v<T>) appendDouble(out, value);
    else appendNumber(out, value);
    out += "</";
    out += tag;
    out += ">\n";
}

// The text goes in unchanged, so the caller must pass something that needs no escaping, such as a
// constant.
void writeElement(std::string& out, const char* tag, std::string_view escapedText) {
    out += '<';
    out += tag;
    out += '>';
    out += escapedText;
    out += "</";
    out += tag;
    out += ">\n";
}

// The parts of a document that show what a set call may change; each is written from its
// node alone, so that a later document can write it again in place.
enum class Field : uint8_t {
    // The value is stored as a single byte in DocumentField::kind and turned back into a Field by
    // rewriteFields.
    AccessMode,
    IntMinimum,
    IntMaximum,
    IntIncrement,  // written only when not 0
    DoubleMinimum,
    DoubleMaximum,
    Presence,  // no text: whether a copied node is written at all
};

// A node copied from the runtime's tree lacks what a register needs.
bool lacksRegister(const ParameterInfoNode* node) { return (node->access & 3) == 0 || node->id <= 0; }

// An integer limit as its node's type shows it: type 1 is unsigned.
void writeIntLimit(std::string& out, const char* tag, const ParameterInfoNode* node, int32_t value) {
    // The detour through uint32_t keeps the upper half zero: stored bits of all ones appear as
    // 4294967295 for the unsigned type and as -1 for the signed one.
    if (node->type == PARAMETER_INFO_INT) writeLimit(out, tag, static_cast<int64_t>(static_cast<uint32_t>(value)));
    else writeLimit(out, tag, static_cast<int64_t>(value));
}

void writeField(std::string& out, const ParameterInfoNode* node, Field field) {
    switch (field) {
        case Field::AccessMode: writeElement(out, "AccessMode", accessMode(node->access)); break;
        case Field::IntMinimum: writeIntLimit(out, "Min", node, node->u.integer.minimum); break;
        case Field::IntMaximum: writeIntLimit(out, "Max", node, node->u.integer.maximum); break;
        case Field::IntIncrement:
            if (node->u.integer.increment != 0) writeIntLimit(out, "Inc", node, node->u.integer.increment);
            break;
        case Field::DoubleMinimum: writeLimit(out, "Min", node->u.floating.minimum); break;
        case Field::DoubleMaximum: writeLimit(out, "Max", node->u.floating.maximum); break;
        // Nothing is written, yet the field is still recorded with length 0, so that its value can
        // be compared later.
        case Field::Presence: break;
    }
}

// What the field's text is written from: equal values give equal texts.
uint64_t shownValue(const ParameterInfoNode* node, Field field) {
    // Must take in whatever writeField reads for the same field. A value that influences the text
    // but is missing here would leave stale text in a rewritten document.
    switch (field) {
        // Masked just as in accessMode, so a change in the higher bits does not cause a rewrite.
        case Field::AccessMode: return static_cast<uint64_t>(node->access & 3);
        case Field::IntMinimum: return static_cast<uint32_t>(node->u.integer.minimum);
        case Field::IntMaximum: return static_cast<uint32_t>(node->u.integer.maximum);
        case Field::IntIncrement: return static_cast<uint32_t>(node->u.integer.increment);
        // Compares bits, not numbers: a NaN equals itself and causes no endless rewriting, while
        // 0.0 and -0.0, which print differently, count as different.
        case Field::DoubleMinimum: return std::bit_cast<uint64_t>(node->u.floating.minimum);
        case Field::DoubleMaximum: return std::bit_cast<uint64_t>(node->u.floating.maximum);
        case Field::Presence: return lacksRegister(node) ? 0 : 1;
    }
    return 0;
}

// The last document's text and fields with those whose values changed written anew, under the
// registry's read lock; false when a copied node was left in or out since.
bool rewriteFields(const PortDocument& last, PortDocument& next) {
    // Relies on the fields being in text order, as addField recorded them, so one pass over the
    // old text is enough. Unchanged stretches are not copied one by one but together, before the
    // next changed field or at the end.
    next.fields = last.fields;
    next.text.reserve(last.text.size() + 64);
    size_t copied = 0;  // of the last text
    for (DocumentField& field : next.fields) {
        const auto kind = static_cast<Field>(field.kind);
        const uint64_t shown = shownValue(field.node, kind);
        if (shown == field.shown) {
            // Moves the field by what earlier rewrites added or removed. With 300 old bytes
            // consumed and 303 new ones written, a field at 500 now stands at 503.
            field.offset = static_cast<uint32_t>(field.offset + next.text.size() - copied);
            continue;
        }
        // A node that appears or disappears also affects the feature lists and the notes, which
        // cannot be patched here. The half-filled result is to be thrown away.
        if (kind == Field::Presence) return false;
        next.text.append(last.text, copied, field.offset - copied);
        // Skips the old text of the field, whose replacement may be shorter, longer or empty.
        copied = size_t{field.offset} + field.length;
        field.offset = static_cast<uint32_t>(next.text.size());
        writeField(next.text, field.node, kind);
        field.length = static_cast<uint32_t>(next.text.size() - field.offset);
        field.shown = shown;
    }
    // Copies the rest after the last changed field; if no field changed, this is the entire text.
    next.text.append(last.text, copied);
    return true;
}

// A category of the document; children are destroyed with their parent.
class ParameterCategory {
public:
    // The name is written into the XML without escaping, so it must be "Root" or have passed
    // through sanitizeFeatureName.
    explicit ParameterCategory(std::string name) : name_(std::move(name)) {}

    // Looks at direct children only and returns null if none matches. Names are compared in
    // sanitized form, so captions that differ only in dropped characters meet in one category.
    ParameterCategory* findChild(std::string_view name) const {
        for (const auto& child : children_)
            if (child->name_ == name) return child.get();
        return nullptr;
    }
    // The returned pointer stays valid when more children are added, because the vector moves the
    // owning pointers and not the categories.
    ParameterCategory* addChild(std::string name) {
        children_.push_back(std::make_unique<ParameterCategory>(std::move(name)));
        return children_.back().get();
    }
    void addFeature(std::string name) { features_.push_back(std::move(name)); }

    // Child categories are named inside this element by reference and written after it as
    // siblings, not nested in it. References to categories precede those to parameters.
    void writeXml(std::string& out) const {
        out += "<Category Name='";
        out += name_;
        out += "' ";
        if (name_ == "Root") out += "NameSpace='Standard'";
        out += " >\n";
        for (const auto& child : children_) writeFeatureLine(out, child->name_);
        for (const auto& feature : features_) writeFeatureLine(out, feature);
        out += "</Category>\n";
        for (const auto& child : children_) child->writeXml(out);
    }

private:
    static void writeFeatureLine(std::string& out, const std::string& name) {
        out += "<pFeature>";
        out += name;
        out += "</pFeature>\n";
    }

    std::string name_;
    std::vector<std::unique_ptr<ParameterCategory>> children_;
    std::vector<std::string> features_;
};

}  // namespace

std::string escapeXml(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    appendEscaped(out, text);
    return out;
}

// Drops everything but ASCII letters, digits and underscores, and a digit or underscore also in
// first position. "Line Trigger / ExSync" becomes "LineTriggerExSync", and a text without usable
// characters becomes empty.
std::string sanitizeFeatureName(std::string_view text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
        const bool digitOrUnderscore = (c >= '0' && c <= '9') || c == '_';
        if (letter || (digitOrUnderscore && i != 0)) out += c;
    }
    return out;
}

class ParameterInfoBuilderXMLImpl {
    // The symbol is borrowed from the node, so an entry may be used only while the registry's read
    // lock is held.
    struct EntryRef {
        int32_t value;
        const char* symbol;
    };

public:
    // One object serves one build: root_ and fields_ grow during the walk and are not cleared, so
    // portXmlDocument creates a new builder each time.
    ParameterInfoBuilderXMLImpl(const ParameterInfoRegistry& registry, std::string appletName, int32_t port,
                                tools::logging::Logger* logger)
        : registry_(registry), appletName_(std::move(appletName)), port_(port), logger_(logger),
          root_("Root") {}

    std::string buildXml() {
        std::string out;
        out.reserve(1 << 18);
        out += "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n\n";
        writeRegisterDescriptionHeader(out);
        {
            // Held over the whole walk, so that the generation and layout numbers belong to
            // exactly the values that were written.
            auto lock = registry_.readLock();
            generation_ = registry_.generation(port_);
            layout_ = registry_.layout(port_);
            for (const ParameterInfoNode* root = registry_.rootNode(port_); root != nullptr; root = root->next) {
                // Set anew for each top-level node, so the mark does not carry over from the
                // copied subtree to the next one.
                copiedSubtree_ = textOf(root->name) == kDirectZoAccess;
                writeChildren(out, root);
            }
        }
        // Has to follow the walk, which fills the categories. It needs no lock, since the
        // categories own copies of their names.
        root_.writeXml(out);
        out += "<Port Name=\"DevicePort\"></Port>\n";
        out += "</RegisterDescription>\n";
        return out;
    }

    PortDocument buildDocument() {
        PortDocument document;
        // Points into the local document for the duration of the build and is reset right after,
        // so no dangling pointer stays behind.
        notes_ = &document.notes;
        document.text = buildXml();
        notes_ = nullptr;
        document.generation = generation_;
        document.layout = layout_;
        document.appletName = appletName_;
        document.fields = std::move(fields_);
        return document;
    }

private:
    // The applet name is the only run-time text in the header and therefore the only part that is
    // escaped.
    void writeRegisterDescriptionHeader(std::string& out) const {
        out += "<RegisterDescription\n";
        out += "ModelName=\"";
        appendEscaped(out, appletName_);
        out += "\"\n";
        out += "VendorName=\"Orvanta\"\n"
               "StandardNameSpace=\"None\"\n"
               "SchemaMajorVersion=\"1\"\n"
               "SchemaMinorVersion=\"0\"\n"
               "SchemaSubMinorVersion=\"1\"\n"
               "MajorVersion=\"1\"\n"
               "MinorVersion=\"0\"\n"
               "SubMinorVersion=\"0\"\n"
               "ProductGuid=\"0\"\n"
               "VersionGuid=\"0\"\n";
        out += "xmlns=\"";
        out += kGenApiNamespace;
        out += "\"\n";
        out += "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"\n";
        out += "xsi:schemaLocation=\"";
        out += kGenApiNamespace;
        out += " GenApiSchema_Version_1_0.xsd\">\n";
    }

    // Empty child slots are skipped. The category is passed along because a parameter is filed
    // under its direct parent.
    void writeChildren(std::string& out, const ParameterInfoNode* category) {
        const auto& c = category->u.category;
        for (int32_t i = 0; i < c.childCount; ++i)
            if (c.children[i] != nullptr) writeSubtree(out, c.children[i], category);
    }

    // A category writes nothing by itself. It enters the document through its first written
    // parameter, so one without any leaves no trace.
    void writeSubtree(std::string& out, const ParameterInfoNode* node, const ParameterInfoNode* parent) {
        if (node->type == PARAMETER_INFO_CATEGORY) writeChildren(out, node);
        else writeParameterNode(out, node, parent);
    }

    static bool isWritten(int32_t type) {
        return type == PARAMETER_INFO_INT || type == PARAMETER_INFO_SIGNED_INT || type == PARAMETER_INFO_DOUBLE ||
               type == PARAMETER_INFO_STRING || type == PARAMETER_INFO_ENUM;
    }

    void writeParameterNode(std::string& out, const ParameterInfoNode* node, const ParameterInfoNode* parent) {
        if (node->exported == 0 || textOf(parent->name) == kDirectRegisterAccess || !isWritten(node->type)) return;
        // Noted before the node can be left out, so that absent nodes are watched too. If such a
        // node later gains an access mode and an id, its value goes from 0 to 1 and rewriteFields
        // calls for a full build.
        if (copiedSubtree_) addField(out, node, Field::Presence);
        if (copiedSubtree_ && lacksRegister(node)) {
            std::string note = std::string("parameter '") + std::string(textOf(node->sdkName)) +
                               "' left out of the XML description: no valid access mode or address";
            tools::logging::logMessage(logger_, 4, note);
            // Kept with the document, so that portXmlDocument can log the same lines again when it
            // reuses the text without walking the tree.
            if (notes_ != nullptr) notes_->push_back(std::move(note));
            return;
        }
        switch (node->type) {
            case PARAMETER_INFO_INT:
            case PARAMETER_INFO_SIGNED_INT: writeIntegerNode(out, node); break;
            case PARAMETER_INFO_DOUBLE: writeFloatNode(out, node); break;
            case PARAMETER_INFO_STRING: writeStringNode(out, node); break;
            default: {
                // Entries with a symbol in value order; of equal values the last one counts.
                entries_.clear();
                const auto& e = node->u.enumeration;
                for (int32_t i = 0; i < e.entryCount; ++i)
                    if (e.entrySymbols[i] != nullptr) entries_.push_back({e.entryValues[i], e.entrySymbols[i]});
                // The sort must be stable, since the order among equal values decides which symbol
                // survives.
                std::stable_sort(entries_.begin(), entries_.end(),
                                 [](const EntryRef& a, const EntryRef& b) { return a.value < b.value; });
                size_t kept = 0;
                for (size_t i = 0; i < entries_.size(); ++i) {
                    // Entries (1,A), (0,B), (1,C) are sorted to (0,B), (1,A), (1,C); C then
                    // overwrites A and two entries remain.
                    if (kept > 0 && entries_[kept - 1].value == entries_[i].value) entries_[kept - 1] = entries_[i];
                    else entries_[kept++] = entries_[i];
                }
                entries_.resize(kept);
                writeEnumerationNode(out, node, entries_);
                break;
            }
        }
        // Reached only by nodes that were written, so the feature lists do not refer to a
        // parameter that was left out.
        addFeatureToCategory(textOf(parent->name), textOf(node->sdkName));
        out += "\n\r";
    }

    // Flattens the tree: the category is searched for and created right below Root, however deep
    // its node lies. Nested captions such as "Line Trigger Input" and "Downscale" end up side by
    // side. A parent without a name puts the feature into Root itself.
    void addFeatureToCategory(std::string_view categoryName, std::string_view featureName) {
        const std::string category = sanitizeFeatureName(categoryName);
        const std::string feature = sanitizeFeatureName(featureName);
        ParameterCategory* target = &root_;
        if (!categoryName.empty()) {
            target = root_.findChild(category);
            if (target == nullptr) target = root_.addChild(category);
        }
        target->addFeature(sanitizeFeatureName(feature));
    }

    static void writeNameAttribute(std::string& out, const ParameterInfoNode* node, const char* suffix) {
        out += "Name=\"";
        appendEscaped(out, textOf(node->sdkName));
        out += suffix;
        out += "\">\n";
    }

    // Writes a field of the node and notes where it stands.
    void addField(std::string& out, const ParameterInfoNode* node, Field field) {
        // Calls must follow the order of the text, because rewriteFields depends on ascending
        // offsets. A field without text is recorded as well, so an increment that is 0 now can be
        // inserted at this spot later. Offsets are held in 32 bits, which limits the text to below
        // 4 GiB.
        const size_t offset = out.size();
        writeField(out, node, field);
        fields_.push_back({node, shownValue(node, field), static_cast<uint32_t>(offset),
                           static_cast<uint32_t>(out.size() - offset), static_cast<uint8_t>(field)});
    }

    static void writeDescription(std::string& out, const ParameterInfoNode* node) {
        if (textOf(node->name).empty()) return;
        out += "<Description>";
        appendEscaped(out, textOf(node->name));
        out += "</Description>\n";
    }

    // The suffix must match the one given to writeNameAttribute for the register node, or the
    // reference leads nowhere.
    static void writeValueReference(std::string& out, const ParameterInfoNode* node) {
        out += "<pValue>";
        appendEscaped(out, textOf(node->sdkName));
        out += "_Reg</pValue>\n";
    }

    // The length is in bytes. The id serves as the address, and an id of 0 gives no address
    // element. The port name must equal that of the Port element buildXml writes at the end.
    void writeRegisterTail(std::string& out, const ParameterInfoNode* node, int32_t length) {
        if (node->id != 0) {
            out += "<Address>";
            appendNumber(out, node->id);
            out += "</Address>\n";
        }
        out += "<Length>";
        appendNumber(out, length);
        out += "</Length>\n";
        addField(out, node, Field::AccessMode);
        writeElement(out, "pPort", "DevicePort");
    }

    // Writes two linked nodes: the register with address and access mode, and the integer with
    // description and limits, which points to the register by name.
    void writeIntegerNode(std::string& out, const ParameterInfoNode* node) {
        out += "<IntReg ";
        writeNameAttribute(out, node, "_Reg");
        writeRegisterTail(out, node, textOf(node->sdkName) == "FG_TRANSFER_LEN" ? 8 : 4);
        writeElement(out, "Sign", "Signed");
        writeElement(out, "Endianess", "LittleEndian");
        out += "</IntReg>\n";
        out += "<Integer Name='";
        appendEscaped(out, textOf(node->sdkName));
        out += "'>\n";
        writeDescription(out, node);
        writeValueReference(out, node);
        addField(out, node, Field::IntMinimum);
        addField(out, node, Field::IntMaximum);
        addField(out, node, Field::IntIncrement);
        out += "</Integer>";
    }

    void writeFloatNode(std::string& out, const ParameterInfoNode* node) {
        out += "<FloatReg ";
        writeNameAttribute(out, node, "_Reg");
        writeRegisterTail(out, node, 8);
        writeElement(out, "Endianess", "LittleEndian");
        out += "</FloatReg>\n";
        out += "<Float ";
        writeNameAttribute(out, node, "");
        writeDescription(out, node);
        writeValueReference(out, node);
        addField(out, node, Field::DoubleMinimum);
        addField(out, node, Field::DoubleMaximum);
        out += "</Float>";
    }

    // A string has no separate value node: the register carries the plain name and the description
    // itself, so no "_Reg" reference is needed.
    void writeStringNode(std::string& out, const ParameterInfoNode* node) {
        out += "<StringReg ";
        writeNameAttribute(out, node, "");
        writeDescription(out, node);
        writeRegisterTail(out, node, 4096);
        out += "</StringReg>";
    }

    // Expects entries with non-null symbols, sorted and free of duplicate values, as
    // writeParameterNode prepares them. They are not recorded as fields, so rewriteFields does not
    // notice a changed entry.
    void writeEnumerationNode(std::string& out, const ParameterInfoNode* node, const std::vector<EntryRef>& entries) {
        out += "<Enumeration Name='";
        appendEscaped(out, textOf(node->sdkName));
        out += "'>\n";
        writeDescription(out, node);
        for (const auto& [value, symbol] : entries) {
            out += "<EnumEntry Name=\"";
            appendEscaped(out, symbol);
            out += "\">\n";
            writeLimit(out, "Value", value);
            out += "</EnumEntry>\n";
        }
        writeValueReference(out, node);
        out += "</Enumeration>\n\n";
        out += "<IntReg ";
        writeNameAttribute(out, node, "_Reg");
        writeRegisterTail(out, node, 4);
        writeElement(out, "Sign", "Unsigned");
        writeElement(out, "Endianess", "LittleEndian");
        out += "</IntReg>";
    }

    const ParameterInfoRegistry& registry_;
    std::string appletName_;
    int32_t port_;
    tools::logging::Logger* logger_;
    ParameterCategory root_;
    bool copiedSubtree_ = false;
    uint64_t generation_ = 0;
    uint64_t layout_ = 0;
    std::vector<DocumentField> fields_;
    std::vector<EntryRef> entries_;  // reused by every enumeration
    std::vector<std::string>* notes_ = nullptr;  // also collects the logged lines when set
};

ParameterInfoBuilderXML::ParameterInfoBuilderXML(const ParameterInfoRegistry& registry, const char* appletName,
                                                 int32_t port, tools::logging::Logger* logger)
    : impl_(std::make_unique<ParameterInfoBuilderXMLImpl>(registry, std::string(textOf(appletName)), port, logger)) {}

// Defined here because the implementation class is complete at this point, which the owning
// std::unique_ptr needs in order to delete it.
ParameterInfoBuilderXML::~ParameterInfoBuilderXML() = default;

std::string ParameterInfoBuilderXML::buildXml() { return impl_->buildXml(); }

PortDocument ParameterInfoBuilderXML::buildDocument() { return impl_->buildDocument(); }

namespace {

// The last document with the limits and access modes of now written in, when nothing else of
// the port changed since it was built; else null (the document is then built whole).
std::shared_ptr<const PortDocument> rewrittenDocument(const ParameterInfoRegistry& registry, int32_t port,
                                                      const PortDocument& last) {
    auto next = std::make_shared<PortDocument>();
    // One lock covers the layout check, the reading of the values and the generation number, so
    // the new document cannot pair old values with a newer number.
    const auto lock = registry.readLock();
    // The layout is compared first, because rewriteFields reads through the node pointers stored
    // in the last document.
    if (registry.layout(port) != last.layout || !rewriteFields(last, *next)) return nullptr;
    next->generation = registry.generation(port);
    next->layout = last.layout;
    next->appletName = last.appletName;
    // Still correct, since a changed Presence would have ended the rewrite.
    next->notes = last.notes;
    return next;
}

}  // namespace

std::shared_ptr<const PortDocument> portXmlDocument(ParameterInfoRegistry& registry, const char* appletName,
                                                    int32_t port, tools::logging::Logger* logger) {
    const std::shared_ptr<const PortDocument> last = registry.lastDocument(port);
    std::shared_ptr<const PortDocument> document = last;
    // The name stands in the header, which is not a recorded field, so another name requires a
    // full build.
    if (document != nullptr && document->appletName != textOf(appletName)) document = nullptr;
    if (document != nullptr && document->generation != registry.generation(port))
        document = rewrittenDocument(registry, port, *document);
    if (document != nullptr) {
        for (const std::string& note : document->notes) tools::logging::logMessage(logger, 4, note);
    } else {
        document = std::make_shared<const PortDocument>(
            ParameterInfoBuilderXML(registry, appletName, port, logger).buildDocument());
    }
    // A reused document is already in the registry. A new one is a separate object, so callers
    // that still hold the previous document keep an unchanged text.
    if (document != last) registry.keepDocument(port, document);
    return document;
}

}  // namespace veko
