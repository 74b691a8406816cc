#include "vscroll_view.h"

namespace tarvik {

namespace {
bool isEmptyKey(const QVariant& key)
{
    return !key.isValid() || key.isNull();
}

bool isNumber(const QVariant& v)
{
    switch (v.metaType().id()) {
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Double: case QMetaType::Float: case QMetaType::Short: case QMetaType::UShort:
    case QMetaType::Long: case QMetaType::ULong:
        return true;
    default:
        return false;
    }
}
} // namespace

bool sameResetKey(const QVariant& a, const QVariant& b)
{
    const bool aEmpty = isEmptyKey(a), bEmpty = isEmptyKey(b);
    if (aEmpty || bEmpty)
        return aEmpty == bEmpty;
    // QVariant reads "1" and 1 as equal; as keys they are not. A number typed int or double
    // is still one number.
    if (a.metaType() != b.metaType() && !(isNumber(a) && isNumber(b)))
        return false;
    return a == b;
}

void VScrollViewCoordinator::setResetKey(const QVariant& key)
{
    if (sameResetKey(resetKey_, key))
        return;
    resetKey_ = key;
    Q_EMIT resetKeyChanged();
    // Bindings settle while the view is made; none of that is a change of key.
    if (complete_)
        Q_EMIT resetRequested();
}

} // namespace tarvik
