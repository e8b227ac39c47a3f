#pragma once

#include "platform/Seam.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace chainly {

// Who receives an event: the analytics service or the attribution service.
enum class EventKind { Analytics, Attribution };

using EventValue = std::variant<std::string, std::int64_t, double>;
// Parameters in the order the event names them.
using EventParams = std::vector<std::pair<std::string, EventValue>>;

// The analytics and attribution services: named events with ordered parameters.
class Analytics : public Seam<Analytics> {
public:
    virtual ~Analytics() = default;
    virtual void Send(EventKind kind, std::string_view name, const EventParams& params) = 0;

    // Nothing happens where no service is installed (a test, a bare stage).
    static void Event(EventKind kind, std::string_view name, const EventParams& params = {})
    {
        if (IsInstalled())
            Get().Send(kind, name, params);
    }
};

// Keeps the events, for tests.
class MemoryAnalytics final : public Analytics {
public:
    struct Sent {
        EventKind kind;
        std::string name;
        EventParams params;
    };
    void Send(EventKind kind, std::string_view name, const EventParams& params) override
    {
        events.push_back({ kind, std::string(name), params });
    }
    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        for (const Sent& sent : events)
            names.push_back(sent.name);
        return names;
    }

    std::vector<Sent> events;
};

}
