#pragma once

#include "ui/PopupCommon.h"

namespace chainly {

// The contract of the support form, a popup of a higher layer: PopupController fills the fields
// below before the popup starts.
class PopupCustomerServiceBase : public PopupCommon {
public:
    using PopupCommon::PopupCommon;

    int starCount { 0 };
};

}
