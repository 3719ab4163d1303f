// Writes one port's parameter-information tree as a GenApi register description:
// every exported integer, enumeration, floating-point and string parameter becomes a
// register of "DevicePort" at its SDK id, filed in a flat category tree below "Root".
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace veko {

class ParameterInfoRegistry;
class ParameterInfoBuilderXMLImpl;
struct PortDocument;

namespace tools::logging {
class Logger;
}

class ParameterInfoBuilderXML {
public:
    // appletName: the model name (null: empty); logger: where the writer's lines go.
    ParameterInfoBuilderXML(const ParameterInfoRegistry& registry, const char* appletName, int32_t port,
                            tools::logging::Logger* logger);
    virtual ~ParameterInfoBuilderXML();
    ParameterInfoBuilderXML(const ParameterInfoBuilderXML&) = delete;
    ParameterInfoBuilderXML& operator=(const ParameterInfoBuilderXML&) = delete;

    // The whole document; the port must have a root category. Reads the nodes under the
    // registry's lock, so limits and access flags are those of one moment.
    std::string buildXml();
    // The same document with the tree generation it shows and the lines it logged.
    PortDocument buildDocument();

private:
    std::unique_ptr<ParameterInfoBuilderXMLImpl> impl_;
};

// The port's document: the kept one while the port's tree is unchanged (its logged lines
// logged again); after changes of limits and access flags alone, the kept one with those
// parts written anew; else built whole. The result is kept. The port must have a root category.
std::shared_ptr<const PortDocument> portXmlDocument(ParameterInfoRegistry& registry, const char* appletName,
                                                    int32_t port, tools::logging::Logger* logger);

// The five XML special characters replaced by entities; bytes that are not well-formed
// UTF-8 and characters XML 1.0 forbids become U+FFFD.
std::string escapeXml(std::string_view text);

// ASCII letters anywhere, digits and '_' except at position 0 of the input; all else dropped.
std::string sanitizeFeatureName(std::string_view text);

}  // namespace veko
