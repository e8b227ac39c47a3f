#pragma once

#include <string>

namespace chainly {

// One row of a CustomListAdapter: which entry of its owner's data the row shows.
struct MyListItemModel {
    int index { 0 };
    // The row's view is measured again the next time it is bound.
    bool HasPendingVisualSizeChange { true };
    // The row's content stands at the right instead of the left.
    bool isMe { false };
    // Carried for the owner; the adapter never reads them.
    int chatId { 0 };
    int chatType { 0 };
    std::string chatting;
};

}
