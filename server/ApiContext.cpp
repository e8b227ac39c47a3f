#include "ApiContext.h"

namespace chainly {

Reply ApiContext::Write(const WriteStep& step)
{
    // PostgreSQL writers run side by side on the request's own connection; a call already on
    // the writer must not queue behind itself.
    if (onWriter || !database.HasWriter())
        return step(db);
    // What the request reads after its write must see it, and a wait for the writer holds no
    // snapshot that keeps the log from being copied back.
    db.EndSnapshot();
    Reply reply = Reply::Failure();
    const bool committed = database.Write([&](SqlConnection& writer) {
        reply = step(writer);
        return reply.status != Reply::Failure().status;
    });
    return committed ? std::move(reply) : Reply::Failure();
}

}
