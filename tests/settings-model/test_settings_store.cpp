// The typed store: codec rules, the user-defaults file, keys, change streams and mirrors.
#include "codec/json_codec.h"
#include "settings-model/settings_binding.h"
#include "settings-model/settings_key.h"
#include "settings-model/settings_keys.h"
#include "test_services.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTest>

#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

using namespace tarvik;
using tarvik::testing::TestServices;

namespace {

// An unopenable file and an empty one both give an empty array, so comparing the result with
// non-empty bytes also proves that the file could be opened.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Standard error of this process, collected into a file while the object lives.
class StderrCapture {
public:
    StderrCapture()
    {
        // Text buffered before the swap must leave now, or it would end up in the capture file.
        std::fflush(stderr);
        // The duplicate keeps the real standard error open while descriptor 2 points at the file;
        // restore() needs it to switch back.
        saved_ = ::dup(2);
        file_.open();
        ::dup2(file_.handle(), 2);
    }
    ~StderrCapture() { restore(); }
    // Ends the capture: output after this call goes to the real standard error again, so it must
    // come after everything a test wants recorded.
    QString text()
    {
        restore();
        // Descriptor 2 was a duplicate of the file's handle and shared its offset, which now
        // stands behind the captured text; without the seek the read would start there.
        file_.seek(0);
        return QString::fromLocal8Bit(file_.readAll());
    }

private:
    void restore()
    {
        // A negative saved_ means the swap is already undone. The destructor runs after text() has
        // restored, and this keeps it from closing the descriptor twice.
        if (saved_ < 0)
            return;
        // Flushing while descriptor 2 is still the file puts the last buffered text into the
        // capture instead of on the real standard error.
        std::fflush(stderr);
        ::dup2(saved_, 2);
        ::close(saved_);
        saved_ = -1;
    }
    QTemporaryFile file_;
    int saved_ = -1;
};

enum class Flavour { plain, fancy };

struct Inner {
    int value = 0;
    bool operator==(const Inner&) const = default;
    static constexpr auto fields() { return std::tuple{json::field("value", &Inner::value)}; }
};

// One member for each kind the codec tests exercise: bool, double, text, enum, list of records and
// optional. Lacking decodeMemberwise, it decodes strictly: each member but the optional extra has
// to be there.
struct Sample {
    bool on = true;
    double ratio = 0.5;
    QString label = QStringLiteral("x");
    Flavour flavour = Flavour::plain;
    std::vector<Inner> items{{1}, {2}};
    std::optional<double> extra;
    bool operator==(const Sample&) const = default;
    // The order here differs from the encoded text, which is sorted by name: on comes first here,
    // flavour comes first in the JSON.
    static constexpr auto fields()
    {
        return std::tuple{json::field("on", &Sample::on), json::field("ratio", &Sample::ratio),
                          json::field("label", &Sample::label), json::field("flavour", &Sample::flavour),
                          json::field("items", &Sample::items), json::field("extra", &Sample::extra)};
    }
};

// Counterpart to Sample for the memberwise rule. Both defaults differ from what a zeroed member
// would hold, so a kept default can be told from an empty value.
struct Lenient {
    bool a = true;
    int b = 7;
    // Switches the codec from refusing a record with missing or null members to keeping the
    // member's default for them.
    static constexpr bool decodeMemberwise = true;
    bool operator==(const Lenient&) const = default;
    static constexpr auto fields() { return std::tuple{json::field("a", &Lenient::a), json::field("b", &Lenient::b)}; }
};

// Built on the first call and then shared by the tests of this process, so values a test writes
// have to live in its store and not in the key.
const SettingsKey<Sample>& sampleKey()
{
    static const SettingsKey<Sample> key(QStringLiteral("sampleSettings"), Sample{});
    return key;
}
// The default is true, so a read of false can only come from a stored value, and a fallback to the
// default shows up as true.
const SettingsKey<bool>& flagKey()
{
    static const SettingsKey<bool> key(QStringLiteral("flag"), true);
    return key;
}

} // namespace

// Stands outside the unnamed namespace because a specialisation must be declared in a scope
// enclosing its primary template. The texts match exactly: "Fancy" does not decode.
template <>
struct tarvik::json::EnumTable<Flavour> {
    static constexpr std::array<std::pair<Flavour, const char*>, 2> entries{{{Flavour::plain, "plain"}, {Flavour::fancy, "fancy"}}};
};

// Qt Test runs each private slot as a test, and a slot ending in _data supplies the rows for the
// slot of the same name. Tests that need a store build their own, so no stored value passes from
// one to the next.
class SettingsStoreTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void encodesCompactSortedWithoutEmptyOptionals()
    {
        QCOMPARE(*json::encodeText(Sample{}),
                 QByteArray(R"({"flavour":"plain","items":[{"value":1},{"value":2}],"label":"x","on":true,"ratio":0.5})"));
        Sample s;
        s.extra = 2.25;
        // 2.25 has an exact binary form, so its shortest decimal text is certain.
        QVERIFY(json::encodeText(s)->contains(R"("extra":2.25)"));
    }

    void refusesNonFiniteNumbers_data()
    {
        QTest::addColumn<double>("value");
        QTest::newRow("nan") << std::nan("");
        QTest::newRow("inf") << HUGE_VAL;
        QTest::newRow("-inf") << -HUGE_VAL;
    }
    void refusesNonFiniteNumbers()
    {
        QFETCH(double, value);
        Sample s;
        s.ratio = value;
        QVERIFY(!json::encodeText(s));
        // Back to a finite ratio, so that the second refusal can only come from the optional
        // member.
        s.ratio = 1;
        s.extra = value;
        QVERIFY(!json::encodeText(s));
    }

    void strictDecoding_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("decodes");
        // Leaves out extra, so the "complete" row also shows that an absent optional is fine, and
        // gives ratio as 2, so a whole number is accepted for a double.
        const QByteArray good = R"({"flavour":"fancy","items":[],"label":"y","on":false,"ratio":2})";
        QTest::newRow("complete") << good << true;
        QTest::newRow("unknown members ignored") << QByteArray(R"({"zzz":1,"flavour":"fancy","items":[],"label":"y","on":false,"ratio":2})") << true;
        QTest::newRow("optional present") << QByteArray(R"({"extra":1,"flavour":"fancy","items":[],"label":"y","on":false,"ratio":2})") << true;
        QTest::newRow("optional null") << QByteArray(R"({"extra":null,"flavour":"fancy","items":[],"label":"y","on":false,"ratio":2})") << true;
        QTest::newRow("missing required") << QByteArray(R"({"flavour":"fancy","items":[],"label":"y","ratio":2})") << false;
        QTest::newRow("required null") << QByteArray(R"({"flavour":"fancy","items":[],"label":"y","on":null,"ratio":2})") << false;
        QTest::newRow("wrong type") << QByteArray(R"({"flavour":"fancy","items":[],"label":"y","on":"true","ratio":2})") << false;
        QTest::newRow("unknown raw value") << QByteArray(R"({"flavour":"Fancy","items":[],"label":"y","on":false,"ratio":2})") << false;
        // 5.5 has a fraction and cannot become an int; the failure inside one list element fails
        // the whole record.
        QTest::newRow("bad nested member") << QByteArray(R"({"flavour":"fancy","items":[{"value":5.5}],"label":"y","on":false,"ratio":2})") << false;
        // 2^53 is 9007199254740992 and this is two more. A double holds it exactly, so the refusal
        // does not hinge on rounding.
        QTest::newRow("int beyond 2^53") << QByteArray(R"({"flavour":"fancy","items":[{"value":9007199254740994}],"label":"y","on":false,"ratio":2})") << false;
        QTest::newRow("not json") << QByteArray("{flavour:") << false;
        QTest::newRow("trailing garbage") << good + "x" << false;
        QTest::newRow("an array") << QByteArray("[1,2]") << false;
    }
    void strictDecoding()
    {
        QFETCH(QByteArray, text);
        QFETCH(bool, decodes);
        QCOMPARE(json::decodeText<Sample>(text).has_value(), decodes);
    }

    void memberwiseDecodingKeepsMemberDefaults()
    {
        QCOMPARE(*json::decodeText<Lenient>(R"({"b":3})"), (Lenient{true, 3}));
        // A null counts as missing here, so b stays 7, whereas the strict Sample refuses a null in
        // a required member.
        QCOMPARE(*json::decodeText<Lenient>(R"({"a":false,"b":null})"), (Lenient{false, 7}));
        QVERIFY(!json::decodeText<Lenient>(R"({"a":1})")); // a wrong type still fails the record
    }

    // A plain cast of NaN or an out-of-range double to int is undefined in C++. Here NaN gives 0,
    // values too large or too small stop at the int limits, and fractions are cut towards zero, so
    // -4.9 gives -4 and not -5.
    void saturatingCasts()
    {
        QCOMPARE(json::saturatingCast<int>(std::nan("")), 0);
        QCOMPARE(json::saturatingCast<int>(1e300), std::numeric_limits<int>::max());
        QCOMPARE(json::saturatingCast<int>(-HUGE_VAL), std::numeric_limits<int>::min());
        QCOMPARE(json::saturatingCast<int>(-4.9), -4);
    }

    void keyReadsDefaultUntilWrittenAndRegistersOnFirstUse()
    {
        TestServices services;
        UserDefaults& store = *services.defaults;
        QVERIFY(!store.isRegistered("sampleSettings"));
        // This read is what registers the key's default; the line above shows the store did not
        // know it before.
        QCOMPARE(sampleKey().read(userDefaults()), Sample{});
        QCOMPARE(store.registeredObject("sampleSettings").toString().toUtf8(), *json::encodeText(Sample{}));
        // Registering supplies a fallback only: nothing counts as stored until a write.
        QVERIFY(!store.persistentObject("sampleSettings").isValid());

        Sample s;
        s.label = "written";
        QVERIFY(sampleKey().write(s, userDefaults()));
        QCOMPARE(sampleKey().read(userDefaults()), s);
        // A record is kept as one string of JSON text, not as a nested map.
        QCOMPARE(store.persistentObject("sampleSettings").typeId(), QMetaType::QString);
    }

    void unusableStoredObjectsReadAsDefaultAndStayUntouched_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::newRow("not a string") << QVariant(42);
        QTest::newRow("not json") << QVariant(QStringLiteral("nope"));
        // Valid JSON, but required members are missing, so the strict decoder rejects all of it
        // and the stored on=false is not used.
        QTest::newRow("missing member") << QVariant(QStringLiteral(R"({"on":false})"));
    }
    void unusableStoredObjectsReadAsDefaultAndStayUntouched()
    {
        QFETCH(QVariant, stored);
        TestServices services;
        services.defaults->setObject("sampleSettings", stored);
        QCOMPARE(sampleKey().read(userDefaults()), Sample{});
        // A failed read must not replace the stored object with the default, or data this code
        // cannot decode would be lost.
        QCOMPARE(services.defaults->persistentObject("sampleSettings"), stored);
    }

    void boolKeyHoldingTextReadsDefault()
    {
        TestServices services;
        services.defaults->setObject("flag", QStringLiteral("false"));
        // Were the text converted to a bool, the read would give false; the default true shows
        // that it is not.
        QCOMPARE(flagKey().read(userDefaults()), true);
        services.defaults->setObject("flag", false);
        QCOMPARE(flagKey().read(userDefaults()), false);
    }

    void unencodableWriteKeepsThePreviousValue()
    {
        TestServices services;
        Sample s;
        s.label = "kept";
        QVERIFY(sampleKey().write(s, userDefaults()));
        Sample bad = s;
        bad.ratio = std::nan("");
        // Encoding fails on the NaN and write reports it by returning false; the earlier record
        // has to survive.
        QVERIFY(!sampleKey().write(bad, userDefaults()));
        QCOMPARE(sampleKey().read(userDefaults()), s);
    }

    // Changes arrive through the event loop, one call per change and in order, not merged into the
    // latest value.
    void followYieldsStartThenEveryChangeAfterTheWritersTurn()
    {
        TestServices services;
        QObject context;
        QList<bool> seen;
        flagKey().follow(&context, [&](const bool& v) { seen << v; }, true, userDefaults());
        flagKey().write(false, userDefaults());
        services.defaults->setObject("flag", QStringLiteral("garbage"));
        flagKey().write(false, userDefaults());
        QVERIFY(seen.isEmpty()); // nothing inside the writer's turn
        // The first true is the start value, then come the written false, the default true
        // standing in for the undecodable text, and false again. QTRY_COMPARE runs the event loop
        // that delivers them.
        QTRY_COMPARE(seen, (QList<bool>{true, false, true, false}));
    }

    void followEndsWithItsContext()
    {
        TestServices services;
        int calls = 0;
        {
            QObject context;
            flagKey().follow(&context, [&](const bool&) { ++calls; }, false, userDefaults());
        }
        // The context is gone by now, so the write must not reach the lambda; processEvents gives
        // any queued call its chance to run before the count is checked.
        flagKey().write(false, userDefaults());
        QCoreApplication::processEvents();
        QCOMPARE(calls, 0);
    }

    void followAnySignalsForAnyNamedKey()
    {
        TestServices services;
        QObject context;
        int calls = 0;
        followAny({"flag", "sampleSettings"}, &context, [&] { ++calls; }, false, userDefaults());
        flagKey().write(false, userDefaults());
        // Writing a value equal to the default still counts as a change, because nothing was
        // stored under this key before.
        sampleKey().write(Sample{}, userDefaults());
        services.defaults->setObject("other", true);
        QTRY_COMPARE(calls, 2);
    }

    void mirrorIsUsableAtOnceAndUpdatesLater()
    {
        TestServices services;
        flagKey().write(false, userDefaults());
        auto mirror = std::make_unique<InMemoryDefault<bool>>(flagKey(), userDefaults());
        // Holds the stored false without the event loop having run, so the constructor itself
        // loads the value.
        QCOMPARE(mirror->storage(), false);
        flagKey().write(true, userDefaults());
        QCOMPARE(mirror->storage(), false); // still the writer's turn
        QTRY_COMPARE(mirror->storage(), true);
        services.defaults->setObject("flag", 3);
        QTRY_COMPARE(mirror->storage(), true); // undecodable -> default
        mirror.reset();
        flagKey().write(false, userDefaults()); // reaches no mirror
        QCoreApplication::processEvents();
    }

    // Unlike follow(), the binding notifies within the write: the spy is checked with no event
    // loop in between.
    void bindingWritesAndNotifiesOnRealChanges()
    {
        TestServices services;
        std::unique_ptr<SettingsBinding> b(SettingsBinding::make(sampleKey(), nullptr, userDefaults()));
        QSignalSpy spy(b.get(), &SettingsBinding::valueChanged);
        QCOMPARE(b->value().toMap().value("label").toString(), QStringLiteral("x"));
        QVERIFY(b->setField("label", "from qml"));
        QCOMPARE(sampleKey().read(userDefaults()).label, QStringLiteral("from qml"));
        QCOMPARE(spy.count(), 1);
        sampleKey().write(sampleKey().read(userDefaults()), userDefaults()); // same value: no notification
        QCOMPARE(spy.count(), 1);
        QVERIFY(!b->setField("on", "not a bool")); // refused, store unchanged
        QCOMPARE(sampleKey().read(userDefaults()).on, true);
        QCOMPARE(spy.count(), 1);
    }

    void fileStoreKeepsTypesAcrossProcesses()
    {
        // The Tarvik folder does not exist yet, so a successful flush also shows that the store
        // creates it.
        QTemporaryDir dir;
        const QString path = dir.filePath("Tarvik/settings.json");
        {
            UserDefaults store(path);
            store.setObject("intro", false);
            store.setObject("lastVersionNumber", QStringLiteral("1.2"));
            QVERIFY(store.flush());
        }
        UserDefaults again(path);
        // The type is checked as well as the value, because a QVariant holding the text "false"
        // would also give false from toBool().
        QCOMPARE(again.object("intro").typeId(), QMetaType::Bool);
        QCOMPARE(again.object("intro").toBool(), false);
        QCOMPARE(again.object("lastVersionNumber").toString(), QStringLiteral("1.2"));
    }

    // A settings file written by a newer version: its list reads without what this version
    // does not know (said once, however often it is read), reading never touches the file,
    // and the next change keeps the newer members.
    void newerRecordInAFileKeepsTheUsersList()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("Tarvik/settings.json");
        QVERIFY(QDir().mkpath(dir.filePath("Tarvik")));
        const QString nookText = QStringLiteral(
            R"({"enabled":true,"enabledWidgets":["todoList","orrery","todoList","mirror"],"orbit":9,)"
            R"("showDividers":false,"size":{"height":{"value":2},"width":{"value":11}},"wallpaper":"sea",)"
            R"("wallpaperBlur":4,"widgetsPadding":12})");
        const QByteArray file =
            QJsonDocument(QJsonObject{{"intro", false}, {"nookSettings", nookText}}).toJson(QJsonDocument::Indented);
        {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(file);
        }
        const std::vector<NookWidget> users{NookWidget::todoList, NookWidget::mirror};
        {
            StderrCapture captured;
            UserDefaults store(path);
            for (int i = 0; i < 3; ++i) {
                const NookSettings nook = nookSettingsKey().read(store);
                QCOMPARE(nook.enabledWidgets, users);
                QVERIFY(!nook.showDividers);
                QCOMPARE(nook.wallpaper, SlabVideoBackdrop::sea);
            }
            // Writing back exactly what was read must not count as a change. Otherwise the reduced
            // list would replace the newer one, and the byte comparison below would fail.
            QVERIFY(nookSettingsKey().write(nookSettingsKey().read(store), store));
            QVERIFY(store.flush());
            const QString said = captured.text();
            // One line covers both the unknown widget and the repeated one, for all the reads
            // above.
            QCOMPARE(said.count('\n'), 1);
            QVERIFY2(said.contains(R"("enabledWidgets")") && said.contains(R"("orrery")")
                         && said.contains(R"("todoList" more than once)"),
                     qPrintable(said));
        }
        QCOMPARE(readAll(path), file);

        UserDefaults store(path);
        NookSettings nook = nookSettingsKey().read(store);
        nook.enabledWidgets.push_back(NookWidget::timer);
        QVERIFY(nookSettingsKey().write(nook, store));
        QVERIFY(store.flush());
        const QString text = store.persistentObject("nookSettings").toString();
        // A real change rewrites the list from the decoded value, so orrery is gone and timer
        // comes last, while the unknown member orbit is carried over into its sorted place.
        QVERIFY2(text.contains(R"("enabledWidgets":["todoList","mirror","timer"],"orbit":9,)"), qPrintable(text));
        UserDefaults again(path);
        QCOMPARE(nookSettingsKey().read(again), nook);
    }

    void unusableFileIsLeftUntouched_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("unparseable JSON") << QStringLiteral("garbage");
        QTest::newRow("FIFO: would block start-up") << QStringLiteral("fifo");
        QTest::newRow("symlink to an endless device") << QStringLiteral("zero");
        QTest::newRow("larger than the cap") << QStringLiteral("huge");
        QTest::newRow("a folder") << QStringLiteral("folder");
    }

    void unusableFileIsLeftUntouched()
    {
        QFETCH(QString, kind);
        QTemporaryDir dir;
        const QString path = dir.filePath("settings.json");
        const QByteArray encoded = QFile::encodeName(path);
        if (kind == "garbage") {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("{ \"intro\": fals");
        } else if (kind == "fifo") {
            // Opening a FIFO for reading normally waits until some process opens it for writing,
            // and here none does.
            QCOMPARE(::mkfifo(encoded.constData(), 0600), 0);
        } else if (kind == "zero") {
            // Reading /dev/zero never reaches an end, so a store that reads until end of file
            // would not return.
            QVERIFY(QFile::link("/dev/zero", path));
        } else if (kind == "huge") {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("{\"intro\": false,\"pad\": \"");
            // 16 * 1024 * 1024 + 1 is 16777217 bytes, one more than 16 MiB.
            QVERIFY(f.resize(16 * 1024 * 1024 + 1)); // sparse: cheap to make
        } else {
            QVERIFY(QDir().mkpath(path));
        }
        struct stat before {};
        // lstat describes the link itself, where stat would follow it to /dev/zero.
        QCOMPARE(::lstat(encoded.constData(), &before), 0);
        // Only regular files are read here: the FIFO would block this test and the device would
        // never end. The other kinds leave content empty, which skips the comparison at the end.
        const QByteArray content = kind == "garbage" || kind == "huge" ? readAll(path) : QByteArray();
        {
            // The inner scope destroys the store before the second lstat, so whatever its
            // destructor does is covered too.
            UserDefaults store(path);
            QVERIFY(store.isReadOnly());
            QVERIFY(!store.object("intro").isValid());
            store.setObject("intro", true); // kept in memory for the session
            QCOMPARE(store.object("intro").toBool(), true);
            store.flush();
        }
        struct stat after {};
        QCOMPARE(::lstat(encoded.constData(), &after), 0);
        // The mode holds the file type and permissions, a new inode would reveal a file replaced
        // under the same name, and the size would reveal truncation.
        QCOMPARE(after.st_mode, before.st_mode);
        QCOMPARE(after.st_ino, before.st_ino);
        QCOMPARE(after.st_size, before.st_size);
        if (!content.isEmpty())
            QCOMPARE(readAll(path), content);
    }

    void failedWriteIsSaidOnceAndRetried()
    {
        QTemporaryDir dir;
        const QString blocker = dir.filePath("Tarvik");
        QFile f(blocker);
        // A regular file in the folder's place makes both creating the folder and opening the path
        // fail, whatever the user's permissions are.
        QVERIFY(f.open(QIODevice::WriteOnly)); // a file where the folder should be
        f.close();
        const QString path = blocker + "/settings.json";

        StderrCapture captured;
        UserDefaults store(path);
        store.setObject("intro", false);
        QVERIFY(!store.flush());
        store.setObject("intro", true);
        QVERIFY(!store.flush());
        QVERIFY(f.remove());
        // No setObject call precedes this flush, so it succeeds in saving only because the failed
        // ones left the change pending.
        QVERIFY(store.flush()); // the change was kept
        const QString said = captured.text();
        QCOMPARE(said.count("cannot save the settings file"), 1);
        QVERIFY2(said.contains(path), qPrintable(said));
        QCOMPARE(said.count("is saved again"), 1);
        // A fresh store reads the file and finds true, the last value set, not the false from the
        // first failed attempt.
        QCOMPARE(UserDefaults(path).object("intro").toBool(), true);
    }
};

TARVIK_TEST_GUILESS_MAIN(SettingsStoreTest)
#include "test_settings_store.moc"
