/*
 * Turns requests for popups into two steps: show the popup's holder, then hand its view the data
 * and button actions. Show does this for a given view type, while Activate only shows the holder.
 * The constructor attaches the three holders this class makes itself and takes over the back-key
 * stack's unclaimed handler; the destructor puts the former handler back. The configure lambdas
 * run inside Show before it returns, so they can capture the parameters by reference and move the
 * actions out of them. With no holder the actions are dropped uncalled.
 */
#include "ui/PopupController.h"

#include "ui/Localization.h"
#include "ui/PopupAdBg.h"
#include "ui/PopupAddNumberBase.h"
#include "ui/PopupCustomerServiceBase.h"
#include "ui/PopupDailyBonusBase.h"
#include "ui/PopupDailyMissionBase.h"
#include "ui/PopupDoubleBlockBase.h"
#include "ui/PopupEditAvatarBase.h"
#include "ui/PopupEditNameBase.h"
#include "ui/PopupGameOverBase.h"
#include "ui/PopupGetRewardBase.h"
#include "ui/PopupHighBlockBase.h"
#include "ui/PopupIndicator.h"
#include "ui/PopupLeaderboardBase.h"
#include "ui/PopupLeaderboardBlockBase.h"
#include "ui/PopupMailBoxBase.h"
#include "ui/PopupMessage.h"
#include "ui/PopupNewSeasonBase.h"
#include "ui/PopupOutOfMoveBase.h"
#include "ui/PopupPauseBase.h"
#include "ui/PopupProfileBase.h"
#include "ui/PopupRemoveNumberBase.h"
#include "ui/PopupReplayBase.h"
#include "ui/PopupSettingBase.h"
#include "ui/PopupShareBase.h"
#include "ui/PopupTutorialBase.h"
#include "ui/UiLayers.h"

namespace chainly {

PopupController::PopupController(UiLayers& layers, Localization& localization)
    : m_layers(layers)
    , m_localization(localization)
{
    // The prefab reaches m_localization through this, so the controller and the localisation table
    // must both be alive whenever the holder makes its view.
    Attach(popupMessage, PopupMessage::NAME, [this] { return std::make_unique<PopupMessage>(m_localization); });
    Attach(popupIndicator, PopupIndicator::NAME, [] { return std::make_unique<PopupIndicator>(); });
    Attach(popupAdBg, PopupAdBg::NAME, [] { return std::make_unique<PopupAdBg>(); });

    BackKeyStack& backKeys = m_layers.BackKeys();
    // The former handler is only kept, not called, while this controller is in place.
    m_unclaimedBefore = std::move(backKeys.onUnclaimed);
    backKeys.onUnclaimed = [this] {
        // A scene fading in holds input, the back key too.
        if (!m_layers.Scenes().IsTransitioning())
            ShowPopupExit();
    };
}

// Restoring the handler also removes the lambda that captured this, so the back key cannot call
// into a destroyed controller. The layers must therefore outlive it, and controllers stacked on
// the same layers must be destroyed in reverse order of creation.
PopupController::~PopupController()
{
    m_layers.BackKeys().onUnclaimed = std::move(m_unclaimedBefore);
}

LmAutoLoader& PopupController::Attach(std::unique_ptr<LmAutoLoader>& holder, std::string name, LmAutoLoader::Prefab prefab)
{
    // The new holder is built before the assignment destroys the old one. References to the old
    // holder, including one returned by an earlier Attach, are invalid afterwards.
    holder = std::make_unique<LmAutoLoader>(m_layers.Popups(), std::move(name), std::move(prefab));
    return *holder;
}

// For popups that need neither data nor callbacks from the caller, so the type of their view does
// not matter here.
void PopupController::Activate(const std::unique_ptr<LmAutoLoader>& holder)
{
    if (holder)
        holder->SetActive(true);
}

void PopupController::ShowPopupGameOver(int power, const ColorList& colors, Action actionReplay, Action actionContinue,
    Action actionHome, ActionInt actionGetFreeCoin, Action actionClose)
{
    // The holder is already active when this lambda runs, so the data reaches a view that is open
    // or opening. Every action is set again on each call, because an open view is reused and would
    // otherwise keep those of the previous caller.
    Show<PopupGameOverBase>(popupGameOver, [&](PopupGameOverBase& popup) {
        popup.SetData(power, colors);
        popup.actionGetFreeCoin = std::move(actionGetFreeCoin);
        popup.actionReplay = std::move(actionReplay);
        popup.actionContinue = std::move(actionContinue);
        popup.actionGoHome = std::move(actionHome);
        popup.SetCallback(std::move(actionClose));
    });
}

void PopupController::ShowPopupReplay(const ColorList& blockColor, ActionInt actionGetFreeCoin, ActionIntInt actionGetStartPower,
    Action actionClose)
{
    Show<PopupReplayBase>(popupReplay, [&](PopupReplayBase& popup) {
        popup.SetData(blockColor, std::move(actionGetFreeCoin), std::move(actionGetStartPower));
        popup.SetCallback(std::move(actionClose));
    });
}

// The four actions all travel through SetData; no close callback is set here.
void PopupController::ShowPopupOutOfMove(ActionInt actionGetFreeCoin, Action actionHammer, Action actionSwitch, Action actionNoThanks)
{
    Show<PopupOutOfMoveBase>(popupOutOfMove, [&](PopupOutOfMoveBase& popup) {
        popup.SetData(std::move(actionGetFreeCoin), std::move(actionHammer), std::move(actionSwitch), std::move(actionNoThanks));
    });
}

// Does nothing when the holder has no view. Otherwise only visibility changes and the popup's
// state stays as it was, so each hide needs a matching show unless the popup is closed.
void PopupController::SetVisiblePopupOutOfMove(bool isEnable)
{
    if (popupOutOfMove && popupOutOfMove->Child())
        popupOutOfMove->Child()->SetViewVisible(isEnable);
}

void PopupController::CloseVisiblePopupOutOfMove()
{
    // This is the full close with click sound and callback, and it works on a hidden view too,
    // since hiding leaves the state at Open. A popup already closing ignores it.
    if (popupOutOfMove && popupOutOfMove->Child())
        popupOutOfMove->Child()->Close();
}

void PopupController::ShowPopupPause(Action actionReplay, Action actionGoHome, Action actionClose)
{
    Show<PopupPauseBase>(popupPause, [&](PopupPauseBase& popup) {
        popup.actionReplay = std::move(actionReplay);
        popup.actionGoHome = std::move(actionGoHome);
        // The close callback belongs to PopupCommon and runs in Close, while the replay and home
        // actions are fields of the pause popup itself.
        popup.SetCallback(std::move(actionClose));
    });
}

void PopupController::ShowPopupHighBlock(int power, const ColorList& color, ActionInt actionGetReward, Action actionClose)
{
    Show<PopupHighBlockBase>(popupHighBlock, [&](PopupHighBlockBase& popup) {
        // The reward action goes in with the block data, but the close action is kept apart as the
        // base's callback.
        popup.SetData(power, color, std::move(actionGetReward));
        popup.SetCallback(std::move(actionClose));
    });
}

void PopupController::ShowPopupAddNumber(int power, const ColorList& color, Action actionClose)
{
    Show<PopupAddNumberBase>(popupAddNumber, [&](PopupAddNumberBase& popup) {
        popup.SetData(power, color);
        popup.SetCallback(std::move(actionClose));
    });
}

void PopupController::ShowPopupRemoveNumber(int power, const ColorList& color, Action actionClose)
{
    Show<PopupRemoveNumberBase>(popupRemoveNumber, [&](PopupRemoveNumberBase& popup) {
        popup.SetData(power, color);
        popup.SetCallback(std::move(actionClose));
    });
}

// The close action is handed to SetData with the other two actions instead of being set as the
// callback here, so its handling is up to the popup's contract.
void PopupController::ShowPopupDoubleBlock(bool isSameHigh, int power, const ColorList& color, Action actionGetDouble,
    ActionInt actionGetFreeCoin, Action actionClose)
{
    Show<PopupDoubleBlockBase>(popupDoubleBlock, [&](PopupDoubleBlockBase& popup) {
        popup.SetData(isSameHigh, power, color, std::move(actionGetDouble), std::move(actionGetFreeCoin), std::move(actionClose));
    });
}

// The time is passed on unchanged, and the caller gets no notice of the close from here.
void PopupController::ShowPopupNewSeason(int remainTime)
{
    Show<PopupNewSeasonBase>(popupNewSeason, [&](PopupNewSeasonBase& popup) { popup.SetData(remainTime); });
}

void PopupController::ShowPopupTutorial(float blockSize, const ColorList& blockColor, EaseFunction moveCurve, const View& uiCamera,
    Action actionClose)
{
    // The curve is moved into the popup, while the colours and the camera view are passed on by
    // reference from the caller.
    Show<PopupTutorialBase>(popupTutorial, [&](PopupTutorialBase& popup) {
        popup.SetData(blockSize, blockColor, std::move(moveCurve), uiCamera);
        popup.SetCallback(std::move(actionClose));
    });
}

void PopupController::ShowPopupDailyBonus(Action actionGetReward, Action actionClose)
{
    // SetData runs before the reward action is stored, so it must not rely on that action: a new
    // view has none yet, and a reused one still holds the previous one.
    Show<PopupDailyBonusBase>(popupDailyBonus, [&](PopupDailyBonusBase& popup) {
        popup.SetData();
        popup.actionGetReward = std::move(actionGetReward);
        popup.SetCallback(std::move(actionClose));
    });
}

void PopupController::ShowPopupDailyMission(Action actionGetReward, Action actionClose)
{
    // Same order as the daily bonus: the data is set first, then the reward action, then the close
    // callback.
    Show<PopupDailyMissionBase>(popupDailyMission, [&](PopupDailyMissionBase& popup) {
        popup.SetData();
        popup.actionGetReward = std::move(actionGetReward);
        popup.SetCallback(std::move(actionClose));
    });
}

void PopupController::ShowPopupGetReward(int rewardCount, Action actionClose)
{
    Show<PopupGetRewardBase>(popupGetReward, [&](PopupGetRewardBase& popup) {
        popup.SetData(rewardCount);
        popup.SetCallback(std::move(actionClose));
    });
}

void PopupController::ShowPopupLeaderboard(Action actionClose)
{
    Show<PopupLeaderboardBase>(popupLeaderboard, [&](PopupLeaderboardBase& popup) {
        popup.SetData();
        popup.SetCallback(std::move(actionClose));
    });
}

void PopupController::ShowPopupLeaderboardBlock(const ColorList& colors, Action actionClose)
{
    Show<PopupLeaderboardBlockBase>(popupLeaderboardBlock, [&](PopupLeaderboardBlockBase& popup) {
        popup.SetData(colors);
        popup.SetCallback(std::move(actionClose));
    });
}

// No SetData call here: the popup gets only its two actions, so its content has to come from
// elsewhere.
void PopupController::ShowPopupMailBox(Action actionGetReward, Action actionClose)
{
    Show<PopupMailBoxBase>(popupMailBox, [&](PopupMailBoxBase& popup) {
        popup.actionGetReward = std::move(actionGetReward);
        popup.SetCallback(std::move(actionClose));
    });
}

void PopupController::ShowPopupProfile(const ColorList& blockColor, Action actionLogin, Action actionClose)
{
    Show<PopupProfileBase>(popupProfile, [&](PopupProfileBase& popup) {
        popup.SetData(blockColor, std::move(actionLogin));
        popup.SetCallback(std::move(actionClose));
    });
}

void PopupController::ShowPopupEditName(Action actionClose)
{
    Show<PopupEditNameBase>(popupEditName, [&](PopupEditNameBase& popup) {
        popup.SetData();
        popup.SetCallback(std::move(actionClose));
    });
}

void PopupController::ShowPopupEditAvatar(Action actionClose)
{
    Show<PopupEditAvatarBase>(popupEditAvatar, [&](PopupEditAvatarBase& popup) {
        popup.SetData();
        popup.SetCallback(std::move(actionClose));
    });
}

void PopupController::ShowPopupSetting(Action actionGetCouponCoin, Action actionClose)
{
    Show<PopupSettingBase>(popupSetting, [&](PopupSettingBase& popup) {
        popup.actionGetCouponCoin = std::move(actionGetCouponCoin);
        popup.SetCallback(std::move(actionClose));
    });
}

// The holder has to be attached beforehand; until then this call does nothing.
void PopupController::ShowPopupLanguageSetting()
{
    Activate(popupLanguageSetting);
}

void PopupController::ShowPopupShare(int bestPower, const ColorList& blockColors, Action actionClose)
{
    Show<PopupShareBase>(popupShare, [&](PopupShareBase& popup) {
        popup.SetData(bestPower, blockColors);
        popup.SetCallback(std::move(actionClose));
    });
}

void PopupController::ShowPopupReview(Action actionClose)
{
    // The configured type is the base class, since only the close callback is needed; whichever
    // popup the prefab makes will take it.
    Show<PopupCommon>(popupReview, [&](PopupCommon& popup) { popup.SetCallback(std::move(actionClose)); });
}

void PopupController::ShowPopupCustomerService(int starCount, Action actionClose)
{
    Show<PopupCustomerServiceBase>(popupCustomerService, [&](PopupCustomerServiceBase& popup) {
        // The star count is written straight into the popup's field, with no range check on the
        // way.
        popup.starCount = starCount;
        popup.SetCallback(std::move(actionClose));
    });
}

void PopupController::ShowPopupStipulation()
{
    Activate(popupStipulation);
}

void PopupController::ShowPopupStipulationEU()
{
    Activate(popupStipulationEU);
}

// Hiding goes through the holder rather than Close, so there is no click sound and no close
// callback.
void PopupController::ShowPopupAdBg(bool isEnable)
{
    if (popupAdBg)
        popupAdBg->SetActive(isEnable);
}

void PopupController::ShowPopupMessage(const std::string& message, Action actionClose)
{
    Show<PopupMessage>(popupMessage, [&](PopupMessage& popup) {
        popup.SetData(message);
        // Plain messages and questions share one holder, and an open view is reused, so the button
        // mode is set on each call: a message shown over an open question switches it from true to
        // false.
        popup.SetButton(false);
        popup.SetCallback(std::move(actionClose));
    });
}

// The answer arrives as a bool through its own action, not through the close callback; the exit
// question, for example, reads true as yes.
void PopupController::ShowPopupMessageForAsking(const std::string& message, ActionBool clickAnswer)
{
    Show<PopupMessage>(popupMessage, [&](PopupMessage& popup) {
        popup.SetData(message);
        popup.SetButton(true);
        popup.SetActionAnswer(std::move(clickAnswer));
    });
}

void PopupController::ShowPopupExit()
{
    // The text is looked up at each call, so it follows the current language. onQuit is read only
    // when the answer comes, so it may be wired after the question opens; while it is empty, yes
    // does nothing more here.
    ShowPopupMessageForAsking(m_localization.Term("Ui_ExitDescript"), [this](bool yes) {
        if (yes && onQuit)
            onQuit();
    });
}

// The flag goes straight to the holder, and the view is given no data or callback.
void PopupController::ShowIndicator(bool isEnable)
{
    if (popupIndicator)
        popupIndicator->SetActive(isEnable);
}

}
