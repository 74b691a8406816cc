/*
 * Decides, from plain values, which reports count, how a report becomes a track, which source is
 * current, and which player to show or open. trackFromReport derives a browser identifier from the
 * application's name; playerToOpen later turns that identifier into desktop entry ids through
 * browserDesktopIds. The functions keep no changing state: their tables are built on first use and
 * then just read. Absent or unusable input leads to an empty value, an absent one or a default.
 */
#include "now_playing_rules.h"

#include "platform/now_playing.h"

#include <QHash>

#include <algorithm>
#include <array>
#include <cmath>

namespace tarvik::media_rules {

namespace {

constexpr double kDefaultInactivityTimeout = 10.0;
constexpr double kMaxInactivityTimeout = 24.0 * 3600.0;

// Digits count as part of a word, so "opera2" does not contain the word "opera"; spaces and
// punctuation end a word.
bool isWordChar(QChar c)
{
    return c.isLetterOrNumber();
}

bool containsWord(const QString& text, const QString& word)
{
    qsizetype from = 0;
    while (true) {
        const qsizetype at = text.indexOf(word, from);
        if (at < 0)
            return false;
        const qsizetype end = at + word.size();
        const bool startOk = at == 0 || !isWordChar(text.at(at - 1));
        const bool endOk = end == text.size() || !isWordChar(text.at(end));
        if (startOk && endOk)
            return true;
        // A hit inside a longer word does not end the search. In "editor tor" the hit at 3 follows
        // a letter and is rejected; the search resumes at 4 and accepts the hit at 7, which ends
        // with the text.
        from = at + 1;
    }
}

} // namespace

std::optional<QString> browserBundleIdentifier(const QString& appName)
{
    static const std::array<const char*, 11> keywords{"safari", "chrome", "firefox", "edge", "opera",
                                                      "brave", "vivaldi", "duckduckgo", "tor", "browser",
                                                      "yandex"};
    static const std::array<const char*, 10> browsers{
        "com.apple.Safari", "com.google.Chrome", "org.mozilla.firefox", "com.microsoft.edgemac",
        "com.operasoftware.Opera", "com.brave.Browser", "com.vivaldi.Vivaldi", "com.duckduckgo.macos",
        "org.torproject.torbrowser", "ru.yandex.desktop.yandex-browser"};
    const QString name = appName.toLower();
    // Keyword order matters, since the first one found in the name decides. "Tor Browser" matches
    // "tor" before the general "browser" is tried, and so gives "org.torproject.torbrowser".
    for (const char* keyword : keywords) {
        const QString k = QString::fromLatin1(keyword);
        if (!containsWord(name, k))
            continue;
        for (const char* browser : browsers) {
            const QString id = QString::fromLatin1(browser);
            // A keyword is tied to its browser by being part of the identifier, so a new keyword
            // needs an identifier that contains it. The identifier is returned in its original
            // case, which browserDesktopIds needs for its lookup.
            if (id.toLower().contains(k))
                return id;
        }
        return std::nullopt;
    }
    return std::nullopt;
}

QStringList browserDesktopIds(const QString& browserBundleId)
{
    static const QHash<QString, QStringList> ids{
        {QStringLiteral("com.google.Chrome"), {QStringLiteral("google-chrome"), QStringLiteral("com.google.Chrome")}},
        {QStringLiteral("org.mozilla.firefox"),
         {QStringLiteral("firefox"), QStringLiteral("firefox-esr"), QStringLiteral("org.mozilla.firefox")}},
        {QStringLiteral("com.microsoft.edgemac"), {QStringLiteral("microsoft-edge"), QStringLiteral("com.microsoft.Edge")}},
        {QStringLiteral("com.operasoftware.Opera"), {QStringLiteral("opera"), QStringLiteral("com.opera.Opera")}},
        {QStringLiteral("com.brave.Browser"), {QStringLiteral("brave-browser"), QStringLiteral("com.brave.Browser")}},
        {QStringLiteral("com.vivaldi.Vivaldi"), {QStringLiteral("vivaldi-stable"), QStringLiteral("com.vivaldi.Vivaldi")}},
        {QStringLiteral("org.torproject.torbrowser"),
         {QStringLiteral("torbrowser"), QStringLiteral("org.torproject.torbrowser-launcher")}},
        {QStringLiteral("ru.yandex.desktop.yandex-browser"), {QStringLiteral("yandex-browser")}},
    };
    // The keys are matched exactly. Safari and DuckDuckGo have no row, so they give an empty list.
    return ids.value(browserBundleId);
}

PlayerToOpen playerToOpen(const std::optional<QString>& browserBundleId, const QString& appBundleId)
{
    PlayerToOpen plan;
    plan.running = appBundleId;
    if (browserBundleId)
        plan.candidates = browserDesktopIds(*browserBundleId);
    // The player's own id goes last and is not repeated. Chrome reported by "google-chrome" keeps
    // its two entries; Firefox reported by some other id gets that id as a fourth candidate. With
    // neither input the plan is empty and nothing can be opened.
    if (!appBundleId.isEmpty() && !plan.candidates.contains(appBundleId))
        plan.candidates << appBundleId;
    return plan;
}

const QList<KnownPlayer>& knownPlayers()
{
    // An empty id list marks a player with nothing to look for here. The list is static, so the
    // returned reference stays valid for callers.
    static const QList<KnownPlayer> players{
        {QStringLiteral("com.spotify.client"), {QStringLiteral("spotify"), QStringLiteral("com.spotify.Client")}},
        {QStringLiteral("com.apple.Music"), {}},
        {QStringLiteral("com.spotube.SpotubeMacOS"), {QStringLiteral("spotube"), QStringLiteral("com.github.KRTirtho.Spotube")}},
        {QStringLiteral("sh.cider.Cider"), {QStringLiteral("cider"), QStringLiteral("sh.cider.Cider")}},
        {QStringLiteral("com.tidal.desktop"), {}},
        {QStringLiteral("com.coppertino.Vox"), {}},
        {QStringLiteral("com.tencent.QQMusicMac"), {QStringLiteral("qqmusic")}},
        {QStringLiteral("com.netease.163music"), {QStringLiteral("netease-cloud-music")}},
        {QStringLiteral("com.kugou.player"), {}},
        {QStringLiteral("com.deezer.DeezerDesktop"), {}},
        {QStringLiteral("com.apple.iTunes"), {}},
        {QStringLiteral("org.videolan.vlc"), {QStringLiteral("vlc"), QStringLiteral("org.videolan.VLC")}},
        {QStringLiteral("com.feishin.feishin"), {QStringLiteral("feishin"), QStringLiteral("org.jeffvli.feishin")}},
    };
    return players;
}

QList<InstalledPlayer> playersToShow(QList<InstalledPlayer> found)
{
    // Plain text order: a lower-case name sorts after every capitalised one.
    std::stable_sort(found.begin(), found.end(),
                     [](const InstalledPlayer& a, const InstalledPlayer& b) { return a.name < b.name; });
    // Cut after sorting, so the result depends on the names and not on the order of the scan: of
    // "spotify", "VLC", "Cider" and "Feishin", the first is dropped. Players with equal names keep
    // their scan order.
    if (found.size() > 3)
        found.resize(3);
    return found;
}

bool acceptsReport(MediaSource preferred, const std::optional<QString>& bundleIdentifier)
{
    // Absent differs from empty here: an empty identifier goes on to the comparisons and fails
    // them for a specific player.
    if (!bundleIdentifier)
        return true;
    switch (preferred) {
    case MediaSource::systemWide:
        return true;
    case MediaSource::appleMusic:
        return *bundleIdentifier == QLatin1String("com.apple.Music");
    case MediaSource::spotify:
        // The stored identifier, and the desktop entry names the Linux client goes by.
        return *bundleIdentifier == QLatin1String("com.spotify.client")
            || *bundleIdentifier == QLatin1String("spotify")
            || *bundleIdentifier == QLatin1String("com.spotify.Client");
    }
    return true;
}

QString playerFor(MediaSource source)
{
    // Apple Music gets the same empty answer as system-wide, so callers must handle an empty
    // suffix.
    return source == MediaSource::spotify ? QStringLiteral("spotify") : QString();
}

Track trackFromReport(const NowPlayingReport& report)
{
    Track t = Track::empty();
    t.title = report.title.value_or(QString());
    t.artist = report.artist.value_or(QString());
    t.album = report.album.value_or(QString());
    t.appName = report.appName.value_or(QString());
    t.albumArt = report.artworkImage;
    t.appBundleId = report.appBundleIdentifier.value_or(QString());
    // Reads the name set above, so it must come after that assignment.
    t.browserBundleId = browserBundleIdentifier(t.appName);
    return t;
}

// While playing, the time since the anchor is added to the last known position: 30 s anchored at
// 100 reads 35.5 at 105.5, or 33 if the track lasts 33 s. While paused, the anchor is ignored.
double liveElapsedTime(bool playing, double elapsedTime, double elapsedTimeAnchor, double now,
                       std::optional<double> duration)
{
    double t = std::isfinite(elapsedTime) ? elapsedTime : 0.0;
    // A clock reading earlier than the anchor adds nothing, so the position does not run backwards
    // from the reported one.
    if (playing && std::isfinite(now - elapsedTimeAnchor))
        t += std::max(0.0, now - elapsedTimeAnchor);
    if (!std::isfinite(t))
        t = 0.0;
    t = std::max(0.0, t);
    // Without a usable duration there is no upper bound; a negative one counts as 0.
    if (duration && std::isfinite(*duration))
        t = std::min(t, std::max(0.0, *duration));
    return t;
}

std::optional<double> durationSeconds(const NowPlayingReport& report)
{
    // NaN needs the finite test, because it would pass the comparison with 0. A valid 215000000
    // microseconds becomes 215 s.
    if (!report.durationMicroseconds || !std::isfinite(*report.durationMicroseconds)
        || *report.durationMicroseconds <= 0)
        return std::nullopt;
    return *report.durationMicroseconds / 1e6;
}

std::optional<NowPlayingSource> activeSource(const QList<NowPlayingSource>& sources,
                                             const std::optional<QString>& pinned,
                                             const QString& trackAppBundleId)
{
    auto byId = [&](const QString& id) -> std::optional<NowPlayingSource> {
        for (const NowPlayingSource& s : sources)
            if (s.bundleIdentifier == id)
                return s;
        return std::nullopt;
    };
    // A pin is binding: if the pinned source is not in the list, the answer is none, with no
    // fallback to the track's application or the first source.
    if (pinned)
        return byId(*pinned);
    if (auto s = byId(trackAppBundleId))
        return s;
    if (sources.isEmpty())
        return std::nullopt;
    return sources.first();
}

double inactivityTimeout(double configured)
{
    // Zero is a valid delay and stays 0, while -5 becomes 10 and 100000 is cut to 86400.
    if (!std::isfinite(configured) || configured < 0)
        return kDefaultInactivityTimeout;
    return std::min(configured, kMaxInactivityTimeout);
}

std::optional<QColor> averageColor(const QImage& image)
{
    if (image.isNull() || image.width() <= 0 || image.height() <= 0)
        return std::nullopt;
    // One fixed format gives four bytes a pixel in the order red, green, blue, alpha, which the
    // indexing below relies on. The conversion can fail and return a null image.
    const QImage img = image.convertToFormat(QImage::Format_RGBA8888_Premultiplied);
    if (img.isNull())
        return std::nullopt;
    double sum[4] = {0, 0, 0, 0};
    for (int y = 0; y < img.height(); ++y) {
        // Fetched row by row, because rows may be padded and the pixel data is then not one
        // continuous run.
        const uchar* line = img.constScanLine(y);
        for (int x = 0; x < img.width(); ++x)
            for (int c = 0; c < 4; ++c)
                sum[c] += line[x * 4 + c];
    }
    const double n = double(img.width()) * double(img.height());
    // Transparent pixels count in the divisor. One opaque red pixel beside one clear pixel sums to
    // 255 in red and alpha; half of that, 127.5, rounds to 128 in both.
    auto channel = [&](int c) { return std::clamp(int(std::lround(sum[c] / n)), 0, 255); };
    return QColor(channel(0), channel(1), channel(2), channel(3));
}

} // namespace tarvik::media_rules
