// One frame of a 10,000-row list being scrolled: the finger drags it steadily, rows leave and enter view,
// are bound again through the list adapter and measured to their text, then the tree is painted into a
// recording painter. No renderer: this is the engine's and the adapter's share of a leaderboard frame.

#include "engine/Button.h"
#include "engine/ContentSizeFitter.h"
#include "engine/ListView.h"
#include "engine/RecordingPainter.h"
#include "engine/Stage.h"
#include "engine/TextView.h"
#include "engine/VerticalLayoutGroup.h"
#include "ui/CustomListAdapter.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace chainly {

namespace {

std::unique_ptr<View> MakeRankRow()
{
    auto row = std::make_unique<Button>("ListRank");
    row->SetSize({ 640, 110 });
    auto* name = row->Add<TextView>("textName");
    name->SetSize({ 600, 50 });
    name->Style().wrap = true;
    auto* score = row->Add<TextView>("textScore");
    score->SetSize({ 600, 40 });
    auto* group = row->Add<VerticalLayoutGroup>();
    group->padding = 12.0f;
    group->spacing = 6.0f;
    row->Add<ContentSizeFitter>();
    return row;
}

void BM_ScrollTenThousandRows(benchmark::State& state)
{
    Stage stage;
    auto* list = stage.Root().Add<ListView>(stage, "List");
    list->SetSize({ 640, 1000 });
    std::vector<std::string> names;
    std::vector<int> indices;
    for (int i = 0; i < 10000; ++i) {
        names.push_back(i % 7 == 0 ? "A player whose name runs over two lines " + std::to_string(i) : "Player " + std::to_string(i));
        indices.push_back(i);
    }
    CustomListAdapter adapter(*list, MakeRankRow);
    ScopedConnection filling = adapter.actionUpdateList.Connect([&](int index, MyListItemViewsHolder& holder) {
        holder.button->FindAs<TextView>("textName")->SetText(names[static_cast<std::size_t>(index)]);
        holder.button->FindAs<TextView>("textScore")->SetText(std::to_string(100000 - index));
    });
    adapter.StartAdapter({});
    adapter.Start();
    adapter.RefreshAdapter(indices, true);
    RecordingPainter painter;

    // About a screen every 40 frames: 25 canvas units a frame.
    Vec2 finger { 360, 1100 };
    stage.QueuePointerDown(finger);
    for (auto _ : state) {
        finger.y -= 25.0f;
        if (finger.y < 150.0f) {
            stage.QueuePointerUp(finger);
            finger.y = 1100.0f;
            stage.QueuePointerDown(finger);
        }
        stage.QueuePointerMove(finger);
        if (list->ScrollOffset() >= list->MaxScrollOffset())
            list->ScrollToItem(0);
        stage.Frame(1.0 / 60.0);
        painter.Clear();
        stage.Draw(painter);
        benchmark::DoNotOptimize(painter.Ops().size());
    }
    state.counters["rowViews"] = static_cast<double>(list->CreatedRowCount());
}

}

BENCHMARK(BM_ScrollTenThousandRows)->Unit(benchmark::kMicrosecond);

}
