#pragma once

namespace chainly::test {

// Views of the popups that several tests tap or read, by their path on the stage.
inline constexpr const char* MESSAGE = "Popups/PopupMessage/Panel/";
inline constexpr const char* MAILBOX_EMPTY = "Popups/PopupMailBox/Panel/ObjectEmptyStr";
inline constexpr const char* REWARD_COUNT = "Popups/PopupGetReward/Panel/TextRewardCount";
inline constexpr const char* REWARD_OK = "Popups/PopupGetReward/Panel/ButtonOk";

}
