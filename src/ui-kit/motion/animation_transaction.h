#pragma once

#include <functional>
#include <utility>

namespace tarvik {

// A change made inside an animation: state changes at once, and the animation it was made
// in is kept so that views read it, just before the change notification, and animate
// toward the new value. `current` is the animation the changes made right now belong to
// (nested transactions restore the outer one when they end); `latest` is the one of the
// latest change the views were told about.
template <class Animation>
class AnimationTransaction {
public:
    // Makes `animation` current until the scope ends.
    class Scope {
    public:
        Scope(AnimationTransaction& transaction, const Animation& animation)
            : transaction_(transaction), previous_(std::exchange(transaction.current_, animation))
        {
        }
        ~Scope() { transaction_.current_ = previous_; }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        AnimationTransaction& transaction_;
        Animation previous_;
    };

    void run(const Animation& animation, const std::function<void()>& changes)
    {
        Scope scope(*this, animation);
        changes();
    }

    const Animation& current() const { return current_; }
    const Animation& latest() const { return latest_; }

    // A change is being announced: its animation becomes the latest. True when that
    // differs from the latest before, so the owner tells the views.
    bool noteChange()
    {
        if (latest_ == current_)
            return false;
        latest_ = current_;
        return true;
    }

private:
    Animation current_{};
    Animation latest_{};
};

} // namespace tarvik
