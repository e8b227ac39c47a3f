#pragma once

#include "engine/View.h"
#include "online/MailBox.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace chainly {

class Button;
class ImageView;
class Localization;
class TermLabel;
class TextView;

// One row of the mailbox: the mail's title, what it pays, the time it has left, and the key that
// claims it. It only shows its mail and relays the key: the mailbox keeps the mails, their clocks
// and the claims, so a row can be bound to another mail at any time as the list scrolls.
class ListMailBox : public View {
public:
    static constexpr Vec2 SIZE { 600.0f, 150.0f };

    explicit ListMailBox(Localization& localization);
    ~ListMailBox() override;

    // Shows `mailBox`; `timeAction` runs when it has no time left (at once for one already gone),
    // `action` when the player claims it.
    void SetData(const MailBox& mailBox, std::function<void()> timeAction, std::function<void()> action);
    // Redraws the time left; a mail whose time ran out runs its expiry action.
    void CoTimer(std::int64_t remainTime);
    // The claim key.
    void GetReward();

    // "RemainTime: 1D 01:01:01", or without days under one day.
    static std::string TimeText(const std::string& remainTerm, std::int64_t seconds);

    const MailBox& getMailBox() const { return m_mailBox; }

    TextView* textTitle { nullptr };
    TextView* textTimer { nullptr };
    TextView* textReward { nullptr };
    ImageView* imageReward { nullptr };
    Button* buttonGetReward { nullptr };

private:
    Localization& m_localization;
    MailBox m_mailBox;
    std::function<void()> m_getAction;
    std::function<void()> m_endTimeAction;
    std::vector<std::unique_ptr<TermLabel>> m_terms;
};

}
