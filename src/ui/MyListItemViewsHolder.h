#pragma once

namespace chainly {

class ContentSizeFitter;
class View;

// One row view of a CustomListAdapter, bound to row after row as the list scrolls.
struct MyListItemViewsHolder {
    // The row view's root: what the owner fills.
    View* button { nullptr };
    // The root's fitter, when it sizes itself to its content; enabled only while it is measured.
    chainly::ContentSizeFitter* ContentSizeFitter { nullptr };
    // The row it is bound to now.
    int ItemIndex { -1 };
};

}
