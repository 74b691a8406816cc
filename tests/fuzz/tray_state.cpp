// The tray's state file, as the tray reads it at start.
#include "fuzz_support.h"

#include "tray/tray_state_file.h"

#include <set>

using namespace tarvik;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const DecodedTrayState decoded = decodeTrayState(bytes);
    FUZZ_CHECK(!decoded.damaged || !decoded.problem.isEmpty());
    std::set<std::string> paths;
    for (const TrayRecord& r : decoded.records) {
        // A path from the file never escapes upwards or names a file twice.
        FUZZ_CHECK(r.path.is_absolute() && r.path == r.path.lexically_normal());
        FUZZ_CHECK(paths.insert(r.path.native()).second);
    }

    // What is kept is written back and read as it was, but for the milliseconds, which are
    // not written.
    const DecodedTrayState again = decodeTrayState(encodeTrayState(decoded.records));
    FUZZ_CHECK(!again.damaged);
    FUZZ_CHECK(again.records.size() == decoded.records.size());
    for (std::size_t i = 0; i < again.records.size(); ++i) {
        const TrayRecord& before = decoded.records[i];
        const TrayRecord& after = again.records[i];
        FUZZ_CHECK(after.path == before.path);
        FUZZ_CHECK(after.originalName == before.originalName);
        FUZZ_CHECK(after.stackId == before.stackId);
        FUZZ_CHECK(after.addedAt == before.addedAt.addMSecs(-before.addedAt.time().msec()));
    }
    return 0;
}
