/*
 * Runs a SmileDirector without a window or a real clock: each loop pass steps it by a fixed dt,
 * applies the mouse releases that have come due, and prints the pose and state when a line is due.
 * The seam collects the director's calls and moves between lines. With a seed the random draws
 * repeat, so runs with equal options can be compared.
 */
#include "smile_dump.h"

#include "onboarding/mascot/smile_director.h"
#include "onboarding/mascot/smile_random.h"
#include "viewer_seam.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>

#include <algorithm>

using namespace tarvik;

namespace {

QJsonArray lanes(const SmileVec8& p)
{
    QJsonArray a;
    for (double v : p.v) a.append(v);
    return a;
}

// Eyes nest as eye, piece, lanes; the mouth has one level less. In partScale and partRoll, entries
// 0 and 1 belong to the eyes and 2 to the mouth. A prop's kind is written as its enum number, so
// reordering that enum changes the output.
QJsonObject poseJson(const SmilePose& pose)
{
    QJsonObject o;
    o["x"] = pose.x;
    o["y"] = pose.y;
    o["z"] = pose.z;
    o["pitch"] = pose.pitch;
    o["yaw"] = pose.yaw;
    o["roll"] = pose.roll;
    o["noseScale"] = pose.noseScale;
    o["noseRoll"] = pose.noseRoll;
    o["scale"] = QJsonArray{pose.scale.x, pose.scale.y, pose.scale.z};
    o["glow"] = pose.glow;
    o["wash"] = pose.wash;
    o["opacity"] = pose.opacity;
    QJsonArray eyes;
    for (const auto& eye : pose.eyes) {
        QJsonArray pieces;
        for (const auto& p : eye) pieces.append(lanes(p));
        eyes.append(pieces);
    }
    o["eyes"] = eyes;
    o["eyeShift"] = QJsonArray{QJsonArray{pose.eyeShift[0].x, pose.eyeShift[0].y},
                               QJsonArray{pose.eyeShift[1].x, pose.eyeShift[1].y}};
    o["partScale"] = QJsonArray{pose.partScale[0], pose.partScale[1], pose.partScale[2]};
    o["partRoll"] = QJsonArray{pose.partRoll[0], pose.partRoll[1], pose.partRoll[2]};
    QJsonArray props;
    for (const auto& p : pose.props) {
        props.append(QJsonObject{{"kind", int(p.kind)},
                                 {"position", QJsonArray{p.position.x, p.position.y, p.position.z}},
                                 {"scale", p.scale},
                                 {"roll", p.roll},
                                 {"opacity", p.opacity}});
    }
    o["props"] = props;
    QJsonArray mouth;
    for (const auto& p : pose.mouth) mouth.append(lanes(p));
    o["mouth"] = mouth;
    return o;
}

} // namespace

// Matches the whole name, case included; anything else gives nullopt.
std::optional<SmileFace::Zone> parseZone(const QString& text)
{
    using Z = SmileFace::Zone;
    static const std::pair<const char*, Z> zones[] = {
        {"nose", Z::nose()},     {"mouth", Z::mouth()},    {"crown", Z::crown()},
        {"chin", Z::chin()},     {"eye0", Z::eye(0)},      {"eye1", Z::eye(1)},
        {"cheek0", Z::cheek(0)}, {"cheek1", Z::cheek(1)}};
    for (const auto& [name, zone] : zones) {
        if (text == QLatin1String(name)) return zone;
    }
    return std::nullopt;
}

std::optional<DumpOptions::Release> parseRelease(const QString& text)
{
    const int colon = text.indexOf(':');
    const int atSign = text.indexOf('@');
    // A missing @ gives -1, which is below any valid colon index, so the second test catches both
    // a missing and a misplaced one.
    if (colon < 0 || atSign < colon) return std::nullopt;
    const auto zone = parseZone(text.left(colon));
    bool clicksOk = false, atOk = false;
    const int clicks = text.mid(colon + 1, atSign - colon - 1).toInt(&clicksOk);
    const double at = text.mid(atSign + 1).toDouble(&atOk);
    if (!zone || !clicksOk || clicks < 1 || !atOk || !std::isfinite(at)) return std::nullopt;
    return DumpOptions::Release{*zone, clicks, at};
}

void runDump(const DumpOptions& options, std::FILE* out)
{
    std::optional<QRandomGenerator> seeded;
    if (options.seed) seeded.emplace(*options.seed);
    SystemSmileRandom random(seeded ? &*seeded : nullptr);
    ViewerSeam seam;
    SmileDirector director(options.entrance == DumpOptions::Entrance::reduced,
                           options.entrance == DumpOptions::Entrance::again, random, &seam);

    auto releases = options.releases;
    // Sorting lets a single index walk the list as time advances; the stable sort keeps releases
    // with equal times in command-line order.
    std::stable_sort(releases.begin(), releases.end(),
                     [](const auto& a, const auto& b) { return a.at < b.at; });
    qsizetype nextRelease = 0;
    double nextLine = 0.0;
    // Absorbs rounding in the summed time: 1/120 has no exact binary form, so a bare comparison
    // could add a step or delay a release by one.
    const double eps = 1e-9;
    while (director.time < options.until - eps) {
        // Taken before the due releases are applied, so a release can affect the pose only from
        // the next step on.
        const SmilePose pose = director.step(options.dt, {}, std::nullopt);
        while (nextRelease < releases.size() && releases[nextRelease].at <= director.time + eps) {
            director.release(releases[nextRelease].zone, releases[nextRelease].clicks);
            ++nextRelease;
        }
        const bool last = director.time >= options.until - eps;
        // Skipped frames leave the seam's lists alone, so their calls and moves appear in the next
        // printed line. The last frame is printed whatever the interval.
        if (director.time + eps < nextLine && !last) continue;
        // Counted from the frame just printed. With every = 0.5 and a first line at 1/120, the
        // next is due at 61/120; with every = 0 each step prints.
        nextLine = director.time + options.every;
        QJsonObject line = poseJson(pose);
        line["t"] = director.time;
        line["interactive"] = director.interactive;
        line["asleep"] = director.asleep;
        line["calls"] = QJsonArray::fromStringList(seam.calls);
        // Cleared once written, so each call is reported in one line only.
        seam.calls.clear();
        line["moves"] = QJsonArray::fromStringList(seam.moves);
        seam.moves.clear();
        line["hold"] = director.holdLevel;
        line["dwell"] = director.dwellLevel;
        line["press"] = director.pressLevel;
        line["pinch"] = director.pinchLevel;
        line["twist"] = director.twistLevel;
        line["annoyance"] = director.annoyance;
        // Compact JSON has no line breaks, which keeps one object per line.
        std::fputs(QJsonDocument(line).toJson(QJsonDocument::Compact).constData(), out);
        std::fputc('\n', out);
    }
    std::fflush(out);
}
