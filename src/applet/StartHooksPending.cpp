// Placeholders for operations of the applet object whose subsystems are not built yet.
// Whoever defines one of them for real removes it from this file in the same commit.
#include "applet/FgZoWrapperImpl.h"

namespace veko {

bool FgZoWrapperImpl::applyConfiguration(Fg_ConfigFileParser&) { return true; }
void FgZoWrapperImpl::writeConfiguration(Fg_ConfigFileParser&) {}

}  // namespace veko
