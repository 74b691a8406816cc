#pragma once

#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <algorithm>

namespace tarvik {

// A switch bound to whether a list holds an element: reading asks the list; writing true
// adds the element at the end unless it is there already, so a toggle never records an
// element twice; writing false removes every copy and keeps the order of the rest.
template <class List, class T>
bool holds(const List& list, const T& element)
{
    return std::find(list.begin(), list.end(), element) != list.end();
}

template <class List, class T>
List withMembership(List list, const T& element, bool member)
{
    if (!member)
        list.erase(std::remove(list.begin(), list.end(), element), list.end());
    else if (!holds(list, element))
        list.push_back(element);
    return list;
}

// The same for QML, where a switch reads `Membership.holds(list, element)` and writes the
// list back from `Membership.withMembership(list, element, checked)`.
class Membership : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using QObject::QObject;
    Q_INVOKABLE bool holds(const QVariantList& list, const QVariant& element) const
    {
        return tarvik::holds(list, element);
    }
    Q_INVOKABLE QVariantList withMembership(const QVariantList& list, const QVariant& element, bool member) const
    {
        return tarvik::withMembership(list, element, member);
    }
};

} // namespace tarvik
