/*
 * Checks how an adapter carries a screen's data into the recycled rows of a list. The screen keeps
 * its texts and gives the adapter models that hold only indices; when a row is bound, the adapter
 * calls actionUpdateList with the model's index, and the screen fills the row from its texts. The
 * texts must therefore be in place before the adapter is told of new data. Further tests cover
 * refreshes that are held back, row heights measured once and then kept, alignment, edits of the
 * data and the adapter going before its list.
 */
#include "engine/Button.h"
#include "engine/ContentSizeFitter.h"
#include "engine/HeadlessDriver.h"
#include "engine/ListView.h"
#include "engine/Stage.h"
#include "engine/TextView.h"
#include "engine/VerticalLayoutGroup.h"
#include "ui/CustomListAdapter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace chainly {

namespace {

// Counts from 0, so Indices(3) is 0, 1, 2: each model's index is then also its position.
std::vector<int> Indices(int n)
{
    std::vector<int> list;
    for (int i = 0; i < n; ++i)
        list.push_back(i);
    return list;
}

MyListItemModel Model(int index)
{
    MyListItemModel m;
    m.index = index;
    return m;
}

// A screen as the leaderboards and the mailbox are: its own texts, the adapter holding their indices,
// rows that wrap their text and size themselves to it.
struct CustomListAdapterTest : ::testing::Test {
    Stage stage;
    HeadlessDriver driver { stage };
    ListView* list { stage.Root().Add<ListView>(stage, "List") };
    std::vector<std::string> texts;
    std::vector<int> updates;
    // The text has a fixed width and wraps, so a longer text grows downwards and the fitter can
    // take the row's height from it. The tests find the text by its name "Text".
    CustomListAdapter adapter { *list, [] {
                                   auto row = std::make_unique<Button>("Row");
                                   row->SetSize({ 600, 100 });
                                   auto* text = row->Add<TextView>("Text");
                                   text->SetSize({ 600, 50 });
                                   text->Style().wrap = true;
                                   row->Add<VerticalLayoutGroup>();
                                   row->Add<ContentSizeFitter>();
                                   return row;
                               } };
    // Declared after the adapter, so it disconnects before the adapter and its signal are
    // destroyed.
    ScopedConnection filling;

    void SetUp() override
    {
        list->SetSize({ 600, 800 });
        // Connected before the adapter starts, so no row is bound without being filled. The lookup
        // with at() throws if a row is bound to an index past the end of the texts.
        filling = adapter.actionUpdateList.Connect([this](int index, MyListItemViewsHolder& holder) {
            updates.push_back(index);
            holder.button->FindAs<TextView>("Text")->SetText(texts.at(static_cast<std::size_t>(index)));
        });
        adapter.StartAdapter({});
        adapter.Start();
    }
    void Show(std::vector<std::string> rows)
    {
        // Replaced before the refresh, because rows are bound during that call and read their text
        // from here.
        texts = std::move(rows);
        adapter.RefreshAdapter(Indices(static_cast<int>(texts.size())), true);
        driver.Frames(1);
    }
    std::vector<std::string> ShownTexts() const
    {
        // Covers only the rows in view, so a comparison with a whole list works only when every
        // row fits.
        std::vector<std::string> shown;
        for (View* row : adapter.GetVisibleList())
            shown.push_back(row->FindAs<TextView>("Text")->Text());
        return shown;
    }
    static std::vector<std::string> Named(const char* prefix, int n)
    {
        std::vector<std::string> rows;
        for (int i = 0; i < n; ++i)
            rows.push_back(prefix + std::to_string(i));
        return rows;
    }
};

}

TEST_F(CustomListAdapterTest, StartLoadsTheDataUnlessToldNotToThenRunsTheInitialAction)
{
    for (bool isResetItems : { false, true }) {
        Stage s;
        ListView* view = s.Root().Add<ListView>(s, "List");
        view->SetSize({ 600, 800 });
        CustomListAdapter a { *view, [] { return std::make_unique<Button>("Row"); } };
        // Must be set before Start, which reads it to decide whether the data given to
        // StartAdapter is loaded.
        a.isResetItems = isResetItems;
        int initial = 0;
        a.actionInitial = [&] { ++initial; };
        a.StartAdapter(Indices(3));
        EXPECT_TRUE(a.GetVisibleList().empty()) << "StartAdapter alone shows nothing";
        a.Start();
        // The second call must do nothing: the initial action is counted once, also when no rows
        // are loaded.
        a.Start();
        EXPECT_EQ(initial, 1);
        EXPECT_EQ(a.GetVisibleList().size(), isResetItems ? 0u : 3u);
    }
}

TEST_F(CustomListAdapterTest, EveryBoundRowIsFilledFromItsIndexAndARecycledOneAgainWithItsNewIndex)
{
    Show(Named("rank", 1000));
    EXPECT_EQ(ShownTexts().front(), "rank0");
    View* firstView = adapter.GetVisibleList().front();
    // Row 500 is far out of view of row 0, so the view that showed row 0 is free to be used again.
    list->ScrollToItem(500);
    driver.Frames(1);
    for (MyListItemViewsHolder* holder : adapter.GetVisibleMyListItemViewsHolderList())
        EXPECT_EQ(holder->button->FindAs<TextView>("Text")->Text(), texts[static_cast<std::size_t>(holder->ItemIndex)]);
    auto holders = adapter.GetVisibleMyListItemViewsHolderList();
    bool reused = false;
    for (MyListItemViewsHolder* holder : holders)
        reused = reused || holder->button == firstView;
    EXPECT_TRUE(reused);
    // Rows are bound from top to bottom, so the last update belongs to the lowest row in view.
    EXPECT_EQ(updates.back(), holders.back()->ItemIndex);
}

// Rows are rebuilt only when isRefresh is true and the list is visible; each false case turns off
// one of the two.
struct RefreshCase {
    const char* name;
    bool isRefresh;
    bool active;
    bool rebuilt;
};

class CustomListAdapterRefresh : public CustomListAdapterTest, public ::testing::WithParamInterface<RefreshCase> { };

TEST_P(CustomListAdapterRefresh, RowsShownStayUntilTheListIsTold)
{
    const RefreshCase& c = GetParam();
    Show(Named("old", 5));
    texts = Named("new", 3);
    list->SetVisible(c.active);
    adapter.RefreshAdapter(Indices(3), c.isRefresh);
    // Shown again before the rows are read: becoming visible does not by itself make up for the
    // refresh that was held back.
    list->SetVisible(true);
    driver.Frames(1);
    // The data is replaced in every case. Without a refresh it holds 3 models while the list still
    // shows 5 old rows.
    EXPECT_EQ(adapter.Data().size(), 3u);
    EXPECT_EQ(ShownTexts(), c.rebuilt ? Named("new", 3) : Named("old", 5));
    // Told later, the list shows the new rows.
    adapter.RefreshAdapter(Indices(3), true);
    EXPECT_EQ(ShownTexts(), Named("new", 3));
}

INSTANTIATE_TEST_SUITE_P(Cases, CustomListAdapterRefresh,
    ::testing::Values(RefreshCase { "Refresh", true, true, true }, RefreshCase { "NotRefresh", false, true, false },
        RefreshCase { "Inactive", true, false, false }),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CustomListAdapterTest, AShorterListNotYetToldNeverFillsARowPastItsEnd)
{
    Show(Named("old", 50));
    texts = Named("new", 2);
    adapter.RefreshAdapter(Indices(2), false);
    // The list still counts 50 rows, but the adapter has models only for 0 and 1. Rows around 40
    // must stay unfilled; a lookup there would throw, as there are only two texts.
    list->ScrollToItem(40);
    driver.Frames(1);
    for (int index : updates)
        EXPECT_LT(index, 50);
    EXPECT_TRUE(ShownTexts().empty());
}

TEST_F(CustomListAdapterTest, ARefreshWithAnEmptyListShowsNoRows)
{
    Show(Named("row", 20));
    Show({});
    EXPECT_TRUE(adapter.GetVisibleList().empty());
    EXPECT_TRUE(adapter.GetVisibleMyListItemViewsHolderList().empty());
    // Row views may stay under Content for later use, but they must be hidden.
    for (const auto& child : list->FindChild("Content")->Children())
        EXPECT_FALSE(child->IsVisible());
}

TEST_F(CustomListAdapterTest, RowsSizeToTheirTextOnceUntilTheSizesAreReset)
{
    std::string longText(200, 'x');
    // A space at every tenth place makes 20 words of 9 letters, which gives the text places to
    // wrap. Without them it would be a single word.
    for (std::size_t i = 0; i < longText.size(); i += 10)
        longText[i] = ' ';
    auto rows = Named("row", 40);
    rows[1] = longText;
    Show(rows);
    auto views = adapter.GetVisibleList();
    ASSERT_GE(views.size(), 3u);
    EXPECT_GT(list->ItemHeight(1), 2.0f * list->ItemHeight(0));
    EXPECT_FLOAT_EQ(views[1]->Size().y, list->ItemHeight(1));
    EXPECT_FALSE(adapter.Data()[1].HasPendingVisualSizeChange);
    EXPECT_FALSE(Component::On<ContentSizeFitter>(*views[1])->enabled) << "the fitter works only while measuring";

    // A row measured once keeps its size when it comes back into view...
    texts[1] = "short";
    // Row 1 leaves the view and is bound again with "short", yet it keeps the height of the long
    // text because its size is no longer pending.
    list->ScrollToItem(35);
    driver.Frames(1);
    list->ScrollToItem(0);
    driver.Frames(1);
    EXPECT_GT(list->ItemHeight(1), 2.0f * list->ItemHeight(0));
    // ...the viewport changing size measures every row again...
    list->SetSize({ 600, 700 });
    driver.Frames(1);
    EXPECT_FLOAT_EQ(list->ItemHeight(1), list->ItemHeight(0));
    // ...and so does a reset of the items.
    texts[2] = longText;
    // Handing the adapter its own data marks the sizes as pending again. Rows in view are measured
    // within the call, so the check needs no frame.
    adapter.SetItems(adapter.Data());
    EXPECT_GT(list->ItemHeight(2), 2.0f * list->ItemHeight(0));
}

TEST_F(CustomListAdapterTest, RowsOutOfReachKeepTheirPendingSize)
{
    Show(Named("row", 100));
    const auto& data = adapter.Data();
    // Measuring a row clears its flag, and only rows near the view are measured; row 99 waits
    // until it is scrolled to.
    EXPECT_FALSE(data[0].HasPendingVisualSizeChange);
    EXPECT_TRUE(data[99].HasPendingVisualSizeChange);
}

TEST_F(CustomListAdapterTest, ARowOfTheirOwnStandsRightAndOthersLeftAlsoWhenRecycled)
{
    texts = Named("row", 40);
    std::vector<MyListItemModel> models;
    for (int i = 0; i < 40; ++i) {
        MyListItemModel m;
        m.index = i;
        // Odd rows are the player's own, so neighbours differ in alignment.
        m.isMe = i % 2 == 1;
        models.push_back(m);
    }
    adapter.SetItems(models);
    for (int step = 0; step < 2; ++step) {
        for (MyListItemViewsHolder* holder : adapter.GetVisibleMyListItemViewsHolderList()) {
            HAlign want = holder->ItemIndex % 2 == 1 ? HAlign::Right : HAlign::Left;
            EXPECT_EQ(Component::On<VerticalLayoutGroup>(*holder->button)->childAlignment, want);
            EXPECT_EQ(holder->button->FindAs<TextView>("Text")->Style().hAlign, want);
        }
        // Sets up the second pass, where views are used again for other rows. A view that was
        // right-aligned may now hold an even row, so each binding has to set the alignment both
        // ways.
        list->ScrollToItem(13);
        driver.Frames(1);
    }
}

struct EditCase {
    const char* name;
    std::function<void(CustomListAdapter&)> edit;
    // Expected indices in order, compared both with the adapter's data and, as texts, with the
    // rows in view.
    std::vector<int> shownIndices;
};

class CustomListAdapterEdit : public CustomListAdapterTest, public ::testing::WithParamInterface<EditCase> { };

TEST_P(CustomListAdapterEdit, EditsOfTheDataReachTheRowsShown)
{
    Show(Named("row", 10));
    texts = Named("row", 10);
    GetParam().edit(adapter);
    driver.Frames(1);
    std::vector<int> shown;
    for (const MyListItemModel& m : adapter.Data())
        shown.push_back(m.index);
    EXPECT_EQ(shown, GetParam().shownIndices);
    std::vector<std::string> want;
    for (int index : GetParam().shownIndices)
        want.push_back("row" + std::to_string(index));
    EXPECT_EQ(ShownTexts(), want);
}

// All cases start from 0 to 9 and end with at most eight rows, few enough to be in view together.
// AddAt first cuts the list to 0, 1, 2, then puts 9 and 8 at position 1. RemoveItemsFrom takes a
// start and a count: (1, 7) drops 1 to 7, and (8, 50) drops just 8 and 9, as the count stops at
// the end. RetrieveDataAndUpdate appends, so 7 follows the 0 and 1 that are left.
INSTANTIATE_TEST_SUITE_P(Cases, CustomListAdapterEdit,
    ::testing::Values(EditCase { "AddAt", [](CustomListAdapter& a) { a.RemoveItemsFrom(3, 7); a.AddItemsAt(1, { Model(9), Model(8) }); },
                          { 0, 9, 8, 1, 2 } },
        EditCase { "RemoveFrom", [](CustomListAdapter& a) { a.RemoveItemsFrom(1, 7); }, { 0, 8, 9 } },
        EditCase { "RemovePastTheEnd", [](CustomListAdapter& a) { a.RemoveItemsFrom(8, 50); }, { 0, 1, 2, 3, 4, 5, 6, 7 } },
        EditCase { "Set", [](CustomListAdapter& a) { a.SetItems({ Model(4), Model(2) }); }, { 4, 2 } },
        EditCase { "Retrieve", [](CustomListAdapter& a) { a.RemoveItemsFrom(2, 8); a.RetrieveDataAndUpdate({ Model(7) }); },
            { 0, 1, 7 } }),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CustomListAdapterTest, TheAdapterGoingFirstLeavesTheListEmpty)
{
    // A list of its own, as the fixture's list already has an adapter.
    auto* other = stage.Root().Add<ListView>(stage, "Other");
    {
        CustomListAdapter a { *other, [] { return std::make_unique<Button>("Row"); } };
        a.SetItems({ Model(0) });
        EXPECT_EQ(other->Adapter(), &a);
    }
    // The adapter has to detach itself when destroyed, or the list would keep a dangling pointer
    // and use it in the next frame.
    EXPECT_EQ(other->Adapter(), nullptr);
    driver.Frames(1);
    EXPECT_TRUE(other->BoundRows().empty());
}

}
