/*
 * Keeps one constant table with a row for each of fifteen camera-acquisition variants: sensor and
 * colour, lookup table, image size limits, simulator limits, output selections and identification
 * texts. Rows share the small selection arrays and limit constants defined ahead of the table, so
 * a change to one of those reaches several variants at once. Static assertions tie a row's
 * position to its id while building, which lets the lookup by id be a bounded index, whereas the
 * lookup by name scans the rows. Both lookups and the span hand out views of the same read-only
 * data, so no set-up call has to come first.
 */
#include "variants/VariantDescriptor.h"

#include <cstring>

namespace veko {
namespace {

// One step of the double format below 1e9 and below 1000.0: what the RGB simulators reach.
constexpr double kBelowGiga = 999999999.9999999;
// Doubles between 512 and 1024 lie 2^-43 (about 1.14e-13) apart, and this literal rounds to 1000 -
// 2^-43, the last one below 1000. Dropping digits moves it: 999.99999999999 lands dozens of steps
// lower. Rows use it together with kBelowGiga, keeping the table's pattern that the frequency
// maximum is the pixel rate divided by 1e6, as in 1.5e9 and 1500.0.
constexpr double kBelowThousand = 999.9999999999999;

// GPO 0..7, front GPO 0..1, by camera count.
constexpr std::array<uint32_t, 10> kFourCameraSelections{60, 64, 76, 80, 5, 5, 5, 5, 60, 64};
// Position carries the meaning: index 4 is GPO 4 and holds 6, index 5 is GPO 5 and holds 7, and
// indexes 8 and 9 are the front GPOs. This is the one array whose front pair (60, 64) is not a
// repeat of GPO 0 and 1 (60, 61), so it cannot be derived from the first two entries. Used by the
// two-camera area rows.
constexpr std::array<uint32_t, 10> kTwoCameraSelections{60, 61, 5, 5, 6, 7, 5, 5, 60, 64};
// The front pair repeats GPO 0 and 1 here. All ten values have to be written out: std::array fills
// missing trailing entries with 0 without an error, so deleting one in the middle would shift the
// later outputs down by one and leave the second front GPO at 0. An eleventh value does not
// compile.
constexpr std::array<uint32_t, 10> kOneCameraSelections{60, 61, 5, 5, 5, 5, 5, 5, 60, 61};
// Line scan: camera 0's flash, Exsync2 and Exsync on GPO 0-2 and the front GPOs; the
// two-camera deliverables give GPO 4-6 to camera 1.
constexpr std::array<uint32_t, 10> kLineSelections{2002, 2001, 2000, 5, 5, 5, 5, 5, 2002, 2001};
// Differs from kLineSelections in indexes 4 to 6 only. Camera 1's values are camera 0's plus 10 in
// the same order: 2002, 2001, 2000 become 2012, 2011, 2010. The front GPOs stay with camera 0. The
// one-camera and four-camera line rows both use kLineSelections, so only the two-camera line rows
// depend on this array.
constexpr std::array<uint32_t, 10> kDualLineSelections{2002, 2001, 2000, 5, 2012, 2011, 2010, 5, 2002, 2001};

// Lines of a line-scan image: the largest height and y offset + height.
constexpr int32_t kLineHeightMaximum = 8388607;

// name, version, processes, sensor, colour,
// {LUT entries, LUT max, LUT enable, LUT contents, bits in, bits out}, memory banks, trigger clock
// period (ns), pixel depth,
// {sensor width min, H, width step, height min, M, height max},
// {simulator pixel rate, pixel frequency max, P, T}, output selections, Info texts
constexpr VariantDescriptor kVariants[] = {
    {VariantId::Tovika, "Tovika", "2.6", 4, Sensor::Area, Colour::Bayer,
     {4096, 0x3fff, true, 6, 12, 14}, 1, 6.25, 14,
     {8, 8192, 4, 4, 8192, 65535}, {1.28e9, 1280.0, 8, 6.25e-9}, kFourCameraSelections,
     {"class=standard,family=acquisition,type=quad,sensortype=area,color=bayer,interface=cxp,lag=1", "2.1.2.6",
     "2.1.2.6.20180718.083049",
     "Corvane with support of Vanteo technology, 14 bit image processing (per color component), white balancing and "
     "lookup table for four CoaXPress Bayer area scan cameras with 1 port (6.25 Gbps) and supported transfer speed of "
     "CXP-1 (1.250 Gbps) to CXP-6 (6.250 Gbps).",
     "a7dbe2a9-ab30-4426-8c83-f1d5f93d97ee", "df138a72-bff8-4a5e-8f4f-ba7aa5ea4ab8"}},
    {VariantId::Melrun, "Melrun", "2.5", 4, Sensor::Area, Colour::Rgb,
     {16384, 0xffff, true, 3, 14, 16}, 1, 8, 16,
     {8, 65536, 4, 1, 8192, 65535}, {kBelowGiga, kBelowThousand, 8, 8e-9}, kFourCameraSelections,
     {"class=standard,family=acquisition,type=quad,sensortype=area,color=rgb,interface=cxp,lag=1", "2.1.2.5",
     "2.1.2.5.20180718.084931",
     "Corvane with support of Vanteo technology, 16 bit image processing (per color component), white balancing and "
     "lookup table for four CoaXPress RGB area scan cameras with 1 port (6.25 Gbps) and supported transfer speed of "
     "CXP-1 (1.250 Gbps) to CXP-6 (6.250 Gbps).",
     "6043a3f3-ecca-4b15-9b3f-8fbce5f100f6", "1fdf72b1-aedb-417f-b543-cca58d94eadb"}},
    {VariantId::Pashel, "Pashel", "2.6", 4, Sensor::Area, Colour::Gray,
     {16384, 0xffff, true, 1, 14, 16}, 1, 8, 16,
     {8, 65536, 8, 1, 32768, 65535}, {kBelowGiga, kBelowThousand, 8, 8e-9}, kFourCameraSelections,
     {"class=standard,family=acquisition,type=quad,sensortype=area,color=gray,interface=cxp,lag=1", "2.1.2.6",
     "2.1.2.6.20180718.084017",
     "Corvane with support of Vanteo technology, 16 bit image processing, lookup table for four CoaXPress Gray area "
     "scan cameras with 1 port (6.25 Gbps) and supported transfer speed of CXP-1 (1.250 Gbps) to CXP-6 (6.250 Gbps).",
     "8f81d60b-b32e-42ce-89e0-7944696db0cb", "8838acf2-1460-4b6a-b0a1-1e6bb6aa743c"}},
    {VariantId::Zumbrel, "Zumbrel", "2.6", 2, Sensor::Area, Colour::Bayer,
     {16384, 0x3fff, false, 3, 14, 14}, 2, 8, 14,
     {8, 16384, 8, 4, 16384, 65535}, {1.5e9, 1500.0, 12, 8e-9}, kTwoCameraSelections,
     {"class=standard,family=acquisition,type=dual,sensortype=area,color=bayer,interface=cxp,lag=2", "2.1.2.6",
     "2.1.2.6.20180718.081207",
     "Corvane with support of Vanteo technology, 14 bit image processing (per color component), white balancing and "
     "lookup table for two CoaXPress Bayer area scan cameras with 2 ports (12.5 Gbps) and supported transfer speed of "
     "CXP-1 (1.250 Gbps) to CXP-6 (6.250 Gbps).",
     "3b9a805a-23aa-425a-8c9e-2c4cf6f715c3", "2c6a2bd6-5422-48dd-a792-20e5053d6f76"}},
    {VariantId::Ostavin, "Ostavin", "2.5", 2, Sensor::Area, Colour::Rgb,
     {16384, 0xffff, true, 3, 14, 16}, 1, 8, 16,
     {12, 65536, 4, 1, 32768, 65535}, {kBelowGiga, kBelowThousand, 8, 8e-9}, kTwoCameraSelections,
     {"class=standard,family=acquisition,type=dual,sensortype=area,color=rgb,interface=cxp,lag=2", "2.1.2.5",
     "2.1.2.5.20180718.081832",
     "Corvane with support of Vanteo technology, 16 bit image processing (per color component), white balancing and "
     "lookup table for two CoaXPress RGB area scan cameras with 2 ports (12.5 Gbps) and supported transfer speed of "
     "CXP-1 (1.250 Gbps) to CXP-6 (6.250 Gbps).",
     "068765ce-f868-406e-ab87-e122697bca7c", "197720d3-da0c-44e2-bfe6-12127b1bb7e1"}},
    {VariantId::Jerrik, "Jerrik", "2.6", 2, Sensor::Area, Colour::Gray,
     {16384, 0xffff, true, 1, 14, 16}, 2, 8, 16,
     {16, 65536, 16, 1, 32768, 65535}, {1.5e9, 1500.0, 12, 8e-9}, kTwoCameraSelections,
     {"class=standard,family=acquisition,type=dual,sensortype=area,color=gray,interface=cxp,lag=2", "2.1.2.6",
     "2.1.2.6.20180718.081520",
     "Corvane with support of Vanteo technology, 16 bit image processing, lookup table for two CoaXPress Gray area "
     "scan cameras with 2 ports (12.5 Gbps) and supported transfer speed of CXP-1 (1.250 Gbps) to CXP-6 (6.250 "
     "Gbps).",
     "803a0869-00f4-468f-8d6e-5a7d6e2f0be4", "1297a777-fcde-4fe9-b03f-4dd07ad2c5c5"}},
    {VariantId::Nobrath, "Nobrath", "2.5", 1, Sensor::Area, Colour::Bayer,
     {16384, 0x3fff, false, 3, 14, 14}, 2, 8, 14,
     {8, 49152, 8, 4, 49152, 65535}, {2.5e9, 2500.0, 20, 8e-9}, kOneCameraSelections,
     {"class=standard,family=acquisition,type=single,sensortype=area,color=bayer,interface=cxp,lag=4", "2.1.2.5",
     "2.1.2.5.20180718.092212",
     "Corvane with support of Vanteo technology, 14 bit image processing (per color component), white balancing and "
     "lookup table for one CoaXPress Bayer area scan camera with 4 ports (25 Gbps) and supported transfer speed of "
     "CXP-1 (1.250 Gbps) to CXP-6 (6.250 Gbps).",
     "586e592f-2f94-4378-bd8a-24317dac4d89", "4fa46a0b-c752-4e5c-8a8e-7d1955550a28"}},
    {VariantId::Ivotek, "Ivotek", "2.4", 1, Sensor::Area, Colour::Rgb,
     {16384, 0xffff, true, 3, 14, 16}, 4, 8, 16,
     {16, 65536, 8, 1, 32768, 65535}, {kBelowGiga, kBelowThousand, 8, 8e-9}, kOneCameraSelections,
     {"class=standard,family=acquisition,type=single,sensortype=area,color=rgb,interface=cxp,lag=4", "2.1.2.4",
     "2.1.2.4.20180718.092540",
     "Corvane with support of Vanteo technology, 14 bit image processing (per color component), white balancing and "
     "lookup table for one CoaXPress RGB area scan camera with 4 ports (25 Gbps) and supported transfer speed of "
     "CXP-1 (1.250 Gbps) to CXP-6 (6.250 Gbps).",
     "0c3e018b-dd26-424a-b0f2-7e955e052dbc", "bd348243-8904-4acf-8b51-b868d89964ee"}},
    {VariantId::Yarrowin, "Yarrowin", "2.5", 1, Sensor::Area, Colour::Gray,
     {65536, 0xffff, false, 1, 16, 16}, 4, 8, 16,
     {16, 65536, 16, 1, 49152, 65535}, {2.5e9, 2500.0, 20, 8e-9}, kOneCameraSelections,
     {"class=standard,family=acquisition,type=single,sensortype=area,color=gray,interface=cxp,lag=4", "2.1.2.5",
     "2.1.2.5.20180718.092356",
     "Corvane with support of Vanteo technology, 16 bit image processing, lookup table for one CoaXPress Gray area "
     "scan camera with 4 ports (25 Gbps) and supported transfer speed of CXP-1 (1.250 Gbps) to CXP-6 (6.250 Gbps).",
     "eb679e46-3535-4aea-a94e-4ac65dc0d26c", "34168faf-9faf-435f-a241-fc6be6deebe6"}},
    {VariantId::Korvid, "Korvid", "2.6", 4, Sensor::Line, Colour::Rgb,
     {16384, 0xffff, true, 3, 14, 16}, 1, 8, 16,
     {8, 65536, 4, 1, 8192, kLineHeightMaximum}, {kBelowGiga, kBelowThousand, 8, 8e-9}, kLineSelections,
     {"class=standard,family=acquisition,type=quad,sensortype=line,color=rgb,interface=cxp,lag=1", "2.1.2.6",
     "2.1.2.6.20180718.090501",
     "Corvane with support of Vanteo technology, 16 bit image processing (per color component), white balancing and "
     "lookup table for four CoaXPress RGB line scan cameras with 1 port (6.25 Gbps) and supported transfer speed of "
     "CXP-1 (1.250 Gbps) to CXP-6 (6.250 Gbps).",
     "a7a6e4bd-2ecb-4f29-9d08-4fa2411595b2", "36aa92f5-8446-47a6-82e4-b32da96bc72b"}},
    {VariantId::Hennox, "Hennox", "2.5", 4, Sensor::Line, Colour::Gray,
     {16384, 0xffff, true, 1, 14, 16}, 1, 8, 16,
     {8, 65536, 8, 1, 32768, kLineHeightMaximum}, {kBelowGiga, kBelowThousand, 8, 8e-9}, kLineSelections,
     {"class=standard,family=acquisition,type=quad,sensortype=line,color=gray,interface=cxp,lag=1", "2.1.2.5",
     "2.1.2.5.20180718.085747",
     "Corvane with support of Vanteo technology, 16 bit image processing, lookup table for four CoaXPress Gray line "
     "scan cameras with 1 port (6.25 Gbps) and supported transfer speed of CXP-1 (1.250 Gbps) to CXP-6 (6.250 Gbps).",
     "76b6cb67-be7d-4440-bcf7-e09935c8d3a0", "6b724926-0414-4c50-85e2-1844dc1577f8"}},
    {VariantId::Wendral, "Wendral", "2.6", 2, Sensor::Line, Colour::Rgb,
     {16384, 0xffff, true, 3, 14, 16}, 1, 8, 16,
     {12, 65536, 4, 1, 32768, kLineHeightMaximum}, {kBelowGiga, kBelowThousand, 8, 8e-9}, kDualLineSelections,
     {"class=standard,family=acquisition,type=dual,sensortype=line,color=rgb,interface=cxp,lag=2", "2.1.2.6",
     "2.1.2.6.20180718.082418",
     "Corvane with support of Vanteo technology, 16 bit image processing (per color component), white balancing and "
     "lookup table for two CoaXPress RGB line scan cameras with 2 ports (12.5 Gbps) and supported transfer speed of "
     "CXP-1 (1.250 Gbps) to CXP-6 (6.250 Gbps).",
     "83657655-0a01-41e5-982d-d07da502f215", "ba63f881-5752-4bda-9811-4dc0974b09e9"}},
    {VariantId::Fuxley, "Fuxley", "2.5", 2, Sensor::Line, Colour::Gray,
     {16384, 0xffff, true, 1, 14, 16}, 2, 8, 16,
     {16, 65536, 16, 1, 32768, kLineHeightMaximum}, {1.5e9, 1500.0, 12, 8e-9}, kDualLineSelections,
     {"class=standard,family=acquisition,type=dual,sensortype=line,color=gray,interface=cxp,lag=2", "2.1.2.5",
     "2.1.2.5.20180718.082131",
     "Corvane with support of Vanteo technology, 16 bit image processing, lookup table for two CoaXPress Gray line "
     "scan cameras with 2 ports (12.5 Gbps) and supported transfer speed of CXP-1 (1.250 Gbps) to CXP-6 (6.250 "
     "Gbps).",
     "f61ed73c-2d0a-47fb-b49e-225dd6738b17", "c0980f20-08ad-4272-8f3e-b98655b66e81"}},
    {VariantId::Eldmoor, "Eldmoor", "2.5", 1, Sensor::Line, Colour::Rgb,
     {16384, 0xffff, true, 3, 14, 16}, 4, 8, 16,
     {16, 65536, 8, 1, 32768, kLineHeightMaximum}, {kBelowGiga, kBelowThousand, 8, 8e-9}, kLineSelections,
     {"class=standard,family=acquisition,type=single,sensortype=line,color=rgb,interface=cxp,lag=4", "2.1.2.5",
     "2.1.2.5.20180718.092859",
     "Corvane with support of Vanteo technology, 14 bit image processing (per color component), white balancing and "
     "lookup table for one CoaXPress RGB line scan camera with 4 ports (25 Gbps) and supported transfer speed of "
     "CXP-1 (1.250 Gbps) to CXP-6 (6.250 Gbps).",
     "95197bd2-3a91-4510-8eea-2664c33aadf7", "78ced01f-0b29-4305-bcc9-ffb37c6efd78"}},
    {VariantId::Tumbrik, "Tumbrik", "2.4", 1, Sensor::Line, Colour::Gray,
     {65536, 0xffff, false, 1, 16, 16}, 4, 8, 16,
     {16, 65536, 16, 1, 49152, kLineHeightMaximum}, {2.5e9, 2500.0, 20, 8e-9}, kLineSelections,
     {"class=standard,family=acquisition,type=single,sensortype=line,color=gray,interface=cxp,lag=4", "2.1.2.4",
     "2.1.2.4.20180718.092721",
     "Corvane with support of Vanteo technology, 16 bit image processing, lookup table for one CoaXPress Gray line "
     "scan camera with 4 ports (25 Gbps) and supported transfer speed of CXP-1 (1.250 Gbps) to CXP-6 (6.250 Gbps).",
     "7c899207-1115-4350-af52-87732c17508b", "9c9da091-26c6-49ff-8b8c-9c91cab571b1"}},
};

// The array's bound is deduced from its rows, so this catches a row added or removed without its
// id. Tumbrik has to be the last enumerator for the count to mean anything: it sits at index 14,
// giving 14 + 1 = 15 rows. When an id is added after Tumbrik, name the new last one here;
// otherwise the assertion still holds and the new id finds no row.
static_assert(std::size(kVariants) == static_cast<size_t>(VariantId::Tumbrik) + 1);

// Being constexpr, this can run inside the static_assert below and costs nothing at run time. It
// compares each row's id with its index; swapping the Melrun and Pashel rows, for instance, would
// put id 2 at index 1 and yield false.
constexpr bool inIdOrder() {
    // The first mismatch ends the scan. A repeated id needs no check of its own, because two rows
    // with the same id cannot both sit at the index equal to it.
    for (size_t i = 0; i < std::size(kVariants); ++i)
        if (static_cast<size_t>(kVariants[i].id) != i) return false;
    // Reached only when each row matched its index, so the ids run from 0 without gaps or repeats.
    return true;
}
// Without this a misplaced row would go unnoticed: the lookup by id would return another variant's
// descriptor, while the lookup by name would still find the right one. Here the mistake stops the
// build instead.
static_assert(inIdOrder(), "the table is indexed by VariantId");

}  // namespace

// The span refers to the table itself, which has static storage duration, so it and pointers into
// it stay valid for the whole program and nothing is to be freed. Elements come in VariantId
// order, so element i is the row whose id has the value i.
std::span<const VariantDescriptor> allVariants() { return kVariants; }

// Constant-time lookup that relies on the order assertion above. The result points into the table
// and is not owned by the caller; it is null for a value that has no row.
const VariantDescriptor* findVariant(VariantId id) {
    // Converting to an unsigned type lets one upper-bound comparison cover both ends: a negative
    // value such as -1 would turn into the largest size_t and fail the check.
    const auto index = static_cast<size_t>(id);
    // The bound is tested before the element is touched. With fifteen rows, index 14 yields the
    // Tumbrik row and index 15 yields null.
    return index < std::size(kVariants) ? &kVariants[index] : nullptr;
}

// Matches the whole name with case respected, so "Tovika" is found but "tovika" and "Tovika2" are
// not. The cost is at most fifteen string comparisons, and the returned pointer is the same one
// the lookup by id gives for that row.
const VariantDescriptor* findVariant(const char* name) {
    // This has to come before the loop, because strcmp on a null pointer is undefined behaviour. A
    // null name is therefore answered like an unknown one.
    if (name == nullptr) return nullptr;
    // The reference matters: the address returned must be that of the table's row, and a by-value
    // loop variable would leave the caller with a dangling pointer. The first match wins, and the
    // assertions check ids only, so a new row needs a name no earlier row has or it cannot be
    // reached from here.
    for (const auto& v : kVariants)
        if (std::strcmp(v.name, name) == 0) return &v;
    // An unknown name is an ordinary result and not an error, so a caller that dereferences the
    // pointer directly must pass a name known to be in the table.
    return nullptr;
}

}  // namespace veko
