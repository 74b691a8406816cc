import QtQuick
import QtQuick.Controls

// A button that shows no press at all.
AbstractButton {
}
