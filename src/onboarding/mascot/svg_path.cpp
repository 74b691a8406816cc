/*
 * Turns SVG path data into a QPainterPath. PathDataScanner walks the text by index and yields
 * numbers, while parseSVGPath() picks a command, reads its points and carries the current point,
 * sub-path start and last control point on to the next. Parsing ends at the first thing it can't
 * read, and what was drawn before that is kept.
 */
#include "onboarding/mascot/svg_path.h"

#include <QPainterPath>

#include <charconv>
#include <string>
#include <system_error>

namespace tarvik {

namespace {

bool isPathSeparator(QChar c)
{
    return c == u',' || c.isSpace();
}

bool isAsciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

bool isCommandLetter(QChar c)
{
    const char16_t u = c.unicode();
    // The letter e belongs to number exponents, so it can't start a command.
    return ((u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z')) && u != u'e' && u != u'E';
}

// The number text taken by the scanner, ASCII only by construction.
std::optional<double> convertPathNumber(const std::string& text)
{
    const char* first = text.data();
    const char* last = text.data() + text.size();
    if (first != last && *first == '+') ++first;  // from_chars takes no plus sign
    if (first == last) return std::nullopt;
    double value = 0.0;
    const auto [ptr, ec] = std::from_chars(first, last, value);
    // The whole text must convert: "1e" stops at the e and is refused, as is a lone dot.
    if (ptr != last) return std::nullopt;
    if (ec == std::errc::result_out_of_range) {
        // Too small to hold is 0; too large has no finite value.
        const auto e = text.find_first_of("eE");
        // The exponent's sign tells the two apart: 1e-400 becomes 0, 1e400 is refused.
        const bool underflow = e != std::string::npos && e + 1 < text.size() && text[e + 1] == '-';
        if (!underflow) return std::nullopt;
        return 0.0;
    }
    if (ec != std::errc() || !std::isfinite(value)) return std::nullopt;
    return value;
}

} // namespace

void PathDataScanner::skipSeparators()
{
    while (index < chars.size() && isPathSeparator(chars[index])) ++index;
}

std::optional<double> PathDataScanner::number()
{
    // Numbers need no separator where the grammar splits them: a second sign or dot ends the first
    // number, so "10-5" reads as 10 and -5, and "1.5.5" as 1.5 and 0.5.
    skipSeparators();
    const qsizetype start = index;
    std::string text;
    qsizetype i = index;
    if (i < chars.size() && (chars[i] == u'-' || chars[i] == u'+')) text.push_back(char(chars[i++].unicode()));
    bool dot = false;
    bool exponent = false;
    while (i < chars.size()) {
        const QChar c = chars[i];
        if (isAsciiDigit(c)) {
            text.push_back(char(c.unicode()));
        } else if (c == u'.' && !dot && !exponent) {
            dot = true;
            text.push_back('.');
        } else if ((c == u'e' || c == u'E') && !exponent) {
            exponent = true;
            text.push_back('e');
            if (i + 1 < chars.size() && (chars[i + 1] == u'-' || chars[i + 1] == u'+'))
                text.push_back(char(chars[++i].unicode()));
        } else {
            break;
        }
        ++i;
    }
    const std::optional<double> value = convertPathNumber(text);
    // On failure the index goes back to the start of the number, with the separators before it
    // already skipped.
    index = value ? i : start;
    return value;
}

QPainterPath parseSVGPath(QStringView data)
{
    QPainterPath path;
    PathDataScanner scan{data, 0};
    QPointF current(0, 0);
    QPointF subpathStart(0, 0);
    QPointF lastControl(0, 0);
    bool afterLine = true;
    bool moved = false;  // QPainterPath would start a stray sub-path at (0, 0)
    QChar command;
    QChar previousCommand;

    while (true) {
        scan.skipSeparators();
        QChar letter;
        if (scan.index < data.size() && isCommandLetter(data[scan.index])) {
            letter = data[scan.index++];
        } else if (command.isNull()) {
            // With no command to repeat, as at the start or after Z, anything but a letter ends
            // the parse.
            break;
        } else {
            // Numbers without a letter repeat the last command, so "L 1 1 2 2" draws two lines.
            letter = command;
        }
        scan.skipSeparators();

        const bool relative = letter.isLower();
        const char16_t op = letter.toUpper().unicode();
        // Taken once per command, so both control points and the end of a relative curve are
        // measured from the same starting point.
        const QPointF base = relative ? current : QPointF(0, 0);
        const auto point = [&]() -> std::optional<QPointF> {
            const auto x = scan.number();
            if (!x) return std::nullopt;
            const auto y = scan.number();
            if (!y) return std::nullopt;
            return QPointF(*x, *y) + base;
        };

        bool ok = true;
        switch (op) {
        case u'M': {
            const auto p = point();
            // This break leaves only the switch; ok carries the failure to the check that ends the
            // loop.
            if (!p) { ok = false; break; }
            path.moveTo(*p);
            moved = true;
            current = subpathStart = *p;
            afterLine = true;
            // Further pairs after a move are lines: "m 1 1 2 0" moves to (1, 1) and draws to (3,
            // 1). The continue below keeps the loop's tail from setting the command back to a
            // move.
            command = relative ? QChar(u'l') : QChar(u'L');
            previousCommand = command;
            continue;
        }
        case u'L': {
            const auto p = point();
            if (!p) { ok = false; break; }
            // Before the first move, commands still update the current point but draw nothing.
            if (moved) path.lineTo(*p);
            current = *p;
            afterLine = true;
            break;
        }
        case u'H':
        case u'V': {
            const auto v = scan.number();
            if (!v) { ok = false; break; }
            QPointF p = current;
            if (op == u'H') p.setX(*v + (relative ? current.x() : 0.0));
            else p.setY(*v + (relative ? current.y() : 0.0));
            if (moved) path.lineTo(p);
            current = p;
            afterLine = true;
            break;
        }
        case u'C':
        case u'S': {
            std::optional<QPointF> c1;
            if (op == u'C') {
                c1 = point();
                if (!c1) { ok = false; break; }
            }
            const auto c2 = point();
            const auto p = c2 ? point() : std::nullopt;
            if (!c2 || !p) { ok = false; break; }
            if (op == u'S') {
                // Only a preceding C or S provides a control point to mirror: with current (10, 0)
                // and last control (8, 4), c1 is (12, -4). Otherwise c1 is the current point.
                const bool reflects = !afterLine && QStringView(u"CScs").contains(previousCommand);
                c1 = reflects ? 2 * current - lastControl : current;
            }
            if (moved) path.cubicTo(*c1, *c2, *p);
            lastControl = *c2;
            current = *p;
            afterLine = false;
            break;
        }
        case u'Q':
        case u'T': {
            std::optional<QPointF> c;
            if (op == u'Q') {
                c = point();
                if (!c) { ok = false; break; }
            }
            const auto p = point();
            if (!p) { ok = false; break; }
            if (op == u'T') {
                const bool reflects = !afterLine && QStringView(u"QTqt").contains(previousCommand);
                c = reflects ? 2 * current - lastControl : current;
            }
            if (moved) path.quadTo(*c, *p);
            // Stores the mirrored point for T as well, so a chain of T commands keeps reflecting
            // from the one before.
            lastControl = *c;
            current = *p;
            afterLine = false;
            break;
        }
        case u'Z':
            if (moved) path.closeSubpath();
            // A relative command after Z starts from the sub-path's first point.
            current = subpathStart;
            afterLine = true;
            // Z reads no numbers, so repeating it would consume nothing and loop forever. Clearing
            // the command makes a new letter necessary.
            command = QChar();
            previousCommand = letter;
            continue;
        default:
            ok = false;
        }
        // Usually the normal end too: once the text runs out, the repeated command finds no number
        // and fails here.
        if (!ok) break;
        command = letter;
        previousCommand = letter;
    }
    // Set last: on an empty path it would add a stray move-to.
    if (!path.isEmpty()) path.setFillRule(Qt::WindingFill);
    return path;
}

} // namespace tarvik
