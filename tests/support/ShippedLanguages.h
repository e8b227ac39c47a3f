#pragma once

#include "platform/DesktopAssets.h"
#include "ui/Localization.h"

#include <string>

namespace chainly::test {

// The tables the game ships, English current: labels read as the player sees them.
inline void LoadShippedLanguages(Localization& localization)
{
    for (const std::string& text : DesktopAssets::LanguageTexts())
        localization.AddLanguage(text);
}

}
