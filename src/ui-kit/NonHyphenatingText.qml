import QtQuick

// A name in at most two centred lines `maxWidth` wide: lines break between words (a word
// longer than a line breaks where it must, without a hyphen) and the second line ends in
// an ellipsis when the text is longer. The text is shown as it is, never as markup.
Text {
    property real maxWidth: 100
    property real fontSize: 13

    width: maxWidth
    horizontalAlignment: Text.AlignHCenter
    wrapMode: Text.Wrap
    maximumLineCount: 2
    elide: Text.ElideRight
    textFormat: Text.PlainText
    font.pixelSize: fontSize
}
