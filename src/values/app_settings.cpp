/*
 * Keeps the process's display settings in one object, built on first use.
 */
#include "values/app_settings.h"

namespace kestrel {

AppSettings& Settings() {
    static AppSettings settings;
    return settings;
}

void ResetSettings() { Settings() = AppSettings{}; }

}  // namespace kestrel
