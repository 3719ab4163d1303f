/*
 * Fetches an applet's parameter document through getParameterInfoXML and pins its buffer protocol,
 * its refusals and its link to the live nodes. A call with a null buffer stores the needed size,
 * terminator included, in the length argument; a second call takes that argument as the capacity
 * and copies the text. Refusals are checked by code, by last error and by what they leave
 * untouched. The last test edits nodes through the registry and exports again, so it relies on
 * each export showing the nodes' present values.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "applet/FgZoWrapperImpl.h"
#include "unit/applet/info/BuiltApplet.h"
#include "support/EnvironmentGuard.h"
#include "parameters/info/ParameterInfoRegistry.h"

namespace veko {
namespace {

using testing::builtApplet;

// The checks are EXPECT because gtest's ASSERT macros need a function that returns void.
std::string documentOf(FgZoWrapperImpl& applet, int32_t port) {
    size_t length = 0;
    EXPECT_EQ(applet.getParameterInfoXML(nullptr, port, nullptr, &length), 0);
    std::vector<char> buffer(length);
    EXPECT_EQ(applet.getParameterInfoXML(nullptr, port, buffer.data(), &length), 0);
    return std::string(buffer.data());
}

TEST(ParameterInfoXmlExport, SizeQueryThenCopyWithTheBufferProtocol) {
    auto applet = builtApplet(VariantId::Tovika);
    // A planted error, so the 0 read after the size query must have been written by the successful
    // call.
    applet->setLastError(-1);
    size_t needed = 12345;
    ASSERT_EQ(applet->getParameterInfoXML(nullptr, 1, nullptr, &needed), 0);
    EXPECT_EQ(applet->getLastError(), 0);

    // Exactly the size asked for.
    std::vector<char> exact(needed, 'x');
    size_t length = needed;
    ASSERT_EQ(applet->getParameterInfoXML(nullptr, 1, exact.data(), &length), 0);
    EXPECT_EQ(length, needed);
    EXPECT_EQ(exact.back(), '\0');
    // The text is one shorter than the size, so the size counts exactly one terminator and the
    // document holds no inner '\0'.
    EXPECT_EQ(std::string(exact.data()).size(), needed - 1);

    // A larger buffer is filled with terminators behind the document.
    std::vector<char> larger(needed + 16, 'x');
    length = larger.size();
    ASSERT_EQ(applet->getParameterInfoXML(nullptr, 1, larger.data(), &length), 0);
    EXPECT_EQ(length, needed);
    EXPECT_EQ(std::string(larger.data()), std::string(exact.data()));
    for (size_t i = needed - 1; i < larger.size(); ++i) EXPECT_EQ(larger[i], '\0') << i;

    // One byte short: refused, the length left as given.
    std::vector<char> shortBuffer(needed - 1, 'x');
    length = needed - 1;
    EXPECT_EQ(applet->getParameterInfoXML(nullptr, 1, shortBuffer.data(), &length), -500);
    EXPECT_EQ(length, needed - 1);
    EXPECT_EQ(applet->getLastError(), -500);
    EXPECT_EQ(shortBuffer[0], 'x');
}

TEST(ParameterInfoXmlExport, RefusalsAndTheirLastError) {
    auto tovika = builtApplet(VariantId::Tovika);
    auto yarrowin = builtApplet(VariantId::Yarrowin);
    char buffer[8] = {};
    size_t length = 0;
    // A real buffer with length 0 is refused as too small; only the null pointer turns a call into
    // a size query.
    EXPECT_EQ(tovika->getParameterInfoXML(nullptr, 0, buffer, &length), -500);
    EXPECT_EQ(tovika->getLastError(), -500);
    struct Case {
        FgZoWrapperImpl* applet;
        int32_t port;
    };
    for (const Case& c : {Case{tovika.get(), 4}, Case{tovika.get(), -1}, Case{yarrowin.get(), 1}}) {
        // Set anew for each case, so a refused port that wrote a size would show.
        length = 100;
        EXPECT_EQ(c.applet->getParameterInfoXML(nullptr, c.port, nullptr, &length), -2075) << c.port;
        EXPECT_EQ(c.applet->getLastError(), -2075);
        EXPECT_EQ(length, 100u);
    }
    EXPECT_EQ(tovika->getParameterInfoXML(nullptr, 0, buffer, nullptr), -2070);
}

TEST(ParameterInfoXmlExport, DocumentShowsLimitsAndAccessAsTheyStand) {
    auto applet = builtApplet(VariantId::Tovika);
    const std::string before = documentOf(*applet, 0);
    EXPECT_NE(before.find("ModelName=\"Tovika\""), std::string::npos);
    EXPECT_NE(before.find("<Max>15999999.999999998</Max>"), std::string::npos);
    // Searched as one run of lines, which ties the access mode to address 8800 and not to some
    // other node.
    EXPECT_NE(before.find("<Address>8800</Address>\n<Length>4</Length>\n<AccessMode>RW</AccessMode>"),
              std::string::npos);

    ParameterInfoRegistry& registry = *applet->getParameterInfoRegistry();
    // The index hands out the registry's own node, so the changes below reach the next document
    // without a rebuild.
    ParameterInfoNode* send = applet->parameterInfoNodes[0][8800];
    registry.setIntMaximum(send, 2040);
    registry.setAccess(send, 1);
    registry.setDoubleMaximum(applet->parameterInfoNodes[0][30106], 1280.0);
    const std::string after = documentOf(*applet, 0);
    EXPECT_NE(after.find("<Address>8800</Address>\n<Length>4</Length>\n<AccessMode>RO</AccessMode>"),
              std::string::npos);
    EXPECT_NE(after.find("<pValue>FG_SENDSOFTWARETRIGGER_Reg</pValue>\n<Min>1</Min>\n<Max>2040</Max>"),
              std::string::npos);
    EXPECT_NE(after.find("<pValue>FG_CAMERASIMULATOR_PIXEL_FREQUENCY_Reg</pValue>\n<Min>0</Min>\n<Max>1280</Max>"),
              std::string::npos);
    // Other ports keep their own nodes.
    EXPECT_NE(documentOf(*applet, 1).find("<pValue>FG_SENDSOFTWARETRIGGER_Reg</pValue>\n<Min>1</Min>\n<Max>1</Max>"),
              std::string::npos);
}

}  // namespace
}  // namespace veko
