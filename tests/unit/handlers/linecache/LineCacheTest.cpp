// The line-scan camera caches and shared output settings as construction leaves them, beside
// the area-scan ones they share a record with.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <stdexcept>

#include "support/Deliverables.h"
#include "support/Families.h"
#include "handlers/CameraProcess.h"
#include "handlers/ParameterTable.h"
#include "parameters/AllowedValues.h"

namespace veko {
namespace {

using parameters::SdkId;
using parameters::CameraSignal;

// Reads member `index` of a cell as a number, whatever its storage.
double numberIn(const SdkParameterCache& cache, Cell cell, uint32_t index = 0) {
    const void* at = cellAddress(cache, cell, index);
    if (at == nullptr) throw std::out_of_range("no such member");
    switch (cellInfo(cell).storage) {
        case CellStorage::Int32: return static_cast<int32_t>(*static_cast<const uint32_t*>(at));
        case CellStorage::Double: return *static_cast<const double*>(at);
        case CellStorage::UInt64: return static_cast<double>(*static_cast<const uint64_t*>(at));
        default: throw std::invalid_argument("not a number cell");
    }
}

// The cached SDK values (fields) of one camera process and its lookup-table shadows.
struct CellCount {
    VariantId id;
    size_t fields;
    size_t shadows;
};

// Area: fields + shadows are the 107/107/102/106/107/102/106/107/101 cells of the area record.
constexpr CellCount kCellCounts[] = {
    {VariantId::Tovika, 104, 3},  {VariantId::Melrun, 104, 3},  {VariantId::Pashel, 101, 1},
    {VariantId::Zumbrel, 103, 3}, {VariantId::Ostavin, 104, 3}, {VariantId::Jerrik, 101, 1},
    {VariantId::Nobrath, 103, 3}, {VariantId::Ivotek, 104, 3},  {VariantId::Yarrowin, 100, 1},
    {VariantId::Korvid, 108, 3},  {VariantId::Hennox, 105, 1},  {VariantId::Wendral, 108, 3},
    {VariantId::Fuxley, 105, 1},  {VariantId::Eldmoor, 108, 3}, {VariantId::Tumbrik, 104, 1},
};

TEST(LineCache, CellCountsOfEveryDeliverable) {
    ASSERT_EQ(std::size(kCellCounts), allVariants().size());
    for (const CellCount& row : kCellCounts) {
        const VariantDescriptor& variant = *findVariant(row.id);
        SCOPED_TRACE(variant.name);
        size_t fields = 0, shadows = 0;
        for (const CellInfo& cell : cacheCells()) {
            if (!isPresentIn(cell, variant)) continue;
            (cell.storage == CellStorage::Lut ? shadows : fields) += cell.count;
        }
        EXPECT_EQ(fields, row.fields);
        EXPECT_EQ(shadows, row.shadows);
        EXPECT_EQ(static_cast<int32_t>(shadows), variant.lutChannels());
    }
}

// A present cell answers for SDK ids the deliverable's list has: no area-only cell in a line
// deliverable, no line-only cell in an area one, and no member id outside the list.
TEST(LineCache, EveryPresentCellIsInTheDeliverablesSdkList) {
    for (const VariantDescriptor& variant : allVariants()) {
        SCOPED_TRACE(variant.name);
        std::set<int32_t> listed;
        for (const parameters::SdkParameterRow& row : parameters::fixedSdkParameters(variant)) listed.insert(row.id);
        for (const CellInfo& cell : cacheCells()) {
            if (!isPresentIn(cell, variant)) continue;
            for (uint32_t i = 0; i < cell.count; ++i)
                EXPECT_TRUE(listed.contains(static_cast<int32_t>(cell.firstId) + static_cast<int32_t>(i * cell.idStep)))
                    << cell.member << " member " << i;
        }
    }
}

// Start values of the line-only cells, the same in all six.
struct Start {
    Cell cell;
    uint32_t index;
    double value;
};

constexpr Start kLineStarts[] = {
    {Cell::lineTriggerMode, 0, 1},
    {Cell::exsyncOn, 0, 1},
    {Cell::lineTriggerInSrc, 0, 1},
    {Cell::lineTriggerInPolarity, 0, 0},
    {Cell::lineTriggerDebouncing, 0, 0.112},
    {Cell::lineDownscale, 0, 1},
    {Cell::lineDownscaleInit, 0, 1},
    {Cell::shaftEncoderOn, 0, 0},
    {Cell::shaftEncoderMode, 0, 1},
    {Cell::shaftEncoderInSrc, 0, 2},
    {Cell::shaftEncoderLeading, 0, 0},
    {Cell::shaftEncoderCompensationEnable, 0, 1},
    {Cell::shaftEncoderCompensationCount, 0, 0},
    {Cell::linePeriod, 0, 200.0},
    {Cell::lineExposure, 0, 19.0},
    {Cell::exsyncPolarity, 0, 1},
    {Cell::lineTriggerDelay, 0, 0.0},
    {Cell::imgTriggerMode, 0, 0},
    {Cell::imgTriggerOn, 0, 1},
    {Cell::flashOn, 0, 1},
    {Cell::imgTriggerAsyncHeight, 0, 1024},
    {Cell::imgTriggerInSrc, 0, 0},
    {Cell::imgTriggerInPolarity, 0, 0},
    {Cell::imgTriggerGateDelay, 0, 0},
    {Cell::imgTriggerDebouncing, 0, 0.112},
    {Cell::flashPolarity, 0, 1},
    {Cell::strobePulseDelay, 0, 0},
    {Cell::setSoftwareTrigger, 0, 0},
    {Cell::triggerCameraPolarity, 0, 1},
    {Cell::triggerOutPolarity, 0, 1},
    {Cell::triggerOutPolarity, 9, 1},
    {Cell::digioOutput, 0, 3},
    {Cell::signalAnalyzerSource, 0, 2000},
    {Cell::signalAnalyzerSource, 1, 2100},
    {Cell::signalAnalyzerPolarity, 1, 1},
    {Cell::signalAnalyzerClear, 0, 1},
    {Cell::customSignalEventSource, 0, 2000},
    {Cell::customSignalEventSource, 1, 2002},
    {Cell::customSignalEventPolarity, 1, 1},
    // Shared with area scan, where the simulator starts in mode 2.
    {Cell::timeout, 0, 1000000},
    {Cell::cameraSimulatorSelectMode, 0, 1},
    {Cell::sendSoftwareTrigger, 0, 1},
    {Cell::lutType, 0, 3},
    {Cell::imgSelectPeriod, 0, 1},
    {Cell::cameraSimulatorLineRate, 0, 10240.0},
    {Cell::processingGamma, 0, 1.0},
    {Cell::debugInsert, 0, 1},
};

TEST(LineCache, StartValuesOfTheLineCells) {
    for (const VariantDescriptor& variant : lineScanVariants()) {
        SCOPED_TRACE(variant.name);
        const SdkParameterCache cache(variant);
        for (const Start& start : kLineStarts)
            EXPECT_EQ(numberIn(cache, start.cell, start.index), start.value) << cellInfo(start.cell).member << "["
                                                                              << start.index << "]";
        EXPECT_TRUE(cache.debugFile.empty());
        EXPECT_TRUE(cache.lutCustomFile.empty());
    }
    // The area deliverables keep their simulator mode and leave the line cells unset.
    const SdkParameterCache area(*findVariant(VariantId::Melrun));
    EXPECT_EQ(area.cameraSimulatorSelectMode, 2u);
    EXPECT_EQ(area.linePeriod, 0.0);
    EXPECT_EQ(area.triggerCameraSource, 0u);
}

// What differs by deliverable.
struct DeliverableStart {
    VariantId id;
    uint32_t pixelFormat, format;
    bool gains, lutEnable;
    size_t lutEntries;        // per shadow table
    uint32_t gpo4, gpo5, gpo6;  // sources
};

constexpr DeliverableStart kDeliverableStarts[] = {
    {VariantId::Korvid, 1025, 2, true, true, 16384, 5, 5, 5},
    {VariantId::Hennox, 257, 3, false, true, 16384, 5, 5, 5},
    {VariantId::Wendral, 1025, 2, true, true, 16384, 2012, 2011, 2010},
    {VariantId::Fuxley, 257, 3, false, true, 16384, 2012, 2011, 2010},
    {VariantId::Eldmoor, 1025, 2, true, true, 16384, 5, 5, 5},
    {VariantId::Tumbrik, 257, 3, false, false, 65536, 5, 5, 5},
};

TEST(LineCache, StartValuesPerDeliverable) {
    ASSERT_EQ(std::size(kDeliverableStarts), lineScanVariants().size());
    for (const DeliverableStart& row : kDeliverableStarts) {
        const VariantDescriptor& variant = *findVariant(row.id);
        SCOPED_TRACE(variant.name);
        const SdkParameterCache cache(variant);
        EXPECT_EQ(cache.pixelFormat, row.pixelFormat);
        EXPECT_EQ(cache.format, row.format);
        EXPECT_EQ(isPresentIn(cellInfo(Cell::scalingFactorRed), variant), row.gains);
        if (row.gains) {
            EXPECT_EQ(cache.scalingFactorGreen, 1.0);
        }
        EXPECT_EQ(isPresentIn(cellInfo(Cell::lutEnable), variant), row.lutEnable);
        const auto& shadow = row.gains ? cache.lutValueBlue : cache.lutValue;
        EXPECT_EQ(shadow.size(), row.lutEntries);
        EXPECT_TRUE(std::all_of(shadow.begin(), shadow.end(), [](uint32_t e) { return e == 0; }));
        EXPECT_EQ(cache.triggerOutSource[4], row.gpo4);
        EXPECT_EQ(cache.triggerOutSource[5], row.gpo5);
        EXPECT_EQ(cache.triggerOutSource[6], row.gpo6);
        const BoardCells board(variant);
        EXPECT_EQ(board.lineOutputs[lineoutput::Gpo + 4].source, row.gpo4);
        EXPECT_EQ(board.lineOutputs[lineoutput::Gpo + 6].source, row.gpo6);
    }
}

// Each process's camera trigger starts on its own camera's Exsync: 2000 + 10p.
TEST(LineCache, TriggerCameraSourceFollowsTheProcess) {
    for (const VariantDescriptor& variant : lineScanVariants()) {
        SCOPED_TRACE(variant.name);
        for (int32_t p = 0; p < variant.cameraProcesses; ++p) {
            const CameraProcess camera(variant, p);
            EXPECT_EQ(camera.cache.triggerCameraSource, 2000u + 10u * static_cast<uint32_t>(p)) << "process " << p;
            EXPECT_EQ(camera.cache.triggerCameraPolarity, 1u);
        }
    }
    EXPECT_EQ(CameraProcess(*findVariant(VariantId::Korvid), 2).cache.triggerCameraSource, 2020u);
    EXPECT_EQ(CameraProcess(*findVariant(VariantId::Korvid), 3).cache.triggerCameraSource, 2030u);
    EXPECT_EQ(CameraProcess(*findVariant(VariantId::Wendral), 1).cache.triggerCameraSource, 2010u);
}

// The fourteen shared outputs by camera count: camera 0 drives GPO 0-2 and the front GPOs, a
// two-camera board gives GPO 4-6 to camera 1, every other GPO holds VCC; polarity 1 throughout.
TEST(LineCache, SharedOutputSettingsFollowTheCameraCount) {
    auto cam = [](int32_t n, CameraSignal s) { return static_cast<uint32_t>(parameters::signalCode(n, s)); };
    constexpr uint32_t vcc = parameters::kSignalVcc;
    const uint32_t single[lineoutput::Count] = {2002, 2001, 2000, vcc, vcc, vcc, vcc, vcc,
                                                2002, 2001, 2000, 2100, 2000, 2002};
    const uint32_t dual[lineoutput::Count] = {cam(0, CameraSignal::Flash), cam(0, CameraSignal::Exsync2),
                                              cam(0, CameraSignal::Exsync), vcc, cam(1, CameraSignal::Flash),
                                              cam(1, CameraSignal::Exsync2), cam(1, CameraSignal::Exsync), vcc,
                                              2002, 2001, 2000, 2100, 2000, 2002};
    for (const VariantDescriptor& variant : lineScanVariants()) {
        SCOPED_TRACE(variant.name);
        const uint32_t* expected = variant.cameraProcesses == 2 ? dual : single;
        const BoardCells board(variant);
        const SdkParameterCache cache(variant);
        for (uint32_t o = 0; o < lineoutput::Count; ++o) {
            EXPECT_EQ(board.lineOutputs[o], (OutputSetting{expected[o], 1})) << "output " << o;
            EXPECT_EQ(startOutputSource(variant, o), expected[o]) << "output " << o;
        }
        // Each port's own cells start where the shared settings do.
        for (uint32_t o = 0; o < 10; ++o) EXPECT_EQ(cache.triggerOutSource[o], expected[o]);
        EXPECT_EQ(cache.signalAnalyzerSource[1], expected[lineoutput::SignalAnalyzer + 1]);
        EXPECT_EQ(cache.customSignalEventSource[1], expected[lineoutput::CustomSignalEvent + 1]);
    }
    EXPECT_EQ(dual[4], 2012u);
    EXPECT_EQ(dual[6], 2010u);
    // The area board keeps its output selections and has no line outputs.
    const VariantDescriptor& area = *findVariant(VariantId::Zumbrel);
    const BoardCells board(area);
    EXPECT_EQ(board.triggerOutSelect, area.outputSelections);
    EXPECT_EQ(board.lineOutputs[0], OutputSetting{});
}

// A line deliverable's table takes the rows of the features both families share and never a
// row of the area trigger unit, also where an id is the same (a line name of another meaning).
TEST(LineCache, LineParameterTableHoldsNoAreaRow) {
    for (const VariantDescriptor& variant : lineScanVariants()) {
        SCOPED_TRACE(variant.name);
        const handlers::ParameterTable table(variant, test::topicsOf(variant));
        EXPECT_GE(table.find(parameters::kParamDescrId), 0);
        EXPECT_GE(table.find(static_cast<int32_t>(SdkId::FG_TIMEOUT)), 0);
        EXPECT_GE(table.find(static_cast<int32_t>(SdkId::FG_LINEPERIODE)), 0);
        for (const handlers::TableEntry& entry : table.entries())
            EXPECT_EQ(entry.row->presence & parameters::presence::AreaSensor, 0u) << entry.name;
    }
    for (handlers::RowsFunction rows : handlers::areaScanTopics()) {
        for (const handlers::ParameterRow& row : rows()) {
            if ((row.presence & parameters::presence::AreaSensor) != 0) continue;
            const auto id = static_cast<int32_t>(row.id);
            if (id == parameters::kParamDescrId) continue;
            // A row both families take has an id whose line name is the area one.
            const parameters::SdkParameterRow* line = parameters::findSdkParameter(id, Sensor::Line);
            const parameters::SdkParameterRow* area = parameters::findSdkParameter(id, Sensor::Area);
            if (line != nullptr && area != nullptr) {
                EXPECT_STREQ(line->name, area->name) << id;
            }
        }
    }
    const VariantDescriptor& yarrowin = *findVariant(VariantId::Yarrowin);
    const handlers::ParameterTable area(yarrowin, test::topicsOf(yarrowin));
    EXPECT_GE(area.find(parameters::kParamDescrId), 0);
    EXPECT_GE(area.find(static_cast<int32_t>(SdkId::FG_TIMEOUT)), 0);
}

}  // namespace
}  // namespace veko
