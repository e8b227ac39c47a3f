#pragma once

// A data folder that fails the operations a test names, over the folder it wraps, as a full or
// failing disk would. A failed operation leaves the wrapped folder as it was, except a failed
// append, which leaves the part a full disk took.

#include "platform/FileSystem.h"

#include <functional>
#include <string>

namespace chainly::test {

enum class FileOp { Read, Replace, Append, Rename, Remove };

class FaultyFileSystem final : public FileSystem {
public:
    explicit FaultyFileSystem(FileSystem& inner)
        : m_inner(inner)
    {
    }

    // True for an operation on a clean name that should fail.
    std::function<bool(FileOp, const std::string& name)> fails;
    int failures { 0 };

    std::string DataFolder() const override { return m_inner.DataFolder(); }
    std::optional<std::string> ReadFile(std::string_view name) override
    {
        if (Fails(FileOp::Read, name))
            return std::nullopt;
        return m_inner.ReadFile(name);
    }
    bool WriteFileAtomic(std::string_view name, std::string_view bytes) override
    {
        return !Fails(FileOp::Replace, name) && m_inner.WriteFileAtomic(name, bytes);
    }
    bool AppendToFile(std::string_view name, std::string_view bytes) override
    {
        if (Fails(FileOp::Append, name)) {
            m_inner.AppendToFile(name, bytes.substr(0, bytes.size() / 2));
            return false;
        }
        return m_inner.AppendToFile(name, bytes);
    }
    bool Exists(std::string_view name) override { return m_inner.Exists(name); }
    bool Remove(std::string_view name) override { return !Fails(FileOp::Remove, name) && m_inner.Remove(name); }
    bool Rename(std::string_view from, std::string_view to) override
    {
        return !Fails(FileOp::Rename, from) && m_inner.Rename(from, to);
    }
    void FlushPending() override { m_inner.FlushPending(); }

private:
    bool Fails(FileOp op, std::string_view name)
    {
        if (!fails || !fails(op, CleanName(name)))
            return false;
        ++failures;
        return true;
    }

    FileSystem& m_inner;
};

}
