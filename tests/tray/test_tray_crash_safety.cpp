// A process that keeps copying into the tray and saving it is killed at random points:
// the state file always reads back whole and no half-made file sits under a final name.
#include "platform/linux/posix_file_ops.h"
#include "tray/tray_state_file.h"

#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;
using namespace tarvik;

class TestTrayCrashSafety : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void killedAtRandomPoints()
    {
        QTemporaryDir dir;
        const fs::path root(dir.path().toStdString());
        const fs::path data = root / "Tarvik";
        const std::string content(1 << 20, 'x');
        std::ofstream(root / "source.bin", std::ios::binary) << content;
        auto* rng = QRandomGenerator::global();
        int lastCount = 0;
        for (int round = 0; round < 25; ++round) {
            QProcess child;
            child.start(QStringLiteral(TRAY_CRASH_CHILD), {QString::fromStdString(data.native()), dir.filePath("source.bin")});
            QVERIFY(child.waitForStarted());
            const int lines = 1 + int(rng->bounded(4));
            for (int i = 0; i < lines;) {
                QVERIFY2(child.waitForReadyRead(10000), "the child stopped adding");
                while (i < lines && child.canReadLine()) {
                    child.readLine();
                    ++i;
                }
            }
            // A slow build (sanitizers) could be killed before every first save: the first
            // round waits for one, so the checks below always see a saved list.
            if (round == 0)
                QTRY_VERIFY_WITH_TIMEOUT(fs::exists(data / "tray_state.json"), 20000);
            child.kill();
            QVERIFY(child.waitForFinished());

            QByteArray bytes;
            linux_platform::PosixFileOps ops;
            if (const auto ec = ops.readRegularFile(data / "tray_state.json", 1 << 26, bytes)) {
                QVERIFY2(lastCount == 0, "a saved state file went missing"); // killed before the first save
                continue;
            }
            const DecodedTrayState state = decodeTrayState(bytes);
            QVERIFY2(!state.damaged, qPrintable(state.problem));
            QVERIFY(int(state.records.size()) >= lastCount); // nothing saved is ever lost
            lastCount = int(state.records.size());
            for (const auto& e : fs::directory_iterator(data / "TrayFiles")) {
                const std::string name = e.path().filename().native();
                if (name.starts_with("."))
                    continue; // a copy still under its temporary name
                QCOMPARE(fs::file_size(e.path()), content.size());
            }
        }
        QVERIFY(lastCount > 0);
    }
};

TARVIK_TEST_GUILESS_MAIN(TestTrayCrashSafety)
#include "test_tray_crash_safety.moc"
