/*
 * Answers questions about names, labels, paths and panels from its arguments alone, without
 * touching the disk. The extension rules for clashes, images, stacks and renames share one split
 * at the last dot, so they agree on what an extension is. Limits on file names count UTF-8 bytes,
 * while the tile label counts graphemes.
 */
#include "tray_rules.h"

#include <algorithm>
#include <cctype>

#include <QRegularExpression>
#include <QSet>
#include <QTextBoundaryFinder>

namespace fs = std::filesystem;

namespace tarvik::tray_rules {

namespace {

// Splits at the last dot; a leading dot starts a name, not an extension.
std::pair<std::string, std::string> splitExtension(const std::string& name)
{
    // A trailing dot also leaves the name whole: "notes." has no extension, while "archive.tar.gz"
    // splits into "archive.tar" and "gz".
    const auto dot = name.rfind('.');
    if (dot == std::string::npos || dot == 0 || dot + 1 == name.size())
        return {name, {}};
    return {name.substr(0, dot), name.substr(dot + 1)};
}

// Cuts `s` to at most `bytes`, backing off a UTF-8 continuation so a valid name stays valid.
std::string cutBytes(const std::string& s, std::size_t bytes)
{
    if (s.size() <= bytes)
        return s;
    // `end` is the first byte left out. If it continues a character, the cut would split that
    // character, so it moves back to the character's first byte: a two-byte character cut to 1
    // byte is dropped whole.
    std::size_t end = bytes;
    while (end > 0 && (static_cast<unsigned char>(s[end]) & 0xC0) == 0x80)
        --end;
    return s.substr(0, end);
}

QString fromBytes(const std::string& s)
{
    return QString::fromUtf8(s.data(), qsizetype(s.size()));
}

} // namespace

std::string stem(const std::string& name)
{
    return splitExtension(name).first;
}

std::string clashName(const std::string& name, int n)
{
    auto [base, ext] = splitExtension(name);
    const std::string suffix = " " + std::to_string(n) + (ext.empty() ? "" : "." + ext);
    // An extension this long leaves no room for a base, so it loses its special place: the whole
    // name is cut and the number goes last. For n = 1 that is at most 253 bytes plus " 1", 255 in
    // all.
    if (suffix.size() >= kNameMax)
        return cutBytes(name, kNameMax - std::min(kNameMax, std::to_string(n).size() + 1)) + " " + std::to_string(n);
    return cutBytes(base, kNameMax - suffix.size()) + suffix;
}

QString truncatedName(const QString& name)
{
    QList<qsizetype> bounds; // start of each grapheme, then the end
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, name);
    for (qsizetype p = finder.toNextBoundary(); p != -1; p = finder.toNextBoundary())
        bounds.append(p);
    const qsizetype count = bounds.size();
    if (count <= 16)
        return name;
    // The finder starts at 0 and reports the boundary after each grapheme, so bounds[5] ends the
    // sixth. With 20 graphemes, bounds[12] ends the thirteenth, and the last 7 follow it.
    const qsizetype headEnd = bounds[5];
    const qsizetype tailStart = bounds[count - 8];
    return name.left(headEnd) + QStringLiteral("...") + name.mid(tailStart);
}

bool isImageName(const std::string& name)
{
    static const QSet<QString> kImages{"png", "jpg", "jpeg", "gif", "bmp", "tiff", "webp"};
    const auto ext = splitExtension(name).second;
    return !ext.empty() && kImages.contains(fromBytes(ext).toLower());
}

QString stackName(const std::vector<fs::path>& paths)
{
    const auto n = QString::number(paths.size());
    const QString plain = n + QStringLiteral(" files");
    if (paths.empty())
        return plain;
    // Files without an extension do not count against a shared one: "a.PDF" and "README" give
    // "PDFs · 2".
    QSet<QString> exts;
    for (const fs::path& p : paths) {
        const auto ext = splitExtension(p.filename().native()).second;
        if (!ext.empty())
            exts.insert(fromBytes(ext).toLower());
    }
    if (exts.size() == 1)
        return exts.begin()->toUpper() + QStringLiteral("s · ") + n;
    // Only the folder's own name is compared, so files from two different folders called "Photos"
    // still share that label.
    QSet<QString> parents;
    for (const fs::path& p : paths)
        parents.insert(fromBytes(p.parent_path().filename().native()));
    if (parents.size() == 1 && !parents.begin()->isEmpty() && *parents.begin() != QLatin1String("/"))
        return *parents.begin() + QStringLiteral(" · ") + n;
    return plain;
}

bool isLauncherName(const std::string& name)
{
    static const std::string kLauncher = ".desktop";
    if (name.size() < kLauncher.size())
        return false;
    // Only the name's side is lowered, so kLauncher must stay in lower case.
    return std::equal(kLauncher.begin(), kLauncher.end(), name.end() - std::ptrdiff_t(kLauncher.size()),
                      [](char a, char b) { return a == std::tolower(static_cast<unsigned char>(b)); });
}

std::optional<fs::path> renameTarget(const fs::path& current, const QString& text)
{
    if (text.contains(QLatin1Char('/')) || text.contains(QChar(0)))
        return std::nullopt;
    // Text after the first dot is dropped: "My.notes.txt" typed for "a.pdf" gives "My.pdf". A
    // leading dot leaves nothing before it, so ".hidden" is refused.
    const QString base = text.section(QLatin1Char('.'), 0, 0);
    if (base.isEmpty())
        return std::nullopt;
    const auto ext = splitExtension(current.filename().native()).second;
    const std::string name = base.toStdString() + (ext.empty() ? "" : "." + ext);
    // The limit is checked after the extension is added, in bytes of UTF-8, so accented letters
    // use up more of it.
    if (name.size() > kNameMax || name == "." || name == "..")
        return std::nullopt;
    return current.parent_path() / name;
}

bool isLeftoverTemporaryName(const QString& name)
{
    static const QRegularExpression kRule(
        QRegularExpression::anchoredPattern(QStringLiteral("TemporaryDirectory\\.[a-zA-Z0-9]{5,6}")));
    return kRule.match(name).hasMatch();
}

bool isWithin(const fs::path& inner, const fs::path& outer)
{
    // Walks both paths together; `inner` may go on after `outer` ends, and equal paths count as
    // within. Nothing is resolved, so a ".." or a symbolic link would be compared as written.
    auto i = inner.begin();
    for (auto o = outer.begin(); o != outer.end(); ++o, ++i) {
        if (o->empty() && std::next(o) == outer.end())
            return true; // trailing separator
        if (i == inner.end() || *i != *o)
            return false;
    }
    return true;
}

// The pointer is looked for in all panels before the main screen is considered: if panel 0 is on
// the main screen and panel 1 is under the pointer, the answer is 1.
std::optional<std::size_t> renameClaimTarget(const std::vector<PanelFacts>& panels)
{
    for (std::size_t i = 0; i < panels.size(); ++i)
        if (panels[i].screenHoldsPointer)
            return i;
    for (std::size_t i = 0; i < panels.size(); ++i)
        if (panels[i].onMainScreen)
            return i;
    if (panels.empty())
        return std::nullopt;
    return 0;
}

} // namespace tarvik::tray_rules
