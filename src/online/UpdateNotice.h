#pragma once

#include <nlohmann/json.hpp>

namespace chainly {

class Localization;
class PopupController;

// The update notice a sign-in answer may carry: a forced update tells and opens the store page; an
// offered one asks, and a "no" is remembered by its id so the same offer is not made again.
class UpdateNotice {
public:
    // The platform preference holding the id of the last offer the player turned down.
    static constexpr const char* UPDATE_ID_KEY { "UpdateId" };

    UpdateNotice(PopupController& popups, const Localization& localization);

    void CheckUpdata(const nlohmann::json& userData);

private:
    static void OpenStorePage();

    PopupController& m_popups;
    const Localization& m_localization;
};

}
