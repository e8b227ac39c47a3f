#pragma once

#include "engine/View.h"

#include <string>

namespace chainly {

// A behaviour attached to a view as a hidden child: it draws nothing, takes no touch, and goes
// with its view, so nothing it schedules can outlive the object it works on.
class Component : public View {
public:
    // The view this component works on.
    View* Object() const { return Parent(); }

    // The first component of type T on `object`.
    template <class T>
    static T* On(const View& object)
    {
        for (const auto& child : object.Children()) {
            if (auto* found = dynamic_cast<T*>(child.get()))
                return found;
        }
        return nullptr;
    }

protected:
    explicit Component(std::string name);
};

}
