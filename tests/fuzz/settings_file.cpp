// The settings file, as the program loads it at start, and the stored text of a record
// through the record codec: every value read is stored and read back as itself, and the
// file is left as it was.
//
// The whole input is the file. Read as a record's stored text, its first byte picks the
// key (in the order of the key table) and the rest is the text.
#include "fuzz_support.h"

#include "settings-model/settings_keys.h"

using namespace tarvik;

namespace {

template <class T>
void checkRoundTrip(const T& value)
{
    const std::optional<QVariant> stored = StoredForm<T>::toObject(value);
    FUZZ_CHECK(stored.has_value());
    const std::optional<T> back = StoredForm<T>::fromObject(*stored);
    FUZZ_CHECK(back.has_value() && *back == value);
}

int keyCount()
{
    static const int n = [] {
        int count = 0;
        forEachSettingsKey([&](const auto&) { ++count; });
        return count;
    }();
    return n;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::startApplication(fuzz::App::core);
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));

    const QString path = fuzz::scratchFolder() + QStringLiteral("/settings.json");
    fuzz::writeFile(path, bytes);
    {
        UserDefaults store(path);
        forEachSettingsKey([&](const auto& key) {
            // Keys the file does not name read their defaults, which the program wrote itself.
            const QVariant stored = store.persistentObject(key.name());
            if (stored.isValid())
                checkRoundTrip(key.fromObject(stored));
        });
    }
    FUZZ_CHECK(fuzz::readFile(path) == bytes);

    if (bytes.isEmpty())
        return 0;
    const int chosen = uchar(bytes[0]) % keyCount();
    int index = 0;
    forEachSettingsKey([&](const auto& key) {
        if (index++ != chosen)
            return;
        if (const auto value = StoredForm<typename std::remove_cvref_t<decltype(key)>::Value>::fromObject(
                QString::fromUtf8(bytes.mid(1))))
            checkRoundTrip(*value);
    });
    return 0;
}
