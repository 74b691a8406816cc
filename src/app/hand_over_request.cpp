#include "hand_over_request.h"

#include <algorithm>

namespace tarvik {

namespace {

constexpr char kEnd[] = "end";

bool isEncodedText(QByteArrayView text)
{
    return !text.isEmpty() && std::all_of(text.cbegin(), text.cend(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.'
            || c == '_' || c == '~' || c == '%';
    });
}

} // namespace

QByteArray encodeHandOverRequest(const QStringList& urls)
{
    QByteArray request;
    if (urls.isEmpty())
        request += "reopen\n";
    for (const QString& url : urls)
        request += "open " + url.toUtf8().toPercentEncoding() + '\n';
    request += kEnd;
    request += '\n';
    return request;
}

HandOverRequestReader::State HandOverRequestReader::refuse(const char* why)
{
    refusal_ = why;
    buffer_.clear();
    return state_ = State::refused;
}

HandOverRequestReader::State HandOverRequestReader::feed(const QByteArray& bytes)
{
    if (state_ != State::reading)
        return state_;
    buffer_ += bytes;
    // Lines are taken from a moving start and the buffer is cut once: cutting it line by
    // line would copy the rest of a large request once per line.
    qsizetype start = 0;
    qsizetype nl;
    while ((nl = buffer_.indexOf('\n', start)) >= 0) {
        const QByteArrayView line(buffer_.constData() + start, nl - start);
        consumed_ += nl + 1 - start;
        start = nl + 1;
        if (line == kEnd) {
            buffer_.clear();
            return state_ = State::complete;
        }
        if (line == "reopen")
            reopen_ = true;
        else if (line.startsWith("open ") && isEncodedText(line.sliced(5)))
            urls_ << QString::fromUtf8(QByteArray::fromPercentEncoding(line.sliced(5).toByteArray()));
        else
            return refuse("malformed request");
    }
    buffer_.remove(0, start);
    // The whole request counts, not only its unfinished line: many short lines must not
    // grow the list without bound either.
    if (consumed_ + buffer_.size() > maxBytes_)
        return refuse("request too large");
    return state_;
}

} // namespace tarvik
