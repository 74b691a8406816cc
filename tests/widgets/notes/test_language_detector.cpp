/*
 * Tests how LanguageDetector guesses a language from the words of a text. A detector is fed texts
 * in turn and keeps state between them: the current language, which wins ties and stays when
 * nothing matches, and a cache that repeats earlier answers. Many expectations therefore depend on
 * the order of the calls, and each test that detects makes its own detector. Others bound the work
 * and memory spent on long texts and check the keyword table itself.
 */
#include "widgets/notes/language_detector.h"

#include <QTest>

using tarvik::LanguageDetector;

class TestLanguageDetector : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void guesses_data();
    void guesses();
    void typingSettlesWithoutFlapping();
    void seededLanguageIsKeptUntilBeaten();
    void hugeInputStaysBoundedAndCorrect_data();
    void hugeInputStaysBoundedAndCorrect();
    void cacheStaysSmallWhileTyping();
    void tableCoversEveryLanguage();
};

// Each row feeds its texts in turn to one fresh detector; the last answer must be one of
// `expected`.
void TestLanguageDetector::guesses_data()
{
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QStringList>("expected");

    const QStringList sql{"sql"};
    QTest::newRow("empty text on a fresh detector") << QStringList{""} << QStringList{"markdown"};
    QTest::newRow("blanks only") << QStringList{" \n\t "} << QStringList{"markdown"};
    QTest::newRow("keywords outweigh a markdown star") << QStringList{"SELECT * FROM t"} << sql;
    QTest::newRow("lower-case sql matches only the star") << QStringList{"select * from t"}
                                                          << QStringList{"markdown"};
    QTest::newRow("a repeated keyword counts once: a tie")
        << QStringList{"let let let"} << QStringList{"swift", "javascript"};
    QTest::newRow("punctuation only is json") << QStringList{"{ } [ ] : , {"} << QStringList{"json"};
    QTest::newRow("a trailing blank keeps the guess") << QStringList{"func foo", "func foo "}
                                                      << QStringList{"swift"};
    QTest::newRow("an unknown word keeps the guess") << QStringList{"func foo", "func foo bar"}
                                                     << QStringList{"swift"};
    QTest::newRow("an empty text after words keeps the guess") << QStringList{"SELECT * FROM t", ""} << sql;
    // `func` makes swift current; `let` then fits swift and javascript equally, and the current
    // one stays.
    QTest::newRow("a tie with the current language keeps it")
        << QStringList{"func", "let"} << QStringList{"swift"};
    // `let` was first answered with javascript on the fresh detector. Without the cache the third
    // call would be a tie kept by swift, as in the row above.
    QTest::newRow("a recent text gets its first answer again")
        << QStringList{"let", "func", "let"} << QStringList{"javascript"};
    // 150 words: the hundred `foo` push all fifty SELECTs out of the window.
    QTest::newRow("only the last hundred words count")
        << QStringList{QString("SELECT ").repeated(50) + QString("foo ").repeated(100)}
        << QStringList{"markdown"};
    // Of 202 words the window holds the last hundred: 98 `foo`, then SELECT and FROM.
    QTest::newRow("the window ends at the last word")
        << QStringList{QString("foo ").repeated(200) + "SELECT FROM"} << sql;
    QTest::newRow("no-break and em spaces separate words")
        << QStringList{QString::fromUtf8("SELECT\u00a0*\u00a0FROM\u2003t")} << sql;
    QTest::newRow("a line separator separates words")
        << QStringList{QString::fromUtf8("SELECT\u2028FROM")} << sql;
    QTest::newRow("keywords are matched case-sensitively as whole words")
        << QStringList{"SELECTED FROMAGE"} << QStringList{"markdown"};
}

void TestLanguageDetector::guesses()
{
    QFETCH(QStringList, texts);
    QFETCH(QStringList, expected);
    LanguageDetector detector;
    QString answer;
    for (const QString& text : texts)
        answer = detector.detectLanguage(text);
    QVERIFY2(expected.contains(answer), qPrintable(answer));
}

void TestLanguageDetector::typingSettlesWithoutFlapping()
{
    const QString source = "import os\ndef main():\n    for name in os.listdir('.'):\n"
                           "        if name: print(name)\n    return 0\n";
    LanguageDetector detector;
    QStringList guesses;
    for (qsizetype i = 1; i <= source.size(); ++i) {
        const QString guess = detector.detectLanguage(source.left(i));
        if (guesses.isEmpty() || guesses.last() != guess)
            guesses.append(guess);
    }
    QVERIFY2(guesses.indexOf("python") >= 0, qPrintable(guesses.join(',')));
    QCOMPARE(guesses.last(), "python");
    // From its first appearance on, python must be the sole entry: markdown, python passes, while
    // markdown, python, ruby, python fails although it ends right.
    QCOMPARE(guesses.mid(guesses.indexOf("python")), QStringList{"python"});
}

void TestLanguageDetector::seededLanguageIsKeptUntilBeaten()
{
    LanguageDetector detector(QStringLiteral("ruby"));
    QCOMPARE(detector.detectLanguage("x = y"), "ruby");
    QCOMPARE(detector.detectLanguage("x = y\nif"), "ruby"); // a tie that includes ruby
    // The seed wins ties only; the added words give bash a strictly higher count.
    QCOMPARE(detector.detectLanguage("x = y\nif then fi"), "bash");
}

void TestLanguageDetector::hugeInputStaysBoundedAndCorrect_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    const qsizetype mega = 1 << 20;
    QTest::newRow("1 MB without a blank") << QString(mega, 'x') << "markdown";
    // Without blanks the braces are one word that matches nothing; spaced out in the next row,
    // they are json.
    QTest::newRow("1 MB of braces, one word") << QString(mega, '{') << "markdown";
    QTest::newRow("braces as words") << QString("{ ").repeated(mega / 2) << "json";
    QTest::newRow("a million one-letter words") << QString("a ").repeated(1000000) << "markdown";
    QTest::newRow("a long word before the last words")
        << QString(mega, 'x') + " SELECT FROM" << "sql";
    // `def` fits ruby as well, so this row also relies on a fresh detector settling that tie on
    // python.
    QTest::newRow("no-break spaces between keywords")
        << QString::fromUtf8("def\u00a0").repeated(200000) << "python";
}

void TestLanguageDetector::hugeInputStaysBoundedAndCorrect()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    LanguageDetector detector;
    QCOMPARE(detector.detectLanguage(text), expected);
    QVERIFY(detector.lastAnalyzedWords().size() <= LanguageDetector::analysisWindowSize);
    // A text beyond the cache budget is answered but not kept.
    QVERIFY(detector.cacheMemoryBytes() <= LanguageDetector::cacheCharacterBudget * 2);
}

void TestLanguageDetector::cacheStaysSmallWhileTyping()
{
    const QString line = "for (int i = 0; i < n; ++i) { total += values[i]; }\n";
    const QString note = line.repeated(20000 / line.size() + 1).left(20000);
    LanguageDetector detector;
    // The prefixes add up to about 200 million units, some 400 MB if all were kept; the limit
    // below is 1 MiB, while the final text alone takes 40 KB.
    for (qsizetype i = 1; i <= note.size(); ++i)
        detector.detectLanguage(note.left(i));
    QVERIFY2(detector.cacheMemoryBytes() <= 1024 * 1024, qPrintable(QString::number(detector.cacheMemoryBytes())));
    // The most recent text is still answered from the cache.
    const QString answer = detector.currentLanguage();
    QCOMPARE(detector.detectLanguage(note), answer);
}

void TestLanguageDetector::tableCoversEveryLanguage()
{
    const QStringList& names = LanguageDetector::supportedLanguages();
    QCOMPARE(names.size(), 16);
    const auto& table = LanguageDetector::languageKeywords();
    // Equal sizes together with an entry for each name leave no room for a language in the table
    // that the list lacks, as long as the names differ.
    QCOMPARE(table.size(), names.size());
    for (const QString& name : names)
        QVERIFY2(!table.value(name).isEmpty(), qPrintable(name));
    // Exact counts: a word added to or lost from these lists fails here, and the number has to
    // change with it.
    QCOMPARE(table.value("swift").size(), 57);
    QCOMPARE(table.value("php").size(), 67);
    QCOMPARE(table.value("markdown").size(), 15);
}

TARVIK_TEST_GUILESS_MAIN(TestLanguageDetector)
#include "test_language_detector.moc"
