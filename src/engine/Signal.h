#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace chainly {

// A listener's grip on its subscription. Dropping the last copy does not disconnect; use
// ScopedConnection (or a Scope) for a subscription that ends with its owner.
class Connection {
public:
    struct Slot {
        bool connected { true };
    };

    Connection() = default;
    explicit Connection(std::shared_ptr<Slot> slot)
        : m_slot(std::move(slot))
    {
    }
    void Disconnect()
    {
        if (m_slot)
            m_slot->connected = false;
    }
    bool IsConnected() const { return m_slot && m_slot->connected; }

private:
    std::shared_ptr<Slot> m_slot;
};

// Disconnects when it goes out of scope; movable, so an owner can keep several in a vector.
class ScopedConnection {
public:
    ScopedConnection() = default;
    ScopedConnection(Connection connection)
        : m_connection(std::move(connection))
    {
    }
    ~ScopedConnection() { m_connection.Disconnect(); }
    ScopedConnection(ScopedConnection&& other) noexcept
        : m_connection(std::exchange(other.m_connection, {}))
    {
    }
    ScopedConnection& operator=(ScopedConnection&& other) noexcept
    {
        if (this != &other) {
            m_connection.Disconnect();
            m_connection = std::exchange(other.m_connection, {});
        }
        return *this;
    }
    ScopedConnection(const ScopedConnection&) = delete;
    ScopedConnection& operator=(const ScopedConnection&) = delete;

    void Disconnect() { m_connection.Disconnect(); }
    bool IsConnected() const { return m_connection.IsConnected(); }

private:
    Connection m_connection;
};

// An event many parts of the game may hear. Listeners run in the order they connected; one that
// connects or disconnects during an emit takes effect from the next emit, so an emit never skips
// or repeats a listener. Emitting allocates nothing: it walks the live list by index.
template <class... Args>
class Signal {
public:
    Signal() = default;
    Signal(const Signal&) = delete;
    Signal& operator=(const Signal&) = delete;
    ~Signal()
    {
        for (auto& entry : m_state->entries)
            entry.slot->connected = false;
    }

    Connection Connect(std::function<void(Args...)> listener)
    {
        auto slot = std::make_shared<Connection::Slot>();
        Prune();
        m_state->entries.push_back({ slot, std::make_shared<std::function<void(Args...)>>(std::move(listener)) });
        return Connection(slot);
    }

    void Emit(Args... args) const
    {
        // Held for the whole emit: a listener may destroy this signal's owner.
        std::shared_ptr<State> state = m_state;
        Emitting guard { *state };
        // Listeners connected from here on wait for the next emit.
        const std::size_t count = state->entries.size();
        for (std::size_t i = 0; i < count; ++i) {
            if (!state->entries[i].slot->connected)
                continue;
            // A copy: the listener may connect more and so move the list.
            std::shared_ptr<std::function<void(Args...)>> listener = state->entries[i].listener;
            (*listener)(args...);
        }
    }

    std::size_t ListenerCount() const
    {
        const auto& entries = m_state->entries;
        return static_cast<std::size_t>(std::count_if(entries.begin(), entries.end(), [](const Entry& e) { return e.slot->connected; }));
    }

private:
    struct Entry {
        std::shared_ptr<Connection::Slot> slot;
        std::shared_ptr<std::function<void(Args...)>> listener;
    };
    struct State {
        std::vector<Entry> entries;
        int emitting { 0 };
    };
    struct Emitting {
        explicit Emitting(State& state)
            : m_state(state)
        {
            ++m_state.emitting;
        }
        ~Emitting() { --m_state.emitting; }
        State& m_state;
    };
    void Prune()
    {
        // Never while an emit walks the list: it would shift the entries under it.
        if (m_state->emitting == 0)
            std::erase_if(m_state->entries, [](const Entry& e) { return !e.slot->connected; });
    }

    std::shared_ptr<State> m_state { std::make_shared<State>() };
};

}
