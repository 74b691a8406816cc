#pragma once

#include <QPointer>

#include <utility>

namespace tarvik {

// A callback that reaches `object` only while it lives. The panel's hooks are stored in
// objects that can outlive the window, actions and rules they name; a call that comes
// after those are gone does nothing.
template <typename T, typename F>
auto whileAlive(T* object, F call)
{
    return [weak = QPointer<T>(object), call = std::move(call)](auto&&... args) {
        if (weak)
            call(*weak, std::forward<decltype(args)>(args)...);
    };
}

} // namespace tarvik
