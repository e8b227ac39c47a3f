/*
 * Checks how interface texts are looked up, filled in and kept up to date when the language
 * changes. The fixture loads three small tables, one of them disabled, and catches the log, so
 * that fallbacks, refusals and reports can be checked against known terms. Bound labels are tested
 * on a stage of their own, where the binding or the label may end first. The last test leaves the
 * fixture and loads the shipped language files, comparing them term by term with English.
 */
#include "ui/Localization.h"
#include "ui/TermLabel.h"

#include "engine/Stage.h"
#include "engine/TextView.h"
#include "platform/DesktopAssets.h"
#include "platform/Log.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <set>

using namespace chainly;

namespace {

const char* const ENGLISH = R"({ "language": "English", "code": "en", "terms": {
    "Ui_Ok": "OK", "Ui_Only": "English only", "Ui_Reward": "+{0}", "Ui_Two": "{1} of {0}" } })";
// Has no Ui_Only, so that lookup falls back to English, and Ui_Two uses its two arguments in the
// opposite order.
const char* const KOREAN = R"({ "language": "Korean", "code": "ko", "terms": {
    "Ui_Ok": "확인", "Ui_Reward": "+{0} 코인", "Ui_Two": "{0}개 중 {1}" } })";
// Loads without error but is disabled, so it must not be listed or chosen.
const char* const HIDDEN = R"({ "language": "Klingon", "enabled": false, "terms": { "Ui_Ok": "luq" } })";

struct LocalizationFixture : ::testing::Test {
    LocalizationFixture()
    {
        EXPECT_TRUE(table.AddLanguage(ENGLISH));
        EXPECT_TRUE(table.AddLanguage(KOREAN));
        EXPECT_TRUE(table.AddLanguage(HIDDEN));
    }
    MemoryLog log;
    // Must follow the log it refers to: members are destroyed in reverse order, so the seam ends
    // while the log still exists.
    ScopedSeam<Log> logSeam { log };
    Localization table;
};

}

TEST_F(LocalizationFixture, TermsComeFromTheCurrentLanguageThenEnglishThenTheirName)
{
    EXPECT_EQ(table.CurrentLanguage(), "English");
    ASSERT_TRUE(table.SetCurrentLanguage("Korean"));
    struct Case {
        const char* term;
        const char* text;
    };
    const Case cases[] = {
        { "Ui_Ok", "확인" },
        { "Ui_Only", "English only" },
        { "Ui_Missing", "Ui_Missing" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(table.Term(c.term), c.text) << c.term;
    EXPECT_FALSE(table.HasTerm("Ui_Missing"));
    // Reported once, not at every frame that shows it.
    table.Term("Ui_Missing");
    // The loop above has already looked this term up once, so one line in the log means that the
    // second lookup, and HasTerm, added none.
    EXPECT_EQ(std::count_if(log.lines.begin(), log.lines.end(), [](const auto& l) { return l.text.find("Ui_Missing") != std::string::npos; }), 1);
}

TEST_F(LocalizationFixture, FormatTermsTakeTheirArgumentsInEachLanguage)
{
    EXPECT_EQ(table.Format("Ui_Reward", { "1,200" }), "+1,200");
    EXPECT_EQ(table.Format("Ui_Two", { "5", "2" }), "2 of 5");
    table.SetCurrentLanguage("Korean");
    EXPECT_EQ(table.Format("Ui_Reward", { "1,200" }), "+1,200 코인");
    EXPECT_EQ(table.Format("Ui_Two", { "5", "2" }), "5개 중 2");

    struct Case {
        const char* text;
        std::vector<std::string> args;
        const char* out;
    };
    const Case cases[] = {
        { "{0}{0}", { "a" }, "aa" },
        { "{1}", { "a" }, "{1}" },     // no argument for it: left as written
        { "{x} {", { "a" }, "{x} {" }, // not a placeholder
        { "{}", { "a" }, "{}" },
        { "100%", {}, "100%" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(Localization::FormatText(c.text, c.args), c.out) << c.text;
}

TEST_F(LocalizationFixture, OnlyEnabledLoadedLanguagesCanBeChosen)
{
    EXPECT_EQ(table.EnabledLanguages(), (std::vector<std::string> { "English", "Korean" }));
    // Klingon is loaded but disabled and French was not loaded; both are refused, and English
    // stays current.
    EXPECT_FALSE(table.SetCurrentLanguage("Klingon"));
    EXPECT_FALSE(table.SetCurrentLanguage("French"));
    EXPECT_EQ(table.CurrentLanguage(), "English");
    EXPECT_EQ(table.CodeOf("Korean"), "ko");

    struct Case {
        const char* stored;
        const char* system;
        const char* chosen;
    };
    // The stored language wins, then the system language, then English. With Klingon stored and
    // Unknown as the system language, neither can be chosen, so the start falls through to
    // English.
    const Case cases[] = {
        { "Korean", "English", "Korean" },
        { "", "Korean", "Korean" },
        { "English", "Korean", "English" },
        { "Klingon", "Unknown", "English" },
        { "French", "Korean", "Korean" },
    };
    for (const auto& c : cases) {
        Localization fresh;
        fresh.AddLanguage(ENGLISH);
        fresh.AddLanguage(KOREAN);
        fresh.AddLanguage(HIDDEN);
        fresh.StartWith(c.stored, c.system);
        EXPECT_EQ(fresh.CurrentLanguage(), c.chosen) << c.stored << " / " << c.system;
    }
}

TEST_F(LocalizationFixture, BrokenTablesAreRefusedAndChangeNothing)
{
    const char* const broken[] = {
        "",
        "[1, 2]",
        R"({ "terms": {} })",
        R"({ "language": "", "terms": {} })",
        R"({ "language": "Korean" })",
        R"({ "language": "Korean", "terms": { "Ui_Ok": 5 } })",
        R"({ "language": "Korean", "terms": { "Ui_Ok": "확인" )",
    };
    for (const char* text : broken) {
        std::string error;
        EXPECT_FALSE(table.AddLanguage(text, &error)) << text;
        EXPECT_FALSE(error.empty()) << text;
    }
    // Three of the refused texts name Korean, which is already loaded, so a partly applied table
    // could show up as a lost or changed term here.
    table.SetCurrentLanguage("Korean");
    EXPECT_EQ(table.Term("Ui_Ok"), "확인");
}

TEST_F(LocalizationFixture, BoundLabelsFollowTheLanguageUntilEitherSideGoes)
{
    Stage stage;
    auto* label = stage.Root().Add<TextView>("Label");
    auto* other = stage.Root().Add<TextView>("Other");
    TermLabel bound(table, *label, "Ui_Reward", { "30" });
    EXPECT_EQ(label->Text(), "+30");
    {
        TermLabel gone(table, *other, "Ui_Ok");
        EXPECT_EQ(other->Text(), "OK");
    }
    table.SetCurrentLanguage("Korean");
    EXPECT_EQ(label->Text(), "+30 코인");
    EXPECT_EQ(other->Text(), "OK"); // its binding ended

    bound.Set("Ui_Ok");
    EXPECT_EQ(label->Text(), "확인");
    label->Destroy();
    stage.Frame(0.0);
    table.SetCurrentLanguage("English"); // the binding outlives its label: nothing to write
}

// The shipped tables: every language carries every English term, with the same placeholders.
TEST(LanguageFiles, EveryLanguageHasEveryTermWithTheSamePlaceholders)
{
    auto texts = DesktopAssets::LanguageTexts();
    ASSERT_GE(texts.size(), 2u);
    Localization table;
    std::vector<nlohmann::json> docs;
    for (const auto& text : texts) {
        std::string error;
        EXPECT_TRUE(table.AddLanguage(text, &error)) << error;
        docs.push_back(nlohmann::json::parse(text));
    }
    // English must come first because the loop below takes the first document as the reference for
    // the others.
    ASSERT_EQ(docs.front()["language"], "English");
    EXPECT_EQ(table.EnabledLanguages(), (std::vector<std::string> { "English", "Korean" }));

    // Collects the numbered placeholders of a text: "{12} {x} {}" gives only {12}. A multiset
    // ignores their order but keeps repeats, so "{1} of {0}" matches a translation that swaps the
    // two, while a dropped second {0} is noticed.
    auto placeholders = [](const std::string& text) {
        std::multiset<std::string> found;
        for (std::size_t open = text.find('{'); open != std::string::npos; open = text.find('{', open + 1)) {
            std::size_t close = text.find('}', open);
            if (close != std::string::npos && close > open + 1
                && text.find_first_not_of("0123456789", open + 1) == close)
                found.insert(text.substr(open, close - open + 1));
        }
        return found;
    };
    const auto& english = docs.front()["terms"];
    for (std::size_t i = 1; i < docs.size(); ++i) {
        const auto& terms = docs[i]["terms"];
        for (const auto& [name, text] : english.items()) {
            // Stops the test at a missing term, since indexing a const JSON object with an absent
            // key is undefined.
            ASSERT_TRUE(terms.contains(name)) << docs[i]["language"] << " lacks " << name;
            EXPECT_EQ(placeholders(terms[name]), placeholders(text)) << name;
            EXPECT_FALSE(terms[name].get<std::string>().empty()) << name;
        }
        // The other direction: a term that only the translation has would be missed by the loop
        // above.
        for (const auto& [name, text] : terms.items())
            EXPECT_TRUE(english.contains(name)) << name << " is not an English term";
    }
}
