#pragma once

#include <QByteArray>
#include <QStringList>

namespace tarvik {

// The request a later launch hands to the running instance: one line per item, ended by
// "end": "reopen" or "open <url>", the URL percent-encoded so that no byte of it can end
// its line or start another item.
QByteArray encodeHandOverRequest(const QStringList& urls);

// Reads a request as its bytes arrive, in pieces of any size. Once it is complete or
// refused, later bytes change nothing.
class HandOverRequestReader {
public:
    enum class State { reading, complete, refused };

    explicit HandOverRequestReader(qsizetype maxBytes) : maxBytes_(maxBytes) {}

    State feed(const QByteArray& bytes);

    State state() const { return state_; }
    bool reopen() const { return reopen_; }
    const QStringList& urls() const { return urls_; }
    // Why the request was refused, as the answer says it.
    const QByteArray& refusal() const { return refusal_; }

private:
    State refuse(const char* why);

    qsizetype maxBytes_;
    State state_ = State::reading;
    QByteArray buffer_;
    qsizetype consumed_ = 0;
    bool reopen_ = false;
    QStringList urls_;
    QByteArray refusal_;
};

} // namespace tarvik
