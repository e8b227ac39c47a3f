#pragma once

#include "engine/ListViewAdapter.h"
#include "engine/Signal.h"
#include "engine/ViewRef.h"
#include "ui/MyListItemModel.h"
#include "ui/MyListItemViewsHolder.h"

#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

namespace chainly {

class ListView;
class View;

// The one list adapter of the screens' long lists. It knows nothing of what the rows show: its data are
// row indices into its owner's own list, and each time a row view is bound the owner fills it through
// actionUpdateList. Rows are made from the row template and size themselves to their content when they
// carry a ContentSizeFitter.
class CustomListAdapter : public ListViewAdapter {
public:
    using RowTemplate = std::function<std::unique_ptr<View>()>;

    CustomListAdapter(ListView& list, RowTemplate rowTemplate);
    ~CustomListAdapter() override;
    CustomListAdapter(const CustomListAdapter&) = delete;
    CustomListAdapter& operator=(const CustomListAdapter&) = delete;

    const std::vector<MyListItemModel>& Data() const { return m_data; }
    // Run once, when the list has started.
    std::function<void()> actionInitial;
    // Fill a row view: the model's index and the view's holder.
    Signal<int, MyListItemViewsHolder&> actionUpdateList;
    // The list does not load its data when it starts.
    bool isResetItems { false };

    // The list's start (once): loads the data unless isResetItems, then actionInitial.
    void Start();
    bool IsStarted() const { return m_started; }

    // Replaces the data with one row per entry; the rows shown stay as they are.
    void StartAdapter(const std::vector<int>& list);
    // Replaces the data, and when `isRefresh` and the list is shown, rebuilds every row in view.
    void RefreshAdapter(const std::vector<int>& list, bool isRefresh);

    std::vector<View*> GetVisibleList() const;
    std::vector<MyListItemViewsHolder*> GetVisibleMyListItemViewsHolderList() const;

    void AddItemsAt(int index, std::vector<MyListItemModel> items);
    void RemoveItemsFrom(int index, int count);
    void SetItems(std::vector<MyListItemModel> items);
    // Appends at the end.
    void RetrieveDataAndUpdate(std::vector<MyListItemModel> list);

    // Nothing once the list view has gone.
    ListView* List() const;

    int ItemCount() const override;
    std::unique_ptr<View> CreateRowView(int index) override;
    void BindRowView(View& row, int index) override;
    float MeasureRowView(View& row, int index) override;
    void RowSizeChanged(int index) override;
    void SizesReset() override;

private:
    static std::vector<MyListItemModel> Models(const std::vector<int>& list);
    MyListItemViewsHolder* HolderOf(const View& row) const;
    void MarkForRebuild(MyListItemViewsHolder& holder);
    void UnmarkForRebuild(MyListItemViewsHolder& holder);
    static void AlignContent(View& root, bool isMe);

    ViewRef m_list;
    RowTemplate m_rowTemplate;
    std::vector<MyListItemModel> m_data;
    std::vector<std::unique_ptr<MyListItemViewsHolder>> m_holders;
    std::unordered_map<const View*, MyListItemViewsHolder*> m_holderOf;
    bool m_started { false };
};

}
