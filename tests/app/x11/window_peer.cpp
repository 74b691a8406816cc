// Another application for the X tests: "window <title>" shows a plain window; "drag <file>"
// shows a window that starts a drag of the file when pressed.
#include <QDrag>
#include <QGuiApplication>
#include <QMimeData>
#include <QMouseEvent>
#include <QRasterWindow>
#include <QUrl>

namespace {

class Peer : public QRasterWindow {
public:
    explicit Peer(QString file) : file_(std::move(file)) {}

protected:
    void mousePressEvent(QMouseEvent*) override
    {
        if (file_.isEmpty())
            return;
        auto* data = new QMimeData;
        data->setUrls({QUrl::fromLocalFile(file_)});
        // The drag outlives exec(): the target reads its data after the drop, and the
        // platform deletes the drag once that transaction ends.
        auto* drag = new QDrag(this);
        drag->setMimeData(data);
        drag->exec(Qt::CopyAction);
    }

private:
    QString file_;
};

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3)
        return 2;
    const bool drag = args[1] == QLatin1String("drag");
    Peer window(drag ? args[2] : QString());
    window.setTitle(drag ? QStringLiteral("drag-peer") : args[2]);
    window.setGeometry(40, 400, 240, 200);
    window.show();
    return app.exec();
}
