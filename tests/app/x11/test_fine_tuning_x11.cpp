// The running panels on a real X server while the notch's size is fine-tuned: the width
// guide shows in the notch, which grows to hold it, the height guide beside the notch, on
// this screen without a notch too (the handle stands in), and both go once the tuning rests.
#include "running_panels.h"
#include "settings-model/general_settings.h"
#include "settings-model/settings_keys.h"

#include <QPixmap>
#include <QScreen>
#include <QTemporaryDir>

using namespace tarvik;
using namespace tarvik::testing;

namespace {

// Items a loader or a column made are found through the item tree.
QQuickItem* findGuideItem(QQuickItem* item, const QString& name)
{
    if (!item || item->objectName() == name)
        return item;
    for (QQuickItem* child : item->childItems())
        if (QQuickItem* found = findGuideItem(child, name))
            return found;
    return nullptr;
}

// The guide's label as the screen shows it: its light glyphs inside `rect`.
int labelPixels(const QRectF& rect)
{
    QScreen* screen = QGuiApplication::primaryScreen();
    const QRect r = rect.toAlignedRect();
    const QImage shot = screen->grabWindow(0, r.x(), r.y(), r.width(), r.height()).toImage();
    int lit = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            lit += qGray(shot.pixel(x, y)) > 150;
    return lit;
}

QRectF globalRect(const RunningPanels& run, QQuickItem* item)
{
    return item->mapRectToScene(QRectF(0, 0, item->width(), item->height())).translated(run.panel()->position());
}

} // namespace

class FineTuningX11Test : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void guidesShow_data()
    {
        QTest::addColumn<bool>("width");
        QTest::addColumn<QString>("guide");
        QTest::newRow("width") << true << QStringLiteral("widthGuideColumn");
        QTest::newRow("height") << false << QStringLiteral("heightGuide");
    }
    void guidesShow()
    {
        QFETCH(bool, width);
        QFETCH(QString, guide);
        constexpr int kTimeout = 10000;
        QTemporaryDir home;
        qputenv("XDG_DATA_HOME", home.filePath("data").toUtf8());
        qputenv("XDG_RUNTIME_DIR", home.path().toUtf8());
        RunningPanels run;
        introKey().write(false, *run.services.defaults);
        QVERIFY(QTest::qWaitForWindowExposed(run.panel()));
        QVERIFY(run.moveTo(QPointF(run.notchRect().center().x(), 800)));

        GeneralSettings general = generalSettingsKey().read(userDefaults());
        (width ? general.notchWidthFineTune : general.notchHeightFineTune) = 6;
        QVERIFY(generalSettingsKey().write(general, userDefaults()));
        QTRY_COMPARE_WITH_TIMEOUT(run.model()->notchState(),
                                  width ? NotchState::fineTuningWidth : NotchState::fineTuningHeight, kTimeout);
        QQuickItem* shown = findGuideItem(run.kit().rootView, guide);
        QVERIFY(shown);
        QTRY_VERIFY_WITH_TIMEOUT(shown->isVisible() && shown->height() > 0, kTimeout);
        // The width guide is held by the notch; the height guide stands 100 pt left of its
        // middle. Each is drawn where it stands (the window is shaped to it).
        if (width)
            QTRY_VERIFY_WITH_TIMEOUT(run.notchRect().adjusted(-1, -1, 1, 1).contains(globalRect(run, shown)), kTimeout);
        else
            QTRY_COMPARE_WITH_TIMEOUT(globalRect(run, shown).center().x(), run.notchRect().center().x() - 100, kTimeout);
        QTRY_VERIFY_WITH_TIMEOUT(labelPixels(globalRect(run, shown)) > 10, kTimeout);

        // Left alone for 2 s, the tuning ends and the guide goes.
        QTRY_COMPARE_WITH_TIMEOUT(run.model()->notchState(), NotchState::standardContent, kTimeout);
        QTRY_VERIFY_WITH_TIMEOUT(!shown->isVisible(), kTimeout);
    }
};

TARVIK_TEST_MAIN(FineTuningX11Test)
#include "test_fine_tuning_x11.moc"
