/*
 * Searches an upload's fields in order: Carries compares addresses, so a copied row doesn't match,
 * while Find compares names.
 */
#include "record/RecordField.h"

#include <algorithm>

namespace chainly {

bool RecordUpload::Carries(const RecordField& field) const
{
    return std::any_of(fields.begin(), fields.end(), [&](const UploadField& f) { return f.field == &field; });
}

const UploadField* RecordUpload::Find(std::string_view name) const
{
    for (const auto& f : fields) {
        if (f.field->name == name)
            return &f;
    }
    return nullptr;
}

}
