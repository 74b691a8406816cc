import QtQuick
import Tarvik.UiKit

// SliderPlus over ranges that may reach below zero.
SliderPlus {
    allowNegative: true
}
