// Lookup tables and the processing that computes them.
// The tables are either computed from the processing values (LUT_TYPE_PROCESSING, 3) or
// loaded from a data file (LUT_TYPE_CUSTOM, 0); their entries can be read and written one
// by one or in blocks in either type.
#include <cstring>

#include "handlers/ParameterRow.h"
#include "handlers/Updaters.h"
#include "handlers/lut/LutOperations.h"
#include "parameters/info/ParameterInfoRegistry.h"

namespace veko::handlers {
namespace {

namespace limits = parameters::limits;

using parameters::AllowedValueSet;
using parameters::SdkId;

constexpr auto kFullAccess = static_cast<int32_t>(Access::Full);
constexpr auto kReadOnly = static_cast<int32_t>(Access::ReadOnly);
using parameters::kLutTypeCustom;
using parameters::kLutTypeProcessing;

constexpr SdkId kProcessing[] = {SdkId::FG_PROCESSING_GAIN, SdkId::FG_PROCESSING_GAMMA, SdkId::FG_PROCESSING_OFFSET,
                                 SdkId::FG_PROCESSING_INVERT};

void setProcessingAccess(const CameraContext& context, bool writable) {
    for (SdkId id : kProcessing) writeAccess(context, static_cast<int32_t>(id), writable ? kFullAccess : kReadOnly);
}

// The processing values are writable while they make the table: type 3 and, where the
// deliverable has the switch, the table enabled.
bool processingWritable(const CameraContext& context) {
    const SdkParameterCache& cache = context.camera.cache;
    return cache.lutType == kLutTypeProcessing && (!context.variant.lut.hasEnable || cache.lutEnable == 1);
}

void applyEnable(CameraContext& context, const SetValue& value, uint32_t) {
    // The flags follow the requested value even when the write below fails.
    setProcessingAccess(context, processingWritable(context));
    const auto bits = static_cast<uint32_t>(value.integer);
    context.design.writeZo(context.design.cell(design::Zo::LookupTable_EnableLUT_Value, context.camera.index), &bits,
                           static_cast<uint32_t>(context.camera.index), FG_VALUE_TYPE_UINT32, true);
}

void applyType(CameraContext& context, const SetValue& value, uint32_t) {
    if (value.integer == kLutTypeCustom) lut::loadLutFile(context, context.camera.cache.lutCustomFile.c_str());
    else lut::applyLutTables(context);
    writeAccess(context, static_cast<int32_t>(SdkId::FG_LUT_CUSTOM_FILE),
                value.integer == kLutTypeCustom ? kFullAccess : kReadOnly);
    setProcessingAccess(context, processingWritable(context));
}

void applyCustomFile(CameraContext& context, const SetValue& value, uint32_t) { lut::loadLutFile(context, value.text); }

void applySaveFile(CameraContext& context, const SetValue& value, uint32_t) { lut::saveLutFile(context, value.text); }

void applyProcessing(CameraContext& context, const SetValue&, uint32_t) { lut::applyLutTables(context); }

// The gain's maximum is the deliverable's table size, beyond what a row's range can say.
void applyGain(CameraContext& context, const SetValue& value, uint32_t) {
    if (value.real > lut::processingGainMaximum(context)) throw int32_t{FG_ERR_VALUE};
    lut::applyLutTables(context);
}

template <int32_t kChannel>
void setChannel(CameraContext& context, const SetValue& value, uint32_t) {
    lut::setValues(context, kChannel, value.record, value.type);
}

template <int32_t kChannel>
void getChannel(CameraContext& context, void* out, uint32_t, int32_t type) {
    lut::getValues(context, kChannel, out, type);
}

void writeInt(void* out, int32_t value) { std::memcpy(out, &value, sizeof value); }

void getImplementationType(CameraContext&, void* out, uint32_t, int32_t) { writeInt(out, 0); }  // full table
void getInBits(CameraContext& context, void* out, uint32_t, int32_t) { writeInt(out, context.variant.lut.bitsIn); }
void getOutBits(CameraContext& context, void* out, uint32_t, int32_t) { writeInt(out, context.variant.lut.bitsOut); }


// A load stores the gain without its apply step, so the table size bounds it there too.
bool acceptLoadedGain(const CameraContext& context, SetValue& value) {
    return value.real <= lut::processingGainMaximum(context);
}
constexpr LoadHook kGainLoad{.accept = acceptLoadedGain};

// The type applies the table's file or the processing values, which a load only stores.
constexpr SdkId kTableSources[] = {SdkId::FG_LUT_CUSTOM_FILE, SdkId::FG_PROCESSING_OFFSET, SdkId::FG_PROCESSING_GAIN,
                                   SdkId::FG_PROCESSING_GAMMA, SdkId::FG_PROCESSING_INVERT};
constexpr LoadHook kTypeLoad{.applies = kTableSources};

// The file counts only under the custom type: there a missing or unreadable one is refused as
// the type's setter refuses it (the type then refused too); elsewhere the name is kept for
// when the type turns custom, whatever the file system holds now.
bool customTableNow(const CameraContext& context) { return context.camera.cache.lutType == kLutTypeCustom; }
int32_t judgeCustomFile(const CameraContext& context, const SetValue& value) {
    return customTableNow(context) ? lut::lutFileCode(context, value.text) : 0;
}
constexpr LoadHook kCustomFileLoad{.appliedNow = customTableNow, .judge = judgeCustomFile};

constexpr ParameterRow kRows[] = {
    {.id = SdkId::FG_LUT_ENABLE, .cell = Cell::lutEnable, .check = Check::Allowed, .allowed = AllowedValueSet::OnOff,
     .apply = Apply::Function, .applyFunction = applyEnable},
    {.id = SdkId::FG_LUT_TYPE, .cell = Cell::lutType, .check = Check::Allowed, .allowed = AllowedValueSet::LutType,
     .apply = Apply::Function, .applyFunction = applyType, .load = &kTypeLoad},
    {.id = SdkId::FG_LUT_IMPLEMENTATION_TYPE, .settable = false, .get = Get::Function,
     .getFunction = getImplementationType},
    {.id = SdkId::FG_LUT_IN_BITS, .settable = false, .get = Get::Function, .getFunction = getInBits},
    {.id = SdkId::FG_LUT_OUT_BITS, .settable = false, .get = Get::Function, .getFunction = getOutBits},
    {.id = SdkId::FG_LUT_VALUE, .form = ValueForm::LutRecord, .cell = Cell::lutValue, .apply = Apply::Function,
     .applyFunction = setChannel<0>, .get = Get::Function, .getFunction = getChannel<0>},
    {.id = SdkId::FG_LUT_VALUE_RED, .form = ValueForm::LutRecord, .cell = Cell::lutValueRed, .apply = Apply::Function,
     .applyFunction = setChannel<0>, .get = Get::Function, .getFunction = getChannel<0>},
    {.id = SdkId::FG_LUT_VALUE_GREEN, .form = ValueForm::LutRecord, .cell = Cell::lutValueGreen,
     .apply = Apply::Function, .applyFunction = setChannel<1>, .get = Get::Function, .getFunction = getChannel<1>},
    {.id = SdkId::FG_LUT_VALUE_BLUE, .form = ValueForm::LutRecord, .cell = Cell::lutValueBlue,
     .apply = Apply::Function, .applyFunction = setChannel<2>, .get = Get::Function, .getFunction = getChannel<2>},
    {.id = SdkId::FG_LUT_CUSTOM_FILE, .form = ValueForm::Text, .cell = Cell::lutCustomFile, .apply = Apply::Function,
     .applyFunction = applyCustomFile, .load = &kCustomFileLoad},
    {.id = SdkId::FG_LUT_SAVE_FILE, .form = ValueForm::Text, .cell = Cell::lutSaveFile, .apply = Apply::Function,
     .applyFunction = applySaveFile},
    inRange(limits::kProcessingOffset, {.id = SdkId::FG_PROCESSING_OFFSET, .form = ValueForm::Double,
     .cell = Cell::processingOffset, .apply = Apply::Function, .applyFunction = applyProcessing}),
    // The largest table's size here; applyGain holds the deliverable to its own.
    {.id = SdkId::FG_PROCESSING_GAIN, .form = ValueForm::Double, .cell = Cell::processingGain,
     .check = Check::DoubleRange, .realMinimum = 0.0, .realMaximum = 65536.0, .apply = Apply::Function,
     .applyFunction = applyGain, .load = &kGainLoad},
    inRange(limits::kProcessingGamma, {.id = SdkId::FG_PROCESSING_GAMMA, .form = ValueForm::Double,
     .cell = Cell::processingGamma, .apply = Apply::Function, .applyFunction = applyProcessing}),
    {.id = SdkId::FG_PROCESSING_INVERT, .cell = Cell::processingInvert, .check = Check::Allowed,
     .allowed = AllowedValueSet::OnOff, .apply = Apply::Function, .applyFunction = applyProcessing},
};

}  // namespace

std::span<const ParameterRow> lookupTableRows() { return kRows; }

}  // namespace veko::handlers
