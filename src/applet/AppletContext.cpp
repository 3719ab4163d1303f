/*
 * Creates the function table and registry with the context and, on destruction, closes the module
 * and design image before freeing them.
 */
#include "applet/AppletContext.h"

#include <dlfcn.h>

#include "parameters/info/ParameterInfoRegistry.h"
#include "ravena.h"

namespace veko {

AppletContext::AppletContext(int32_t cameraProcesses)
    : functionTable(std::make_unique<RuntimeFunctionTable>()),
      parameterInfoRegistry(std::make_unique<ParameterInfoRegistry>(cameraProcesses)) {}

AppletContext::~AppletContext() {
    // Either handle may still be null and is then skipped.
    if (runtimeModule != nullptr) dlclose(runtimeModule);
    if (designImageHandle != nullptr) closeDesignImage(designImageHandle);
    functionTable.reset();
    parameterInfoRegistry.reset();
}

}  // namespace veko
