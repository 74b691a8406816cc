import Tarvik.UiKit

KitShape {
    kind: KitShape.Comet
}
