#pragma once

#include "tray_page.h"

#include "platform/file_ops.h"

#include <QDateTime>
#include <QImage>
#include <QPointer>
#include <QRasterWindow>
#include <QString>

#include <filesystem>
#include <memory>

class QThreadPool;

namespace tarvik {

// What the preview shows of one file: an image, the start of a text, or a card.
struct TrayPreviewContent {
    enum class Kind { image, text, card };
    Kind kind = Kind::card;
    QImage image;
    QString text;
    QString name;
    QString type; // the type's description
    qint64 size = -1;
    QDateTime modified;
};

inline constexpr qint64 kTrayPreviewTextBytes = 256 * 1024;
inline constexpr int kTrayPreviewImagePixels = 1024;

// Reads what the preview shows; never blocks on a FIFO or reads more than the start of a
// text. Worker threads.
TrayPreviewContent makeTrayPreview(const FileOps& ops, const std::filesystem::path& path);

// The preview: a window of the program's own, titled by the file's name, showing the
// selection in its order; Left and Right step through it, Space or Escape closes it.
class TrayPreviewWindow final : public QRasterWindow, public TrayPreviewPanel {
    Q_OBJECT
public:
    explicit TrayPreviewWindow(FileOps& ops);
    ~TrayPreviewWindow() override;

    bool isShown() const override { return isVisible(); }
    void show(const QList<TrayFile*>& files) override;
    void hide() override;
    int index() const { return index_; }
    const TrayPreviewContent& content() const { return content_; }

Q_SIGNALS:
    void contentChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void load();

    FileOps& ops_;
    std::unique_ptr<QThreadPool> pool_;
    QList<QPointer<TrayFile>> files_;
    int index_ = 0;
    int serial_ = 0;
    TrayPreviewContent content_;
};

} // namespace tarvik
