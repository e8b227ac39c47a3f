/*
 * Scans userData from the start for a name or a reported key; a row left out of that table isn't
 * found by either lookup.
 */
#include "record/RecordKeys.h"

namespace chainly {

const RecordField* RecordKeys::Find(std::string_view name)
{
    for (const RecordField* f : userData) {
        if (f->name == name)
            return f;
    }
    return nullptr;
}

const RecordField* RecordKeys::FindReported(std::string_view key)
{
    for (const RecordField* f : userData) {
        if (f->reported && f->key == key)
            return f;
    }
    return nullptr;
}

}
