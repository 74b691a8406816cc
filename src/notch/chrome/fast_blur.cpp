#include "notch/chrome/fast_blur.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace tarvik::fast_blur {

namespace {

// Rounded to the nearest of 256 steps (a cast, not floor: this runs per channel).
float stored(float v) { return float(int(std::clamp(v, 0.f, 255.f) + 0.5f)); }

// floor for x >= -1, without a library call.
int floorFrom(float x) { return int(x + 1.f) - 1; }

// One level as the graphics card would hold it (8 bits a channel, kept as floats), with
// only its pixels within `area` worked out: the rest are zero.
struct Level {
    int w = 0, h = 0;
    QRect area;
    std::vector<float> px; // 4 a pixel of `area`: b, g, r, a as QImage's 32-bit words hold them

    void allocate() { px.assign(std::size_t(std::max(0, area.width())) * std::max(0, area.height()) * 4, 0.f); }
    float* at(int x, int y) { return &px[(std::size_t(y - area.top()) * area.width() + (x - area.left())) * 4]; }
    const float* texel(int x, int y) const
    {
        static const float zero[4] = {0, 0, 0, 0};
        x = std::clamp(x, 0, w - 1);
        y = std::clamp(y, 0, h - 1);
        if (x < area.left() || x > area.right() || y < area.top() || y > area.bottom())
            return zero;
        return &px[(std::size_t(y - area.top()) * area.width() + (x - area.left())) * 4];
    }
    // Linear filtering with clamped edges; x and y in texels.
    void sample(float x, float y, float out[4]) const
    {
        x -= 0.5f;
        y -= 0.5f;
        const int x0 = floorFrom(x), y0 = floorFrom(y);
        const float fx = x - float(x0), fy = y - float(y0);
        const float *a = texel(x0, y0), *b = texel(x0 + 1, y0), *c = texel(x0, y0 + 1), *d = texel(x0 + 1, y0 + 1);
        for (int i = 0; i < 4; ++i) {
            const float top = a[i] + (b[i] - a[i]) * fx;
            const float bottom = c[i] + (d[i] - c[i]) * fx;
            out[i] = top + (bottom - top) * fy;
        }
    }
};


QSize levelPixels(QSizeF points, double dpr, int level)
{
    // Level 1 is the item rounded up to whole 32 points; each next one is half of it.
    const double w = std::ceil(points.width() / 32) * 32 / double(1 << level);
    const double h = std::ceil(points.height() / 32) * 32 / double(1 << level);
    return QSize(std::max(1, int(std::ceil(w * dpr))), std::max(1, int(std::ceil(h * dpr))));
}

double finite(double v) { return std::isfinite(v) ? v : 0.0; }

// `area` of a level of `from` pixels seen on one of `to` pixels, grown by `grow` texels.
QRect scaled(const QRect& area, QSize from, QSize to, int grow)
{
    if (area.isEmpty())
        return {};
    const double sx = double(to.width()) / from.width(), sy = double(to.height()) / from.height();
    const QRect r(QPoint(int(std::floor(area.left() * sx)) - grow, int(std::floor(area.top() * sy)) - grow),
                  QPoint(int(std::ceil((area.right() + 1) * sx)) + grow, int(std::ceil((area.bottom() + 1) * sy)) + grow));
    return r & QRect(QPoint(0, 0), to);
}

} // namespace

std::array<double, 6> levelWeights(double radius)
{
    const double lod = std::sqrt(std::max(0.0, finite(radius)) / 64.0) * 1.2 - 0.2;
    auto weight = [](double v) { return v <= 0 ? 1.0 : v >= 0.5 ? 0.0 : 1.0 - v * 2.0; };
    std::array<double, 6> w{};
    double sum = 0;
    for (int i = 0; i < 6; ++i)
        sum += w[std::size_t(i)] = weight(std::abs(lod - (0.1 + 0.2 * i)));
    for (double& v : w)
        v /= sum;
    return w;
}

QSize pictureSize(QSizeF points, double devicePixelRatio, double radius)
{
    const auto w = levelWeights(radius);
    int finest = 0;
    while (finest < 5 && w[std::size_t(finest)] <= 0)
        ++finest;
    return levelPixels(points, devicePixelRatio > 0 ? devicePixelRatio : 1, finest);
}

QImage blurred(const QImage& image, QSizeF points, double devicePixelRatio, double radius, QRect lit)
{
    if (image.isNull() || !(points.width() > 0) || !(points.height() > 0))
        return {};
    const double dpr = devicePixelRatio > 0 && std::isfinite(devicePixelRatio) ? devicePixelRatio : 1;
    const QImage src = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    lit = lit.isEmpty() ? src.rect() : lit & src.rect();
    const auto weights = levelWeights(radius);
    int finest = 0;
    while (finest < 5 && weights[std::size_t(finest)] <= 0)
        ++finest;
    int coarsest = 5;
    while (coarsest > finest && weights[std::size_t(coarsest)] <= 0)
        --coarsest;

    std::array<Level, 6> levels;
    for (int k = 0; k < 6; ++k) {
        const QSize s = levelPixels(points, dpr, k);
        levels[std::size_t(k)].w = s.width();
        levels[std::size_t(k)].h = s.height();
    }
    // Level 1: the item's picture stretched to its size, nearest texel (an item layer is
    // not smoothed).
    {
        Level& l = levels[0];
        const QRect r = scaled(lit, src.size(), QSize(l.w, l.h), 1);
        // Held whole only when it is mixed in.
        l.area = finest == 0 ? QRect(0, 0, l.w, l.h) : r;
        l.allocate();
        for (int y = r.top(); y <= r.bottom(); ++y) {
            const int sy = std::clamp(int((y + 0.5) * src.height() / l.h), 0, src.height() - 1);
            const auto* row = reinterpret_cast<const quint32*>(src.constScanLine(sy));
            for (int x = r.left(); x <= r.right(); ++x) {
                const int sx = std::clamp(int((x + 0.5) * src.width() / l.w), 0, src.width() - 1);
                const quint32 c = row[sx];
                float* o = l.at(x, y);
                for (int i = 0; i < 4; ++i)
                    o[i] = float((c >> (8 * i)) & 0xff);
            }
        }
    }
    // Each next level: four taps around its texel's centre, a texel of its own apart. Held
    // whole (zero outside what the light reaches), so mixing them needs no bounds checks.
    const float step = float(dpr);
    const int reach = int(std::ceil(step)) + 1;
    std::array<QRect, 6> work;
    work[0] = scaled(lit, src.size(), QSize(levels[0].w, levels[0].h), 1);
    for (int k = 1; k <= coarsest; ++k) {
        const Level& from = levels[std::size_t(k - 1)];
        Level& l = levels[std::size_t(k)];
        work[std::size_t(k)] = scaled(work[std::size_t(k - 1)], QSize(from.w, from.h), QSize(l.w, l.h), reach);
        l.area = QRect(0, 0, l.w, l.h);
        l.allocate();
        const float sx = float(from.w) / float(l.w), sy = float(from.h) / float(l.h);
        const float taps[4][2] = {{1, 0.36f}, {0.36f, -1}, {-0.36f, 1}, {-1, -0.36f}};
        const QRect& r = work[std::size_t(k)];
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x) {
                float sum[4] = {0, 0, 0, 0};
                for (const auto& t : taps) {
                    float c[4];
                    from.sample((x + 0.5f + t[0] * step) * sx, (y + 0.5f + t[1] * step) * sy, c);
                    for (int i = 0; i < 4; ++i)
                        sum[i] += c[i];
                }
                float* o = l.at(x, y);
                for (int i = 0; i < 4; ++i)
                    o[i] = stored(sum[i] * 0.25f);
            }
    }
    // The mix, from the coarsest level up: each level's share stretched onto the next finer
    // one by a linear filter, which spreads what is already smooth a little more than one
    // stretch to the finest would, by far less than a step of 8 bits.
    Level mix;
    for (int k = coarsest; k >= finest; --k) {
        const Level& l = levels[std::size_t(k)];
        const float w = float(weights[std::size_t(k)]);
        Level next;
        next.w = l.w;
        next.h = l.h;
        next.area = QRect(0, 0, l.w, l.h);
        next.px.resize(l.px.size());
        for (std::size_t i = 0; i < l.px.size(); ++i)
            next.px[i] = w * l.px[i];
        if (!mix.px.empty()) {
            struct Tap {
                int i0, i1;
                float f;
            };
            auto taps = [](int from, int to) {
                std::vector<Tap> t(static_cast<std::size_t>(to));
                for (int n = 0; n < to; ++n) {
                    const float p = (n + 0.5f) * float(from) / float(to) - 0.5f;
                    const float p0 = std::floor(p);
                    t[std::size_t(n)] = {std::clamp(int(p0), 0, from - 1), std::clamp(int(p0) + 1, 0, from - 1), p - p0};
                }
                return t;
            };
            const auto cols = taps(mix.w, next.w), rows = taps(mix.h, next.h);
            for (int y = 0; y < next.h; ++y) {
                const Tap& row = rows[std::size_t(y)];
                const float* r0 = &mix.px[std::size_t(row.i0) * mix.w * 4];
                const float* r1 = &mix.px[std::size_t(row.i1) * mix.w * 4];
                float* o = &next.px[std::size_t(y) * next.w * 4];
                for (int x = 0; x < next.w; ++x, o += 4) {
                    const Tap& c = cols[std::size_t(x)];
                    const float *pa = r0 + c.i0 * 4, *pb = r0 + c.i1 * 4, *pc = r1 + c.i0 * 4, *pd = r1 + c.i1 * 4;
                    for (int i = 0; i < 4; ++i) {
                        const float top = pa[i] + (pb[i] - pa[i]) * c.f;
                        const float bottom = pc[i] + (pd[i] - pc[i]) * c.f;
                        o[i] += top + (bottom - top) * row.f;
                    }
                }
            }
        }
        mix = std::move(next);
    }
    QImage out(mix.w, mix.h, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < mix.h; ++y) {
        auto* out32 = reinterpret_cast<quint32*>(out.scanLine(y));
        const float* p = &mix.px[std::size_t(y) * mix.w * 4];
        for (int x = 0; x < mix.w; ++x, p += 4) {
            quint32 v = 0;
            for (int i = 0; i < 4; ++i)
                v |= quint32(stored(p[i])) << (8 * i);
            out32[x] = v;
        }
    }
    return out;
}

} // namespace tarvik::fast_blur
