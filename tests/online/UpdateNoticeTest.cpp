// The update notice of a sign-in answer: when it tells, when it asks, and what each answer does.

#include "online/UpdateNotice.h"

#include "data/Define.h"
#include "engine/HeadlessDriver.h"
#include "engine/Stage.h"
#include "engine/TextView.h"
#include "platform/Device.h"
#include "platform/Preferences.h"
#include "ui/Localization.h"
#include "ui/PopupController.h"
#include "ui/PopupLayer.h"
#include "ui/PopupMessage.h"
#include "ui/UiLayers.h"
#include "support/PopupPaths.h"

#include <gtest/gtest.h>

namespace chainly {
namespace {

    using test::MESSAGE;

    // Keeps preferences and device behind in-memory doubles, so a stored update id and an opened
    // page can be read back. The doubles are declared before the seams that refer to them and
    // therefore outlive them.
    struct UpdateNoticeTest : ::testing::Test {
        UpdateNoticeTest()
        {
            // The two descriptions differ, so the text alone tells the one-button notice from the
            // question.
            EXPECT_TRUE(localization.AddLanguage(R"({ "language": "English", "code": "en", "terms": {
                "GameUpdateDescOneButton": "Update now.", "GameUpdateDescTwoButton": "Update?",
                "Ui_Ok": "OK", "Ui_Yes": "Yes", "Ui_No": "No" } })"));
        }
        // All three values are strings, the id included, though it is compared with an integer
        // kept in the preferences.
        static nlohmann::json Notice(const char* isUpdate, const char* force, const char* id)
        {
            return { { "isUpdate", isUpdate }, { "isUpdateForce", force }, { "updateId", id } };
        }
        // Null when the popup is not active, so the tests can use it to ask whether any notice is
        // up.
        PopupMessage* Message() const { return popups.popupMessage->IsActive() ? dynamic_cast<PopupMessage*>(popups.popupMessage->Child()) : nullptr; }
        // Waits slightly longer than the popup takes to open, so a tap that follows does not land
        // during the animation.
        void Settle() { driver.Seconds(PopupLayer::OPEN_SECONDS + 0.05); }

        MemoryPreferences prefs;
        RecordingDevice device;
        ScopedSeam<Preferences> prefsSeam { prefs };
        ScopedSeam<Device> deviceSeam { device };
        Stage stage;
        HeadlessDriver driver { stage };
        Localization localization;
        UiLayers layers { stage };
        PopupController popups { layers, localization };
        UpdateNotice notice { popups, localization };
    };

    // An offer shows only when its id is above the stored one: with 3 stored, 2 and 3 stay silent
    // and 4 asks. A forced update ignores the stored id, so 3 shows even over 5. The flag must be
    // exactly "YES"; "yes" or a missing field means no update.
    TEST_F(UpdateNoticeTest, ShowsOnlyAnOfferOrAForcedUpdate)
    {
        struct Case {
            const char* name;
            nlohmann::json userData;
            int storedId;
            const char* shown; // the message's text, null for none
            bool asking;
        };
        const Case cases[] = {
            { "no update", Notice("NO", "YES", "9"), 0, nullptr, false },
            { "not exactly YES", Notice("yes", "NO", "9"), 0, nullptr, false },
            { "nothing said", nlohmann::json::object(), 0, nullptr, false },
            { "forced, whatever was turned down", Notice("YES", "YES", "3"), 5, "Update now.", false },
            { "offer already turned down", Notice("YES", "NO", "3"), 3, nullptr, false },
            { "older offer", Notice("YES", "NO", "2"), 3, nullptr, false },
            { "newer offer", Notice("YES", "NO", "4"), 3, "Update?", true },
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            prefs.SetInt(UpdateNotice::UPDATE_ID_KEY, c.storedId);
            notice.CheckUpdata(c.userData);
            // Read before any time passes, since the popup is active as soon as CheckUpdata
            // returns.
            PopupMessage* message = Message();
            ASSERT_EQ(message != nullptr, c.shown != nullptr);
            if (message) {
                EXPECT_EQ(message->textMessage->Text(), c.shown);
                EXPECT_EQ(message->IsAsking(), c.asking);
                // Takes the message down without pressing a button, so the next case starts clean
                // and no page may have been opened.
                popups.popupMessage->SetActive(false);
            }
            Settle();
            EXPECT_TRUE(device.openedUrls.empty());
        }
    }

    // The forced notice has a single button, so the only answer it offers leads to the store.
    TEST_F(UpdateNoticeTest, ClosingTheForcedNoticeOpensTheStorePage)
    {
        notice.CheckUpdata(Notice("YES", "YES", "3"));
        Settle();
        ASSERT_TRUE(driver.TapView(std::string(MESSAGE) + "ButtonOk/Button"));
        EXPECT_EQ(device.openedUrls, (std::vector<std::string> { std::string(Define::ReviewUrl) }));
    }

    TEST_F(UpdateNoticeTest, YesOpensTheStoreAndNoRemembersTheOffer)
    {
        prefs.SetInt(UpdateNotice::UPDATE_ID_KEY, 3);
        notice.CheckUpdata(Notice("YES", "NO", "4"));
        Settle();
        ASSERT_TRUE(driver.TapView(std::string(MESSAGE) + "Buttons/ButtonYes"));
        EXPECT_EQ(device.openedUrls.size(), 1u);
        // Yes does not store the offer's id. It stays at 3, which is why the same offer 4 can be
        // shown again below.
        EXPECT_EQ(prefs.GetInt(UpdateNotice::UPDATE_ID_KEY, 0), 3);
        Settle();

        const int saves = prefs.saves;
        notice.CheckUpdata(Notice("YES", "NO", "4"));
        Settle();
        ASSERT_TRUE(driver.TapView(std::string(MESSAGE) + "Buttons/ButtonNo"));
        // Still the one page from the earlier Yes: No opens nothing.
        EXPECT_EQ(device.openedUrls.size(), 1u);
        EXPECT_EQ(prefs.GetInt(UpdateNotice::UPDATE_ID_KEY, 0), 4);
        // The id must be saved, not merely set, or the refusal could be lost when the game ends.
        EXPECT_GT(prefs.saves, saves);
        Settle();
        // The stored id is now 4, and an offer of 4 is no longer newer, so nothing appears.
        notice.CheckUpdata(Notice("YES", "NO", "4"));
        EXPECT_EQ(Message(), nullptr);
    }

}
}
