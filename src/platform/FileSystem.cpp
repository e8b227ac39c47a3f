/*
 * Holds the name check for the data folder and a folder that lives in a map. Each MemoryFileSystem
 * call cleans its name first, so "/a" and "a" reach the same entry and a refused name becomes the
 * empty string. Writes, appends and renames turn that empty name down, so they store nothing under
 * it.
 */
#include "platform/FileSystem.h"

namespace chainly {

std::string FileSystem::CleanName(std::string_view name)
{
    // Only one slash is dropped: "//a" becomes "/a", which the loop below refuses.
    if (!name.empty() && name.front() == '/')
        name.remove_prefix(1);
    if (name.empty() || name == "." || name == "..")
        return {};
    for (char c : name) {
        if (c == '/' || c == '\\' || c == '\0')
            return {};
    }
    return std::string(name);
}

std::string FileSystem::UnusedName(std::string_view name)
{
    std::string base = CleanName(name);
    std::string candidate = base;
    // Tries "X", then "X.1" up to "X.19". The loop ends there without asking whether "X.19"
    // exists, so that name is the one reused.
    for (int n = 1; n < MaxAsideCopies && Exists(candidate); ++n)
        candidate = base + "." + std::to_string(n);
    return candidate;
}

std::optional<std::string> MemoryFileSystem::ReadFile(std::string_view name)
{
    std::string clean = CleanName(name);
    auto it = files.find(clean);
    if (it == files.end() || (failRead && failRead(clean)))
        return std::nullopt;
    return it->second;
}

bool MemoryFileSystem::WriteFileAtomic(std::string_view name, std::string_view bytes)
{
    std::string clean = CleanName(name);
    if (clean.empty() || (failWrite && failWrite(clean)))
        return false;
    files[clean] = std::string(bytes);
    ++replaces;
    return true;
}

bool MemoryFileSystem::AppendToFile(std::string_view name, std::string_view bytes)
{
    std::string clean = CleanName(name);
    if (clean.empty() || (failWrite && failWrite(clean)))
        return false;
    files[clean].append(bytes);
    return true;
}

bool MemoryFileSystem::Exists(std::string_view name)
{
    return files.count(CleanName(name)) != 0;
}

bool MemoryFileSystem::Remove(std::string_view name)
{
    files.erase(CleanName(name));
    return true;
}

bool MemoryFileSystem::Rename(std::string_view from, std::string_view to)
{
    std::string a = CleanName(from), b = CleanName(to);
    auto it = files.find(a);
    if (b.empty() || it == files.end())
        return false;
    // The old entry goes before the new one is made, so renaming a file to its own name keeps its
    // bytes.
    std::string bytes = std::move(it->second);
    files.erase(it);
    files[b] = std::move(bytes);
    return true;
}

}
