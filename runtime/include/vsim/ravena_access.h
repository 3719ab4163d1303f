// Extra exports of the ravena stand-in, never bound by the applets: the tornel5 stand-in
// reads the design through them and tests inspect the images that are open.
#pragma once

#include <cstdint>
#include <memory>

#include "vsim/design_image.h"

extern "C" {

// The parsed design of an open image handle; null for anything that is not an open handle.
// Valid until the handle is closed.
__attribute__((visibility("default"))) const vsim::DesignImage* rvsim_designImage(void* image);
// The same design, shared: it stays as long as `*design` holds it, past the handle's close.
// False (and `*design` left as it is) for anything that is not an open handle.
__attribute__((visibility("default"))) bool rvsim_shareDesign(void* image,
                                                              std::shared_ptr<const vsim::DesignImage>* design);
// Why the calling thread's last open failed ("" when it did not fail).
__attribute__((visibility("default"))) const char* rvsim_lastOpenError(void);
// Number of images open in the process.
__attribute__((visibility("default"))) int32_t rvsim_openImageCount(void);
}
