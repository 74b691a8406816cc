// Another application for the X tests: "window <title>" shows a plain window; "drag <file>"
// shows a window that starts a drag of the file when pressed, "drag-text <text>" one that
// drags plain text only, "drag-uris <url>..." one that drags the URLs exactly as given
// (percent-escaped bytes, as file managers send names that are not UTF-8).
#include <QDrag>
#include <QGuiApplication>
#include <QMimeData>
#include <QMouseEvent>
#include <QRasterWindow>
#include <QUrl>

namespace {

class Peer : public QRasterWindow {
public:
    Peer(QString file, QString text, QByteArray uris = {})
        : file_(std::move(file)), text_(std::move(text)), uris_(std::move(uris))
    {
    }

protected:
    void mousePressEvent(QMouseEvent*) override
    {
        if (file_.isEmpty() && text_.isEmpty() && uris_.isEmpty())
            return;
        auto* data = new QMimeData;
        if (!uris_.isEmpty())
            data->setData(QStringLiteral("text/uri-list"), uris_);
        // A file goes with its path as text, as file managers drag it.
        if (!file_.isEmpty())
            data->setUrls({QUrl::fromLocalFile(file_)});
        if (uris_.isEmpty())
            data->setText(file_.isEmpty() ? text_ : file_);
        // The drag outlives exec(): the target reads its data after the drop, and the
        // platform deletes the drag once that transaction ends.
        auto* drag = new QDrag(this);
        drag->setMimeData(data);
        drag->exec(Qt::CopyAction);
    }

private:
    QString file_;
    QString text_;
    QByteArray uris_;
};

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3)
        return 2;
    const bool files = args[1] == QLatin1String("drag");
    const bool text = args[1] == QLatin1String("drag-text");
    const bool uris = args[1] == QLatin1String("drag-uris");
    const bool drag = files || text || uris;
    QByteArray uriList;
    if (uris) {
        for (const QString& url : args.mid(2))
            uriList += url.toLatin1() + "\r\n";
    }
    Peer window(files ? args[2] : QString(), text ? args[2] : QString(), uriList);
    window.setTitle(drag ? QStringLiteral("drag-peer") : args[2]);
    window.setGeometry(40, 400, 240, 200);
    window.show();
    return app.exec();
}
