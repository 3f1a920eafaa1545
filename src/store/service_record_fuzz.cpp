// libFuzzer target: any 166 bytes decode into a service record and encode
// back to the same bytes; a base name never leaves the data directory.
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/dos_path.h"
#include "store/service_record.h"

using misthos::ServiceRecord;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::uint8_t> image(ServiceRecord::kSize, 0);
    std::memcpy(image.data(), data, std::min(size, image.size()));
    ServiceRecord record = ServiceRecord::decode(image.data());
    auto out = record.encoded();
    if (std::memcmp(out.data(), image.data(), image.size()) != 0) std::abort();
    if (record.title.size() > 25 || record.fileName.size() > 10 || record.fileBase().size() > 8) std::abort();
    std::string base = record.fileBase();
    if (misthos::isPlainBaseName(base) &&
        (base.find('/') != std::string::npos || base.find('\\') != std::string::npos || base == ".."))
        std::abort();
    return 0;
}
