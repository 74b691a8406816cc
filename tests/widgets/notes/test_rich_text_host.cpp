/*
 * Checks the size arithmetic behind a text host and the view that lays text out at one design
 * size, then scales it to its frame. The table-driven tests feed sizes to the richhost functions;
 * in two of them an empty optional means the input gives no new size. The last test takes one view
 * through a sequence in which each step relies on the frame and design size left by the steps
 * before.
 */
#include "widgets/notes/rich_text_host.h"

#include <QSignalSpy>
#include <QTest>

#include <limits>
#include <optional>

using namespace tarvik;

// QTest stores column values through the meta-type system, so the optional must be known there for
// addColumn and QFETCH to carry it.
Q_DECLARE_METATYPE(std::optional<QSizeF>)

class TestRichTextHost : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void designSize_data();
    void designSize();
    void designScale_data();
    void designScale();
    void clipJitter_data();
    void clipJitter();
    void hostLaysOutOncePerDesignSize();
};

void TestRichTextHost::designSize_data()
{
    QTest::addColumn<QSizeF>("proposal");
    // Rows must stream exactly this type, hence the std::optional around each expected size
    // instead of a bare QSizeF.
    QTest::addColumn<std::optional<QSizeF>>("expected");
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    QTest::newRow("to half points") << QSizeF(300.2, 120.74) << std::optional(QSizeF(300.0, 120.5));
    // Doubling, rounding and halving gives these values: 10.25 becomes 20.5, then 21, then 10.5,
    // while 10.5 doubles to a whole 21 and stays.
    QTest::newRow("a quarter rounds up, halves stay") << QSizeF(10.25, 10.5) << std::optional(QSizeF(10.5, 10.5));
    QTest::newRow("just below a quarter rounds down") << QSizeF(10.2499, 7.74) << std::optional(QSizeF(10.0, 7.5));
    // One unusable side rejects the whole proposal, even though the other is a plain 100.
    QTest::newRow("infinite width") << QSizeF(inf, 100) << std::optional<QSizeF>();
    QTest::newRow("zero height") << QSizeF(100, 0) << std::optional<QSizeF>();
    QTest::newRow("negative") << QSizeF(-4, 100) << std::optional<QSizeF>();
    QTest::newRow("not a number") << QSizeF(nan, 100) << std::optional<QSizeF>();
}

void TestRichTextHost::designSize()
{
    QFETCH(QSizeF, proposal);
    QFETCH(std::optional<QSizeF>, expected);
    QCOMPARE(richhost::designSizeFor(proposal), expected);
}

void TestRichTextHost::designScale_data()
{
    QTest::addColumn<QSizeF>("design");
    QTest::addColumn<QSizeF>("frame");
    QTest::addColumn<QSizeF>("scale");
    QTest::newRow("half size") << QSizeF(200, 100) << QSizeF(100, 50) << QSizeF(0.5, 0.5);
    // 200.05 / 200 is 1.00025, close enough to 1 to count as unscaled.
    QTest::newRow("within 0.0005 is identity") << QSizeF(200, 100) << QSizeF(200.05, 100) << QSizeF(1, 1);
    // Each axis is judged alone: 100.1 / 100 gives 1.001, which is kept while the width stays at
    // 1.
    QTest::newRow("one axis beyond the tolerance") << QSizeF(200, 100) << QSizeF(200, 100.1) << QSizeF(1, 1.001);
    // A zero design size cannot be a divisor, so the answer falls back to 1 on both axes.
    QTest::newRow("no design size yet") << QSizeF(0, 0) << QSizeF(300, 90) << QSizeF(1, 1);
    QTest::newRow("an infinite frame") << QSizeF(200, 100)
                                       << QSizeF(std::numeric_limits<double>::infinity(), 100) << QSizeF(1, 1);
}

void TestRichTextHost::designScale()
{
    QFETCH(QSizeF, design);
    QFETCH(QSizeF, frame);
    QFETCH(QSizeF, scale);
    const QSizeF got = richhost::designScale(design, frame);
    // The comparison is relative because a quotient such as 1.001 may differ in its last bits; it
    // suits these rows since no expected scale is 0.
    QVERIFY2(qFuzzyCompare(got.width(), scale.width()) && qFuzzyCompare(got.height(), scale.height()),
             qPrintable(QString("%1 x %2").arg(got.width()).arg(got.height())));
}

void TestRichTextHost::clipJitter_data()
{
    QTest::addColumn<QSizeF>("current");
    QTest::addColumn<QSizeF>("requested");
    QTest::addColumn<std::optional<QSizeF>>("expected");
    QTest::newRow("jitter in both sides is ignored") << QSizeF(200, 100) << QSizeF(200.6, 100.7)
                                                     << std::optional<QSizeF>();
    QTest::newRow("a real change snaps to half points") << QSizeF(200, 100) << QSizeF(201.2, 100)
                                                        << std::optional(QSizeF(201.0, 100.0));
    // The width moved only 0.3, but the height moved 0.8, so both are taken from the request and
    // snapped: 200.3 to 200.5 and 99.2 to 99.0.
    QTest::newRow("one side past 0.75 moves both") << QSizeF(200, 100) << QSizeF(200.3, 99.2)
                                                   << std::optional(QSizeF(200.5, 99.0));
    QTest::newRow("exactly 0.75 is a change") << QSizeF(200, 100) << QSizeF(200.75, 100)
                                              << std::optional(QSizeF(201.0, 100.0));
}

void TestRichTextHost::clipJitter()
{
    QFETCH(QSizeF, current);
    QFETCH(QSizeF, requested);
    QFETCH(std::optional<QSizeF>, expected);
    QCOMPARE(richhost::stableClipSize(current, requested), expected);
}

void TestRichTextHost::hostLaysOutOncePerDesignSize()
{
    CRichTextHostView host;
    QSignalSpy layout(&host, &CRichTextHostView::layoutChanged);
    // Before any proposal the text follows the frame, unscaled.
    host.setFrameSize(QSizeF(180, 90));
    QCOMPARE(host.layoutSize(), QSizeF(180, 90));
    QCOMPARE(host.scaleX(), 1.0);

    // The frame is still 180 by 90, so the new design width of 200 gives a scale of 180 / 200 =
    // 0.9.
    host.setProposedSize(QSizeF(200.2, 100.1));
    QCOMPARE(host.designSize(), QSizeF(200, 100));
    QCOMPARE(host.layoutSize(), QSizeF(200, 100));
    QCOMPARE(host.scaleX(), 0.9);
    // An animated frame changes only the scale.
    host.setFrameSize(QSizeF(100, 50));
    QCOMPARE(host.layoutSize(), QSizeF(200, 100));
    QCOMPARE(host.scaleX(), 0.5);
    QCOMPARE(host.scaleY(), 0.5);
    // An unusable proposal keeps the design size.
    const int changes = int(layout.count());
    // The signal count is read just before this call, so the check below covers this proposal
    // alone.
    host.setProposedSize(QSizeF(0, 100));
    QCOMPARE(host.designSize(), QSizeF(200, 100));
    QCOMPARE(int(layout.count()), changes);
}

TARVIK_TEST_GUILESS_MAIN(TestRichTextHost)
#include "test_rich_text_host.moc"
