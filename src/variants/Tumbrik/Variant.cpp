/*
 * Ties this plug-in to the Tumbrik record, which findVariant must find.
 */
#include "variants/VariantDescriptor.h"

const veko::VariantDescriptor& veko::thisVariant() { return *findVariant(VariantId::Tumbrik); }
