#pragma once

#include <memory>

namespace chainly {

class View;

// What a ListView asks of the code that owns its rows. The list makes few row views and binds each to
// row after row as they scroll into view; a row view holds nothing of its own between binds.
class ListViewAdapter {
public:
    virtual ~ListViewAdapter() = default;

    virtual int ItemCount() const = 0;
    // A new row view, first bound to `index`; the list makes one only when it has none to reuse.
    virtual std::unique_ptr<View> CreateRowView(int index) = 0;
    // Fills the view for row `index`. It may ask ListView::RequestMeasure for a second sizing pass.
    virtual void BindRowView(View& row, int index) = 0;
    // The second pass: the height the bound row needs for its content (its own height by default).
    virtual float MeasureRowView(View& row, int index);
    // The row's size is known from the sizing pass.
    virtual void RowSizeChanged(int /*index*/) { }
    // Every row's size is unknown again: the items were reset, or the viewport changed its size.
    virtual void SizesReset() { }
};

}
