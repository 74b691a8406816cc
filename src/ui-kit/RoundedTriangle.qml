import Tarvik.UiKit

KitShape {
    kind: KitShape.RoundedTriangle
}
