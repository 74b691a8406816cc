// Another application for the X tests: "window <title>" shows a plain window; "drag <file>"
// shows a window that starts a drag of the file when pressed, "drag-text <text>" one that
// drags plain text only, "drag-uris <url>..." one that drags the URLs exactly as given
// (percent-escaped bytes, as file managers send names that are not UTF-8); "drop <record>
// <folder>" one that takes drops: it answers what the drag proposes (a move while Shift is
// held), moves the dropped files into <folder> when it answers move, and appends one line
// per drop to <record>: "answer <copy|move> types <type,...> uris <the URI list in hex>".
#include <QDir>
#include <QDrag>
#include <QDropEvent>
#include <QFile>
#include <QGuiApplication>
#include <QMimeData>
#include <QMouseEvent>
#include <QRasterWindow>
#include <QUrl>

#include <cstdio>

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

// Takes file drops as a file manager's folder window would.
class DropPeer : public QRasterWindow {
public:
    DropPeer(QString record, QByteArray folder) : record_(std::move(record)), folder_(std::move(folder)) {}

protected:
    bool event(QEvent* e) override
    {
        switch (e->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            auto* d = static_cast<QDropEvent*>(e);
            if (d->mimeData()->hasFormat(QStringLiteral("text/uri-list")))
                d->acceptProposedAction();
            else
                d->ignore();
            return true;
        }
        case QEvent::Drop:
            drop(static_cast<QDropEvent*>(e));
            return true;
        default:
            return QRasterWindow::event(e);
        }
    }

private:
    void drop(QDropEvent* d)
    {
        const QByteArray uris = d->mimeData()->data(QStringLiteral("text/uri-list"));
        const Qt::DropAction answer = d->proposedAction() == Qt::MoveAction ? Qt::MoveAction : Qt::CopyAction;
        if (answer == Qt::MoveAction) {
            for (const QByteArray& line : uris.split('\n')) {
                const QByteArray url = line.trimmed();
                if (!url.startsWith("file://"))
                    continue;
                const QByteArray path = QByteArray::fromPercentEncoding(url.mid(7));
                const QByteArray name = path.mid(path.lastIndexOf('/') + 1);
                std::rename(path.constData(), (folder_ + '/' + name).constData());
            }
        }
        QFile out(record_);
        if (out.open(QIODevice::Append)) {
            out.write("answer " + QByteArray(answer == Qt::MoveAction ? "move" : "copy") + " types "
                      + d->mimeData()->formats().join(QLatin1Char(',')).toUtf8() + " uris " + uris.toHex() + "\n");
            out.close();
        }
        d->setDropAction(answer);
        d->accept();
    }

    QString record_;
    QByteArray folder_;
};

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3)
        return 2;
    if (args[1] == QLatin1String("drop") && args.size() >= 4) {
        DropPeer window(args[2], QFile::encodeName(args[3]));
        window.setTitle(QStringLiteral("drop-peer"));
        window.setGeometry(40, 400, 240, 200);
        window.show();
        return app.exec();
    }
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
