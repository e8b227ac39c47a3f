/*
 * Takes one scene through two language changes and reads its labels to prove that they follow the
 * language. The words forbidden in Korean come from comparing the shipped English and Korean
 * terms, while in English a Hangul syllable counts as a failure. CollectLabels flattens the view
 * tree into a list, which serves these checks and a text-by-text comparison of the first Korean
 * state with the one after returning to Korean. That comparison needs the same views in the same
 * order.
 */
#include "flow/GameScene.h"

#include "engine/HeadlessDriver.h"
#include "engine/Stage.h"
#include "engine/TextView.h"
#include "flow/PopupReplay.h"
#include "platform/DesktopAssets.h"
#include "platform/Random.h"
#include "puzzle/Block.h"
#include "puzzle/PuzzleManager.h"
#include "rewards/MissionCounter.h"
#include "rewards/Wallet.h"
#include "support/LocalPlayerRecord.h"
#include "support/ShippedLanguages.h"
#include "SceneHarness.h"
#include "ui/Localization.h"
#include "ui/PopupController.h"
#include "ui/UiLayers.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace chainly {

namespace {

    // The runs of Latin letters in a text: "Combo\nx{0}" gives "Combo" and "x".
    std::set<std::string> LatinWords(const std::string& text)
    {
        std::set<std::string> words;
        std::string word;
        // The added space ends a word standing at the very end of the text, which would otherwise
        // never be inserted. Bytes outside ASCII fail both range checks, so Korean characters
        // separate words just as digits and braces do.
        for (char c : text + ' ') {
            if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) {
                word += c;
            } else if (!word.empty()) {
                words.insert(word);
                word.clear();
            }
        }
        return words;
    }

    std::map<std::string, std::string> TermsOf(const std::string& language)
    {
        for (const std::string& text : DesktopAssets::LanguageTexts()) {
            nlohmann::json doc = nlohmann::json::parse(text);
            if (doc["language"] == language)
                return doc["terms"].get<std::map<std::string, std::string>>();
        }
        // An unknown language gives an empty map rather than a failure; EnglishOnlyWords would
        // then return no words, which ExpectNoEnglish catches.
        return {};
    }

    // The English words a Korean screen must not show: those of each term whose Korean wording lacks them.
    std::set<std::string> EnglishOnlyWords()
    {
        std::map<std::string, std::string> english = TermsOf("English");
        std::map<std::string, std::string> korean = TermsOf("Korean");
        std::set<std::string> words;
        for (const auto& [name, text] : english) {
            auto other = korean.find(name);
            if (other == korean.end())
                continue;
            // Compared term by term: if the Korean text for "Combo\nx{0}" keeps only "x{0}",
            // "Combo" is added and "x" is not. A word enters the set as soon as one term drops it,
            // even when another term keeps it.
            std::set<std::string> kept = LatinWords(other->second);
            for (const std::string& word : LatinWords(text)) {
                if (!kept.count(word))
                    words.insert(word);
            }
        }
        return words;
    }

    bool HasHangul(const std::string& text)
    {
        // A lead byte EA..ED starts U+A000..U+DFFF, the range of the Hangul syllables; no English text has one.
        for (std::size_t i = 0; i + 2 < text.size(); ++i) {
            // Plain char may be signed, and 0xEA would then compare as a negative number and never
            // match.
            auto lead = static_cast<unsigned char>(text[i]);
            if (lead >= 0xEA && lead <= 0xED)
                return true;
        }
        return false;
    }

    struct Label {
        std::string path;
        std::string text;
    };

    void CollectLabels(const View& view, const std::string& path, std::vector<Label>& out)
    {
        const std::string here = path + "/" + view.Name();
        // The pointer form of the cast gives null for views without text; they add no entry, but
        // their children are still searched.
        if (auto* label = dynamic_cast<const TextView*>(&view))
            out.push_back({ here, label->Text() });
        for (const auto& child : view.Children())
            CollectLabels(*child, here, out);
    }

    class GameSceneLanguageTest : public ::testing::Test, protected test::SceneHarness {
    protected:
        GameSceneLanguageTest()
        {
            test::LoadShippedLanguages(localization);
            record.LoadReturningPlayer();
            // Item keys refuse a purse below the price, so the test needs coins to enter the
            // switch mode.
            record.data.SetCoinCount(5000);
            popups.Attach(popups.popupReplay, PopupReplay::NAME,
                [this] { return std::make_unique<PopupReplay>(record.data, wallet, localization, popups); });
        }

        // Every label of the scene, shown or waiting hidden for its moment.
        std::vector<Label> Labels() const
        {
            std::vector<Label> labels;
            CollectLabels(*game->Root(), "", labels);
            return labels;
        }

        void ExpectNoEnglish(const char* when)
        {
            SCOPED_TRACE(when);
            const std::set<std::string> english = EnglishOnlyWords();
            // With no words to look for, the loop below would pass whatever the labels show.
            ASSERT_FALSE(english.empty());
            for (const Label& label : Labels()) {
                for (const std::string& word : LatinWords(label.text))
                    EXPECT_FALSE(english.count(word)) << label.path << " shows \"" << label.text << "\"";
            }
        }

        void ExpectNoKorean(const char* when)
        {
            SCOPED_TRACE(when);
            for (const Label& label : Labels())
                EXPECT_FALSE(HasHangul(label.text)) << label.path << " shows \"" << label.text << "\"";
        }

    };

}

// Built in Korean, every label of both panels and the item overlays reads Korean; a change of language
// re-writes them all, those set while playing (the switch's second prompt) too.
TEST_F(GameSceneLanguageTest, EveryLabelFollowsTheLanguage)
{
    // Set before the scene is built, so the first check covers texts written at construction and
    // not those re-written by a change.
    ASSERT_TRUE(localization.SetCurrentLanguage("Korean"));
    StartScene();
    ExpectNoEnglish("the main panel, built in Korean");
    EXPECT_EQ(driver.TextOf("TextPlay"), localization.Term("Ui_Play"));

    ASSERT_TRUE(driver.TapView("ButtonPlay"));
    driver.Seconds(1.1);
    ASSERT_TRUE(game->IsGamePanelShown());
    ASSERT_TRUE(driver.TapView("ButtonItemSwitch"));
    driver.Seconds(0.3);
    ASSERT_TRUE(game->Puzzle()->isUsingSwitch);
    driver.Tap(game->Puzzle()->BlockAt(0)->CanvasCenter());
    driver.Seconds(0.3);
    EXPECT_EQ(driver.TextOf("TextUsingItemHint"), localization.Term("Ui_SwitchPickSecond"));
    ExpectNoEnglish("the switch waiting for its second block");

    // Taken with the switch's second prompt still up. No frame runs from here to the second list,
    // so the labels must change without waiting for one.
    std::vector<Label> korean = Labels();
    ASSERT_TRUE(localization.SetCurrentLanguage("English"));
    ExpectNoKorean("switched to English");
    EXPECT_EQ(driver.TextOf("TextUsingItemHint"), "Now tap the block\nto swap it with.");
    EXPECT_EQ(driver.TextOf("TextBestCaption"), "BEST");

    ASSERT_TRUE(localization.SetCurrentLanguage("Korean"));
    std::vector<Label> again = Labels();
    // Stops here on a difference, since the loop uses one index for both lists.
    ASSERT_EQ(again.size(), korean.size());
    for (std::size_t i = 0; i < again.size(); ++i)
        EXPECT_EQ(again[i].text, korean[i].text) << again[i].path;
}

}
