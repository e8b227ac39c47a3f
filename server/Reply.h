#pragma once

#include "envelope/CompactJson.h"
#include "envelope/ResultCode.h"

#include <string>

namespace chainly {

// One answer: {"result":{"status":N, ...inResult}, ...topLevel}. The game reads every value as a
// JSON string except "status" and "mailCount", which are numbers.
struct Reply {
    int status { ResultCode::RESULT_OK };
    CompactJson::Value inResult = CompactJson::Value::object();
    CompactJson::Value topLevel = CompactJson::Value::object();

    static Reply Status(int status)
    {
        Reply r;
        r.status = status;
        return r;
    }
    static Reply WrongData() { return Status(ResultCode::RESULT_ERROR_WRONG_DATA); }
    static Reply Failure() { return Status(ResultCode::RESULT_ERROR_NETWORK); }

    std::string Body() const;
};

}
