/*
 * Checks two small helpers: a state holder whose copies share one value, and a reset action that
 * writes a default through a callback. Reset actions are passed around as optionals, and a double
 * click runs the one it is given, if there is one.
 */
#include "ui-kit/motion/reset_to_default.h"
#include "ui-kit/motion/silent_state.h"

#include <QList>
#include <QTest>

#include <optional>

using namespace tarvik;

class SilentStateAndResetTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void silentStateIsOneSharedBox()
    {
        SilentState<QList<int>> held({1});
        // Copied before the writes, so seeing them later proves shared storage.
        const SilentState<QList<int>> later = held;
        held.setWrappedValue({1, 2});
        // `wrappedValue()` hands out a reference, so the append changes the shared list in place.
        held.wrappedValue().append(3);
        QCOMPARE(later.wrappedValue(), (QList<int>{1, 2, 3}));
    }

    void resetWritesTheDefaultEveryTime()
    {
        double setting = 0.5;
        int writes = 0;
        const SliderReset reset = resetToDefault([&](double v) { setting = v; ++writes; }, 0.5);
        reset.run();  // already the default: written again
        QCOMPARE(writes, 1);
        setting = 0.9;
        resetOnDoubleClick(reset);
        QCOMPARE(setting, 0.5);
        QCOMPARE(writes, 2);
    }

    void resetEntriesCompareByPresenceOnly()
    {
        int a = 0, b = 0;
        const std::optional<SliderReset> first = resetToDefault([&](int v) { a = v; }, 1);
        const std::optional<SliderReset> second = resetToDefault([&](int v) { b = v; }, 2);
        // They have different callbacks and defaults, yet count as equal because both are present.
        QVERIFY(first == second);
        QVERIFY(first != std::optional<SliderReset>());
        QVERIFY(std::optional<SliderReset>() == std::optional<SliderReset>());
        // No reset in reach: a double click does nothing.
        resetOnDoubleClick(std::nullopt);
        // Neither callback may have run; either one would leave 1 or 2 here.
        QCOMPARE(a + b, 0);
    }
};

TARVIK_TEST_GUILESS_MAIN(SilentStateAndResetTest)
#include "test_silent_state_and_reset.moc"
