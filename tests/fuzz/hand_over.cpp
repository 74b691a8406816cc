// A later launch's hand-over request, as the running instance reads it from its socket.
#include "fuzz_support.h"

#include "app/hand_over_request.h"

#include <QUrl>

using tarvik::HandOverRequestReader;
using State = HandOverRequestReader::State;

namespace {

constexpr qsizetype kMaxBytes = 1024 * 1024;

struct Outcome {
    State state;
    bool reopen;
    QStringList urls;
    bool operator==(const Outcome&) const = default;
};

Outcome read(const QByteArray& bytes, qsizetype piece)
{
    HandOverRequestReader reader(kMaxBytes);
    for (qsizetype at = 0; at < bytes.size(); at += piece)
        reader.feed(bytes.mid(at, piece));
    if (reader.state() == State::refused)
        FUZZ_CHECK(!reader.refusal().isEmpty() && !reader.refusal().contains('\n'));
    return {reader.state(), reader.reopen(), reader.urls()};
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const Outcome whole = read(bytes, std::max<qsizetype>(bytes.size(), 1));
    // However the bytes arrive, the same request is read.
    for (const qsizetype piece : {1, 2, 7})
        FUZZ_CHECK(read(bytes, piece) == whole);
    if (whole.state != State::complete)
        return 0;
    // What the program does with the URLs it is handed.
    for (const QString& url : whole.urls)
        (void)QUrl(url).isValid();
    // A launch hands over exactly what it was given.
    if (!whole.urls.isEmpty()) {
        const Outcome again = read(tarvik::encodeHandOverRequest(whole.urls), kMaxBytes);
        FUZZ_CHECK(again.state == State::complete && again.urls == whole.urls);
    }
    return 0;
}
