import QtQuick
import Tarvik.UiKit
import Tarvik.NotchView

// The fine-tune amount in whole points, in the guides' colour.
Text {
    property real value
    text: FineTuningGuides.label(value)
    textFormat: Text.PlainText
    color: Assets.fineTuningBG
    font.weight: Font.DemiBold
    font.pixelSize: 13
    wrapMode: Text.NoWrap
}
