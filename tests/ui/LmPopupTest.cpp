/*
 * Checks that a popup list hands the back key to the last started popup still in the list, and
 * that a popup leaves the list once, whether it is closed or freed, by having the popups write to
 * a shared log whose order is compared at the end.
 */
#include "ui/LmPopup.h"
#include "ui/LmPopupList.h"

#include "engine/Stage.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace chainly {

namespace {

    class NamedPopup : public LmPopup {
    public:
        NamedPopup(LmPopupList& list, std::string name, std::vector<std::string>& log)
            : LmPopup(list, std::move(name))
            , m_log(log)
        {
        }
        // Logs the key before closing, so the log shows which popup took each press.
        void OnBackButtonPressed() override
        {
            m_log.push_back("back " + Name());
            Close();
        }

    private:
        std::vector<std::string>& m_log;
    };

}

TEST(LmPopup, TheBackKeyGoesToTheLastStartedAndEachPopupLeavesItsListOnce)
{
    Stage stage;
    std::vector<std::string> log;
    LmPopupList list;
    list.BackButtonPressed(); // none open: nothing
    auto make = [&](std::string name) {
        return list.Create<NamedPopup>([&, name] { return std::make_unique<NamedPopup>(list, name, log); }, stage.Root());
    };
    NamedPopup* first = make("First");
    NamedPopup* second = make("Second");
    NamedPopup* third = make("Third");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(list.GetPopupCount(), 3u);
    EXPECT_EQ(second->Size().x, stage.Root().Size().x);
    EXPECT_EQ(second->Parent(), &stage.Root());

    list.BackButtonPressed();
    EXPECT_TRUE(third->IsClosed());
    EXPECT_FALSE(third->IsVisible());
    EXPECT_EQ(list.GetPopupCount(), 2u);
    third->Close(); // already closed: harmless
    EXPECT_EQ(list.GetPopupCount(), 2u);

    // Destroyed without closing: it leaves the list when freed.
    first->Destroy();
    stage.CollectDestroyed();
    EXPECT_EQ(list.GetPopupCount(), 1u);
    // Third has closed and First has been freed, so the key falls to Second, the only popup left,
    // though it was not the last started.
    list.BackButtonPressed();
    EXPECT_EQ(log, (std::vector<std::string> { "back Third", "back Second" }));
    EXPECT_EQ(list.GetPopupCount(), 0u);
}

}
