/*
 * Connects the tray's C++ rules to QML. TrayViews is one shared object whose methods turn loose
 * QML numbers and maps into checked arguments for the rule functions and hand back sizes, names
 * and text heights. The image provider answers picture requests for thumbnails and theme icons.
 * TrayOutlineItem paints the page's outline or fill from its properties, each change asking for a
 * repaint. TrayOutsideClickCatcher watches its window's presses through an event filter that moves
 * along when the item changes scene, and reports those that land outside its parent item.
 */
#include "tray_views_glue.h"

#include "drop_area_rules.h"

#include "tray_name_fitting.h"
#include "tray_outline_shape.h"
#include "tray_page_rules.h"

#include "tray/tray.h"
#include "tray/tray_file.h"

#include <QFontMetricsF>
#include <QHash>
#include <QIcon>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QImageReader>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace tarvik {

namespace {

constexpr double kRenameLinePadding = 2.0;
constexpr int kTrayIconPixels = 128;

bool isLineBreak(QChar c)
{
    // Covers line feed, vertical tab, form feed and carriage return as one range, then next line
    // and the Unicode line and paragraph separators.
    const char16_t u = c.unicode();
    return (u >= 0x0A && u <= 0x0D) || u == 0x85 || u == 0x2028 || u == 0x2029;
}

std::optional<TrayOutlineShape> outlineFrom(const QVariant& value)
{
    const QVariantMap m = value.toMap();
    // An empty map, or a value that is no map, means the classic look. In a map with entries, a
    // missing key reads as zero.
    if (m.isEmpty())
        return std::nullopt;
    TrayOutlineShape s;
    s.bubbleSize = m.value(QStringLiteral("bubbleSize")).toSizeF();
    s.origin = m.value(QStringLiteral("origin")).toPointF();
    s.inset = m.value(QStringLiteral("inset")).toDouble();
    s.notchSize = m.value(QStringLiteral("notchSize")).toSizeF();
    return s;
}

// Icons by theme name, each looked up once; thumbnails by their file's id.
class TrayFilesImageProvider final : public QQuickImageProvider {
public:
    TrayFilesImageProvider() : QQuickImageProvider(QQuickImageProvider::Image) {}

    QImage requestImage(const QString& id, QSize* size, const QSize& requested) override
    {
        QImage image;
        if (id.startsWith(QLatin1String("thumbnail/"))) {
            // The id after the prefix is looked up afresh on each request; if no file has it, the
            // image stays null.
            if (TrayFile* file = TrayFile::byId(QUuid(id.mid(10))))
                image = file->thumbnail();
        } else if (id.startsWith(QLatin1String("icon/"))) {
            image = icon(id.mid(5));
        }
        // Reports the size before the scaling below, so the caller learns the picture's own size
        // and not the requested one.
        if (size)
            *size = image.size();
        if (!image.isNull() && requested.isValid() && !requested.isEmpty())
            return image.scaled(requested, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        return image;
    }

private:
    QImage icon(const QString& name)
    {
        const auto it = icons_.constFind(name);
        // A name without a theme icon is kept as a null image too, so it is not searched for
        // again.
        if (it != icons_.constEnd())
            return *it;
        QImage image;
        if (name == TrayFile::kFallbackIcon) {
            QImageReader reader(QStringLiteral(":/tarvik/symbols/doc.fill.svg"));
            // Set before reading, so the SVG is drawn at 128 pixels and not enlarged from a
            // smaller picture.
            reader.setScaledSize(QSize(kTrayIconPixels, kTrayIconPixels));
            image = reader.read();
        } else {
            image = QIcon::fromTheme(name).pixmap(kTrayIconPixels).toImage();
        }
        icons_.insert(name, image);
        return image;
    }

    QHash<QString, QImage> icons_;
};

} // namespace

TrayViews* TrayViews::create(QQmlEngine*, QJSEngine*)
{
    static auto* instance = new TrayViews;
    // An engine owns the singletons a create function returns unless told otherwise. It would
    // delete this one on shutdown, and the static pointer would then dangle for the next engine.
    QQmlEngine::setObjectOwnership(instance, QQmlEngine::CppOwnership);
    return instance;
}

void TrayViews::installImageProvider(QQmlEngine& engine)
{
    // The check makes a second call harmless to the first provider and its icon cache; the engine
    // owns the provider once it is added.
    if (!engine.imageProvider(QStringLiteral("trayfiles")))
        engine.addImageProvider(QStringLiteral("trayfiles"), new TrayFilesImageProvider);
}

QString TrayViews::tileName(const QString& name, const QString& nameTruncated, bool transluscent) const
{
    // The classic look takes the name already shortened by the caller; the glass look fits the
    // full name into 72 at font size 12.
    if (!transluscent)
        return trayVisibleName(nameTruncated);
    const TrayTileLook look = trayTileLook(true);
    return fitTrayFileName(trayVisibleName(name), look.nameWidth, look.fontSize);
}

QString TrayViews::selectionBadge(QObject* tray) const
{
    const auto* t = qobject_cast<Tray*>(tray);
    const qsizetype count = t ? t->selectedFiles().size() : 0;
    // The badge counts the files beyond the first: three selected give "+2", one or none gives an
    // empty string.
    return count >= 2 ? QStringLiteral("+%1").arg(count - 1) : QString();
}

QVariantMap TrayViews::look(bool transluscent) const
{
    const TrayTileLook l = trayTileLook(transluscent);
    return {{QStringLiteral("tileWidth"), l.tileWidth},       {QStringLiteral("verticalPadding"), l.verticalPadding},
            {QStringLiteral("nameWidth"), l.nameWidth},       {QStringLiteral("fontSize"), l.fontSize},
            {QStringLiteral("renameLines"), l.renameLines}};
}

QSizeF TrayViews::pageSize(double columns, const QVariant& outline, double offeredWidth) const
{
    // The range is limited before the cast, because converting a double too large for the integer
    // type is undefined: 1e300 becomes 200. NaN and infinity become 0.
    const qint64 cells = std::isfinite(columns) ? qint64(std::clamp(columns, -1.0, double(kMaxTrayColumns))) : 0;
    return trayPageSize(cells, outlineFrom(outline), offeredWidth);
}

QSizeF TrayViews::dropAreaSize(double columns, double rows) const
{
    // Settings hold whole cells; anything else counts as no setting.
    const auto cells = [](double v) { return std::isfinite(v) ? qint64(std::clamp(v, -1.0, 1e6)) : qint64(0); };
    // Both counts take the same path: -7 becomes -1, 5e9 becomes 1000000, and infinity becomes 0.
    return tarvik::dropAreaSize(cells(columns), cells(rows));
}

double TrayViews::dropTargetWidth(double rowWidth, int count) const
{
    return tarvik::dropTargetWidth(std::isfinite(rowWidth) ? rowWidth : 0.0, count);
}

double TrayViews::lineHeight(double fontSize) const
{
    QFont font;
    // Pixel sizes are whole numbers, so 12.4 becomes 12; a size that is not positive and finite
    // falls back to 10. renameFieldHeight() uses the same rule, which keeps the two heights
    // comparable.
    font.setPixelSize(int(std::lround(std::isfinite(fontSize) && fontSize > 0 ? fontSize : 10.0)));
    return QFontMetricsF(font).lineSpacing();
}

double TrayViews::renameFieldHeight(const QString& text, double width, double fontSize) const
{
    QFont font;
    font.setPixelSize(int(std::lround(std::isfinite(fontSize) && fontSize > 0 ? fontSize : 10.0)));
    // Empty text is measured as a single space, so that the layout still yields a line.
    QTextLayout layout(text.isEmpty() ? QStringLiteral(" ") : text, font);
    QTextOption option(Qt::AlignHCenter);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    double height = 0;
    // The padding is taken off both sides, so a width of 56 leaves 52 for text; at least 1 remains
    // for a narrow or invalid width.
    const double lineWidth = std::max(1.0, (std::isfinite(width) ? width : 1.0) - 2 * kRenameLinePadding);
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // The width must be set before the height is read and the next line is made, since it
        // decides how much text this line takes.
        line.setLineWidth(lineWidth);
        height += line.height();
    }
    layout.endLayout();
    // Rounded up so that a fraction of a pixel does not cut the last line, and no lower than one
    // line of the font.
    return std::max(std::ceil(height), lineHeight(fontSize));
}

QString TrayViews::withoutLineBreaks(const QString& text) const
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text)
        if (!isLineBreak(c))
            out.append(c);
    return out;
}

int TrayViews::caretAfterLineBreaks(const QString& text, int caret) const
{
    return std::clamp(caret, 0, int(withoutLineBreaks(text).size()));
}

TrayOutlineItem::TrayOutlineItem(QQuickItem* parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
}

void TrayOutlineItem::setGlassOutline(const QVariant& outline)
{
    // As in the setters below, an equal value returns before the repaint and the signal, so
    // bindings that write the same value again cause no work.
    if (glassOutline_ == outline)
        return;
    glassOutline_ = outline;
    update();
    Q_EMIT changed();
}

void TrayOutlineItem::setPull(QPointF pull)
{
    if (pull_ == pull)
        return;
    pull_ = pull;
    update();
    Q_EMIT changed();
}

void TrayOutlineItem::setDashed(bool dashed)
{
    if (dashed_ == dashed)
        return;
    dashed_ = dashed;
    update();
    Q_EMIT changed();
}

void TrayOutlineItem::setColor(const QColor& color)
{
    if (color_ == color)
        return;
    color_ = color;
    update();
    Q_EMIT changed();
}

void TrayOutlineItem::setPage(const QRectF& page)
{
    if (page_ == page)
        return;
    page_ = page;
    update();
    Q_EMIT changed();
}

void TrayOutlineItem::paint(QPainter* painter)
{
    // Without a page rectangle the outline fills the whole item.
    const QRectF rect = page_.isEmpty() ? QRectF(0, 0, width(), height()) : page_;
    QPainterPath path;
    if (auto shape = outlineFrom(glassOutline_)) {
        // The pull bends just the glass outline; the classic rounded rectangle ignores it.
        shape->warp.pull = pull_;
        path = shape->path(rect);
    } else {
        path.addRoundedRect(rect, 28, 28);
    }
    painter->setRenderHint(QPainter::Antialiasing);
    if (dashed_) {
        QPen pen(color_, 3, Qt::CustomDashLine, Qt::RoundCap, Qt::RoundJoin);
        pen.setDashPattern({2.0, 4.0}); // 6 on, 12 off in units of the pen's width
        painter->strokePath(path, pen);
    } else {
        painter->fillPath(path, color_);
    }
}

TrayOutsideClickCatcher::TrayOutsideClickCatcher(QQuickItem* parent) : QQuickItem(parent)
{
    // The item takes no clicks itself, so those over it reach what lies below; it learns of
    // presses through the window's filter.
    setAcceptedMouseButtons(Qt::NoButton);
    // Made inside a scene already: no scene change reaches this class then.
    watched_ = window();
    if (watched_)
        watched_->installEventFilter(this);
}

TrayOutsideClickCatcher::~TrayOutsideClickCatcher()
{
    if (watched_)
        watched_->removeEventFilter(this);
}

void TrayOutsideClickCatcher::itemChange(ItemChange change, const ItemChangeData& value)
{
    if (change == ItemSceneChange) {
        if (watched_)
            watched_->removeEventFilter(this);
        // Null when the item leaves its scene; nothing is watched until it enters another.
        watched_ = value.window;
        if (watched_)
            watched_->installEventFilter(this);
    }
    QQuickItem::itemChange(change, value);
}

bool TrayOutsideClickCatcher::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != watched_ || event->type() != QEvent::MouseButtonPress || !isVisible())
        return false;
    const auto* press = static_cast<QMouseEvent*>(event);
    if (!(press->button() & (Qt::LeftButton | Qt::RightButton)))
        return false;
    QQuickItem* row = parentItem();
    if (!row)
        return false;
    // Scene coordinates are mapped into the row, so its position and any scaling or rotation are
    // accounted for.
    const QPointF inRow = row->mapFromScene(press->scenePosition());
    if (!QRectF(0, 0, row->width(), row->height()).contains(inRow))
        Q_EMIT outsideClick();
    // False on each path: the press goes on to the item it was meant for, even after
    // outsideClick() has been sent.
    return false;
}

} // namespace tarvik
