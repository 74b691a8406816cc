import QtQuick
import Tarvik.Glass

// The native path of a glass backdrop: our GPU glass over the surface's slabs.
NativeGlassPillView {
    Accessible.ignored: true
}
