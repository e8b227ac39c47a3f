#pragma once

#include <memory>

namespace chainly {

class View;

// A weak reference to a view: empty once the view is destroyed. Tweens, the touch router and delayed
// callbacks hold these so that a view going away never leaves them with a dangling pointer.
class ViewRef {
public:
    ViewRef() = default;
    explicit ViewRef(const std::shared_ptr<View*>& self)
        : m_self(self)
        , m_view(self ? *self : nullptr)
    {
    }

    // Views live and die on the frame thread, so an expiry check is enough: it costs one
    // atomic load where lock() would cost two read-modify-writes on every tween step.
    View* Get() const { return m_self.expired() ? nullptr : m_view; }
    template <class T>
    T* As() const { return dynamic_cast<T*>(Get()); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const View* v) const { return Get() == v; }

private:
    std::weak_ptr<View*> m_self;
    View* m_view { nullptr };
};

}
