/*
 * Checks what glass_graphics::prepare() returns, and how many warnings it gives, for each mix of
 * platform, backend, shader files and switch. The slot has two halves: the first start of the
 * program launches itself again for each row with the row's environment, and the second start,
 * which finds kChildVariable set, makes the bad files and calls prepare(). The parent judges only
 * the child's exit code and its printed PASS line; the comparisons themselves happen in the child.
 */
#include "glass/renderer/backdrop/glass_graphics.h"
#include "glass/renderer/glass_backdrop_rules.h"

#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using namespace tarvik;

namespace {

// Only its presence is tested, not its value. A child started without it would take the parent's
// half again and start another child.
const char* const kChildVariable = "TARVIK_TEST_PREPARE_HERE";
const QString kVertex = QStringLiteral(":/tarvik/glass/shaders/liquidglass.vert.qsb");
const QString kFragment = QStringLiteral(":/tarvik/glass/shaders/liquidglass.frag.qsb");

// True only if the file opened and took every byte. The file closes as f goes out of scope, so the
// data is flushed before prepare() reads it.
bool writeFile(const QString& path, const QByteArray& data)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(data) == data.size();
}

} // namespace

class TestGlassGraphics : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The GPU glass runs on OpenGL over X with a pack that can draw, and otherwise falls
    // back: quietly where no GPU drawing was chosen or it was switched off, with one warning
    // for a bad pack.
    void prepareDecides_data()
    {
        QTest::addColumn<QString>("platform"); // empty: X, as the test runs
        QTest::addColumn<QString>("backend");
        QTest::addColumn<QString>("pack"); // empty: ours
        QTest::addColumn<QString>("switch_"); // TARVIK_GPU_GLASS; empty: unset
        QTest::addColumn<bool>("available");
        QTest::addColumn<int>("warnings");
        // A row's name is also the argument that picks it in the child and part of the PASS line
        // searched for, so it must be unique.
        QTest::newRow("OpenGL on X, our pack") << "" << "" << "" << "" << true << 0;
        QTest::newRow("switched on") << "" << "" << "" << "1" << true << 0;
        QTest::newRow("switched off") << "" << "" << "" << "0" << false << 0;
        QTest::newRow("software backend") << "" << "software" << "" << "" << false << 0;
        QTest::newRow("offscreen platform") << "offscreen" << "" << "" << "" << false << 0;
        QTest::newRow("pack missing") << "" << "" << "missing" << "" << false << 1;
        QTest::newRow("not a shader package") << "" << "" << "garbage" << "" << false << 1;
        QTest::newRow("no GLSL code") << "" << "" << "no GLSL" << "" << false << 1;
        QTest::newRow("vertex stage not batchable") << "" << "" << "not batchable" << "" << false << 1;
    }
    void prepareDecides()
    {
        QFETCH(QString, platform);
        QFETCH(QString, backend);
        QFETCH(QString, pack);
        QFETCH(QString, switch_);
        QFETCH(bool, available);
        QFETCH(int, warnings);

        if (!qEnvironmentVariableIsSet(kChildVariable)) {
            // prepare() decides once per process: each row runs in a process of its own, this
            // test again, told by its environment to decide.
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QLatin1String(kChildVariable), QStringLiteral("1"));
            // A value inherited from the caller's shell would otherwise decide the rows that leave
            // the switch unset.
            env.remove(QStringLiteral("TARVIK_GPU_GLASS"));
            if (!switch_.isEmpty())
                env.insert(QStringLiteral("TARVIK_GPU_GLASS"), switch_);
            if (!platform.isEmpty())
                env.insert(QStringLiteral("QT_QPA_PLATFORM"), platform);
            if (!backend.isEmpty())
                env.insert(QStringLiteral("QT_QUICK_BACKEND"), backend);
            QProcess child;
            child.setProcessEnvironment(env);
            child.setProcessChannelMode(QProcess::MergedChannels);
            child.start(QCoreApplication::applicationFilePath(),
                        {QStringLiteral("test_glass_graphics"),
                         QStringLiteral("prepareDecides:%1").arg(QString::fromLatin1(QTest::currentDataTag()))});
            // On a timeout the slot returns here, and the QProcess destructor kills the child.
            QVERIFY(child.waitForFinished(60000));
            const QByteArray out = child.readAll();
            QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0, out.constData());
            const QByteArray passed = "PASS   : TestGlassGraphics::prepareDecides(" + QByteArray(QTest::currentDataTag()) + ")";
            QVERIFY2(out.contains(passed), out.constData()); // the row ran, and not skipped
            return;
        }

        QTemporaryDir dir;
        QStringList files;
        if (pack == QLatin1String("missing")) {
            files = {dir.filePath("none.vert.qsb"), kFragment};
        } else if (pack == QLatin1String("garbage")) {
            QVERIFY(writeFile(dir.filePath("garbage.qsb"), "not a shader at all"));
            files = {kVertex, dir.filePath("garbage.qsb")};
        } else if (pack == QLatin1String("no GLSL")) {
            // Unlike the plain text of the garbage row this can be uncompressed, so it gets one
            // step further before it turns out to hold no shader.
            QVERIFY(writeFile(dir.filePath("empty.qsb"), qCompress(QByteArray("a package of no shader code"))));
            files = {kVertex, dir.filePath("empty.qsb")};
        } else if (pack == QLatin1String("not batchable")) {
            files = {kFragment, kFragment}; // GLSL, but no batchable vertex stage
        }
        // Each call swallows one matching message and fails the test if none comes. Together with
        // failOnWarning below, the count is exact: with 0 any warning fails, with 1 a second one
        // does. Both must be set before prepare() runs.
        for (int i = 0; i < warnings; ++i)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("GPU glass unavailable"));
        QTest::failOnWarning(QRegularExpression("."));
        QCOMPARE(files.isEmpty() ? glass_graphics::prepare() : glass_graphics::prepare(files), available);
        QCOMPARE(glass_capabilities::privateGlassAvailable(), available);
    }
};

TARVIK_TEST_MAIN(TestGlassGraphics)
#include "test_glass_graphics.moc"
