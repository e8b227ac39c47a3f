#pragma once

#include "engine/Ease.h"
#include "ui/ColorList.h"
#include "ui/LmAutoLoader.h"
#include "ui/PopupCommon.h"

#include <functional>
#include <memory>
#include <string>

namespace chainly {

class Localization;
class UiLayers;
class View;

// The one place through which the game opens popups: callers pass a popup's data and the actions for its
// buttons, the controller shows the popup's holder and hands them over. It owns the message and asking
// popup, the exit question, the busy indicator and the ad backdrop; every other holder is attached by the
// composition root with a prefab that makes the popup of a higher layer, configured here through its
// contract (ui/Popup…Base.h). An absent holder makes its operation do nothing, no callback ever runs.
//
// The back key with no popup and no shown panel to take it raises the exit question; yes calls onQuit.
class PopupController {
public:
    using Action = std::function<void()>;
    using ActionInt = std::function<void(int)>;
    using ActionIntInt = std::function<void(int, int)>;
    using ActionBool = std::function<void(bool)>;

    PopupController(UiLayers& layers, Localization& localization);
    ~PopupController();
    PopupController(const PopupController&) = delete;
    PopupController& operator=(const PopupController&) = delete;

    // Makes `holder` (named after the popup) with the prefab of its view, replacing one that was there.
    LmAutoLoader& Attach(std::unique_ptr<LmAutoLoader>& holder, std::string name, LmAutoLoader::Prefab prefab);

    void ShowPopupGameOver(int power, const ColorList& colors, Action actionReplay, Action actionContinue, Action actionHome,
        ActionInt actionGetFreeCoin, Action actionClose);
    void ShowPopupReplay(const ColorList& blockColor, ActionInt actionGetFreeCoin, ActionIntInt actionGetStartPower, Action actionClose);
    void ShowPopupOutOfMove(ActionInt actionGetFreeCoin, Action actionHammer, Action actionSwitch, Action actionNoThanks);
    // Hides or shows the out-of-move view itself while the player uses an item; it stays open and registered.
    void SetVisiblePopupOutOfMove(bool isEnable);
    void CloseVisiblePopupOutOfMove();
    void ShowPopupPause(Action actionReplay, Action actionGoHome, Action actionClose);
    void ShowPopupHighBlock(int power, const ColorList& color, ActionInt actionGetReward, Action actionClose);
    void ShowPopupAddNumber(int power, const ColorList& color, Action actionClose);
    void ShowPopupRemoveNumber(int power, const ColorList& color, Action actionClose);
    void ShowPopupDoubleBlock(bool isSameHigh, int power, const ColorList& color, Action actionGetDouble, ActionInt actionGetFreeCoin,
        Action actionClose);
    void ShowPopupNewSeason(int remainTime);
    void ShowPopupTutorial(float blockSize, const ColorList& blockColor, EaseFunction moveCurve, const View& uiCamera, Action actionClose);
    void ShowPopupDailyBonus(Action actionGetReward, Action actionClose);
    void ShowPopupDailyMission(Action actionGetReward, Action actionClose);
    void ShowPopupGetReward(int rewardCount, Action actionClose);
    void ShowPopupLeaderboard(Action actionClose);
    void ShowPopupLeaderboardBlock(const ColorList& colors, Action actionClose);
    void ShowPopupMailBox(Action actionGetReward, Action actionClose);
    void ShowPopupProfile(const ColorList& blockColor, Action actionLogin, Action actionClose);
    void ShowPopupEditName(Action actionClose);
    void ShowPopupEditAvatar(Action actionClose);
    void ShowPopupSetting(Action actionGetCouponCoin, Action actionClose);
    void ShowPopupLanguageSetting();
    void ShowPopupShare(int bestPower, const ColorList& blockColors, Action actionClose);
    void ShowPopupReview(Action actionClose);
    void ShowPopupCustomerService(int starCount, Action actionClose);
    void ShowPopupStipulation();
    void ShowPopupStipulationEU();
    void ShowPopupAdBg(bool isEnable);
    void ShowPopupMessage(const std::string& message, Action actionClose);
    void ShowPopupMessageForAsking(const std::string& message, ActionBool clickAnswer);
    void ShowPopupExit();
    // Not counted: one hide ends any number of shows.
    void ShowIndicator(bool isEnable);

    // The app's way out, wired by the app: the exit question's yes.
    Action onQuit;

    std::unique_ptr<LmAutoLoader> popupIndicator;
    std::unique_ptr<LmAutoLoader> popupGameOver;
    std::unique_ptr<LmAutoLoader> popupPause;
    std::unique_ptr<LmAutoLoader> popupHighBlock;
    std::unique_ptr<LmAutoLoader> popupDoubleBlock;
    std::unique_ptr<LmAutoLoader> popupAddNumber;
    std::unique_ptr<LmAutoLoader> popupRemoveNumber;
    std::unique_ptr<LmAutoLoader> popupGetReward;
    std::unique_ptr<LmAutoLoader> popupMessage;
    std::unique_ptr<LmAutoLoader> popupSetting;
    std::unique_ptr<LmAutoLoader> popupDailyBonus;
    std::unique_ptr<LmAutoLoader> popupProfile;
    std::unique_ptr<LmAutoLoader> popupLeaderboard;
    std::unique_ptr<LmAutoLoader> popupLeaderboardBlock;
    std::unique_ptr<LmAutoLoader> popupEditAvatar;
    std::unique_ptr<LmAutoLoader> popupEditName;
    std::unique_ptr<LmAutoLoader> popupShare;
    std::unique_ptr<LmAutoLoader> popupReview;
    std::unique_ptr<LmAutoLoader> popupTutorial;
    std::unique_ptr<LmAutoLoader> popupAdBg;
    std::unique_ptr<LmAutoLoader> popupReplay;
    std::unique_ptr<LmAutoLoader> popupOutOfMove;
    std::unique_ptr<LmAutoLoader> popupMailBox;
    std::unique_ptr<LmAutoLoader> popupStipulation;
    std::unique_ptr<LmAutoLoader> popupStipulationEU;
    std::unique_ptr<LmAutoLoader> popupCustomerService;
    std::unique_ptr<LmAutoLoader> popupLanguageSetting;
    std::unique_ptr<LmAutoLoader> popupNewSeason;
    std::unique_ptr<LmAutoLoader> popupDailyMission;

private:
    // The common steps: nothing without a holder; show it (reusing an open view); configure the view when
    // it is a T, else leave it shown unconfigured.
    template <class T, class Configure>
    void Show(const std::unique_ptr<LmAutoLoader>& holder, Configure configure)
    {
        if (!holder)
            return;
        holder->SetActive(true);
        if (T* popup = dynamic_cast<T*>(holder->Child()))
            configure(*popup);
    }
    void Activate(const std::unique_ptr<LmAutoLoader>& holder);

    UiLayers& m_layers;
    Localization& m_localization;
    std::function<void()> m_unclaimedBefore;
};

}
