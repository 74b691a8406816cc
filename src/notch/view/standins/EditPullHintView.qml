import QtQuick

// Stand-in until widget editing lands.
Text {
    text: "Release to edit widgets"
    textFormat: Text.PlainText
    color: "white"
}
