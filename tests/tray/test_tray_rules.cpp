/*
 * Checks the tray's rules for names, paths, stacks and rename targets, and the JSON form of its
 * saved list, mostly with tables of inputs and expected results. Qt Test runs each slot once for
 * every row filled in by the slot of the same name ending in _data, so a new case is usually just
 * a new row. No Tray is built; the rules are called directly with names, paths and flags. The
 * state file tests run the encoder and decoder against each other and also against fixed text, so
 * that a matching change in both would still be noticed.
 */
#include "tray/tray_rules.h"
#include "tray/tray_state_file.h"

#include <QTest>
#include <QTimeZone>

using namespace tarvik;
namespace fs = std::filesystem;

class TestTrayRules : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void clashName_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<int>("n");
        QTest::addColumn<QByteArray>("expected");
        // The number goes between the base and the extension: "report" + " 1" + ".pdf".
        QTest::newRow("extension") << QByteArray("report.pdf") << 1 << QByteArray("report 1.pdf");
        QTest::newRow("second") << QByteArray("report.pdf") << 2 << QByteArray("report 2.pdf");
        QTest::newRow("no extension") << QByteArray("Notes") << 1 << QByteArray("Notes 1");
        QTest::newRow("last extension only") << QByteArray("archive.tar.gz") << 1 << QByteArray("archive.tar 1.gz");
        // A leading dot does not start an extension, so the whole name is the base and the number
        // goes at the end.
        QTest::newRow("leading dot") << QByteArray(".bashrc") << 1 << QByteArray(".bashrc 1");
        QTest::newRow("dash") << QByteArray("-rf") << 3 << QByteArray("-rf 3");
        // 251 + 4 bytes is already the full 255. The " 1" needs two more, so the base is cut to
        // 249: 249 + 2 + 4 = 255.
        const QByteArray longBase(251, 'a');
        QTest::newRow("255 bytes shortened") << longBase + ".txt" << 1 << QByteArray(249, 'a') + " 1.txt";
        // 2-byte characters: the cut backs off to a whole character.
        QByteArray wide;
        for (int i = 0; i < 125; ++i)
            wide += "\xC3\xA9";
        // 125 characters make 250 bytes. With " 10" and ".md" taking 6 of the 255, 249 are left,
        // which would split the last character, so 248 are kept and the result has 254 bytes.
        QTest::newRow("never inside a character") << wide + ".md" << 10 << wide.left(248) + " 10.md";
    }
    void clashName()
    {
        QFETCH(QByteArray, name);
        QFETCH(int, n);
        QFETCH(QByteArray, expected);
        const std::string out = tray_rules::clashName(name.toStdString(), n);
        QCOMPARE(QByteArray::fromStdString(out), expected);
        // The limit counts bytes, not characters, and must hold whatever the number adds.
        QVERIFY(out.size() <= tray_rules::kNameMax);
    }

    void truncatedName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expected");
        // Longer names keep 6 characters from the start and 7 from the end around three dots, 16
        // in all, so the extension stays in view.
        QTest::newRow("long") << "Quarterly-Report-2024-final.pdf" << "Quarte...nal.pdf";
        QTest::newRow("16 kept") << "abcdefghijkl.pdf" << "abcdefghijkl.pdf";
        QTest::newRow("17 cut") << "abcdefghijklm.pdf" << "abcdef...klm.pdf";
        // Flags are two code points each, one character on screen.
        const QString flag = QString::fromUtf8("\xF0\x9F\x87\xA9\xF0\x9F\x87\xAA");
        // 17 flags are 34 code points. Counting characters as seen on screen gives 17, one over
        // the limit, and leaves 6 + 7 whole flags; any smaller unit would cut elsewhere or split
        // one.
        QTest::newRow("graphemes") << flag.repeated(17) << flag.repeated(6) + "..." + flag.repeated(7);
    }
    void truncatedName()
    {
        QFETCH(QString, name);
        QFETCH(QString, expected);
        QCOMPARE(tray_rules::truncatedName(name), expected);
    }

    void images()
    {
        // The extension is matched without regard to case.
        QVERIFY(tray_rules::isImageName("photo.JPG"));
        QVERIFY(tray_rules::isImageName("a.webp"));
        QVERIFY(!tray_rules::isImageName("photo.heic"));
        QVERIFY(!tray_rules::isImageName("scan.tif"));
        // The same leading-dot rule as in clashName: this is a hidden file without an extension,
        // not an image.
        QVERIFY(!tray_rules::isImageName(".png"));
    }

    void stackName_data()
    {
        QTest::addColumn<QStringList>("paths");
        QTest::addColumn<QString>("expected");
        QTest::newRow("one extension, any case") << QStringList{"/x/a.pdf", "/y/b.PDF", "/z/c.pdf"} << "PDFs · 3";
        // The file without an extension does not spoil the common label, but it is still counted.
        QTest::newRow("no extension ignored") << QStringList{"/x/a.pdf", "/y/notes"} << "PDFs · 2";
        // The extensions differ, but the shared parent folder gives its name to the stack.
        QTest::newRow("one folder") << QStringList{"/d/TrayFiles/a.pdf", "/d/TrayFiles/b.png"} << "TrayFiles · 2";
        QTest::newRow("mixed") << QStringList{"/x/a.pdf", "/y/b.png"} << "2 files";
        // Both files share the folder "/", which has no name to show, so the plain count is used.
        QTest::newRow("root folder") << QStringList{"/a.pdf", "/b.png"} << "2 files";
        QTest::newRow("empty") << QStringList{} << "0 files";
    }
    void stackName()
    {
        QFETCH(QStringList, paths);
        QFETCH(QString, expected);
        std::vector<fs::path> list;
        for (const QString& p : paths)
            list.emplace_back(p.toStdString());
        QCOMPARE(tray_rules::stackName(list), expected);
    }

    void renameTarget_data()
    {
        QTest::addColumn<QByteArray>("current");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("expected"); // empty: refused
        QTest::newRow("plain") << QByteArray("/t/report.pdf") << "summary" << QByteArray("/t/summary.pdf");
        // The typed text is cut at its first dot and the current extension is put back:
        // "summary.final" becomes "summary" and then "summary.pdf". A rename therefore cannot
        // change the file type.
        QTest::newRow("first dot ends the name") << QByteArray("/t/report.pdf") << "summary.final" << QByteArray("/t/summary.pdf");
        QTest::newRow("extension kept") << QByteArray("/t/report.pdf") << "notes.txt" << QByteArray("/t/notes.pdf");
        QTest::newRow("no extension") << QByteArray("/t/file") << "a.b" << QByteArray("/t/a");
        QTest::newRow("empty") << QByteArray("/t/report.pdf") << "" << QByteArray();
        // Cutting at the first dot leaves nothing, so this is refused like the empty text.
        QTest::newRow("leading dot") << QByteArray("/t/report.pdf") << ".hidden" << QByteArray();
        QTest::newRow("slash") << QByteArray("/t/report.pdf") << "../../etc/x" << QByteArray();
        // Joined from pieces, because a NUL inside a plain literal would end the string there.
        QTest::newRow("NUL") << QByteArray("/t/report.pdf") << QString("a") + QChar(0) + "b" << QByteArray();
        // The limit applies to the finished name with its extension: 252 + 4 = 256 is refused,
        // while 251 + 4 = 255 in the next row just fits.
        QTest::newRow("over 255 bytes") << QByteArray("/t/report.pdf") << QString(252, 'x') << QByteArray();
        QTest::newRow("fits 255 bytes") << QByteArray("/t/report.pdf") << QString(251, 'x')
                                        << QByteArray("/t/") + QByteArray(251, 'x') + ".pdf";
    }
    void renameTarget()
    {
        QFETCH(QByteArray, current);
        QFETCH(QString, text);
        QFETCH(QByteArray, expected);
        const auto target = tray_rules::renameTarget(fs::path(current.toStdString()), text);
        // A refusal comes back as an empty optional and is turned into empty bytes to match the
        // table. A real target is never empty, so the two cannot be confused.
        QCOMPARE(target ? QByteArray::fromStdString(target->native()) : QByteArray(), expected);
    }

    void leftoverTemporaryName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("removed");
        // The prefix must be followed by exactly five or six ASCII letters or digits, with nothing
        // before or after.
        QTest::newRow("five") << "TemporaryDirectory.ab12C" << true;
        QTest::newRow("six") << "TemporaryDirectory.ab12CD" << true;
        QTest::newRow("four") << "TemporaryDirectory.ab12" << false;
        QTest::newRow("seven") << "TemporaryDirectory.ab12CDE" << false;
        QTest::newRow("underscore") << "TemporaryDirectory.ab_12" << false;
        QTest::newRow("prefix") << "xTemporaryDirectory.ab12C" << false;
        // In a regular expression "$" also matches just before a final newline, so a pattern
        // ending that way would wrongly accept this name.
        QTest::newRow("trailing newline") << "TemporaryDirectory.ab12C\n" << false;
        // Five characters long, so the length alone would pass; a letter test that follows Unicode
        // would let it through.
        QTest::newRow("non-ASCII letter") << QString::fromUtf8("TemporaryDirectory.ab12\xC3\xA9") << false;
    }
    void leftoverTemporaryName()
    {
        QFETCH(QString, name);
        QFETCH(bool, removed);
        QCOMPARE(tray_rules::isLeftoverTemporaryName(name), removed);
    }

    void within_data()
    {
        QTest::addColumn<QString>("inner");
        QTest::addColumn<QString>("outer");
        QTest::addColumn<bool>("within");
        QTest::newRow("child") << "/d/TrayFiles/x" << "/d/TrayFiles" << true;
        QTest::newRow("itself") << "/d/TrayFiles" << "/d/TrayFiles" << true;
        // Comparing the paths as plain strings would call this a match. Whole path components have
        // to be compared.
        QTest::newRow("sibling with the prefix") << "/d/TrayFiles2/x" << "/d/TrayFiles" << false;
        QTest::newRow("parent") << "/d" << "/d/TrayFiles" << false;
        // A trailing separator gives the path an empty last component, which must not count as a
        // folder to be matched.
        QTest::newRow("trailing separator") << "/d/TrayFiles/x" << "/d/TrayFiles/" << true;
    }
    void within()
    {
        QFETCH(QString, inner);
        QFETCH(QString, outer);
        QFETCH(bool, within);
        QCOMPARE(tray_rules::isWithin(fs::path(inner.toStdString()), fs::path(outer.toStdString())), within);
    }

    void renameClaimTarget_data()
    {
        QTest::addColumn<QList<bool>>("pointer");
        QTest::addColumn<QList<bool>>("main");
        QTest::addColumn<int>("target"); // -1: none
        // The two lists run in parallel, one entry per display. The pointer wins over the main
        // screen: display 1 is chosen although display 0 is the main one.
        QTest::newRow("pointer on the second display") << QList<bool>{false, true} << QList<bool>{true, false} << 1;
        QTest::newRow("pointer nowhere: main screen") << QList<bool>{false, false} << QList<bool>{false, true} << 1;
        QTest::newRow("neither: the first") << QList<bool>{false, false} << QList<bool>{false, false} << 0;
        QTest::newRow("no panels") << QList<bool>{} << QList<bool>{} << -1;
    }
    void renameClaimTarget()
    {
        QFETCH(QList<bool>, pointer);
        QFETCH(QList<bool>, main);
        QFETCH(int, target);
        std::vector<tray_rules::PanelFacts> panels;
        // Both lists must have the same length, since the second is indexed by the size of the
        // first.
        for (qsizetype i = 0; i < pointer.size(); ++i)
            panels.push_back({pointer[i], main[i]});
        const auto chosen = tray_rules::renameClaimTarget(panels);
        QCOMPARE(chosen ? int(*chosen) : -1, target);
    }

    void stateFileRoundTripAndFormat()
    {
        // Names that are hard to store: a newline, the full 255 bytes, bytes that are not UTF-8, a
        // leading dot or dash, and characters with a meaning of their own in a URL.
        const std::vector<std::string> names{"line\nbreak.txt", std::string(251, 'n') + ".txt", "bad\xff\xfe name.txt",
                                             ".hidden", "-rf", "100% a#b?c.txt"};
        std::vector<TrayRecord> records;
        const QUuid stack = QUuid::createUuid();
        const QDateTime when(QDate(2025, 1, 31), QTime(9, 15, 0, 700), Qt::UTC);
        // The size before the push is the index of the new record, so records 1, 3 and 5 share the
        // stack and the others have none. The original name passes through a QString, which cannot
        // hold the invalid bytes; only the path carries them exactly.
        for (const auto& n : names)
            records.push_back({fs::path("/home/u/TrayFiles") / n, when.addMSecs(-700), QString::fromStdString(n),
                               records.size() % 2 ? std::optional(stack) : std::nullopt});
        records.front().addedAt = when; // milliseconds are not written
        const QByteArray bytes = encodeTrayState(records);
        // The newline in the first name is escaped and the JSON is compact, so the whole list is
        // one line.
        QVERIFY(!bytes.contains('\n'));
        QVERIFY(bytes.startsWith("[{"));
        QVERIFY(bytes.contains("\"url\":\"file:///home/u/TrayFiles/line%0Abreak.txt\""));
        QVERIFY(bytes.contains("bad%FF%FE%20name.txt"));
        // Left as they are, "#" and "?" would end the path part of the URL and "%" would start an
        // escape, so the path would not come back the same.
        QVERIFY(bytes.contains("100%25%20a%23b%3Fc.txt"));
        QVERIFY(bytes.contains("\"addedAt\":\"2025-01-31T09:15:00Z\""));
        QVERIFY(bytes.contains("\"stackID\":\"" + stack.toString(QUuid::WithoutBraces).toUpper().toLatin1() + "\""));

        const DecodedTrayState back = decodeTrayState(bytes);
        QVERIFY(!back.damaged);
        QCOMPARE(back.records.size(), records.size());
        for (std::size_t i = 0; i < records.size(); ++i) {
            QCOMPARE(back.records[i].path.native(), records[i].path.native());
            QCOMPARE(back.records[i].stackId, records[i].stackId);
            // The first record went in with 700 ms and comes back without them, equal to the
            // others.
            QCOMPARE(back.records[i].addedAt, when.addMSecs(-700));
        }
        QCOMPARE(encodeTrayState({}), QByteArray("[]"));
    }

    void stateFileDamage_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("kept");
        QTest::addColumn<bool>("damaged");
        // A complete record, placed beside broken ones below to show that a bad neighbour does not
        // take it along.
        const QByteArray good = "{\"url\":\"file:///t/a.txt\",\"addedAt\":\"2025-01-31T09:15:00Z\",\"originalName\":\"a.txt\"}";
        QTest::newRow("truncated") << QByteArray("[" + good.left(30)) << 0 << true;
        QTest::newRow("not JSON") << QByteArray("hello") << 0 << true;
        // The top level must be an array. Anything else counts as damage, so it can be told apart
        // from an empty tray.
        QTest::newRow("newer format") << QByteArray("{\"version\":2,\"files\":[]}") << 0 << true;
        QTest::newRow("BOM") << QByteArray("\xEF\xBB\xBF[" + good + "]") << 1 << false;
        QTest::newRow("invalid UTF-8") << QByteArray("[{\"url\":\"file:///t/\xff\"}]") << 0 << true;
        // The given length counts "[", the record, "]" and the NUL after them. Without it the
        // array would stop before the NUL and the text would be valid.
        QTest::newRow("NUL") << QByteArray("[" + good + "]\0", int(good.size()) + 3) << 0 << true;
        QTest::newRow("fractional seconds")
            << QByteArray("[{\"url\":\"file:///t/a\",\"addedAt\":\"2025-01-31T09:15:00.25Z\",\"originalName\":\"a\"}]") << 1 << false;
        // Only the URL is essential. The other members may be missing or unreadable without losing
        // the record or marking the file as damaged.
        QTest::newRow("bad date, no name, bad stack, unknown member")
            << QByteArray("[{\"url\":\"file:///t/a\",\"addedAt\":\"soon\",\"stackID\":\"nope\",\"x\":1}]") << 1 << false;
        // A record whose URL is not a local file is dropped and reported as damage, but the good
        // one after it is kept.
        QTest::newRow("foreign scheme") << QByteArray("[{\"url\":\"https://h/etc/passwd\"}," + good + "]") << 1 << true;
        QTest::newRow("relative") << QByteArray("[{\"url\":\"a.txt\"},{\"url\":\"file:a.txt\"}]") << 0 << true;
        QTest::newRow("remote host") << QByteArray("[{\"url\":\"file://h/etc/passwd\"}]") << 0 << true;
        QTest::newRow("not an object") << QByteArray("[3," + good + "]") << 1 << true;
        // All three URLs come down to /t/a.txt once normalised. The repeats are dropped quietly
        // and are not damage.
        QTest::newRow("duplicates after normalising")
            << QByteArray("[{\"url\":\"file:///t/a.txt\"},{\"url\":\"file:///t/x/../a.txt\"},{\"url\":\"file:///t//a.txt\"}]") << 1 << false;
    }
    void stateFileDamage()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, kept);
        QFETCH(bool, damaged);
        const DecodedTrayState out = decodeTrayState(bytes);
        QCOMPARE(int(out.records.size()), kept);
        QCOMPARE(out.damaged, damaged);
        for (const TrayRecord& r : out.records) {
            QVERIFY(r.path.is_absolute());
            // Kept paths are already normalised, so the same file cannot be listed under two
            // spellings.
            QCOMPARE(r.path, r.path.lexically_normal());
        }
    }

    // A date is kept only where it can be written back: its UTC year must have four digits.
    void stateFileDatesAtTheEdges_data()
    {
        QTest::addColumn<QString>("addedAt");
        QTest::addColumn<QDateTime>("read");
        // One hour behind UTC, so 22:59:59 is 23:59:59 UTC, still in year 9999.
        QTest::newRow("last UTC second") << "9999-12-31T22:59:59-01:00" << QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59), Qt::UTC);
        // The year as written has four digits, but 23:30 at -01:00 is 00:30 UTC on the first day
        // of year 10000. The check has to follow the conversion to UTC.
        QTest::newRow("UTC year 10000") << "9999-12-31T23:30:00-01:00" << QDateTime();
        QTest::newRow("first UTC day") << "0001-01-01T01:00:00+01:00" << QDateTime(QDate(1, 1, 1), QTime(0, 0), Qt::UTC);
        QTest::newRow("UTC year 0") << "0001-01-01T00:30:00+01:00" << QDateTime();
    }
    void stateFileDatesAtTheEdges()
    {
        QFETCH(QString, addedAt);
        QFETCH(QDateTime, read);
        const QByteArray bytes = "[{\"url\":\"file:///t/a\",\"addedAt\":\"" + addedAt.toLatin1() + "\"}]";
        const DecodedTrayState out = decodeTrayState(bytes);
        // A date that cannot be kept costs only the date; the file stays in the list.
        QCOMPARE(out.records.size(), std::size_t(1));
        QCOMPARE(out.records[0].addedAt, read);
        // Writing and reading once more must change nothing, neither for a date at the edge nor
        // for a missing one.
        const DecodedTrayState again = decodeTrayState(encodeTrayState(out.records));
        QCOMPARE(again.records.size(), std::size_t(1));
        QCOMPARE(again.records[0].addedAt, read);
    }
};

TARVIK_TEST_GUILESS_MAIN(TestTrayRules)
#include "test_tray_rules.moc"
