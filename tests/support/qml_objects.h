#pragma once

#include <QDebug>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>

#include <memory>

namespace tarvik::testing {

// An object of `component` with its required properties given; null (the errors logged)
// when it cannot be made.
inline std::unique_ptr<QObject> create(QQmlEngine& engine, QQmlComponent& component, const QVariantMap& properties)
{
    std::unique_ptr<QObject> object(component.createWithInitialProperties(properties, engine.rootContext()));
    if (!object)
        qWarning() << component.errors();
    return object;
}

} // namespace tarvik::testing
