#pragma once

#include "ui/PopupSounds.h"

#include <string>
#include <string_view>
#include <vector>

namespace chainly::test {

// Popup sounds written into a test's log, in order with what else happened.
class LoggedSounds : public PopupSounds {
public:
    explicit LoggedSounds(std::vector<std::string>& log)
        : m_log(log)
    {
    }
    void PlayPop(std::string_view clip) override { m_log.push_back("pop " + std::string(clip)); }
    void PlayClick() override { m_log.push_back("click"); }

private:
    std::vector<std::string>& m_log;
};

}
