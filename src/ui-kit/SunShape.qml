import Tarvik.UiKit

KitShape {
    kind: KitShape.Sun
}
