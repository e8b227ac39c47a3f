#pragma once

#include <memory>

namespace chainly {

class View;

// A weak reference to a view: empty once the view is destroyed. Tweens, the touch router and delayed
// callbacks hold these so that a view going away never leaves them with a dangling pointer.
class ViewRef {
public:
    ViewRef() = default;
    explicit ViewRef(std::weak_ptr<View*> self)
        : m_self(std::move(self))
    {
    }

    View* Get() const
    {
        auto p = m_self.lock();
        return p ? *p : nullptr;
    }
    template <class T>
    T* As() const { return dynamic_cast<T*>(Get()); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const View* v) const { return Get() == v; }

private:
    std::weak_ptr<View*> m_self;
};

}
