import QtQuick
import Tarvik.NotchView

// The height guide, made the first time fine tuning shows it.
HeightFineTuningView {
    required property Item host
    fineTuningValue: host.env ? host.env.generalSettings.notchHeightFineTune : 0
}
