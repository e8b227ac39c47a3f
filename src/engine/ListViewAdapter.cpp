/*
 * Supplies the default measurement: the height the row view already has.
 */
#include "engine/ListViewAdapter.h"

#include "engine/View.h"

namespace chainly {

float ListViewAdapter::MeasureRowView(View& row, int)
{
    return row.Size().y;
}

}
