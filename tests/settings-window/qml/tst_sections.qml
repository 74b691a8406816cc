import QtQuick
import QtQuick.Controls
import QtTest
import Tarvik.SettingsWindow

// The panes' rows: one label column for every section, dividers only between sections,
// the lazy container's empty size, a labelled row, and the link button.
Item {
    id: host
    width: 700
    height: 500

    TestCase {
        id: testCase
        name: "Sections"
        when: windowShown

        Component {
            id: shortLabels
            SettingsContainer {
                contentWidth: 400
                minimumLabelWidth: 120
                SettingsSection { objectName: "a"; label: "A:"; divider: true; CheckBox { text: "one" } }
                SettingsSection { objectName: "b"; label: "B:"; divider: true; CheckBox { text: "two" } }
            }
        }
        Component {
            id: longLabel
            SettingsContainer {
                contentWidth: 400
                minimumLabelWidth: 20
                SettingsSection { objectName: "a"; label: "A:"; CheckBox { text: "one" } }
                SettingsSection { objectName: "b"; label: "A much longer label:"; CheckBox { text: "two" } }
            }
        }

        function labelOf(section) {
            return section.children[0].children[0]
        }

        function test_labelColumn() {
            const narrow = createTemporaryObject(shortLabels, host)
            waitForRendering(narrow)
            compare(narrow.labelWidth, 120)
            compare(labelOf(findChild(narrow, "a")).width, 120)
            compare(narrow.implicitWidth, 460)
            // The first section's divider stands; the last one's never does.
            verify(findChild(narrow, "a").children[1].visible)
            verify(!findChild(narrow, "b").children[1].visible)

            const wide = createTemporaryObject(longLabel, host)
            waitForRendering(wide)
            const widest = labelOf(findChild(wide, "b")).implicitWidth
            verify(widest > 20)
            compare(labelOf(findChild(wide, "a")).width, widest)
            // Labels end on one line, on the first baseline of their content.
            const a = labelOf(findChild(wide, "a"))
            const box = findChild(wide, "a").children[0].children[1].children[0]
            compare(a.mapToItem(wide, a.width, 0).x, labelOf(findChild(wide, "b")).mapToItem(wide, widest, 0).x)
            compare(a.mapToItem(wide, 0, a.baselineOffset).y, box.mapToItem(wide, 0, box.baselineOffset).y)
        }

        Component {
            id: lazy
            LazySettingsContainer { contentWidth: 300 }
        }

        function test_emptyLazyContainer() {
            const empty = createTemporaryObject(lazy, host)
            compare(empty.implicitWidth, 360)
            compare(empty.implicitHeight, 40)
        }

        Component {
            id: labeled
            CustomLabeled {
                title: "<b>Width</b>"
                description: "Cells"
                Slider { objectName: "control" }
            }
        }

        function test_labeledRow() {
            const row = createTemporaryObject(labeled, host)
            waitForRendering(row)
            const title = row.children[0].children[1]
            const description = row.children[1]
            compare(title.text, "<b>Width</b>")
            compare(title.textFormat, Text.PlainText)
            verify(findChild(row, "control").x > title.x + title.width)
            compare(description.x, row.children[0].x)
            verify(description.y > title.y + title.height)
        }

        property var opened: []
        Component {
            id: link
            SettingsLinkBtn {
                inline: true
                opener: u => testCase.opened = testCase.opened.concat([u.toString()])
                Label { text: "Mail" }
            }
        }

        function test_linkButton() {
            opened = []
            const withUrl = createTemporaryObject(link, host, { url: "mailto:help@example.org" })
            const without = createTemporaryObject(link, host, { y: 100 })
            waitForRendering(without)
            const fill = findChild(without, "linkBackground")
            compare(Math.round(fill.color.a * 100), 10)
            mouseMove(without, 5, 5)
            compare(Math.round(fill.color.a * 100), 20)
            mouseMove(host, 650, 450)
            compare(Math.round(fill.color.a * 100), 10)
            mouseClick(without)
            compare(opened, [])
            mouseClick(withUrl)
            compare(opened, ["mailto:help@example.org"])
        }
    }
}
