import QtQuick

// Stand-in until quick peeks land: the first notice as plain text.
Text {
    property var quickPeeks
    text: quickPeeks && quickPeeks.length > 0 ? String(quickPeeks[0].text || "") : ""
    textFormat: Text.PlainText
    color: "white"
}
