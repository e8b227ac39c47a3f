/*
 * Feeds a ListView from a vector of models and keeps one holder per row view it makes. A change to
 * m_data is made first and the list is told afterwards; the list then calls back to create, bind
 * and measure rows. Sizing is a loop over those calls: a model with a pending size change turns
 * the row's fitter on at bind, measuring fits the row and turns it off, and RowSizeChanged clears
 * the mark.
 */
#include "ui/CustomListAdapter.h"

#include "engine/Component.h"
#include "engine/ContentSizeFitter.h"
#include "engine/ListView.h"
#include "engine/Stage.h"
#include "engine/TextView.h"
#include "engine/VerticalLayoutGroup.h"

#include <algorithm>

namespace chainly {

CustomListAdapter::CustomListAdapter(ListView& list, RowTemplate rowTemplate)
    : m_list(list.WeakRef())
    , m_rowTemplate(std::move(rowTemplate))
{
    list.SetAdapter(this);
}

CustomListAdapter::~CustomListAdapter()
{
    // The list may have gone or been given another adapter since, so it is cleared only while it
    // still points here.
    if (ListView* list = List(); list && list->Adapter() == this)
        list->SetAdapter(nullptr);
}

ListView* CustomListAdapter::List() const
{
    return m_list.As<ListView>();
}

// Each entry becomes a model's index: {4, 7} gives row 0 the index 4 and row 1 the index 7, the
// values actionUpdateList later receives.
std::vector<MyListItemModel> CustomListAdapter::Models(const std::vector<int>& list)
{
    std::vector<MyListItemModel> models;
    models.reserve(list.size());
    for (int index : list) {
        MyListItemModel m;
        m.index = index;
        models.push_back(std::move(m));
    }
    return models;
}

void CustomListAdapter::Start()
{
    if (m_started)
        return;
    // Set before the reset and actionInitial, so a Start called from inside either returns at
    // once.
    m_started = true;
    if (!isResetItems) {
        if (ListView* list = List())
            list->ResetItems();
    }
    if (actionInitial)
        actionInitial();
}

void CustomListAdapter::StartAdapter(const std::vector<int>& list)
{
    m_data = Models(list);
}

void CustomListAdapter::RefreshAdapter(const std::vector<int>& list, bool isRefresh)
{
    // Replaced even when the view is not reset, so the list may still count the old rows until it
    // is told.
    m_data = Models(list);
    ListView* view = List();
    if (view && view->IsVisibleInTree() && isRefresh)
        view->ResetItems();
}

std::vector<MyListItemViewsHolder*> CustomListAdapter::GetVisibleMyListItemViewsHolderList() const
{
    std::vector<MyListItemViewsHolder*> holders;
    ListView* list = List();
    if (!list)
        return holders;
    for (const ListView::Row& row : list->BoundRows()) {
        // A view this adapter did not create has no holder and is skipped, as is a hidden row.
        MyListItemViewsHolder* holder = HolderOf(*row.view);
        if (holder && row.view->IsVisible())
            holders.push_back(holder);
    }
    return holders;
}

std::vector<View*> CustomListAdapter::GetVisibleList() const
{
    std::vector<View*> views;
    for (MyListItemViewsHolder* holder : GetVisibleMyListItemViewsHolderList())
        views.push_back(holder->button);
    return views;
}

void CustomListAdapter::AddItemsAt(int index, std::vector<MyListItemModel> items)
{
    // An index outside the data moves to the nearest end: with 3 items, 10 inserts at 3 and -2 at
    // 0.
    index = std::clamp(index, 0, static_cast<int>(m_data.size()));
    int count = static_cast<int>(items.size());
    m_data.insert(m_data.begin() + index, std::make_move_iterator(items.begin()), std::make_move_iterator(items.end()));
    // Told after m_data holds the new models, so rows bound during this call already read them.
    if (ListView* list = List())
        list->InsertItems(index, count);
}

void CustomListAdapter::RemoveItemsFrom(int index, int count)
{
    int size = static_cast<int>(m_data.size());
    index = std::clamp(index, 0, size);
    // Limited to what follows index: with 5 items, index 3 and count 10 remove 2, and the list is
    // told 2.
    count = std::clamp(count, 0, size - index);
    m_data.erase(m_data.begin() + index, m_data.begin() + index + count);
    if (ListView* list = List())
        list->RemoveItems(index, count);
}

void CustomListAdapter::SetItems(std::vector<MyListItemModel> items)
{
    m_data = std::move(items);
    if (ListView* list = List())
        list->ResetItems();
}

void CustomListAdapter::RetrieveDataAndUpdate(std::vector<MyListItemModel> list)
{
    AddItemsAt(static_cast<int>(m_data.size()), std::move(list));
}

int CustomListAdapter::ItemCount() const
{
    return static_cast<int>(m_data.size());
}

std::unique_ptr<View> CustomListAdapter::CreateRowView(int)
{
    std::unique_ptr<View> root = m_rowTemplate ? m_rowTemplate() : nullptr;
    if (!root)
        return nullptr;
    // m_holders owns the holder and m_holderOf finds it by the view's address; the view itself
    // goes to the caller, so button is a plain pointer into it.
    auto holder = std::make_unique<MyListItemViewsHolder>();
    holder->button = root.get();
    holder->ContentSizeFitter = Component::On<ContentSizeFitter>(*root);
    // Off until a bind finds a pending size change.
    if (holder->ContentSizeFitter)
        holder->ContentSizeFitter->enabled = false;
    m_holderOf[root.get()] = holder.get();
    m_holders.push_back(std::move(holder));
    return root;
}

MyListItemViewsHolder* CustomListAdapter::HolderOf(const View& row) const
{
    auto it = m_holderOf.find(&row);
    return it == m_holderOf.end() ? nullptr : it->second;
}

void CustomListAdapter::MarkForRebuild(MyListItemViewsHolder& holder)
{
    if (holder.ContentSizeFitter)
        holder.ContentSizeFitter->enabled = true;
}

void CustomListAdapter::UnmarkForRebuild(MyListItemViewsHolder& holder)
{
    if (holder.ContentSizeFitter)
        holder.ContentSizeFitter->enabled = false;
}

void CustomListAdapter::AlignContent(View& root, bool isMe)
{
    HAlign align = isMe ? HAlign::Right : HAlign::Left;
    if (auto* group = Component::On<VerticalLayoutGroup>(root))
        group->childAlignment = align;
    // Only the first child that is not a Component counts: it is aligned if it is text, and the
    // search ends there either way.
    for (const auto& child : root.Children()) {
        if (dynamic_cast<const Component*>(child.get()))
            continue;
        if (auto* text = dynamic_cast<TextView*>(child.get()))
            text->Style().hAlign = align;
        break;
    }
}

void CustomListAdapter::BindRowView(View& row, int index)
{
    MyListItemViewsHolder* holder = HolderOf(row);
    if (!holder)
        return;
    holder->ItemIndex = index;
    // The list was not told of a shorter data list yet: a row past its end shows nothing.
    if (index < 0 || index >= static_cast<int>(m_data.size())) {
        row.SetVisible(false);
        return;
    }
    MyListItemModel& m = m_data[static_cast<std::size_t>(index)];
    // The fitter goes on before the measure is requested; MeasureRowView turns it off again once
    // it has the height.
    if (m.HasPendingVisualSizeChange) {
        MarkForRebuild(*holder);
        if (ListView* list = List())
            list->RequestMeasure();
    }
    AlignContent(row, m.isMe);
    // Emitted last, so what the owner sets on the row overrides the alignment above.
    actionUpdateList.Emit(m.index, *holder);
}

float CustomListAdapter::MeasureRowView(View& row, int index)
{
    MyListItemViewsHolder* holder = HolderOf(row);
    // Rows without a fitter take the base class's height.
    if (!holder || !holder->ContentSizeFitter)
        return ListViewAdapter::MeasureRowView(row, index);
    // A row that is on no stage has no metrics to ask for, so approximate ones stand in, shared by
    // all calls.
    static const ApproxTextMetrics headless;
    Stage* stage = row.GetStage();
    float height = holder->ContentSizeFitter->Fit(stage ? stage->Metrics() : headless);
    UnmarkForRebuild(*holder);
    return height;
}

void CustomListAdapter::RowSizeChanged(int index)
{
    if (index >= 0 && index < static_cast<int>(m_data.size()))
        m_data[static_cast<std::size_t>(index)].HasPendingVisualSizeChange = false;
}

// Marks every model, so each row asks for a measure again at its next bind.
void CustomListAdapter::SizesReset()
{
    for (MyListItemModel& m : m_data)
        m.HasPendingVisualSizeChange = true;
}

}
