import QtQuick
import Tarvik.Calendar
import Tarvik.NotchInput

// The Nook's calendar widget: a strip of days around today under the name of the selected
// day's month, and that day's events below it. Two-finger swipes, clicks and (when the
// settings allow it) the mouse wheel pick the day.
Item {
    id: root

    // The panel environment: the calendar widget settings and the general settings.
    property var environment: null
    readonly property var settings: environment ? environment.calendarWidgetSettings : undefined
    readonly property bool glass: environment && environment.generalSettings
                                  ? environment.generalSettings.transluscent === true : false
    property alias controller: strip

    width: strip.widgetWidth(settings && settings.size ? settings.size.width.value : 5)

    CalendarStripController {
        id: strip
        daysBehind: root.settings && root.settings.numberOfDaysBehindToDisplay !== undefined
                    ? root.settings.numberOfDaysBehindToDisplay : 7
        daysAhead: root.settings && root.settings.numberOfDaysAheadToDisplay !== undefined
                   ? root.settings.numberOfDaysAheadToDisplay : 7
        mouseWheelScrollsDays: root.settings ? root.settings.mouseWheelScrollsDays === true : false
    }

    // The Nook page stays built while the notch is closed: each showing starts from today.
    onVisibleChanged: if (visible) strip.appear()
    Component.onCompleted: if (visible) strip.appear()

    NotchInputItem {
        id: input
        objectName: "calendarInput"
        anchors.fill: parent
        yieldsVerticalToNotch: true
        Component.onCompleted: strip.attachInput(input)

        ScrollableDaysView {
            id: days
            objectName: "days"
            z: 1
            width: parent.width
            height: 44
            controller: strip

            ScrollableDaysMonthOverlayView {
                objectName: "monthLabel"
                anchors.fill: parent
                monthName: strip.monthName
                onClicked: strip.clickMonth()
            }
        }

        CalendarEventsView {
            objectName: "events"
            reduceMotion: root.environment ? root.environment.reduceMotion === true : false
            y: days.height - 1
            width: parent.width
            height: parent.height - y
            controller: strip
            glass: root.glass
        }
    }
}
