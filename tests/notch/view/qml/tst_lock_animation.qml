import QtQuick
import QtTest
import Qt.labs.lottieqt

// Our padlock animation loads, from the locked pose (first frame) to the unlocked one.
TestCase {
    name: "LockAnimation"
    when: windowShown

    LottieAnimation {
        id: padlock
        source: Qt.resolvedUrl("../../../../resources/animations/lock.json")
        autoPlay: false
        loops: 1
    }

    function test_loads() {
        tryCompare(padlock, "status", LottieAnimation.Ready)
        compare(padlock.startFrame, 0)
        compare(padlock.endFrame, 30)
        verify(padlock.width > 0 && padlock.height > 0)
    }
}
