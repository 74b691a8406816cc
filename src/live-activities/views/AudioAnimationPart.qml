import QtQuick
import Tarvik.Media

AudioAnimationView {
    required property Item host
    objectName: "audioAnimation"
    settings: host.env ? host.env.mediaLiveActivitySettings : ({})
    reduceMotion: host.env ? host.env.reduceMotion : false
}
