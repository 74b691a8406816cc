import QtQuick
import Tarvik.NotchView

// The width guide, made the first time fine tuning shows it: most runs never fine-tune,
// and its text would have the font database loaded at start.
WidthFineTuningView {
    required property Item host
    fineTuningValue: host.env ? host.env.generalSettings.notchWidthFineTune : 0
}
