#pragma once

#include <QByteArray>
#include <QString>

#include <filesystem>
#include <optional>

namespace tarvik {

// File URLs carry paths byte for byte: non-UTF-8 names survive the round trip, which
// QUrl::toLocalFile does not guarantee.
QByteArray fileUrlFromPath(const std::filesystem::path& path);
// Only absolute `file:` URLs without query or fragment (host empty or "localhost"),
// normalised; none for anything else.
std::optional<std::filesystem::path> pathFromFileUrl(const QByteArray& encodedUrl);
// For display only: invalid UTF-8 shows as replacement characters.
QString displayName(const std::filesystem::path& path);

} // namespace tarvik
