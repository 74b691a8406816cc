import QtQuick
import QtTest
import Tarvik.SettingsWindow
import Tarvik.TestFixture

// The live-activity preview draws the notch's own item views on sample data and a
// frozen clock that follows the calendar activity's lead.
Item {
    id: host
    width: 500
    height: 200

    TestCase {
        id: testCase
        name: "LiveActivityPreview"
        when: windowShown

        Component { id: preview; MockLiveAcitivitiesView { width: 440 } }

        function init() {
            Fixture.reset()
        }

        function make(element, env) {
            const mock = createTemporaryObject(preview, host, { env: env || Fixture.makeEnvironment(false), element: element })
            verify(mock)
            waitForRendering(mock)
            return mock
        }

        // Writes one field of a record as the panes do.
        function setField(env, key, field, value) {
            const binding = env.binding(key)
            const record = binding.value
            record[field] = value
            binding.value = record
        }

        function find(root, name) {
            const stack = [root]
            while (stack.length > 0) {
                const item = stack.pop()
                if (item.objectName === name)
                    return item
                for (let i = 0; i < item.children.length; ++i)
                    stack.push(item.children[i])
            }
            return null
        }

        // Media: the sample cover with the stored corner radius, and the playing animation
        // though nothing plays; a new radius reaches the cover at once.
        function test_media() {
            const mock = make("media")
            const cover = find(mock, "mockAlbumCover")
            const bars = find(mock, "mockAudioAnimation")
            verify(cover && bars)
            verify(find(cover, "coverImage").hasImage)
            compare(cover.cornerRadius, 5)
            verify(bars.playing)
            tryVerify(() => find(bars, "audioSpectrograph").animating)
            setField(mock.env, "mediaLiveActivitySettings", "albumCornerRadius", 9)
            tryCompare(cover, "cornerRadius", 9)
        }

        // Calendar: the sample event stands exactly the lead ahead, with an empty title.
        function test_calendarLead_data() {
            return [
                { tag: "default", stored: undefined, shown: "15m" },
                { tag: "1 minute", stored: 1, shown: "1m" },
                { tag: "60 minutes", stored: 60, shown: "1h" },
            ]
        }
        function test_calendarLead(data) {
            const env = Fixture.makeEnvironment(false)
            if (data.stored !== undefined)
                setField(env, "calendarLiveActivitySettings", "preEventWindow", data.stored)
            const mock = make("calendar", env)
            const time = find(mock, "mockEventTime")
            verify(time && find(mock, "mockEventIcon"))
            tryCompare(time, "text", data.shown)
            verify(!time.started)
            compare(time.event.title, "")
        }

        // Moving the lead while the preview shows changes it at once.
        function test_calendarFollowsTheLead() {
            const mock = make("calendar")
            const time = find(mock, "mockEventTime")
            tryCompare(time, "text", "15m")
            setField(mock.env, "calendarLiveActivitySettings", "preEventWindow", 42)
            tryCompare(time, "text", "42m")
        }

        // Timer ended: two empty slots beside the notch, 32 high.
        function test_timerExpiredShowsNothing() {
            const mock = make("timerExpired")
            const bar = find(mock, "mockTopBar")
            compare(bar.height, 32)
            compare(find(bar, "mockLeft").item, null)
            compare(find(bar, "mockRight").item, null)
        }
    }
}
