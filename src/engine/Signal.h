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
// or repeats a listener.
template <class... Args>
class Signal {
public:
    Signal() = default;
    Signal(const Signal&) = delete;
    Signal& operator=(const Signal&) = delete;
    ~Signal()
    {
        for (auto& entry : *m_entries)
            entry.slot->connected = false;
    }

    Connection Connect(std::function<void(Args...)> listener)
    {
        auto slot = std::make_shared<Connection::Slot>();
        Prune();
        m_entries->push_back({ slot, std::make_shared<std::function<void(Args...)>>(std::move(listener)) });
        return Connection(slot);
    }

    void Emit(Args... args) const
    {
        // A copy: listeners may connect, disconnect or even destroy this signal's owner.
        auto entries = m_entries;
        std::vector<Entry> snapshot = *entries;
        for (const Entry& entry : snapshot) {
            if (entry.slot->connected)
                (*entry.listener)(args...);
        }
    }

    std::size_t ListenerCount() const
    {
        return static_cast<std::size_t>(std::count_if(m_entries->begin(), m_entries->end(), [](const Entry& e) { return e.slot->connected; }));
    }

private:
    struct Entry {
        std::shared_ptr<Connection::Slot> slot;
        std::shared_ptr<std::function<void(Args...)>> listener;
    };
    void Prune()
    {
        std::erase_if(*m_entries, [](const Entry& e) { return !e.slot->connected; });
    }

    std::shared_ptr<std::vector<Entry>> m_entries { std::make_shared<std::vector<Entry>>() };
};

}
