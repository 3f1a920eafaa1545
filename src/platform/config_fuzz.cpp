// libFuzzer target: any settings text either reads or ends with the
// malformed-settings stop; nothing else escapes, nothing crashes.
#include <cstdlib>
#include <string_view>

#include "platform/config.h"
#include "platform/failure.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        misthos::Config c = misthos::parseConfig(text);
        if (c.employeesPerPage <= 0 || c.titleLine.size() > 80) std::abort();
    } catch (const misthos::ProgramStop& stop) {
        if (stop.code != misthos::kInvalidFileAccess || stop.detail.empty()) std::abort();
    }
    return 0;
}
