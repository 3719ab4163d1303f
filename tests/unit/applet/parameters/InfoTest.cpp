// Info requests of every deliverable, and the symbolic value table behind request 0x1100.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "applet/FgZoWrapper.h"
#include "parameters/AppletInfo.h"
#include "parameters/SymbolicValues.h"
#include "support/Deliverables.h"
#include "unit/applet/parameters/InfoAnswers.h"
#include "variants/VariantDescriptor.h"

namespace veko {
namespace {

using parameters::answerInfo;

using testing::Answer;
using testing::ask;
using testing::kBlocks;
using testing::kImageBytes;
using testing::textOf;

// The icon a deliverable's plug-in embeds, from the source tree.
std::vector<unsigned char> iconFile(const VariantDescriptor& v) {
    // Binary mode keeps the bytes as stored. A file that cannot be opened yields an empty vector
    // and no error here; the size check in the icon test turns that into a failure.
    std::ifstream in(std::string(VEKO_FIXTURES_DIR) + "/../../src/variants/" + v.name + "/icon.png", std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// One row of literals per area-scan deliverable, kept apart from the descriptor records, so a
// changed record fails the test until its row is changed too.
struct Expected {
    VariantId id;
    int32_t rgb;
    int32_t perPort;
    const char* classText;
    const char* version;
    const char* stamp;
    const char* imageGuid;
    const char* appletGuid;
    const char* descriptionStart;
};

// The request test walks this table and not areaScanVariants(), so a new deliverable is covered
// there once it has a row. In classText, type and lag go together: quad with 1, dual with 2,
// single with 4.
const Expected kExpected[] = {
    {VariantId::Tovika, 0, 10, "class=standard,family=acquisition,type=quad,sensortype=area,color=bayer,interface=cxp,lag=1",
     "2.1.2.6", "2.1.2.6.20180718.083049", "a7dbe2a9-ab30-4426-8c83-f1d5f93d97ee",
     "df138a72-bff8-4a5e-8f4f-ba7aa5ea4ab8", "Corvane with support of Vanteo technology, 14 bit image processing (per"},
    {VariantId::Melrun, 1, 10, "class=standard,family=acquisition,type=quad,sensortype=area,color=rgb,interface=cxp,lag=1",
     "2.1.2.5", "2.1.2.5.20180718.084931", "6043a3f3-ecca-4b15-9b3f-8fbce5f100f6",
     "1fdf72b1-aedb-417f-b543-cca58d94eadb", "Corvane with support of Vanteo technology, 16 bit image processing (per"},
    {VariantId::Pashel, 0, 9, "class=standard,family=acquisition,type=quad,sensortype=area,color=gray,interface=cxp,lag=1",
     "2.1.2.6", "2.1.2.6.20180718.084017", "8f81d60b-b32e-42ce-89e0-7944696db0cb",
     "8838acf2-1460-4b6a-b0a1-1e6bb6aa743c", "Corvane with support of Vanteo technology, 16 bit image processing, lookup"},
    {VariantId::Zumbrel, 0, 10, "class=standard,family=acquisition,type=dual,sensortype=area,color=bayer,interface=cxp,lag=2",
     "2.1.2.6", "2.1.2.6.20180718.081207", "3b9a805a-23aa-425a-8c9e-2c4cf6f715c3",
     "2c6a2bd6-5422-48dd-a792-20e5053d6f76", "Corvane with support of Vanteo technology, 14 bit"},
    {VariantId::Ostavin, 1, 10, "class=standard,family=acquisition,type=dual,sensortype=area,color=rgb,interface=cxp,lag=2",
     "2.1.2.5", "2.1.2.5.20180718.081832", "068765ce-f868-406e-ab87-e122697bca7c",
     "197720d3-da0c-44e2-bfe6-12127b1bb7e1", "Corvane with support of Vanteo technology, 16 bit"},
    {VariantId::Jerrik, 0, 9, "class=standard,family=acquisition,type=dual,sensortype=area,color=gray,interface=cxp,lag=2",
     "2.1.2.6", "2.1.2.6.20180718.081520", "803a0869-00f4-468f-8d6e-5a7d6e2f0be4",
     "1297a777-fcde-4fe9-b03f-4dd07ad2c5c5", "Corvane with support of Vanteo technology, 16 bit"},
    {VariantId::Nobrath, 0, 10, "class=standard,family=acquisition,type=single,sensortype=area,color=bayer,interface=cxp,lag=4",
     "2.1.2.5", "2.1.2.5.20180718.092212", "586e592f-2f94-4378-bd8a-24317dac4d89",
     "4fa46a0b-c752-4e5c-8a8e-7d1955550a28", "Corvane with support of Vanteo technology, 14 bit"},
    {VariantId::Ivotek, 1, 10, "class=standard,family=acquisition,type=single,sensortype=area,color=rgb,interface=cxp,lag=4",
     "2.1.2.4", "2.1.2.4.20180718.092540", "0c3e018b-dd26-424a-b0f2-7e955e052dbc",
     "bd348243-8904-4acf-8b51-b868d89964ee", "Corvane with support of Vanteo technology, 14 bit"},
    {VariantId::Yarrowin, 0, 9, "class=standard,family=acquisition,type=single,sensortype=area,color=gray,interface=cxp,lag=4",
     "2.1.2.5", "2.1.2.5.20180718.092356", "eb679e46-3535-4aea-a94e-4ac65dc0d26c",
     "34168faf-9faf-435f-a241-fc6be6deebe6", "Corvane with support of Vanteo technology, 16 bit"},
};

TEST(Info, EveryRequestOfEveryDeliverable) {
    for (const Expected& e : kExpected) {
        const VariantDescriptor& v = *findVariant(e.id);
        SCOPED_TRACE(v.name);
        const int32_t n = v.cameraProcesses;
        testing::expectPlainAnswers(v, {e.rgb, n, 1, "Corvane:Area", e.classText, e.version, e.stamp});
        EXPECT_EQ(textOf(v, 0x413), e.imageGuid);
        EXPECT_EQ(textOf(v, 0x414), e.appletGuid);
        // rfind with position 0 can match only at the very start, so 0 means the text begins with
        // the expected words; a later occurrence gives npos.
        EXPECT_EQ(textOf(v, 0x1000).rfind(e.descriptionStart, 0), 0u);

        // Per-port requests: ports below N only, compared unsigned.
        for (uint32_t port : {0u, static_cast<uint32_t>(n - 1), static_cast<uint32_t>(n), 4u, 0xFFFFFFFFu}) {
            // For n = 2 the ports tried are 0, 1, 2, 4 and 0xFFFFFFFF; the first two are in range,
            // the others answer -2070. Compared as signed, the last would be -1 and would pass as
            // below n.
            const bool inRange = port < static_cast<uint32_t>(n);
            EXPECT_EQ(ask(v, 0x1210, port).result, inRange ? 1 : -2070) << port;
            EXPECT_EQ(ask(v, 0x1220, port).result, inRange ? 1 : -2070) << port;
            EXPECT_EQ(ask(v, 0x1250, port).result, inRange ? 1 : -2070) << port;
            EXPECT_EQ(ask(v, 0x1260, port).result, inRange ? e.perPort : -2070) << port;
            EXPECT_EQ(ask(v, 0x1230, port).result, inRange ? static_cast<int32_t>(port) : -2070) << port;
            // Sub-index 1 is refused even on a port in range; with sub-index 0 the line-scan test
            // gets the port number from the same request.
            EXPECT_EQ(ask(v, 0x1240, port, 1).result, -2070) << port;
        }
        // Several of these lie right behind a known request, such as 0x351 after 0x350 and 0x416
        // after 0x415. An unknown request has its own code, -2130, distinct from the -2070 for a
        // bad port.
        for (int32_t request : {0x351, 0x416, 0x1080, -1, 0, 0x1270, INT32_MIN}) {
            const Answer a = ask(v, request);
            EXPECT_EQ(a.result, -2130) << std::hex << request;
            EXPECT_EQ(a.number, 0xDEADBEEFu);
        }
    }
}

TEST(Info, IconsAreSmallPngImagesOfTheirDeliverable) {
    std::set<std::string> distinct;
    for (const VariantDescriptor& v : areaScanVariants()) {
        SCOPED_TRACE(v.name);
        const std::vector<unsigned char> png = iconFile(v);
        // This has to be an ASSERT: with a missing or short file the fixed offsets below would
        // read outside the vector, and size() - 8 would wrap around for an empty one.
        ASSERT_GE(png.size(), 2827u);
        EXPECT_LE(png.size(), 3096u);
        EXPECT_EQ(std::memcmp(png.data(), "\x89PNG\r\n\x1a\n", 8), 0);
        // A PNG starts with 8 signature bytes and the 4-byte length of the first chunk, so the
        // chunk's type stands at offset 12 and its data at 16.
        EXPECT_EQ(std::memcmp(png.data() + 12, "IHDR", 4), 0);
        const unsigned char header[] = {0, 0, 0, 32, 0, 0, 0, 32, 8, 6};  // 32 x 32, 8-bit RGBA
        EXPECT_EQ(std::memcmp(png.data() + 16, header, sizeof header), 0);
        // The closing chunk ends with its 4-byte type and a 4-byte checksum, which puts the type 8
        // bytes before the end.
        EXPECT_EQ(std::memcmp(png.data() + png.size() - 8, "IEND", 4), 0);
        distinct.emplace(png.begin(), png.end());

        // The block given is handed out whole; index and sub-index do not change the answer.
        const parameters::EmbeddedBlocks blocks{kBlocks.designImage, {png.data(), png.size()}};
        for (const auto& [index, subIndex] : {std::pair{0u, 0u}, std::pair{5u, 7u}}) {
            size_t size = 0;
            const void* text = nullptr;
            EXPECT_EQ(answerInfo(v, blocks, 0x411, index, subIndex, &size, &text), 0);
            EXPECT_EQ(size, png.size());
            // An equal address, not just equal bytes: the caller gets the block itself and no
            // copy.
            EXPECT_EQ(text, png.data());
        }
    }
    EXPECT_EQ(distinct.size(), areaScanVariants().size());
    EXPECT_EQ(iconFile(*findVariant(VariantId::Tovika)).size(), 3096u);
}

TEST(Info, NullCellsAreSkipped) {
    const VariantDescriptor& v = *findVariant(VariantId::Tovika);
    for (int32_t request : {0x411, 0x412, 0x413, 0x900, 0x1000, 0x1030, 0x1040, 0x1070})
        EXPECT_EQ(answerInfo(v, kBlocks, request, 0, 0, nullptr, nullptr), 0) << std::hex << request;
    size_t size = 0;
    // The two cells are independent: a null text cell does not keep the size from being written.
    EXPECT_EQ(answerInfo(v, kBlocks, 0x412, 0, 0, &size, nullptr), 0);
    EXPECT_EQ(size, sizeof kImageBytes);
    EXPECT_EQ(answerInfo(v, kBlocks, 0x1200, 0, 0, nullptr, nullptr), 4);
}

// The first check needs a process in which nothing has stored a board handle before this test, so
// another test that stores one has to run after it or in a process of its own.
TEST(Info, HandlesOfTheLatestStart) {
    const VariantDescriptor& v = *findVariant(VariantId::Zumbrel);
    // No start in this process yet.
    void* handle = reinterpret_cast<void*>(0x1);
    // The handle comes back through the number cell, which is used as a pointer cell here. It
    // starts as 0x1 so that the null written by the request can be told from an untouched cell.
    EXPECT_EQ(answerInfo(v, kBlocks, 0x1030, 0, 0, &handle, nullptr), 0);
    EXPECT_EQ(handle, nullptr);
    int board = 0, image = 0;
    lastBoardHandle(&board);
    lastDesignImageHandle(&image);
    EXPECT_EQ(answerInfo(v, kBlocks, 0x1030, 0, 0, &handle, nullptr), 0);
    EXPECT_EQ(handle, &board);
    EXPECT_EQ(answerInfo(v, kBlocks, 0x1040, 0, 0, &handle, nullptr), 0);
    EXPECT_EQ(handle, &image);
    // Reading does not change the cells.
    EXPECT_EQ(lastBoardHandle(nullptr), &board);
}

struct SymbolCase {
    VariantId id;
    size_t total;
    std::vector<std::pair<const char*, int32_t>> values;  // -2070: not in the table
};

// Within one type (quad, dual or single) the bayer tables hold 11 names more than the rgb and gray
// ones: 141 against 130, 125 against 114, 116 against 105.
const SymbolCase kSymbols[] = {
    {VariantId::Tovika, 141,
     {{"FG_ON", 1}, {"FG_OFF", 0}, {"BayerGR8", 785}, {"FG_COL48", 6}, {"TRGINSRC_FRONT_GPI_0", 16},
      {"ATM_SYNCHRONIZED", 3}, {"CAM_D_NOT_PULSEGEN3", 83}, {"CAM_C_PULSEGEN0", 68}, {"RGB8", -2070},
      {"Mono8", -2070}, {"fg_on", -2070}, {"FG_ON ", -2070}, {"", -2070}, {"NOT_PULSEGEN3", 9}}},
    {VariantId::Melrun, 130, {{"RGB16", 1029}, {"FG_COL24", 2}, {"BayerGR8", -2070}, {"FG_GRAY", -2070}}},
    {VariantId::Pashel, 130, {{"Mono16", 261}, {"FG_GRAY16", 1}, {"FG_GRAY", 3}, {"FG_COL24", -2070}}},
    {VariantId::Zumbrel, 125,
     {{"ATM_SYNCHRONIZED", 3}, {"CAM_B_NOT_PULSEGEN3", 67}, {"CAM_C_PULSEGEN0", -2070}, {"BayerBG14", 836}}},
    {VariantId::Ostavin, 114, {{"CAM_B_PULSEGEN0", 54}, {"RGB10", 1026}}},
    {VariantId::Jerrik, 114, {{"CAM_D_NOT_PULSEGEN3", -2070}, {"FG_GRAY14", 23}}},
    {VariantId::Nobrath, 116, {{"ATM_SYNCHRONIZED", -2070}, {"CAM_B_PULSEGEN0", -2070}, {"CAM_A_PULSEGEN3", 53}}},
    {VariantId::Ivotek, 105, {{"RGB14", 1028}, {"VCC", 5}, {"GND", 4}}},
    {VariantId::Yarrowin, 105, {{"Mono12", 259}, {"LUT_TYPE_PROCESSING", 3}, {"RISING_EDGE_TRIGGERS_FRAME", 9}}},
};

TEST(SymbolicValues, GroupsOfEveryDeliverable) {
    for (const SymbolCase& c : kSymbols) {
        const VariantDescriptor& v = *findVariant(c.id);
        SCOPED_TRACE(v.name);
        EXPECT_EQ(parameters::symbolicValueTable(v).values.size(), c.total);
        for (const auto& [name, value] : c.values) {
            // The name goes in through the cell that other requests write to, hence the
            // const_cast, and its value comes back as the result.
            EXPECT_EQ(answerInfo(v, kBlocks, 0x1100, 0, 0, const_cast<char*>(name), nullptr), value) << name;
        }
        // For this request null is not skipped as in NullCellsAreSkipped; it counts as a name that
        // is not found.
        EXPECT_EQ(answerInfo(v, kBlocks, 0x1100, 0, 0, nullptr, nullptr), -2070);
    }
    // A text longer than any name is not read to its end.
    std::string longName(1 << 16, 'A');
    EXPECT_EQ(parameters::lookupSymbolicValue(*findVariant(VariantId::Tovika), longName.c_str()), -2070);
}

TEST(SymbolicValues, BuiltOnceUnderConcurrentFirstLookups) {
    const VariantDescriptor& v = *findVariant(VariantId::Ivotek);
    constexpr int kThreads = 8;
    // Sized before the threads start, so that each thread writes to its own element and no lock or
    // reallocation is involved.
    std::vector<const parameters::SymbolicValueTable*> tables(kThreads);
    std::vector<int32_t> values(kThreads);
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i)
        threads.emplace_back([&, i] {
            // i is captured by value because the loop goes on changing it while the threads run.
            values[i] = parameters::lookupSymbolicValue(v, "RGB12");
            tables[i] = &parameters::symbolicValueTable(v);
        });
    // The results may be read only after the joins, which order the threads' writes before the
    // checks.
    for (auto& t : threads) t.join();
    for (int i = 0; i < kThreads; ++i) {
        EXPECT_EQ(values[i], 1027);
        EXPECT_EQ(tables[i], tables[0]);
    }
    EXPECT_EQ(tables[0]->values.size(), 105u);
}

}  // namespace
}  // namespace veko
