/*
 * Reads the update fields of the user data and ends in nothing, a message that leads to the store
 * page, or a question. Only a "no" to the question is stored, for later checks to compare with the
 * offered id.
 */
#include "online/UpdateNotice.h"

#include "data/Define.h"
#include "net/ServerAnswer.h"
#include "platform/Device.h"
#include "platform/Log.h"
#include "platform/Preferences.h"
#include "ui/Localization.h"
#include "ui/PopupController.h"

namespace chainly {

UpdateNotice::UpdateNotice(PopupController& popups, const Localization& localization)
    : m_popups(popups)
    , m_localization(localization)
{
}

void UpdateNotice::OpenStorePage()
{
    if (!Device::IsInstalled() || !Device::Get().OpenUrl(std::string(Define::ReviewUrl)))
        Log::Error("The store page could not be opened");
}

void UpdateNotice::CheckUpdata(const nlohmann::json& userData)
{
    if (ServerAnswer::Text(userData, "isUpdate") != "YES")
        return;
    if (ServerAnswer::Text(userData, "isUpdateForce") == "YES") {
        m_popups.ShowPopupMessage(m_localization.Term("GameUpdateDescOneButton"), [] { OpenStorePage(); });
        return;
    }
    if (!Preferences::IsInstalled())
        return;
    const int updateId = ServerAnswer::Int(userData, "updateId");
    // Ids are taken to grow: with 3 stored, offers up to 3 stay silent and 4 asks again. With
    // nothing stored the default is 0, so a missing or zero id never asks.
    if (Preferences::Get().GetInt(UPDATE_ID_KEY, 0) >= updateId)
        return;
    m_popups.ShowPopupMessageForAsking(m_localization.Term("GameUpdateDescTwoButton"), [updateId](bool yes) {
        if (yes) {
            OpenStorePage();
            return;
        }
        if (!Preferences::IsInstalled())
            return;
        Preferences::Get().SetInt(UPDATE_ID_KEY, updateId);
        Preferences::Get().Save();
    });
}

}
