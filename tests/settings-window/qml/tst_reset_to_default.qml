import QtQuick
import QtQuick.Controls
import QtTest
import Tarvik.UiKit
import Tarvik.SettingsWindow
import Tarvik.TestFixture

// Reset to default through the menu on each kind of control the panes wrap: the one field
// goes back, every other field of the record stays. (Quick Test cannot make a double click
// that a tap handler counts; the view kit's own test clicks twice for real.)
Item {
    id: host
    width: 600
    height: 400

    TestCase {
        id: testCase
        name: "ResetToDefault"
        when: windowShown
        width: 600
        height: 400

        property var env: null

        Component {
            id: sliderRow
            Item {
                id: row
                property alias field: field
                property alias wrapper: wrapper
                property alias slider: slider
                property bool integer: false
                property bool negative: false
                property real lower: 0
                property real upper: 100
                property real step: 1
                width: 400
                height: 40
                SettingsField {
                    id: field
                    binding: testCase.env.binding("generalSettings")
                    field: "handleSize.0"
                }
                ResetToDefault {
                    id: wrapper
                    width: 400
                    target: field
                    defaultValue: field.defaultValue
                    SliderPlus {
                        id: slider
                        integer: row.integer
                        allowNegative: row.negative
                        value: field.value
                        rangeLower: row.lower
                        rangeUpper: row.upper
                        step: row.step
                        maxWidth: 300
                        onEdited: v => field.value = v
                    }
                }
            }
        }

        Component {
            id: labeledRow
            ResetToDefault {
                id: wrapper
                property alias field: field
                property alias slider: slider
                readonly property alias wrapper: wrapper
                width: 400
                target: field
                defaultValue: field.defaultValue
                SettingsField {
                    id: field
                    binding: testCase.env.binding("generalSettings")
                    field: "handleSize.1"
                }
                CustomLabeled {
                    title: "Height"
                    SliderPlus {
                        id: slider
                        enabled: false
                        value: field.value
                        rangeLower: 1
                        rangeUpper: 32
                        maxWidth: 200
                        onEdited: v => field.value = v
                    }
                }
            }
        }

        Component {
            id: toggleRow
            ResetToDefault {
                id: wrapper
                property alias field: field
                readonly property alias wrapper: wrapper
                width: 300
                target: field
                defaultValue: field.defaultValue
                SettingsField {
                    id: field
                    binding: testCase.env.binding("nookSettings")
                    field: "showDividers"
                }
                CheckBox {
                    text: "Show dividers"
                    checked: field.value
                    onToggled: field.value = checked
                }
            }
        }

        function init() {
            Fixture.reset()
            env = Fixture.makeEnvironment()
        }

        function make(component, props) {
            const row = createTemporaryObject(component, host, props || {})
            verify(row)
            waitForRendering(row)
            return row
        }

        function menuReset(wrapper) {
            mouseClick(wrapper, wrapper.width - 2, wrapper.height / 2, Qt.RightButton)
            tryCompare(findChild(wrapper, "resetMenu"), "opened", true)
            mouseClick(findChild(wrapper, "resetToDefaultItem"))
        }

        function trackOf(slider) {
            return findChild(slider, "sliderTrack")
        }

        function test_menuResetPerKind_data() {
            return [
                { tag: "points", component: sliderRow, props: { upper: 250 }, key: "generalSettings", path: ["handleSize", 0],
                  set: 90, reset: 184, kept: ["handleSize", 1], keptValue: 8 },
                { tag: "signed", component: sliderRow, props: { negative: true, lower: -24, upper: 24 },
                  key: "generalSettings", path: ["handleSize", 0], set: -12, reset: 184, kept: ["handleSize", 1], keptValue: 8 },
                { tag: "labeled and disabled", component: labeledRow, props: {}, key: "generalSettings",
                  path: ["handleSize", 1], set: 20, reset: 8, kept: ["handleSize", 0], keptValue: 184 },
                { tag: "toggle", component: toggleRow, props: {}, key: "nookSettings", path: ["showDividers"],
                  set: false, reset: true, kept: ["widgetsPadding"], keptValue: 12 }
            ]
        }
        function test_menuResetPerKind(data) {
            const row = make(data.component, data.props)
            row.field.value = data.set
            const read = path => path.reduce((node, part) => node[part], Fixture.stored(data.key))
            compare(read(data.path), data.set)
            menuReset(row.wrapper)
            compare(read(data.path), data.reset)
            compare(read(data.kept), data.keptValue)
            // At the default already: still the default.
            menuReset(row.wrapper)
            compare(read(data.path), data.reset)
        }

        // A secondary click on the track opens the menu and leaves the slider where it was.
        function test_secondaryClickOnTheTrackOnlyOpensTheMenu() {
            const row = make(sliderRow, { upper: 250 })
            row.field.value = 60
            const track = trackOf(row.slider)
            mouseClick(track, track.width - 4, track.height / 2, Qt.RightButton)
            tryCompare(findChild(row.wrapper, "resetMenu"), "opened", true)
            compare(row.field.value, 60)
            mouseClick(findChild(row.wrapper, "resetToDefaultItem"))
            compare(row.field.value, 184)
        }
    }
}
