// Fuzzes the settings-store parser and the lookups over what it stored.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "services/ConfigStore.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    // The first byte picks the store's kind and the load options.
    const uint8_t options = data[0];
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);

    veko::ConfigStore store((options & 1) != 0, (options & 2) != 0);
    store.set("Seed::key", "value");
    std::istringstream in(text);
    store.loadStream(in, (options & 4) != 0, (options & 8) != 0);

    // Every line of the input, used as a key and as a section, must be safe to look up.
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        bool found = false;
        store.get(line, &found);
        for (const std::string& name : store.keysOfSection(line)) {
            store.get(line + "::" + name, &found);
            if (!found && store.isCaseSensitive()) __builtin_trap();
        }
        store.set(line, line);
        veko::isSwitchOn(line);
    }
    return 0;
}
